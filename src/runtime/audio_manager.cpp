/*
 * Plays one-shot sounds through two fixed pools of audio sources, reached by static calls that
 * look up the live manager and do nothing without one. `Awake` claims the shared instance, applies
 * the stored effects volume, fills in missing clips and builds the pools, so sounds play only
 * after it has run. A notification passes its clip member to `Notify`, which hands the clip to the
 * interface pool. Effects volume acts on the audio listener, interface volume on each interface
 * source.
 */
#include "runtime/audio_manager.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "runtime/live_instance.h"

namespace game {

namespace {

float ReadVolume(engine::World& world, const char* key) {
    float v = world.prefs().GetFloat(key, 1.f);
    // Tested before the clamp, so a stored negative infinity reads as 1 instead of 0.
    if (!std::isfinite(v)) return 1.f;
    return engine::Clamp01(v);
}

// Same rule as `ReadVolume`, applied before a value is used or stored: 1.7 becomes 1, -0.2 becomes
// 0, NaN becomes 1.
float CleanVolume(float v) {
    return std::isfinite(v) ? engine::Clamp01(v) : 1.f;
}

engine::ToneRecipe Recipe(std::vector<float> notes, float seconds, engine::Waveform wave,
                          float volume, float noise = 0, float glide = 0, float gap = 0) {
    engine::ToneRecipe s;
    s.notes = std::move(notes);
    s.noteSeconds = seconds;
    s.waveform = wave;
    s.volume = volume;
    s.noise = noise;
    s.glide = glide;
    s.gap = gap;
    return s;
}

// The built-in notification sounds, in the order of the clip fields.
std::vector<engine::ToneRecipe> DefaultRecipes() {
    using W = engine::Waveform;
    // Matched by position with `kClipNames` and `Clips()`, so a notification added, removed or
    // moved must change in all three. `SynthesizeMissingClips` indexes this list up to the number
    // of clips, so it may not be shorter.
    return {
        Recipe({523.3f, 659.3f, 784.f, 1046.5f}, 0.14f, W::Triangle, 0.5f),  // player won
        Recipe({392.f, 311.1f, 261.6f}, 0.22f, W::Saw, 0.35f, 0, -60),       // player lost
        Recipe({180.f}, 0.18f, W::Sine, 0.6f, 0.3f, -300),                   // life lost
        Recipe({440.f, 587.3f}, 0.15f, W::Square, 0.25f),                    // new wave
        Recipe({659.3f, 784.f, 987.8f}, 0.1f, W::Triangle, 0.45f),           // wave cleared
        Recipe({220.f, 220.f}, 0.07f, W::Sine, 0.45f, 0.75f, 0, 0.06f),      // build start
        Recipe({523.3f, 784.f}, 0.1f, W::Sine, 0.5f),                        // build complete
        Recipe({300.f}, 0.22f, W::Sine, 0.45f, 0.1f, 1500),                  // upgrade start
        Recipe({784.f, 1046.5f, 1318.5f}, 0.08f, W::Triangle, 0.45f),        // upgrade complete
        Recipe({987.8f, 1318.5f}, 0.07f, W::Square, 0.2f),                   // tower sold
        Recipe({587.3f, 740.f, 880.f, 1174.7f}, 0.07f, W::Sine, 0.45f),      // perk purchased
        Recipe({140.f, 140.f}, 0.12f, W::Square, 0.25f, 0, 0, 0.05f),        // invalid action
    };
}

const char* kClipNames[12] = {"playerWon",       "playerLost", "lostLife",      "newWave",
                              "waveCleared",     "buildStart", "buildComplete", "upgradeStart",
                              "upgradeComplete", "towerSold",  "perkPurchased", "invalidAction"};

}  // namespace

AudioManager::AudioManager() : clipRecipes(DefaultRecipes()) {}

AudioManager* AudioManager::Live() {
    return LiveInstance(instance);
}

// ---- volumes ----

float AudioManager::GetVolumeSFX(engine::World& world) {
    return ReadVolume(world, vol_SaveString_SFX);
}

void AudioManager::SetVolumeSFX(engine::World& world, float value) {
    value = CleanVolume(value);
    engine::AudioListener::SetVolume(value);
    world.prefs().SetFloat(vol_SaveString_SFX, value);
}

float AudioManager::GetVolumeUI(engine::World& world) {
    return ReadVolume(world, vol_SaveString_UI);
}

void AudioManager::SetVolumeUI(engine::World& world, float value) {
    value = CleanVolume(value);
    // Sources carry their own volume, so the ones that exist are updated now. With no live manager
    // the value is only stored, and `CreateSources` picks it up later.
    if (AudioManager* m = Live())
        for (auto& source : m->audioSourceList_UI)
            if (source) source->SetVolume(value);
    world.prefs().SetFloat(vol_SaveString_UI, value);
}

// ---- playing ----

engine::AudioSource* AudioManager::FreeSource(const SourceList& list) {
    engine::AudioSource* first = nullptr;
    for (auto& ref : list) {
        engine::AudioSource* source = ref.Get();
        if (!source) continue;
        // Remembers the first live source, not the first entry, as the fallback when all are
        // playing.
        if (!first) first = source;
        if (!source->isPlaying()) return source;
    }
    return first;  // all busy: the first one's sound is cut off
}

void AudioManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, engine::Vec3 pos) {
    AudioManager* m = Live();
    if (!m || !clip) return;
    engine::AudioSource* source = FreeSource(m->audioSourceList);
    if (!source) return;
    source->transform().SetPosition(pos);
    source->clip = clip;
    source->Play();
}

