#pragma once
// Whether a workspace document's state changed but for its viewport, which panning and zooming
// change alone. The last state seen is kept with its viewport blanked, and a new one is compared
// with it as it stands, without a copy: a copy is made only of a state that differs. The first
// state seen is no change.

#include <optional>

template <typename State>
class WorkspaceStateChange {
 public:
  // Keeps `state` when it differs from the last but for its viewport, or is the first.
  bool changed(const State& state) {
    if (last_) {
      last_->viewport = state.viewport;
      const bool same = *last_ == state;
      last_->viewport.reset();
      if (same) return false;
    }
    const bool first = !last_.has_value();
    last_ = state;
    last_->viewport.reset();
    return !first;
  }

 private:
  std::optional<State> last_;
};
