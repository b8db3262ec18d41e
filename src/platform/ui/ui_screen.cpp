#include "platform/ui/ui_screen.h"

#include "platform/gameobject.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_frame.h"

namespace engine {

CanvasGroup& UiScreen::group() {
    if (auto* g = gameObject().GetComponent<CanvasGroup>()) return *g;
    return *gameObject().AddComponent<CanvasGroup>();
}

void UiScreen::Show(bool animate) {
    fade_.Kill();
    bool wasVisible = visible_ && gameObject().activeSelf();
    visible_ = true;
    CanvasGroup& g = group();
    g.interactable = true;
    g.SetBlocksRaycasts(true);
    if (!gameObject().activeSelf()) {
        if (animate) g.alpha = 0;
        gameObject().SetActive(true);
    }
    if (!animate || fadeDuration <= 0) {
        g.alpha = 1;
    } else {
        fade_ = Tweens::Of(world()).Fade(&g, 1, fadeDuration * (1 - g.alpha));
        fade_.SetEase(Ease::Linear).SetUpdate(TimeMode::Unscaled);
    }
    if (wasVisible) return;
    OnShown();
    if (UiFrame* f = frame()) f->onScreenShown.Invoke(screenId_);
}

void UiScreen::Hide(bool animate) {
    fade_.Kill();
    bool wasVisible = visible_;
    visible_ = false;
    if (UiFrame* f = frame(); f && isWindow_) std::erase(f->windowStack_, screenId_);
    CanvasGroup& g = group();
    g.interactable = false;
    g.SetBlocksRaycasts(false);
    if (!animate || fadeDuration <= 0 || !gameObject().activeInHierarchy()) {
        g.alpha = 0;
        gameObject().SetActive(false);
        if (wasVisible) Finish(false);
        return;
    }
    fade_ = Tweens::Of(world()).Fade(&g, 0, fadeDuration * g.alpha);
    fade_.SetEase(Ease::Linear).SetUpdate(TimeMode::Unscaled).OnComplete([this, wasVisible] {
        gameObject().SetActive(false);
        if (wasVisible) Finish(false);
    });
}

void UiScreen::Close(bool animate) {
    if (UiFrame* f = frame(); f && isWindow_) {
        f->CloseWindow(screenId_, animate);
        return;
    }
    Hide(animate);
}

void UiScreen::Finish(bool shown) {
    if (shown) return;
    OnHidden();
    if (UiFrame* f = frame()) f->onScreenHidden.Invoke(screenId_);
}

}  // namespace engine
