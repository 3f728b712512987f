/*
 * Declares the chapter record, a plain aggregate that is filled by position when read.
 */
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Learning/RecordJSON.hpp"
#include "Learning/ReferenceSection.hpp"

namespace zelvora {

// One chapter of the reference book, identified by id.
struct ReferenceChapter {
  std::string id;
  std::string number;
  std::string title;
  std::string slug;
  std::string status;
  // Order matters: the same sections in another sequence make an unequal chapter.
  std::vector<ReferenceSection> sections;

  static ReferenceChapter readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;

  std::size_t hashValue() const;
  // Texts compare by canonical equivalence, not byte by byte.
  friend bool operator==(const ReferenceChapter& lhs, const ReferenceChapter& rhs);
};

} // namespace zelvora
