#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Platform.h"
#include "sdk/AdSdk.h"
#include "sdk/DelayedCalls.h"

namespace engine {
class Engine;
class Node;
class Text;
class Image;
}  // namespace engine

namespace sdk {

class StandInRewardVideoAd;

// The ad SDK's stand-in. Loads answer after a delay of game time as the behaviour says; a shown
// video is a full-screen panel of its own with a countdown of game time. Interactive (the
// window), the player closes it once the reward has arrived, or skips it before; otherwise
// (headless, tests) its own viewer does as the behaviour says. Callbacks come in a real rewarded
// video's order: show, complete, reward arrived, then (a second video through the watch-again
// listener, when offered and taken) close; a skip: show, skip, close.
class StandInAdSdk final : public AdSdk {
  public:
    struct Behaviour {
        bool interactive = false;
        double loadDelaySeconds = 1;
        int loadErrorCode = 0;  // not 0: every load fails with this code and message
        std::string loadErrorMessage;
        double videoSeconds = 15;
        bool watchAgain = false;       // the SDK offers a second video after the first paid
        bool noNetwork = false;        // read by WithoutNetwork at start-up
        std::string viewer = "watch";  // not interactive: "watch" to the end or "skip" halfway
        bool rewardValid = true;       // the reward notice's validity flag
    };
    // Error codes of failed loads.
    static constexpr int kNotInitialised = 40000;
    static constexpr int kNoNetwork = -8;

    StandInAdSdk(engine::Engine& engine, Behaviour behaviour);
    ~StandInAdSdk() override;

    void Init(const AdConfig& config) override;
    void Start(StartCallback done) override;
    std::unique_ptr<AdNative> CreateAdNative() override;
    std::shared_ptr<AdInteractionListener> DefaultAdInteractionListener() override;
    void Log(const std::string& text) override;

    // The player's taps on the video panel (tests call them too). Each does nothing when its
    // button is not offered.
    void Skip();
    void Close();
    void WatchAgain();
    void ClickBar();

    Behaviour behaviour;

    // What the game asked and what was fired, for tests: the latest records only, as a game
    // left running for months shows thousands of videos.
    static constexpr std::size_t kKeptRecords = 256;
    int inits = 0;
    int starts = 0;
    bool started = false;  // Start succeeded: loads may succeed
    std::optional<AdConfig> config;
    std::vector<AdSlot> loads;
    int shows = 0;
    // Listeners registered on the last shown ad, in order ("reward", "again", "download",
    // "interaction", "playAgain").
    std::vector<std::string> registered;
    // Callbacks fired on the show listeners, "again " before those of the watch-again video.
    std::vector<std::string> trace;
    std::vector<std::string> sdkLog;
    // The video panel on screen, if any ("AdVideoPanel").
    engine::Node* panel() const;
    bool playing() const { return play_ != nullptr; }

  private:
    friend class StandInAdNative;
    friend class StandInRewardVideoAd;
    struct Play;

    void After(double seconds, std::function<void()> fn);
    void Load(const AdSlot& slot, std::shared_ptr<RewardVideoAdListener> listener);
    void Show(std::shared_ptr<StandInRewardVideoAd> ad);
    void Tick(float deltaTime);
    void Fire(const char* name, const std::function<void(RewardAdInteractionListener&)>& call);
    void Reward();
    void Finish();
    void BuildPanel();
    void UpdatePanel();

    engine::Engine& engine_;
    engine::Handle<engine::Node> panel_;
    std::unique_ptr<Play> play_;
    DelayedCalls calls_;  // declared last: its driver goes first
};

// The platform with its network cut (the stand-in's no-network mode): reachability reads false,
// everything else is the wrapped platform's.
std::unique_ptr<engine::Platform> WithoutNetwork(std::unique_ptr<engine::Platform> platform);

}  // namespace sdk
