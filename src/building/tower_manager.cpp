/*
 * Keeps the register of standing towers and connects it with platforms, pedestals, resources and
 * the saved layout. Awake claims the instance, fills the hooks other modules call and builds the
 * template list; Start then sets out the pedestals and rebuilds the saved towers. BuildTower,
 * saved entries and towers placed in the scene all end in AddTower, which RemoveTower undoes in
 * the register. Range queries run on a cached list of live towers and a grid of positions in it,
 * so a change to the register has to invalidate the grid.
 */
#include "building/tower_manager.h"

#include <algorithm>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "building/icon_target.h"
#include "building/pedestal_turret.h"
#include "grid/build_platform.h"
#include "grid/building_links.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "profile/data_create_player.h"
#include "runtime/live_instance.h"
#include "units/combat_seams.h"
#include "units/tower_db.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game {

namespace {

// Multiplied on the right of a platform's rotation, it turns about the platform's own x axis: a
// platform pitched by 90 degrees ends up with towers of pitch 0.
const engine::Quat kUpright = engine::Quat::Euler(engine::Vec3(-90, 0, 0));

// Drops references whose object is gone, so an index into the result need not match the index in
// the source list.
template <class T>
std::vector<T*> Live(const std::vector<engine::Ref<T>>& list) {
    std::vector<T*> out;
    for (const auto& r : list)
        if (T* t = r.Get()) out.push_back(t);
    return out;
}

}  // namespace

// ---- static access ----

float TowerManager::GetGridSize() {
    TowerManager* m = Live();
    return m ? m->gridSize : 1.f;
}

std::vector<UnitTower*> TowerManager::GetBuildableList() {
    TowerManager* m = Live();
    // The namespace is spelled out because inside the class the plain name finds the member that
    // returns the manager, which hides the template.
    return m ? game::Live(m->buildableList) : std::vector<UnitTower*>{};
}

const std::vector<UnitTower*>& TowerManager::GetActiveTowerList() {
    // The function returns a reference, so the empty answer needs a list that outlives the call.
    static const std::vector<UnitTower*> none;
    TowerManager* m = Live();
    return m ? m->LiveTowers() : none;
}

// Compares the cached pointers with the live references and rebuilds the cache only on a
// difference. Callers get a reference to the cache itself, so a call made after a tower came or
// went rewrites the list they hold; copy it before adding or removing towers in a loop.
const std::vector<UnitTower*>& TowerManager::LiveTowers() {
    size_t k = 0;
    bool same = true;
    for (const auto& r : activeTowerList) {
        UnitTower* t = r.Get();
        if (!t) continue;
        if (k >= liveTowers_.size() || liveTowers_[k] != t) {
            same = false;
            break;
        }
        ++k;
    }
    // The length check catches losses at the end: with A, B, C cached and C gone, A and B match
    // and k stops at 2 while the cache holds 3. If B is gone instead, the loop already sees C
    // where B was cached.
    if (same && k == liveTowers_.size()) return liveTowers_;
    liveTowers_.clear();
    for (const auto& r : activeTowerList)
        if (UnitTower* t = r.Get()) liveTowers_.push_back(t);
    towerGrid_.Invalidate();  // its places are places in liveTowers_
    return liveTowers_;
}

std::vector<Unit*> TowerManager::GetActiveUnitList() {
    const std::vector<UnitTower*>& towers = GetActiveTowerList();
    return std::vector<Unit*>(towers.begin(), towers.end());
}

std::vector<UnitTower*> TowerManager::GetSupportTowerList() {
    TowerManager* m = Live();
    return m ? game::Live(m->supportTowerList) : std::vector<UnitTower*>{};
}

bool TowerManager::UseFreeFormMode() {
    TowerManager* m = Live();
    return m && m->freeFormMode;
}

bool TowerManager::RaycastForTerrain() {
    TowerManager* m = Live();
    return m && m->raycastForTerrain;
}

