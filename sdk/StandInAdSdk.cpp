/*
 * Plays a simulated rewarded video, from loading to closing, on the engine's frame loop. Load
 * waits out its delay in calls_, then gives the listener an error or a new ad; showing that ad
 * creates play_, the state of the one video on screen, and builds its panel. Tick moves the play
 * along each frame, and Fire passes its steps to the reward or the watch-again listener. A
 * listener may end the play from inside its callback, so code that goes on with the play after
 * Fire looks at play_ again first.
 */
#include "sdk/StandInAdSdk.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Widgets.h"

namespace sdk {

namespace {

// Fixed records of a stand-in ad network.
class StandInMediation final : public MediationManager {
  public:
    explicit StandInMediation(std::string slotId) : slot_(std::move(slotId)) {}
    // Only the slot id varies between ads. The best, multi-bidding and cache answers all start
    // from this record, so they agree with each other.
    MediationEcpmInfo GetShowEcpm() const override {
        return {"standin", slot_, "1", "1200", 1, "req-1"};
    }
    MediationEcpmInfo GetBestEcpm() const override { return GetShowEcpm(); }
    std::vector<MediationEcpmInfo> GetMultiBiddingEcpm() const override {
        return {GetShowEcpm(), {"standin-b", slot_, "2", "900", 1, "req-1"}};
    }
    std::vector<MediationEcpmInfo> GetCacheList() const override { return {GetShowEcpm()}; }
    // One entry has code 0 and no message, the other 20001 and "no fill", so a reader of the list
    // meets both kinds.
    std::vector<MediationLoadInfo> GetAdLoadInfo() const override {
        return {{"standin", slot_, 0, ""}, {"standin-b", slot_, 20001, "no fill"}};
    }

  private:
    std::string slot_;
};

// Turns ad events into log lines and ignores their details. It holds the SDK by reference, so it
// must not be used after the SDK is gone.
class LoggingInteractionListener final : public AdInteractionListener {
  public:
    explicit LoggingInteractionListener(StandInAdSdk& sdk) : sdk_(sdk) {}
    void OnAdEvent(int code, const std::map<std::string, std::string>&) override {
        sdk_.Log("ad event " + std::to_string(code));
    }

  private:
    StandInAdSdk& sdk_;
};

// Owns the real platform and forwards to it, except for NetworkReachable. With that one false, a
// load on a started SDK ends in kNoNetwork.
class NoNetworkPlatform final : public engine::Platform {
  public:
    explicit NoNetworkPlatform(std::unique_ptr<engine::Platform> inner)
        : inner_(std::move(inner)) {}
    void SetClipboard(const std::string& text) override { inner_->SetClipboard(text); }
    std::string GetClipboard() override { return inner_->GetClipboard(); }
    bool OpenURL(const std::string& url) override { return inner_->OpenURL(url); }
    void Quit() override { inner_->Quit(); }
    bool quitRequested() const override { return inner_->quitRequested(); }
    bool NetworkReachable() override { return false; }
    void SetSleepTimeout(int seconds) override { inner_->SetSleepTimeout(seconds); }
    void SetShadowQuality(int quality) override { inner_->SetShadowQuality(quality); }
    int shadowQuality() const override { return inner_->shadowQuality(); }
    bool WindowFocused() const override { return inner_->WindowFocused(); }
    void RaiseWindow() override { inner_->RaiseWindow(); }

  private:
    std::unique_ptr<engine::Platform> inner_;
};

engine::Node& Box(engine::Node& parent, const char* name, float x, float y, float w, float h) {
    engine::Node& n = *parent.CreateChild(name);
    n.localPosition = {x, y, 0};
    n.size = {w, h};
    return n;
}

// The text goes on the node itself, next to an Image or Button there, which is why BuildPanel can
// fetch a button's label from the button's own node.
engine::Text& Label(engine::Node& n, std::string text, int size, engine::Color color) {
    auto& t = n.AddComponent<engine::Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    return t;
}

constexpr engine::Color kGold{248, 227, 166, 255};
constexpr engine::Color kDark{58, 36, 16, 255};
constexpr engine::Color kPale{244, 238, 230, 255};
constexpr engine::Color kCountdownBack{22, 17, 28, 255};

template <class T>
void Keep(std::vector<T>& records, T record) {
    // Each call adds one record, so dropping one is enough to keep the limit: the 257th push
    // leaves records 2 to 257.
    records.push_back(std::move(record));
    if (records.size() > StandInAdSdk::kKeptRecords) records.erase(records.begin());
}

}  // namespace

class StandInAdNative final : public AdNative {
  public:
    explicit StandInAdNative(StandInAdSdk& sdk) : sdk_(sdk) {}
    // The flag is ignored. The answer comes through the listener once the load delay is over, not
    // during this call.
    void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<RewardVideoAdListener> listener,
                           bool) override {
        sdk_.Load(slot, std::move(listener));
    }

