#pragma once
// ParticleSystem: a small emitter of billboard particles (sparks, smoke puffs, bursts of pickups).
// Particles leave from around the object within a cone about its up axis, fly in world space
// under gravity, and change size and colour over their life. Random draws come from the
// system's own generator when `seed` is set, otherwise from the world's shared one, so runs
// repeat exactly either way.
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/render/renderer.h"

namespace engine {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;       // seconds lived
    float lifetime = 1;  // seconds it lives
};

class ParticleSystem : public ComponentOf<ParticleSystem, Renderer> {
public:
    bool playOnAwake = true;  // starts playing whenever it is enabled
    bool looping = false;
    float duration = 1;           // seconds of emission per cycle
    int burstCount = 10;          // particles at the start of each cycle
    float rateOverTime = 0;       // particles per second while emitting
    Vec2 startLifetime{0.5f, 1};  // seconds, drawn between x and y
    Vec2 startSpeed{1, 3};        // world units per second, drawn between x and y
    float startSize = 0.3f;       // world units
    float endSize = 0.05f;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    float gravity = 0;      // world units per second squared, downwards
    float coneAngle = 30;   // degrees from the up axis; 180 sends them every way
    float shapeRadius = 0;  // particles start within this distance of the object
    int maxParticles = 1000;
    std::string sprite = "soft";
    int seed = 0;  // 0: draw from the world's random

    ParticleSystem() { SetTicks(kTickUpdate); }
    ParticleSystem(const ParticleSystem& other) = default;

    // ---- control ----
    void Play();                    // starts a new cycle (and its burst)
    void Stop(bool clear = false);  // stops emitting; living particles fade out unless cleared
    void Emit(int count);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the particles by `seconds` (Update does this with the frame time).
    void Simulate(float seconds);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;
    void Collect(const WorldView& view, DrawList& list) override;

private:
    float Draw(float min, float max);
    // A direction at most `maxTilt` degrees from the axis.
    Vec3 DrawDirection(Vec3 axis, float maxTilt);

    std::vector<Particle> particles_;
    Random random_;       // used when seed is set
    int seededWith_ = 0;  // the seed random_ was last seeded with
    bool playing_ = false;
    float elapsed_ = 0;     // seconds into the current cycle
    float emitCredit_ = 0;  // fractional particles owed by the emission rate
};

}  // namespace engine
