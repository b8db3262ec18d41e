#include "services/advertising.h"

#include "platform/log.h"

namespace game {

void LocalAdClient::Initialize() {
    engine::log::Info("[ads] initialize (local client, no advertisements)");
}
void LocalAdClient::LoadInterstitial() {
    engine::log::Info("[ads] load interstitial");
}
void LocalAdClient::LoadRewarded() {
    engine::log::Info("[ads] load rewarded video");
}

void LocalAdClient::ShowInterstitial(std::function<void()>, std::function<void()> failed) {
    engine::log::Info("[ads] show interstitial: none available");
    if (failed) failed();
}

void LocalAdClient::ShowRewarded(std::function<void()>, std::function<void()> failed,
                                 std::function<void()>) {
    engine::log::Info("[ads] show rewarded video: none available");
    if (failed) failed();
}

AdvertisementManager::AdvertisementManager(const AdvertisementManager& other)
    : ComponentOf(other), client_(std::make_unique<LocalAdClient>()) {}

void AdvertisementManager::Init() {
    if (initialized_) return;
    client_->Initialize();
    initialized_ = true;
}

void AdvertisementManager::LoadAds() {
    client_->LoadInterstitial();
    client_->LoadRewarded();
}

void AdvertisementManager::ShowVideo(std::function<void()> finished, std::function<void()> failed,
                                     std::function<void()> skipped) {
    client_->ShowRewarded(std::move(finished), std::move(failed), std::move(skipped));
}

void AdvertisementManager::RequestInterstitial(const std::string& location,
                                               const std::string& buttonName) {
    locationInterstitial = location;
    buttonNameInterstitial = buttonName;
    client_->LoadInterstitial();
}

void AdvertisementManager::ShowInterstitial(std::function<void()> success,
                                            std::function<void()> failed) {
    client_->ShowInterstitial(std::move(success), std::move(failed));
}

void AdsManager::Init() {
    if (initialized_) return;
    initialized_ = true;
    if (AdvertisementManager* ads = AdvertisementManager::Instance(world()))
        ads->RequestInterstitial("start", "boot");
}

void AdsManager::ShowInterstitial(const std::string& location, const std::string& buttonName,
                                  std::function<void()> done) {
    AdvertisementManager* ads = AdvertisementManager::Instance(world());
    if ((isTestMode && isTestMode(world())) || !ads) {
        if (done) done();
        return;
    }
    ads->locationInterstitial = location;
    ads->buttonNameInterstitial = buttonName;
    ads->ShowInterstitial(done, done);
}

}  // namespace game
