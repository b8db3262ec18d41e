#pragma once
// Analytics: the client interface through which the game reports events and user properties,
// the local client that only logs what it was asked (until a vendor client is connected), and
// BaseTracking, the app-wide manager that starts the service.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/singleton.h"

namespace game {

// One event parameter: text, integer or decimal.
struct AnalyticsParam {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void Start() = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void SetCurrentScreen(const std::string& screen) = 0;
};

// Logs every request as one information line; sends nothing anywhere.
class LocalAnalyticsClient : public AnalyticsClient {
public:
    void Start() override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetCurrentScreen(const std::string& screen) override;
};

class BaseTracking
    : public engine::ComponentOf<BaseTracking, SingletonMonoDontDestroy<BaseTracking>> {
public:
    BaseTracking() = default;
    BaseTracking(const BaseTracking&);  // a copy gets its own local client

    // ---- service ----
    // Starts the client and connects the profile's user-property reports to it.
    void Init();
    bool IsReady() const { return isReady_; }
    // Replaces the client (a vendor one); the manager owns it.
    void SetClient(std::unique_ptr<AnalyticsClient> client) { client_ = std::move(client); }
    AnalyticsClient& client() { return *client_; }

    // ---- reports; held until the service is ready ----
    void LogEvent(const std::string& name, std::vector<AnalyticsParam> params = {});
    void SetUserProperty(const std::string& name, const std::string& value);

    void OnDestroy() override;

private:
    struct Held {
        std::string name;
        std::vector<AnalyticsParam> params;
    };
    std::unique_ptr<AnalyticsClient> client_ = std::make_unique<LocalAnalyticsClient>();
    std::vector<Held> listEventCache;  // events raised before Init
    bool isReady_ = false;
};

}  // namespace game