// Fills the function hooks through which the battle, grid and unit code reach this manager without
// including it. Each hook set here has its reset in DisconnectLinks, so the two have to be changed
// together.
void TowerManager::ConnectLinks() {
    GameControl::seams.initTowerManager = [](engine::World& world) { Init(world); };
    BuildingLinks::gridSize = [] { return GetGridSize(); };
    BuildingLinks::formatPlatform = [](BuildPlatform& p) { FormatPlatform(p); };
    BuildingLinks::towerIsMine = [](const engine::Component& c) {
        auto* t = dynamic_cast<const UnitTower*>(&c);
        return t && t->IsMine();
    };
    CombatSeams::Get().towersWithinRange = [](Unit& centre, float range, std::vector<Unit*>& out) {
        GetUnitsWithinRange(centre.GetPos(), range, out);
    };
    TowerLinks::activeTowers = [] { return GetActiveTowerList(); };
    TowerLinks::supportTowers = [] { return GetSupportTowerList(); };
    TowerLinks::preBuildTower = [](UnitTower& t) { PreBuildTower(t); };
    TowerLinks::removeTower = [](UnitTower& t) { RemoveTower(t); };
    TowerLinks::towerUpgraded = [](UnitTower& t) { OnTowerUpgraded(t); };
    TowerLinks::freeFormMode = [] { return UseFreeFormMode(); };
    TowerLinks::buildUpgrade = [](UnitTower* tmpl, BuildPlatform* platform, int nodeID,
                                  int typeID) {
        // An upgrade built through this hook is paid for, passes on the given type ID and does not
        // ask the platform for a path update.
        BuildTower(tmpl, platform, nodeID, true, true, typeID);
    };
}

void TowerManager::DisconnectLinks() {
    GameControl::seams.initTowerManager = nullptr;
    BuildingLinks::gridSize = nullptr;
    BuildingLinks::formatPlatform = nullptr;
    BuildingLinks::towerIsMine = nullptr;
    CombatSeams::Get().towersWithinRange = nullptr;
    TowerLinks::activeTowers = TowerLinks::supportTowers = nullptr;
    TowerLinks::preBuildTower = TowerLinks::removeTower = TowerLinks::towerUpgraded = nullptr;
    TowerLinks::freeFormMode = nullptr;
    TowerLinks::buildUpgrade = nullptr;
}

// ---- set-up ----

void TowerManager::Awake() {
    // A manager of a scene being replaced does not count: this one takes over.
    if (TowerManager* other = LiveInstance(instance); other && other != this) {
        engine::log::Error("Multiple TowerManager in scene! This one stays inert");
        // The inert manager returns before it claims the hooks or builds templates, and Start
        // checks the flag so that no second set of pedestals appears.
        inert_ = true;
        return;
    }
    instance = this;
    dndInstanceID = 0;
    sInfo = SelectInfo();
    dndCooldown = -1;
    lastSelectID = -1;
    // The hooks are shared by all managers, so Claim decides whether this one fills them, and
    // Release in OnDestroy decides whether they are emptied.
    if (links_.Claim(*this)) ConnectLinks();
    BuildBuildableList();
}

void TowerManager::OnDestroy() {
    // A duplicate or an already replaced manager must not clear the entry of the one now in
    // charge.
    if (instance.Get() == this) instance.Reset();
    if (links_.Release(*this)) DisconnectLinks();
}

void TowerManager::BuildBuildableList() {
    // Both lists are emptied and then filled in step, so that sampleList[i] is the sample of
    // buildableList[i]; AddBuildable relies on this when it replaces an entry. The old sample
    // objects are destroyed first, which lets the method run again without leaving copies behind.
    buildableList.clear();
    for (auto& s : sampleList)
        if (UnitTower* sample = s.Get()) world().Destroy(&sample->gameObject());
    sampleList.clear();
    auto db = Tower_DB::Load(world());
    if (!db) return;
    for (UnitTower* tmpl : db->GetList()) {
        if (tmpl->hideInInspector) continue;
        if (std::find(unavailablePrefabIDList.begin(), unavailablePrefabIDList.end(),
                      tmpl->prefabID) != unavailablePrefabIDList.end())
            continue;
        buildableList.emplace_back(tmpl);
        sampleList.emplace_back(MakeSample(*tmpl));
    }
}

