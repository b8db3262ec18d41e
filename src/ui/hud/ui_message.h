#pragma once
// UIMessage: popup messages (invalid actions and other notices from the hub). Each message
// takes a free item, pops in, stays a little over two seconds and fades out, all on real time,
// so messages still show while the game is paused; several messages stack, one per item.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween/tween.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Label;
class RectTransform;
}  // namespace engine

namespace game {

struct UIMessageItem {
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG;
    engine::Ref<engine::Label> label;
    engine::Sequence anim;  // the running pop-in, hold and fade-out
};

class UIMessage : public engine::ComponentOf<UIMessage> {
public:
    static constexpr int kPrepared = 5;
    static constexpr float kPopIn = 0.1f, kSettle = 0.25f, kHold = 2.25f, kFadeOut = 1.f;

    static inline engine::Ref<UIMessage> instance;

    static void DisplayMessage(const std::string& msg);
    const std::vector<UIMessageItem>& Items() const { return msgList; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Vec3 scale{1, 1, 1};
    float scaleZoomed = 1.15f;
    engine::Ref<engine::GameObject> messageObj;  // the template item

private:
    UIMessageItem MakeItem(engine::GameObject* obj) const;
    void Display(const std::string& msg);
    std::vector<UIMessageItem> msgList;
};

}  // namespace game
