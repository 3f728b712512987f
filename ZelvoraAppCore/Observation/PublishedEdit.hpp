#pragma once

#include <utility>

#include "Observation/Published.hpp"

namespace zelvora::PublishedEdit {

// One element changed in a published collection: the changed copy is assigned, so observers hear
// one change carrying the whole new collection.
template <typename Set, typename Key> void insert(Published<Set>& field, const Key& key) {
  Set changed = field.value();
  changed.insert(key);
  field = std::move(changed);
}

template <typename Collection, typename Key> void erase(Published<Collection>& field, const Key& key) {
  Collection changed = field.value();
  changed.erase(key);
  field = std::move(changed);
}

template <typename Map, typename Key, typename Value> void assign(Published<Map>& field, const Key& key, Value value) {
  Map changed = field.value();
  changed.insert_or_assign(key, std::move(value));
  field = std::move(changed);
}

} // namespace zelvora::PublishedEdit
