#pragma once
// AudioManager: the battle's one-shot sounds. It owns 15 world sources (moved to the sound's
// position) and 8 interface sources (at the main camera); a sound takes the first source that
// is not playing, or the first source of its set when all are busy. It holds the twelve
// notification clips, generated at start from their recipes where the scene gives none, and
// keeps the two volume settings in the preference store.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class World;
}

namespace game {

class AudioManager : public engine::ComponentOf<AudioManager> {
public:
    static constexpr const char* vol_SaveString_SFX = "Kestrom_Volume_SFX";
    static constexpr const char* vol_SaveString_UI = "Kestrom_Volume_UI";
    static constexpr int kWorldSources = 15;
    static constexpr int kInterfaceSources = 8;

    static inline engine::Ref<AudioManager> instance;

    AudioManager();

    // ---- volumes (stored values outside 0..1 are clamped; NaN or infinite read as 1) ----
    static float GetVolumeSFX(engine::World& world);
    static void SetVolumeSFX(engine::World& world, float value);
    static float GetVolumeUI(engine::World& world);
    static void SetVolumeUI(engine::World& world, float value);

    // ---- playing ----
    static void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, engine::Vec3 pos);
    static void PlayUISound(const std::shared_ptr<engine::AudioClip>& clip);

    // ---- notifications ----
    static void OnPlayerWon();
    static void OnPlayerLost();
    static void OnLostLife();
    static void OnNewWave();
    static void OnWaveCleared();
    static void OnBuildStart();
    static void OnBuildComplete();
    static void OnUpgradeStart();
    static void OnUpgradeComplete();
    static void OnTowerSold();
    static void OnPerkPurchased();
    static void OnInvalidAction();

    // ---- component ----
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    using SourceList = std::vector<engine::Ref<engine::AudioSource>>;
    const SourceList& WorldSources() const { return audioSourceList; }
    const SourceList& InterfaceSources() const { return audioSourceList_UI; }

    // ---- notification clips, in order ----
    std::shared_ptr<engine::AudioClip> playerWon, playerLost, lostLife, newWave, waveCleared,
        buildStart, buildComplete, upgradeStart, upgradeComplete, towerSold, perkPurchased,
        invalidAction;
    // Recipes of the notification clips the scene does not set, in the same order; entries
    // the scene leaves out keep the built-in recipe.
    std::vector<engine::ToneRecipe> clipRecipes;

private:
    static AudioManager* Live();
    static void Notify(std::shared_ptr<engine::AudioClip> AudioManager::*clip);
    static engine::AudioSource* FreeSource(const SourceList& list);
    std::array<std::shared_ptr<engine::AudioClip>*, 12> Clips();
    void CreateSources();
    void SynthesizeMissingClips();
    engine::Vec3 CameraPosition();

    SourceList audioSourceList;               // world sounds, children of this object
    SourceList audioSourceList_UI;            // interface sounds
    engine::Ref<engine::GameObject> cameraT;  // the main camera's object, at start
    bool inert_ = false;                      // a second manager in the scene
};

}  // namespace game
