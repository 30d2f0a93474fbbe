#pragma once
#include <string>

namespace engine {

class Engine;

// What a platform backend does each frame: bring in input, draw. The null backend does neither;
// the SDL backend opens the window.
class Backend {
  public:
    virtual ~Backend() = default;
    // Reads pending input and window events and hands them to the engine. False once the user
    // closed the window.
    virtual bool PollEvents(Engine& engine) = 0;
    virtual void Draw(Engine& engine) = 0;
    // Whether Draw shows frames to anyone. A backend that draws nothing lets the engine skip
    // what only a drawn frame needs (poses, the in-between steps of tweens).
    virtual bool DrawsFrames() const { return true; }
    // Writes the last frame drawn. False (with why) when this backend draws nothing.
    virtual bool SaveScreenshot(Engine& engine, const std::string& path, std::string& error) {
        error = "this backend draws no frames";
        return false;
    }
};

}  // namespace engine