UnitTower* TowerManager::MakeSample(UnitTower& tmpl) {
    engine::GameObject* copy = world().Instantiate(tmpl.gameObject(), &transform(), false);
    auto* sample = copy->GetComponent<UnitTower>();
    // Marks the copy as a preview; a tower loses this mark when AddTower registers it.
    sample->isPreview = true;
    copy->SetLayer(Kestrom::GetLayerTerrain());
    copy->SetName(tmpl.gameObject().name() + " (sample)");
    return sample;
}

void TowerManager::Init(engine::World& world) {
    // Looks the manager up in the world when none is registered, so this also works before its
    // Awake has run.
    if (!instance) instance = world.FindObjectOfType<TowerManager>();
    if (TowerManager* m = Live()) m->InitPlatform();
}

void TowerManager::InitPlatform() {
    for (BuildPlatform* platform : world().FindObjectsOfType<BuildPlatform>())
        FormatPlatform(*platform);
}

void TowerManager::FormatPlatform(BuildPlatform& platform) {
    TowerManager* m = Live();
    // Without a manager the platform is formatted with a cell size of 1 and no texture adjustment.
    platform.Format(m ? m->gridSize : 1.f, m ? m->autoAdjustTextureToGrid : false);
}

BuildPlatform* TowerManager::AddPlatform(engine::GameObject& tmpl, engine::Vec3 pos,
                                         engine::Quat rot) {
    TowerManager* m = Live();
    if (!m) return nullptr;
    engine::GameObject* obj = m->world().Instantiate(tmpl, pos, rot);
    auto* platform = obj->GetComponent<BuildPlatform>();
    if (platform) FormatPlatform(*platform);
    return platform;
}

void TowerManager::AddBuildable(int prefabID, int replacePID) {
    TowerManager* m = Live();
    if (!m) return;
    auto db = Tower_DB::Load(m->world());
    UnitTower* tmpl = db ? db->GetPrefab(prefabID) : nullptr;
    if (!tmpl) {
        engine::log::Warning("Invalid prefabID?");
        return;
    }
    // The sample is made before the search because both outcomes need it: a found replacePID swaps
    // template and sample in place and keeps the index, while a negative or unmatched one falls
    // through to the append at the end.
    UnitTower* sample = m->MakeSample(*tmpl);
    engine::log::Infof("AddBuildable: {} ({})", tmpl->unitName, prefabID);
    engine::log::Infof("AddBuildable: sample {}", sample->gameObject().name());
    if (replacePID >= 0) {
        for (size_t i = 0; i < m->buildableList.size(); ++i) {
            UnitTower* old = m->buildableList[i].Get();
            if (!old || old->prefabID != replacePID) continue;
            m->buildableList[i] = tmpl;
            if (UnitTower* oldSample = m->sampleList[i].Get())
                m->world().Destroy(&oldSample->gameObject());
            m->sampleList[i] = sample;
            Kestrom::OnReplaceBuildable(int(i), tmpl);
            return;
        }
    }
    m->buildableList.emplace_back(tmpl);
    m->sampleList.emplace_back(sample);
    Kestrom::OnNewBuildable(tmpl);
}

// ---- start: pedestals and the saved battlefield ----

void TowerManager::Start() {
    if (inert_) return;
    // The order matters: ResetTowers finds its places through the pedestals, and GrowthTower hides
    // those that are still empty after the rebuild.
    CreatePedestals();
    ResetTowers(true);
    GrowthTower();
    if (TowerLinks::showMainPanel) TowerLinks::showMainPanel(world());
}

