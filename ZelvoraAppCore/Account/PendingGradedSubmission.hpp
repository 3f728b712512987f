#pragma once

#include <string>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// A graded answer whose progress the service has not confirmed as saved, kept to be sent again
// with the same attempt id. queuedAt is an internet date-time text.
struct PendingGradedSubmission {
  std::string username;
  std::string problemID;
  std::string submission;
  std::string attemptID;
  std::string queuedAt;

  static PendingGradedSubmission readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::string>("username"), reader.required<std::string>("problemID"),
            reader.required<std::string>("submission"), reader.required<std::string>("attemptID"),
            reader.required<std::string>("queuedAt")};
  }
  void writeJSON(RecordJSON::ObjectWriter& writer) const {
    writer.field("username", username);
    writer.field("problemID", problemID);
    writer.field("submission", submission);
    writer.field("attemptID", attemptID);
    writer.field("queuedAt", queuedAt);
  }
  friend bool operator==(const PendingGradedSubmission&, const PendingGradedSubmission&) = default;
};

} // namespace zelvora
