#pragma once
// LocalRemoteConfig: the remote-configuration service on this machine. A fetch reads the values
// file in the profile folder (a JSON object of key -> text, numbers and true/false accepted as
// text) after the configured delay, and ends as configured: success, failure, throttled or
// pending. A missing or broken file is a failed fetch, and the defaults stay.
#include <map>
#include <random>
#include <string>

#include "services/remote_config.h"
#include "services/service_settings.h"

namespace engine {
class Component;
}

namespace game {

class LocalRemoteConfig : public RemoteConfigClient {
public:
    // Answers come as routines of `owner`; `valuesFile` "" means there is no profile folder.
    LocalRemoteConfig(engine::Component& owner, LocalRemoteConfigSettings settings,
                      std::string valuesFile);

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(std::map<std::string, std::string> defaults,
                     std::function<void()> done) override;
    void Fetch(double cacheAgeSeconds, std::function<void(TaskState)> done) override;
    void Activate(std::function<void(bool)> done) override;
    FetchInfo Info() const override { return info_; }
    std::optional<std::string> Value(const std::string& key) const override;
    void RequestInstallationToken(std::function<void(std::string)> done) override;

    // Reads a values file through the one JSON reader: false (with one line naming the file)
    // when it is missing, larger than a values file can be (1 MB), nested too deep or not a JSON
    // object; keys whose value is not text, a number or true/false are skipped.
    static bool ReadValues(const std::string& path, std::map<std::string, std::string>& out);

private:
    TaskState FinishFetch();

    engine::Component& owner_;
    LocalRemoteConfigSettings settings_;
    std::string valuesFile_;
    std::map<std::string, std::string> defaults_, fetched_, active_;
    FetchInfo info_;
    std::string token_;
};

}  // namespace game
