/*
 * Turns queued input events into the state of one frame. The Push functions only append to the
 * queue; BeginFrame resets what belongs to the last frame, applies events in order until one has
 * to wait, then works out the mouse delta and the smoothed axes. An Apply function that answers
 * false stops that loop and leaves its event at the head of the queue. The getters read what the
 * last BeginFrame left, so a pushed event stays unseen until the next one.
 */
#include "platform/input.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

constexpr float kAxisSensitivity = 3.f;  // units per second toward a pressed direction
constexpr float kAxisGravity = 3.f;      // units per second back to 0 when released
constexpr float kWheelAxisPerNotch = 0.1f;

// The cast matters because std::tolower is undefined for negative values, which bytes above 127
// are where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The size test has to come first: std::equal is given no end for `b` and would read past it if
// `a` were longer.
bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool Contains(const std::vector<std::string>& keys, std::string_view key) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string& k) { return SameKey(k, key); });
}

void Erase(std::vector<std::string>& keys, std::string_view key) {
    std::erase_if(keys, [&](const std::string& k) { return SameKey(k, key); });
}

// A number outside 0 to 31 gives an empty mask, since shifting by it would be undefined. Readers
// then answer false and ApplyButton drops the event. Button 2 gives 4.
unsigned Bit(int button) {
    return button >= 0 && button < 32 ? 1u << button : 0u;
}

bool IsEnd(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

// Moves a joystick-like axis toward the direction held; the opposite direction snaps through 0.
float SmoothAxis(float current, float target, float deltaTime) {
    if (target == 0) return MoveTowards(current, 0, kAxisGravity * deltaTime);
    // With current 0.6, target -1 and a frame of 0.1 s, the product is negative, so the axis drops
    // to 0 at once and then moves toward -1 with a step of 0.3.
    if (current * target < 0) current = 0;
    return MoveTowards(current, target, kAxisSensitivity * deltaTime);
}

}  // namespace

// ---- feeding ----

void Input::PushMouseMove(Vec2 position) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseMove;
    e.position = position;
    Push(std::move(e));
}

void Input::PushMouseButton(int button, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseButton;
    e.button = button;
    e.down = down;
    Push(std::move(e));
}

void Input::PushWheel(float amount) {
    InputEvent e;
    e.kind = InputEvent::Kind::Wheel;
    e.wheel = amount;
    Push(std::move(e));
}

void Input::PushKey(std::string key, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = std::move(key);
    e.down = down;
    Push(std::move(e));
}

void Input::PushTouch(int fingerId, TouchPhase phase, Vec2 position) {
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.fingerId = fingerId;
    e.phase = phase;
    e.position = position;
    Push(std::move(e));
}

// The text travels in the `key` field; Apply tells the two apart by kind.
void Input::PushText(std::string text) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.key = std::move(text);
    Push(std::move(e));
}

void Input::PushPointerInWindow(bool inside) {
    InputEvent e;
    e.kind = InputEvent::Kind::PointerWindow;
    e.down = inside;
    Push(std::move(e));
}

// ---- the frame ----

void Input::BeginFrame(float deltaTime) {
    // Presses, releases, wheel and text last one frame; `buttons_` and `keys_` are left alone
    // because they hold what is still pressed.
    buttonsDown_ = buttonsUp_ = 0;
    keysDown_.clear();
    keysUp_.clear();
    wheel_ = 0;
    text_.clear();
    // Must run before the events are applied, or it would remove a finger that lifts in this frame
    // and wipe its movement before a reader sees them.
    StartTouchFrame();

    // The first refused event also holds back everything behind it, even for other keys. With "a"
    // down, "a" up, "b" down queued, this frame applies the first and the next frame the other
    // two.
    size_t applied = 0;
    while (applied < queue_.size() && Apply(queue_[applied])) ++applied;
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(applied));

    // Measured from frame to frame, so several moves in one frame add up to a single delta.
    mouseDelta_ = mousePosition_ - framePosition_;
    framePosition_ = mousePosition_;
    // Comes after the events so that a key pressed in this frame already moves its axis.
    UpdateAxes(deltaTime);
}

// Lifted fingers leave after their one frame; the others start the frame at rest.
void Input::StartTouchFrame() {
    // Has to precede the loop below, which overwrites the phase this test depends on.
    std::erase_if(touches_, [](const Touch& t) { return IsEnd(t.phase); });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    touchesChanged_.clear();
}

bool Input::Apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::MouseMove:
            mousePosition_ = e.position;
            positionKnown_ = true;
            return true;
        case InputEvent::Kind::MouseButton:
            return ApplyButton(e);
        case InputEvent::Kind::Wheel:
            wheel_ += e.wheel;
            return true;
        case InputEvent::Kind::Key:
            return ApplyKey(e);
        case InputEvent::Kind::Touch:
            return ApplyTouch(e);
        case InputEvent::Kind::Text:
            text_ += e.key;
            return true;
        case InputEvent::Kind::PointerWindow:
            pointerInWindow_ = e.down;
            return true;
    }
    return true;
}

bool Input::ApplyButton(const InputEvent& e) {
    unsigned bit = Bit(e.button);
    // Reports the event as handled; answering false would leave it at the head of the queue and
    // block the queue for good.
    if (!bit) return true;
    if ((buttonsDown_ | buttonsUp_) & bit) return false;  // second change this frame: next frame
    bool held = buttons_ & bit;
    // A down for a held button, or an up for a released one, matches neither branch and is used up
    // without effect.
    if (e.down && !held) {
        buttons_ |= bit;
        buttonsDown_ |= bit;
    } else if (!e.down && held) {
        buttons_ &= ~bit;
        buttonsUp_ |= bit;
    }
    return true;
}

