#pragma once

#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "Learning/ProblemRecord.hpp"
#include "Learning/RecordFields.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// One problem of the public catalogue: a problem record without its hints and solution.
// Identified by uuid; only ever read, every key required.
struct ProblemCatalogEntry {
  std::string uuid;
  std::string slug;
  std::string problemNumber;
  std::string title;
  std::string category;
  std::string difficulty;
  std::string bodyHtml;
  std::string answerType;
  std::vector<std::string> topics;
  std::vector<std::string> relatedSlugs;
  std::string editorialStatus;

  const std::string& id() const { return uuid; }

  // The problem record of the entry: its eleven fields, no hints and an empty solution.
  ProblemRecord record() const {
    return ProblemRecord{uuid,       slug,   problemNumber, title,        category,        difficulty,
                         bodyHtml,   answerType, topics,    relatedSlugs, editorialStatus, {},
                         std::string()};
  }

  auto fields() const {
    return std::tie(uuid, slug, problemNumber, title, category, difficulty, bodyHtml, answerType, topics,
                    relatedSlugs, editorialStatus);
  }

  static ProblemCatalogEntry readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::string>("uuid"),
            reader.required<std::string>("slug"),
            reader.required<std::string>("problemNumber"),
            reader.required<std::string>("title"),
            reader.required<std::string>("category"),
            reader.required<std::string>("difficulty"),
            reader.required<std::string>("bodyHtml"),
            reader.required<std::string>("answerType"),
            reader.required<std::vector<std::string>>("topics"),
            reader.required<std::vector<std::string>>("relatedSlugs"),
            reader.required<std::string>("editorialStatus")};
  }

  std::size_t hashValue() const { return RecordFields::hash(fields()); }
  friend bool operator==(const ProblemCatalogEntry& lhs, const ProblemCatalogEntry& rhs) {
    return RecordFields::equal(lhs.fields(), rhs.fields());
  }
};

} // namespace zelvora