  private:
    StandInAdSdk& sdk_;
};

// A loaded video. It keeps the stand-in by reference: the game drops its ads before the SDK.
class StandInRewardVideoAd final : public RewardVideoAd,
                                   public std::enable_shared_from_this<StandInRewardVideoAd> {
  public:
    StandInRewardVideoAd(StandInAdSdk& sdk, std::string slotId)
        : sdk_(sdk), mediation_(std::move(slotId)) {}
    // This and the other setters also note their name in registered, which Show copies to the SDK.
    // Setting the same kind twice leaves two entries, though only the last listener is kept.
    void SetRewardAdInteractionListener(std::shared_ptr<RewardAdInteractionListener> l) override {
        reward = std::move(l);
        registered.push_back("reward");
    }
    void SetAgainRewardAdInteractionListener(
        std::shared_ptr<RewardAdInteractionListener> l) override {
        again = std::move(l);
        registered.push_back("again");
    }
    void SetDownloadListener(std::shared_ptr<AppDownloadListener> l) override {
        download = std::move(l);
        registered.push_back("download");
    }
    void SetAdInteractionListener(std::shared_ptr<AdInteractionListener> l) override {
        interaction = std::move(l);
        registered.push_back("interaction");
    }
    void SetRewardPlayAgainController(std::shared_ptr<RewardAdPlayAgainController> c) override {
        playAgain = std::move(c);
        registered.push_back("playAgain");
    }
    // The play shares ownership, so the ad lives until its video ends even if the game lets go of
    // it. This needs the ad to be held by a shared_ptr, as Load makes it.
    void ShowRewardVideoAd() override { sdk_.Show(shared_from_this()); }
    const MediationManager* GetMediationManager() const override { return &mediation_; }

    std::shared_ptr<RewardAdInteractionListener> reward, again;
    std::shared_ptr<AppDownloadListener> download;
    std::shared_ptr<AdInteractionListener> interaction;
    std::shared_ptr<RewardAdPlayAgainController> playAgain;
    std::vector<std::string> registered;
    // Set by Show and not cleared again: a loaded ad plays once, and the next video needs a new
    // load.
    bool shown = false;

  private:
    StandInAdSdk& sdk_;
    StandInMediation mediation_;
};

// The state of one show, a watch-again video included: Show creates it and Finish drops it. The
// widget pointers are not owned; they point into the panel and may be used only while panel_ is
// set.
struct StandInAdSdk::Play {
    std::shared_ptr<StandInRewardVideoAd> ad;
    bool again = false;     // the watch-again video is the one playing
    double elapsed = 0;     // of the video playing
    bool rewarded = false;  // its reward has arrived
    bool offered = false;   // a second video is offered
    PlayAgainOffer offer;
    double viewerCloses = 1;  // not interactive: the viewer's pause before closing
    engine::Text* countdown = nullptr;
    engine::Image* progress = nullptr;
    engine::Node* skipBtn = nullptr;
    engine::Node* closeBtn = nullptr;
    engine::Node* againBtn = nullptr;
    engine::Text* againLabel = nullptr;
};

StandInAdSdk::StandInAdSdk(engine::Engine& engine, Behaviour b)
    : behaviour(std::move(b)),
      engine_(engine),
      calls_(engine, "AdSdk", [this](float deltaTime) { Tick(deltaTime); }) {}

// The panel hangs under the engine's UI root, not under this object, and its buttons hold `this`,
// so it has to go too.
StandInAdSdk::~StandInAdSdk() {
    if (engine::Node* p = panel_.get()) engine_.Destroy(p);
}

void StandInAdSdk::After(double seconds, std::function<void()> fn) {
    calls_.After(seconds, std::move(fn));
}

// Start looks at the config only when its delayed call runs, so an Init made just after Start
// still counts.
void StandInAdSdk::Init(const AdConfig& c) {
    config = c;
    ++inits;
}

