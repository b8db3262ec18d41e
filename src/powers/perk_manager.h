#pragma once
// PerkManager: the perks of one scene, reached through static operations on the live
// `instance`. It owns the perks offered (clones from the perk database), the perk points, the
// purchase flow, the perks granted at wave thresholds, the carry-over of purchases from one
// scene to the next and the stored progress; and it answers the queries through which every
// tower, ability, status effect and resource gain picks up the purchased perks.
//
// Per scene: created (carried purchases taken) -> started (carried perks applied again, wave-1
// grants) -> purchases -> destroyed. The registration lists only grow during a scene.
#include <optional>
#include <string>
#include <vector>

#include "battle/rsc_manager.h"
#include "platform/component.h"
#include "platform/object.h"
#include "powers/perk.h"
#include "units/combat_seams.h"

namespace engine {
class Preferences;
}

namespace game {

class PerkManager : public engine::ComponentOf<PerkManager> {
public:
    static inline engine::Ref<PerkManager> instance;

    // ---- process-wide state: the carry-over cache and what the purchased perks register ----
    static inline bool cached = false;
    static inline std::vector<int> cachedPurchasedIDList;
    static inline int cachedRsc = 0;
    static inline bool loaded = false;
    static inline std::vector<int> uPIDList, aPIDList, ePIDList, tuPIDList, pPIDList;
    static inline std::vector<float> defaultRsclistMod, defaultRsclistMul;
    static inline int rscGainMod = 0, rscGainModCreepKilled = 0, rscGainModWaveCleared = 0,
                      rscGainModRscTower = 0;
    static inline std::vector<int> rscGainModList, rscGainModCreepKilledList,
        rscGainModWaveClearedList, rscGainModRscTowerList;
    static inline float rscGainMul = 1, rscGainMulCreepKilled = 1, rscGainMulWaveCleared = 1,
                        rscGainMulRscTower = 1;
    static inline std::vector<float> rscGainMulList, rscGainMulCreepKilledList,
        rscGainMulWaveClearedList, rscGainMulRscTowerList;
    static inline int lifeGainOnWaveClearedMod = 0, abRscGainOnWaveClearedMod = 0;
    static inline float lifeGainOnWaveClearedMul = 1, abRscGainOnWaveClearedMul = 1;
    // Back to the state of a fresh program run (tests; a new World).
    static void ResetProcessState();
    // Every registration list empty and every gain scalar neutral (each new manager).
    static void ResetRegistrations();

    // ---- the manager ----
    static bool IsEnabled();
    static bool InGameScene();
    static bool UseRscManagerForCost();
    static int GetRsc();
    static bool HasSufficientRsc(int value) { return value <= GetRsc(); }
    static void GainRsc(int value);
    static void SpendRsc(int value);
    static std::vector<Perk*> GetPerkList();
    static Perk* GetPerkFromList(int idx);  // nullptr outside the list
    static Perk* GetPerk(int prefabID);     // first perk with that id, or nullptr
    // The name of a perk of the scene, else of the database, else its id.
    static std::string GetPerkName(int prefabID);
    static int GetPurchasedPerkCount();
    static bool IsPurchasedID(int prefabID);
    // Buys the perk at idx, paying its price; false (with "Insufficient Resource") when it
    // cannot be afforded, or when idx names no perk.
    static bool PurchasePerk(int idx);
    static std::vector<int>& VerifyPerkPrereq(std::vector<int>& prereq);
    static void WaveCleared(int waveIdx);
    static void CachedProgress();
    static void AddUnitPerkID(int id);
    static void AddAbilityPerkID(int id);
    static void AddEffectPerkID(int id);
    static void AddPerkPerkID(int id);
    static void AddTowerUpgradePerkID(int id);

    // ---- tower queries (uPIDList) ----
    static float GetModUnit(PerkStat stat, int prefabID, float value);
    static float GetMulUnit(PerkStat stat, int prefabID, float value);
    static std::vector<float> GetModUnitCost(int prefabID);
    static std::vector<float> GetMulUnitCost(int prefabID);
    static std::vector<float> GetModUnitRscGain(int prefabID);
    static std::vector<float> GetMulUnitRscGain(int prefabID);
    static std::optional<std::vector<int>> GetUnitOverrideOnHitEff(OnHitKind kind, int prefabID);
    static std::optional<std::vector<int>> GetUnitAppendOnHitEff(OnHitKind kind, int prefabID);

