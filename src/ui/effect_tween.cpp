/*
 * Plays the interface's small effects as tweens: scale pulses, moves, fills, fades and coins
 * flying to a target. Pulses, the push and the star keep their sequence in s, while the two
 * MoveToPos methods keep theirs in sMove, the one that can be stopped, paused and resumed. A coin
 * reward launches pooled coins as a burst or a stream, and each landing plays the coin effect and
 * pulses the target. PushEffect and Helper meet in isDone: the first clears and sets it, the
 * second waits for it.
 */
#include "ui/effect_tween.h"

#include <cmath>
#include <numbers>

#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "runtime/object_pool.h"

namespace game {

namespace {

// The instance Ins hands out. The first one to awake takes the place, and OnDestroy passes it on.
engine::Ref<EffectTween> shared;

// World position; for an interface element its screen position (pixels).
engine::Vec3 PositionOf(engine::GameObject& go) {
    // A screen position has only x and y, so z is filled from the local position.
    if (auto* rt = go.GetComponent<engine::RectTransform>()) {
        engine::Vec2 p = rt->screenPosition();
        return {p.x, p.y, go.transform().localPosition().z};
    }
    return go.transform().position();
}

// Counterpart of PositionOf: for an interface element p is in screen pixels and its z is ignored.
void Place(engine::GameObject& go, engine::Vec3 p) {
    if (auto* rt = go.GetComponent<engine::RectTransform>()) {
        rt->SetScreenPosition({p.x, p.y});
        return;
    }
    go.transform().SetPosition(p);
}

void Run(const EffectTween::Callback& fn) {
    if (fn) fn();
}

engine::Vec3 Unit(float k) {
    return engine::Vec3(k, k, k);
}

}  // namespace

EffectTween* EffectTween::Ins() {
    // An instance already marked for destruction counts as gone, so a new one can take the place
    // in Awake before the old one's OnDestroy has run.
    EffectTween* ins = shared.Get();
    return ins && !ins->IsBeingDestroyed() ? ins : nullptr;
}

void EffectTween::Awake() {
    if (!Ins()) shared = this;
}

void EffectTween::OnDestroy() {
    // Only the holder passes the place on; when a spare instance goes, or one already replaced,
    // the shared reference stays as it is.
    if (shared.Get() != this) return;
    shared = nullptr;
    // Another one still alive (the next scene's) takes over.
    for (EffectTween* other : world().FindObjectsOfType<EffectTween>())
        if (other != this && !other->IsBeingDestroyed()) {
            shared = other;
            break;
        }
}

// ---- buttons and pulses ----

void EffectTween::Click(engine::GameObject* obj, float startScale) {
    if (!obj) return;
    auto& tw = engine::Tweens::Of(world());
    s = tw.MakeSequence();
    // startScale is the size at rest: with 1 the button dips to 0.8 and is back at 1 after 0.2 s.
    s.Append(tw.Scale(obj, startScale * 0.8f, 0.1f).SetEase(engine::Ease::Linear))
        .Append(tw.Scale(obj, startScale, 0.1f).SetEase(engine::Ease::Linear));
}

void EffectTween::ShowButton(engine::GameObject* obj, float time) {
    if (!obj) return;
    auto& tw = engine::Tweens::Of(world());
    s = tw.MakeSequence();
    // time stretches only this first step; the rest takes a fixed 0.35 s. A time of 0.3 gives 0.5
    // + 0.35 = 0.85 s in all.
    s.Append(tw.Scale(obj, 1.5f, time + 0.2f).SetEase(engine::Ease::Linear))
        .Append(tw.Scale(obj, 0.9f, 0.15f).SetEase(engine::Ease::Linear))
        .Append(tw.Scale(obj, 1.2f, 0.1f).SetEase(engine::Ease::Linear))
        .Append(tw.Scale(obj, 1.f, 0.1f).SetEase(engine::Ease::Linear));
}

void EffectTween::CloseButton(engine::GameObject* obj, Callback method, float timeWait) {
    if (!obj) return;
    auto& tw = engine::Tweens::Of(world());
    // The steps below run later, when the object may already be gone, so they hold a Ref and test
    // it instead of keeping the raw pointer.
    engine::Ref<engine::GameObject> target(obj);
    s = tw.MakeSequence();
    s.AppendInterval(timeWait);
    // The grow step starts from the scale the node has when the wait is over.
    s.Append(tw.Custom(
                   0.2f, obj, [] { return true; },
                   [target, from = engine::Vec3(), started = false](float t) mutable {
                       if (!target) return false;
                       if (!started) {
                           from = target->transform().localScale();
                           started = true;
                       }
                       // Growth is relative to the scale found at the start: at t = 1 a node at
                       // 1.5 has reached 1.8.
                       target->transform().SetLocalScale(from * (1 + 0.2f * t));
                       return true;
                   })
                 .SetEase(engine::Ease::Linear));
    s.Append(tw.Scale(obj, 0.f, 0.3f).SetEase(engine::Ease::Linear));
    // The scale returns to 1 before method runs, so the callback finds a node of normal size that
    // it can hide or reuse; otherwise it would stay shrunk to 0.
    s.AppendCallback([target, method] {
        if (target) target->transform().SetLocalScale(Unit(1));
        Run(method);
    });
    s.SetLink(obj);
}

void EffectTween::EffectTarget(engine::GameObject* obj, Callback method) {
    if (!obj) return;
    auto& tw = engine::Tweens::Of(world());
    // Coins landing in quick succession can call this while an earlier pulse is still under way,
    // so each pulse begins from the normal size.
    obj->transform().SetLocalScale(Unit(1));
    s = tw.MakeSequence();
    s.Append(tw.Scale(obj, 1.1f, 0.2f).SetEase(engine::Ease::Linear))
        .Append(tw.Scale(obj, 0.9f, 0.15f).SetEase(engine::Ease::Linear))
        .Append(tw.Scale(obj, 1.05f, 0.1f).SetEase(engine::Ease::Linear))
        .Append(tw.Scale(obj, 1.f, 0.1f).SetEase(engine::Ease::Linear));
    s.AppendCallback([method] { Run(method); });
    s.SetLink(obj);
}

// ---- moves ----

void EffectTween::MoveToPos(engine::GameObject* obj, engine::Vec3 target, float time,
                            Callback method) {
    if (!obj) return;
    auto& tw = engine::Tweens::Of(world());
    // sMove refers to the move started last, so StopSequence, PauseSequence and PlaySequence act
    // on that one.
    sMove = tw.MakeSequence();
    sMove.Append(tw.Move(obj, target, time).SetEase(engine::Ease::Linear));
    sMove.AppendCallback([method] { Run(method); });
    sMove.SetLink(obj);
}

void EffectTween::MoveToPosY(engine::GameObject* obj, float target, float time, Callback callback,
                             engine::Ease ease, float delay) {
    if (!obj) return;
    auto& tw = engine::Tweens::Of(world());
    sMove = tw.MakeSequence();
    // The delay is a step of the sequence itself, so pausing or stopping the move also covers the
    // wait before it.
    sMove.AppendInterval(delay);
    sMove.Append(tw.MoveY(obj, target, time).SetEase(ease));
    sMove.AppendCallback([callback] { Run(callback); });
    sMove.SetLink(obj);
}

void EffectTween::PlayShadow(engine::Vec3 pos) {
    engine::GameObject* node = shadow.Get();
    if (!node) return;
    auto& tw = engine::Tweens::Of(world());
    node->SetActive(true);
    Place(*node, pos);
    // The shadow grows from nothing to 0.7 and is then set back to 0, which hides it while its
    // object stays active for the next call.
    node->transform().SetLocalScale(Unit(0));
    engine::Ref<engine::GameObject> ref(node);
    tw.Scale(node, 0.7f, 0.2f).SetEase(engine::Ease::Linear).OnComplete([ref] {
        if (ref) ref->transform().SetLocalScale(Unit(0));
    });
}

void EffectTween::SpawnBall(engine::GameObject* obj, engine::Vec3 target, Callback callback) {
    if (!obj) return;
    // This tween is kept in neither s nor sMove, so StopSequence and its companions do not reach
    // it.
    engine::Tweens::Of(world())
        .Move(obj, target, 0.5f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([callback] { Run(callback); });
}

void EffectTween::ChangeBallFollowPath(engine::GameObject* obj, std::vector<engine::Vec3> path,
                                       Callback callback, float time) {
    if (!obj) return;
    engine::Tweens::Of(world())
        .Path(obj, std::move(path), time)
        .SetEase(engine::Ease::Linear)
        .OnComplete([callback] { Run(callback); });
}

void EffectTween::PushEffect(engine::GameObject* obj, engine::Vec3 pushPos, Callback callback) {
    if (!obj) return;
    // Cleared before the sequence is built, so that a Helper called right after this waits for
    // this push and not for an earlier one.
    isDone = false;
    auto& tw = engine::Tweens::Of(world());
    const engine::Vec3 start = PositionOf(*obj);
    engine::Vec3 away = start - pushPos;
    const float length = away.Length();
    // An object exactly at pushPos has no direction to be pushed in, and dividing by its zero
    // length would spoil the position. With a zero vector it stays put, and the steps and the
    // callback still run.
    away = length > 1e-6f ? away * (1.f / length) : engine::Vec3(0, 0, 0);
    // With a unitLength of 100 the object goes 10 away from its start, returns to 5 and then goes
    // home, 0.15 s for each step.
    const engine::Vec3 out = start + away * (0.1f * unitLength);
    const engine::Vec3 back = out - away * (0.05f * unitLength);
    engine::Ref<EffectTween> self(this);
    s = tw.MakeSequence();
    s.Append(tw.Move(obj, out, 0.15f).SetEase(engine::Ease::OutQuart))
        .Append(tw.Move(obj, back, 0.15f).SetEase(engine::Ease::Linear))
        .Append(tw.Move(obj, start, 0.15f).SetEase(engine::Ease::Linear));
    // The callback runs before isDone is set, so whoever waits in Helper goes on only after it.
    // The component may be gone by then, hence the test of self.
    s.AppendCallback([self, callback] {
        Run(callback);
        if (self) self->isDone = true;
    });
    s.SetLink(obj);
}

void EffectTween::ExcuteTrippleBomb(engine::GameObject* obj, engine::Vec3 target,
                                    Callback callback) {
    if (!obj) return;
    const float u = unitLength;
    // The path goes round the target at a distance of u before ending on it: for a target at the
    // origin and u = 1 it passes (0, 1), (-1, 0), (0, -1) and (1, 0).
    std::vector<engine::Vec3> path = {PositionOf(*obj),
                                      target + engine::Vec3(0, u, 0),
                                      target + engine::Vec3(-u, 0, 0),
                                      target + engine::Vec3(0, -u, 0),
                                      target + engine::Vec3(u, 0, 0),
                                      target};
    engine::Tweens::Of(world())
        .Path(obj, std::move(path), 0.5f)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([callback] { Run(callback); });
}

void EffectTween::SpinRotate(engine::GameObject* obj, float time, engine::Vec3 target,
                             Callback callback) {
    if (!obj) return;
    engine::Tweens::Of(world())
        .Rotate(obj, target, time, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::InOutCirc)
        .OnComplete([callback] { Run(callback); });
}

void EffectTween::StarEffect(engine::GameObject* obj, std::vector<engine::Vec3> path,
                             Callback callback) {
    if (!obj) return;
    auto& tw = engine::Tweens::Of(world());
    s = tw.MakeSequence();
    s.Append(tw.Path(obj, std::move(path), 2.f).SetEase(engine::Ease::InExpo));
    // Joined to the path, so both take the same 2 s. -1080 degrees are three full turns, which
    // need FastBeyond360 so as not to be shortened to the nearest equal angle.
    s.Join(tw.LocalRotate(obj, engine::Vec3(0, 0, -1080), 2.f, engine::RotateMode::FastBeyond360)
               .SetEase(engine::Ease::InExpo));
    // The callback is a step of the looping sequence, so it runs at the end of each pass, not just
    // once.
    s.AppendCallback([callback] { Run(callback); });
    // Forever, but never beyond its object.
    s.SetLoops(-1).SetLink(obj);
}

// ---- fills and fades ----

void EffectTween::FillAmount(engine::Image* img, float target, Callback method, float time) {
    if (!img) return;
    engine::Tweens::Of(world()).Fill(img, target, time).OnComplete([method] { Run(method); });
}

void EffectTween::FadePage(engine::CanvasGroup* page, Callback callback) {
    if (!page) return;
    // Only the alpha is changed here; switching the page object off is left to callback.
    engine::Tweens::Of(world())
        .Fade(page, 0.f, 0.2f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([callback] { Run(callback); });
}

// ---- coins ----

float EffectTween::BurstDuration(int number) {
    // The coins of a burst start together, so the last to land is the one with the longest stay,
    // index number - 1. For 3 coins that is kScatter + kStayBase + 2 * kStayStep + kFlight.
    if (number <= 0) return 0;
    return kScatter + kStayBase + kStayStep * float(number - 1) + kFlight;
}

void EffectTween::SpawnCoinReward(bool check, engine::GameObject* coin, engine::Vec3 pos,
                                  engine::Vec3 target, int number, Callback method) {
    if (!coin) {
        engine::log::Warning("EffectTween: no coin template; no coins fly");
        // With no coins to wait for, a stream's method runs at once, so a caller that continues
        // from it is not held up.
        Run(check ? method : Callback{});
        return;
    }
    // Placed once for the whole reward, since CoinArrived only activates the effect and plays it.
    if (engine::GameObject* effect = coinEffect.Get()) Place(*effect, target + Left(0.65f));
    // check picks the stream, in which coins leave one by one and method runs at the end. The
    // burst below does not call method; BurstDuration tells how long it lasts.
    if (check) {
        StartRoutine(CoinStream(engine::Ref<engine::GameObject>(coin), pos, target, number,
                                std::move(method)));
        return;
    }
    engine::Random& random = world().random();
    for (int i = 0; i < number; ++i) {
        const float scale = random.Range(0.5f, 0.8f);
        // A point of the unit disc, evenly spread.
        const float radius = std::sqrt(random.Value());
        // The square root above evens out the spread, because area grows with the square of the
        // radius. A random value of 0.25 gives radius 0.5, and the disc within that radius holds
        // just a quarter of the area; an unrooted value would crowd the centre.
        const float angle = random.Range(0.f, 2 * std::numbers::pi_v<float>);
        const engine::Vec3 scatter(radius * std::cos(angle) * unitLength,
                                   radius * std::sin(angle) * unitLength, 0);
        // The stay grows with i, so coins that scatter together leave for the target one after
        // another.
        LaunchCoin(coin, pos, target + Left(0.7f), scale, kStayBase + kStayStep * float(i), kFlight,
                   scatter);
    }
}

// The arguments are taken by value because the routine goes on after SpawnCoinReward has returned.
engine::Routine EffectTween::CoinStream(engine::Ref<engine::GameObject> coin, engine::Vec3 pos,
                                        engine::Vec3 target, int number, Callback method) {
    for (int left = number; left > 0; --left) {
        co_await engine::WaitSeconds(kStreamGap);
        // The template may be destroyed during any of the waits, so it is tested again after each.
        if (!coin) co_return;
        // No stay and no scatter make LaunchCoin skip its first phase, and the coin flies straight
        // to the target.
        LaunchCoin(coin.Get(), pos, target + Left(0.7f), 0.8f, 0, kStreamFlight,
                   engine::Vec3(0, 0, 0));
    }
    // The loop ends as soon as the last coin is launched, so this wait gives it time to fly. For 4
    // coins method runs after 4 * kStreamGap + kStreamTail.
    co_await engine::WaitSeconds(kStreamTail);
    Run(method);
}

engine::GameObject* EffectTween::TakeCoin(engine::GameObject* coin) {
    engine::GameObject* made = ObjectPoolManager::Spawn(coin);
    if (!made) return nullptr;
    engine::GameObject* parent = coinParent.Get();
    // Without a parent of their own, coins become siblings of the target; if that has no parent
    // either, they stay where the pool put them.
    if (!parent && coinTarget && coinTarget->transform().parent())
        parent = &coinTarget->transform().parent()->gameObject();
    if (parent) made->transform().SetParent(&parent->transform(), false);
    made->SetActive(true);
    return made;
}

void EffectTween::LaunchCoin(engine::GameObject* coin, engine::Vec3 pos, engine::Vec3 arrive,
                             float startScale, float stay, float flight, engine::Vec3 scatter) {
    engine::GameObject* made = TakeCoin(coin);
    if (!made) return;
    // Placed only after TakeCoin has set the parent, since changing the parent without keeping the
    // world pose would shift a coin already in position.
    Place(*made, pos);
    made->transform().SetLocalScale(Unit(startScale));
    auto& tw = engine::Tweens::Of(world());
    engine::Ref<EffectTween> self(this);
    engine::Ref<engine::GameObject> ref(made);
    engine::Sequence seq = tw.MakeSequence();
    // Burst coins first spread out and wait; a stream coin has neither step.
    if (scatter != engine::Vec3(0, 0, 0) || stay > 0) {
        seq.Append(tw.Move(made, pos + scatter, kScatter).SetEase(engine::Ease::OutQuad));
        seq.AppendInterval(stay);
    }
    seq.Append(tw.Move(made, arrive, flight).SetEase(engine::Ease::InQuad));
    // Shrinks during the flight, not after it, so the coin is at 0.1 when it arrives.
    seq.Join(tw.Scale(made, 0.1f, flight).SetEase(engine::Ease::InQuad));
    seq.AppendCallback([self, ref] {
        if (self && ref) self->CoinArrived(ref.Get());
    });
    seq.SetLink(made);
}

void EffectTween::CoinArrived(engine::GameObject* coin) {
    // Switched off before it returns to the pool; TakeCoin switches a coin on again when it is
    // reused.
    coin->SetActive(false);
    ObjectPoolManager::Unspawn(coin);
    if (engine::GameObject* effect = coinEffect.Get()) {
        effect->SetActive(true);
        if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
    }
    if (engine::GameObject* target = coinTarget.Get()) EffectTarget(target);
}

// ---- waits ----

void EffectTween::Helper(Callback callBack) {
    StartRoutine(WaitDone(std::move(callBack)));
}

engine::Routine EffectTween::WaitDone(Callback callBack) {
    // Measured in unscaled time, so the limit also runs out while the game's time scale is 0.
    const double giveUp = world().time().unscaledTime + kHelperLimit;
    co_await engine::WaitUntil(
        [this, giveUp] { return isDone || world().time().unscaledTime >= giveUp; });
    // The wait ends on either condition, so isDone tells a finished push from a timeout. The
    // callback runs in both cases.
    if (!isDone)
        engine::log::Warningf("EffectTween: the push effect did not finish within {} s; going on",
                              kHelperLimit);
    Run(callBack);
}

void EffectTween::WaitTime(float time, Callback callBack) {
    // One wait at a time: a new call cancels the pending one, whose callback then does not run.
    iWait.Cancel();
    iWait = engine::Tweens::Of(world()).After(
        time, [callBack] { Run(callBack); }, engine::TimeMode::Scaled);
    // Linked to this component, so the wait does not outlast it.
    iWait.SetLink(this);
}

void EffectTween::ExcuteCallBack(const Callback& main, const Callback& callback) {
    Run(main);
    Run(callback);
}

// ---- the move sequence ----

void EffectTween::StopSequence() {
    // sMove is empty until a first move is started, hence the test here and in the two methods
    // below.
    if (sMove) sMove.Kill();
}

void EffectTween::PauseSequence() {
    if (sMove) sMove.Pause();
}

void EffectTween::PlaySequence() {
    if (sMove) sMove.Play();
}

void EffectTween::Fields(engine::FieldVisitor& v) {
    v("shadow", shadow);
    v("coinEffect", coinEffect);
    v("coinParent", coinParent);
    v("coinTarget", coinTarget);
    v("unitLength", unitLength);
}

}  // namespace game
