/*
 * Serves configuration values from a local JSON file while imitating an asynchronous service.
 * Values move through three maps: SetDefaults fills defaults_, a successful Fetch fills fetched_,
 * and Activate copies fetched_ to active_. Lookups see only active_ and defaults_, so a fetch has
 * no visible effect on values until Activate is called. Callbacks are delivered by routines
 * started on the owner, after a configured delay or on the next frame.
 */
#include "services/local_remote_config.h"

#include <chrono>
#include <filesystem>

#include "platform/component.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "services/deferred_call.h"

namespace game {

namespace {

// A values file is a handful of keys: the reader's size limit for it is far below a data file's.
constexpr size_t kMaxValuesFileBytes = size_t(1) << 20;

int64_t NowUtcSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Numbers keep their JSON spelling, so 10 becomes "10" and 1.5 becomes "1.5". Null, arrays and
// objects have no text form here and give nullopt.
std::optional<std::string> AsText(const engine::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number()) return v.dump();
    return std::nullopt;
}

}  // namespace

LocalRemoteConfig::LocalRemoteConfig(engine::Component& owner, LocalRemoteConfigSettings settings,
                                     std::string valuesFile)
    : owner_(owner), settings_(std::move(settings)), valuesFile_(std::move(valuesFile)) {}

void LocalRemoteConfig::CheckDependencies(std::function<void(DependencyStatus)> done) {
    DependencyStatus status = ParseDependencyStatus(settings_.dependency);
    owner_.StartRoutine(CallAfterRealSeconds(settings_.checkDelay, [done, status] {
        if (done) done(status);
    }));
}

void LocalRemoteConfig::SetDefaults(std::map<std::string, std::string> defaults,
                                    std::function<void()> done) {
    // The whole map is replaced, not merged, and lookups use it at once; only the callback waits
    // for the next frame.
    defaults_ = std::move(defaults);
    owner_.StartRoutine(CallNextFrame(std::move(done)));
}

// The cache age is ignored: each call schedules a new read. Info reports Pending until FinishFetch
// runs after the delay.
void LocalRemoteConfig::Fetch(double, std::function<void(TaskState)> done) {
    info_.lastFetchStatus = LastFetchStatus::Pending;
    owner_.StartRoutine(CallAfterRealSeconds(settings_.fetchDelay, [this, done] {
        TaskState task = FinishFetch();
        if (done) done(task);
    }));
}

TaskState LocalRemoteConfig::FinishFetch() {
    // The reset clears an earlier failure reason and throttle end, and puts the status back to
    // Pending, which the "pending" outcome relies on.
    info_ = {};
    const std::string& outcome = settings_.outcome;
    if (outcome == "pending") return TaskState::Completed;  // the status stays Pending
    if (outcome == "throttled") {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Throttled;
        // The end is an absolute time: a fetch finishing at second 1000 with 60 throttle seconds
        // gives 1060.
        info_.throttledEndTime = NowUtcSeconds() + int64_t(settings_.throttleSeconds);
        return TaskState::Faulted;
    }
    std::map<std::string, std::string> values;
    // The file is read only when the outcome is "success". An unrecognised outcome therefore ends
    // as a failure with the reason left at Other.
    if (outcome != "success" || !ReadValues(valuesFile_, values)) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        return TaskState::Faulted;
    }
    // Replaced only after a complete read, so a failed fetch keeps the previously fetched values.
    // Keys no longer in the file disappear here.
    fetched_ = std::move(values);
    info_.lastFetchStatus = LastFetchStatus::Success;
    return TaskState::Completed;
}

bool LocalRemoteConfig::ReadValues(const std::string& path,
                                   std::map<std::string, std::string>& out) {
    if (path.empty()) {
        engine::log::Warning("Remote configuration: no profile folder, so no values file");
        return false;
    }
    std::error_code ec;
    // The error_code overload reports a file system error as false instead of throwing, so an
    // unreadable path ends as missing too.
    if (!std::filesystem::is_regular_file(path, ec)) {
        // The usual case: nothing was ever fetched into this profile.
        engine::log::Infof("Remote configuration: {} is missing", path);
        return false;
    }
    engine::JsonLimits limits;
    limits.maxBytes = kMaxValuesFileBytes;
    std::string error;
    std::optional<engine::Json> doc = engine::ReadJsonFile(path, error, limits);
    if (!doc) {
        engine::log::Warningf("Remote configuration: {}: {}", path, error);
        return false;
    }
    if (!doc->is_object()) {
        engine::log::Warningf("Remote configuration: {} is not a JSON object of values", path);
        return false;
    }
    for (const auto& [key, value] : doc->items()) {
        if (auto textValue = AsText(value))
            out[key] = *textValue;
        else
            engine::log::Warningf(
                "Remote configuration: {}: \"{}\" is not text or a number; skipped", path, key);
    }
    return true;
}

void LocalRemoteConfig::Activate(std::function<void(bool)> done) {
    // The comparison has to precede the copy, or it would always find the maps equal. A second
    // Activate without a new fetch answers false.
    bool changed = active_ != fetched_;
    active_ = fetched_;
    owner_.StartRoutine(CallNextFrame([done, changed] {
        if (done) done(changed);
    }));
}

std::optional<std::string> LocalRemoteConfig::Value(const std::string& key) const {
    // An active value wins even when it is empty text; the default is used only if the key is
    // absent.
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return std::nullopt;
}

void LocalRemoteConfig::RequestInstallationToken(std::function<void(std::string)> done) {
    // The token of 32 hexadecimal digits is made on the first request and kept in memory, so later
    // requests to this object get the same one.
    if (token_.empty()) {
        std::random_device device;
        static constexpr char kDigits[] = "0123456789abcdef";
        for (int i = 0; i < 32; ++i) token_ += kDigits[device() % 16];
    }
    owner_.StartRoutine(CallNextFrame([done, token = token_] {
        if (done) done(token);
    }));
}

}  // namespace game
