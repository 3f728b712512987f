#pragma once
// The one-word progress of a problem that the learning screens show.

#include <optional>
#include <string>

#include "Account/ProblemProgressRecord.hpp"

namespace ProblemProgressPresentation {

// "Opened", "Attempted", "Correct" or "Complete" by the record's list progress, compared exactly;
// "Not viewed" for any other word and for no record.
std::string listLabel(const std::optional<zelvora::ProblemProgressRecord>& record);
// "Flawless" for a record whose outcome for the answer type is flawless, else the list label.
std::string badgeLabel(const std::optional<zelvora::ProblemProgressRecord>& record, const std::string& answerType);

}  // namespace ProblemProgressPresentation
