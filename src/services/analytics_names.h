/*
 * Holds the fixed texts that reports are built from, grouped by the place they take in a report:
 * event name, parameter key, user property, or the button or popup part of an event name. Some
 * event and property texts are prefixes that end in an underscore and need a further part
 * appended; the rest are used whole. The constants are plain C strings, so code that compares them
 * needs a std::string or string_view on one side, as BaseTracking does for the profile's counters.
 * A changed value would be reported as a different name, while renaming a constant leaves the
 * reports as they are.
 */
#pragma once
// The tracking plan's names: events, parameters, user properties, buttons and popups, exactly
// as the analytics dashboards know them (misspellings included: they are the names in use).
namespace game {

// Event names. The constant and its text do not always agree, so look up the text when matching a
// report to code: SPLASH_LOADING, for example, is sent as splash_to_home.
struct NollenEventName {
    static constexpr const char* TAB_TO_PLAY = "tab_to_play";
    // The underscore is already part of the prefix, so the button name follows directly: with
    // GAMEPLAY_HINT_BUTTON the event is button_click_gameplay_hint_button.
    static constexpr const char* BUTTON_CLICK = "button_click_";  // + a button name
    static constexpr const char* STAGE_START = "stage_start";
    static constexpr const char* STAGE_END = "stage_end";
    // The missing "r" in the text is part of the name in use; correcting it here would start a
    // second event.
    static constexpr const char* UPDATE_RESOURCE = "update_resouce";
    // The same text as BasePropertyNames::ONLINE_TIME, but this one names an event and that one a
    // user property, so they are not interchangeable.
    static constexpr const char* online_time = "online_time";
    static constexpr const char* ADS_IMPRESSION = "ads_impression";
    static constexpr const char* SKILL_PICK = "skill_pick";
    // A whole name, like ADS_COMPLETE_20 below; the number belongs to the text and nothing is
    // appended.
    static constexpr const char* ADS_COMPLETE_10 = "ads_complete_10";
    static constexpr const char* ADS_COMPLETE_20 = "ads_complete_20";
    static constexpr const char* SPLASH_LOADING = "splash_to_home";
    static constexpr const char* PREPARE_LEVEL = "prepare_level";
    // Pairs with POPUP_CLOSE: the same popup name must follow both prefixes for the two events to
    // match, as in popup_show_shop and popup_close_shop.
    static constexpr const char* POPUP_SHOW = "popup_show_";    // + a popup name
    static constexpr const char* POPUP_CLOSE = "popup_close_";  // + a popup name
    static constexpr const char* LEVEL_START = "level_start";
    static constexpr const char* LEVEL_WIN = "level_win";
    static constexpr const char* LEVEL_LOSE = "level_lose";
    static constexpr const char* IN_GAME_ACTION = "ingame_action";
    static constexpr const char* IN_GAME_DIE = "ingame_die";
    // Level 12, for example, gives complete_lv_12, so each level has an event name of its own.
    static constexpr const char* COMPLETE_LV = "complete_lv_";  // + a level

    // The ad groups below do not share one set of steps. This one has click and skip, the
    // interstitial group has show next to impress, and the banner and oaa groups have neither
    // success nor fail. Check that a step exists before treating the formats alike.
    static constexpr const char* AD_RV_CLICK = "ad_rv_click";
    static constexpr const char* AD_RV_ELIGIBLE = "ad_rv_eligible";
    static constexpr const char* AD_RV_REQUEST = "ad_rv_request";
    static constexpr const char* AD_RV_FILL = "ad_rv_fill";
    static constexpr const char* AD_RV_IMPRESS = "ad_rv_impress";
    static constexpr const char* AD_RV_SUCCESS = "ad_rv_success";
    static constexpr const char* AD_RV_FAIL = "ad_rv_fail";
    static constexpr const char* AD_RV_SKIP = "ad_rv_skip";
    static constexpr const char* AD_RV_CLOSED = "ad_rv_closed";

