#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sdk {

// The rewarded-video ad SDK with its mediation layer, as the game uses it. The game asks for
// every callback on the main thread; the stand-in runs them from the frame loop.

// What the SDK may read on the device.
struct AdPrivacyConfig {
    bool canUsePhoneState = true;
    bool canUseLocation = true;
    double latitude = 0;  // handed over instead of a location reading
    double longitude = 0;
    bool canUseWriteExternal = true;
    bool canUseWifiState = true;
    bool appList = true;
    bool canUseAndroidId = true;
    // The mediation layer's own.
    bool canUseOaid = true;
    bool limitPersonalAds = false;
    bool programmaticRecommend = true;
    bool forbiddenCaid = false;
};

// The player as the mediation layer segments traffic.
struct AdUserInfo {
    int age = 0;
    std::string gender;
    std::string channel;
    std::string subChannel;
    std::string userId;
    std::string userValueGroup;
    std::map<std::string, std::string> customInfos;
};

struct AdMediationConfig {
    std::string localConfig;  // the mediation layer's offline configuration, opaque to the game
    AdUserInfo userInfo;
};

struct AdConfig {
    std::string appId;
    std::string appName;
    bool useMediation = false;
    bool debug = false;
    AdMediationConfig mediation;
    AdPrivacyConfig privacy;
    int ageGroup = 0;
    bool paid = false;
    int titleBarTheme = 0;
    std::string keywords;
};

// A rewarded-video slot as the game asks for it.
struct AdSlot {
    enum class Orientation { Vertical, Horizontal };
    std::string codeId;
    std::string userId;
    Orientation orientation = Orientation::Vertical;
    std::string rewardName;
    int rewardAmount = 0;
    std::string mediaExtra;
    // The mediation layer's part.
    std::map<std::string, std::string> extraObject;
    std::string scenarioId;
    bool bidNotify = false;
    bool useSurfaceView = false;
};

// The SDK's offer of a second video after the first paid.
struct PlayAgainOffer {
    bool again = false;
    std::string rewardName;
    std::string rewardCount;
};

// The mediation layer's records of one ad, for the log.
struct MediationEcpmInfo {
    std::string sdkName;
    std::string slotId;
    std::string levelTag;
    std::string ecpm;
    int reqBiddingType = 0;
    std::string requestId;
};
struct MediationLoadInfo {
    std::string adnName;
    std::string slotId;
    int errCode = 0;
    std::string errMsg;
};
class MediationManager {
  public:
    virtual ~MediationManager() = default;
    virtual MediationEcpmInfo GetShowEcpm() const = 0;
    virtual MediationEcpmInfo GetBestEcpm() const = 0;
    virtual std::vector<MediationEcpmInfo> GetMultiBiddingEcpm() const = 0;
    virtual std::vector<MediationEcpmInfo> GetCacheList() const = 0;
    virtual std::vector<MediationLoadInfo> GetAdLoadInfo() const = 0;
};

// Callbacks of one shown video (the first, or the watch-again one).
class RewardAdInteractionListener {
  public:
    virtual ~RewardAdInteractionListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoSkip() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnVideoError() = 0;
    // extraInfo: the reward's details as key/value pairs (empty for none).
    virtual void OnRewardArrived(bool isRewardValid, int rewardType,
                                 const std::map<std::string, std::string>& extraInfo) = 0;
};

// Ads that install an app report their download.
class AppDownloadListener {
  public:
    virtual ~AppDownloadListener() = default;
    virtual void OnIdle() = 0;
    virtual void OnDownloadActive(long totalBytes, long currBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void OnDownloadPaused(long totalBytes, long currBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void OnDownloadFailed(long totalBytes, long currBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void OnDownloadFinished(long totalBytes, const std::string& fileName,
                                    const std::string& appName) = 0;
    virtual void OnInstalled(const std::string& fileName, const std::string& appName) = 0;
};

// The SDK's own events of a shown ad (the SDK supplies a default that logs them).
class AdInteractionListener {
  public:
    virtual ~AdInteractionListener() = default;
    virtual void OnAdEvent(int code, const std::map<std::string, std::string>& info) = 0;
};

// Decides whether the SDK may offer another video after the one that paid.
class RewardAdPlayAgainController {
  public:
    virtual ~RewardAdPlayAgainController() = default;
    virtual void GetPlayAgainCondition(int nextPlayAgainCount,
                                       std::function<void(const PlayAgainOffer&)> callback) = 0;
};

// A loaded video, ready to show once.
class RewardVideoAd {
  public:
    virtual ~RewardVideoAd() = default;
    virtual void SetRewardAdInteractionListener(std::shared_ptr<RewardAdInteractionListener>) = 0;
    virtual void SetAgainRewardAdInteractionListener(
        std::shared_ptr<RewardAdInteractionListener>) = 0;
    virtual void SetDownloadListener(std::shared_ptr<AppDownloadListener>) = 0;
    virtual void SetAdInteractionListener(std::shared_ptr<AdInteractionListener>) = 0;
    virtual void SetRewardPlayAgainController(std::shared_ptr<RewardAdPlayAgainController>) = 0;
    virtual void ShowRewardVideoAd() = 0;
    // Null when the ad did not come through the mediation layer.
    virtual const MediationManager* GetMediationManager() const = 0;
};

class RewardVideoAdListener {
  public:
    virtual ~RewardVideoAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) = 0;
    virtual void OnRewardVideoCached() = 0;
    virtual void OnRewardVideoCached(std::shared_ptr<RewardVideoAd> ad) = 0;
};

// Loads ads.
class AdNative {
  public:
    virtual ~AdNative() = default;
    virtual void LoadRewardVideoAd(const AdSlot& slot,
                                   std::shared_ptr<RewardVideoAdListener> listener,
                                   bool callbackOnMainThread) = 0;
};

class AdSdk {
  public:
    using StartCallback = std::function<void(bool success, const std::string& message)>;
    virtual ~AdSdk() = default;
    virtual void Init(const AdConfig& config) = 0;
    virtual void Start(StartCallback done) = 0;
    virtual std::unique_ptr<AdNative> CreateAdNative() = 0;
    virtual std::shared_ptr<AdInteractionListener> DefaultAdInteractionListener() = 0;
    // The SDK's own log.
    virtual void Log(const std::string& text) = 0;
};

}  // namespace sdk
