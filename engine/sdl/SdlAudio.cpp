/*
 * Synthesises the game's few sounds as raw samples and plays them through SDL_mixer, whose
 * functions are looked up at run time. A request to play goes through Open, which tries the
 * library and the device once, then Clip, which makes the samples on first use and keeps them, and
 * ends in PlayChannelTimed. Canonical folds alternative names, so aliases share one cache entry,
 * one channel and one play count. Channel 0 carries the music, channels 1 to 7 the effects.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/Library.h"

namespace engine::sdl {

// SDL_mixer (and the codecs it links) comes in with the first sound, not at start-up.
struct SdlAudio::Mixer {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Playing) Playing;
};

namespace {

// The mixer's functions, or null and why not (the game then plays without sound).
const SdlAudio::Mixer* LoadMixer(std::string& why) {
    // Runs once; the outcome, a failure included, is kept for later calls.
    static const auto loaded = [] {
        Library lib("libSDL2_mixer-2.0.so.0");
        SdlAudio::Mixer m{};
        lib.Find(m.OpenAudio, "Mix_OpenAudio");
        lib.Find(m.CloseAudio, "Mix_CloseAudio");
        lib.Find(m.AllocateChannels, "Mix_AllocateChannels");
        lib.Find(m.QuickLoad_RAW, "Mix_QuickLoad_RAW");
        lib.Find(m.FreeChunk, "Mix_FreeChunk");
        lib.Find(m.PlayChannelTimed, "Mix_PlayChannelTimed");
        lib.Find(m.HaltChannel, "Mix_HaltChannel");
        lib.Find(m.Playing, "Mix_Playing");
        return std::pair{m, lib.error()};
    }();
    why = loaded.second;
    return why.empty() ? &loaded.first : nullptr;
}

// Clips are synthesised at this rate and the device is opened with it; QuickLoad_RAW converts
// nothing, so the two must agree.
constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

// A table sine: the clips need millions of them at start-up.
constexpr int kSinN = 4096;
// One entry more than kSinN, so that Sin can read i + 1 at the last step.
const std::vector<float> kSinTable = [] {
    std::vector<float> t(kSinN + 1);
    for (int i = 0; i <= kSinN; ++i) t[i] = std::sin(kTau * i / kSinN);
    return t;
}();
inline float Sin(float x) {
    // Reduces the angle to a fraction of a turn: 1.25 turns become 0.25, and -0.25 becomes 0.75.
    // Exactly -1 comes out as 1, hence the cap on the index: i = 4095 with f - i = 1 reads the
    // last entry.
    float u = x * (1 / kTau);
    u -= static_cast<float>(static_cast<long>(u)) - (u < 0 ? 1 : 0);
    const float f = u * kSinN;
    const int i = std::min(static_cast<int>(f), kSinN - 1);
    return kSinTable[i] + (kSinTable[i + 1] - kSinTable[i]) * (f - i);
}

// Other names the game may use for the same sounds.
std::string Canonical(const std::string& name) {
    if (name == "bg" || name == "bgm" || name == "music") return "music";
    if (name == "skill" || name == "attack" || name == "hit") return "hit";
    return name;
}

struct Buffer {
    std::vector<float> l, r;
    explicit Buffer(float seconds) : l(static_cast<std::size_t>(seconds * kRate)), r(l.size()) {}
    void Add(std::size_t i, float v, float pan = 0) {
        // Notes that run past the end are cut here, so callers need not check.
        if (i >= l.size()) return;
        l[i] += v * (1 - pan);
        r[i] += v * (1 + pan);
    }
    // Normalised to the given peak (of full scale).
    std::vector<std::int16_t> Pcm(float peak) const {
        // Keeps a silent buffer from dividing by zero.
        float m = 1e-6f;
        for (std::size_t i = 0; i < l.size(); ++i)
            m = std::max({m, std::abs(l[i]), std::abs(r[i])});
        // The loudest sample lands on the peak: 0.55 gives about 18022. A peak above 1 would not
        // fit 16 bits.
        const float k = peak * 32767 / m;
        std::vector<std::int16_t> out(l.size() * 2);
        for (std::size_t i = 0; i < l.size(); ++i) {
            out[2 * i] = static_cast<std::int16_t>(std::lround(l[i] * k));
            out[2 * i + 1] = static_cast<std::int16_t>(std::lround(r[i] * k));
        }
        return out;
    }
};

// A plucked, bell-like note: a few partials with an exponential decay.
void Pluck(Buffer& b, float start, float freq, float length, float amp, float pan) {
    const auto s0 = static_cast<std::size_t>(start * kRate);
    const auto n = static_cast<std::size_t>(length * kRate);
    // Decay per sample, multiplied up instead of calling exp each time; after one second env is
    // e^-4.5, about 0.011.
    const float decay = std::exp(-4.5f / kRate);
    const float step = kTau * freq / kRate;
    float env = 1;
    for (std::size_t i = 0; i < n; ++i, env *= decay) {
        const float ph = step * static_cast<float>(i);
        // Ramps up over 5 ms (about 220 samples), so the note does not start with a click.
        const float attack = std::min(1.f, static_cast<float>(i) * (200.f / kRate));
        const float v = Sin(ph) + 0.35f * Sin(2 * ph) + 0.12f * Sin(3.01f * ph);
        b.Add(s0 + i, v * env * attack * amp, pan);
    }
}

// Xorshift: the state must not be 0, which would stay 0. Fixed seeds make the clips the same on
// every run.
std::uint32_t Noise(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

std::vector<std::int16_t> Music() {
    // 9.6 s in A minor pentatonic; every drone frequency fits whole cycles into the loop.
    constexpr float kLen = 9.6f;
    Buffer b(kLen);
    for (std::size_t i = 0; i < b.l.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float swell = 0.75f + 0.25f * Sin(kTau * t / kLen);
        // Over 9.6 s these make 528, 1056, 1584 and 3168 cycles, and the swell exactly one, so the
        // end meets the start.
        const float drone = 0.16f * Sin(kTau * 55 * t) + 0.1f * Sin(kTau * 110 * t) +
                            0.06f * Sin(kTau * 165 * t) + 0.03f * Sin(kTau * 330 * t);
        b.Add(i, drone * swell);
    }
    static const float kScale[] = {220.0f, 261.63f, 293.66f, 329.63f, 392.0f, 440.0f, 523.25f};
    // Indices into kScale, one for each 0.3 s step; -1 is a rest.
    static const int kTune[] = {0, 2, 3, 4, 3, 2, 1, 0, 3, 4, 5, 6, 5, 4,  2, 3,
                                0, 2, 3, 4, 6, 5, 4, 3, 2, 3, 1, 2, 0, -1, 0, -1};
    constexpr float kStep = kLen / 32;
    for (int k = 0; k < 32; ++k) {
        if (kTune[k] < 0) continue;
        // Notes overlap the following steps but stop at the loop's end: step 30 starts at 9.0 s
        // and gets 0.6 s instead of 1.2.
        const float len = std::min(1.2f, kLen - k * kStep);
        Pluck(b, k * kStep, kScale[kTune[k]], len, 0.22f, (k % 4 - 1.5f) * 0.2f);
    }
    // A soft low drum on each bar.
    for (int bar = 0; bar < 8; ++bar) {
        const auto s0 = static_cast<std::size_t>(bar * kLen / 8 * kRate);
        // A quarter of a second each; the phase (70 - 80t)t lets the pitch fall from 70 Hz to 30
        // Hz.
        for (std::size_t i = 0; i < kRate / 4; ++i) {
            const float t = static_cast<float>(i) / kRate;
            b.Add(s0 + i, 0.35f * Sin(kTau * (70 - 80 * t) * t) * std::exp(-t * 14));
        }
    }
    return b.Pcm(0.55f);
}

std::vector<std::int16_t> Hit() {
    Buffer b(0.22f);
    std::uint32_t seed = 0x9E3779B9u;
    float low = 0;
    for (std::size_t i = 0; i < b.l.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float n = (Noise(seed) & 0xFFFF) / 32768.f - 1;
        low += (n - low) * 0.25f;
        const float thump = Sin(kTau * (180 - 500 * t) * t) * std::exp(-t * 22);
        b.Add(i, (0.7f * low * std::exp(-t * 30) + 0.8f * thump));
    }
    return b.Pcm(0.8f);
}

std::vector<std::int16_t> Success() {
    Buffer b(1.0f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    // Each note rings to the end of the buffer: the fourth starts at 0.27 s and lasts 0.73 s.
    for (int k = 0; k < 4; ++k)
        Pluck(b, k * 0.09f, notes[k], 1.0f - k * 0.09f, 0.3f, (k - 1.5f) * 0.2f);
    return b.Pcm(0.7f);
}

std::vector<std::int16_t> Dice() {
    Buffer b(0.7f);
    std::uint32_t seed = 12345;
    float t0 = 0, gap = 0.05f;
    // The gaps grow by a quarter, so clicks fall at 0, 0.05, 0.1125 s and so on. The seventh is at
    // about 0.563 s and the next would be at 0.754 s, so the time limit ends the loop before the
    // count does.
    for (int k = 0; k < 9 && t0 < 0.62f; ++k) {
        const auto s0 = static_cast<std::size_t>(t0 * kRate);
        const float pitch = 1800 + 400 * (k % 3);
        for (std::size_t i = 0; i < kRate / 40; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float n = (Noise(seed) & 0xFFFF) / 32768.f - 1;
            b.Add(s0 + i, (0.4f * n + 0.6f * Sin(kTau * pitch * t)) * std::exp(-t * 160) * 0.6f,
                  (k % 2 ? 0.3f : -0.3f));
        }
        t0 += gap;
        gap *= 1.25f;
    }
    return b.Pcm(0.7f);
}

}  // namespace

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names{"music", "hit", "success", "dice"};
    return names;
}

std::vector<std::int16_t> SynthesizeClip(const std::string& name) {
    const std::string c = Canonical(name);
    if (c == "music") return Music();
    if (c == "hit") return Hit();
    if (c == "success") return Success();
    if (c == "dice") return Dice();
    return {};
}

SdlAudio::~SdlAudio() {
    if (open_) {
        // Channels stop before the chunks they read are freed, and the chunks go before the mixer
        // closes. The samples are freed after that, with clips_.
        mix_->HaltChannel(-1);
        for (auto& [name, e] : clips_)
            if (e.chunk) mix_->FreeChunk(e.chunk);
        mix_->CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudio::Open() {
    // A failed try is final: later sounds return here without loading or opening again.
    if (tried_) return open_;
    tried_ = true;
    std::string why;
    mix_ = LoadMixer(why);
    if (!mix_) {
        std::fprintf(stderr, "idlerpg: playing without sound: %s\n", why.c_str());
        return false;
    }
    auto attempt = [this](const char* driver) {
        if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (mix_->OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    };
    open_ = (!dummy_ && attempt(nullptr)) || attempt("dummy");
    if (open_) mix_->AllocateChannels(8);
    return open_;
}

Mix_Chunk* SdlAudio::Clip(const std::string& name) {
    const std::string c = Canonical(name);
    auto it = clips_.find(c);
    if (it == clips_.end()) {
        Entry e;
        e.samples = SynthesizeClip(c);
        if (!e.samples.empty())
            e.chunk =
                mix_->QuickLoad_RAW(reinterpret_cast<Uint8*>(e.samples.data()),
                                    static_cast<Uint32>(e.samples.size() * sizeof(std::int16_t)));
        // The chunk points into the samples. Moving the vector keeps its heap storage, so the
        // pointer stays valid, but the samples must not be resized afterwards. An unknown name is
        // kept too, with a null chunk.
        it = clips_.emplace(c, std::move(e)).first;
    }
    return it->second.chunk;
}

int SdlAudio::ChannelFor(const std::string& name) {
    auto it = channels_.find(name);
    if (it != channels_.end()) return it->second;
    // The first seven names get channels 1 to 7; an eighth would share channel 1, and the two
    // would cut each other off.
    const int ch = 1 + static_cast<int>(channels_.size()) % 7;
    channels_[name] = ch;
    return ch;
}

void SdlAudio::PlayMusic(const std::string& clip, bool loop) {
    if (!Open()) return;
    // Loop count -1 repeats without end, 0 plays once; the last -1 sets no time limit. An unknown
    // clip leaves the current music running.
    if (Mix_Chunk* c = Clip(clip)) mix_->PlayChannelTimed(0, c, loop ? -1 : 0, -1);
}

void SdlAudio::StopMusic() {
    if (open_) mix_->HaltChannel(0);
}

bool SdlAudio::musicPlaying() const {
    return open_ && mix_->Playing(0) != 0;
}

void SdlAudio::PlayEffect(const std::string& clip) {
    if (!Open()) return;
    const std::string c = Canonical(clip);
    Mix_Chunk* chunk = Clip(c);
    if (!chunk) return;
    // Same channel: a replay cuts the last one off instead of overlapping it.
    if (mix_->PlayChannelTimed(ChannelFor(c), chunk, 0, -1) >= 0) ++plays_[c];
}

int SdlAudio::plays(const std::string& clip) const {
    auto it = plays_.find(Canonical(clip));
    return it == plays_.end() ? 0 : it->second;
}

}  // namespace engine::sdl
