#pragma once
#include <string>

namespace engine {

// Sound output: one music channel that may loop and any number of one-shot effects.
class Audio {
public:
    virtual ~Audio() = default;
    virtual void PlayMusic(const std::string& clip, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual bool musicPlaying() const = 0;
    virtual void PlayEffect(const std::string& clip) = 0;
};

}  // namespace engine
