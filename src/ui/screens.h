#pragma once
// The battle scene's screens: the main panel (Battle, Edit, Perks), the game-play panel, the merge
// panel with the bench (Buy, Exit), and the win and lose windows (Claim). Each binds its
// buttons when it starts.
//
// Advertising: the main panel shows the banner while it is up; the win window offers a
// rewarded video that doubles the win's reward; a Claim may be followed by an interstitial
// (within its cooldown). Battles are reported to analytics: level start, win or lose, end.
// A result window may pay Gold when it opens (rewardGold; none unless set) and, on Claim,
// send that Gold as coins from its box into the main panel's Gold counter.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui/ui_screen.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace game {

class TurretPage;

// Adds a click listener to a button that runs the callback, when both are given.
struct ButtonCallBack {
    static void AddListener(engine::Button* button, std::function<void()> callback);
};

class MainPanel : public engine::ComponentOf<MainPanel, engine::UiScreen> {
public:
    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Battle();  // starts the waves
    void Edit();    // enters merge mode
    void Perks();   // opens the perk screen

    engine::Ref<engine::Button> battleBtn, editBtn;
    engine::Ref<engine::Button> perkBtn;  // shown when the scene offers perks

protected:
    void OnShown() override;
    void OnHidden() override;
};

class GamePlayPanel : public engine::ComponentOf<GamePlayPanel, engine::UiScreen> {};

class UnitMergePanel : public engine::ComponentOf<UnitMergePanel, engine::UiScreen> {
public:
    UnitMergePanel();
    void Start() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;
    void Exit();  // back to the main panel

    engine::Ref<TurretPage> turretPage;
    engine::Ref<engine::Button> purchaseBtn, exitBtn;
    engine::Ref<engine::Label> purchaseLabel;  // "Buy", or "Buy" and the price

private:
    // The Buy button tells the price and can be pressed only when the purchase can be made.
    void RefreshPurchase();
};

// What a result window tells of the battle that just ended.
struct BattleResultStats {
    int wavesCleared = 0;
    int wavesTotal = 0;  // 0 in endless mode (no total)
    int life = 0;
    int creepsDestroyed = 0;
};

// The win and the lose window share their Claim button, their account of the battle and their
// reward; a window with a watch-ad button offers a rewarded video that pays the window's reward
// once more, and one with a Retry button plays the same battle again from its start.
class ClaimPopup : public engine::UiScreen {
public:
    ClaimPopup();
    void Start() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;
    void Claim();    // back to the main panel; the window closes; an interstitial may follow
    void WatchAd();  // the rewarded video; its reward doubles the window's reward
    // The same battle again from its first wave, with the towers of the profile as they were
    // when it began; the window's reward stays paid.
    void Retry();

    // The battle as the window tells it, read when it opened.
    static BattleResultStats ReadStats();
    const BattleResultStats& stats() const { return stats_; }
    // The Gold the window shows as its reward (with the video's part); Retry was pressed.
    int64_t rewardShown() const { return rewardShown_; }
    bool retried() const { return retried_; }

    // What the rewarded video added at this opening (0 when none was watched to the end).
    int64_t adRewardGold() const { return adRewardGold_; }
    bool adWatched() const { return adWatched_; }

    engine::Ref<engine::Button> claimBtn;
    engine::Ref<engine::Button> watchAdBtn;     // none on a window without the offer
    engine::Ref<engine::Button> retryBtn;       // none on a window without Retry
    engine::Ref<engine::Label> statsLabel;      // waves cleared, life left, creeps destroyed
    bool won = false;                           // the win window; reported as the level's result
    int64_t rewardGold = 0;                     // paid when the window opens
    engine::Ref<engine::Label> rewardLabel;     // shows what was paid
    engine::Ref<engine::GameObject> rewardBox;  // where the coins start
    engine::Ref<engine::GameObject> coinTemplate;
    int coinCount = 0;                    // coins that carry the reward to the counter
    std::string rewardSource = "Battle";  // the analytics source of the payment

protected:
    void OnShown() override;

private:
    void RefreshWatchAd();
    void ShowStats();
    void ShowReward();
    void LogShown() const;
    BattleResultStats stats_;
    int64_t rewardShown_ = 0;
    bool retried_ = false;
    bool adPending_ = false;  // a video was asked for and has not answered yet
    bool adWatched_ = false;
    int64_t adRewardGold_ = 0;
    void SendCoins();
    // The video's prize: the reward paid at this opening, once more.
    void DoubleReward();
    int64_t paid_ = 0;  // paid at this opening, not yet sent as coins
};

class WinPopup : public engine::ComponentOf<WinPopup, ClaimPopup> {};
class LosePopup : public engine::ComponentOf<LosePopup, ClaimPopup> {};

}  // namespace game
