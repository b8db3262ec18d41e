#pragma once
// Analytics: the service as the game sees it (AnalyticsClient) and BaseTracking, the app-wide
// manager that starts it and says when it is ready. Reports are built by the sender
// (tracking_sender.h); events raised before the service is ready are held and sent, in order,
// once it is. Without a vendor client the local one (local_analytics.h) writes every event as
// one JSON line into the profile folder.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/singleton.h"
#include "services/dependency_status.h"

namespace game {

class TrackingSenderBase;

// One event parameter: text, integer or decimal.
struct AnalyticsParam {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};

// The analytics service. Calls are made on the main thread; the readiness answer comes later.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetCurrentScreen(const std::string& screenName,
                                  const std::string& screenClass) = 0;
};

// The service's own names for the app-open and campaign events and their parameters.
struct AnalyticsStandardNames {
    static constexpr const char* EVENT_APP_OPEN = "app_open";
    static constexpr const char* EVENT_CAMPAIGN_DETAILS = "campaign_details";
    static constexpr const char* PARAMETER_MEDIUM = "medium";
    static constexpr const char* PARAMETER_SOURCE = "source";
    static constexpr const char* PARAMETER_CAMPAIGN = "campaign";
    static constexpr const char* PARAMETER_AD_GROUP = "ad_group";
    static constexpr const char* PARAMETER_CREATIVE = "creative";
};

class BaseTracking
    : public engine::ComponentOf<BaseTracking, SingletonMonoDontDestroy<BaseTracking>> {
public:
    BaseTracking();
    BaseTracking(const BaseTracking& other);  // a copy starts without a client or sender
    ~BaseTracking() override;

    // Whether the game runs inside the development tool (set by the app); unset: it does not.
    static inline std::function<bool(engine::World&)> isEditor;

    // ---- service ----
    // Makes the sender, starts the readiness check, and connects the profile's user-property
    // reports. A second call changes nothing.
    virtual void Init();
    bool IsReady() const { return isReady_; }
    // Tracking is off inside the development tool.
    bool IsValidTracking();
    // The sender (made on first use, so reports raised before Init are held too).
    TrackingSenderBase& sender();
    // Replaces the service (a scripted one in tests, or a vendor one); the manager owns it.
    void SetClient(std::unique_ptr<AnalyticsClient> client) { client_ = std::move(client); }
    AnalyticsClient& client();
    // Events held at most while the service is not ready (from the settings).
    size_t maxHeldEvents() const { return maxHeldEvents_; }

    // ---- shortcuts to the sender ----
    void LogEvent(const std::string& name, std::vector<AnalyticsParam> params = {});
    void SetUserProperty(const std::string& name, const std::string& value);

    void OnDestroy() override;

private:
    void ConnectProfile();
    void BecameReady(DependencyStatus status);

    std::unique_ptr<AnalyticsClient> client_;
    std::unique_ptr<TrackingSenderBase> sender_;
    size_t maxHeldEvents_ = 0;  // 0: not read from the settings yet
    bool isReady_ = false;
    bool started_ = false;
    bool profileConnected_ = false;
};

}  // namespace game
