#pragma once

#include <optional>
#include <string>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The service's verdict on a submitted answer. Only "uuid" is required.
struct ProblemAnswerResult {
  // Why the attempt could not be stored in the user's progress.
  struct ProgressWarning {
    std::string code;
    std::string message;
    std::optional<std::string> incidentId;

    static ProgressWarning readJSON(const RecordJSON::ObjectReader& reader) {
      return {reader.required<std::string>("code"), reader.required<std::string>("message"),
              reader.optional<std::string>("incidentId")};
    }
    friend bool operator==(const ProgressWarning&, const ProgressWarning&) = default;
  };

  std::string uuid;
  std::optional<std::string> status;
  std::optional<bool> valid;
  std::optional<bool> correct;
  std::optional<std::string> format;
  std::optional<bool> equal;
  std::optional<std::string> message;
  std::optional<std::string> error;
  std::optional<bool> progressSaved;
  std::optional<ProgressWarning> progressWarning;

  // Whether the submission counted as graded: a correct one always; otherwise one not declared
  // invalid and without an error.
  bool isGraded() const { return correct == true || (valid != false && !error); }

  static ProblemAnswerResult readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::string>("uuid"),        reader.optional<std::string>("status"),
            reader.optional<bool>("valid"),              reader.optional<bool>("correct"),
            reader.optional<std::string>("format"),      reader.optional<bool>("equal"),
            reader.optional<std::string>("message"),     reader.optional<std::string>("error"),
            reader.optional<bool>("progressSaved"),      reader.optional<ProgressWarning>("progressWarning")};
  }
  friend bool operator==(const ProblemAnswerResult&, const ProblemAnswerResult&) = default;
};

} // namespace zelvora
