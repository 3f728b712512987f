/*
 * Turns a stored progress record into the word shown for it, with a flawless outcome taking
 * precedence over the list progress.
 */
#include "Learning/ProblemProgressPresentation.hpp"

namespace ProblemProgressPresentation {

std::string listLabel(const std::optional<zelvora::ProblemProgressRecord>& record) {
  if (!record) return "Not viewed";
  const std::string& progress = record->listProgress;
  if (progress == "viewed") return "Opened";
  if (progress == "attempted") return "Attempted";
  if (progress == "solved") return "Correct";
  if (progress == "complete") return "Complete";
  return "Not viewed";
}

std::string badgeLabel(const std::optional<zelvora::ProblemProgressRecord>& record, const std::string& answerType) {
  // The record is tested first because an empty optional has no outcome to ask for.
  if (record && record->outcome(answerType) == "flawless") return "Flawless";
  return listLabel(record);
}

}  // namespace ProblemProgressPresentation