void AudioManager::PlayUISound(const std::shared_ptr<engine::AudioClip>& clip) {
    AudioManager* m = Live();
    if (!m || !clip) return;
    engine::AudioSource* source = FreeSource(m->audioSourceList_UI);
    if (!source) return;
    // Moved to the camera at each play, because the sources are children of the manager and do not
    // follow the camera.
    source->transform().SetPosition(m->CameraPosition());
    source->clip = clip;
    source->Play();
}

// Looks for the main camera again while the reference is empty, so one that appears after `Start`
// is still found. With no camera the manager's own position is used.
engine::Vec3 AudioManager::CameraPosition() {
    if (!cameraT)
        if (engine::Camera* cam = world().mainCamera()) cameraT = &cam->gameObject();
    return cameraT ? cameraT->transform().position() : transform().position();
}

// ---- notifications ----

void AudioManager::Notify(std::shared_ptr<engine::AudioClip> AudioManager::*clip) {
    AudioManager* m = Live();
    if (m && m->*clip) PlayUISound(m->*clip);
}

void AudioManager::OnPlayerWon() {
    Notify(&AudioManager::playerWon);
}
void AudioManager::OnPlayerLost() {
    Notify(&AudioManager::playerLost);
}
void AudioManager::OnLostLife() {
    Notify(&AudioManager::lostLife);
}
void AudioManager::OnNewWave() {
    Notify(&AudioManager::newWave);
}
void AudioManager::OnWaveCleared() {
    Notify(&AudioManager::waveCleared);
}
void AudioManager::OnBuildStart() {
    Notify(&AudioManager::buildStart);
}
void AudioManager::OnBuildComplete() {
    Notify(&AudioManager::buildComplete);
}
void AudioManager::OnUpgradeStart() {
    Notify(&AudioManager::upgradeStart);
}
void AudioManager::OnUpgradeComplete() {
    Notify(&AudioManager::upgradeComplete);
}
void AudioManager::OnTowerSold() {
    Notify(&AudioManager::towerSold);
}
void AudioManager::OnPerkPurchased() {
    Notify(&AudioManager::perkPurchased);
}
void AudioManager::OnInvalidAction() {
    Notify(&AudioManager::invalidAction);
}

// ---- component ----

void AudioManager::Awake() {
    // Only a live manager in the same world makes this one inert; one from another world is
    // replaced as the shared instance. Returning here leaves the second manager without clips or
    // sources, and the static calls keep reaching the first.
    if (Live() && Live() != this && &Live()->world() == &world()) {
        inert_ = true;  // the first manager keeps playing; this one stays silent
        return;
    }
    instance = this;
    engine::AudioListener::SetVolume(GetVolumeSFX(world()));
    SynthesizeMissingClips();
    CreateSources();
}

void AudioManager::Start() {
    if (inert_) return;
    if (engine::Camera* cam = world().mainCamera()) cameraT = &cam->gameObject();
}

void AudioManager::OnDestroy() {
    // An inert or replaced manager is not the shared instance, so destroying it must leave the
    // reference alone.
    if (instance.Get() == this) instance.Reset();
}

void AudioManager::CreateSources() {
    auto make = [&](SourceList& list, const std::string& prefix, int count, float volume) {
        // Names count from 1: "AudioSource1" to "AudioSource15", and "AudioSource_UI_1" to
        // "AudioSource_UI_8".
        list.clear();
        for (int k = 1; k <= count; ++k) {
            engine::GameObject* go = world().CreateObject(prefix + std::to_string(k), &transform());
            go->transform().SetLocalPosition(engine::Vec3::Zero());
            auto* source = go->AddComponent<engine::AudioSource>();
            source->playOnAwake = false;
            source->loop = false;
            source->volume = volume;
            list.push_back(source);
        }
    };
    // World sources stay at full volume because the effects setting is applied on the listener;
    // interface sources start at their stored setting.
    make(audioSourceList, "AudioSource", kWorldSources, 1.f);
    make(audioSourceList_UI, "AudioSource_UI_", kInterfaceSources, GetVolumeUI(world()));
}

// Gives pointers to the members themselves, so `SynthesizeMissingClips` can fill them by index.
// They are valid only as long as this manager.
std::array<std::shared_ptr<engine::AudioClip>*, 12> AudioManager::Clips() {
    return {&playerWon,       &playerLost, &lostLife,      &newWave,
            &waveCleared,     &buildStart, &buildComplete, &upgradeStart,
            &upgradeComplete, &towerSold,  &perkPurchased, &invalidAction};
}

void AudioManager::SynthesizeMissingClips() {
    auto clips = Clips();
    auto defaults = DefaultRecipes();
    for (size_t i = 0; i < clips.size(); ++i) {
        // A clip that is already set is kept, and its recipe is not used.
        if (*clips[i]) continue;
        // A short recipe list falls back by position: with three entries, clips 0 to 2 use them
        // and clip 3 onwards uses the built-in ones. To silence a notification, give it a recipe
        // with no notes instead of leaving it out.
        const engine::ToneRecipe& recipe = i < clipRecipes.size() ? clipRecipes[i] : defaults[i];
        if (recipe.notes.empty()) continue;  // a recipe with no notes: that notification is silent
        *clips[i] = engine::Synthesize(kClipNames[i], recipe);
    }
}

void AudioManager::Fields(engine::FieldVisitor& v) {
    v("clipRecipes", clipRecipes);
}

}  // namespace game
