/*
 * Applies additions, subtractions and lookups straight to the inventory list a view is bound to.
 * `SetValue` binds the list, then calls by id go through `IndexOf` to the first matching entry.
 * The base template refuses changes with a warning; currencies and stacks override it. Currencies
 * raise `eventChangeValue` after a change, while stacks raise no event and report through the
 * return value.
 */
#include "profile/user_resource.h"

#include <algorithm>
#include <limits>

#include "platform/log.h"

namespace game {

namespace {
// -v, where the most negative amount gives the largest one instead of overflowing.
int64_t Negated(int64_t v) {
    return v == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -v;
}

void NotImplemented(TypeResources type, const char* what) {
    engine::log::Warningf("Resources \"{}\": {} is not possible on this view",
                          TypeResourcesName(type), what);
}
}  // namespace

// ---- UserResourceInventory ----

template <class T>
bool UserResourceInventory<T>::SetValue(std::vector<T>* list) {
    // A null list leaves the view on the list it had before.
    if (!list) {
        engine::log::Warningf("Resources \"{}\": no list to view", TypeResourcesName(type));
        return false;
    }
    items_ = list;
    return true;
}

template <class T>
bool UserResourceInventory<T>::AddValue(int, int64_t) {
    NotImplemented(type, "adding");
    return false;
}

template <class T>
bool UserResourceInventory<T>::SubValue(int, int64_t) {
    NotImplemented(type, "subtracting");
    return false;
}

template <class T>
int64_t UserResourceInventory<T>::GetValue(int) const {
    return 0;
}

// Linear scan where the first match wins: for ids 4, 7, 7 a search for 7 gives 1.
template <class T>
int UserResourceInventory<T>::IndexOf(int id) const {
    const auto& list = *items_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].idItem == id) return int(i);
    return -1;
}

// ---- currencies ----

bool UserResourceItem::AddValue(int idItem, int64_t valueAdd) {
    int i = IndexOf(idItem);
    if (i >= 0)
        items()[size_t(i)].Add(valueAdd);
    else
        items().push_back({type, idItem, std::max<int64_t>(0, valueAdd)});
    // Raised after the list has changed, so a listener that calls `GetValue` reads the new amount.
    if (eventChangeValue) eventChangeValue(idItem, valueAdd);
    return true;
}

bool UserResourceItem::SubValue(int id, int64_t value) {
    int i = IndexOf(id);
    if (i < 0) return false;
    items()[size_t(i)].Sub(value);
    if (eventChangeValue) eventChangeValue(id, Negated(value));
    return true;
}

int64_t UserResourceItem::GetValue(int id) const {
    const ItemResources* item = GetItemById(id);
    return item ? item->Value() : 0;
}

const ItemResources* UserResourceItem::GetItemById(int id) const {
    int i = IndexOf(id);
    return i < 0 ? nullptr : &items()[size_t(i)];
}

bool UserResourceItem::AddOrOverrideValue(int id, int64_t value) {
    int i = IndexOf(id);
    if (i < 0) {
        // `AddValue` raises the event for a new id, so returning here keeps it to one event.
        AddValue(id, value);
        return true;
    }
    items()[size_t(i)].value = std::max<int64_t>(0, value);
    // Carries the new amount, not the difference: 50 replaced by 80 reports 80.
    if (eventChangeValue) eventChangeValue(id, value);
    return false;
}

// ---- stacks ----

template <class T>
bool UserResourceCollectionItem<T>::SetValue(std::vector<T>* list) {
    if (!UserResourceInventory<T>::SetValue(list)) return false;
    // Stamps the view's type on each entry, so `type` must be set before the list is bound.
    for (T& item : this->items()) item.type = this->type;
    // Binding resets the flag to the item type's constant; a value assigned earlier is lost.
    isCanStack = T::IsCanStack;
    return true;
}

template <class T>
bool UserResourceCollectionItem<T>::AddValue(int idItem, int64_t valueAdd) {
    if (!isCanStack) {
        NotImplemented(this->type, "adding to a single item");
        return false;
    }
    int i = this->IndexOf(idItem);
    if (i < 0) {
        T item;
        item.type = this->type;
        item.idItem = idItem;
        item.Add(valueAdd);  // within the 32-bit field; a new stack is not limited
        item.level = 1;
        this->items().push_back(item);
        return true;
    }
    T& item = this->items()[size_t(i)];
    if (!item.Add(valueAdd)) return false;
    // The limit cuts the excess without failing: with a limit of 99, 95 plus 10 ends at 99 and
    // returns true.
    item.fragment = std::min(item.fragment, limitStackCount);
    return true;
}

template <class T>
bool UserResourceCollectionItem<T>::SubValue(int idItem, int64_t number) {
    int i = this->IndexOf(idItem);
    if (i < 0) return false;
    T& item = this->items()[size_t(i)];
    // The item type's constant is tested first, so `Sub` never runs on a type that cannot stack.
    if (!T::IsCanStack || !item.Sub(number)) {
        NotImplemented(this->type, "subtracting from a single item");
        return false;
    }
    return true;
}

template <class T>
int64_t UserResourceCollectionItem<T>::GetValue(int id) const {
    int64_t sum = 0;
    for (const T& item : this->items()) {
        if (item.idItem != id) continue;
        sum += item.Value();
        // `AddValue` and `SubValue` touch only the first match of a stack, so counting stops there
        // too. Without stacking, every entry with the id counts: three entries worth 1 give 3.
        if (isCanStack) break;
    }
    return sum;
}

template <class T>
const T* UserResourceCollectionItem<T>::GetItemById(int id) const {
    int i = this->IndexOf(id);
    return i < 0 ? nullptr : &this->items()[size_t(i)];
}

// The template bodies exist only in this source file, so a new item type needs an instantiation
// here and its extern declaration in the header.
template class UserResourceInventory<ItemResources>;
template class UserResourceInventory<ItemStack>;
template class UserResourceInventory<ItemDistinc>;
template class UserResourceCollectionItem<ItemStack>;
template class UserResourceCollectionItem<ItemDistinc>;

}  // namespace game
