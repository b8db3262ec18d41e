#pragma once
// SerializableDictionary: a dictionary that is stored as two parallel lists, `keys` and
// `values` (item i of one belongs to item i of the other), so data files can hold it as
// {"keys": [...], "values": [...]}. The lists are refilled from the dictionary before the
// fields are visited, and the dictionary from the lists after, so one Fields serves reading
// and writing. On reading, a repeated key keeps its first value and unpaired items are dropped.
#include <map>
#include <string>
#include <vector>

#include "platform/fields.h"

namespace engine {

template <class TKey, class TValue>
class SerializableDictionary {
public:
    std::vector<TKey> keys;
    std::vector<TValue> values;

    std::map<TKey, TValue, std::less<>>& dictionary() { return dictionary_; }
    const std::map<TKey, TValue, std::less<>>& dictionary() const { return dictionary_; }

    // Refills the lists from the dictionary (before it is stored).
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [key, value] : dictionary_) {
            keys.push_back(key);
            values.push_back(value);
        }
    }
    // Refills the dictionary from the lists (after it is loaded).
    void OnAfterDeserialize() {
        dictionary_.clear();
        for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
            dictionary_.emplace(keys[i], values[i]);
    }

    void Fields(FieldVisitor& v) {
        OnBeforeSerialize();
        v("keys", keys);
        v("values", values);
        OnAfterDeserialize();
    }

private:
    std::map<TKey, TValue, std::less<>> dictionary_;
};

using StringIntDictionary = SerializableDictionary<std::string, int>;
using StringStringDictionary = SerializableDictionary<std::string, std::string>;

}  // namespace engine
