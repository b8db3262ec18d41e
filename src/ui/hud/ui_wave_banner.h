#pragma once
// UIWaveBanner: the short notice in the middle of the screen when a wave begins ("Wave 3") and
// when one is cleared ("Wave cleared"). It fades in, stays a moment and fades out on real
// time, so fast-forward does not cut it short; the end of a battle takes it away at once.
#include <string>

#include "platform/component.h"
#include "platform/object.h"

namespace engine {
class CanvasGroup;
class Label;
}  // namespace engine

namespace game {

class UIWaveBanner : public engine::ComponentOf<UIWaveBanner> {
public:
    UIWaveBanner();

    void Announce(const std::string& text);
    void Clear();
    // The text on screen now ("" when none shows).
    std::string Showing() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Label> label;
    float fadeSeconds = 0.25f;  // in and out
    float holdSeconds = 1.4f;   // fully shown

private:
    engine::CanvasGroup* Group();
    float age_ = -1;  // real seconds since the banner came up; < 0: none shows
};

}  // namespace game
