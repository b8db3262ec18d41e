/*
 * Replaces the advertisement, analytics and remote configuration services with objects that write
 * down what they are asked and answer when a test says so. Calls that a vendor would answer later
 * park their callback, and the test releases it with FinishInit, Fire, Answer or EndFetch.
 * ServiceWorld creates the managers, hands each client over and keeps a plain pointer to it for
 * the test. What the clients record lands in two lists of ServiceWorld, adCalls and events. A test
 * usually calls StartAll, moves time with Wait or Frames and then reads those lists.
 */
#pragma once
// Scripted stand-ins for the three vendor services, and a world holding the service managers
// wired to them: a test makes the services answer exactly as a vendor would, in any order.
#include <map>
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/world.h"
#include "profile/data_create_player.h"
#include "services/ad_client.h"
#include "services/ads_manager.h"
#include "services/advertising.h"
#include "services/analytics.h"
#include "services/remote_config.h"
#include "services/tracking_sender.h"

namespace game::testing {

// The short tags used in the recorded calls. A format that is neither interstitial nor rewarded
// comes out as "banner".
inline const char* FormatName(AdFormat f) {
    return f == AdFormat::Interstitial ? "inter" : f == AdFormat::Rewarded ? "rv" : "banner";
}

// Records what it is asked; a test fires its callbacks.
struct ScriptedAds : AdClient {
    // Belongs to the creator of this client and has to outlive it.
    std::vector<std::string>* calls;
    bool initialized = false;
    std::function<void()> onInitialized;
    std::map<AdFormat, AdCallbacks> callbacks;
    std::map<AdFormat, bool> ready;

    explicit ScriptedAds(std::vector<std::string>* c) : calls(c) {}
    // Only parks the callback. The SDK counts as not initialised until FinishInit is called.
    void Initialize(const std::string&, std::function<void()> done) override {
        calls->push_back("init");
        onInitialized = std::move(done);
    }
    bool IsInitialized() const override { return initialized; }
    void SetCallbacks(AdFormat f, AdCallbacks cb) override { callbacks[f] = std::move(cb); }
    void Load(AdFormat f, const std::string&) override {
        calls->push_back(std::string("load ") + FormatName(f));
    }
    // Looks the format up without operator[], which would add an entry and is not allowed in a
    // const method. A format that was never loaded is not ready.
    bool IsReady(AdFormat f, const std::string&) const override {
        auto it = ready.find(f);
        return it != ready.end() && it->second;
    }
    // Uses up the loaded ad but reports nothing back: the test fires displayed, revenue or hidden
    // itself, in the order it wants to try.
    void Show(AdFormat f, const std::string&) override {
        calls->push_back(std::string("show ") + FormatName(f));
        ready[f] = false;
    }
    void CreateBanner(const std::string&) override { calls->push_back("create banner"); }
    void SetBannerBackgroundColor(const std::string&, engine::Color) override {}
    void ShowBanner(const std::string&) override { calls->push_back("show banner"); }
    void HideBanner(const std::string&) override { calls->push_back("hide banner"); }

    void FinishInit() {
        // Set before the callback runs, so code inside it that asks IsInitialized already gets
        // true.
        initialized = true;
        if (onInitialized) onInitialized();
    }
    // One callback of the SDK by name: loaded, loadFailed, displayed, displayFailed, hidden,
    // clicked, revenue, reward.
    void Fire(AdFormat f, const std::string& what, AdErrorCode code = AdErrorCode::NoFill) {
        // A format without callbacks gets an empty set here, and the checks below skip each one
        // that is not set. A name not in the list does nothing, so a misspelt one passes silently.
        const AdCallbacks& cb = callbacks[f];
        const std::string unit = "unit";
        if (what == "loaded") {
            // Marked ready before the callback, which may want to show the ad straight away. No
            // other event here touches the flag.
            ready[f] = true;
            if (cb.loaded) cb.loaded(unit);
        } else if (what == "loadFailed") {
            if (cb.loadFailed) cb.loadFailed(unit, code);
        } else if (what == "displayed") {
            if (cb.displayed) cb.displayed(unit);
        } else if (what == "displayFailed") {
            if (cb.displayFailed) cb.displayFailed(unit, code);
        } else if (what == "hidden") {
            if (cb.hidden) cb.hidden(unit);
        } else if (what == "clicked") {
            if (cb.clicked) cb.clicked(unit);
        } else if (what == "revenue") {
            if (cb.revenuePaid) cb.revenuePaid(unit);
        } else if (what == "reward") {
            if (cb.rewardReceived) cb.rewardReceived(unit);
        }
    }
};

// Records every event as "name(p1=v1,p2=v2)" and every property as "name=value".
struct RecordingAnalytics : AnalyticsClient {
    std::vector<std::string>* seen;
    // Holds the answer to the dependency check until the test calls Answer, which allows events to
    // be sent while analytics is still undecided.
    std::function<void(DependencyStatus)> pendingCheck;
    bool enabled = false;

    explicit RecordingAnalytics(std::vector<std::string>* s) : seen(s) {}
    // Only remembered for the test to read. Events are recorded even while this is false.
    void SetAnalyticsCollectionEnabled(bool on) override { enabled = on; }
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        pendingCheck = std::move(done);
    }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override {
        std::string line = name + "(";
        for (size_t i = 0; i < params.size(); ++i) {
            if (i) line += ",";
            line += params[i].name + "=";
            std::visit(
                [&](const auto& v) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                        line += v;
                    else
                        line += std::to_string(v);
                },
                params[i].value);
        }
        seen->push_back(line + ")");
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        seen->push_back(name + "=" + value);
    }
    void SetUserId(const std::string& id) override { seen->push_back("user " + id); }
    void SetCurrentScreen(const std::string& name, const std::string&) override {
        seen->push_back("screen " + name);
    }
    void Answer(DependencyStatus status) {
        // Moved out before it is called, so a new check requested from inside the callback is
        // stored and not overwritten.
        auto done = std::move(pendingCheck);
        if (done) done(status);
    }
};