void TowerManager::CreatePedestals() {
    _pedestalTurrets.clear();
    BuildPlatform* platform = buildPlatform.Get();
    PedestalTurret* pref = pedestalPref.Get();
    if (!platform || !pref) {
        engine::log::Error("TowerManager: no build platform or pedestal template; no pedestals");
        return;
    }
    // The nodes are counted and fetched right below, so the graph has to exist by now.
    platform->EnsureFormatted();
    if (int(platform->GetNodeGraph().size()) < kPedestalCount)
        engine::log::Errorf("TowerManager: the platform has {} nodes, {} pedestals need one each",
                            platform->GetNodeGraph().size(), kPedestalCount);
    const engine::Quat rot = platform->GetRot() * kUpright;
    for (int i = 0; i < kPedestalCount; ++i) {
        NodeTD* node = platform->GetNode(i);
        // Stopping at the first missing node, instead of skipping it, keeps a pedestal's place in
        // the list equal to its node index, which GetPedestal depends on.
        if (!node) break;
        engine::GameObject* obj = world().Instantiate(pref->gameObject(), node->GetPos(), rot);
        obj->SetName("Pedestal " + std::to_string(i));
        auto* pedestal = obj->GetComponent<PedestalTurret>();
        pedestal->SetUpPedestal(SelectInfo(platform, i), *node);
        _pedestalTurrets.emplace_back(pedestal);
    }
}

PedestalTurret* TowerManager::GetPedestal(int index) const {
    if (index < 0 || index >= int(_pedestalTurrets.size())) return nullptr;
    return _pedestalTurrets[size_t(index)].Get();
}

void TowerManager::ResetTowers(bool isOnStart) {
    DataCreatePlayer* profile = TowerLinks::Profile();
    if (profile) {
        // The list is copied: registering a rebuilt tower records its entry again.
        const size_t count = profile->unitTowerOnGamePlay.size();
        // The bound is the count from before the loop, so an entry added by a rebuild is not
        // visited in the same pass.
        for (size_t i = 0; i < count; ++i) {
            if (!isOnStart) {
                const int index = profile->unitTowerOnGamePlay[i].indexInList;
                PedestalTurret* p = GetPedestal(index);
                // After the start, only pedestals without a standing tower are refilled; an entry
                // whose pedestal does not exist is passed over without a message.
                if (!p || (p->tower && !p->tower->IsRemoved())) continue;
            }
            RestoreEntry(int(i));
        }
    }
    // On start this is left to Start, which calls GrowthTower itself right after.
    if (!isOnStart) GrowthTower();
    ChooseMainTower();
}

void TowerManager::RestoreEntry(int entryIndex) {
    // Taken by value: BuildTower ends in AddTower, which writes to this same profile list while
    // the entry's values are still in use.
    const UnitTowerIndexData entry = TowerLinks::Profile()->unitTowerOnGamePlay[size_t(entryIndex)];
    const int id = entry.data.unitId, lvl = entry.data.unitLevel, node = entry.indexInList;
    UnitTower* tmpl = GetOwnedKind(id);
    PedestalTurret* pedestal = GetPedestal(node);
    const char* problem = nullptr;
    // The first failing test names the problem, and the order protects the later ones: the
    // template is checked before its levels are counted, the pedestal before its node is read.
    // Levels count from 0, so a tower with three levels accepts 0 to 2.
    if (!tmpl)
        problem = "unknown unitId";
    else if (!pedestal)
        problem = "pedestal index outside 0-18";
    else if (lvl < 0 || lvl >= tmpl->LevelCount())
        problem = "unitLevel outside the tower's levels";
    else if (pedestal->nodeTd() && pedestal->nodeTd()->IsOccupied())
        problem = "pedestal already taken by an earlier entry";
    if (problem) {
        // Told once per run: the entries are tried again after every battle.
        if (std::find(skippedEntries_.begin(), skippedEntries_.end(), entry) !=
            skippedEntries_.end())
            return;
        skippedEntries_.push_back(entry);
        engine::log::Warningf(
            "Saved pedestal tower skipped ({}): unitId {}, unitLevel {}, indexInList {}; "
            "it stays in the profile",
            problem, id, lvl, node);
        return;
    }
    // The player owns the towers of the saved layout: rebuilding them charges nothing.
    if (UnitTower* tower = BuildTower(tmpl, buildPlatform.Get(), node, false, false, -1, lvl))
        pedestal->tower = tower;
}

