#pragma once
// Resource views: typed access to one list of the profile's inventory. A view holds the
// profile's own list (never a copy, never a pointer to one of its elements across calls), so
// every change through it is a change of the profile. Currencies are amounts per id; stacks
// are counts per id with a limit. A change that cannot be made returns false with a warning.
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "profile/inventory.h"

namespace game {

class UserResource {
public:
    // Told of every currency change: the id and the signed amount (or the new amount).
    using ChangeValue = std::function<void(int id, int64_t value)>;

    virtual ~UserResource() = default;
    virtual bool AddValue(int idAdd, int64_t valueAdd) = 0;
    virtual bool SubValue(int idSub, int64_t valueSub) = 0;
    virtual int64_t GetValue(int id) const = 0;

    TypeResources type = TypeResources::None;
    ChangeValue eventChangeValue;
};

// A view over a list of T. Until SetValue it works on a list of its own.
template <class T>
class UserResourceInventory : public UserResource {
public:
    // Takes the list itself (it must outlive the view); false for no list.
    virtual bool SetValue(std::vector<T>* list);
    const std::vector<T>& CollectionsValue() const { return *items_; }

    bool AddValue(int idAdd, int64_t valueAdd) override;
    bool SubValue(int idSub, int64_t valueSub) override;
    int64_t GetValue(int id) const override;

protected:
    std::vector<T>& items() { return *items_; }
    const std::vector<T>& items() const { return *items_; }
    // Index of the first item with that id, or -1. Indices, not pointers: the list may grow.
    int IndexOf(int id) const;

private:
    std::vector<T> own_;
    std::vector<T>* items_ = &own_;
};

// Currencies: one amount per id, added and subtracted in 64 bits, never below 0.
class UserResourceItem : public UserResourceInventory<ItemResources> {
public:
    bool AddValue(int idItem, int64_t valueAdd) override;
    // False (nothing changes, no event) when no item has that id.
    bool SubValue(int id, int64_t value) override;
    int64_t GetValue(int id) const override;
    // The first item with that id, or nullptr; valid until the list next changes.
    const ItemResources* GetItemById(int id) const;
    // Sets the amount of an existing id; a new id is added. True when the id was new.
    bool AddOrOverrideValue(int id, int64_t value);
};

// Stacks (artifacts, fragments): a count per id, kept at most `limitStackCount` on Add.
template <class T>
class UserResourceCollectionItem : public UserResourceInventory<T> {
public:
    bool SetValue(std::vector<T>* list) override;
    bool AddValue(int idItem, int64_t valueAdd) override;
    bool SubValue(int idItem, int64_t number) override;
    int64_t GetValue(int id) const override;
    const T* GetItemById(int id) const;

    int limitStackCount = std::numeric_limits<int>::max();
    bool isCanStack = T::IsCanStack;
};

extern template class UserResourceInventory<ItemResources>;
extern template class UserResourceInventory<ItemStack>;
extern template class UserResourceInventory<ItemDistinc>;
extern template class UserResourceCollectionItem<ItemStack>;
extern template class UserResourceCollectionItem<ItemDistinc>;

}  // namespace game
