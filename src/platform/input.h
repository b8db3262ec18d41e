#pragma once
// Input: mouse, keys, touches and named axes. Events come from one InputSource queue, fed by
// the SDL window or by code (tests, the autoplay bot); the World applies them at the start of
// each frame, so both feeders travel the same path. Screen coordinates are pixels with the
// origin at the bottom left, y up.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// Key names are SDL's key names in lower case ("a", "left", "escape", "space", "left shift").
struct InputEvent {
    enum class Kind { MouseMove, MouseButton, Wheel, Key, Touch, Text } kind = Kind::MouseMove;
    Vec2 position;       // MouseMove, Touch
    int button = 0;      // MouseButton: 0 left, 1 right, 2 middle
    bool down = false;   // MouseButton, Key
    float wheel = 0;     // Wheel: positive away from the user
    std::string key;     // Key
    int fingerId = 0;    // Touch
    TouchPhase phase = TouchPhase::Began;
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
    // Applies queued events as this frame's state; called by the World once a frame.
    void BeginFrame(float deltaTime);

    // ---- reading ----
    Vec2 mousePosition() const { return mousePosition_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;  // pressed this frame
    bool GetMouseButtonUp(int button) const;    // released this frame
    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    int touchCount() const { return int(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(index); }
    const std::vector<Touch>& touches() const { return touches_; }
    // "Horizontal" (a/d, left/right), "Vertical" (w/s, up/down): -1..1, smoothed like a
    // joystick; "Mouse ScrollWheel": the wheel movement of this frame. Unknown axes read 0.
    float GetAxis(std::string_view name) const;
    bool anyKeyDown() const { return !keysDown_.empty() || buttonsDown_ != 0; }

private:
    std::vector<InputEvent> queue_;
    Vec2 mousePosition_, mouseDelta_;
    unsigned buttons_ = 0, buttonsDown_ = 0, buttonsUp_ = 0;
    std::vector<std::string> keys_, keysDown_, keysUp_;
    std::vector<Touch> touches_;
    float wheel_ = 0;
    float horizontal_ = 0, vertical_ = 0;
};

}  // namespace engine