void TowerManager::ChooseMainTower() {
    // The current choice is kept while it is still registered and not removed. Otherwise the
    // earliest registered live tower takes over, since the list is kept in order of registration;
    // with no towers left the result is null.
    UnitTower* current = mainTower.Get();
    if (current && !current->IsRemoved() &&
        std::find(activeTowerList.begin(), activeTowerList.end(), mainTower) !=
            activeTowerList.end())
        return;
    std::vector<UnitTower*> active = game::Live(activeTowerList);
    mainTower = active.empty() ? nullptr : active.front();
}

// ---- layouts ----

void TowerManager::GrowthTower() {
    for (int i = 0; i < int(_pedestalTurrets.size()); ++i) {
        PedestalTurret* pedestal = _pedestalTurrets[size_t(i)].Get();
        if (!pedestal) continue;
        UnitTower* tower = pedestal->TowerOnNode();
        pedestal->SetShown(tower != nullptr || i == 0);  // the centre pedestal always shows
        // The centre gets 10 and each ring of six one less than the ring inside it: pedestals 1 to
        // 6 get 9, 7 to 12 get 8, and 13 to 18 get 7, as in (13 - 1) / 6 = 2 and 9 - 2 = 7.
        if (tower) tower->UpdateHeightLevel(i == 0 ? 10 : 9 - (((i - 1) / 6) % 6), 1);
    }
    if (TowerLinks::cameraOverview) TowerLinks::cameraOverview();
}

void TowerManager::PreviewTower() {
    for (auto& p : _pedestalTurrets) {
        PedestalTurret* pedestal = p.Get();
        if (!pedestal) continue;
        // Brings the towers down from the heights GrowthTower gave them; the pedestals are all
        // shown, empty ones included, so that each can take a drop.
        if (UnitTower* tower = pedestal->TowerOnNode()) tower->UpdateHeightLevel(0, 1);
        pedestal->SetShown(true);
    }
    if (TowerLinks::cameraMergeBench) TowerLinks::cameraMergeBench();
    if (TowerLinks::showMergePanel) TowerLinks::showMergePanel(world());
}

// ---- registering towers ----

bool TowerManager::CheckTowerCounterLimit(int typeID, int limit) {
    TowerManager* m = Live();
    // A negative type, a limit of zero or less, or no manager means no restriction. A type that
    // has not been counted yet passes too. With a limit of 3, a count of 2 passes and a count of 3
    // does not.
    if (typeID < 0 || limit <= 0 || !m) return true;
    for (size_t i = 0; i < m->towerCounterTypeID.size(); ++i)
        if (m->towerCounterTypeID[i] == typeID) return m->towerCounterList[i] < limit;
    return true;
}

void TowerManager::CountType(int typeID, int delta) {
    // The two counter lists run in parallel, the type in one and its count in the other at the
    // same index. A count stops at 0 and its entry stays in place; lowering a type that has no
    // entry does nothing.
    for (size_t i = 0; i < towerCounterTypeID.size(); ++i)
        if (towerCounterTypeID[i] == typeID) {
            towerCounterList[i] = std::max(0, towerCounterList[i] + delta);
            return;
        }
    if (delta > 0) {
        towerCounterTypeID.push_back(typeID);
        towerCounterList.push_back(delta);
    }
}