void StandInAdSdk::Start(StartCallback done) {
    ++starts;
    // Even a delay of 0 goes through the driver, so done does not run inside Start itself. The
    // flag is set before done is looked at: a start without a callback works as well, and one with
    // an empty appId turns started back to false.
    After(0, [this, done = std::move(done)] {
        started = config && !config->appId.empty();
        if (!done) return;
        if (!config)
            done(false, "init the SDK before starting it");
        else if (config->appId.empty())
            done(false, "appId is empty");
        else
            done(true, "success");
    });
}

std::unique_ptr<AdNative> StandInAdSdk::CreateAdNative() {
    return std::make_unique<StandInAdNative>(*this);
}

std::shared_ptr<AdInteractionListener> StandInAdSdk::DefaultAdInteractionListener() {
    return std::make_shared<LoggingInteractionListener>(*this);
}

void StandInAdSdk::Log(const std::string& text) {
    Keep(sdkLog, text);
    engine_.log().Info("[AdSdk] " + text);
}

void StandInAdSdk::Load(const AdSlot& slot, std::shared_ptr<RewardVideoAdListener> listener) {
    Keep(loads, slot);
    // The slot and listener are captured by value, as the call runs long after Load has returned.
    // The checks are made at the end of the delay, so a start that finishes meanwhile counts. The
    // first failure wins: not started, then no network, then the configured error.
    After(behaviour.loadDelaySeconds, [this, slot, listener] {
        if (!listener) return;
        if (!started) return listener->OnError(kNotInitialised, "SDK not initialised");
        if (!engine_.platform().NetworkReachable())
            return listener->OnError(kNoNetwork, "network unavailable");
        if (behaviour.loadErrorCode != 0)
            return listener->OnError(behaviour.loadErrorCode, behaviour.loadErrorMessage);
        auto ad = std::make_shared<StandInRewardVideoAd>(*this, slot.codeId);
        // The load notice comes first, then both forms of the cached notice. A game that shows the
        // ad from more than one of them gets the later calls refused by Show.
        listener->OnRewardVideoAdLoad(ad);
        listener->OnRewardVideoCached();
        listener->OnRewardVideoCached(ad);
    });
}

void StandInAdSdk::Show(std::shared_ptr<StandInRewardVideoAd> ad) {
    // One video plays at a time. A refusal is only logged; no listener hears of it.
    if (play_ || ad->shown) {
        Log(ad->shown ? "this ad was shown already" : "another ad is playing");
        return;
    }
    ad->shown = true;
    ++shows;
    registered = ad->registered;
    play_ = std::make_unique<Play>();
    // ad is empty after this move, so whatever is needed from it is read above.
    play_->ad = std::move(ad);
    // The play must exist by now, as BuildPanel stores its widgets there. The panel comes before
    // the callback, so a listener that asks for panel() in OnAdShow finds it.
    BuildPanel();
    Fire("OnAdShow", [](RewardAdInteractionListener& l) { l.OnAdShow(); });
}

// Needs a play. Its again flag picks the listener, so callers set that flag before firing. The
// trace entry is made even when no listener is registered; the second video's show reads "again
// OnAdShow".
void StandInAdSdk::Fire(const char* name,
                        const std::function<void(RewardAdInteractionListener&)>& call) {
    const bool again = play_->again;
    Keep(trace, again ? std::string("again ") + name : std::string(name));
    // Held here: a callback may end the play.
    std::shared_ptr<RewardAdInteractionListener> l = again ? play_->ad->again : play_->ad->reward;
    if (l) call(*l);
}

void StandInAdSdk::Tick(float deltaTime) {
    if (!play_) return;
    Play& p = *play_;
    p.elapsed += deltaTime;
    // Until the reward, the video's time counts; after it, the simulated viewer's pause does. With
    // 15 seconds of video, a "skip" viewer leaves at 7.5, while a "watch" viewer gets the reward
    // at 15 and acts about a second later.
    if (!p.rewarded) {
        if (!behaviour.interactive && behaviour.viewer == "skip" &&
            p.elapsed >= behaviour.videoSeconds / 2)
            return Skip();
        if (p.elapsed >= behaviour.videoSeconds) Reward();
    } else if (!behaviour.interactive) {
        p.viewerCloses -= deltaTime;
        // Close may destroy the play that p refers to, so nothing touches p after this. WatchAgain
        // clears the offer, so the second video's pause ends in Close.
        if (p.viewerCloses <= 0) return p.offered ? WatchAgain() : Close();
    }
    UpdatePanel();
}

