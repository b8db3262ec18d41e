// The shipped game under a restless player: for a few thousand frames it gets random but
// plausible input through the one input path (clicks and drags anywhere, on buttons, on
// pedestals and bench slots, wheel, right-drags, keys, going to the background and back),
// with Edit, Battle and Claim pressed often enough that battles start and end. After every
// frame the game must hold its invariants: a known state, life never negative, a stored
// profile that parses, towers on valid and distinct slots, and, when nothing is being
// dragged and no battle runs, as many towers on the field and bench as the profile lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>

#include "app/game_session.h"
#include "battle/game_control.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "fixtures/played_game.h"
#include "fixtures/scratch_folder.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_frame.h"
#include "platform/world.h"
#include "profile/data_create_player.h"
#include "profile/utility_game.h"
#include "ui/perk_screen.h"
#include "ui/screen_ids.h"
#include "ui/screens.h"
#include "ui/turret_page.h"
#include "ui/ui_turret_item.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Long enough for a whole battle (a won one lasts about 400 game seconds): with abilities a
// random player no longer always loses early.
constexpr int kFrames = 9000;
constexpr float kFrameSeconds = 1.f / 20;  // the headless frame length of the game

// One frame of scripted input: events to push, or something to call, before the frame.
struct Step {
    std::vector<engine::InputEvent> events;
    std::function<void()> call;
};

class Monkey : public ::testing::TestWithParam<uint64_t> {
protected:
    Monkey() : rng_(uint32_t(GetParam())) {
        e2e::ResetGameHooks();
        world_ = std::make_unique<engine::World>(engine::WorldOptions{
            RINGHOLD_DATA_DIR, GameSession::PreferencesPath(dir_.path().string()), GetParam()});
    }
    ~Monkey() override {
        world_.reset();
        e2e::ResetGameHooks();
    }
    engine::World& world() { return *world_; }

    // ---- random choices ----
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    bool Chance(float p) { return Uniform(0, 1) < p; }
    engine::Vec2 AnyPoint() {
        return {Uniform(-10, float(world().screenWidth()) + 10),
                Uniform(-10, float(world().screenHeight()) + 10)};
    }

    // ---- where things are on the screen ----
    engine::UiFrame* Frame() { return world().FindObjectOfType<engine::UiFrame>(); }
    TurretPage* Bench() { return world().FindObjectOfType<TurretPage>(true); }
    std::optional<engine::Vec2> OnRect(engine::GameObject& go) {
        auto* rt = go.GetComponent<engine::RectTransform>();
        if (!rt || !go.activeInHierarchy()) return std::nullopt;
        engine::Rect r = rt->ScreenRect();
        return engine::Vec2{r.x + r.width * Uniform(0.2f, 0.8f),
                            r.y + r.height * Uniform(0.2f, 0.8f)};
    }
    std::optional<engine::Vec2> OnButton(engine::Button* b) {
        if (!b) return std::nullopt;
        return OnRect(b->gameObject());
    }
    std::optional<engine::Vec2> AnyButton() {
        auto buttons = world().FindObjectsOfType<engine::Button>();
        // Restarting throws the battle away: a player does it now and then, not every minute.
        if (Chance(0.8f))
            std::erase_if(buttons, [](engine::Button* b) {
                return b->gameObject().name() == "ButtonRestart";
            });
        if (buttons.empty()) return std::nullopt;
        return OnButton(buttons[Pick(int(buttons.size()))]);
    }
    // The buttons that move the game on (Edit, Battle, Done, Buy, Claim and the battle's own),
    // whichever of them are up.
    std::optional<engine::Vec2> FlowButton() {
        std::vector<engine::Button*> up;
        for (auto* s : world().FindObjectsOfType<MainPanel>())
            up.insert(up.end(), {s->editBtn.Get(), s->battleBtn.Get()});
        for (auto* s : world().FindObjectsOfType<UnitMergePanel>())
            up.insert(up.end(), {s->purchaseBtn.Get(), s->purchaseBtn.Get(), s->exitBtn.Get()});
        for (auto* s : world().FindObjectsOfType<WinPopup>()) up.push_back(s->claimBtn.Get());
        for (auto* s : world().FindObjectsOfType<LosePopup>()) up.push_back(s->claimBtn.Get());
        // The perk screen pauses the game until it is closed.
        for (auto* s : world().FindObjectsOfType<UIPerkScreen>()) up.push_back(s->buttonClose.Get());
        // Faster battles: fast-forward, the early next wave, back from the pause screen.
        for (auto* b : world().FindObjectsOfType<engine::Button>())
            if (const std::string& n = b->gameObject().name();
                n == "ButtonFF" || n == "ButtonSpawn" || n == "ButtonResume")
                up.push_back(b);
        std::erase_if(up, [](engine::Button* b) { return !b || !b->isActiveAndEnabled(); });
        if (up.empty()) return std::nullopt;
        return OnButton(up[Pick(int(up.size()))]);
    }
    std::optional<engine::Vec2> AnySlot() {
        TurretPage* page = Bench();
        UITurretItem* slot = page ? page->GetSlot(Pick(TurretPage::kSlotCount)) : nullptr;
        if (!slot) return std::nullopt;
        return OnRect(slot->gameObject());
    }
    std::optional<engine::Vec2> AnyPedestal() {
        TowerManager* m = TowerManager::GetInstance();
        engine::Camera* cam = world().mainCamera();
        if (!m || !cam || m->Pedestals().empty()) return std::nullopt;
        PedestalTurret* p = m->Pedestals()[Pick(int(m->Pedestals().size()))].Get();
        if (!p) return std::nullopt;
        engine::Vec3 s = cam->WorldToScreenPoint(p->transform().position() +
                                                 engine::Vec3(0, Uniform(0.2f, 1.5f), 0));
        if (s.z <= 0) return std::nullopt;
        return engine::Vec2{s.x, s.y};
    }
    // A place a player would aim at: mostly slots, pedestals and buttons.
    engine::Vec2 Target() {
        std::optional<engine::Vec2> p;
        switch (Pick(5)) {
            case 0:
                p = AnySlot();
                break;
            case 1:
            case 2:
                p = AnyPedestal();
                break;
            case 3:
                p = AnyButton();
                break;
            default:
                break;
        }
        return p ? *p : AnyPoint();
    }

