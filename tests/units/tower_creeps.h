/*
 * Gives tower tests motionless targets by answering the towers' range query from a list that the
 * test fills through CreepAt.
 */
#pragma once
// Creeps for tower tests: units that stand where the test puts them, found by the towers
// through the spawner's range query.
#include <string>
#include <vector>

#include "../building/tower_field.h"

namespace game::test {

class StillCreep : public engine::ComponentOf<StillCreep, Unit> {
public:
    _UnitType GetUnitType() const override { return _UnitType::Creep; }
    bool IsCreep() const override { return true; }
};

class CreepField : public TowerField {
protected:
    explicit CreepField(std::string dataDir) : TowerField(std::move(dataDir)) {
        // Both hooks read this fixture's fields at each call, so a creep added later or a flipped
        // betweenWaves takes effect at once.
        CombatSeams::Get().creepsWithinRange = [this](Unit& centre, float range, int,
                                                      std::vector<Unit*>& found) {
            // The distance test is strict, so a creep exactly at the range is not found. Entries
            // whose creep is gone read as empty and are skipped.
            for (auto& c : creeps)
                if (c && !c->IsDestroyed() && (c->GetPos() - centre.GetPos()).Length() < range)
                    found.push_back(c.Get());
        };
        CombatSeams::Get().isBetweenWaves = [this] { return betweenWaves; };
    }
    StillCreep* CreepAt(engine::Vec3 pos, float hp = 100) {
        engine::GameObject* go = world.CreateObject("Creep");
        go->transform().SetPosition(pos);
        auto* c = go->AddComponent<StillCreep>();
        c->hp = hp;
        creeps.emplace_back(c);
        return c;
    }
    std::vector<engine::Ref<StillCreep>> creeps;
    bool betweenWaves = false;
};

}  // namespace game::test
