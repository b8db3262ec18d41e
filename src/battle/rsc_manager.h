#pragma once
// RscManager: the player's battle resources. It holds the amount of each resource type,
// regenerates them, grants gains (through the perks' gain modifiers), checks and takes
// payments and carries selected amounts over from one won battle to the next. It also offers
// the arithmetic on resource lists (one number per resource type, index = type) used by costs,
// rewards and perks. Resource changes raise the hub's resources-changed event.
#include <functional>
#include <string>
#include <vector>

#include "battle/rsc_db.h"
#include "platform/component.h"
#include "platform/object.h"

namespace game {

class RscManager : public engine::ComponentOf<RscManager> {
public:
    enum class _GainType : int32_t { Generic = 0, CreepKilled = 1, WaveCleared = 2, RscTower = 3 };

    // The perks' gain modifiers for a gain of the given type (PerkManager.ApplyRscGain and its
    // variants); connected by the perk manager. Unset: the gain is used as it is.
    using PerkGainHook = std::function<std::vector<float>(std::vector<float> gain, _GainType type)>;
    static inline PerkGainHook perkGain;

    RscManager();

    static inline engine::Ref<RscManager> instance;
    static inline std::vector<int> cachedList;  // carried amounts of the last win, -1: no carry
    static inline std::vector<RscItem> rscItemList;  // the table's types, copied at creation

    // ---- the live manager ----
    static bool Init(engine::World& world);
    static std::vector<int> GetResourceList();
    static int GetResourceCount();
    static float GetSellMultiplier();
    static const std::vector<int>& GetCachedList() { return cachedList; }
    static std::string GetRscName(int idx);
    static std::string GetRscIcon(int idx);

    // ---- gain and payment ----
    static void GainRsc(const std::vector<int>& list, _GainType type = _GainType::Generic);
    static void GainRsc(std::vector<float> list, _GainType type = _GainType::Generic);
    static bool SpendRsc(const std::vector<int>& list);
    static bool SpendRsc(const std::vector<float>& list);
    static bool HasSufficientRsc(const std::vector<int>& list);
    static bool HasSufficientRsc(const std::vector<float>& list);
    static bool VerifyRscList(int count);
    static void CachedRsc();

    // ---- regeneration ----
    static void ModifyRegenModRate(const std::vector<float>& list);
    static void ModifyRegenMulRate(const std::vector<float>& list);
    float GetRegenRate(int idx) const;

    // ---- list arithmetic (lengths by the held table) ----
    static std::vector<int>& MatchRscList(std::vector<int>& list, int fillValue);
    static std::vector<float>& MatchRscList(std::vector<float>& list, float fillValue);
    static std::vector<float> IntToFloatList(const std::vector<int>& list);
    static std::vector<int>& ApplyModifier(std::vector<int>& list, const std::vector<float>& mod);
    static std::vector<float>& ApplyModifier(std::vector<float>& list,
                                             const std::vector<float>& mod);
    static std::vector<int>& ApplyMultiplier(std::vector<int>& list, float mul);
    static std::vector<float>& ApplyMultiplier(std::vector<float>& list,
                                               const std::vector<float>& mul);
    static std::vector<float>& ApplyMultiplier(std::vector<float>& list, float mul);

    // ---- component ----
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values and state ----
    bool carryOver = false;         // use and record carried-over amounts
    float sellValueMultiplier = 1;  // share of a tower's value returned on sale
    bool regenerateRsc = false;
    std::vector<float> regenModList;     // regeneration per second of each type
    std::vector<float> regenMulList;     // regeneration multiplier of each type
    std::vector<float> regenCachedList;  // regenerated amounts not yet whole
    std::vector<int> rscList{100};       // amount held of each type

private:
    static RscManager* Live();
    void RaiseChanged() const;
    bool inert_ = false;  // a second manager in the scene
};

}  // namespace game
