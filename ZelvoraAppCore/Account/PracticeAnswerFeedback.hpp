#pragma once

#include <string>

namespace zelvora {

// What a problem shows about its latest answer check.
struct PracticeAnswerFeedback {
  enum class Tone { checking, neutral, correct, incorrect };

  std::string message;
  Tone tone = Tone::neutral;

  friend bool operator==(const PracticeAnswerFeedback&, const PracticeAnswerFeedback&) = default;
};

} // namespace zelvora