    static constexpr const char* AD_INTERSTITIAL_ELIGIBLE = "ad_interstitial_eligible";
    static constexpr const char* AD_INTERSTITIAL_REQUEST = "ad_interstitial_request";
    static constexpr const char* AD_INTERSTITIAL_FILL = "ad_interstitial_fill";
    static constexpr const char* AD_INTERSTITIAL_SHOW = "ad_interstitial_show";
    static constexpr const char* AD_INTERSTITIAL_IMPRESS = "ad_interstitial_impress";
    static constexpr const char* AD_INTERSTITIAL_SUCCESS = "ad_interstitial_success";
    static constexpr const char* AD_INTERSTITIAL_FAIL = "ad_interstitial_fail";
    static constexpr const char* AD_INTERSTITIAL_CLOSED = "ad_interstitial_closed";

    static constexpr const char* AD_BANNER_ELIGIBLE = "ad_banner_eligible";
    static constexpr const char* AD_BANNER_REQUEST = "ad_banner_request";
    static constexpr const char* AD_BANNER_FILL = "ad_banner_fill";
    static constexpr const char* AD_BANNER_IMPRESS = "ad_banner_impress";
    static constexpr const char* AD_BANNER_CLOSED = "ad_banner_closed";

    static constexpr const char* AD_OAA_ELIGIBLE = "ad_oaa_eligible";
    static constexpr const char* AD_OAA_REQUEST = "ad_oaa_request";
    static constexpr const char* AD_OAA_FILL = "ad_oaa_fill";
    static constexpr const char* AD_OAA_IMPRESS = "ad_oaa_impress";
    static constexpr const char* AD_OAA_CLOSED = "ad_oaa_closed";

    // Unlike the groups above, this name carries no ad format.
    static constexpr const char* AD_RETRY = "ad_retry";

