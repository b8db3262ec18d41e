/*
 * Turns analytics calls into JSON objects appended to a local file. Each logging method builds one
 * object, stamps it with UtcNow and hands it to Write, which drops it while collection is
 * disabled. The readiness check is separate: it answers with a configured status through a delayed
 * routine on the owner.
 */
#include "services/local_analytics.h"

#include <chrono>
#include <ctime>

#include "platform/component.h"
#include "services/deferred_call.h"

namespace game {

namespace {

// Seconds and milliseconds come from one clock reading, so they belong to the same instant. The
// fraction is padded to three digits: 5 ms gives ".005Z".
std::string UtcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch())
                     .count() %
                 1000);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return fmt::format("{}.{:03d}Z", text, ms);
}

engine::JsonLinesWriter::Options WriterOptions(const LocalAnalyticsSettings& s) {
    engine::JsonLinesWriter::Options o;
    // A negative size is raised to 0 first; cast directly, -1 would become a huge unsigned limit.
    o.maxBytes = uint64_t(std::max(0, s.maxFileBytes));
    o.keepRotated = s.keepFiles;
    return o;
}

}  // namespace

// settings_ is declared before writer_, so it is already filled when WriterOptions reads it. Keep
// that member order.
LocalAnalytics::LocalAnalytics(engine::Component& owner, LocalAnalyticsSettings settings,
                               std::string filePath)
    : owner_(owner),
      settings_(std::move(settings)),
      writer_(std::move(filePath), WriterOptions(settings_)) {}

void LocalAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    DependencyStatus status = ParseDependencyStatus(settings_.readiness);
    owner_.StartRoutine(CallAfterRealSeconds(settings_.readyDelay, [done, status] {
        if (done) done(status);
    }));
}

void LocalAnalytics::Write(nlohmann::ordered_json line) {
    // enabled_ starts false, so lines are discarded, not queued, until collection is enabled.
    if (!enabled_) return;
    writer_.Append(line);
}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) {
    // Starting from an explicit object makes an event without parameters store {} rather than
    // null. A repeated parameter name keeps the last value.
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
    for (const AnalyticsParam& p : params)
        std::visit([&](const auto& v) { args[p.name] = v; }, p.value);
    Write({{"time", UtcNow()}, {"event", name}, {"params", std::move(args)}});
}

void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    Write({{"time", UtcNow()}, {"user_property", name}, {"value", value}});
}

void LocalAnalytics::SetUserId(const std::string& userId) {
    Write({{"time", UtcNow()}, {"user_id", userId}});
}

void LocalAnalytics::SetCurrentScreen(const std::string& screenName,
                                      const std::string& screenClass) {
    Write({{"time", UtcNow()}, {"screen", screenName}, {"screen_class", screenClass}});
}

}  // namespace game
