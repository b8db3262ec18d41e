/*
 * Plays clips through SDL_mixer, whose functions are bound at run time, so a machine without the
 * library or a sound device still runs in silence. Playing a source starts its clock, takes a
 * mixer channel from the one device and asks the clip for its chunk, which makes the samples if
 * needed and converts them to the device's format. Tone recipes become clips whose samples are
 * rendered only on demand. The listener volume lives outside the device, so it can be set before
 * the device opens.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "platform/math.h"
#include "platform/shared_library.h"
#include "platform/world.h"

namespace engine {

namespace {

// The mixer library's functions, from the library opened when the device is first opened.
struct Mixer {
    // decltype takes only the type from SDL_mixer's header, so these pointers need no link against
    // the library itself.
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_MasterVolume) MasterVolume = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;  // the mixer's errors are SDL's
    std::string missing;                         // why there is no mixer; empty when there is one
};

// Only reached once a device is to be opened: a run that keeps the output closed never loads
// the mixer.
const Mixer& Mix() {
    // Runs once, on the first call; later calls return the same table, including a failed one, so
    // a missing library is not tried again.
    static const Mixer mixer = [] {
        Mixer m;
        SharedLibrary lib(RINGHOLD_MIXER_LIBRARY);
        lib.Bind(m.OpenAudio, "Mix_OpenAudio");
        lib.Bind(m.QuerySpec, "Mix_QuerySpec");
        lib.Bind(m.CloseAudio, "Mix_CloseAudio");
        lib.Bind(m.AllocateChannels, "Mix_AllocateChannels");
        lib.Bind(m.MasterVolume, "Mix_MasterVolume");
        lib.Bind(m.Volume, "Mix_Volume");
        lib.Bind(m.PlayChannel, "Mix_PlayChannel");
        lib.Bind(m.HaltChannel, "Mix_HaltChannel");
        lib.Bind(m.QuickLoad_RAW, "Mix_QuickLoad_RAW");
        lib.Bind(m.FreeChunk, "Mix_FreeChunk");
        m.GetError = &SDL_GetError;
        if (!lib.ok()) m.missing = lib.error();
        return m;
    }();
    return mixer;
}

// NaN becomes full volume here, before it can reach the rounding in MixerVolume.
float ClampVolume(float v) {
    if (std::isnan(v)) return 1.f;
    return Clamp01(v);
}

float g_listenerVolume = 1.f;  // the mixer is process-wide, so is its output volume

// Scales 0..1 to the mixer's whole steps, up to 128: 0.5 gives 64, and 0.3 gives 38.4, rounded to
// 38.
int MixerVolume(float v) {
    return int(std::lround(ClampVolume(v) * MIX_MAX_VOLUME));
}

}  // namespace

// ---- AudioDevice ----

AudioDevice& AudioDevice::Get() {
    static AudioDevice device;
    return device;
}

// Each early return leaves open_ false, which makes AcquireChannel answer -1 and Chunk answer
// nullptr.
AudioDevice::AudioDevice() {
    if (keepClosed_) {
        log::Info("Audio: output kept closed; sounds are silent");
        return;
    }
    const Mixer& mix = Mix();
    if (!mix.missing.empty()) {
        log::Infof("Audio: no mixer library ({}); sounds are silent", mix.missing);
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Infof("Audio: no sound system ({}); sounds are silent", SDL_GetError());
        return;
    }
    if (mix.OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::Infof("Audio: no sound device ({}); sounds are silent", mix.GetError());
        // The destructor does nothing for a device that never opened, so the subsystem is given
        // back here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The device may run in another format than the one asked for; clips are converted to what is
    // read back here.
    mix.QuerySpec(&frequency_, &format_, &channels_);
    // Drops the mixer's default channels, so that its channel count matches used_, which starts
    // empty and grows in AcquireChannel.
    mix.AllocateChannels(0);
    mix.MasterVolume(MixerVolume(g_listenerVolume));
    open_ = true;
}

// Mix() finished its static inside the constructor, so that table is destroyed after the device
// and can still be called here.
AudioDevice::~AudioDevice() {
    if (!open_) return;
    Mix().HaltChannel(-1);
    Mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Takes the lowest free channel, or adds one: with channels 0 and 2 in use it returns 1, and with
// 0 to 2 in use it grows the mixer to four and returns 3.
int AudioDevice::AcquireChannel() {
    if (!open_) return -1;
    for (size_t i = 0; i < used_.size(); ++i)
        if (!used_[i]) {
            used_[i] = true;
            return int(i);
        }
    used_.push_back(true);
    Mix().AllocateChannels(int(used_.size()));
    return int(used_.size()) - 1;
}

void AudioDevice::ReleaseChannel(int channel) {
    if (!open_ || channel < 0 || channel >= int(used_.size())) return;
    // Silenced before it is marked free, so the next owner does not inherit a running sound.
    Mix().HaltChannel(channel);
    used_[size_t(channel)] = false;
}

// ---- AudioClip ----

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      sampleCount_(samples.size()),
      samples_(std::move(samples)),
      sampleRate_(std::max(1, sampleRate)) {}

AudioClip::AudioClip(std::string name, size_t sampleCount, int sampleRate, Generator generate)
    : name_(std::move(name)),
      sampleCount_(sampleCount),
      generate_(std::move(generate)),
      sampleRate_(std::max(1, sampleRate)) {}

// Runs the generator on the first call only. Clearing it frees what it captured and is what makes
// generated() true.
const std::vector<float>& AudioClip::samples() const {
    if (generate_) {
        samples_ = generate_();
        generate_ = nullptr;
    }
    return samples_;
}

// The chunk goes first, while converted_, whose bytes it points to, still exists.
AudioClip::~AudioClip() {
    if (chunk_) Mix().FreeChunk(chunk_);
}

float AudioClip::length() const {
    return float(sampleCount_) / float(sampleRate_);
}

// A finished chunk is kept for later calls. A failure is not remembered, so the next Play tries
// again; an empty clip gives nullptr.
Mix_Chunk* AudioClip::Chunk() {
    if (chunk_ || sampleCount_ == 0) return chunk_;
    AudioDevice& device = AudioDevice::Get();
    // Checked before samples() is called, so a closed device never sets off a generator.
    if (!device.isOpen()) return nullptr;
    const std::vector<float>& samples = this->samples();
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, sampleRate_, device.format(),
                          Uint8(device.channels()), device.frequency()) < 0) {
        log::Warningf("Audio: cannot convert clip {} ({})", name_, SDL_GetError());
        return nullptr;
    }
    size_t bytes = samples.size() * sizeof(float);
    // SDL converts in place and may need more room than the input on the way: 1000 samples are
    // 4000 bytes, and a len_mult of 4 makes the buffer 16000.
    converted_.assign(bytes * size_t(std::max(1, cvt.len_mult)), 0);
    std::memcpy(converted_.data(), samples.data(), bytes);
    cvt.buf = converted_.data();
    cvt.len = int(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        log::Warningf("Audio: cannot convert clip {} ({})", name_, SDL_GetError());
        return nullptr;
    }
    // Cuts the spare room off, which would otherwise play as a tail after the sound.
    converted_.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
    // The mixer does not copy these bytes, so converted_ must not change or move while chunk_ is
    // in use.
    chunk_ = Mix().QuickLoad_RAW(converted_.data(), Uint32(converted_.size()));
    return chunk_;
}

// ---- generated sounds ----

void ToneRecipe::Fields(FieldVisitor& v) {
    v("notes", notes);
    v("noteSeconds", noteSeconds);
    v("waveform", waveform);
    v("noise", noise);
    v("glide", glide);
    v("attack", attack);
    v("release", release);
    v("gap", gap);
    v("volume", volume);
    v("sampleRate", sampleRate);
}

namespace {

// Phase counts cycles, not radians, and only its fraction matters. The triangle runs from -1 at 0
// through 0 at 0.25 to 1 at 0.5, then back down.
float Wave(Waveform w, double phase, float noiseValue) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Waveform::Sine:
            return float(std::sin(2 * M_PI * p));
        case Waveform::Square:
            return p < 0.5 ? 1.f : -1.f;
        case Waveform::Triangle:
            return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Waveform::Saw:
            return float(2 * p - 1);
        case Waveform::Noise:
            return noiseValue;
    }
    return 0;
}

// Level of the envelope `t` seconds into a note of `length` seconds.
float Envelope(const ToneRecipe& s, float t, float length) {
    float level = 1;
    if (s.attack > 0 && t < s.attack) level = t / s.attack;
    float left = length - t;
    // Multiplied in, so attack and release may overlap in a short note. With a release of 0.06 and
    // 0.03 seconds left the factor is 0.5, and 0.25 once squared.
    if (s.release > 0 && left < s.release) level *= std::max(0.f, left / s.release);
    return level * level;  // squared: a softer, more natural fade
}

}  // namespace

namespace {

std::vector<float> Render(const ToneRecipe& recipe, int rate, size_t perNote, size_t perGap) {
    float volume = ClampVolume(recipe.volume);
    float noise = Clamp01(recipe.noise);
    std::vector<float> out;
    out.reserve((perNote + perGap) * recipe.notes.size());
    // A fixed seed makes the noise repeatable; it must not be zero, because xorshift never leaves
    // zero.
    uint32_t seed = 0x9E3779B9u;
    for (size_t n = 0; n < recipe.notes.size(); ++n) {
        if (n > 0) out.insert(out.end(), perGap, 0.f);
        double phase = 0;
        for (size_t i = 0; i < perNote; ++i) {
            seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;  // xorshift noise
            float white = float(seed) / float(UINT32_MAX) * 2.f - 1.f;
            float t = float(i) / float(rate);
            float freq = std::max(0.f, recipe.notes[n] + recipe.glide * t);
            // Summing the phase step by step keeps the wave continuous while the pitch glides;
            // computing it from t and the current frequency would bend the pitch wrongly.
            phase += double(freq) / rate;
            float tone = Wave(recipe.waveform, phase, white);
            float mixed = tone * (1 - noise) + white * noise;
            out.push_back(mixed * Envelope(recipe, t, recipe.noteSeconds) * volume);
        }
    }
    return out;
}

}  // namespace

// The counts are worked out here and handed to Render, so the promised length and the rendered one
// agree. Three notes of 0.25 s with gaps of 0.125 s at 8000 Hz give 3 * 2000 + 2 * 1000 = 8000
// samples. The recipe is captured by copy, so later changes to the caller's do not matter.
std::shared_ptr<AudioClip> Synthesize(std::string name, const ToneRecipe& recipe) {
    int rate = std::clamp(recipe.sampleRate, 8000, 96000);
    size_t perNote = size_t(std::max(0.f, recipe.noteSeconds) * float(rate));
    size_t perGap = size_t(std::max(0.f, recipe.gap) * float(rate));
    size_t notes = recipe.notes.size();
    size_t count = notes * perNote + (notes > 0 ? notes - 1 : 0) * perGap;
    return std::make_shared<AudioClip>(
        std::move(name), count, rate,
        [recipe, rate, perNote, perGap] { return Render(recipe, rate, perNote, perGap); });
}

// ---- AudioSource ----

AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake) {}

// A source that never got a channel does not touch the device, and so does not open it.
AudioSource::~AudioSource() {
    if (channel_ >= 0) AudioDevice::Get().ReleaseChannel(channel_);
}

void AudioSource::Play() {
    if (!clip) return;
    // The clock starts before a channel is sought, so isPlaying gives the same answer when there
    // is no sound.
    startedAt_ = world().time().unscaledTime;
    playing_ = true;
    // The channel is kept until the source is destroyed, so playing again restarts the sound on it
    // instead of layering a second one.
    if (channel_ < 0) channel_ = AudioDevice::Get().AcquireChannel();
    if (channel_ < 0) return;
    Mix_Chunk* chunk = clip->Chunk();
    if (!chunk) return;
    Mix().Volume(channel_, MixerVolume(volume));
    Mix().PlayChannel(channel_, chunk, loop ? -1 : 0);
}

void AudioSource::Stop() {
    playing_ = false;
    if (channel_ >= 0) Mix().HaltChannel(channel_);
}

// Goes by the clock, not the mixer: a clip of 0.5 s started at 10.0 counts as playing until 10.5.
// playing_ stays true after a one-shot runs out.
bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    return world().time().unscaledTime - startedAt_ < double(clip->length());
}

// Writing the volume field directly reaches the mixer only at the next Play. Holding a channel
// implies an open device, so Mix() is usable here.
void AudioSource::SetVolume(float value) {
    volume = ClampVolume(value);
    if (channel_ >= 0) Mix().Volume(channel_, MixerVolume(volume));
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Fields(FieldVisitor& v) {
    v("volume", volume);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
}

// ---- AudioListener ----

void AudioListener::SetVolume(float value) {
    // Stored first, because Get may open the device right here and its constructor reads this
    // value.
    g_listenerVolume = ClampVolume(value);
    if (AudioDevice::Get().isOpen()) Mix().MasterVolume(MixerVolume(g_listenerVolume));
}

float AudioListener::volume() {
    return g_listenerVolume;
}

}  // namespace engine
