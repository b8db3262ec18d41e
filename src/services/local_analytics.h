#pragma once
// LocalAnalytics: the analytics service on this machine. It answers its readiness check after
// the configured delay, and appends one JSON object per event, user property, user id and
// screen to the events file in the profile folder (rotated at a size cap), with the UTC time it
// was received. Nothing leaves the machine.
#include <string>

#include "platform/json_lines.h"
#include "services/analytics.h"
#include "services/service_settings.h"

namespace engine {
class Component;
}

namespace game {

class LocalAnalytics : public AnalyticsClient {
public:
    // Answers come as routines of `owner`; `filePath` "" writes nothing.
    LocalAnalytics(engine::Component& owner, LocalAnalyticsSettings settings, std::string filePath);

    void SetAnalyticsCollectionEnabled(bool enabled) override { enabled_ = enabled; }
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetUserId(const std::string& userId) override;
    void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) override;

    const std::string& path() const { return writer_.path(); }

private:
    void Write(nlohmann::ordered_json line);

    engine::Component& owner_;
    LocalAnalyticsSettings settings_;
    engine::JsonLinesWriter writer_;
    bool enabled_ = false;
};

}  // namespace game