UnitTower* TowerManager::BuildTower(UnitTower* tmpl, BuildPlatform* platform, int nodeID,
                                    bool useRsc, bool isUpgrade, int typeID, int level) {
    TowerManager* m = Live();
    if (!m || !tmpl) return nullptr;
    if (useRsc) {
        std::vector<float> cost = tmpl->GetCost(-1);
        // Payment comes before anything is created, so a refusal leaves neither a tower nor a
        // charge behind.
        if (!RscManager::HasSufficientRsc(cost)) {
            engine::log::Warning("Insufficient resources");
            return nullptr;
        }
        RscManager::SpendRsc(cost);
    }
    NodeTD* node = platform ? platform->GetNode(nodeID) : nullptr;
    engine::Vec3 pos = node ? node->GetPos() : engine::Vec3{};
    engine::Quat rot = platform ? platform->GetRot() * kUpright : engine::Quat::Identity();
    engine::GameObject* obj = m->world().Instantiate(tmpl->gameObject(), pos, rot);
    obj->SetName(tmpl->gameObject().name());
    auto* tower = obj->GetComponent<UnitTower>();
    // In free-form mode the platform becomes a child of the tower and so moves along with it.
    if (m->freeFormMode && platform) platform->transform().SetParent(&obj->transform());
    // Type and level have to be set before AddTower, which counts the tower under its type and
    // writes its level to the profile. A negative value leaves what the template brought; a level
    // beyond the last is lowered to it, so 5 on a tower with four levels becomes 3.
    if (typeID >= 0) tower->SetTypeID(typeID);
    if (level >= 0) tower->level = std::min(level, tower->LevelCount() - 1);
    AddTower(*tower, platform, nodeID, !isUpgrade);
    return tower;
}

void TowerManager::AddTower(UnitTower& tower, BuildPlatform* platform, int nodeID,
                            bool updatePath) {
    TowerManager* m = Live();
    if (!m) return;
    tower.isPreview = false;
    tower.SetColliderEnabled(true);
    // The counter only rises here, so a number is not handed out again after its tower is removed.
    tower.instanceID = m->towerCounter++;
    if (tower.typeID < 0) tower.typeID = tower.prefabID;  // counted under its type from now on
    m->activeTowerList.emplace_back(&tower);
    if (tower.IsSupport()) m->supportTowerList.emplace_back(&tower);
    m->towerGrid_.Invalidate();  // a tower is registered where it stands now
    PedestalTurret* pedestal = nullptr;
    if (nodeID >= 0 && platform) {
        tower.SetBuildPoint(platform, nodeID);
        platform->BuildTower(nodeID, &tower, updatePath);
        // Only nodes of the manager's own platform have pedestals; for a tower elsewhere the
        // pointer stays null, and the profile is left alone below.
        if (platform == m->buildPlatform.Get()) pedestal = m->GetPedestal(nodeID);
        if (pedestal) pedestal->tower = &tower;
    }
    // Comes after the type has been filled in above, because RemoveTower lowers the count under
    // the same GetTypeID.
    m->CountType(tower.GetTypeID(), 1);
    UnitTower::NewTower(tower);
    Kestrom::OnNewTower(&tower);
    // The saved layout is the pedestals': a tower on a platform of its own (placed in the
    // scene, or freely) would otherwise overwrite the entry of the pedestal with its node id.
    if (DataCreatePlayer* profile = TowerLinks::Profile(); profile && pedestal)
        profile->AddTowerOnGamePLay({tower.prefabID, tower.level}, nodeID);
    m->ChooseMainTower();
}

void TowerManager::RemoveTower(UnitTower& tower) {
    TowerManager* m = Live();
    if (!m) return;
    engine::Ref<UnitTower> ref(&tower);
    auto it = std::find(m->activeTowerList.begin(), m->activeTowerList.end(), ref);
    // This exit makes a second removal harmless: the type count is not lowered twice and the
    // listeners are not told again. The method takes the tower off the register and leaves its
    // object standing.
    if (it == m->activeTowerList.end()) return;  // not registered (or already removed)
    m->activeTowerList.erase(it);
    std::erase(m->supportTowerList, ref);
    m->towerGrid_.Invalidate();
    UnitTower::RemoveTower(tower);
    m->CountType(tower.GetTypeID(), -1);
    Kestrom::OnNewTower(nullptr);
    // The tower is already off the list here, so if it was the main one, another is chosen.
    m->ChooseMainTower();
}

