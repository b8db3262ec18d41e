/*
 * Starts the analytics service for the whole app and passes events and user properties on to the
 * sender. Client and sender are made on first use. Init hooks the profile's counters to the sender
 * and asks the client for its status; only the answer Available marks the manager ready and pushes
 * out what was held. OnDestroy takes the profile hook away again.
 */
#include "services/analytics.h"

#include "platform/log.h"
#include "profile/data_create_player.h"
#include "services/analytics_names.h"
#include "services/local_analytics.h"
#include "services/service_settings.h"
#include "services/tracking_sender.h"

namespace game {

BaseTracking::BaseTracking() = default;
// Only the base is copied. The flags and the held-event limit start at their defaults, so a copy
// needs its own Init.
BaseTracking::BaseTracking(const BaseTracking& other) : ComponentOf(other) {}
BaseTracking::~BaseTracking() = default;

AnalyticsClient& BaseTracking::client() {
    if (!client_) {
        ServiceSettings settings = ServiceSettings::Of(world());
        client_ = std::make_unique<LocalAnalytics>(
            *this, settings.analytics, ProfileFile(world(), settings.analytics.fileName));
    }
    return *client_;
}

TrackingSenderBase& BaseTracking::sender() {
    if (!sender_) {
        // Zero marks the limit as unread, so a setting of 0 or below is raised to 1; a plain cast
        // would turn -5 into a huge size_t.
        if (maxHeldEvents_ == 0)
            maxHeldEvents_ = size_t(std::max(1, ServiceSettings::Of(world()).analytics.maxHeldEvents));
        sender_ = std::make_unique<NollenTrackingSender>(*this);
    }
    return *sender_;
}

bool BaseTracking::IsValidTracking() {
    return !(isEditor && isEditor(world()));
}

void BaseTracking::Init() {
    if (started_) return;
    started_ = true;
    sender();
    ConnectProfile();
    engine::Ref<BaseTracking> self(this);
    // The answer may arrive after the manager is gone, so the handler holds a Ref and tests it
    // first.
    client().CheckAndFixDependencies([self](DependencyStatus status) {
        if (self) self->BecameReady(status);
    });
}

void BaseTracking::BecameReady(DependencyStatus status) {
    if (status != DependencyStatus::Available) {
        engine::log::Errorf("Could not resolve all analytics dependencies: {}",
                            DependencyStatusName(status));
        return;
    }
    isReady_ = true;
    sender().PushEventCachedToServer();
}

// The profile reports its counters by their property names; each goes through the sender's
// operation for it, which writes the value as the tracking plan wants it.
void BaseTracking::ConnectProfile() {
    profileConnected_ = true;
    engine::Ref<BaseTracking> self(this);
    DataCreatePlayer::OnUserPropertyChanged() = [self](std::string_view name, int64_t value) {
        if (!self) return;
        TrackingSenderBase& s = self->sender();
        // The string_view makes this a comparison of text, not of addresses. A counter outside
        // these three, say coin at 250, goes out under its own name as "250".
        if (name == BasePropertyNames::CREATED_TIMESTAMP)
            s.SetProperty_CreatedTimestamp(value);
        else if (name == BasePropertyNames::RV_WATCHED)
            s.SetProperty_RewardAdsWatchCount(int(value));
        else if (name == BasePropertyNames::INTER_WATCHED)
            s.SetProperty_InterstitialAdsCount(int(value));
        else
            s.SetUserProperty(std::string(name), std::to_string(value));
    };
}

void BaseTracking::LogEvent(const std::string& name, std::vector<AnalyticsParam> params) {
    sender().LogEvent(name, std::move(params));
}

void BaseTracking::SetUserProperty(const std::string& name, const std::string& value) {
    sender().SetUserProperty(name, value);
}

void BaseTracking::OnDestroy() {
    SingletonMonoDontDestroy::OnDestroy();
    // A manager that never ran Init must not clear a handler that another one set.
    if (profileConnected_) DataCreatePlayer::OnUserPropertyChanged() = nullptr;
}

}  // namespace game
