#pragma once
// BattleRecorder: watches the battles of a run through the hub and the battle managers and
// keeps one record per battle (from Battle to the win or lose window). It can print one line
// per wave and per battle as they end.
#include <functional>
#include <string>
#include <vector>

#include "app/run_summary.h"
#include "battle/hub_event.h"
#include "platform/object.h"

namespace engine {
class UiFrame;
class World;
}  // namespace engine

namespace game {

class UnitTower;

class BattleRecorder {
public:
    using LineSink = std::function<void(const std::string&)>;

    explicit BattleRecorder(engine::World& world, LineSink lines = {});
    ~BattleRecorder();
    BattleRecorder(const BattleRecorder&) = delete;
    BattleRecorder& operator=(const BattleRecorder&) = delete;

    // Once a frame, after World::Frame: notices waves that were cleared.
    void AfterFrame();

    // Completes a battle that ended in the last frame; call before reading battles() at the end.
    void Flush() {
        if (finishPending_) FinishBattle();
    }
    const std::vector<BattleRecord>& battles() const { return battles_; }
    bool inBattle() const { return inBattle_; }

    // Reports from the spawner about each creep leaving the field: whether it arrived, whether
    // the end-of-battle clearing took it, its wave and its full hit points.
    void CreepLeft(bool reachedDestination, bool fieldClearing, int waveIdx = -1, float fullHP = 0);

private:
    static int StageShown();
    // Pixels one world unit at the field's middle covers in the main camera's view now.
    double ViewPixelsPerUnit() const;
    void BattleStarted();
    void BattleEnded(bool won);
    void ReportClearedWaves();
    int ClearedWaveCount() const;
    void FillTowers(BattleRecord& record) const;
    // The advertising of the result window, which goes on after the battle has ended.
    void FillAds(BattleRecord& record) const;
    // The battle scene's screen frame (looked up again only when the scene changed).
    engine::UiFrame* Frame() const;
    // Gold and purchases, read from the profile once the result window has paid its reward.
    void FillEconomy(BattleRecord& record);
    void FinishBattle();
    // Whether the profile holds the guide as done, and the guide steps done since the last record.
    void FillGuide(BattleRecord& record);
    // What the battle's economy did: coins paid and towers upgraded or sold.
    void CountSpending(const std::vector<int>& resources);
    void CountConstruction(UnitTower* tower);

    engine::World& world_;
    LineSink lines_;
    std::vector<BattleRecord> battles_;
    BattleRecord current_;
    int missingAtStart_ = 0;     // missing texts counted before the battle
    double firstWaveHPSum_ = 0;  // full hit points of the first wave's creeps that left
    int firstWaveCreeps_ = 0;    // and how many they were
    bool inBattle_ = false;
    double startTime_ = 0;
    int reportedCleared_ = 0;     // waves of this battle already reported cleared
    bool finishPending_ = false;  // a battle ended; its record is completed next frame
    int boughtBefore_ = -1;       // the profile's purchase count after the previous battle
    int savesAtEnd_ = 0, failedSavesAtEnd_ = 0;  // the game manager's counts at the end
    const void* guide_ = nullptr;  // the guide whose steps were recorded (compared, never used)
    size_t guideStepsRecorded_ = 0;
    std::vector<int> lastResources_;  // the amounts at the last change, to see what was paid
    mutable engine::Ref<engine::UiFrame> frame_;
    HubToken waveToken_ = 0, overToken_ = 0, abilityToken_ = 0, rscToken_ = 0, constructToken_ = 0,
             leftToken_ = 0, abilityKillToken_ = 0;
};

}  // namespace game