    // ---- gestures, as frames of input ----
    static engine::InputEvent Move(engine::Vec2 p) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::MouseMove;
        e.position = p;
        return e;
    }
    static engine::InputEvent Button(int button, bool down) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::MouseButton;
        e.button = button;
        e.down = down;
        return e;
    }
    void Click(engine::Vec2 at) {
        script_.push_back({{Move(at)}, {}});
        script_.push_back({{Button(0, true)}, {}});
        for (int i = Pick(3); i > 0; --i) script_.push_back({});
        script_.push_back({{Button(0, false)}, {}});
    }
    void Drag(int button, engine::Vec2 from, engine::Vec2 to) {
        script_.push_back({{Move(from)}, {}});
        script_.push_back({{Button(button, true)}, {}});
        int steps = 1 + Pick(14);
        for (int i = 1; i <= steps; ++i)
            script_.push_back({{Move(from + (to - from) * (float(i) / float(steps)))}, {}});
        for (int i = Pick(4); i > 0; --i) script_.push_back({});
        if (Chance(0.9f)) script_.push_back({{Button(button, false)}, {}});  // else held on
    }
    // A finger instead of the mouse: lands, moves, lifts (or is cancelled).
    void TouchDrag(engine::Vec2 from, engine::Vec2 to) {
        auto touch = [](engine::TouchPhase phase, engine::Vec2 p) {
            engine::InputEvent e;
            e.kind = engine::InputEvent::Kind::Touch;
            e.fingerId = 3;
            e.phase = phase;
            e.position = p;
            return e;
        };
        script_.push_back({{touch(engine::TouchPhase::Began, from)}, {}});
        int steps = 1 + Pick(10);
        for (int i = 1; i <= steps; ++i)
            script_.push_back(
                {{touch(engine::TouchPhase::Moved, from + (to - from) * (float(i) / float(steps)))},
                 {}});
        auto end = Chance(0.9f) ? engine::TouchPhase::Ended : engine::TouchPhase::Canceled;
        script_.push_back({{touch(end, to)}, {}});
    }
    void Key() {
        static const char* keys[] = {"escape", "space", "return", "a",    "w",   "s", "d",
                                     "left",   "right", "up",     "down", "tab", "1"};
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Key;
        e.key = keys[Pick(int(std::size(keys)))];
        e.down = true;
        script_.push_back({{e}, {}});
        e.down = false;
        for (int i = Pick(3); i > 0; --i) script_.push_back({});
        script_.push_back({{e}, {}});
    }
    void Wheel() {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Wheel;
        e.wheel = Uniform(-3, 3);
        script_.push_back({{Move(AnyPoint()), e}, {}});
    }
    void Background() {
        script_.push_back({{}, [this] {
                               world().ApplicationPause(true);
                               CheckStoredOnPause();
                           }});
        for (int i = Pick(5); i > 0; --i) script_.push_back({});
        script_.push_back({{}, [this] { world().ApplicationPause(false); }});
    }
    void Idle() {
        for (int i = 1 + Pick(30); i > 0; --i) script_.push_back({});
    }
    void NextGesture() {
        int roll = Pick(100);
        if (roll < 22) {
            auto b = FlowButton();
            Click(b ? *b : AnyPoint());
        } else if (roll < 34) {
            Click(Target());
        } else if (roll < 40) {
            Click(AnyPoint());
        } else if (roll < 60) {
            Drag(0, Target(), Target());
        } else if (roll < 64) {
            Drag(0, AnyPoint(), AnyPoint());
        } else if (roll < 68) {
            TouchDrag(Target(), Target());
        } else if (roll < 72) {
            Drag(1 + Pick(2), AnyPoint(), AnyPoint());  // right or middle
        } else if (roll < 77) {
            Wheel();
        } else if (roll < 81) {
            Key();
        } else if (roll < 84) {
            Background();
        } else {
            Idle();
        }
    }

    // ---- invariants ----
    void CheckFrame(int frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        int state = int(GameControl::GetGameState());
        EXPECT_TRUE(state >= 0 && state <= 3) << state;
        EXPECT_GE(GameControl::GetLife(), 0);
        if (GameControl::IsGameOver()) sawBattleEnd_ = true;
        if (GameControl::IsGamePlaying()) sawBattle_ = true;

        std::string stored(world().prefs().GetString(UtilityGame::kProfileKey));
        if (!stored.empty()) {
            auto doc = nlohmann::json::parse(stored, nullptr, false);
            EXPECT_TRUE(doc.is_object()) << stored;
        }
        DataCreatePlayer* profile = TowerLinks::Profile();
        if (!profile) return;
        CheckEntries(profile->unitTowerOnGamePlay, TowerManager::kPedestalCount, "pedestal");
        CheckEntries(profile->unitTowerOnUI, TurretPage::kSlotCount, "bench slot");
        if (!TowerManager::InDragNDropPhase() && !GameControl::HasGameStarted()) {
            auto [field, bench] = CountShown();
            EXPECT_EQ(field, int(profile->unitTowerOnGamePlay.size()))
                << "towers on pedestals vs the profile's list";
            if (bench >= 0) {
                EXPECT_EQ(bench, int(profile->unitTowerOnUI.size()))
                    << "towers on the bench vs the profile's list";
            }
        }
    }
    // Going to the background stores the profile and the app may be ended there: what was
    // stored holds every tower the player has (none is left in the air).
    void CheckStoredOnPause() {
        EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr) << "a drag outlived the pause";
        if (GameControl::HasGameStarted()) return;
        DataCreatePlayer stored;
        ASSERT_TRUE(stored.FromJson(world().prefs().GetString(UtilityGame::kProfileKey)));
        auto [field, bench] = CountShown();
        EXPECT_EQ(int(stored.unitTowerOnGamePlay.size()), field) << "stored pedestal towers";
        if (bench >= 0) {
            EXPECT_EQ(int(stored.unitTowerOnUI.size()), bench) << "stored bench";
        }
    }
    void CheckEntries(const std::vector<UnitTowerIndexData>& list, int slots, const char* what) {
        std::set<int> used;
        for (const auto& e : list) {
            EXPECT_TRUE(e.indexInList >= 0 && e.indexInList < slots) << what << e.indexInList;
            EXPECT_TRUE(used.insert(e.indexInList).second)
                << "two towers on " << what << " " << e.indexInList;
        }
    }
    // Towers on the pedestals, and on the bench (-1 while the bench is not built).
    std::pair<int, int> CountShown() {
        int field = 0, bench = -1;
        if (TowerManager* m = TowerManager::GetInstance())
            for (const auto& p : m->Pedestals())
                if (UnitTower* t = p ? p->TowerOnNode() : nullptr; t && !t->IsPreview()) ++field;
        if (TurretPage* page = Bench(); page && page->GetSlot(0)) {
            bench = 0;
            for (int i = 0; i < TurretPage::kSlotCount; ++i)
                if (UITurretItem* s = page->GetSlot(i);
                    s && s->GetTurretItemType() == TurretItemType::ExistItem)
                    ++bench;
        }
        return {field, bench};
    }

    e2e::ScratchFolder dir_{"monkey"};
    std::mt19937 rng_;
    std::unique_ptr<engine::World> world_;
    std::deque<Step> script_;
    bool sawBattle_ = false, sawBattleEnd_ = false;
};

TEST_P(Monkey, KeepsItsInvariantsUnderRandomInput) {
    ASSERT_NO_FATAL_FAILURE(e2e::BootToMap1(world(), kFrameSeconds));

    for (int frame = 0; frame < kFrames && !HasFailure(); ++frame) {
        if (script_.empty()) NextGesture();
        Step step = std::move(script_.front());
        script_.pop_front();
        for (auto& e : step.events) world().input().Push(std::move(e));
        if (step.call) step.call();
        world().Frame(kFrameSeconds);
        CheckFrame(frame);
    }
    EXPECT_TRUE(sawBattle_) << "no battle was started";
    EXPECT_TRUE(sawBattleEnd_) << "no battle came to its end";

    // What was written to the profile folder reads back as a profile.
    world().ApplicationPause(true);
    engine::Preferences reread(GameSession::PreferencesPath(dir_.path().string()));
    auto doc = nlohmann::json::parse(reread.GetString(UtilityGame::kProfileKey), nullptr, false);
    EXPECT_TRUE(doc.is_object());
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, ::testing::Values(1u, 2u, 4u));

}  // namespace
}  // namespace game