// Ends the video, pays the reward and asks whether a second video is on offer. Each callback may
// end the play, hence the repeated checks.
void StandInAdSdk::Reward() {
    Fire("OnVideoComplete", [](RewardAdInteractionListener& l) { l.OnVideoComplete(); });
    if (!play_) return;
    const std::map<std::string, std::string> extra = {{"reward_name", "银币"},
                                                      {"reward_amount", "777"}};
    // Capturing extra by reference works because Fire runs the lambda before it returns. With
    // rewardValid false the notice still comes and the play still counts as rewarded; only the
    // flag differs.
    Fire("OnRewardArrived", [this, &extra](RewardAdInteractionListener& l) {
        l.OnRewardArrived(behaviour.rewardValid, 0, extra);
    });
    if (!play_) return;
    // Close does nothing until this is set.
    play_->rewarded = true;
    play_->viewerCloses = 1;
    // A shared copy keeps the controller alive should the play end during its call.
    auto controller = play_->ad->playAgain;
    // The second video makes no further offer, so an ad runs two videos at most.
    if (play_->again || !behaviour.watchAgain || !controller) return;
    // The controller may answer at once or later, so the play is looked up afresh. The simulated
    // viewer waits one second for an offer, then closes.
    controller->GetPlayAgainCondition(1, [this](const PlayAgainOffer& offer) {
        if (!play_ || !offer.again) return;
        play_->offered = true;
        play_->offer = offer;
    });
}

// Works only before the reward. WatchAgain clears rewarded, so the second video can be skipped as
// well.
void StandInAdSdk::Skip() {
    if (!play_ || play_->rewarded) return;
    Fire("OnVideoSkip", [](RewardAdInteractionListener& l) { l.OnVideoSkip(); });
    Finish();
}

void StandInAdSdk::Close() {
    if (!play_ || !play_->rewarded) return;
    Finish();
}

// The watch-again video closes first, then the ad as a whole.
void StandInAdSdk::Finish() {
    if (!play_) return;
    // Finish can run from a click on one of the panel's own buttons, so the node stays until the
    // end of the frame. The handle is cleared at once, which makes panel() null and keeps
    // UpdatePanel off the widgets.
    if (engine::Node* p = panel_.get()) engine_.DestroyAtEndOfFrame(p);
    panel_ = {};
    if (play_->again) {
        Fire("OnAdClose", [](RewardAdInteractionListener& l) { l.OnAdClose(); });
        if (!play_) return;
        // Fire now picks the first video's listener, so the trace ends in "again OnAdClose",
        // "OnAdClose".
        play_->again = false;
    }
    Fire("OnAdClose", [](RewardAdInteractionListener& l) { l.OnAdClose(); });
    // The play goes last because Fire reads it. A Show from inside OnAdClose is therefore still
    // refused as another ad playing.
    play_.reset();
}

void StandInAdSdk::WatchAgain() {
    if (!play_ || !play_->rewarded || !play_->offered || play_->again) return;
    Play& p = *play_;
    // Set before OnAdShow so that the notice reaches the watch-again listener. Clearing elapsed
    // and rewarded sends Tick back to counting video time. The panel is reused, and shows does not
    // go up.
    p.again = true;
    p.elapsed = 0;
    p.rewarded = false;
    p.offered = false;
    Fire("OnAdShow", [](RewardAdInteractionListener& l) { l.OnAdShow(); });
    UpdatePanel();
}

void StandInAdSdk::ClickBar() {
    if (!play_) return;
    Fire("OnAdVideoBarClick", [](RewardAdInteractionListener& l) { l.OnAdVideoBarClick(); });
}

engine::Node* StandInAdSdk::panel() const {
    return panel_.get();
}

