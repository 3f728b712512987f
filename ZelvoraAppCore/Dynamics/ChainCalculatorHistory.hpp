#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelvora {

// Undo and redo of each calculator card's inputs, kept per card key. All changes made while one
// input field stays active form one undo step; undo stacks keep at most `limit` entries when a
// change is recorded. The whole history belongs to one chain (its signature) and is cleared when
// the chain changes. Two values with equal identities count as the same state.
template <class Value, class Identity>
class ChainCalculatorHistory {
public:
  // One card's history as listed and rebuilt; stacks oldest first.
  struct Entry {
    std::string key;
    Value current;
    std::vector<Value> undo;
    std::vector<Value> redo;
  };

  struct Availability {
    bool canUndo = false;
    bool canRedo = false;
    friend bool operator==(const Availability&, const Availability&) = default;
  };

  using IdentityOf = std::function<Identity(const Value&)>;

  explicit ChainCalculatorHistory(std::size_t limit) : limit_(limit) {}

  // The input field being edited, if any.
  std::optional<std::string> field;

  std::size_t limit() const { return limit_; }
  const std::optional<std::string>& signature() const { return signature_; }
  bool hasHistory() const { return !histories_.empty(); }

  std::vector<Entry> entries() const {
    std::vector<Entry> result;
    for (const std::string& key : order_)
      if (const auto found = histories_.find(key); found != histories_.end())
        result.push_back(Entry{key, found->second.current, found->second.undo, found->second.redo});
    return result;
  }

  bool matchesSignature(const std::string& signature) const { return signature_ == signature; }

  // Ties the history to a chain; a different chain clears every card's history (true).
  bool updateSignature(const std::string& signature) {
    if (matchesSignature(signature)) return false;
    reset(signature);
    return true;
  }

  // Starts afresh for a chain; without a signature the history belongs to no chain yet.
  void reset(std::optional<std::string> signature) {
    signature_ = std::move(signature);
    histories_ = {};
    order_ = {};
    field.reset();
  }

  void clearActiveField() {
    field.reset();
    for (auto& [key, history] : histories_) history.field.reset();
  }

  void record(const std::string& key, const Value& value, const Identity& identity) {
    const auto found = histories_.find(key);
    if (found == histories_.end()) {
      order_.push_back(key);
      histories_.emplace(key, History{value, identity, {}, {}, std::nullopt});
      return;
    }
    History& history = found->second;
    if (identity == history.identity) {
      history.current = value;
      history.identity = identity;
      return;
    }
    if (!continuesStep(history)) {
      history.undo.push_back(history.current);
      if (history.undo.size() > limit_)
        history.undo.erase(history.undo.begin(),
                           history.undo.begin() + static_cast<std::ptrdiff_t>(history.undo.size() - limit_));
    }
    history.redo = {};
    history.field = field;
    history.current = value;
    history.identity = identity;
  }

  void setCurrent(const std::string& key, const Value& value, const Identity& identity) {
    if (const auto found = histories_.find(key); found != histories_.end()) {
      found->second.current = value;
      found->second.identity = identity;
    }
  }

  // What undo and redo would do for the card showing a value of this identity.
  Availability availability(const std::string& key, const Identity& identity) const {
    const auto found = histories_.find(key);
    if (found == histories_.end()) return {};
    const History& history = found->second;
    const bool same = identity == history.identity;
    const bool pending = !same && !continuesStep(history);
    return Availability{pending || !history.undo.empty(), same && !history.redo.empty()};
  }

  // One step back (redo false) or forward after recording the shown value; the value to apply,
  // or nothing when that stack is empty.
  std::optional<Value> undoOrRedo(bool redo, const std::string& key, const Value& value, const Identity& identity,
                                  const IdentityOf& identityOf) {
    record(key, value, identity);
    const auto found = histories_.find(key);
    if (found == histories_.end()) return std::nullopt;
    History& history = found->second;
    history.field.reset();
    std::vector<Value>& from = redo ? history.redo : history.undo;
    std::vector<Value>& to = redo ? history.undo : history.redo;
    if (from.empty()) return std::nullopt;
    Value popped = std::move(from.back());
    from.pop_back();
    to.push_back(std::move(history.current));
    history.current = popped;
    history.identity = identityOf(history.current);
    return popped;
  }

  // Rebuilds the history of a chain from listed entries, keeping the newest `limit` entries of
  // each stack; a later entry for a key replaces the earlier one in the key's first place.
  void restore(const std::vector<Entry>& entries, const std::string& signature, const IdentityOf& identityOf) {
    reset(signature);
    for (const Entry& entry : entries) {
      if (!histories_.contains(entry.key)) order_.push_back(entry.key);
      histories_.insert_or_assign(entry.key, History{entry.current, identityOf(entry.current), newest(entry.undo),
                                                     newest(entry.redo), std::nullopt});
    }
  }

private:
  struct History {
    Value current;
    Identity identity;
    std::vector<Value> undo;
    std::vector<Value> redo;
    // The active field when the last undo entry was pushed.
    std::optional<std::string> field;
  };

  // A change made in the field that pushed the card's last undo entry joins that entry.
  bool continuesStep(const History& history) const {
    return field && history.field && *field == *history.field;
  }

  std::vector<Value> newest(const std::vector<Value>& values) const {
    const std::size_t kept = std::min(values.size(), limit_);
    return std::vector<Value>(values.end() - static_cast<std::ptrdiff_t>(kept), values.end());
  }

  std::size_t limit_;
  std::optional<std::string> signature_;
  std::map<std::string, History> histories_;
  std::vector<std::string> order_;
};

} // namespace zelvora
