#include "units/combat_seams.h"

#include "platform/world.h"

namespace game {

CombatSeams& CombatSeams::Get() {
    static CombatSeams seams;
    return seams;
}

void CombatSeams::Reset() {
    Get() = CombatSeams{};
}

engine::GameObject* PoolSpawn(engine::World& world, engine::GameObject& tmpl, engine::Vec3 pos,
                              engine::Quat rot, float activeDuration) {
    auto& seams = CombatSeams::Get();
    if (seams.spawn) return seams.spawn(tmpl, pos, rot, activeDuration);
    engine::GameObject* obj = world.Instantiate(tmpl, pos, rot);
    if (obj && activeDuration > 0) world.Destroy(obj, activeDuration);
    return obj;
}

void PoolUnspawn(engine::World& world, engine::GameObject& obj) {
    auto& seams = CombatSeams::Get();
    if (seams.unspawn) {
        seams.unspawn(obj);
        return;
    }
    world.Destroy(&obj);
}

void ShowText(const std::string& msg, engine::Vec3 pos) {
    if (auto& hook = CombatSeams::Get().textOverlay) hook(msg, pos);
}

void PlaySound(const std::string& clip, engine::Vec3 pos) {
    if (clip.empty()) return;
    if (auto& hook = CombatSeams::Get().playSound) hook(clip, pos);
}

void MatchRscList(std::vector<float>& list, float fillValue) {
    auto& hook = CombatSeams::Get().rscCount;
    if (!hook) return;
    list.resize(size_t(std::max(0, hook())), fillValue);
}

void AddRscList(std::vector<float>& list, const std::vector<float>& mod) {
    if (mod.size() != list.size()) return;
    for (size_t i = 0; i < list.size(); ++i) list[i] += mod[i];
}

void MulRscList(std::vector<float>& list, const std::vector<float>& mul) {
    if (mul.size() != list.size()) return;
    for (size_t i = 0; i < list.size(); ++i) list[i] *= mul[i];
}

}  // namespace game
