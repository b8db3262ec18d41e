// Perks played as a person plays them: on the shipped game a perk is bought through the
// pointer from the main panel, the tower on the field hits harder, the stored keys say so and a
// restarted game keeps it; and whole bot runs that buy perks against the same seed without.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "battle/kestrom.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "fixtures/played_game.h"
#include "fixtures/program_run.h"
#include "fixtures/scratch_folder.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_frame.h"
#include "platform/world.h"
#include "powers/perk_manager.h"
#include "ui/perk_screen.h"
#include "ui/screen_ids.h"
#include "units/combat_seams.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class PerkPlay : public ::testing::Test, public engine::testing::PointerDriver {
protected:
    ~PerkPlay() override {
        world_.reset();
        e2e::ResetGameHooks();
    }
    // A fresh run of the game on the test's profile folder, on the main panel of "Map1".
    void OpenGame() {
        world_.reset();
        world_ = std::make_unique<engine::World>(engine::WorldOptions{
            RINGHOLD_DATA_DIR, GameSession::PreferencesPath(dir_.path().string()), 11});
        e2e::BootToMap1(*world_);
        if (HasFatalFailure()) return;
        Frames(5);
    }
    engine::World& DrivenWorld() override { return *world_; }
    engine::Vec2 CenterOf(engine::GameObject* go) {
        auto* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr);
        return rt ? rt->ScreenRect().center() : engine::Vec2{};
    }
    engine::Vec2 MainPanelButton(const char* name) {
        auto* frame = world_->FindObjectOfType<engine::UiFrame>();
        engine::UiScreen* panel = frame->GetScreen(ScreenIds::MainPanel, false);
        return CenterOf(engine::FindChildByName(panel->gameObject(), name));
    }
    UnitTower* CentreTower() {
        TowerManager* m = TowerManager::GetInstance();
        PedestalTurret* p = m ? m->GetPedestal(0) : nullptr;
        return p ? p->TowerOnNode() : nullptr;
    }
    // Opens the perk screen from the main panel and buys the perk of that name by pointer.
    void BuyByPointer(const std::string& perkName) {
        Click(MainPanelButton("Perks"));
        Wait(0.4f);
        UIPerkScreen* screen = UIPerkScreen::instance.Get();
        ASSERT_TRUE(screen && screen->isVisible());
        for (const auto& item : screen->Items()) {
            Perk* p = PerkManager::GetPerkFromList(item.linkedPerkIdx);
            if (!p || p->name != perkName) continue;
            Click(CenterOf(item.rootObj.Get()));
            Click(CenterOf(&screen->buttonPurchase->gameObject()));
            Click(CenterOf(&screen->buttonClose->gameObject()));
            Wait(0.4f);
            return;
        }
        FAIL() << "no item for " << perkName;
    }

    e2e::ScratchFolder dir_{"perks"};
    std::unique_ptr<engine::World> world_;
};

TEST_F(PerkPlay, APerkBoughtByPointerRaisesTheTowerIsStoredAndLastsAcrossARestart) {
    OpenGame();
    UnitTower* tower = CentreTower();
    ASSERT_NE(tower, nullptr);
    const float base = tower->GetDamageMin();
    PerkManager::GainRsc(3);  // as if earned in battles
    BuyByPointer("Heavy Shot");
    EXPECT_FALSE(UIPerkScreen::IsShown());
    EXPECT_EQ(world_->time().timeScale, 1);
    ASSERT_TRUE(PerkManager::GetPerk(0)->IsPurchased());
    EXPECT_FLOAT_EQ(tower->GetDamageMin(), base * 1.25f);
    engine::Preferences& prefs = world_->prefs();
    EXPECT_EQ(prefs.GetInt("Kestrom_PerkRsc", -1), 2);
    EXPECT_EQ(prefs.GetInt("Kestrom_PerkCount", -1), 1);
    EXPECT_EQ(prefs.GetInt("Kestrom_PerkID_0", -1), 0);

    world_->ApplicationQuit();
    OpenGame();  // the program starts again on the same profile
    EXPECT_TRUE(PerkManager::GetPerk(0)->IsPurchased());
    EXPECT_EQ(PerkManager::GetRsc(), 2);
    ASSERT_NE(CentreTower(), nullptr);
    EXPECT_FLOAT_EQ(CentreTower()->GetDamageMin(), base * 1.25f);
}

// ---- whole runs of the program ----

std::vector<int> Field(const std::string& json, const std::string& key) {
    std::vector<int> values;
    std::regex re("\"" + key + "\":([0-9]+)");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), re); it != std::sregex_iterator();
         ++it)
        values.push_back(std::stoi((*it)[1]));
    return values;
}

TEST(PerkRuns, TenBattlesBuyPerksAndLaterBattlesShowThemAgainstTheSameSeedWithout) {
    const e2e::ScratchFolder root("perks");
    const fs::path a = root / "with", b = root / "without";
    const std::string opts = "--headless --autoplay --seed 7 --battles 10 --json";
    std::string with = e2e::RunProgram(e2e::ProgramCall(opts).WithProfile(a.string())).out;
    std::string without =
        e2e::RunProgram(e2e::ProgramCall(opts + " --no-perks").WithProfile(b.string())).out;
    std::vector<int> ownedWith = Field(with, "perks_owned"),
                     ownedWithout = Field(without, "perks_owned");
    ASSERT_EQ(ownedWith.size(), 10u) << with;
    ASSERT_EQ(ownedWithout.size(), 10u) << without;
    // The first battle is the same: nothing is bought before a win.
    EXPECT_EQ(Field(with, "life")[0], Field(without, "life")[0]);
    EXPECT_GT(ownedWith.back(), ownedWith.front());
    for (int owned : ownedWithout) EXPECT_EQ(owned, ownedWithout.front());  // only the wave grant
    std::vector<int> pointsWithout = Field(without, "perk_points");
    EXPECT_GT(pointsWithout.back(), pointsWithout.front());  // earned but never spent
    // The perks show: each win makes the next battle harder (a higher stage), and with perks
    // the bot climbs the stages sooner, so over the ten battles it fights at higher ones.
    std::vector<int> stageWith = Field(with, "stage"), stageWithout = Field(without, "stage");
    ASSERT_EQ(stageWith.size(), 10u);
    ASSERT_EQ(stageWithout.size(), 10u);
    EXPECT_GT(std::accumulate(stageWith.begin(), stageWith.end(), 0),
              std::accumulate(stageWithout.begin(), stageWithout.end(), 0))
        << with << "\n"
        << without;
}

TEST(PerkRuns, TheSameProfileFolderKeepsThePerks) {
    const e2e::ScratchFolder root("perks");
    const fs::path dir = root / "kept";
    const e2e::ProgramCall run =
        e2e::ProgramCall("--headless --autoplay --seed 7 --battles 2 --json")
            .WithProfile(dir.string());
    std::string first = e2e::RunProgram(run).out;
    std::string second = e2e::RunProgram(run).out;
    std::vector<int> a = Field(first, "perks_owned"), b = Field(second, "perks_owned");
    ASSERT_EQ(a.size(), 2u) << first;
    ASSERT_EQ(b.size(), 2u) << second;
    EXPECT_GE(b.front(), a.back());
}

}  // namespace
}  // namespace game
