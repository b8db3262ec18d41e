// The tweens of transforms and interface elements, and punches and shakes.
#include <cmath>
#include <memory>

#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace engine {

// Reads and writes one vector property of an object.
struct TweenProperty {
    // Plain function pointers, so a property is two addresses that the tween closures below copy
    // by value. Captureless lambdas convert to them, but one that captures would not.
    Vec3 (*get)(GameObject&);
    void (*set)(GameObject&, Vec3);
};

namespace {

// World position; for an interface element its screen position (pixels).
Vec3 GetPosition(GameObject& go) {
    // Only x and y are screen pixels. The z is the local one, there to fill the vector, since
    // SetPosition writes no z back for an interface element.
    if (auto* rt = go.GetComponent<RectTransform>()) {
        Vec2 p = rt->screenPosition();
        return {p.x, p.y, go.transform().localPosition().z};
    }
    return go.transform().position();
}
void SetPosition(GameObject& go, Vec3 p) {
    if (auto* rt = go.GetComponent<RectTransform>()) {
        // p.z is dropped here, so Move on an interface element ignores the z of its end value.
        rt->SetScreenPosition({p.x, p.y});
        return;
    }
    go.transform().SetPosition(p);
}

const TweenProperty kPosition{GetPosition, SetPosition};
const TweenProperty kLocalPosition{
    [](GameObject& g) { return g.transform().localPosition(); },
    [](GameObject& g, Vec3 v) { g.transform().SetLocalPosition(v); }};
const TweenProperty kScale{[](GameObject& g) { return g.transform().localScale(); },
                           [](GameObject& g, Vec3 v) { g.transform().SetLocalScale(v); }};
// Whole Euler triples, so PunchRotation and ShakeRotation add their offsets to the angles axis by
// axis rather than composing rotations.
const TweenProperty kLocalEuler{
    [](GameObject& g) { return g.transform().localEulerAngles(); },
    [](GameObject& g, Vec3 v) { g.transform().SetLocalEulerAngles(v); }};

// Masks for VectorTo: a non-zero axis is animated, a zero axis keeps its start value.
constexpr Vec3 kAllAxes{1, 1, 1};
constexpr Vec3 kOnlyY{0, 1, 0};

// Takes a void pointer so that objects and components can share it. Callers return a default-made
// Tween when this is true, so calls chained on the result do nothing.
bool Missing(const void* target, const char* what) {
    if (target) return false;
    log::Warningf("Tween: {} tween without a target; nothing animates", what);
    return true;
}

// A punch at progress t: swings that shrink to nothing at the end; elasticity scales the
// swings back past the start.
float PunchWave(float t, int vibrato, float elasticity) {
    // Vibrato counts half waves. With 10, each lasts a tenth of the duration: at t = 0.05 the sine
    // is 1 and the result 0.95, at t = 0.15 the sine is -1 and the result -0.85. The factor (1 -
    // t) brings the wave to 0 at t = 1, and the minimum of 1 keeps a vibrato of 0 from giving no
    // motion.
    float s = std::sin(kPi * float(std::max(1, vibrato)) * t) * (1 - t);
    // Only the swings against the punch are scaled: with elasticity 0.5 the -0.85 above becomes
    // -0.425, and with 0 the target never passes its start.
    return s < 0 ? s * Clamp01(elasticity) : s;
}

Vec3 Mul(Vec3 a, Vec3 b) {
    return Vec3::Scale(a, b);
}

}  // namespace

// ---- generic vector tweens ----

Tween Tweens::VectorTo(GameObject* target, const TweenProperty& prop, Vec3 to, Vec3 mask,
                       float duration) {
    // The closures hold a Ref, not the raw pointer, and look the object up on each call, so a
    // destroyed target makes them return false and ends the tween.
    Ref<GameObject> ref(target);
    // begin and apply are separate closures, so the values that one writes and the other reads
    // live in shared storage. Captured by value they would each have their own copy.
    auto from = std::make_shared<Vec3>();
    auto end = std::make_shared<Vec3>();
    auto begin = [ref, prop, from, end, to, mask] {
        GameObject* go = ref.Get();
        if (!go) return false;
        *from = prop.get(*go);
        *end = {mask.x ? to.x : from->x, mask.y ? to.y : from->y, mask.z ? to.z : from->z};
        return true;
    };
    auto apply = [ref, prop, from, end](float t) {
        GameObject* go = ref.Get();
        if (!go) return false;
        // Unclamped, so an ease that overshoots carries the value past its end. All three axes are
        // written, so a masked axis is held at its start value and other changes to it during the
        // tween are overwritten.
        prop.set(*go, Vec3::LerpUnclamped(*from, *end, t));
        return true;
    };
    return Custom(duration, target, begin, apply);
}

