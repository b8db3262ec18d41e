#pragma once
// ResourcesUtil: the app-wide access point to the player's meta holdings (currencies,
// artifacts, fragments). InitResources wraps each list of the profile's inventory in a view;
// grants and spends go through it, post the currency change on the event bus, save the
// profile and are reported to analytics with their source. A change that cannot be made
// returns false with a warning, and nothing is reported for it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "profile/inventory.h"
#include "profile/user_resource.h"
#include "runtime/singleton.h"

namespace game {

class DataCreatePlayer;

class ResourcesUtil
    : public engine::ComponentOf<ResourcesUtil, SingletonMonoDontDestroy<ResourcesUtil>> {
public:
    using ProfileSaver = std::function<void()>;

    ResourcesUtil() = default;
    ResourcesUtil(const ResourcesUtil& other);  // a copy starts without views

    void Fields(engine::FieldVisitor& v) override;

    // ---- set-up ----
    // Builds the three views over the profile's lists; `save` stores the profile.
    void InitResources(DataCreatePlayer& profile, ProfileSaver save);
    // The starting gold of a new profile (not stamped yet, no gold held); 0: none.
    int64_t newbieGold = 0;
    // Stores the profile now (after changes made without a save, to store them together).
    void SaveProfile() { Save(); }

    // ---- checks ----
    bool CheckResource(TypeResources type, int id, int64_t value);
    bool CheckResource(const Item& item) { return CheckResource(item.type, item.id, item.value); }

    // ---- grants: always followed by a save; reported as Earn (or Buy) ----
    bool AddResource(const std::vector<Item>& items, const std::string& source, bool isBuy,
                     bool isSave);
    bool AddResource(const Item& item, const std::string& source, bool isBuy, bool isSave);
    bool AddResource(TypeResources resourcesType, int id, int64_t value, const std::string& source,
                     bool isBuy, bool isSave);
    // Without a report.
    bool AddResource(TypeResources resourcesType, int id, int64_t value, bool save);

    // ---- spends: reported as Spend; a currency stops at 0 ----
    bool SubResource(const Item& item, const std::string& source, int sourceId, bool save);
    bool SubResource(TypeResources type, int idItemOrIdInventory, int64_t value,
                     const std::string& source, int sourceId, bool save);
    bool SubResource(TypeResources type, int id, int64_t value, bool save);

    // ---- views ----
    bool ContainStat(TypeResources statType) const { return resourceDict.count(statType) > 0; }
    UserResource* GetResource(TypeResources type);
    template <class T>
    T* GetResource(TypeResources type) {
        return dynamic_cast<T*>(GetResource(type));
    }
    // A new view registered under the kind; nullptr (with a warning) when the kind has one.
    template <class T>
    T* CreateResource(TypeResources resourceType);
    template <class T>
    T* CreateOrGetResource(TypeResources resourceType) {
        if (T* found = GetResource<T>(resourceType)) return found;
        resourceDict.erase(resourceType);
        return CreateResource<T>(resourceType);
    }

    // ---- amounts ----
    int64_t GetResource(TypeResourcesValue currency);
    int64_t GetResourceGold() { return GetResource(TypeResourcesValue::Gold); }
    int64_t GetResourceGem() { return GetResource(TypeResourcesValue::Gem); }
    int64_t GetResourceStamina() { return GetResource(TypeResourcesValue::Stamina); }
    int64_t GetResourceKey() { return GetResource(TypeResourcesValue::KeyGacha); }
    std::vector<ItemStack> GetResourceArtifact() const;
    std::vector<ItemStack> GetResourceArtifactFragment() const;

    std::map<TypeResources, std::unique_ptr<UserResource>> resourceDict;

private:
    void Report(TypeResources type, int id, int64_t value, const std::string& source,
                TypeActionResources action);
    void Save();
    void PostCurrencyChange(int id);
    std::vector<ItemStack> StacksOf(TypeResources type) const;

    ProfileSaver save_;
};

template <class T>
T* ResourcesUtil::CreateResource(TypeResources resourceType) {
    if (resourceDict.count(resourceType)) {
        engine::log::Warningf("Resources \"{}\" has a view already",
                              TypeResourcesName(resourceType));
        return nullptr;
    }
    auto view = std::make_unique<T>();
    view->type = resourceType;
    T* raw = view.get();
    resourceDict.emplace(resourceType, std::move(view));
    return raw;
}

}  // namespace game
