/*
 * Drives the remote configuration start-up as a chain of asynchronous steps on the world's
 * handler. CheckApp leads to InitializeRemoteConfig, then FetchDataAsync, FetchComplete and, after
 * a successful fetch, activation and DisplayData. Each step looks the handler up again and stops
 * quietly if there is none. The client is created on first use, and isDone tells other code when
 * the fetch has ended.
 */
#include "services/remote_config.h"

#include <ctime>

#include "platform/log.h"
#include "services/local_remote_config.h"
#include "services/service_settings.h"

namespace game {

namespace {

// Formats in UTC whatever the local time zone: 0 gives "1970-01-01 00:00:00 UTC".
std::string UtcText(int64_t seconds) {
    std::time_t t = std::time_t(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

}  // namespace

std::map<std::string, std::string> RemoteConfigKeys::Defaults() {
    return {{TIME_INTER_COOLDOWN, "10"},
            {TIME_REWARD_COOLDOWN, "30"},
            {TIME_APP_OPEN_ADS_COOLDOWN, "10"}};
}

// client_ stays null in the copy, which then creates its own client with itself as the owner of
// the routines, rather than sharing one tied to the original.
RemoteConfigHandler::RemoteConfigHandler(const RemoteConfigHandler& other)
    : ComponentOf(other), dependencyStatus(other.dependencyStatus), isDone(other.isDone) {}

RemoteConfigClient& RemoteConfigHandler::client() {
    // A client given through SetClient before the first use is kept, and the service settings are
    // then not read here.
    if (!client_) {
        ServiceSettings settings = ServiceSettings::Of(world());
        client_ = std::make_unique<LocalRemoteConfig>(
            *this, settings.remoteConfig, ProfileFile(world(), settings.remoteConfig.fileName));
    }
    return *client_;
}

void RemoteConfigHandler::CheckApp(engine::World& world) {
    RemoteConfigHandler* self = Instance(world);
    if (!self) return;
    // Cleared so that a repeated check waits for its own fetch. If the dependencies are not
    // available the chain ends in the callback and isDone stays false.
    self->isDone = false;
    // The answer comes later, when the handler may be gone, so callbacks hold a Ref and test it
    // before use.
    engine::Ref<RemoteConfigHandler> ref(self);
    self->client().CheckDependencies([ref](DependencyStatus status) {
        if (!ref) return;
        ref->dependencyStatus = status;
        if (status == DependencyStatus::Available) {
            InitializeRemoteConfig(ref->world());
            return;
        }
        engine::log::Errorf("Could not resolve all remote configuration dependencies: {}",
                            DependencyStatusName(status));
    });
}

void RemoteConfigHandler::InitializeRemoteConfig(engine::World& world) {
    RemoteConfigHandler* self = Instance(world);
    if (!self) return;
    engine::Ref<RemoteConfigHandler> ref(self);
    // The fetch starts from the callback, which guarantees that the defaults are set before any
    // fetch result is handled.
    self->client().SetDefaults(RemoteConfigKeys::Defaults(), [ref] {
        if (ref) FetchDataAsync(ref->world());
    });
    // Asked for once, as the service expects; the token itself is a secret and goes nowhere.
    self->client().RequestInstallationToken([](const std::string&) {});
}

void RemoteConfigHandler::FetchDataAsync(engine::World& world) {
    RemoteConfigHandler* self = Instance(world);
    if (!self) return;
    engine::Ref<RemoteConfigHandler> ref(self);
    // An age of 0 asks for fresh values rather than cached ones.
    self->client().Fetch(0, [ref](TaskState task) {
        if (ref) FetchComplete(ref->world(), task);
    });
}

void RemoteConfigHandler::FetchComplete(engine::World& world, TaskState fetchTask) {
    RemoteConfigHandler* self = Instance(world);
    if (!self) return;
    // The task state only selects a log line; the status in Info decides what happens next. A task
    // can be Completed while the fetch status is still Pending.
    switch (fetchTask) {
        case TaskState::Canceled:
            engine::log::Info("Fetch canceled.");
            break;
        case TaskState::Faulted:
            engine::log::Info("Fetch encountered an error.");
            break;
        case TaskState::Completed:
            engine::log::Info("Fetch completed successfully!");
            break;
    }
    FetchInfo info = self->client().Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success: {
            engine::Ref<RemoteConfigHandler> ref(self);
            self->client().Activate([ref](bool) {
                if (!ref) return;
                // Set only once activation has answered, so code waiting on IsDone reads the new
                // values and not the previous ones.
                ref->isDone = true;
                DisplayData(ref->world());
            });
            break;
        }
        case LastFetchStatus::Failure:
            // A failure also counts as done, so waiting code can go on with the values already
            // active or the defaults.
            self->isDone = true;
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                engine::log::Info("Fetch throttled until " + UtcText(info.throttledEndTime));
            else
                engine::log::Info("Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Pending:
            self->isDone = true;
            engine::log::Info("Latest Fetch call still pending.");
            break;
    }
}

void RemoteConfigHandler::DisplayData(engine::World& world) {
    engine::log::Info("Current Data:");
    for (const char* key : {RemoteConfigKeys::TEST_ID, RemoteConfigKeys::TIME_INTER_COOLDOWN,
                            RemoteConfigKeys::TIME_REWARD_COOLDOWN})
        engine::log::Infof("{}: {}", key, GetData(world, key));
}

std::string RemoteConfigHandler::GetData(engine::World& world, const std::string& key) {
    RemoteConfigHandler* self = Instance(world);
    if (!self) return {};
    // A missing key and a key with empty text both give "", so callers cannot tell them apart.
    return self->client().Value(key).value_or(std::string());
}

bool RemoteConfigHandler::IsDone(engine::World& world) {
    RemoteConfigHandler* self = Instance(world);
    return self && self->isDone;
}

}  // namespace game