Tween Tweens::VectorWave(GameObject* target, const TweenProperty& prop, float duration,
                         std::function<Vec3(float)> offset) {
    // Same scheme as VectorTo, but with no end value: the offset is added to the captured start
    // rather than to the current value, so offsets do not pile up from frame to frame. The target
    // comes back to its start only if offset(1) is zero, as it is for PunchWave and ShakeWave.
    Ref<GameObject> ref(target);
    auto from = std::make_shared<Vec3>();
    auto begin = [ref, prop, from] {
        GameObject* go = ref.Get();
        if (!go) return false;
        *from = prop.get(*go);
        return true;
    };
    auto apply = [ref, prop, from, offset = std::move(offset)](float t) {
        GameObject* go = ref.Get();
        if (!go) return false;
        prop.set(*go, *from + offset(t));
        return true;
    };
    // The wave has its own fade-out, and the default OutQuad would bunch the swings at the
    // beginning.
    return Custom(duration, target, begin, apply).SetEase(Ease::Linear);
}

// ---- transforms ----

Tween Tweens::Move(GameObject* target, Vec3 to, float duration) {
    if (Missing(target, "Move")) return {};
    return VectorTo(target, kPosition, to, kAllAxes, duration);
}
Tween Tweens::MoveY(GameObject* target, float to, float duration) {
    if (Missing(target, "MoveY")) return {};
    // The zeros for x and z are placeholders that the mask keeps out of the end value.
    return VectorTo(target, kPosition, {0, to, 0}, kOnlyY, duration);
}
Tween Tweens::LocalMove(GameObject* target, Vec3 to, float duration) {
    if (Missing(target, "LocalMove")) return {};
    return VectorTo(target, kLocalPosition, to, kAllAxes, duration);
}
Tween Tweens::LocalMoveY(GameObject* target, float to, float duration) {
    if (Missing(target, "LocalMoveY")) return {};
    return VectorTo(target, kLocalPosition, {0, to, 0}, kOnlyY, duration);
}
Tween Tweens::Scale(GameObject* target, Vec3 to, float duration) {
    if (Missing(target, "Scale")) return {};
    return VectorTo(target, kScale, to, kAllAxes, duration);
}
Tween Tweens::ScaleY(GameObject* target, float to, float duration) {
    if (Missing(target, "ScaleY")) return {};
    return VectorTo(target, kScale, {0, to, 0}, kOnlyY, duration);
}

Tween Tweens::Rotate(GameObject* target, Vec3 eulerTo, float duration, RotateMode mode) {
    if (Missing(target, "Rotate")) return {};
    return RotateTo(target, eulerTo, duration, mode, false);
}
Tween Tweens::LocalRotate(GameObject* target, Vec3 eulerTo, float duration, RotateMode mode) {
    if (Missing(target, "LocalRotate")) return {};
    return RotateTo(target, eulerTo, duration, mode, true);
}

Tween Tweens::RotateTo(GameObject* target, Vec3 eulerTo, float duration, RotateMode mode,
                       bool local) {
    Ref<GameObject> ref(target);
    // fromQ and toQ serve Fast, fromE serves the other mode. begin fills all three, whichever mode
    // is used.
    struct Span {
        Quat fromQ, toQ;
        Vec3 fromE;
    };
    auto span = std::make_shared<Span>();
    auto begin = [ref, span, eulerTo, local] {
        GameObject* go = ref.Get();
        if (!go) return false;
        Transform& t = go->transform();
        span->fromQ = local ? t.localRotation() : t.rotation();
        span->fromE = local ? t.localEulerAngles() : t.eulerAngles();
        span->toQ = Quat::Euler(eulerTo);
        return true;
    };
    auto apply = [ref, span, eulerTo, mode, local](float t) {
        GameObject* go = ref.Get();
        if (!go) return false;
        // Slerp sees only orientations, so whole turns are lost: -1080 degrees is the same
        // orientation as 0. The other mode interpolates the angles and builds a rotation from them
        // each time, so going from z = 0 to -1080 stands at -540 at t = 0.5, one and a half turns
        // in.
        Quat q = mode == RotateMode::Fast
                     ? Quat::Slerp(span->fromQ, span->toQ, t)
                     : Quat::Euler(Vec3::LerpUnclamped(span->fromE, eulerTo, t));
        if (local)
            go->transform().SetLocalRotation(q);
        else
            go->transform().SetRotation(q);
        return true;
    };
    return Custom(duration, target, begin, apply);
}