    static constexpr const char* AdLocSceneLoadData = "scene_load_data";
    static constexpr const char* ShowAdsFailed = "show_ads_failed";
    static constexpr const char* AdsSkipped = "ads_skipped";
    // A separate event from LEVEL_WIN and LEVEL_LOSE, and from STAGE_END.
    static constexpr const char* LEVEL_END = "level_end";
};

// Parameter keys, the name half of an AnalyticsParam. The value's type is chosen where the
// parameter is built, not here.
struct NollenParamNames {
    static constexpr const char* STAGE = "stage";
    static constexpr const char* ATTACK = "attack";
    static constexpr const char* HP = "hp";
    static constexpr const char* MOVE_SPEED = "move_speed";
    static constexpr const char* ATTACK_SPEED = "attack_speed";
    static constexpr const char* CRIT_CHANCE = "crit_chance";
    static constexpr const char* CRIT_DAMAGE = "crit_damage";
    // Four numbered keys, each with a level_ partner below: artifact_2 belongs with
    // level_artifact_2. The number must be the same in both.
    static constexpr const char* ARTIFACT_1 = "artifact_1";
    static constexpr const char* ARTIFACT_2 = "artifact_2";
    static constexpr const char* ARTIFACT_3 = "artifact_3";
    static constexpr const char* ARTIFACT_4 = "artifact_4";
    static constexpr const char* LEVEL_ARTIFACT_1 = "level_artifact_1";
    static constexpr const char* LEVEL_ARTIFACT_2 = "level_artifact_2";
    static constexpr const char* LEVEL_ARTIFACT_3 = "level_artifact_3";
    static constexpr const char* LEVEL_ARTIFACT_4 = "level_artifact_4";
    static constexpr const char* WIN = "win";
    static constexpr const char* REVIVE = "revive";
    static constexpr const char* SKILL = "skill";
    static constexpr const char* ITEM_CATEGORY = "item_category";
    static constexpr const char* ITEM_NAME = "item_name";
    static constexpr const char* SOURCE = "source";
    static constexpr const char* VALUE = "value";
    static constexpr const char* TYPE = "type";
    static constexpr const char* LOADING_TIME = "loading_time";
    static constexpr const char* LEVEL_ID = "level_id";
    static constexpr const char* LEVEL_RETRY = "level_retry";
    static constexpr const char* RESULT = "result";
    static constexpr const char* IN_GAME_ACTION_COUNT = "ingame_action_count";
    static constexpr const char* IN_GAME_DURATION = "ingame_duration";
    static constexpr const char* ACTION_INDEX = "action_index";
    static constexpr const char* LOCATION = "location";
    static constexpr const char* BUTTON_NAME = "button_name";
    // The two ad keys have texts of their own, so ad_location stays apart from the plain location
    // key above.
    static constexpr const char* AD_TYPE = "ad_type";
    static constexpr const char* AD_LOCATION = "ad_location";
};

// A second, smaller set of parameter keys. RESULT has the same text as NollenParamNames::RESULT,
// so both constants write the same key and must change together.
struct BaseParamNames {
    static constexpr const char* ID = "id";
    static constexpr const char* CATEGORY = "category";
    static constexpr const char* NAME = "name";
    static constexpr const char* SOURCE_ID = "source_id";
    static constexpr const char* RESULT = "result";
};

// User property names. The profile's counters arrive under such texts, and BaseTracking picks
// CREATED_TIMESTAMP, RV_WATCHED and INTER_WATCHED out by comparison; if one of these differed from
// the text the profile reports, that counter would go out as a plain property instead.
struct BasePropertyNames {
    static constexpr const char* LEVEL = "level";
    static constexpr const char* SESSION_PLAY = "session_play";
    static constexpr const char* VIRTURAL_MONEY_ACHIEVE = "money_achieve_gem";
    static constexpr const char* VIRTURAL_MONEY_SPEND = "money_spend_gem";
    // A prefix like CUSTOM_MONEY_SPEND, completed by a currency name. With "gem" it becomes
    // money_achieve_gem, exactly the text of VIRTURAL_MONEY_ACHIEVE, so both ways write one
    // property.
    static constexpr const char* CUSTOM_MONEY_ACHIEVE = "money_achieve_";
    static constexpr const char* CUSTOM_MONEY_SPEND = "money_spend_";
    static constexpr const char* VIP = "vip";
    static constexpr const char* STAGE_MAX = "stage_max";
    static constexpr const char* STAGE_MAX_NORMAL = "stage_max_normal";
    static constexpr const char* STAGE_LAST = "stage_last";
    static constexpr const char* HERO_ID = "hero_id";
    static constexpr const char* ONLINE_TIME = "online_time";
    static constexpr const char* PLAY_TIME = "play_time";
    static constexpr const char* CREATED_TIMESTAMP = "created_timestamp";
    static constexpr const char* NUMBER_ADS = "number_ads";
    // A different property from inter_watched below, just as number_ads differs from rv_watched.
    static constexpr const char* INTERSTITIAL_ADS = "interstitial_ads";
    static constexpr const char* COIN = "coin";
    static constexpr const char* COIN_CONSUMED = "coin_consumed";
    static constexpr const char* RV_WATCHED = "rv_watched";
    static constexpr const char* INTER_WATCHED = "inter_watched";
    static constexpr const char* BEST_LEVEL = "best_level";
    static constexpr const char* CURRENT_LEVEL_TIME = "current_level_time";
    static constexpr const char* GAME_COUNT = "game_count";
    static constexpr const char* LOGIN_DAY_COUNT = "login_day_count";
    static constexpr const char* TEST_SEGMENT = "test_segment";
    static constexpr const char* LEVEL_ID_ORIGIN = "level_id_origin";
};

// Second halves of button events, appended to NollenEventName::BUTTON_CLICK. They have no leading
// underscore because the prefix ends in one.
struct NollenButtonName {
    static constexpr const char* GAMEPLAY_RETRY_BUTTON = "gameplay_retry_button";
    static constexpr const char* GAMEPLAY_SKIP_BUTTON = "gameplay_skip_button";
    static constexpr const char* GAMEPLAY_HINT_BUTTON = "gameplay_hint_button";
    static constexpr const char* GAMEPLAY_COMPLETE_BUTTON = "gameplay_complete_button";
    static constexpr const char* SHOP_WATCH_ADS_BUTTON = "shop_watch_ads_button";
    static constexpr const char* ENDGAME_WATCH_ADS_BUTTON = "endgame_watch_ads_button";
};

// Second halves of popup events, for both POPUP_SHOW and POPUP_CLOSE.
struct NollenPopupName {
    static constexpr const char* GAME_PLAY = "gameplay";
    static constexpr const char* SHOP = "shop";
    static constexpr const char* END_GAME = "endgame";
};

}  // namespace game
