#pragma once
// UIHudLoader: puts the battle HUD into a scene from data. A scene object carrying it names the
// HUD template ("@Screens/HUD"); on creation the HUD is instantiated under that object, so it
// lives and goes with the scene.
#include "platform/component.h"
#include "platform/object.h"

namespace engine {
class GameObject;
}

namespace game {

class UIHudLoader : public engine::ComponentOf<UIHudLoader> {
public:
    void Awake() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::GameObject* hud() const { return hud_.Get(); }

    engine::Ref<engine::GameObject> hudTemplate;  // the HUD template

private:
    engine::Ref<engine::GameObject> hud_;  // the instance made from it
};

}  // namespace game