void TowerManager::OnTowerUpgraded(UnitTower& tower) {
    TowerManager* m = Live();
    // Only towers on the manager's own platform belong to the saved layout; for those the
    // pedestal's entry is written again with the prefab and level the tower has now.
    if (!m || !tower.buildPlatform || tower.buildPlatform.Get() != m->buildPlatform.Get()) return;
    if (!m->GetPedestal(tower.nodeID)) return;
    if (DataCreatePlayer* profile = TowerLinks::Profile())
        profile->AddTowerOnGamePLay({tower.prefabID, tower.level}, tower.nodeID);
}

void TowerManager::PreBuildTower(UnitTower& tower) {
    TowerManager* m = Live();
    if (!m) return;
    engine::Physics& physics = m->world().physics();
    const float g = m->gridSize;
    // Tries the platforms within one cell and joins the first whose nearest node is close enough.
    // If none fits, the tower gets a platform of its own.
    for (engine::Collider* c :
         physics.OverlapSphere(tower.GetPos(), g, engine::LayerBit(Kestrom::GetLayerPlatform()))) {
        auto* platform = c->gameObject().GetComponent<BuildPlatform>();
        if (!platform) continue;
        platform->EnsureFormatted();
        NodeTD* node = platform->GetNearestNode(tower.GetPos(), 0);
        // A wide platform can touch the sphere while its nearest node lies far off, so the
        // distance is tested again. It has to be below the cell size: at size 2, a node exactly 2
        // away is refused.
        if (!node || (node->GetPos() - tower.GetPos()).Length() >= g) continue;
        AddTower(tower, platform, node->ID, true);
        tower.transform().SetPosition(node->GetPos());
        return;
    }
    BuildPlatform* own = CreatePlatformForTower(tower, g);
    // A platform made for one tower has a single node, which is addressed as 0.
    AddTower(tower, own, 0, true);
}

BuildPlatform* TowerManager::CreatePlatformForTower(UnitTower& tower, float size) {
    engine::World& world = tower.world();
    engine::GameObject* obj = world.CreateObject("platform", &tower.transform());
    obj->transform().SetLocalPosition({});
    // This pitch of 90 degrees is the one kUpright cancels when a tower's rotation is derived from
    // its platform.
    obj->transform().SetLocalRotation(engine::Quat::Euler(engine::Vec3(90, 0, 0)));
    // The layer and the collider make the platform visible to the overlap query in PreBuildTower.
    obj->SetLayer(Kestrom::GetLayerPlatform());
    obj->AddComponent<engine::SphereCollider>()->radius = size / 2;
    auto* platform = obj->AddComponent<BuildPlatform>();
    platform->SingleNodePlatform();
    platform->SetEnabled(false);
    return platform;
}

// ---- queries ----

UnitTower* TowerManager::GetTower(const UnitTower& tower) const {
    return GetBuildable(tower.prefabID);
}

UnitTower* TowerManager::GetOwnedKind(int prefabID) const {
    // Falls back to the whole database, so a saved tower that is hidden or barred from the
    // buildable list can still be rebuilt.
    if (UnitTower* tmpl = GetBuildable(prefabID)) return tmpl;
    auto db = Tower_DB::Load(world());
    return db ? db->GetPrefab(prefabID) : nullptr;
}

UnitTower* TowerManager::GetBuildable(int prefabID) const {
    for (const auto& t : buildableList)
        if (UnitTower* tmpl = t.Get(); tmpl && tmpl->prefabID == prefabID) return tmpl;
    return nullptr;
}

std::vector<Unit*> TowerManager::GetUnitsWithinRange(Unit& srcUnit, float range) {
    return GetUnitsWithinRange(srcUnit.GetPos(), range);
}

std::vector<Unit*> TowerManager::GetUnitsWithinRange(engine::Vec3 pos, float range) {
    std::vector<Unit*> out;
    GetUnitsWithinRange(pos, range, out);
    return out;
}

