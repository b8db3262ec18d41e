/*
 * Shows popup texts from a pool of items that grows on demand. Messages arrive through
 * onPopupMessageE or the static DisplayMessage, and both end in Display, which takes an inactive
 * item and animates it. The last step of the animation deactivates the item, which returns it to
 * the pool.
 */
#include "ui/hud/ui_message.h"

#include "battle/kestrom.h"
#include "platform/gameobject.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "runtime/live_instance.h"
#include "ui/hud/ui_utility.h"

namespace game {
namespace {

engine::CanvasGroup* GroupOf(engine::GameObject& obj) {
    if (auto* g = obj.GetComponent<engine::CanvasGroup>()) return g;
    return obj.AddComponent<engine::CanvasGroup>();
}

}  // namespace

void UIMessage::Fields(engine::FieldVisitor& v) {
    v("scale", scale);
    v("scaleZoomed", scaleZoomed);
    v("messageObj", messageObj);
}

UIMessageItem UIMessage::MakeItem(engine::GameObject* obj) const {
    UIMessageItem item;
    item.thisObj = obj;
    item.rectT = obj->GetComponent<engine::RectTransform>();
    item.canvasG = GroupOf(*obj);
    // A message can lie over other controls, so its group neither takes presses nor blocks them.
    item.canvasG->interactable = false;
    item.canvasG->SetBlocksRaycasts(false);
    item.label = obj->GetComponentInChildren<engine::Label>(true);
    return item;
}

void UIMessage::Awake() {
    instance = this;
    engine::CanvasGroup* g = GroupOf(gameObject());
    g->alpha = 1;
    g->interactable = false;
    g->SetBlocksRaycasts(false);
    if (!messageObj) return;
    // Inactive means free, so the template is switched off and then serves as item 0, beside four
    // clones.
    messageObj->SetActive(false);
    msgList.push_back(MakeItem(messageObj.Get()));
    for (int i = 1; i < kPrepared; ++i)
        msgList.push_back(MakeItem(UI::Clone(*messageObj, "TextMessage" + std::to_string(i))));
}

void UIMessage::OnEnable() {
    Kestrom::onPopupMessageE.Subscribe(*this, [this](const std::string& msg) { Display(msg); });
}

void UIMessage::OnDisable() {
    Kestrom::onPopupMessageE.Unsubscribe(*this);
}

void UIMessage::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UIMessage::DisplayMessage(const std::string& msg) {
    if (UIMessage* m = LiveInstance(instance)) m->Display(msg);
}

void UIMessage::Display(const std::string& msg) {
    if (!messageObj) return;
    UIMessageItem* free = nullptr;
    for (auto& item : msgList)
        if (item.thisObj && !item.thisObj->activeSelf()) {
            free = &item;
            break;
        }
    // With all five prepared items showing, a sixth message adds "TextMessage5". The pointer is
    // taken after push_back, since growth may move the items.
    if (!free) {
        msgList.push_back(
            MakeItem(UI::Clone(*messageObj, "TextMessage" + std::to_string(msgList.size()))));
        free = &msgList.back();
    }
    engine::GameObject* obj = free->thisObj.Get();
    if (free->label) free->label->SetText(msg);
    obj->transform().SetAsLastSibling();
    obj->transform().SetLocalScale(scale);
    obj->SetActive(true);

    auto& tw = engine::Tweens::Of(world());
    engine::Ref<engine::GameObject> target = obj;
    // An item switched off from elsewhere may still have a sequence running, whose end would hide
    // the new message.
    free->anim.Kill();
    free->anim = tw.MakeSequence();
    engine::CanvasGroup* g = free->canvasG.Get();
    g->alpha = 0;
    // With the header's times the item is opaque and at its largest at 0.1 s, settles by 0.35,
    // starts to fade at 2.35 and is hidden at 3.35.
    free->anim.Insert(0, tw.Fade(g, 1, kPopIn).SetEase(engine::Ease::Linear))
        .Insert(0, tw.Scale(obj, scale * scaleZoomed, kPopIn).SetEase(engine::Ease::Linear))
        .Insert(kPopIn, tw.Scale(obj, scale, kSettle).SetEase(engine::Ease::Linear))
        .Insert(kPopIn + kHold, tw.Fade(g, 0, kFadeOut).SetEase(engine::Ease::Linear))
        .AppendCallback([target] {
            if (target) target->SetActive(false);
        })
        .SetUpdate(engine::TimeMode::Unscaled)
        .SetLink(obj);
}

}  // namespace game
