/*
 * Maps practice events to their raw texts and back through one shared table, so the two directions
 * cannot disagree. Each lookup scans the table from the top and returns at the first match.
 */
#include "Account/PracticeEvent.hpp"

#include <array>

namespace zelvora {

namespace {

constexpr std::array<std::pair<PracticeEvent, std::string_view>, 7> rawValues{{
    {PracticeEvent::opened, "opened"},
    {PracticeEvent::hintRevealed, "hint_revealed"},
    {PracticeEvent::topicsShown, "topics_shown"},
    {PracticeEvent::answerRevealed, "answer_revealed"},
    {PracticeEvent::solutionRevealed, "solution_revealed"},
    {PracticeEvent::proofComplete, "proof_strategy_mark_complete"},
    {PracticeEvent::proofIncomplete, "proof_strategy_mark_incomplete"},
}};

} // namespace

std::string_view rawValue(PracticeEvent event) {
  for (const auto& [candidate, text] : rawValues)
    if (candidate == event) return text;
  // Reached only by a value outside the table, such as one cast from an integer; the text is then
  // empty.
  return {};
}

std::optional<PracticeEvent> practiceEventNamed(std::string_view rawValue) {
  for (const auto& [candidate, text] : rawValues)
    if (text == rawValue) return candidate;
  return std::nullopt;
}

} // namespace zelvora
