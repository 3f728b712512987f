#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Learning/ReferenceChapter.hpp"
#include "Learning/ReferencePartBreaks.hpp"

namespace zelvora {

// The heading shown above the first chapter of a part: "Part 2" and ‘CHAPTERS 5–9’.
struct ReferencePartHeading {
  std::string title;
  std::string range;
  friend bool operator==(const ReferencePartHeading&, const ReferencePartHeading&) = default;
};

// Which chapters of the reference catalogue carry a part heading, from the part breaks.
namespace ReferencePartPlan {

struct Part {
  std::string title;
  std::int64_t start = 0;
  std::int64_t end = 0;
  friend bool operator==(const Part&, const Part&) = default;
};

// Chapter id to heading; chapters without an entry get none.
std::map<std::string, ReferencePartHeading> parts(const std::vector<ReferenceChapter>& chapters,
                                                  const ReferencePartBreaks& breaks);

// One part per chapter number (at most three numbers), in ascending order.
std::vector<Part> singleChapterParts(const std::vector<std::int64_t>& numbers);

} // namespace ReferencePartPlan
} // namespace zelvora