// The video: an advert card in the game's look, a countdown of the seconds to the reward, a
// progress bar, and the skip, close and watch-again buttons.
void StandInAdSdk::BuildPanel() {
    auto& root = engine_.CreateNode("AdVideoPanel", &engine_.uiRoot());
    root.size = {engine::Engine::kScreenWidth, engine::Engine::kScreenHeight};
    root.AddComponent<engine::Canvas>().sortingOrder = 100000;  // above every game panel
    auto& mask = root.AddComponent<engine::Image>();
    mask.color = {7, 5, 10, 255};  // a video covers the whole screen
    mask.raycastTarget = true;

    Play& p = *play_;
    auto& tag = Box(root, "adTag", 24, 24, 96, 44);
    tag.AddComponent<engine::Image>().sprite = "Textures/btn_gray";
    Label(tag, "广告", 24, kPale);
    // Our own text: gold on near black, far above 4.5:1, whatever the picture behind.
    auto& count = Box(root, "countdown", 380, 24, 316, 44);
    count.AddComponent<engine::Image>().color = kCountdownBack;
    p.countdown = &Label(count, "", 24, kGold);

    auto& card = Box(root, "card", 60, 250, 600, 700);
    card.AddComponent<engine::Image>().sprite = "Textures/panel";
    auto& ribbon = Box(card, "ribbon", 150, -28, 300, 64);
    ribbon.AddComponent<engine::Image>().sprite = "Textures/ribbon";
    Label(ribbon, "云海仙途", 32, kGold);
    auto& art = Box(card, "art", 40, 70, 520, 380);
    art.AddComponent<engine::Image>().sprite = "Textures/bg3";
    Label(Box(art, "slogan", 20, 110, 480, 160), "新服开启\n登录即送十连抽", 40, kGold);
    Label(Box(card, "line", 40, 470, 520, 50), "万人同服 · 御剑飞行 · 仙宠相伴", 26, kPale);
    auto& bar = Box(card, "barBg", 60, 540, 480, 20);
    bar.AddComponent<engine::Image>().sprite = "Textures/bar_bg";
    auto& fill = Box(bar, "bar", 0, 0, 480, 20);
    p.progress = &fill.AddComponent<engine::Image>();
    p.progress->sprite = "Textures/bar_exp";
    p.progress->fill = engine::Image::Fill::Horizontal;
    auto& download = Box(card, "download", 160, 590, 280, 76);
    download.AddComponent<engine::Image>().sprite = "Textures/btn_green";
    Label(download, "立即下载", 30, kPale);
    download.AddComponent<engine::Button>().onClickFn = [this] { ClickBar(); };

    auto button = [&](const char* name, float y, const char* sprite, const char* text,
                      engine::Color color, std::function<void()> fn) -> engine::Node& {
        // Centred under the card: 180 + 360 / 2 and 60 + 600 / 2 both give 360.
        auto& b = Box(root, name, 180, y, 360, 80);
        b.AddComponent<engine::Image>().sprite = sprite;
        Label(b, text, 30, color);
        b.AddComponent<engine::Button>().onClickFn = std::move(fn);
        return b;
    };
    // The label starts empty because the offer is not known yet; UpdatePanel writes it.
    p.againBtn =
        &button("againBtn", 1000, "Textures/btn_yellow", "", kDark, [this] { WatchAgain(); });
    p.againLabel = p.againBtn->GetComponent<engine::Text>();
    // Close and skip share one place; UpdatePanel keeps just one of them active, depending on the
    // reward.
    p.closeBtn = &button("closeBtn", 1100, "Textures/btn_gray", "关闭", kPale, [this] { Close(); });
    p.skipBtn = &button("skipBtn", 1100, "Textures/btn_gray", "跳过", kPale, [this] { Skip(); });
    // Set before UpdatePanel, which returns early while the handle is empty.
    panel_ = root.handle();
    UpdatePanel();
}

void StandInAdSdk::UpdatePanel() {
    if (!play_ || !panel_) return;
    Play& p = *play_;
    // The lower bound avoids a division by zero below when videoSeconds is 0.
    const double length = std::max(behaviour.videoSeconds, 0.001);
    // Rounded up: at 14.2 of 15 seconds it still says 1, and 0 appears only when the time is over.
    const int left = static_cast<int>(std::ceil(std::max(0.0, length - p.elapsed)));
    p.countdown->text = p.rewarded ? "奖励已发放" : std::to_string(left) + "秒后可领取奖励";
    // Elapsed time goes on growing after the reward, so the share is capped: 16.5 of 15 seconds
    // would be 1.1.
    p.progress->fillAmount = static_cast<float>(std::min(1.0, p.elapsed / length));
    p.skipBtn->SetActive(!p.rewarded);
    p.closeBtn->SetActive(p.rewarded);
    p.againBtn->SetActive(p.rewarded && p.offered);
    p.againLabel->text = "再看一个，再得" + p.offer.rewardCount + p.offer.rewardName;
}

// Wraps whatever it is given without looking at Behaviour::noNetwork; that choice is the caller's.
std::unique_ptr<engine::Platform> WithoutNetwork(std::unique_ptr<engine::Platform> platform) {
    return std::make_unique<NoNetworkPlatform>(std::move(platform));
}

}  // namespace sdk
