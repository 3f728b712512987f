#pragma once

#include <map>
#include <string>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The done flags of the Reference sections, keyed by section id ("/api/me/reference-progress").
struct ReferenceProgress {
  std::string username;
  std::map<std::string, bool> doneBySectionId;

  static ReferenceProgress readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::string>("username"), reader.required<std::map<std::string, bool>>("doneBySectionId")};
  }
  friend bool operator==(const ReferenceProgress&, const ReferenceProgress&) = default;
};

// The answer to a changed done flag.
struct UpdatedReferenceProgress {
  ReferenceProgress progress;

  static UpdatedReferenceProgress readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<ReferenceProgress>("progress")};
  }
};

} // namespace zelvora
