/*
 * Turns game happenings into named analytics events and user properties and passes them to the
 * client reached through the manager. Event reports end in LogEvent, which sends, holds or drops;
 * the property setters end in SetUserProperty, which never holds anything. Events held while the
 * manager is not ready leave through PushEventCachedToServer, which has to be called once it is.
 * Level reports also keep start counts in the preference store and share one start time, so a
 * level's start has to be reported before its end.
 */
#include "services/tracking_sender.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "services/analytics_names.h"
#include "services/deferred_call.h"

namespace game {

namespace {

using P = NollenParamNames;
using E = NollenEventName;
using Prop = BasePropertyNames;

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which a plain char can hold for bytes outside ASCII.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

AnalyticsParam Text(const char* name, std::string value) {
    return {name, std::move(value)};
}
AnalyticsParam Int(const char* name, int64_t value) {
    return {name, value};
}
AnalyticsParam Dec(const char* name, double value) {
    return {name, value};
}

// Level 7 is counted under "count_level_7". The counts outlive a session under this key, so a
// changed format would start every level again from 0.
std::string CountKey(int levelID) {
    return "count_level_" + std::to_string(levelID);
}
// Key of the running total of starts over all levels, kept beside the per-level counts.
constexpr const char* kCountNumberLevel = "CountNumberlevel";

}  // namespace

// Uses the manager's world and client at once, so both must exist before a sender is built. The
// start time begins at the present moment, so a level end reported without a start measures from
// construction rather than from 0.
TrackingSenderBase::TrackingSenderBase(BaseTracking& manager) : manager_(manager) {
    current_level_time = manager_.world().time().unscaledTime;
    SetAnalyticsCollectionEnabled(true);
}

// Two is a minimum width and a minus sign counts towards it: 7 gives "07", 123 keeps its three
// digits and -1 gets no zero.
std::string TrackingSenderBase::TwoDigits(int64_t value) {
    return fmt::format("{:02d}", value);
}

std::string TrackingSenderBase::TwoDigits(double value) {
    // NaN and the infinities have no nearest integer, and llround's result for them is
    // unspecified, so they are written as zero.
    if (!std::isfinite(value)) return "00";
    // llround takes halves away from zero: 2.5 gives "03" and -2.5 gives "-3".
    return TwoDigits(int64_t(std::llround(value)));
}

// ---- sending ----

void TrackingSenderBase::LogEvent(const std::string& eventName, std::vector<AnalyticsParam> args) {
    // Validity is tested before readiness, so an event raised while tracking is not valid never
    // enters the held list and cannot be sent later.
    if (!manager_.IsValidTracking()) return;
    if (manager_.IsReady()) {
        manager_.client().LogEvent(eventName, args);
        return;
    }
    // A full list keeps its oldest events and refuses the new one: with a cap of 1000, the 1001st
    // event is lost. The flag limits the warning to one for each filling of the list, not one for
    // each lost event.
    if (listEventCache.size() >= manager_.maxHeldEvents()) {
        if (!warnedFull_)
            engine::log::Warningf(
                "Analytics is not ready and holds {} events already; later events are dropped",
                listEventCache.size());
        warnedFull_ = true;
        return;
    }
    listEventCache.push_back({eventName, std::move(args)});
}

// Tests neither validity nor readiness, so the caller must make sure the client can take events.
void TrackingSenderBase::PushEventCachedToServer() {
    // The list is emptied before the first send, so an event raised and held during the loop joins
    // a fresh list instead of changing the one being walked. The clear is there because a
    // moved-from vector has no guaranteed content.
    std::vector<TrackingEventData> held = std::move(listEventCache);
    listEventCache.clear();
    // Lets the warning appear again if the list fills up a second time.
    warnedFull_ = false;
    for (const TrackingEventData& e : held) manager_.client().LogEvent(e.eventName, e.args);
}

void TrackingSenderBase::SetUserProperty(const std::string& name, const std::string& property) {
    if (!manager_.IsValidTracking() || !manager_.IsReady()) return;
    // The routine runs a frame later, when the manager may be gone. It therefore holds a Ref that
    // it tests before use, and owns lower-cased copies of both texts; it does not touch this
    // sender, which may have been destroyed meanwhile.
    engine::Ref<BaseTracking> owner(&manager_);
    manager_.StartRoutine(CallNextFrame([owner, name = Lower(name), value = Lower(property)] {
        if (owner) owner->client().SetUserProperty(name, value);
    }));
}

void TrackingSenderBase::SetUserId(const std::string& userId) {
    // Nothing is remembered for later: an id given too early is lost, and the caller has to give
    // it again once the manager is ready.
    if (!manager_.IsValidTracking() || !manager_.IsReady()) return;
    manager_.client().SetUserId(userId);
}

void TrackingSenderBase::SetCurrentScreen(const std::string& screenName,
                                          const std::string& screenClass) {
    // Readiness is not asked for here, so a screen change reaches the client even while events are
    // still being held.
    if (!manager_.IsValidTracking()) return;
    manager_.client().SetCurrentScreen(screenName, screenClass);
}

// Goes to the client without any test, since the constructor calls it before readiness can be
// assumed.
void TrackingSenderBase::SetAnalyticsCollectionEnabled(bool enabled) {
    manager_.client().SetAnalyticsCollectionEnabled(enabled);
}

// ---- advertising ----

void TrackingSenderBase::EventAdsCheck(const std::string& paramName, const std::string& location,
                                       const std::string& buttonName) {
    // paramName is the name of the event itself; the parameters are the location and the button.
    LogEvent(paramName, {Text(P::LOCATION, location), Text(P::BUTTON_NAME, buttonName)});
}

// The category and the success flag are accepted but not sent. Custom pairs follow the two fixed
// parameters in the caller's order, and a pair repeating a name is added as a further entry.
void TrackingSenderBase::EventAdsImpression(const std::string&, const std::string& adsType,
                                            const std::string& source, bool,
                                            const TextPairs& custom) {
    std::vector<AnalyticsParam> args{Text(P::AD_TYPE, adsType), Text(P::AD_LOCATION, source)};
    for (const auto& [name, value] : custom) args.push_back({name, value});
    LogEvent(E::ADS_IMPRESSION, std::move(args));
}

void TrackingSenderBase::AdsComplete10() {
    LogEvent(E::ADS_COMPLETE_10);
}
void TrackingSenderBase::AdsComplete20() {
    LogEvent(E::ADS_COMPLETE_20);
}

// ---- resources ----

void TrackingSenderBase::UpdateResource(const std::string& itemCategory,
                                        const std::string& itemName, const std::string& source,
                                        int64_t value, const std::string& type) {
    LogEvent(E::UPDATE_RESOURCE, {Text(P::ITEM_CATEGORY, itemCategory),
                                  Text(P::ITEM_NAME, itemName), Text(P::SOURCE, source),
                                  Int(P::VALUE, value), Text(P::TYPE, type)});
}

// ---- screens and buttons ----

void TrackingSenderBase::ButtonClick(const std::string& buttonName) {
    // The button becomes part of the event name, giving one event per button; the two-argument
    // form sends one shared event name and puts the button in a parameter.
    LogEvent(std::string(E::BUTTON_CLICK) + buttonName);
}

void TrackingSenderBase::ButtonClick(const std::string& buttonCategory,
                                     const std::string& buttonName) {
    LogEvent(E::BUTTON_CLICK,
             {Text(BaseParamNames::CATEGORY, buttonCategory), Text(BaseParamNames::NAME, buttonName)});
}

void TrackingSenderBase::TabToPlay(const TextPairs& custom) {
    std::vector<AnalyticsParam> args;
    for (const auto& [name, value] : custom) args.push_back({name, value});
    LogEvent(E::TAB_TO_PLAY, std::move(args));
}

// As with the one-argument ButtonClick, the popup's name is appended to the event name and no
// parameters are sent.
void TrackingSenderBase::PopupShow(const std::string& popupName) {
    LogEvent(std::string(E::POPUP_SHOW) + popupName);
}
void TrackingSenderBase::PopupClose(const std::string& popupName) {
    LogEvent(std::string(E::POPUP_CLOSE) + popupName);
}

void TrackingSenderBase::EventSpashLoading(double loading_time) {
    LogEvent(E::SPLASH_LOADING, {Dec(P::LOADING_TIME, loading_time)});
}

// ---- stages ----

void TrackingSenderBase::StageStart(int stage, const StageStats& s, const std::string artifacts[4],
                                    const int artifactLevels[4]) {
    // Both arrays are read at indices 0 to 3. The 4 in the signature is not checked by the
    // language, so the caller must pass at least four elements, with empty text and a level of its
    // choice for an unused slot.
    LogEvent(E::STAGE_START,
             {Int(P::STAGE, stage), Dec(P::ATTACK, s.attack), Dec(P::HP, s.hp),
              Dec(P::MOVE_SPEED, s.moveSpeed), Dec(P::ATTACK_SPEED, s.attackSpeed),
              Dec(P::CRIT_CHANCE, s.critChance), Dec(P::CRIT_DAMAGE, s.critDamage),
              Text(P::ARTIFACT_1, artifacts[0]), Text(P::ARTIFACT_2, artifacts[1]),
              Text(P::ARTIFACT_3, artifacts[2]), Text(P::ARTIFACT_4, artifacts[3]),
              Int(P::LEVEL_ARTIFACT_1, artifactLevels[0]), Int(P::LEVEL_ARTIFACT_2, artifactLevels[1]),
              Int(P::LEVEL_ARTIFACT_3, artifactLevels[2]),
              Int(P::LEVEL_ARTIFACT_4, artifactLevels[3])});
}

void TrackingSenderBase::SkillPick(int stage, const std::string& skill) {
    LogEvent(E::SKILL_PICK, {Int(P::STAGE, stage), Text(P::SKILL, skill)});
}

void TrackingSenderBase::StageEnd(int stage, bool win, bool revive, const StageStats& s) {
    // The two flags travel as the integers 1 and 0.
    LogEvent(E::STAGE_END,
             {Int(P::STAGE, stage), Int(P::REVIVE, revive ? 1 : 0), Int(P::WIN, win ? 1 : 0),
              Dec(P::ATTACK, s.attack), Dec(P::HP, s.hp), Dec(P::MOVE_SPEED, s.moveSpeed),
              Dec(P::ATTACK_SPEED, s.attackSpeed), Dec(P::CRIT_CHANCE, s.critChance),
              Dec(P::CRIT_DAMAGE, s.critDamage)});
}

// ---- levels ----

// The retry count is the player's own: how often this level was started before, kept in the
// preference store. The caller's retry argument is not used.
void TrackingSenderBase::EventLevelCheck(const std::string& paramName, int levelID, int) {
    engine::Preferences& prefs = manager_.world().prefs();
    // A level never started has no stored count and reads as 0.
    int count = prefs.GetInt(CountKey(levelID), 0);
    if (paramName == E::LEVEL_START) {
        // Counting comes before the report, so the retry number is the starts before this one: a
        // third start finds 2, stores 3 and sends "02". Other events leave the count alone, so a
        // win in that same attempt also sends "02".
        ++count;
        prefs.SetInt(CountKey(levelID), count);
        int games = prefs.GetInt(kCountNumberLevel, 0) + 1;
        prefs.SetInt(kCountNumberLevel, games);
        // One start time serves all levels; starting another level overwrites it, and
        // EventLevelEnd measures from the latest start.
        current_level_time = manager_.world().time().unscaledTime;
        SetProperty_GameCount(games);
    }
    // A count of 1 means the level was won on its first start. The property then takes this
    // level's number without comparing it with a level reported earlier.
    if (paramName == E::LEVEL_WIN && count == 1) SetProperty_BestLevel(levelID);
    LogEvent(paramName, {Text(P::LEVEL_ID, TwoDigits(int64_t(levelID))),
                         Text(P::LEVEL_RETRY, TwoDigits(int64_t(count - 1)))});
}

void TrackingSenderBase::EventLevelEnd(int levelID, int, const std::string& result) {
    // Unscaled time keeps running while the game is slowed or paused, so such spells count towards
    // the level's duration. 61.4 seconds go out as "61".
    SetProperty_CurrentLevelTime(manager_.world().time().unscaledTime - current_level_time);
    int count = manager_.world().prefs().GetInt(CountKey(levelID), 0);
    LogEvent(E::LEVEL_END, {Text(P::LEVEL_ID, TwoDigits(int64_t(levelID))),
                            Text(P::LEVEL_RETRY, TwoDigits(int64_t(count))),
                            Text(P::RESULT, result)});
}

// The retry number comes from the caller here and in EventInGameDie; the stored start count is not
// consulted.
void TrackingSenderBase::EventInGameAction(int levelID, int levelRetry, double ingameDuration,
                                           int actionIndex) {
    LogEvent(E::IN_GAME_ACTION, {Text(P::LEVEL_ID, TwoDigits(int64_t(levelID))),
                                 Text(P::LEVEL_RETRY, TwoDigits(int64_t(levelRetry))),
                                 Dec(P::IN_GAME_DURATION, ingameDuration),
                                 Text(P::ACTION_INDEX, TwoDigits(int64_t(actionIndex)))});
}

void TrackingSenderBase::EventInGameDie(int levelID, int levelRetry, double ingameDuration) {
    LogEvent(E::IN_GAME_DIE, {Text(P::LEVEL_ID, TwoDigits(int64_t(levelID))),
                              Text(P::LEVEL_RETRY, TwoDigits(int64_t(levelRetry))),
                              Dec(P::IN_GAME_DURATION, ingameDuration)});
}

void TrackingSenderBase::EventTestSegment(int value) {
    LogEvent("test_segment", {Text(P::VALUE, TwoDigits(int64_t(value)))});
}

void TrackingSenderBase::EventPrepareLevel(int levelID) {
    LogEvent(E::PREPARE_LEVEL, {Text(P::LEVEL_ID, TwoDigits(int64_t(levelID)))});
}

// ---- attribution ----

void TrackingSenderBase::Attribution(const char* eventName, const AttributionData& a) {
    using N = AnalyticsStandardNames;
    // Absent values still produce a parameter, so both attribution events have the same five
    // parameters whatever is known.
    auto text = [](const std::optional<std::string>& v) { return v.value_or(std::string()); };
    LogEvent(eventName, {Text(N::PARAMETER_MEDIUM, text(a.trackerName)),
                         Text(N::PARAMETER_SOURCE, text(a.network)),
                         Text(N::PARAMETER_CAMPAIGN, text(a.campaign)),
                         Text(N::PARAMETER_AD_GROUP, text(a.adgroup)),
                         Text(N::PARAMETER_CREATIVE, text(a.creative))});
}

void TrackingSenderBase::EventAppOpen(const AttributionData& attribution) {
    Attribution(AnalyticsStandardNames::EVENT_APP_OPEN, attribution);
}
void TrackingSenderBase::EventCampaignDetails(const AttributionData& attribution) {
    Attribution(AnalyticsStandardNames::EVENT_CAMPAIGN_DETAILS, attribution);
}

// ---- user properties ----

void TrackingSenderBase::SetProperty_CreatedTimestamp(int64_t created_timestamp) {
    // Property values are text, so the setters convert their numbers first. As they end in
    // SetUserProperty, a value set before the manager is ready is lost and must be set again.
    SetUserProperty(Prop::CREATED_TIMESTAMP, std::to_string(created_timestamp));
}
void TrackingSenderBase::SetProperty_RewardAdsWatchCount(int count) {
    // The cast picks the integer overload: an int converts equally well to int64_t and to double,
    // so the call would be ambiguous without it. The same holds for the other int setters.
    SetUserProperty(Prop::RV_WATCHED, TwoDigits(int64_t(count)));
}
void TrackingSenderBase::SetProperty_InterstitialAdsCount(int count) {
    SetUserProperty(Prop::INTER_WATCHED, TwoDigits(int64_t(count)));
}
void TrackingSenderBase::SetProperty_Level(int level) {
    // Written without padding, so level 7 is "7" here, while the best level property would show
    // "07".
    SetUserProperty(Prop::LEVEL, std::to_string(level));
}
void TrackingSenderBase::SetProperty_TestSegment(int value) {
    SetUserProperty(Prop::TEST_SEGMENT, TwoDigits(int64_t(value)));
}
void TrackingSenderBase::SetProperty_BestLevel(int value) {
    SetUserProperty(Prop::BEST_LEVEL, TwoDigits(int64_t(value)));
}
void TrackingSenderBase::SetProperty_Coin(int64_t value) {
    SetUserProperty(Prop::COIN, TwoDigits(value));
}
void TrackingSenderBase::SetProperty_CoinConsumed(int64_t value) {
    SetUserProperty(Prop::COIN_CONSUMED, TwoDigits(value));
}
void TrackingSenderBase::SetProperty_GameCount(int value) {
    SetUserProperty(Prop::GAME_COUNT, TwoDigits(int64_t(value)));
}
void TrackingSenderBase::SetProperty_LoginDayCount(int value) {
    SetUserProperty(Prop::LOGIN_DAY_COUNT, TwoDigits(int64_t(value)));
}
void TrackingSenderBase::SetProperty_LevelIdOrigin(int value) {
    SetUserProperty(Prop::LEVEL_ID_ORIGIN, TwoDigits(int64_t(value)));
}
void TrackingSenderBase::SetProperty_CurrentLevelTime(double value) {
    // A double selects the rounding overload, so the property holds whole seconds.
    SetUserProperty(Prop::CURRENT_LEVEL_TIME, TwoDigits(value));
}
void TrackingSenderBase::SetProperty_PlayTime(double value) {
    SetUserProperty(Prop::PLAY_TIME, TwoDigits(value));
}

}  // namespace game
