#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace engine::sdl {

// Samples of a synthesised clip: 44.1 kHz, 16-bit, interleaved stereo.
std::vector<std::int16_t> SynthesizeClip(const std::string& name);
// The clip names that SynthesizeClip knows; "music" loops seamlessly.
const std::vector<std::string>& ClipNames();

// Sound through SDL_mixer: music on its own channel (looping without a gap), each effect on a
// channel of its own so that replaying it cuts the previous play off. SDL_mixer is loaded and
// the device opened on the first sound, so start-up waits for neither; with no sound device it
// falls back to SDL's dummy driver, without SDL_mixer it plays nothing (and says so once).
class SdlAudio final : public Audio {
  public:
    explicit SdlAudio(bool dummyDriver = false) : dummy_(dummyDriver) {}
    ~SdlAudio() override;
    void PlayMusic(const std::string& clip, bool loop) override;
    void StopMusic() override;
    bool musicPlaying() const override;
    void PlayEffect(const std::string& clip) override;
    bool deviceOpen() const { return open_; }
    // How often each effect was started (to check what reached the mixer).
    int plays(const std::string& clip) const;

    struct Mixer;

  private:
    bool Open();
    Mix_Chunk* Clip(const std::string& name);
    int ChannelFor(const std::string& name);

    struct Entry {
        std::vector<std::int16_t> samples;
        Mix_Chunk* chunk = nullptr;
    };
    const Mixer* mix_ = nullptr;  // set once the device is tried
    bool dummy_;
    bool tried_ = false, open_ = false;
    std::map<std::string, Entry> clips_;
    std::map<std::string, int> channels_;
    std::map<std::string, int> plays_;
};

}  // namespace engine::sdl
