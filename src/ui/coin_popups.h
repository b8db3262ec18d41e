#pragma once
// CoinPopups: a gold "+N" that rises from where a destroyed creep paid coins and fades, so a
// player sees what each kill is worth. The texts are world labels (the same size at any
// distance, over the scenery) on children of this object, reused once faded.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class GameObject;
class WorldText;
}  // namespace engine

namespace game {

class CoinPopups : public engine::ComponentOf<CoinPopups> {
public:
    CoinPopups() { SetTicks(engine::kTickUpdate); }

    // ---- showing ----
    void Show(engine::Vec3 pos, int coins);
    // The texts being shown.
    std::vector<const engine::WorldText*> Shown() const;

    // ---- life cycle ----
    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // ---- configuration ----
    engine::Color color{1, 0.84f, 0.25f, 1};
    float fontSize = 20;     // pixels
    float duration = 0.9f;   // seconds a text is shown
    float riseSpeed = 0.9f;  // world units per second
    float lift = 0.4f;       // world units above the creep where a text starts

private:
    struct Popup {
        engine::Ref<engine::GameObject> obj;
        engine::WorldText* text = nullptr;
        float left = 0;  // seconds still shown; 0: free
    };
    Popup& FreePopup();

    std::vector<Popup> popups_;
};

}  // namespace game
