#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelvora {

// The prepared pictures of a builder catalogue, computed as one batch and computed again only
// when the display options or the number of entries change. One per workspace model and
// catalogue; main thread.
template <class Key, class Options, class Value>
class WorkspaceBuilderCatalogCache {
public:
  using ValueFunction = std::function<Value(const Key&)>;

  const std::unordered_map<Key, Value>& values() const { return values_; }
  // Every value computed since the cache was made, one per key of every batch.
  std::int64_t preparationCount() const { return preparationCount_; }
  const std::optional<Options>& options() const { return options_; }

  // Prepares the whole list unless the options are those of the last batch and as many values
  // are held as there are keys (the keys themselves are not compared). A repeated key keeps its
  // last value. When `value` throws, the batch is dropped and the held values stay.
  void prepareValues(const std::vector<Key>& keys, const Options& options, const ValueFunction& value) {
    if (options_ == options && values_.size() == keys.size()) return;
    std::unordered_map<Key, Value> prepared;
    for (const Key& key : keys) {
      prepared.insert_or_assign(key, value(key));
      ++preparationCount_;
    }
    options_ = options;
    values_ = std::move(prepared);
  }

private:
  std::unordered_map<Key, Value> values_;
  std::int64_t preparationCount_ = 0;
  std::optional<Options> options_;
};

} // namespace zelvora
