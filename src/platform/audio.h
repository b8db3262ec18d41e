#pragma once
// Audio: clips, sources and the listener, played through SDL2_mixer.
//
// Limits: sounds are one-shot or looping mixer channels, not positioned in space (a source's
// position is kept but does not pan). The mixer is one per process, opened on first use;
// with no sound device (or SDL_AUDIODRIVER=dummy) every call works and nothing is heard.
// Whether a source is playing is measured on its World's unscaled clock from the moment it
// was started and its clip's length, so a run behaves the same with and without a device.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"

struct Mix_Chunk;

namespace engine {

// A sound: mono samples in -1..1 at a sample rate, converted for the mixer when first played.
// A generated clip knows its length at once and makes its samples when they are first asked
// for, so a run without a sound device never spends time on sounds nobody hears.
class AudioClip {
public:
    using Generator = std::function<std::vector<float>()>;
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);
    // `generate` must give exactly `sampleCount` samples.
    AudioClip(std::string name, size_t sampleCount, int sampleRate, Generator generate);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    float length() const;  // seconds
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const;
    // Whether the samples exist yet (a generated clip makes them on first use).
    bool generated() const { return !generate_; }
    // The mixer's form of the clip, or nullptr when there is no mixer.
    Mix_Chunk* Chunk();

private:
    std::string name_;
    size_t sampleCount_;
    mutable std::vector<float> samples_;
    mutable Generator generate_;  // empty once the samples exist
    int sampleRate_;
    std::vector<unsigned char> converted_;  // samples in the mixer's format
    Mix_Chunk* chunk_ = nullptr;
};

// ---- generated sounds ----
enum class Waveform { Sine, Square, Triangle, Saw, Noise };
template <>
struct EnumNames<Waveform> {
    static constexpr std::string_view names[] = {"Sine", "Square", "Triangle", "Saw", "Noise"};
};

// A short generated sound: a run of notes of one waveform, each shaped by an attack and a
// release, optionally mixed with noise and gliding in pitch.
struct ToneRecipe {
    std::vector<float> notes{440.f};  // Hz, one after another
    float noteSeconds = 0.12f;
    Waveform waveform = Waveform::Sine;
    float noise = 0;        // share of noise mixed in, 0..1
    float glide = 0;        // pitch change over each note, Hz per second
    float attack = 0.005f;  // seconds to full level
    float release = 0.06f;  // seconds of fade at the end of each note
    float gap = 0;          // silence between notes, seconds
    float volume = 0.5f;    // peak level 0..1
    int sampleRate = 44100;

    void Fields(FieldVisitor& v);
};

// The clip of a recipe (deterministic: the same recipe gives the same samples); its samples are
// made when first used.
std::shared_ptr<AudioClip> Synthesize(std::string name, const ToneRecipe& recipe);

// ---- sources ----
class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);  // the copy gets its own channel
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1, times the listener volume
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool isPlaying() const;
    // Applies a changed volume to a sound already playing.
    void SetVolume(float value);

    void Awake() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

private:
    double startedAt_ = 0;  // unscaled time of the last Play
    bool playing_ = false;
    int channel_ = -1;  // mixer channel, taken on first Play
};

// The global output volume (all sources).
class AudioListener {
public:
    static void SetVolume(float value);  // clamped to 0..1; NaN gives 1
    static float volume();
};

// The process's mixer.
class AudioDevice {
public:
    static AudioDevice& Get();
    // Keeps the mixer closed for the life of the process (a headless run: no device, no mixing
    // thread, nothing to wait for at exit); sounds are silent. Call before the first Get.
    static void KeepClosed() { keepClosed_ = true; }
    bool isOpen() const { return open_; }
    int frequency() const { return frequency_; }
    unsigned short format() const { return format_; }
    int channels() const { return channels_; }
    // A mixer channel of its own for a source; -1 when there is no mixer.
    int AcquireChannel();
    void ReleaseChannel(int channel);

private:
    AudioDevice();
    ~AudioDevice();
    static inline bool keepClosed_ = false;
    bool open_ = false;
    int frequency_ = 44100;
    unsigned short format_ = 0;
    int channels_ = 2;
    std::vector<bool> used_;  // per mixer channel
};

}  // namespace engine
