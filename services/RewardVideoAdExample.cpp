/*
 * Drives rewarded videos through the SDK: initialise, load, show, and make room for the next load
 * at the close. The load listener stores the delivered video in rewardAd, and ShowReward hangs the
 * other listeners on it before showing it. The first video's close empties rewardAd and then
 * raises the closed event. Reward notices from the first and the watch-again video both go to
 * events_.rewardArrived. The listeners hold a plain reference to this object, so it must outlive
 * them for as long as the SDK may call back.
 */
#include "services/RewardVideoAdExample.h"

#include "core/Game.h"
#include "engine/Engine.h"
#include "services/MediationLocalConfig.h"

namespace adlog {
void Info(const std::string& text) {
    Game::Current().engine().log().Info(kTag + text);
}
void Error(const std::string& text) {
    Game::Current().engine().log().Error(kTag + text);
}
}  // namespace adlog

namespace {

// Joins the extras as key=value pairs with commas, in key order because a std::map iterates
// sorted: b=2 and a=1 give "a=1,b=2". An empty map gives an empty string.
std::string ExtraText(const std::map<std::string, std::string>& extra) {
    std::string s;
    for (const auto& [k, v] : extra) s += (s.empty() ? "" : ",") + k + "=" + v;
    return s;
}

}  // namespace

// The load listener: keeps the last video delivered.
class RewardVideoAdExample::RewardVideoAdListener final : public sdk::RewardVideoAdListener {
  public:
    explicit RewardVideoAdListener(RewardVideoAdExample& e) : example(e) {}
    // A failed load is only logged: rewardAd stays as it was and no new load is started from here.
    void OnError(int, const std::string& message) override {
        adlog::Error("OnRewardError:" + message + " on main thread:" + example.MainThreadText());
    }
    void OnRewardVideoAdLoad(std::shared_ptr<sdk::RewardVideoAd> ad) override {
        adlog::Info("OnRewardVideoAdLoad on main thread: " + example.MainThreadText());
        // Replaces whatever was held. When two loads overlap, the later delivery wins and this
        // object's share of the earlier video is released.
        example.rewardAd = std::move(ad);
    }
    // Neither cached notice touches rewardAd; the video is taken from OnRewardVideoAdLoad.
    void OnRewardVideoCached() override {
        adlog::Info("OnRewardVideoCached on main thread: " + example.MainThreadText());
    }
    void OnRewardVideoCached(std::shared_ptr<sdk::RewardVideoAd>) override {
        adlog::Info("OnRewardVideoCached RewardVideoAd ad on main thread: " +
                    example.MainThreadText());
    }
    RewardVideoAdExample& example;
};

// The first video's show listener.
class RewardVideoAdExample::RewardAdInteractionListener final
    : public sdk::RewardAdInteractionListener {
  public:
    explicit RewardAdInteractionListener(RewardVideoAdExample& e) : example(e) {}
    void OnAdShow() override {
        adlog::Info("rewardVideoAd show on main thread: " + example.MainThreadText());
        // Logged at the show because rewardAd still holds the video; after OnAdClose has emptied
        // it there would be nothing to report.
        LogMediationInfo(example);
    }
    void OnAdVideoBarClick() override {
        adlog::Info("rewardVideoAd bar click on main thread: " + example.MainThreadText());
    }
    void OnAdClose() override {
        adlog::Info("rewardVideoAd close on main thread: " + example.MainThreadText());
        // Emptied before closed() runs: that event loads the next video, and LoadReward returns at
        // once while rewardAd is set.
        example.rewardAd.reset();
        if (example.events_.closed) example.events_.closed();
    }
    void OnVideoSkip() override {
        adlog::Info("rewardVideoAd skip on main thread: " + example.MainThreadText());
    }
    // Completion alone marks nothing due; that is left to OnRewardArrived.
    void OnVideoComplete() override {
        adlog::Info("rewardVideoAd complete on main thread: " + example.MainThreadText());
    }
    void OnVideoError() override {
        adlog::Error("rewardVideoAd error on main thread: " + example.MainThreadText());
    }
    // The validity flag and the type are only logged: a notice pays either way.
    void OnRewardArrived(bool isRewardValid, int rewardType,
                         const std::map<std::string, std::string>& extra) override {
        // The std::string wrapper starts the concatenation, since a literal and the const char*
        // from Bool cannot be added to each other.
        adlog::Info(std::string("OnRewardArrived verify:") + adlog::Bool(isRewardValid) +
                    " rewardType:" + std::to_string(rewardType) + " extraInfo: " +
                    ExtraText(extra) + " on main thread: " + example.MainThreadText());
        // Checked because calling an empty std::function throws, and Events may be passed with a
        // member unset.
        if (example.events_.rewardArrived) example.events_.rewardArrived();
    }
    RewardVideoAdExample& example;
};

