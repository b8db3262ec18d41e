/*
 * Emits, moves and draws short-lived particles. Update passes the frame time to Simulate, which
 * ages and moves the living ones, removes the expired and then emits what the rate and the cycle
 * call for. Emission takes its random numbers through Draw, so the order of draws decides what a
 * seeded run looks like. Collect only reads the particles and turns them into sprites.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/gameobject.h"
#include "platform/world.h"

namespace engine {

void ParticleSystem::Fields(FieldVisitor& v) {
    v("playOnAwake", playOnAwake);
    v("looping", looping);
    v("duration", duration);
    v("burstCount", burstCount);
    v("rateOverTime", rateOverTime);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("endSize", endSize);
    v("startColor", startColor);
    v("endColor", endColor);
    v("gravity", gravity);
    v("coneAngle", coneAngle);
    v("shapeRadius", shapeRadius);
    v("maxParticles", maxParticles);
    v("sprite", sprite);
    v("seed", seed);
    RendererFields(v);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    Simulate(world().time().deltaTime);
}

float ParticleSystem::Draw(float min, float max) {
    if (max < min) std::swap(min, max);
    if (seed == 0) return world().random().Range(min, max);
    // `seededWith_` starts at 0, which a set seed never equals, so the first draw seeds the
    // generator. Later it is reseeded only when `seed` changes; Play does not restart the
    // sequence.
    if (seed != seededWith_) {
        random_.Seed(uint64_t(uint32_t(seed)));
        seededWith_ = seed;
    }
    return random_.Range(min, max);
}

Vec3 ParticleSystem::DrawDirection(Vec3 axis, float maxTilt) {
    float tilt = Draw(0, Clamp(maxTilt, 0, 180)) * kDeg2Rad;
    float turn = Draw(0, 360) * kDeg2Rad;
    // Any two directions at right angles to the axis.
    Vec3 side = std::fabs(axis.y) < 0.99f ? Vec3::Cross(axis, Vec3::Up()).Normalized()
                                          : Vec3::Cross(axis, Vec3::Right()).Normalized();
    Vec3 other = Vec3::Cross(axis, side);
    return axis * std::cos(tilt) +
           (side * std::cos(turn) + other * std::sin(turn)) * std::sin(tilt);
}

void ParticleSystem::Play() {
    playing_ = true;
    elapsed_ = 0;
    emitCredit_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Emit(int count) {
    Vec3 origin = transform().position(), axis = transform().up();
    // Particles beyond `maxParticles` are dropped, not owed for later.
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        Particle p;
        p.position = origin;
        // The cube root spreads distances evenly by volume: a draw of 0.125 gives half the radius,
        // which encloses an eighth of the ball.
        if (shapeRadius > 0)
            p.position += DrawDirection(axis, 180) * (shapeRadius * std::cbrt(Draw(0, 1)));
        p.velocity = DrawDirection(axis, coneAngle) * Draw(startSpeed.x, startSpeed.y);
        // The lower bound keeps Collect's division by `lifetime` away from zero.
        p.lifetime = std::max(0.01f, Draw(startLifetime.x, startLifetime.y));
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity.y -= gravity * seconds;
        p.position += p.velocity * seconds;
    }
    // Removing before emitting frees places under `maxParticles` for this step's new particles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    elapsed_ += seconds;
    emitCredit_ += rateOverTime * seconds;
    // The fraction is carried over: at 10 a second and steps of 0.25 s, the credit of 2.5 emits 2,
    // and the next step emits 3.
    int due = int(emitCredit_);
    emitCredit_ -= float(due);
    Emit(due);
    if (elapsed_ >= duration) {
        if (looping) {
            // Subtracting keeps the overshoot, so cycles do not drift.
            elapsed_ -= std::max(duration, 1e-3f);
            Emit(burstCount);
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::Collect(const WorldView& view, DrawList& list) {
    for (const Particle& p : particles_) {
        Vec3 s;
        if (!view.Project(p.position, s)) continue;
        float t = p.age / p.lifetime;
        float size = LerpUnclamped(startSize, endSize, t) * view.PixelsPerUnit(p.position);
        if (size <= 0.25f) continue;
        ScreenRect rect{s.x - size * 0.5f, s.y - size * 0.5f, size, size};
        if (!view.OnScreen({rect.x, rect.y}, {rect.x + size, rect.y + size})) continue;
        list.Begin(sortingOrder, s.z);
        list.Sprite(&sprite, rect, Color::Lerp(startColor, endColor, t));
    }
}

}  // namespace engine