Tween Tweens::Path(GameObject* target, std::vector<Vec3> points, float duration, bool local) {
    if (Missing(target, "Path")) return {};
    // With no points the tween still takes its time, so callbacks and a sequence around it keep
    // their timing.
    if (points.empty()) return Delay(duration);
    Ref<GameObject> ref(target);
    const TweenProperty& prop = local ? kLocalPosition : kPosition;
    // Sampled curve through the start and the points, with the length covered at each sample.
    struct Curve {
        std::vector<Vec3> samples;
        std::vector<float> lengths;
    };
    auto curve = std::make_shared<Curve>();
    auto begin = [ref, prop, curve, points] {
        GameObject* go = ref.Get();
        if (!go) return false;
        // The position at the start becomes the first point, so two given points make three in all
        // and two segments.
        std::vector<Vec3> p{prop.get(*go)};
        p.insert(p.end(), points.begin(), points.end());
        constexpr int kResolution = 10;
        // Assigned, not appended, so running begin again builds the curve afresh. Both vectors
        // keep the same size, because apply uses one index for both.
        curve->samples = {p.front()};
        curve->lengths = {0};
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            // Each segment runs from p1 to p2, with p0 and p3 as the neighbours that shape its
            // tangents. At the two ends of the path a neighbour is lacking, so the end point
            // itself stands in for it.
            Vec3 p0 = p[i == 0 ? 0 : i - 1], p1 = p[i], p2 = p[i + 1];
            Vec3 p3 = p[std::min(i + 2, p.size() - 1)];
            // Starts at 1 because u = 0 is the sample already stored last. At u = 1 the formula
            // gives exactly p2, so the curve passes through each point. Two segments give 21
            // samples.
            for (int k = 1; k <= kResolution; ++k) {
                float u = float(k) / kResolution, u2 = u * u, u3 = u2 * u;
                // The uniform Catmull-Rom polynomial.
                Vec3 q = 0.5f * ((2 * p1) + (p2 - p0) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u2 +
                                 (3 * p1 - p0 - 3 * p2 + p3) * u3);
                curve->lengths.push_back(curve->lengths.back() +
                                         Vec3::Distance(curve->samples.back(), q));
                curve->samples.push_back(q);
            }
        }
        return true;
    };
    auto apply = [ref, prop, curve](float t) {
        GameObject* go = ref.Get();
        if (!go) return false;
        const auto& len = curve->lengths;
        // Progress is turned into distance along the curve, which keeps the speed even where
        // points are unevenly spaced. The clamp means an overshooting ease stops at the ends here,
        // unlike in VectorTo.
        float want = Clamp01(t) * len.back();
        // Finds the first sample at or beyond the wanted distance; the search needs lengths that
        // never decrease, which summing distances ensures. With lengths 0, 2, 6 and t = 0.5, want
        // is 3, i is 2 and f is (3 - 2) / 4 = 0.25, a quarter of the way from sample 1 to sample
        // 2.
        size_t i = std::lower_bound(len.begin(), len.end(), want) - len.begin();
        Vec3 p = curve->samples[std::min(i, len.size() - 1)];
        // At distance 0 there is no earlier sample, and two equal lengths would divide by zero;
        // the sample itself is used then.
        if (i > 0 && i < len.size() && len[i] > len[i - 1]) {
            float f = (want - len[i - 1]) / (len[i] - len[i - 1]);
            p = Vec3::LerpUnclamped(curve->samples[i - 1], curve->samples[i], f);
        }
        prop.set(*go, p);
        return true;
    };
    return Custom(duration, target, begin, apply);
}

// ---- punch and shake ----

Tween Tweens::PunchPosition(GameObject* target, Vec3 punch, float duration, int vibrato,
                            float elasticity) {
    if (Missing(target, "PunchPosition")) return {};
    return VectorWave(target, kLocalPosition, duration,
                      [=](float t) { return punch * PunchWave(t, vibrato, elasticity); });
}
Tween Tweens::PunchScale(GameObject* target, Vec3 punch, float duration, int vibrato,
                         float elasticity) {
    if (Missing(target, "PunchScale")) return {};
    return VectorWave(target, kScale, duration,
                      [=](float t) { return punch * PunchWave(t, vibrato, elasticity); });
}
Tween Tweens::PunchRotation(GameObject* target, Vec3 punch, float duration, int vibrato,
                            float elasticity) {
    if (Missing(target, "PunchRotation")) return {};
    return VectorWave(target, kLocalEuler, duration,
                      [=](float t) { return punch * PunchWave(t, vibrato, elasticity); });
}

