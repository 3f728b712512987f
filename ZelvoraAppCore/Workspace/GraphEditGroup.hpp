#pragma once

#include <optional>
#include <utility>

namespace zelvora {

// Folds one continuous gesture into a single undo step: the state from before the gesture is
// handed out once, for the gesture's first accepted change; later changes of the same gesture
// find nothing to record.
template <typename State> class GraphEditGroup {
public:
  const std::optional<State>& initial() const { return initial_; }
  bool recorded() const { return recorded_; }
  bool isActive() const { return initial_.has_value(); }

  // Opens a group at `state`; an open group keeps the state it began with.
  void begin(State state) {
    if (initial_) return;
    initial_ = std::move(state);
    recorded_ = false;
  }

  // The state to record for the group's first change; nothing when no group is open or its
  // entry was already taken.
  std::optional<State> takeInitial() {
    if (!initial_ || recorded_) return std::nullopt;
    recorded_ = true;
    return initial_;
  }

  void reset() {
    initial_.reset();
    recorded_ = false;
  }

private:
  std::optional<State> initial_;
  bool recorded_ = false;
};

} // namespace zelvora
