/*
 * Changes and reads the player's holdings through one view per resource kind, kept in
 * resourceDict. InitResources must run first: it ties the views to the profile's lists, attaches
 * their change callbacks and stores the save function. The public grant and spend overloads narrow
 * down to one basic AddResource and one basic SubResource, which change the view and save, while
 * the overloads taking a source add the analytics report after success. Currency changes are
 * announced on the event bus; artifact and fragment changes trigger a save instead.
 */
#include "services/resources_util.h"

#include "battle/event_dispatcher.h"
#include "platform/log.h"
#include "profile/data_create_player.h"
#include "services/analytics.h"

namespace game {

namespace {
using CurrencyView = UserResourceItem;
using StackView = UserResourceCollectionItem<ItemStack>;
}  // namespace

// Views and the save function are not copied, so a copy has no holdings to work on until its own
// InitResources call.
ResourcesUtil::ResourcesUtil(const ResourcesUtil& other)
    : ComponentOf(other), newbieGold(other.newbieGold) {}

void ResourcesUtil::Fields(engine::FieldVisitor& v) {
    v("newbieGold", newbieGold);
}

void ResourcesUtil::InitResources(DataCreatePlayer& profile, ProfileSaver save) {
    save_ = std::move(save);
    Inventory& inventory = profile.GetInventory();
    // Stored amounts belong to the kind of their list, whatever number was written for it.
    for (ItemResources& r : inventory.resources) r.type = TypeResources::Resources;

    // Calling InitResources again reuses a view of the right class and points it at the new
    // profile's list. A view of another class under the same kind is erased and rebuilt, which
    // invalidates pointers to it.
    CurrencyView* currencies = CreateOrGetResource<CurrencyView>(TypeResources::Resources);
    currencies->SetValue(&inventory.resources);
    engine::Ref<ResourcesUtil> self(this);
    // This callback only posts the event. Saving a currency change is left to the grant or spend
    // that caused it.
    currencies->eventChangeValue = [self](int id, int64_t) {
        if (self) self->PostCurrencyChange(id);
    };
    // Shared by both stack views. A change they report is saved even if the spend that caused it
    // passed save as false.
    auto saveOnChange = [self](int, int64_t) {
        if (self) self->Save();
    };
    StackView* artifacts = CreateOrGetResource<StackView>(TypeResources::Artifact);
    artifacts->SetValue(&inventory.artifacts);
    artifacts->eventChangeValue = saveOnChange;
    StackView* fragments = CreateOrGetResource<StackView>(TypeResources::Fragment);
    fragments->SetValue(&inventory.fragments);
    fragments->eventChangeValue = saveOnChange;

    // Starting gold for a new player only; it is stored with the profile's next save.
    const int gold = static_cast<int>(TypeResourcesValue::Gold);
    // AddOrOverrideValue stands last so that it runs only when the other conditions hold. With
    // newbieGold 500, a timestamp of 0 and no gold entry, 500 is stored and reported; an existing
    // gold entry leaves the amount alone.
    if (newbieGold > 0 && profile.createdTimestamp <= 0 && !currencies->GetItemById(gold) &&
        currencies->AddOrOverrideValue(gold, newbieGold))
        Report(TypeResources::Resources, gold, newbieGold, "Newbie", TypeActionResources::Earn);
}

void ResourcesUtil::PostCurrencyChange(int id) {
    EventID event = EventID::None;
    switch (static_cast<TypeResourcesValue>(id)) {
        case TypeResourcesValue::Gold:
            event = EventID::ChangeGold;
            break;
        case TypeResourcesValue::Gem:
            event = EventID::ChangeGem;
            break;
        case TypeResourcesValue::Stamina:
            event = EventID::ChangeStamina;
            break;
        // Currencies without an event of their own, such as KeyGacha, change without a notice on
        // the bus.
        default:
            return;
    }
    if (EventDispatcher* bus = EventDispatcher::Instance(world())) bus->PostEvent(event, this);
}

void ResourcesUtil::Save() {
    // Before InitResources there is no save function, and calling an empty std::function would
    // throw.
    if (save_) save_();
}

// ---- checks ----

bool ResourcesUtil::CheckResource(TypeResources type, int id, int64_t value) {
    // None stands for no requirement, so it passes even without a view.
    if (type == TypeResources::None) return true;
    UserResource* view = GetResource(type);
    if (!view) {
        engine::log::Warningf("Resources \"{}\" cannot be checked: it has no view",
                              TypeResourcesName(type));
        return false;
    }
    return view->GetValue(id) >= value;
}

// ---- grants ----

bool ResourcesUtil::AddResource(const std::vector<Item>& items, const std::string& source,
                                bool isBuy, bool isSave) {
    bool all = true;
    // The call comes before "&& all" so that an earlier failure does not short-circuit it. If the
    // second of three items fails, the first and third are still granted and the result is false;
    // nothing is rolled back. An empty list gives true.
    for (const Item& item : items) all = AddResource(item, source, isBuy, isSave) && all;
    return all;
}

bool ResourcesUtil::AddResource(const Item& item, const std::string& source, bool isBuy,
                                bool isSave) {
    return AddResource(item.type, item.id, item.value, source, isBuy, isSave);
}

bool ResourcesUtil::AddResource(TypeResources resourcesType, int id, int64_t value,
                                const std::string& source, bool isBuy, bool /*isSave*/) {
    // A grant is always stored at once: it must not be lost if the app ends.
    if (!AddResource(resourcesType, id, value, true)) return false;
    // Reached only after the amount was added, so a refused grant leaves no trace in analytics.
    Report(resourcesType, id, value, source,
           isBuy ? TypeActionResources::Buy : TypeActionResources::Earn);
    return true;
}

bool ResourcesUtil::AddResource(TypeResources resourcesType, int id, int64_t value, bool save) {
    UserResource* view = GetResource(resourcesType);
    // A missing view and a refused amount are handled alike: a warning, no save and false.
    if (!view || !view->AddValue(id, value)) {
        engine::log::Warningf("Could not add {} of {} {}", value, TypeResourcesName(resourcesType),
                              TypeResourcesValueName(id));
        return false;
    }
    if (save) Save();
    return true;
}

// ---- spends ----

bool ResourcesUtil::SubResource(const Item& item, const std::string& source, int sourceId,
                                bool save) {
    return SubResource(item.type, item.id, item.value, source, sourceId, save);
}

bool ResourcesUtil::SubResource(TypeResources type, int idItemOrIdInventory, int64_t value,
                                const std::string& source, int /*sourceId*/, bool save) {
    // The four-argument overload does the work and logs the failure, so there is nothing more to
    // log here.
    if (!SubResource(type, idItemOrIdInventory, value, save)) return false;
    // The amount is reported as passed, not negated; the Spend action marks the direction.
    Report(type, idItemOrIdInventory, value, source, TypeActionResources::Spend);
    return true;
}

bool ResourcesUtil::SubResource(TypeResources type, int id, int64_t value, bool save) {
    UserResource* view = GetResource(type);
    if (!view || !view->SubValue(id, value)) {
        engine::log::Warningf("Could not subtract {} of {} {}", value, TypeResourcesName(type),
                              TypeResourcesValueName(id));
        return false;
    }
    // Several spends can pass false here and be stored together by one SaveProfile call.
    if (save) Save();
    return true;
}

// ---- views and amounts ----

UserResource* ResourcesUtil::GetResource(TypeResources type) {
    auto it = resourceDict.find(type);
    if (it == resourceDict.end()) return nullptr;
    // resourceDict is public, so a view may have been put in without its kind; each lookup sets it
    // from the key.
    it->second->type = type;
    return it->second.get();
}

int64_t ResourcesUtil::GetResource(TypeResourcesValue currency) {
    UserResource* view = GetResource(TypeResources::Resources);
    // Without a currency view the amount reads as 0, the same as holding none.
    return view ? view->GetValue(static_cast<int>(currency)) : 0;
}

std::vector<ItemStack> ResourcesUtil::StacksOf(TypeResources type) const {
    auto it = resourceDict.find(type);
    if (it == resourceDict.end()) return {};
    // The cast gives null for a view that holds no stacks, and the result is then empty. Callers
    // get their own vector, so editing it does not change the holdings.
    auto* view = dynamic_cast<const StackView*>(it->second.get());
    return view ? view->CollectionsValue() : std::vector<ItemStack>{};
}

std::vector<ItemStack> ResourcesUtil::GetResourceArtifact() const {
    return StacksOf(TypeResources::Artifact);
}

std::vector<ItemStack> ResourcesUtil::GetResourceArtifactFragment() const {
    return StacksOf(TypeResources::Fragment);
}

void ResourcesUtil::Report(TypeResources type, int id, int64_t value, const std::string& source,
                           TypeActionResources action) {
    BaseTracking* tracking = BaseTracking::Instance(world());
    // Analytics is optional: without a tracking instance the change stands and only the report is
    // dropped.
    if (!tracking) return;
    tracking->LogEvent("update_resouce", {{"item_category", std::string(TypeResourcesName(type))},
                                          {"item_name", TypeResourcesValueName(id)},
                                          {"source", source},
                                          {"value", value},
                                          {"type", std::string(TypeActionResourcesName(action))}});
}

}  // namespace game
