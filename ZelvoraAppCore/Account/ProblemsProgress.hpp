#pragma once

#include <map>
#include <string>

#include "Account/ProblemProgressRecord.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The signed-in user's progress records, keyed by problem slug ("/api/me/progress").
struct ProblemsProgress {
  std::string username;
  std::map<std::string, ProblemProgressRecord> bySlug;

  static ProblemsProgress readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::string>("username"),
            reader.required<std::map<std::string, ProblemProgressRecord>>("bySlug")};
  }
  friend bool operator==(const ProblemsProgress&, const ProblemsProgress&) = default;
};

} // namespace zelvora
