#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace zelvora {

// A bounded undo and redo history of document entries. Both stacks run oldest first, newest last,
// and neither keeps more than `limit` entries: a push beyond that drops the oldest.
template <typename Entry> class GraphEditHistory {
public:
  explicit GraphEditHistory(int limit) : limit_(limit < 0 ? 0 : static_cast<std::size_t>(limit)) {}

  int limit() const { return static_cast<int>(limit_); }
  const std::vector<Entry>& undoStack() const { return undoStack_; }
  const std::vector<Entry>& redoStack() const { return redoStack_; }
  bool canUndo() const { return !undoStack_.empty(); }
  bool canRedo() const { return !redoStack_.empty(); }

  // A new change: it can be undone, and nothing undone before it can be redone any more.
  void record(Entry entry) {
    push(undoStack_, std::move(entry));
    redoStack_.clear();
  }

  // Undoes (or redoes) the newest entry of the chosen stack through `apply`, then moves its
  // counterpart onto the other stack. Nothing on an empty stack; a failing apply changes nothing.
  template <typename Counterpart, typename Apply>
  auto step(bool undo, Counterpart&& counterpart, Apply&& apply)
      -> std::optional<std::invoke_result_t<Apply&, const Entry&>> {
    std::vector<Entry>& from = undo ? undoStack_ : redoStack_;
    std::vector<Entry>& to = undo ? redoStack_ : undoStack_;
    if (from.empty()) return std::nullopt;
    auto result = apply(std::as_const(from.back()));
    Entry other = counterpart(std::as_const(from.back()));
    from.pop_back();
    push(to, std::move(other));
    return result;
  }

  // Both stacks, for a recovery copy.
  std::pair<std::vector<Entry>, std::vector<Entry>> stacks() const { return {undoStack_, redoStack_}; }

  // Both stacks from a recovery copy, each cut to its newest `limit` entries.
  void restore(std::vector<Entry> undo, std::vector<Entry> redo) {
    undoStack_ = newest(std::move(undo));
    redoStack_ = newest(std::move(redo));
  }

private:
  void push(std::vector<Entry>& stack, Entry entry) {
    stack.push_back(std::move(entry));
    if (stack.size() > limit_) stack.erase(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(stack.size() - limit_));
  }

  std::vector<Entry> newest(std::vector<Entry> entries) const {
    if (entries.size() > limit_) entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(entries.size() - limit_));
    return entries;
  }

  std::size_t limit_;
  std::vector<Entry> undoStack_;
  std::vector<Entry> redoStack_;
};

} // namespace zelvora