    // ---- ability queries (aPIDList) ----
    static float GetModAbility(PerkStat stat, int prefabID, float value);
    static float GetMulAbility(PerkStat stat, int prefabID, float value);
    static std::vector<float> GetModAbilityCostRsc(int prefabID);
    static std::vector<float> GetMulAbilityCostRsc(int prefabID);
    static std::optional<std::vector<int>> GetAbilityOverrideOnHitEff(int prefabID);
    static std::optional<std::vector<int>> GetAbilityAppendOnHitEff(int prefabID);

    // ---- effects, upgrades and perk prices ----
    static Effect& ModifyEffect(Effect& eff);
    static std::vector<int> GetTowerUpgradeUnlockedList(int pID, int count);
    static float GetPerkCostMul(int prefabID, float value);
    static std::vector<float> GetPerkCost(int prefabID);

    // ---- resource gains ----
    static void AddRscGainMod(int val);
    static void AddRscGainModCreepKilled(int val);
    static void AddRscGainModWaveCleared(int val);
    static void AddRscGainModRscTower(int val);
    static void AddRscGainModList(const std::vector<float>& list);
    static void AddRscGainModListCreepKilled(const std::vector<float>& list);
    static void AddRscGainModListWaveCleared(const std::vector<float>& list);
    static void AddRscGainModListRscTower(const std::vector<float>& list);
    static void AddRscGainMul(float val);
    static void AddRscGainMulCreepKilled(float val);
    static void AddRscGainMulWaveCleared(float val);
    static void AddRscGainMulRscTower(float val);
    static void AddRscGainMulList(const std::vector<float>& list);
    static void AddRscGainMulListCreepKilled(const std::vector<float>& list);
    static void AddRscGainMulListWaveCleared(const std::vector<float>& list);
    static void AddRscGainMulListRscTower(const std::vector<float>& list);
    static float GetGlobalRscGainMod(size_t i);
    static float GetGlobalRscGainMul(size_t i);
    // The gain perks applied to a gain of the given source (ApplyRscGain and its variants).
    static std::vector<float> ApplyRscGain(
        std::vector<float> list, RscManager::_GainType type = RscManager::_GainType::Generic);
    static int GetLifeGainOnWaveCleared(int gain);
    static int GetAbRscGainOnWaveCleared(int gain);

    // ---- stored progress ("Kestrom_PerkRsc", "Kestrom_PerkCount", "Kestrom_PerkID_") ----
    void Save(engine::Preferences& prefs) const;   // points and purchased perks of this manager
    void Save2(engine::Preferences& prefs) const;  // the carry-over cache
    // Once per program run: the stored points and ids into the carry-over cache.
    static void Load(const engine::Preferences& prefs);

    // ---- component ----
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values ----
    bool inGameScene = true;
    bool carryOver = false;
    bool useRscManagerForCost = false;
    // The points and purchases are stored whenever they change and read back when the program
    // starts, so they last across runs (off: nothing in the battle flow stores them).
    bool saveProgress = false;
    int rsc = 0;
    std::vector<int> unavailablePrefabIDList;

    // ---- state ----
    std::vector<int> purchasedPrefabIDList;  // purchase order, no duplicates
    std::vector<Perk> perkList;              // database order

private:
    static PerkManager* Live();
    bool PurchaseAt(int idx, bool useRsc);  // _PurchasePerk
    void BuildList();
    void ProgressChanged();
    static void RaiseRscChanged();
    static float FoldMod(const std::vector<int>& ids, PerkStat stat, int prefabID, float value);
    static float FoldMul(const std::vector<int>& ids, PerkStat stat, int prefabID, float value);

    bool inert_ = false;  // a second manager in the scene
};

// Connects the perk queries to every part that asks for them (units, towers, abilities,
// effects, resources, waves and the battle controller); DisconnectPerkSeams undoes it.
void ConnectPerkSeams();
void DisconnectPerkSeams();

}  // namespace game
