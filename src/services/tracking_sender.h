#pragma once
// TrackingSenderBase: one operation per report of the tracking plan. Each builds the event name
// and its parameters from the name tables (analytics_names.h) and hands them to its manager,
// which sends, holds or drops them. "00" below: an integer written with at least two digits.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/analytics.h"

namespace game {

// One held event.
struct TrackingEventData {
    std::string eventName;
    std::vector<AnalyticsParam> args;
};

// What the attribution service knows of where the player came from; absent values are sent as
// empty text.
struct AttributionData {
    std::optional<std::string> trackerName, network, campaign, adgroup, creative;
};

class TrackingSenderBase {
public:
    using TextPairs = std::vector<std::pair<std::string, std::string>>;

    explicit TrackingSenderBase(BaseTracking& manager);
    virtual ~TrackingSenderBase() = default;

    // ---- sending ----
    // Dropped inside the development tool, sent when ready, otherwise held (up to the cap).
    void LogEvent(const std::string& eventName, std::vector<AnalyticsParam> args = {});
    // Only when valid and ready (otherwise dropped); set next frame, name and value lower-cased.
    void SetUserProperty(const std::string& name, const std::string& property);
    void SetUserId(const std::string& userId);
    void SetCurrentScreen(const std::string& screenName, const std::string& screenClass);
    void SetAnalyticsCollectionEnabled(bool enabled);
    // Sends every held event in the order raised.
    void PushEventCachedToServer();

    // ---- advertising ----
    void EventAdsCheck(const std::string& paramName, const std::string& location,
                       const std::string& buttonName);
    void EventAdsImpression(const std::string& category, const std::string& adsType,
                            const std::string& source, bool isRequestSuccess,
                            const TextPairs& custom = {});
    void AdsComplete10();
    void AdsComplete20();

    // ---- resources ----
    void UpdateResource(const std::string& itemCategory, const std::string& itemName,
                        const std::string& source, int64_t value, const std::string& type);

    // ---- screens and buttons ----
    void ButtonClick(const std::string& buttonName);
    void ButtonClick(const std::string& buttonCategory, const std::string& buttonName);
    void TabToPlay(const TextPairs& custom);
    void PopupShow(const std::string& popupName);
    void PopupClose(const std::string& popupName);
    void EventSpashLoading(double loading_time);

    // ---- stages ----
    struct StageStats {
        double attack = 0, hp = 0, moveSpeed = 0, attackSpeed = 0, critChance = 0,
               critDamage = 0;
    };
    void StageStart(int stage, const StageStats& stats, const std::string artifacts[4],
                    const int artifactLevels[4]);
    void SkillPick(int stage, const std::string& skill);
    void StageEnd(int stage, bool win, bool revive, const StageStats& stats);

    // ---- levels (bookkeeping in the preference store) ----
    void EventLevelCheck(const std::string& paramName, int levelID, int levelRetry);
    void EventLevelEnd(int levelID, int levelRetry, const std::string& result);
    void EventInGameAction(int levelID, int levelRetry, double ingameDuration, int actionIndex);
    void EventInGameDie(int levelID, int levelRetry, double ingameDuration);
    void EventTestSegment(int value);
    void EventPrepareLevel(int levelID);

    // ---- attribution ----
    void EventAppOpen(const AttributionData& attribution);
    void EventCampaignDetails(const AttributionData& attribution);

    // ---- user properties ----
    void SetProperty_CreatedTimestamp(int64_t created_timestamp);
    void SetProperty_RewardAdsWatchCount(int count);
    void SetProperty_InterstitialAdsCount(int count);
    void SetProperty_Level(int level);
    void SetProperty_TestSegment(int value);
    void SetProperty_BestLevel(int value);
    void SetProperty_Coin(int64_t value);
    void SetProperty_CoinConsumed(int64_t value);
    void SetProperty_GameCount(int value);
    void SetProperty_LoginDayCount(int value);
    void SetProperty_LevelIdOrigin(int value);
    void SetProperty_CurrentLevelTime(double value);
    void SetProperty_PlayTime(double value);

    // "07", "123", "-1".
    static std::string TwoDigits(int64_t value);
    // The nearest whole number, then as TwoDigits.
    static std::string TwoDigits(double value);

    // ---- state ----
    double current_level_time = 0;  // unscaled seconds of the app when the level started
    std::vector<TrackingEventData> listEventCache;

private:
    void Attribution(const char* eventName, const AttributionData& attribution);

    BaseTracking& manager_;
    bool warnedFull_ = false;
};

// The one sender of this game; it adds nothing to the base.
class NollenTrackingSender : public TrackingSenderBase {
public:
    using TrackingSenderBase::TrackingSenderBase;
};

}  // namespace game