bool Input::ApplyKey(const InputEvent& e) {
    if (e.key.empty()) return true;
    // Tested before `held`, so a repeated down in the frame of the first press waits too; on the
    // next frame it finds the key held and does nothing.
    if (Contains(keysDown_, e.key) || Contains(keysUp_, e.key)) return false;
    bool held = Contains(keys_, e.key);
    if (e.down && !held) {
        keys_.push_back(Lower(e.key));
        keysDown_.push_back(Lower(e.key));
    } else if (!e.down && held) {
        Erase(keys_, e.key);
        keysUp_.push_back(Lower(e.key));
    }
    return true;
}

bool Input::ApplyTouch(const InputEvent& e) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == e.fingerId; });
    // True once this finger has landed or lifted in this frame; plain movement does not count, so
    // a finger may move and then lift within one frame.
    bool changed = std::find(touchesChanged_.begin(), touchesChanged_.end(), e.fingerId) !=
                   touchesChanged_.end();
    switch (e.phase) {
        case TouchPhase::Began:
            // A finger id that lifted in this frame is still in the list, so its new landing waits
            // until the old touch has been seen ending.
            if (changed) return false;
            if (it == touches_.end())
                touches_.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
            else
                *it = {e.fingerId, e.position, {}, TouchPhase::Began};  // landed again unlifted
            touchesChanged_.push_back(e.fingerId);
            return true;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // Movement of a finger that is unknown or has already lifted is dropped.
            if (it == touches_.end() || IsEnd(it->phase)) return true;
            // A finger that landed in this frame keeps Began and a zero delta and just takes the
            // new position.
            if (it->phase != TouchPhase::Began) {
                // Movement adds up over the frame. Once set, Moved stays even if a later event
                // brings the sum back to zero.
                it->deltaPosition += e.position - it->position;
                if (it->deltaPosition.SqrLength() > 0) it->phase = TouchPhase::Moved;
            }
            it->position = e.position;
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // A lift without a known landing is used up here, so it cannot hold back the queue.
            if (it == touches_.end()) return true;
            if (changed) return false;  // landed this frame: it lifts on the next
            // The last stretch up to the lifting point still counts as movement of this frame.
            if (it->phase != TouchPhase::Began) it->deltaPosition += e.position - it->position;
            it->position = e.position;
            it->phase = e.phase;
            touchesChanged_.push_back(e.fingerId);
            return true;
    }
    return true;
}

void Input::UpdateAxes(float deltaTime) {
    // The raw value is the target, so holding both directions gives 0 and lets the axis fall back
    // to rest.
    horizontal_ = SmoothAxis(horizontal_, GetAxisRaw("Horizontal"), deltaTime);
    vertical_ = SmoothAxis(vertical_, GetAxisRaw("Vertical"), deltaTime);
}

// ---- reading ----

bool Input::GetMouseButton(int button) const {
    return buttons_ & Bit(button);
}
bool Input::GetMouseButtonDown(int button) const {
    return buttonsDown_ & Bit(button);
}
bool Input::GetMouseButtonUp(int button) const {
    return buttonsUp_ & Bit(button);
}
bool Input::GetKey(std::string_view key) const {
    return Contains(keys_, key);
}
bool Input::GetKeyDown(std::string_view key) const {
    return Contains(keysDown_, key);
}
bool Input::GetKeyUp(std::string_view key) const {
    return Contains(keysUp_, key);
}

Pointer Input::pointer() const {
    Pointer p;
    // A touch outranks the mouse through its lifting frame as well, which is how `up` gets
    // reported for it.
    if (!touches_.empty()) {
        // When the first finger leaves, one that was already down takes its place: `id` changes
        // and `held` is true, but `down` is not.
        const Touch& t = touches_.front();
        p.position = t.position;
        p.delta = t.deltaPosition;
        p.held = !IsEnd(t.phase);
        p.down = t.phase == TouchPhase::Began;
        p.up = IsEnd(t.phase);
        p.id = t.fingerId;
        return p;
    }
    p.position = mousePosition_;
    p.delta = mouseDelta_;
    p.held = GetMouseButton(0);
    p.down = GetMouseButtonDown(0);
    p.up = GetMouseButtonUp(0);
    return p;
}

// Two keys on the same side count once and opposite sides cancel: "d" with "right" gives 1, "d"
// with "left" gives 0.
float Input::KeyAxis(std::string_view positive1, std::string_view positive2,
                     std::string_view negative1, std::string_view negative2) const {
    float v = 0;
    if (GetKey(positive1) || GetKey(positive2)) v += 1;
    if (GetKey(negative1) || GetKey(negative2)) v -= 1;
    return v;
}

float Input::GetAxisRaw(std::string_view name) const {
    if (name == "Horizontal") return KeyAxis("d", "right", "a", "left");
    if (name == "Vertical") return KeyAxis("w", "up", "s", "down");
    if (name == "Mouse ScrollWheel") return wheel_ * kWheelAxisPerNotch;
    return 0;
}

float Input::GetAxis(std::string_view name) const {
    if (name == "Horizontal") return horizontal_;
    if (name == "Vertical") return vertical_;
    // The wheel is passed on unsmoothed, and unknown names get their 0 from there.
    return GetAxisRaw(name);
}

// Differs from a nonzero raw axis: with "a" and "d" both held the axis reads 0, yet this is true.
bool Input::GetButton(std::string_view axis) const {
    if (axis == "Horizontal")
        return GetKey("d") || GetKey("right") || GetKey("a") || GetKey("left");
    if (axis == "Vertical") return GetKey("w") || GetKey("up") || GetKey("s") || GetKey("down");
    return false;
}

}  // namespace engine
