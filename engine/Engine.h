#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Clock.h"
#include "engine/Handle.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Tween.h"

namespace engine {

class Button;
class DragArea;
class InputField;

// What the engine runs on; a backend supplies the real ones, tests the fakes.
struct EngineServices {
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<Http> http;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<DeviceClock> deviceClock;
    std::uint64_t seed = 5489u;

    // Headless: nothing drawn or played, store in memory, no network, the machine's clock.
    static EngineServices Null();
};

// The stand-in for a game engine: the scene, the per-frame calls, resources, clocks and the
// device services. It knows nothing of the game.
// One input the engine was given, as it arrived (a recorder writes these down).
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Key, Wheel, Text };
    Kind kind = Kind::PointerDown;
    Vec2 p;            // pointer kinds and the wheel
    float notches = 0;  // wheel
    std::string text;   // key name or typed text
};

class Engine {
  public:
    static constexpr float kScreenWidth = 720;
    static constexpr float kScreenHeight = 1280;
    // The store is made durable this often, beyond the game's own saves, so a power cut loses at
    // most this much and the store's log stays short.
    static constexpr double kAutoSaveSeconds = 60;

    explicit Engine(EngineServices services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Node& sceneRoot() { return *sceneRoot_; }
    Node& uiRoot() { return *uiRoot_; }
    Clock& clock() { return clock_; }
    DeviceClock& deviceClock() { return *services_.deviceClock; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Prefs& prefs() { return *services_.prefs; }
    Http& http() { return *services_.http; }
    Platform& platform() { return *services_.platform; }
    Audio& audio() { return *services_.audio; }
    Backend& backend() { return *services_.backend; }
    Resources& resources() { return resources_; }
    Tweens& tweens() { return tweens_; }

    // A new node under parent (the scene root when null).
    Node& CreateNode(std::string name, Node* parent = nullptr);
    // Destroys at once: OnDestroy runs, handles read empty, the node leaves its parent.
    void Destroy(Node* node);
    void Destroy(Component* component);
    // Destroys when the current frame's updates are over.
    void DestroyAtEndOfFrame(Node* node);

    // One frame: input and HTTP completions, Update, LateUpdate, tweens, end-of-frame
    // destruction, draw. False once the window was closed or the game asked to quit.
    bool Frame(float deltaTime);
    // BeforeDraw on every live component (poses, followed cameras): whatever draws a frame
    // calls it first; Frame does when the backend draws frames.
    void PrepareDraw();
    bool drawsFrames() const { return drawn_; }
    // Going to the background (true) and coming back (false).
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // Work that runs while paused, when no frame does (a notification falling due while the
    // window is minimised); it returns the seconds until it wants to run again.
    void SetBackgroundTask(std::function<double()> task) { backgroundTask_ = std::move(task); }
    double RunBackgroundTask() { return backgroundTask_ ? backgroundTask_() : 3600.0; }

    // Pointer and keyboard input in screen pixels (720×1280 logical).
    void PointerDown(Vec2 p);
    void PointerMove(Vec2 p);
    void PointerUp(Vec2 p);
    void TextInput(const std::string& utf8);
    void Backspace();
    void SubmitText();
    // A key press, by the name SDL gives the key's scancode ("Escape", "Return", "Tab", "A",
    // "1"). A focused input field takes Backspace and every key that types; Return ends its
    // editing and then goes on to onKey like every other key, as does Escape.
    void KeyDown(const std::string& name);
    // Wheel notches at p, positive away from the player (towards a list's start): the
    // scrollable area under p in the top-most panel that has one, else that panel's first.
    // Fractions add up until they make a row.
    void Wheel(Vec2 p, float notches);
    // The player's text size in percent of the layouts' sizes (the window draws text larger
    // where it still fits its widget).
    int textScalePercent = 100;
    // The keys no input field took; set by the game.
    std::function<void(const std::string& name)> onKey;
    // Sees every input before it acts (recording).
    std::function<void(const InputEvent&)> onInput;
    Vec2 lastPointer() const { return lastPointer_; }
    // The UI node that takes a press at p: the top-most panel's top-most press target; null
    // over empty screen.
    Node* HitTest(Vec2 p);
    // Panels (children of the UI root with a canvas) from bottom to top.
    std::vector<Node*> PanelsInDrawOrder();
    InputField* focusedInput() const;

    // Live components that get frame calls.
    std::size_t componentCount() const { return components_.size(); }

  private:
    friend class Node;
    void Register(Component* c) { components_.push_back(c); }
    void DestroyTree(Node& node);
    void Compact();

    EngineServices services_;
    Clock clock_;
    Random random_;
    Log log_;
    Resources resources_;
    Tweens tweens_;
    std::shared_ptr<Node> sceneRoot_;
    std::shared_ptr<Node> uiRoot_;
    std::vector<Component*> components_;  // creation order; owned by their nodes
    bool needsCompact_ = false;
    std::vector<Handle<Node>> endOfFrame_;
    std::vector<std::shared_ptr<Node>> graveyard_;  // freed after the frame, never mid-call
    std::vector<std::shared_ptr<Component>> deadComponents_;
    bool paused_ = false;
    bool drawn_ = true;  // the backend's frames are seen
    std::function<double()> backgroundTask_;
    double nextSave_ = kAutoSaveSeconds;
    Handle<Button> pressed_;
    Handle<DragArea> dragging_;
    Handle<InputField> focused_;
    Vec2 lastPointer_;
    float wheelRest_ = 0;
};

}  // namespace engine
