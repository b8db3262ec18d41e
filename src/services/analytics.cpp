#include "services/analytics.h"

#include "platform/log.h"
#include "profile/data_create_player.h"

namespace game {

namespace {
std::string Describe(const AnalyticsParam& p) {
    return std::visit(
        [&](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                return p.name + "=\"" + v + "\"";
            else
                return p.name + "=" + fmt::format("{}", v);
        },
        p.value);
}
}  // namespace

void LocalAnalyticsClient::Start() {
    engine::log::Info("[analytics] start (local client, nothing is sent)");
}

void LocalAnalyticsClient::LogEvent(const std::string& name,
                                    const std::vector<AnalyticsParam>& params) {
    std::string line = "[analytics] event " + name;
    for (const AnalyticsParam& p : params) line += " " + Describe(p);
    engine::log::Info(line);
}

void LocalAnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
    engine::log::Infof("[analytics] user property {}=\"{}\"", name, value);
}

void LocalAnalyticsClient::SetCurrentScreen(const std::string& screen) {
    engine::log::Infof("[analytics] screen {}", screen);
}

BaseTracking::BaseTracking(const BaseTracking& other)
    : ComponentOf(other), client_(std::make_unique<LocalAnalyticsClient>()) {}

void BaseTracking::Init() {
    if (isReady_) return;
    client_->Start();
    isReady_ = true;
    engine::Ref<BaseTracking> self(this);
    DataCreatePlayer::OnUserPropertyChanged() = [self](std::string_view name, int64_t value) {
        if (self) self->SetUserProperty(std::string(name), std::to_string(value));
    };
    for (Held& held : listEventCache) client_->LogEvent(held.name, held.params);
    listEventCache.clear();
}

void BaseTracking::LogEvent(const std::string& name, std::vector<AnalyticsParam> params) {
    if (!isReady_) {
        listEventCache.push_back({name, std::move(params)});
        return;
    }
    client_->LogEvent(name, params);
}

void BaseTracking::SetUserProperty(const std::string& name, const std::string& value) {
    client_->SetUserProperty(name, value);
}

void BaseTracking::OnDestroy() {
    SingletonMonoDontDestroy::OnDestroy();
    if (isReady_) DataCreatePlayer::OnUserPropertyChanged() = nullptr;
}

}  // namespace game
