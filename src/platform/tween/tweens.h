#pragma once
// Tweens: the World's tween and timer engine, advanced once a frame (World step between
// routines and late update). One per World, made on first use (Tweens::Of) on a hidden object
// that survives scene loads.
//
//   auto& tw = engine::Tweens::Of(world);
//   tw.Move(coin, target, 0.75f).SetEase(engine::Ease::OutQuad).OnComplete([&] { ... });
//   auto s = tw.MakeSequence();
//   s.Append(tw.Scale(button, 1.2f, 0.2f)).Append(tw.Scale(button, 1.f, 0.1f));
//   tw.After(1.25f, [&] { ... });  // real time
//
// Targets of interface elements: Move uses the element's screen position (pixels) and
// LocalMove its anchored position.
#include <functional>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/tween/timer.h"
#include "platform/tween/tween.h"
#include "platform/world.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
struct TweenProperty;

enum class RotateMode {
    Fast,           // the shortest way to the end rotation
    FastBeyond360,  // the Euler angles themselves, so (0, 0, -1080) turns three times
};

class Tweens : public ComponentOf<Tweens>, public FrameService {
public:
    Tweens() = default;
    Tweens(const Tweens&);  // copies start empty

    static Tweens& Of(World& world);

    void OnEnable() override;
    void OnDisable() override;
    void Advance(World& world) override;

    // ---- transforms ----
    Tween Move(GameObject* target, Vec3 to, float duration);
    Tween MoveY(GameObject* target, float to, float duration);
    Tween LocalMove(GameObject* target, Vec3 to, float duration);
    Tween LocalMoveY(GameObject* target, float to, float duration);
    Tween Rotate(GameObject* target, Vec3 eulerTo, float duration,
                 RotateMode mode = RotateMode::Fast);
    Tween LocalRotate(GameObject* target, Vec3 eulerTo, float duration,
                      RotateMode mode = RotateMode::Fast);
    Tween Scale(GameObject* target, Vec3 to, float duration);
    Tween Scale(GameObject* target, float to, float duration) {
        return Scale(target, Vec3(to, to, to), duration);
    }
    Tween ScaleY(GameObject* target, float to, float duration);
    // Through the points (a smooth curve from the current position), at an even speed.
    Tween Path(GameObject* target, std::vector<Vec3> points, float duration, bool local = false);

    // ---- punch and shake (end where they started) ----
    // Swings out by `punch` and back `vibrato` times, each swing smaller; elasticity 0..1 is
    // how far a swing goes past the start.
    Tween PunchPosition(GameObject* target, Vec3 punch, float duration, int vibrato = 10,
                        float elasticity = 1);
    Tween PunchScale(GameObject* target, Vec3 punch, float duration, int vibrato = 10,
                     float elasticity = 1);
    Tween PunchRotation(GameObject* target, Vec3 punch, float duration, int vibrato = 10,
                        float elasticity = 1);
    // Random offsets up to `strength`, `vibrato` per second, fading out.
    Tween ShakePosition(GameObject* target, Vec3 strength, float duration, int vibrato = 10);
    Tween ShakeScale(GameObject* target, Vec3 strength, float duration, int vibrato = 10);
    Tween ShakeRotation(GameObject* target, Vec3 strength, float duration, int vibrato = 10);

    // ---- interface ----
    Tween Fade(CanvasGroup* group, float to, float duration);
    Tween Fade(Graphic* graphic, float to, float duration);
    Tween ColorTo(Graphic* graphic, Color to, float duration);
    Tween Fill(Image* image, float to, float duration);

    // ---- values ----
    Tween Value(float from, float to, float duration, std::function<void(float)> setter);
    // A tween of its own duration with no target: waits, then completes.
    Tween Delay(float duration);
    Sequence MakeSequence();
    // Any animation: `begin` captures start values when it starts, `apply` sets the value at
    // eased progress t; either returns false when its target is gone, which ends the tween.
    // `link` (may be null) ends it when destroyed.
    Tween Custom(float duration, const Object* link, std::function<bool()> begin,
                 std::function<bool(float)> apply);

    // ---- timers ----
    Timer After(float seconds, std::function<void()> fn, TimeMode mode = TimeMode::Unscaled);
    // Every `interval` seconds, `count` times (-1 forever).
    Timer Every(float interval, std::function<void()> fn, TimeMode mode = TimeMode::Unscaled,
                int count = -1);

    // ---- all at once ----
    // Kills every tween linked to `object`; returns how many.
    int KillTweensOf(const Object* object, bool complete = false);
    void KillAll();
    size_t activeTweenCount() const;
    size_t activeTimerCount() const;

private:
    friend class Tween;
    void Add(const std::shared_ptr<TweenCore>& core);
    // A vector property from its start value to `to` on the axes where mask is 1.
    Tween VectorTo(GameObject* target, const TweenProperty& prop, Vec3 to, Vec3 mask,
                   float duration);
    // A vector property swinging around its start value by offset(t).
    Tween VectorWave(GameObject* target, const TweenProperty& prop, float duration,
                     std::function<Vec3(float)> offset);
    Tween RotateTo(GameObject* target, Vec3 eulerTo, float duration, RotateMode mode, bool local);
    void AdvanceTimers(float scaled, float unscaled);

    std::vector<std::shared_ptr<TweenCore>> tweens_;  // playing or paused, in creation order
    std::vector<std::shared_ptr<TimerCore>> timers_;
    bool registered_ = false;
};

}  // namespace engine