// The watch-again video's show listener.
class RewardVideoAdExample::RewardAgainAdInteractionListener final
    : public sdk::RewardAdInteractionListener {
  public:
    explicit RewardAgainAdInteractionListener(RewardVideoAdExample& e) : example(e) {}
    void OnAdShow() override {
        adlog::Info("again rewardVideoAd show on main thread: " + example.MainThreadText());
    }
    void OnAdVideoBarClick() override {
        adlog::Info("again rewardVideoAd bar click on main thread: " + example.MainThreadText());
    }
    // Leaves rewardAd alone and raises no closed event; the first video's listener does both.
    void OnAdClose() override { adlog::Info("OnAdClose"); }
    void OnVideoSkip() override {
        adlog::Info("again rewardVideoAd skip on main thread: " + example.MainThreadText());
    }
    void OnVideoComplete() override {
        adlog::Info("again rewardVideoAd complete on main thread: " + example.MainThreadText());
    }
    void OnVideoError() override {
        adlog::Error("again rewardVideoAd error on main thread: " + example.MainThreadText());
    }
    void OnRewardArrived(bool isRewardValid, int rewardType,
                         const std::map<std::string, std::string>& extra) override {
        adlog::Info(std::string("again OnRewardArrived verify:") + adlog::Bool(isRewardValid) +
                    " rewardType:" + std::to_string(rewardType) + " extraInfo:" + ExtraText(extra) +
                    " on main thread: " + example.MainThreadText());
        // The same event as for the first video, so one show can mark a reward due more than once.
        if (example.events_.rewardArrived) example.events_.rewardArrived();
    }
    RewardVideoAdExample& example;
};

// Always lets the SDK offer a second video.
class RewardVideoAdExample::RewardAdPlayAgainController final
    : public sdk::RewardAdPlayAgainController {
  public:
    void GetPlayAgainCondition(int nextPlayAgainCount,
                               std::function<void(const sdk::PlayAgainOffer&)> callback) override {
        adlog::Info("Reward GetPlayAgainCondition");
        // The amount is sent as text built from the SDK's count: a nextPlayAgainCount of 2 gives
        // "2个".
        const sdk::PlayAgainOffer offer{true, "金币", std::to_string(nextPlayAgainCount) + "个"};
        if (callback) callback(offer);
    }
};

// Logs the download states of the advertised app. None of them affects the video held or the
// reward.
class RewardVideoAdExample::AppDownloadListener final : public sdk::AppDownloadListener {
  public:
    explicit AppDownloadListener(RewardVideoAdExample& e) : example(e) {}
    void OnIdle() override {
        adlog::Info("OnIdle 下载未开始 on main thread: " + example.MainThreadText());
    }
    void OnDownloadActive(long, long, const std::string&, const std::string&) override {
        adlog::Info("OnDownloadActive 下载中，点击下载区域暂停  on main thread: " +
                    example.MainThreadText());
    }
    void OnDownloadPaused(long, long, const std::string&, const std::string&) override {
        adlog::Info("OnDownloadPaused 下载暂停，点击下载区域继续  on main thread: " +
                    example.MainThreadText() + " ");
    }
    void OnDownloadFailed(long, long, const std::string&, const std::string&) override {
        adlog::Error("OnDownloadFailed 下载失败，点击下载区域重新下载  on main thread: " +
                     example.MainThreadText());
    }
    void OnDownloadFinished(long, const std::string&, const std::string&) override {
        adlog::Info("OnDownloadFinished 下载完成  on main thread: " + example.MainThreadText());
    }
    void OnInstalled(const std::string&, const std::string&) override {
        adlog::Info("OnInstalled 安装完成，点击下载区域打开  on main thread: " +
                    example.MainThreadText());
    }
    RewardVideoAdExample& example;
};

// The constructing thread is recorded as the main thread, so the object has to be built there for
// the log lines to tell the truth.
RewardVideoAdExample::RewardVideoAdExample(std::shared_ptr<sdk::AdSdk> sdk, Events events)
    : sdk_(std::move(sdk)), events_(std::move(events)), mainThread_(std::this_thread::get_id()) {}

std::string RewardVideoAdExample::MainThreadText() const {
    return adlog::Bool(std::this_thread::get_id() == mainThread_);
}

// Fills the whole configuration before Init receives it, and starts the SDK only after that. The
// start result is just logged, so a failure does not block later LoadReward calls here.
void RewardVideoAdExample::InitSdk(const std::string& appId, const std::string& appName,
                                   bool logEnable) {
    sdk::AdConfig c;
    c.appId = appId;
    c.appName = appName;
    c.useMediation = true;
    c.debug = logEnable;
    c.mediation = GetMediationConfig();
    c.privacy = GetPrivacyConfiguration();
    c.ageGroup = 0;
    c.paid = false;
    c.titleBarTheme = 0;
    c.keywords = "";
    sdk_->Init(c);
    // The lambda captures this, so the object must still exist when the SDK reports the result.
    sdk_->Start(
        [this](bool success, const std::string& message) { SdkInitCallback(success, message); });
}