namespace {
// Random shake offsets, one per vibration, drawn when the tween is made; linear between them,
// shrinking to nothing at the end.
std::function<Vec3(float)> ShakeWave(World& world, Vec3 strength, float duration, int vibrato) {
    // One point per vibration over the whole duration: 0.5 seconds at 10 per second gives 5. At
    // least 2, so a very short shake still has something to move between.
    int n = std::max(2, int(std::ceil(duration * float(std::max(1, vibrato)))));
    auto points = std::make_shared<std::vector<Vec3>>();
    // This is the world's own generator, so making a shake advances it even if the tween never
    // plays. Loops of one tween replay the same points.
    Random& r = world.random();
    for (int i = 0; i < n; ++i)
        points->push_back(
            Mul(strength, Vec3(r.Range(-1.f, 1.f), r.Range(-1.f, 1.f), r.Range(-1.f, 1.f))));
    points->push_back(Vec3::Zero());
    return [points](float t) {
        // With 5 random points and the closing zero, t = 0.3 gives f = 1.5: halfway between points
        // 1 and 2, then scaled by 0.7.
        float f = Clamp01(t) * float(points->size() - 1);
        // At t = 1, f is the last index and i + 1 would run past the end. Capping i makes it the
        // last pair with fraction 1, which is the closing zero.
        size_t i = std::min(size_t(f), points->size() - 2);
        Vec3 p = Vec3::LerpUnclamped((*points)[i], (*points)[i + 1], f - float(i));
        return p * (1 - Clamp01(t));
    };
}
}  // namespace

Tween Tweens::ShakePosition(GameObject* target, Vec3 strength, float duration, int vibrato) {
    if (Missing(target, "ShakePosition")) return {};
    return VectorWave(target, kLocalPosition, duration,
                      ShakeWave(world(), strength, duration, vibrato));
}
Tween Tweens::ShakeScale(GameObject* target, Vec3 strength, float duration, int vibrato) {
    if (Missing(target, "ShakeScale")) return {};
    return VectorWave(target, kScale, duration, ShakeWave(world(), strength, duration, vibrato));
}
Tween Tweens::ShakeRotation(GameObject* target, Vec3 strength, float duration, int vibrato) {
    if (Missing(target, "ShakeRotation")) return {};
    return VectorWave(target, kLocalEuler, duration,
                      ShakeWave(world(), strength, duration, vibrato));
}

// ---- interface ----

namespace {
// A float property of a component, from its value at the start to `to`.
template <class C, class Get, class Set>
Tween ComponentValue(Tweens& tw, C* target, float to, float duration, Get get, Set set) {
    // The target is also passed to Custom as the link, so C must be an Object type. get and set
    // are copied into the closures and must not hold on to the caller's locals by reference.
    Ref<C> ref(target);
    auto from = std::make_shared<float>();
    auto begin = [ref, from, get] {
        C* c = ref.Get();
        if (!c) return false;
        *from = get(*c);
        return true;
    };
    auto apply = [ref, from, to, set](float t) {
        C* c = ref.Get();
        if (!c) return false;
        set(*c, LerpUnclamped(*from, to, t));
        return true;
    };
    return tw.Custom(duration, target, begin, apply);
}
}  // namespace

Tween Tweens::Fade(CanvasGroup* group, float to, float duration) {
    if (Missing(group, "Fade")) return {};
    // The clamp acts on the written value, not on the end value: fading from 0 to 2 with a linear
    // ease is fully opaque at t = 0.5 and stays there.
    return ComponentValue(
        *this, group, to, duration, [](CanvasGroup& g) { return g.alpha; },
        [](CanvasGroup& g, float a) { g.alpha = Clamp01(a); });
}

Tween Tweens::Fade(Graphic* graphic, float to, float duration) {
    if (Missing(graphic, "Fade")) return {};
    // Writes only the alpha, so other code may change red, green and blue while this runs.
    return ComponentValue(
        *this, graphic, to, duration, [](Graphic& g) { return g.color.a; },
        [](Graphic& g, float a) { g.color.a = Clamp01(a); });
}

Tween Tweens::Fill(Image* image, float to, float duration) {
    if (Missing(image, "Fill")) return {};
    // Nothing is clamped here; an overshooting ease hands its value to SetFillAmount as it is.
    return ComponentValue(
        *this, image, to, duration, [](Image& i) { return i.fillAmount(); },
        [](Image& i, float f) { i.SetFillAmount(f); });
}

Tween Tweens::ColorTo(Graphic* graphic, Color to, float duration) {
    if (Missing(graphic, "ColorTo")) return {};
    Ref<Graphic> ref(graphic);
    auto from = std::make_shared<Color>();
    auto begin = [ref, from] {
        if (!ref) return false;
        *from = ref->color;
        return true;
    };
    auto apply = [ref, from, to](float t) {
        if (!ref) return false;
        const Color& a = *from;
        // Alpha is written too, so a Fade on the same graphic at the same time competes with this
        // one, and whichever is advanced later in the frame wins. The channels are not clamped.
        ref->color = {LerpUnclamped(a.r, to.r, t), LerpUnclamped(a.g, to.g, t),
                      LerpUnclamped(a.b, to.b, t), LerpUnclamped(a.a, to.a, t)};
        return true;
    };
    return Custom(duration, graphic, begin, apply);
}

}  // namespace engine
