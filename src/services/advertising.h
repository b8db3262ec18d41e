#pragma once
// Advertising: the client interface to an ad-mediation service, the local client that only
// logs what it was asked (no advertisement is ever shown), and the two managers the game talks
// to: AdvertisementManager drives the client, AdsManager decides whether an advertisement may
// be shown and labels the requests.
#include <functional>
#include <memory>
#include <string>

#include "runtime/singleton.h"

namespace game {

class AdClient {
public:
    virtual ~AdClient() = default;
    virtual void Initialize() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadRewarded() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual bool IsRewardedReady() const = 0;
    // Calls exactly one of the callbacks.
    virtual void ShowInterstitial(std::function<void()> closed, std::function<void()> failed) = 0;
    virtual void ShowRewarded(std::function<void()> finished, std::function<void()> failed,
                              std::function<void()> skipped) = 0;
};

// Logs every request; has no advertisements, so every show fails at once.
class LocalAdClient : public AdClient {
public:
    void Initialize() override;
    void LoadInterstitial() override;
    void LoadRewarded() override;
    bool IsInterstitialReady() const override { return false; }
    bool IsRewardedReady() const override { return false; }
    void ShowInterstitial(std::function<void()> closed, std::function<void()> failed) override;
    void ShowRewarded(std::function<void()> finished, std::function<void()> failed,
                      std::function<void()> skipped) override;
};

class AdvertisementManager
    : public engine::ComponentOf<AdvertisementManager,
                                 SingletonMonoDontDestroy<AdvertisementManager>> {
public:
    AdvertisementManager() = default;
    AdvertisementManager(const AdvertisementManager&);  // a copy gets its own local client

    void Init();
    void LoadAds();
    void ShowVideo(std::function<void()> finished, std::function<void()> failed,
                   std::function<void()> skipped);
    void RequestInterstitial(const std::string& location, const std::string& buttonName);
    void ShowInterstitial(std::function<void()> success, std::function<void()> failed);
    bool IsReadyVideo() const { return client_->IsRewardedReady(); }
    bool IsLoadedInterstitial() const { return client_->IsInterstitialReady(); }
    bool initialized() const { return initialized_; }
    void SetClient(std::unique_ptr<AdClient> client) { client_ = std::move(client); }

    std::string locationInterstitial, buttonNameInterstitial;  // labels of the current request
    std::string locationReward, buttonNameReward;

private:
    std::unique_ptr<AdClient> client_ = std::make_unique<LocalAdClient>();
    bool initialized_ = false;
};

class AdsManager : public engine::ComponentOf<AdsManager, SingletonMonoDontDestroy<AdsManager>> {
public:
    // Requests the first interstitial.
    void Init();
    // No interstitial in test mode; otherwise asks the service to show one.
    void ShowInterstitial(const std::string& location, const std::string& buttonName,
                          std::function<void()> done);
    bool initialized() const { return initialized_; }
    // Whether the app runs in test mode (the game manager's flag, connected by the app).
    // Unset: not in test mode.
    static inline std::function<bool(engine::World&)> isTestMode;

private:
    bool initialized_ = false;
};

}  // namespace game
