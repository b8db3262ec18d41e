#pragma once
// AutoplayBot: plays the replay cycle as a person would, only through the input path. On the
// main panel it presses Edit; on the merge panel it merges equal towers (from the bench onto a
// pedestal, on the bench), buys towers while the Buy button can be pressed (it is greyed when
// the Gold is short or the bench full), drags bench towers onto free pedestals (while the coins
// pay for putting them there), merges towers
// between pedestals to make room, presses Done; back on the main panel it presses Battle;
// in battle it fires its abilities when they are ready and worth it (AutoplayAbilities);
// when the win or lose window opens it presses Claim (or, asked to, Retry on the lose window,
// which plays the same battle again and counts as one of its battles); it repeats for the given
// number of battles. On the win window it first takes the offer to watch an ad for a double reward
// when the offer can be pressed; any advertisement on screen it watches to the end and closes.
// During a battle it looks at its towers one after another: it clicks a tower, reads its panel
// (name and level, upgrade price, the coins on the HUD), upgrades it when the coins cover the
// price and enough waves are left for the upgrade to pay, sets one turret's target mode to
// "Strongest" each battle, and closes the panel with a right click. It reads the screen the
// way a player looks at it (which slots and pedestals hold which towers, what the labels say),
// finds buttons by the interface's rectangles and towers through the camera's projection, and
// moves and presses the mouse there.
// Before its first battle it looks at the perk tree; after a win it opens the perk screen from
// the main panel and buys, one at a time, the perk it can afford that its rule prefers (tower
// perks, then life, then coins, then the rest; the cheaper first), and closes the screen.
// While the guided first battle runs, the bot does what its hint shows: it presses what the
// hint points at, or drags from where it points to where the second marker is; a hint that asks
// for Done on the merge panel it answers with its own bench work, which ends in Done; a hint
// that only wants reading it reads. Told to, or when a hint's gesture changed nothing a dozen
// times (the hint asks what cannot be done here), it presses the guide's Skip instead.
#include <set>
#include <string>

#include "app/autoplay_abilities.h"
#include "app/bot_mode.h"
#include "app/input_script.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class World;
class Button;
class UiFrame;
}  // namespace engine

namespace game {

class PedestalTurret;
class TurretPage;
class UITowerSelect;
class UITurretItem;
class UnitTower;

class AutoplayBot {
public:
    static constexpr int kStuckFrames = 20 * 600;  // ten minutes of frames waiting for one thing
    static constexpr int kMaxBuysPerVisit = 24;    // Buy presses in one visit of the merge panel
    static constexpr int kClosePanelTries = 3;     // right clicks at a tower panel left open

    // usePerks false: the bot only looks at the perk tree and never buys (a run to compare
    // against).
    AutoplayBot(engine::World& world, int battles, bool usePerks = true,
                BotMode mode = BotMode::Full);

    // Decides and pushes this frame's input; call before each World::Frame.
    void Tick();
    // Every battle was played and its window claimed.
    bool done() const { return phase_ == Phase::Done && !script_.busy(); }
    // The bot waited too long for a screen it needs (a screen or button is missing).
    bool stuck() const { return !stuckReason_.empty(); }
    const std::string& stuckReason() const { return stuckReason_; }
    int claimed() const { return claimed_; }
    int retries() const { return retries_; }

    // Retry on the lose window while battles are left to play (the last is claimed).
    bool retryOnDefeat = false;
    // Press the guide's Skip instead of following it.
    void SetSkipGuide(bool skip) { skipGuide_ = skip; }

private:
    enum class Phase { MainPanel, Editing, Battle, Perks, Done };

    void Decide();
    void DecideMainPanel(engine::UiFrame& frame);
    void DecideEditing(engine::UiFrame& frame);
    void DecideBattle(engine::UiFrame& frame);
    void DecidePerks();
    // The guided first battle: true when the bot acted on a hint (autoplay_guide.cpp).
    bool DecideGuide(engine::UiFrame& frame);
    // The guide ended: go on from the screen it left the game on.
    void AfterGuide(engine::UiFrame& frame);
    void StartEditing();
    void StartBattle();
    // The perk screen item of the perk the bot would buy now, or -1.
    static int PreferredPerkItem();
    // An advertisement covers the screen: wait for its Close and press it. False when none.
    bool DecideAdvertisement();
    // One merge-panel gesture; false when there is nothing left to do there.
    bool EditStep(TurretPage& page);
    bool MergeOnBench(TurretPage& page);
    bool MergeBenchOntoPedestal(TurretPage& page);
    bool MergePedestals();
    bool PlaceOnFreePedestal(TurretPage& page);
    // ---- the battle: towers and their panel (autoplay_battle.cpp) ----
    // One look at a tower or one press on its panel; false when there is nothing to do now.
    bool BattleStep();
    bool LookAtNextTower();
    bool ActOnPanel(UITowerSelect& panel);
    bool UpgradeWorthIt(int price) const;
    // Where the pointer finds that tower (its body or its pedestal), when it can.
    bool TowerPoint(const UnitTower& tower, engine::Vec2& out) const;
    int ReadCoins() const;      // the HUD's coin count, -1 when it cannot be read
    int ReadWavesLeft() const;  // from the HUD's "Wave n/total", -1 when it cannot be read

    // ---- where things are on the screen ----
    bool Click(engine::Button* button);
    engine::Vec2 SlotPoint(const UITurretItem& slot) const;
    bool PedestalPoint(const PedestalTurret& pedestal, engine::Vec2& out) const;
    // Tries a gesture once per session; false when it was tried already (it changed nothing).
    bool FirstTry(const std::string& gesture);
    void Waiting(const std::string& what);

    engine::World& world_;
    engine::Ref<engine::UiFrame> frame_;  // the battle scene's screen frame
    AutoplayAbilities abilities_;         // the abilities in battle
    InputScript script_;
    int battles_;
    bool usePerks_;
    bool idle_;                   // only Battle, Claim and closing advertisements
    bool perksPending_ = false;   // a battle was won: visit the perk screen before the next
    bool lookedAtPerks_ = false;  // the perk screen was looked at this session
    double lookUntil_ = 0;        // unscaled time until which the bot reads the tree
    int claimed_ = 0;
    bool claimPending_ = false;  // Claim was pressed and its window has not closed yet
    bool retryPending_ = false;  // Retry was pressed and its window has not closed yet
    int retries_ = 0;
    bool adOfferTaken_ = false;  // the watch-ad offer of the open window was pressed
    Phase phase_ = Phase::MainPanel;
    bool editedThisRound_ = false;  // the merge panel was used before this battle
    int buys_ = 0;                  // Buy presses this visit
    double settleUntil_ = 0;        // unscaled time before which the bot does nothing
    std::set<std::string> tried_;   // gestures made this session
    size_t nextTower_ = 0;          // the tower to look at next, in the field's order
    bool targetModeSet_ = false;    // this battle's target mode change was made
    double panelReadUntil_ = 0;     // unscaled time until which the open panel is read
    double nextLook_ = 0;           // unscaled time of the next look at a tower
    int idleFrames_ = 0;
    int closePanelTries_ = 0;  // right clicks at a tower panel left open after a battle
    bool skipGuide_ = false;
    bool guideSeen_ = false;  // the guide ran this session
    std::string guideStep_;   // the step the last hint action answered
    int guideTries_ = 0;      // actions on that step
    std::string waitingFor_;
    std::string stuckReason_;
};

}  // namespace game