void RewardVideoAdExample::SdkInitCallback(bool success, const std::string& message) {
    adlog::Info(std::string("sdk初始化结束：success: ") + adlog::Bool(success) +
                ", message: " + message);
}

// The asset text goes in as read, empty if the file could not be opened. The user fields are
// constants, the same for each player.
sdk::AdMediationConfig RewardVideoAdExample::GetMediationConfig() const {
    sdk::AdMediationConfig m;
    m.localConfig = MediationLocalConfig::CONFIG_JSON_STR();
    auto& u = m.userInfo;
    u.age = 18;
    u.gender = "male";
    u.channel = "tarvin-channel";
    u.subChannel = "tarvin-sub-channel";
    u.userId = "tarvin-user";
    u.userValueGroup = "tarvin-user-value-group";
    u.customInfos = {{"customKey", "customValue"}};
    return m;
}

sdk::AdPrivacyConfig RewardVideoAdExample::GetPrivacyConfiguration() const {
    sdk::AdPrivacyConfig p;
    p.canUsePhoneState = false;
    p.canUseLocation = false;
    // Fixed coordinates, not a reading from the device, whose location the flag above refuses.
    p.latitude = 39.4;
    p.longitude = 115.7;
    // Writing storage, the Wi-Fi state, the app list and the Android id keep the defaults.
    p.canUseOaid = false;
    p.limitPersonalAds = false;
    p.programmaticRecommend = false;
    p.forbiddenCaid = false;
    return p;
}

// Does nothing while a video is held, so repeated calls neither replace it nor ask the SDK for
// another. Otherwise it returns before the outcome is known: success shows up as rewardAd being
// set, failure as a log line.
void RewardVideoAdExample::LoadReward(const std::string& codeId) {
    if (rewardAd) return;
    sdk::AdSlot slot;
    slot.codeId = codeId;
    slot.userId = "user123";
    slot.orientation = sdk::AdSlot::Orientation::Vertical;
    slot.rewardName = "银币";
    slot.rewardAmount = 777;
    slot.mediaExtra = "media_extra";
    slot.extraObject = {{"gromoreExtra", "tarvin-reward-verify"}, {"pangle", "tarvin-custom-data"}};
    slot.scenarioId = "reward-m-scenarioId";
    slot.bidNotify = true;
    slot.useSurfaceView = false;
    // A load under way does not hold up a new one; the last video delivered is kept.
    sdk_->CreateAdNative()->LoadRewardVideoAd(slot, std::make_shared<RewardVideoAdListener>(*this),
                                              true);
}

void RewardVideoAdExample::ShowReward() {
    // With nothing loaded the show is dropped with a log line; it is not queued for the next
    // delivery.
    if (!rewardAd) {
        adlog::Error("请先加载广告");
        return;
    }
    // A second share of the video. OnAdClose resets rewardAd, and if the SDK calls it from within
    // ShowRewardVideoAd this copy keeps the object alive until the call returns.
    const std::shared_ptr<sdk::RewardVideoAd> ad = rewardAd;
    // All listeners go on before the show, so that its first callbacks already find them. They are
    // made anew for each show.
    ad->SetRewardAdInteractionListener(std::make_shared<RewardAdInteractionListener>(*this));
    ad->SetAgainRewardAdInteractionListener(
        std::make_shared<RewardAgainAdInteractionListener>(*this));
    ad->SetDownloadListener(std::make_shared<AppDownloadListener>(*this));
    ad->SetAdInteractionListener(sdk_->DefaultAdInteractionListener());
    ad->SetRewardPlayAgainController(std::make_shared<RewardAdPlayAgainController>());
    ad->ShowRewardVideoAd();
}

// Returns quietly when no video is held or the video has no mediation manager, so it can be called
// at any time.
void RewardVideoAdExample::LogMediationInfo(RewardVideoAdExample& example) {
    if (!example.rewardAd) return;
    const sdk::MediationManager* m = example.rewardAd->GetMediationManager();
    if (!m) return;
    auto& sdk = example.adSdk();
    auto line = [](const sdk::MediationEcpmInfo& i) {
        return i.sdkName + " slot " + i.slotId + " level " + i.levelTag + " ecpm " + i.ecpm +
               " bidding " + std::to_string(i.reqBiddingType) + " request " + i.requestId;
    };
    sdk.Log("GetShowEcpm: " + line(m->GetShowEcpm()));
    sdk.Log("GetBestEcpm: " + line(m->GetBestEcpm()));
    // An empty list writes no lines at all, unlike the two single records above.
    for (const auto& i : m->GetMultiBiddingEcpm()) sdk.Log("GetMultiBiddingEcpm: " + line(i));
    for (const auto& i : m->GetCacheList()) sdk.Log("GetCacheList: " + line(i));
    // Load records are a different type, with an error code and message instead of a price, so
    // they cannot use line.
    for (const auto& i : m->GetAdLoadInfo())
        sdk.Log("GetAdLoadInfo: " + i.adnName + " slot " + i.slotId + " error " +
                std::to_string(i.errCode) + " " + i.errMsg);
}
