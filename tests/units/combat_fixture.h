#pragma once
// A small battlefield for combat tests: a world on the test data, units that say what they are,
// and the manager hooks connected to recorders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "platform/world.h"
#include "runtime/object_pool.h"
#include "units/combat_seams.h"
#include "units/unit.h"

namespace game::test {

// A unit that is a tower or a creep as the test says, and counts its destruction.
class TestUnit : public engine::ComponentOf<TestUnit, Unit> {
public:
    _UnitType GetUnitType() const override { return creep ? _UnitType::Creep : _UnitType::Tower; }
    bool IsTower() const override { return !creep; }
    bool IsCreep() const override { return creep; }
    bool IsTurret() const override { return turret; }
    bool IsMainTower() const override { return mainTower; }
    bool IsPreview() const override { return preview; }
    bool InConstruction() const override { return construction; }
    float GetCreepSpeedMul() const override { return creepSpeedMul; }
    float GetPathDist() const override { return pathDist; }
    int GetWPIdx() const override { return wpIdx; }
    int GetSubWPIdx() const override { return subWpIdx; }
    float GetDistToTargetPos() const override { return distToTargetPos; }
    void Destroyed(bool spawnEff, bool byAttack) override {
        ++destroyedCalls;
        lastSpawnEff = spawnEff;
        lastByAttack = byAttack;
    }

    bool creep = false, turret = false, mainTower = false, preview = false, construction = false;
    float creepSpeedMul = 1;
    float pathDist = 0, distToTargetPos = 0;
    int wpIdx = 0, subWpIdx = 0;
    int destroyedCalls = 0;
    bool lastSpawnEff = false, lastByAttack = false;
};

struct Overlay {
    std::string text;
    engine::Vec3 pos;
    std::string kind;
};

class CombatTest : public ::testing::Test {
protected:
    explicit CombatTest(std::string dataDir = RINGHOLD_TEST_FIXTURES, uint64_t seed = 7)
        : world(engine::WorldOptions{dataDir, "", seed}) {
        CombatSeams::Reset();
        Kestrom::ClearAll();
        // A battle under way: the controller also brings up the object pool.
        world.CreateObject("GameControl")->AddComponent<GameControl>();
        GameControl::StartGame();
        Kestrom::onTextOverlayE.Subscribe(
            [this](const std::string& msg, engine::Vec3 pos, const std::string& kind) {
                overlays.push_back({msg, pos, kind});
            });
        auto& s = CombatSeams::Get();
        s.creepsWithinRange = [this](Unit& c, float range, int, std::vector<Unit*>& out) {
            out = Within(creeps, c, range);
        };
        s.towersWithinRange = [this](Unit& c, float range, std::vector<Unit*>& out) {
            out = Within(towers, c, range);
        };
    }
    ~CombatTest() override {
        CombatSeams::Reset();
        Kestrom::ClearAll();
    }

    // A unit at pos, configured before it wakes (as a template's values would be).
    TestUnit* MakeUnit(engine::Vec3 pos, const std::function<void(TestUnit&)>& setup = {}) {
        engine::GameObject* o = world.CreateObject("unit");
        o->SetActive(false);
        o->transform().SetPosition(pos);
        auto* u = o->AddComponent<TestUnit>();
        if (setup) setup(*u);
        o->SetActive(true);
        (u->creep ? creeps : towers).push_back(u);
        return u;
    }
    TestUnit* MakeCreep(engine::Vec3 pos, const std::function<void(TestUnit&)>& setup = {}) {
        return MakeUnit(pos, [&](TestUnit& u) {
            u.creep = true;
            if (setup) setup(u);
        });
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (auto& o : overlays) out.push_back(o.text);
        return out;
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (auto& o : overlays) out.push_back(o.kind);
        return out;
    }
    // The pool of a template, or nullptr when nothing was spawned from it.
    const Pool* PoolOf(const engine::GameObject* tmpl) const {
        if (!ObjectPoolManager::instance) return nullptr;
        for (const Pool& p : ObjectPoolManager::instance->poolList)
            if (p.prefab.Get() == tmpl) return &p;
        return nullptr;
    }
    // Instances of a template handed out and not yet returned.
    int Out(const engine::GameObject* tmpl) const {
        const Pool* p = PoolOf(tmpl);
        return p ? int(p->activeList.size()) : 0;
    }
    // True when the instance is back in its pool.
    bool Parked(const engine::GameObject* obj) const {
        if (!obj || !ObjectPoolManager::instance) return false;
        for (const Pool& p : ObjectPoolManager::instance->poolList)
            for (auto& r : p.inactiveList)
                if (r.Get() == obj) return true;
        return false;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(world.time().fixedDeltaTime);
    }

    engine::World world;
    std::vector<Overlay> overlays;
    std::vector<Unit*> creeps, towers;

private:
    static std::vector<Unit*> Within(const std::vector<Unit*>& list, Unit& centre, float range) {
        std::vector<Unit*> out;
        for (Unit* u : list)
            if (u->gameObject().activeInHierarchy() &&
                engine::Vec3::Distance(u->GetPos(), centre.GetPos()) <= range)
                out.push_back(u);
        return out;
    }
};

// A fixed-damage attack from a source unit (the roll is not under test).
inline AttackInfo FixedAttack(Unit* src, Unit* tgt, float dmg, bool hit = true) {
    AttackInfo a(dmg);
    a.srcUnit = src;
    a.tgtUnit = tgt;
    a.hit = hit;
    return a;
}

}  // namespace game::test
