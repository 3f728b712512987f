#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Observation/Published.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"

namespace zelvora {

// The typed entry of a state label on the canvas, for the calculator step that waits for a
// state (or a set of states): the query, the eligible states whose names begin with it, the
// highlighted one, whether the last attempt named no eligible state, and a counter by which it
// asks the label editor to take keyboard focus. It chooses nothing itself: it reports a
// submission and checks node ids on request. Names match by their exact code units: case
// matters and nothing is trimmed or normalised. Main thread only.
class ChainStateLabelEntry {
public:
  using Node = ::ChainCanvasSnapshot::Node;

  struct Submission {
    enum class Kind { select, none, finishSet };
    Kind kind = Kind::none;
    // The state to choose, for select.
    std::string nodeID;

    static Submission select(std::string nodeID) { return {Kind::select, std::move(nodeID)}; }
    static Submission none() { return {}; }
    static Submission finishSet() { return {Kind::finishSet, {}}; }
    friend bool operator==(const Submission&, const Submission&) = default;
  };

  ChainStateLabelEntry() = default;
  ChainStateLabelEntry(const ChainStateLabelEntry&) = delete;
  ChainStateLabelEntry& operator=(const ChainStateLabelEntry&) = delete;

  // Fires before any published field is assigned.
  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<std::string>& query() const { return query_; }
  const Published<std::vector<Node>>& candidates() const { return candidates_; }
  // -1 when no candidate is highlighted.
  const Published<std::int64_t>& activeIndex() const { return activeIndex_; }
  const Published<bool>& isInvalid() const { return isInvalid_; }
  const Published<std::int64_t>& focusRequest() const { return focusRequest_; }
  // The selection step being typed; nothing while no step waits.
  const std::optional<std::string>& key() const { return key_; }
  bool isSet() const { return isSet_; }
  const std::vector<Node>& eligible() const { return eligible_; }

  // Called whenever the waiting step or its eligible states may have changed. A new key clears
  // the text and asks for focus; the same key keeps the text and refreshes the candidates.
  void configure(std::optional<std::string> key, bool isSet, std::vector<Node> eligible);
  void requestFocus();
  void updateQuery(std::string text);
  void activate(std::int64_t index);
  // Moves the highlight down (forward) or up, without wrapping; false when there is nothing to
  // highlight.
  bool moveActive(bool forward);
  // The outcome of pressing Return.
  Submission submission();
  // Whether the id belongs to an eligible state; raises the invalid flag when it does not.
  bool validateName(std::string_view nodeID);
  // Clears the text after a choice was applied.
  void reset();

private:
  void refreshCandidates();
  std::int64_t candidateCount() const { return static_cast<std::int64_t>(candidates_->size()); }

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<std::string> query_{objectWillChange_, ""};
  Published<std::vector<Node>> candidates_{objectWillChange_};
  Published<std::int64_t> activeIndex_{objectWillChange_, -1};
  Published<bool> isInvalid_{objectWillChange_, false};
  Published<std::int64_t> focusRequest_{objectWillChange_, 0};
  std::optional<std::string> key_;
  bool isSet_ = false;
  std::vector<Node> eligible_;
};

} // namespace zelvora
