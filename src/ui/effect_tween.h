#pragma once
// EffectTween: short interface animations with fixed recipes: coins that burst out of a point
// (or stream from it) and fly into a counter, button pop-in and pop-out, a pulse on the
// target, pushes, moves along paths, fades, spins and a spinning star. Each effect usually ends
// in a callback. The first EffectTween alive is the shared one (Ins); when it goes with its
// scene, the next one created takes over.
//
// Positions are world positions, or screen pixels for interface elements. `unitLength` is the
// length of one unit of the recipes' offsets (1 in the world; the size of a coin or so in
// pixels on the interface).
#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween/ease.h"
#include "platform/tween/timer.h"
#include "platform/tween/tween.h"

namespace engine {
class CanvasGroup;
class Image;
class ParticleSystem;
}  // namespace engine

namespace game {

class EffectTween : public engine::ComponentOf<EffectTween> {
public:
    using Callback = std::function<void()>;

    // Coin burst timing: scatter, wait per coin (base + step * i), flight.
    static constexpr float kScatter = 0.1f, kStayBase = 0.2f, kStayStep = 0.05f, kFlight = 0.75f;
    // Coin stream timing: gap between coins, flight, wait after the last coin.
    static constexpr float kStreamGap = 0.075f, kStreamFlight = 1.f, kStreamTail = 1.25f;
    // Longest wait of Helper for a push to finish (seconds of real time).
    static constexpr float kHelperLimit = 2.f;

    // The shared instance, or nullptr when none is alive.
    static EffectTween* Ins();

    void Awake() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- buttons and pulses ----
    void Click(engine::GameObject* obj, float startScale);
    void ShowButton(engine::GameObject* obj, float time);
    void CloseButton(engine::GameObject* obj, Callback method, float timeWait);
    void EffectTarget(engine::GameObject* obj, Callback method = {});

    // ---- moves ----
    void MoveToPos(engine::GameObject* obj, engine::Vec3 target, float time, Callback method);
    void MoveToPosY(engine::GameObject* obj, float target, float time, Callback callback,
                    engine::Ease ease, float delay);
    void PlayShadow(engine::Vec3 pos);
    void SpawnBall(engine::GameObject* obj, engine::Vec3 target, Callback callback);
    void ChangeBallFollowPath(engine::GameObject* obj, std::vector<engine::Vec3> path,
                              Callback callback, float time);
    void PushEffect(engine::GameObject* obj, engine::Vec3 pushPos, Callback callback);
    void ExcuteTrippleBomb(engine::GameObject* obj, engine::Vec3 target, Callback callback);
    void SpinRotate(engine::GameObject* obj, float time, engine::Vec3 target, Callback callback);
    // Follows the path while turning three times, again and again until obj is gone.
    void StarEffect(engine::GameObject* obj, std::vector<engine::Vec3> path, Callback callback);

    // ---- fills and fades ----
    void FillAmount(engine::Image* img, float target, Callback method, float time);
    void FadePage(engine::CanvasGroup* page, Callback callback);

    // ---- coins ----
    // check false: a burst of `number` coins (method is not called); true: a stream, then
    // method 1.25 s after the last coin left.
    void SpawnCoinReward(bool check, engine::GameObject* coin, engine::Vec3 pos,
                         engine::Vec3 target, int number, Callback method = {});
    // Seconds from the start of a burst of `number` coins until the last one arrives.
    static float BurstDuration(int number);

    // ---- waits ----
    // Runs callBack once the push effect has finished, or after kHelperLimit at the latest.
    void Helper(Callback callBack);
    void WaitTime(float time, Callback callBack);
    static void ExcuteCallBack(const Callback& main, const Callback& callback);

    // ---- the move sequence ----
    void StopSequence();
    void PauseSequence();
    void PlaySequence();

    engine::Ref<engine::GameObject> shadow;      // drop shadow
    engine::Ref<engine::GameObject> coinEffect;  // played where coins arrive
    engine::Ref<engine::GameObject> coinParent;  // where coins are made (the target's parent)
    engine::Ref<engine::GameObject> coinTarget;  // what gets the pulse when coins arrive
    float unitLength = 1;
    engine::Sequence s;      // the current effect
    engine::Sequence sMove;  // the current move
    engine::Timer iWait;
    bool isDone = false;

private:
    void LaunchCoin(engine::GameObject* coin, engine::Vec3 pos, engine::Vec3 arrive,
                    float startScale, float stay, float flight, engine::Vec3 scatter);
    void CoinArrived(engine::GameObject* coin);
    engine::GameObject* TakeCoin(engine::GameObject* coin);
    engine::Routine CoinStream(engine::Ref<engine::GameObject> coin, engine::Vec3 pos,
                               engine::Vec3 target, int number, Callback method);
    engine::Routine WaitDone(Callback callBack);
    engine::Vec3 Left(float units) const { return engine::Vec3(-units * unitLength, 0, 0); }
};

}  // namespace game
