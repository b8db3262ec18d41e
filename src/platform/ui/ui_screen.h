#pragma once
// UiScreen: the root component of a screen (a panel or a window) of the screen framework.
// Showing makes the screen interactable and blocking at once and fades its group fader in;
// hiding stops it taking the pointer at once, fades out and deactivates it at the end. Fades
// run on unscaled time, so screens still work while the game is paused. Game screens derive
// from it and react in OnShown / OnHidden.
#include <string>

#include "platform/component.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"

namespace engine {

class UiFrame;

class UiScreen : public Component {
public:
    float fadeDuration = 0.25f;  // seconds of real time

    void Fields(FieldVisitor& v) override { v("fadeDuration", fadeDuration); }

    // ---- showing ----
    void Show(bool animate = true);
    void Hide(bool animate = true);
    // Shown, or being shown (a hide in progress counts as hidden).
    bool isVisible() const { return visible_; }
    // A window asks its frame to close it; a panel hides.
    void Close(bool animate = true);

    // ---- identity ----
    const std::string& screenId() const { return screenId_; }
    bool isWindow() const { return isWindow_; }
    UiFrame* frame() const { return frame_.Get(); }
    // A stand-in the frame made because the screen's template is missing.
    bool isPlaceholder() const { return placeholder_; }
    CanvasGroup& group();

protected:
    virtual void OnShown() {}
    virtual void OnHidden() {}

private:
    friend class UiFrame;
    void Finish(bool shown);

    std::string screenId_;
    bool isWindow_ = false;
    bool visible_ = false;
    bool placeholder_ = false;  // stands in for a missing template
    Ref<UiFrame> frame_;
    Tween fade_;
};

// The plain screen used when a screen template has no screen component of its own.
class PlainScreen : public ComponentOf<PlainScreen, UiScreen> {};

}  // namespace engine
