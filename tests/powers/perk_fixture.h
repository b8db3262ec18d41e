#pragma once
// The abilities' small battlefield with a perk manager on the test perks (DB/PerkDB: two tower
// perks, a perk with two prerequisites, wave and count thresholds, a prerequisite that names
// no perk, a perk granted at wave 3, resource-gain perks and a perk-price perk), and a tower
// manager whose standing towers a test makes.
#include "building/tower_manager.h"
#include "powers/perk_db.h"
#include "powers/perk_manager.h"
#include "powers_fixture.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"
#include "waves/wave.h"

namespace game::powers_test {

class PerkTest : public PowersTest {
protected:
    PerkTest() {
        ResetPerks();
        world.CreateObject("TowerManager")->AddComponent<TowerManager>();
    }
    ~PerkTest() override { ResetPerks(); }
    static void ResetPerks() {
        DisconnectPerkSeams();
        PerkManager::ResetProcessState();
        TowerLinks::Reset();
        Wave::rewardHooks = {};
    }

    // A manager set up before it wakes; one frame later its start has run.
    PerkManager* MakeManager(const std::function<void(PerkManager&)>& setup = {}) {
        engine::GameObject* o = world.CreateObject("PerkManager");
        o->SetActive(false);
        auto* m = o->AddComponent<PerkManager>();
        if (setup) setup(*m);
        o->SetActive(true);
        Frames(1);
        return m;
    }
    void Destroy(PerkManager* m) {
        world.Destroy(&m->gameObject());
        Frames(1);
    }
    static int IndexOfPerk(int prefabID) {
        auto list = PerkManager::GetPerkList();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->prefabID == prefabID) return int(i);
        return -1;
    }
    static bool Buy(int prefabID) { return PerkManager::PurchasePerk(IndexOfPerk(prefabID)); }
    static void AtWave(int waveIdx) { SpawnManager::instance->currentWaveIdx = waveIdx; }

    // A standing tower the tower manager keeps, with one level of the given hit points.
    UnitTower* MakeTower(int prefabID, float hp, float sh = 0) {
        engine::GameObject* o = world.CreateObject("tower");
        auto* t = o->AddComponent<UnitTower>();
        t->prefabID = prefabID;
        t->EditStats()[0].hp = hp;
        t->EditStats()[0].sh = sh;
        t->hp = hp;
        t->sh = sh;
        TowerManager::GetInstance()->activeTowerList.emplace_back(t);
        return t;
    }
};

}  // namespace game::powers_test