// A remote configuration whose values and fetch outcome the test sets.
struct ScriptedRemoteConfig : RemoteConfigClient {
    DependencyStatus status = DependencyStatus::Available;
    // Three layers: defaults come from the handler, remote is what the test puts on the server,
    // and active is what has been activated. Setting remote alone changes no value that can be
    // read.
    std::map<std::string, std::string> defaults, remote, active;
    TaskState task = TaskState::Completed;
    FetchInfo info{LastFetchStatus::Success, FetchFailureReason::Other, 0};
    std::function<void()> finishFetch;  // set while a fetch is on its way
    std::string token = "tok-5ecret-0000";

    // This call, SetDefaults, Activate and the token request answer inside the call. Fetch is the
    // one that waits, so a test can look at the state in between.
    void CheckDependencies(std::function<void(DependencyStatus)> done) override { done(status); }
    void SetDefaults(std::map<std::string, std::string> d, std::function<void()> done) override {
        defaults = std::move(d);
        done();
    }
    void Fetch(double, std::function<void(TaskState)> done) override {
        // Reads task when the fetch ends and not when it starts, so a test may still choose the
        // outcome in between.
        finishFetch = [this, done] { done(task); };
    }
    void Activate(std::function<void(bool)> done) override {
        // The one place where fetched values become readable. It copies the whole map, so keys
        // missing from remote fall back to the defaults.
        active = remote;
        done(true);
    }
    FetchInfo Info() const override { return info; }
    // An activated value wins over a default. With neither there is no value, which differs from
    // an empty text.
    std::optional<std::string> Value(const std::string& key) const override {
        if (auto it = active.find(key); it != active.end()) return it->second;
        if (auto it = defaults.find(key); it != defaults.end()) return it->second;
        return std::nullopt;
    }
    void RequestInstallationToken(std::function<void(std::string)> done) override { done(token); }
    void EndFetch() {
        // Taken out of the member first, so a fetch started from inside the callback is kept for
        // the next EndFetch.
        auto f = std::move(finishFetch);
        if (f) f();
    }
};

// The four service managers in one world, each on its scripted service, and a profile.
struct ServiceWorld {
    engine::World world;
    std::vector<std::string> adCalls, events;
    // These pointers own nothing. The clients belong to the managers and the managers to their
    // object in the world, so none may be used after a manager receives another client.
    ScriptedAds* ads = nullptr;
    RecordingAnalytics* analytics = nullptr;
    ScriptedRemoteConfig* remote = nullptr;
    BaseTracking* tracking = nullptr;
    AdvertisementService* service = nullptr;
    AdsManager* placement = nullptr;
    RemoteConfigHandler* handler = nullptr;
    DataCreatePlayer profile;
    bool testMode = false;

    ServiceWorld() {
        engine::GameObject* go = world.CreateObject("services");
        tracking = go->AddComponent<BaseTracking>();
        auto a = std::make_unique<RecordingAnalytics>(&events);
        // The pointer is taken before the move, which leaves the unique_ptr empty. The other two
        // clients are handed over in the same way.
        analytics = a.get();
        tracking->SetClient(std::move(a));
        service = go->AddComponent<AdvertisementService>();
        auto s = std::make_unique<ScriptedAds>(&adCalls);
        ads = s.get();
        service->SetClient(std::move(s));
        placement = go->AddComponent<AdsManager>();
        handler = go->AddComponent<RemoteConfigHandler>();
        auto r = std::make_unique<ScriptedRemoteConfig>();
        remote = r.get();
        handler->SetClient(std::move(r));
        // Both hooks are static and shared by all worlds, and they capture this. Only one
        // ServiceWorld may be alive at a time, since a second would take them over and clear them
        // when it goes.
        AdsManager::profile = [this](engine::World&) { return &profile; };
        AdsManager::isTestMode = [this](engine::World&) { return testMode; };
        // One frame of no length, so the new components get a frame before the test begins without
        // any time passing.
        world.Frame(0.f);
    }
    ~ServiceWorld() {
        AdsManager::profile = nullptr;
        AdsManager::isTestMode = nullptr;
    }

    // Analytics ready, the SDK initialised with an interstitial and a video loaded.
    void StartAll() {
        // The order matters: Init leaves the dependency check that Answer then releases, and
        // LoadAds comes before FinishInit, which runs the callback parked by the initialisation.
        tracking->Init();
        analytics->Answer(DependencyStatus::Available);
        service->LoadAds();
        ads->FinishInit();
        placement->Init();
        ads->Fire(AdFormat::Interstitial, "loaded");
        ads->Fire(AdFormat::Rewarded, "loaded");
        // Drops what the start itself recorded, so a test counts from empty lists.
        events.clear();
        adCalls.clear();
    }
    void Frames(int n, float seconds = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) world.Frame(seconds);
    }
    // Runs real (and, at time scale 1, game) time forward.
    void Wait(double seconds) {
        // Steps of 0.1 seconds. Because the sum is rounded, a wait can run one frame longer:
        // Wait(1) takes 11.
        for (double t = 0; t < seconds; t += 0.1) world.Frame(0.1f);
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        // Counts entries of events that begin with the text. An event is recorded as its name and
        // a bracket, so "show" also counts "show_end(...)", while "show(" counts only the event of
        // that exact name.
        for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

}  // namespace game::testing