void TowerManager::GetUnitsWithinRange(engine::Vec3 pos, float range, std::vector<Unit*>& out) {
    // Emptied before the manager is checked, so the caller's buffer never keeps old results.
    out.clear();
    TowerManager* m = Live();
    if (!m) return;
    // Has to come before the query, because the grid hands out places in liveTowers_ and both must
    // describe the same list.
    m->RefreshTowerGrid();
    const std::vector<UnitTower*>& towers = m->liveTowers_;
    m->towerGrid_.ForEachCandidate(pos, range, [&](int place) {
        UnitTower* t = towers[size_t(place)];
        // The grid yields mere candidates, so the exact distance decides. A tower's own radius
        // extends the reach: with range 5 and radius 0.5, a tower at 5.4 is hit and one at 5.5 is
        // not.
        if ((t->GetPos() - pos).Length() < t->unitRadius + range) out.push_back(t);
    });
}

void TowerManager::RefreshTowerGrid() {
    // Fetched before the staleness test, because a changed list invalidates the grid inside
    // LiveTowers.
    const std::vector<UnitTower*>& towers = LiveTowers();
    const engine::Time& t = world().time();
    if (!towerGrid_.Stale(t, towers.size())) return;
    towerGridPositions_.clear();
    float maxRadius = 0;
    for (UnitTower* tower : towers) {
        // Positions are pushed in the order of the towers, which makes a place in the grid an
        // index into liveTowers_.
        towerGridPositions_.push_back(tower->GetPos());
        maxRadius = std::max(maxRadius, tower->unitRadius);
    }
    // The largest radius goes along because the exact test reaches out by each tower's own radius,
    // so the candidates have to cover the widest tower.
    towerGrid_.Rebuild(t, towerGridPositions_, maxRadius);
}

// ---- samples ----

void TowerManager::ShowSampleTower(int prefabID, const SelectInfo& info) {
    TowerManager* m = Live();
    if (!m) return;
    for (size_t i = 0; i < m->sampleList.size(); ++i) {
        UnitTower* sample = m->sampleList[i].Get();
        if (!sample || sample->prefabID != prefabID) continue;
        sample->transform().SetPosition(info.GetPos());
        sample->transform().SetRotation(info.GetRot() * kUpright);
        sample->gameObject().SetActive(true);
        // Remembered so that HideSampleTower finds the sample again without its prefabID.
        m->activeSampleTowerIdx = int(i);
        if (TowerLinks::selectUnit) TowerLinks::selectUnit(sample);
        return;
    }
}

void TowerManager::HideSampleTower() {
    TowerManager* m = Live();
    if (!m) return;
    const int idx = m->activeSampleTowerIdx;
    // Only a shown sample takes the selection display with it: hiding none leaves alone
    // the range of a tower the player has just selected.
    if (idx >= 0 && TowerLinks::clearUnit) TowerLinks::clearUnit();
    // The index is checked again because the sample list may have been rebuilt since the sample
    // was shown.
    if (idx >= 0 && idx < int(m->sampleList.size()))
        if (UnitTower* sample = m->sampleList[size_t(idx)].Get())
            sample->gameObject().SetActive(false);
    // With the index back at -1, a second call touches neither the selection nor a sample.
    m->activeSampleTowerIdx = -1;
}

// ---- data ----

void TowerManager::Fields(engine::FieldVisitor& v) {
    // These are the set-up values; the tower lists, counters and caches built while running are
    // not visited.
    v("gridSize", gridSize);
    v("autoAdjustTextureToGrid", autoAdjustTextureToGrid);
    v("unavailablePrefabIDList", unavailablePrefabIDList);
    v("buildPlatform", buildPlatform);
    v("pedestalPref", pedestalPref);
    v("iconTargetPref", iconTargetPref);
    v("freeFormMode", freeFormMode);
    v("raycastForTerrain", raycastForTerrain);
    v("mergePaysUpgradeCost", mergePaysUpgradeCost);
    v("fieldingPaysCost", fieldingPaysCost);
    v("mergeEffect", mergeEffect);
    v("rangeWhileDragging", rangeWhileDragging);
}

}  // namespace game
