/*
 * Keeps a typed query, its matching candidates and the highlight in step while a calculator step
 * waits for a state. configure(), updateQuery() and reset() change the inputs and then call
 * refreshCandidates(), which alone rebuilds the list. submission() reads the result and leaves
 * applying the choice to the caller, who calls reset() afterwards.
 */
#include "Tools/ChainStateLabelEntry.hpp"

#include <algorithm>

#include "Text/UnicodeText.hpp"

namespace zelvora {

void ChainStateLabelEntry::configure(std::optional<std::string> key, bool isSet, std::vector<Node> eligible) {
  // Must be computed before key_ is overwritten. Two absent keys count as the same.
  const bool sameKey = key_.has_value() == key.has_value() && (!key || UnicodeText::canonicallyEqual(*key_, *key));
  key_ = std::move(key);
  isSet_ = isSet;
  eligible_ = key_ ? std::move(eligible) : std::vector<Node>{};
  if (!key_ || !sameKey) {
    // Assigning a published field notifies observers, so unchanged values are not assigned again.
    if (!query_->empty()) query_ = "";
    if (*isInvalid_) isInvalid_ = false;
  }
  refreshCandidates();
  // Comes last, so that whoever answers the request finds the new step's candidates in place.
  if (key_ && !sameKey) focusRequest_ = *focusRequest_ + 1;
}

void ChainStateLabelEntry::requestFocus() {
  if (key_) focusRequest_ = *focusRequest_ + 1;
}

void ChainStateLabelEntry::updateQuery(std::string text) {
  query_ = std::move(text);
  isInvalid_ = false;
  refreshCandidates();
}

void ChainStateLabelEntry::activate(std::int64_t index) {
  if (index >= 0 && index < candidateCount()) activeIndex_ = index;
}

bool ChainStateLabelEntry::moveActive(bool forward) {
  if (candidates_->empty()) return false;
  const std::int64_t last = candidateCount() - 1;
  // With three candidates and no highlight, forward gives 0 and backward gives 2; forward from 2
  // stays at 2 and still returns true.
  const std::int64_t index = *activeIndex_ < 0 ? (forward ? 0 : last)
                                               : std::clamp<std::int64_t>(*activeIndex_ + (forward ? 1 : -1), 0, last);
  activeIndex_ = index;
  return true;
}

// An empty query can only finish a set. Otherwise the highlighted candidate wins, then the first
// eligible state whose whole name equals the query; a mere prefix without a highlight is invalid.
ChainStateLabelEntry::Submission ChainStateLabelEntry::submission() {
  if (!key_) return Submission::none();
  if (query_->empty()) return isSet_ ? Submission::finishSet() : Submission::none();
  if (*activeIndex_ >= 0 && *activeIndex_ < candidateCount())
    return Submission::select((*candidates_)[static_cast<std::size_t>(*activeIndex_)].id);
  const auto named = std::find_if(eligible_.begin(), eligible_.end(), [this](const Node& node) { return node.name == *query_; });
  if (named != eligible_.end()) return Submission::select(named->id);
  isInvalid_ = true;
  return Submission::none();
}

// Ids are compared by canonical equivalence, unlike names, which must match exactly.
bool ChainStateLabelEntry::validateName(std::string_view nodeID) {
  if (key_ && std::any_of(eligible_.begin(), eligible_.end(), [nodeID](const Node& node) {
        return UnicodeText::canonicallyEqual(node.id, nodeID);
      }))
    return true;
  isInvalid_ = true;
  return false;
}

// Keeps the key and the eligible states, so a set can take its next state. The empty query leaves
// no candidates and no highlight.
void ChainStateLabelEntry::reset() {
  query_ = "";
  isInvalid_ = false;
  refreshCandidates();
  if (key_) focusRequest_ = *focusRequest_ + 1;
}

void ChainStateLabelEntry::refreshCandidates() {
  std::optional<std::string> highlighted;
  // Remembers the highlighted state by id before the list changes. If the second candidate becomes
  // the only match, the highlight moves from index 1 to 0; if it drops out, it becomes -1.
  if (*activeIndex_ >= 0 && *activeIndex_ < candidateCount())
    highlighted = (*candidates_)[static_cast<std::size_t>(*activeIndex_)].id;

  std::vector<Node> matching;
  if (key_ && !query_->empty())
    std::copy_if(eligible_.begin(), eligible_.end(), std::back_inserter(matching),
                 [this](const Node& node) { return node.name.starts_with(*query_); });
  if (matching != *candidates_) candidates_ = std::move(matching);

  std::int64_t index = -1;
  if (highlighted) {
    const auto found = std::find_if(candidates_->begin(), candidates_->end(), [&highlighted](const Node& node) {
      return UnicodeText::canonicallyEqual(node.id, *highlighted);
    });
    if (found != candidates_->end()) index = found - candidates_->begin();
  }
  if (index != *activeIndex_) activeIndex_ = index;
}

} // namespace zelvora
