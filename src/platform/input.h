#pragma once
// Input: mouse, keys, touches and named axes. Events go into one queue, fed by the SDL window
// or by code (tests, the autoplay bot); the World applies them at the start of each frame, so
// both feeders travel the same path. Screen coordinates are pixels with the origin at the
// bottom left, y up (the window flips SDL's top-left coordinates before pushing).
//
// A button, key or finger changes at most once per frame: a press and its release that arrive
// within one frame are seen on two frames (down, then up), so quick clicks and taps are never
// lost. Later events wait in the queue behind the deferred one, keeping their order.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {

// Began on the frame the finger lands, Moved on frames it moved, Stationary otherwise;
// Ended or Canceled for the one frame after it lifts, then it is gone.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // movement since the previous frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

// Key names are SDL's key names in lower case ("a", "left", "escape", "space", "left shift").
struct InputEvent {
    // PointerWindow: the pointer entered (down) or left (not down) the window.
    enum class Kind {
        MouseMove,
        MouseButton,
        Wheel,
        Key,
        Touch,
        Text,
        PointerWindow
    } kind = Kind::MouseMove;
    Vec2 position;                         // MouseMove, Touch
    int button = 0;                        // MouseButton: 0 left, 1 right, 2 middle
    bool down = false;                     // MouseButton, Key, PointerWindow
    float wheel = 0;                       // Wheel: notches, positive away from the user
    std::string key;                       // Key: the key name; Text: the typed text (UTF-8)
    int fingerId = 0;                      // Touch
    TouchPhase phase = TouchPhase::Began;  // Touch: Began, Moved, Ended or Canceled
};

// The primary pointer of one frame: the first touch when there is one, else the mouse with
// its left button.
struct Pointer {
    Vec2 position;
    Vec2 delta;         // movement since the previous frame
    bool held = false;  // pressed now
    bool down = false;  // pressed this frame
    bool up = false;    // released this frame
    int id = -1;        // -1 for the mouse, else the finger id
};

class Input {
public:
    // ---- feeding (SDL or code) ----
    void Push(InputEvent event) { queue_.push_back(std::move(event)); }
    void PushMouseMove(Vec2 position);
    void PushMouseButton(int button, bool down);
    void PushWheel(float amount);
    void PushKey(std::string key, bool down);
    void PushTouch(int fingerId, TouchPhase phase, Vec2 position);
    void PushText(std::string text);
    // The pointer entered or left the window (a headless feeder says so the same way).
    void PushPointerInWindow(bool inside);
    // Applies queued events as this frame's state; called by the World once a frame with the
    // real (unscaled) frame time, which drives the axis smoothing.
    void BeginFrame(float deltaTime);

    // ---- reading ----
    Vec2 mousePosition() const { return mousePosition_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    float mouseWheel() const { return wheel_; }  // notches this frame
    // Whether the mouse pointer is over the window: its position has been seen, and it has not
    // left since (the position is then the last one seen inside).
    bool pointerInWindow() const { return pointerInWindow_ && positionKnown_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;  // pressed this frame
    bool GetMouseButtonUp(int button) const;    // released this frame
    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    int touchCount() const { return int(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(index); }
    const std::vector<Touch>& touches() const { return touches_; }
    Pointer pointer() const;
    // "Horizontal" (a/d, left/right), "Vertical" (w/s, up/down): -1..1, smoothed like a
    // joystick; "Mouse ScrollWheel": the wheel movement of this frame, 0.1 per notch.
    // Unknown axes read 0.
    float GetAxis(std::string_view name) const;
    // The unsmoothed value: -1, 0 or 1 for the key axes.
    float GetAxisRaw(std::string_view name) const;
    // True while any key of a named axis is held.
    bool GetButton(std::string_view axis) const;
    bool anyKey() const { return !keys_.empty() || buttons_ != 0; }
    bool anyKeyDown() const { return !keysDown_.empty() || buttonsDown_ != 0; }
    // Text typed this frame.
    const std::string& inputString() const { return text_; }

private:
    bool Apply(const InputEvent& e);  // false: the event must wait for the next frame
    bool ApplyButton(const InputEvent& e);
    bool ApplyKey(const InputEvent& e);
    bool ApplyTouch(const InputEvent& e);
    void StartTouchFrame();
    void UpdateAxes(float deltaTime);
    float KeyAxis(std::string_view positive1, std::string_view positive2,
                  std::string_view negative1, std::string_view negative2) const;

    std::vector<InputEvent> queue_;  // not yet applied, in arrival order
    Vec2 mousePosition_, mouseDelta_;
    Vec2 framePosition_;  // mouse position at the end of the previous frame
    unsigned buttons_ = 0, buttonsDown_ = 0, buttonsUp_ = 0;  // bit n: button n
    std::vector<std::string> keys_, keysDown_, keysUp_;       // lower-case key names
    std::vector<Touch> touches_;                              // in landing order
    std::vector<int> touchesChanged_;      // fingers that changed phase this frame
    float wheel_ = 0;                      // wheel movement of this frame
    bool pointerInWindow_ = true;          // no leave since the last enter
    bool positionKnown_ = false;           // a mouse position arrived
    std::string text_;                     // text typed this frame
    float horizontal_ = 0, vertical_ = 0;  // smoothed axes
};

}  // namespace engine
