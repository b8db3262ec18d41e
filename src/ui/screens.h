#pragma once
// The battle scene's screens: the main panel (Battle, Edit), the game-play panel, the merge
// panel with the bench (Buy, Exit), and the win and lose windows (Claim). Each binds its
// buttons when it starts.
//
// Advertising: the main panel shows the banner while it is up; the win window offers a
// rewarded video that doubles the win's reward; a Claim may be followed by an interstitial
// (within its cooldown). Battles are reported to analytics: level start, win or lose, end.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui/ui_screen.h"

namespace engine {
class Button;
}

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

    engine::Ref<engine::Button> battleBtn, editBtn;

protected:
    void OnShown() override;
    void OnHidden() override;
};

class GamePlayPanel : public engine::ComponentOf<GamePlayPanel, engine::UiScreen> {};

class UnitMergePanel : public engine::ComponentOf<UnitMergePanel, engine::UiScreen> {
public:
    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Exit();  // back to the main panel

    engine::Ref<TurretPage> turretPage;
    engine::Ref<engine::Button> purchaseBtn, exitBtn;
};

// The win and the lose window share their one button; a window with a watch-ad button offers
// a rewarded video that pays the window's reward once more.
class ClaimPopup : public engine::UiScreen {
public:
    // Pays the reward of the battle just ended once more and returns the Gold added (0: none).
    // Set by the side that pays the reward of a battle; unset, there is nothing to double.
    static inline std::function<int64_t(ClaimPopup&)> payRewardAgain;

    ClaimPopup();
    void Start() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;
    void Claim();    // back to the main panel; the window closes; an interstitial may follow
    void WatchAd();  // the rewarded video; its reward doubles the window's reward

    // What the rewarded video added at this opening (0 when none was watched to the end).
    int64_t adRewardGold() const { return adRewardGold_; }
    bool adWatched() const { return adWatched_; }

    engine::Ref<engine::Button> claimBtn;
    engine::Ref<engine::Button> watchAdBtn;  // none on a window without the offer
    bool won = false;                        // the win window; reported as the level's result

protected:
    void OnShown() override;

private:
    void RefreshWatchAd();
    bool adPending_ = false;  // a video was asked for and has not answered yet
    bool adWatched_ = false;
    int64_t adRewardGold_ = 0;
};

class WinPopup : public engine::ComponentOf<WinPopup, ClaimPopup> {};
class LosePopup : public engine::ComponentOf<LosePopup, ClaimPopup> {};

}  // namespace game
