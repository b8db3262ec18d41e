#pragma once
// Remote configuration: a few tuning values that can change without a new release. The
// handler sets the local defaults, fetches and activates the service's values, and answers
// lookups by key as text. RemoteConfigClient is the service as the handler sees it; without a
// vendor client the local one (local_remote_config.h) serves the values file of the profile.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/singleton.h"
#include "services/dependency_status.h"

namespace game {

struct RemoteConfigKeys {
    static constexpr const char* TEST_ID = "test_id";
    static constexpr const char* TIME_INTER_COOLDOWN = "time_inter_cooldown";
    static constexpr const char* TIME_REWARD_COOLDOWN = "time_reward_cooldown";
    static constexpr const char* TIME_APP_OPEN_ADS_COOLDOWN = "time_app_open_ads_cooldown";
    // The local defaults; "test_id" has none.
    static std::map<std::string, std::string> Defaults();
};

// How an asynchronous call of the service ended.
enum class TaskState { Completed, Faulted, Canceled };

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Other, Throttled };
struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Other;
    int64_t throttledEndTime = 0;  // UTC seconds since 1970, when throttled
};

// The remote-configuration service. Every answer arrives later, on the main thread.
class RemoteConfigClient {
public:
    virtual ~RemoteConfigClient() = default;
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetDefaults(std::map<std::string, std::string> defaults,
                             std::function<void()> done) = 0;
    // Fetches values no older than `cacheAgeSeconds`.
    virtual void Fetch(double cacheAgeSeconds, std::function<void(TaskState)> done) = 0;
    // Makes the fetched values the active ones; the answer says whether anything changed.
    virtual void Activate(std::function<void(bool)> done) = 0;
    virtual FetchInfo Info() const = 0;
    // The active value of the key, else its default; nothing when it has neither.
    virtual std::optional<std::string> Value(const std::string& key) const = 0;
    // The service's installation token (a secret: it is never logged).
    virtual void RequestInstallationToken(std::function<void(std::string)> done) = 0;
};

class RemoteConfigHandler
    : public engine::ComponentOf<RemoteConfigHandler, Singleton<RemoteConfigHandler>> {
public:
    RemoteConfigHandler() = default;
    RemoteConfigHandler(const RemoteConfigHandler& other);  // a copy starts without a client

    // ---- the steps, on the world's one handler ----
    static void CheckApp(engine::World& world);
    static void InitializeRemoteConfig(engine::World& world);
    static void FetchDataAsync(engine::World& world);
    static void FetchComplete(engine::World& world, TaskState fetchTask);
    static void DisplayData(engine::World& world);
    // The current value of the key as text ("" when it has none).
    static std::string GetData(engine::World& world, const std::string& key);
    // The fetch has come to an end, successful or not.
    static bool IsDone(engine::World& world);

    // Replaces the service (a scripted one in tests); the handler owns it.
    void SetClient(std::unique_ptr<RemoteConfigClient> client) { client_ = std::move(client); }
    RemoteConfigClient& client();

    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    bool isDone = false;

private:
    std::unique_ptr<RemoteConfigClient> client_;
};

}  // namespace game
