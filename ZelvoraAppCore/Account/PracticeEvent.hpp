#pragma once

#include <optional>
#include <string_view>

namespace zelvora {

// A practice event the service records, sent as its raw value.
enum class PracticeEvent { opened, hintRevealed, topicsShown, answerRevealed, solutionRevealed, proofComplete, proofIncomplete };

std::string_view rawValue(PracticeEvent event);
// Exactly one of the seven raw values; nothing for any other text.
std::optional<PracticeEvent> practiceEventNamed(std::string_view rawValue);

} // namespace zelvora
