/*
 * Decides which chapters open a new part and what heading each of them shows. Hidden chapters and
 * those without a visible section are dropped first, and the numbers of the rest are collected and
 * sorted. A list of number ranges is then built, either from the two breaks or, for at most three
 * numbered chapters, one range per chapter. A final pass walks the visible chapters in their given
 * order and records a heading wherever the part changes.
 */
#include "Learning/ReferencePartPlan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "ExactValues/TextWhitespace.hpp"
#include "Text/CLocaleNumber.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora::ReferencePartPlan {

namespace {

// Case and surrounding whitespace don't matter, so " Hidden " is hidden; any other status, even an
// empty one, counts as visible.
bool isHidden(const std::string& status) {
  return UnicodeText::lowercased(trimmingWhitespaceAndNewlines(status)) == "hidden";
}

// Yields whole numbers only, so a value of 3.5 gives none. The range is tested before the cast
// because converting an out-of-range double is undefined. The lower bound is inclusive, as -2^63
// is exactly representable.
std::optional<std::int64_t> numberValue(const ReferenceChapter& chapter) {
  const auto value = CLocaleNumber::parseDouble(trimmingWhitespaceAndNewlines(chapter.number));
  // 2^63 is the first double past the signed 64-bit range.
  if (!value || !std::isfinite(*value) || std::trunc(*value) != *value || *value < -9223372036854775808.0 ||
      *value >= 9223372036854775808.0)
    return std::nullopt;
  return static_cast<std::int64_t>(*value);
}

std::string rangeText(const Part& part) {
  return "CHAPTERS " + std::to_string(part.start) + "\u2013" + std::to_string(part.end);
}

} // namespace

std::vector<Part> singleChapterParts(const std::vector<std::int64_t>& numbers) {
  std::vector<Part> result;
  for (std::size_t index = 0; index < numbers.size(); ++index)
    result.push_back(Part{"Part " + std::to_string(index + 1), numbers[index], numbers[index]});
  return result;
}

std::map<std::string, ReferencePartHeading> parts(const std::vector<ReferenceChapter>& chapters,
                                                  const ReferencePartBreaks& breaks) {
  std::vector<const ReferenceChapter*> visible;
  for (const auto& chapter : chapters) {
    if (isHidden(chapter.status)) continue;
    if (std::any_of(chapter.sections.begin(), chapter.sections.end(),
                    [](const ReferenceSection& section) { return !isHidden(section.status); }))
      visible.push_back(&chapter);
  }
  std::vector<std::int64_t> numbers;
  // Zero and negative numbers don't count towards the plan. Duplicates stay in, and each counts
  // towards the limit of three below.
  for (const auto* chapter : visible)
    if (const auto number = numberValue(*chapter); number && *number > 0) numbers.push_back(*number);
  std::sort(numbers.begin(), numbers.end());
  if (numbers.empty()) return {};

  std::vector<Part> plan;
  // Breaks apply only when both are present, positive and ascending. Breaks 4 and 9 with a highest
  // chapter of 12 give 1–4, 5–9 and 10–12; with a highest chapter of 7 the third part is 10–10, so
  // its end never falls below its start. Since end1 is less than end2, end1 + 1 can't overflow.
  if (breaks.endPart1 && breaks.endPart2 && *breaks.endPart1 >= 1 && *breaks.endPart1 < *breaks.endPart2) {
    const std::int64_t end1 = *breaks.endPart1;
    const std::int64_t end2 = *breaks.endPart2;
    plan = {Part{"Part 1", 1, end1}, Part{"Part 2", end1 + 1, end2}};
    // A last break at the top of the range leaves no room for a third part (and no overflow).
    if (end2 < std::numeric_limits<std::int64_t>::max())
      plan.push_back(Part{"Part 3", end2 + 1, std::max(end2 + 1, numbers.back())});
  } else if (numbers.size() > 3) {
    return {};
  } else {
    plan = singleChapterParts(numbers);
  }

  std::map<std::string, ReferencePartHeading> headings;
  std::string previous;
  for (const auto* chapter : visible) {
    const auto number = numberValue(*chapter);
    if (!number) continue;
    const auto part = std::find_if(plan.begin(), plan.end(),
                                   [&](const Part& p) { return p.start <= *number && *number <= p.end; });
    // Chapters outside the plan leave the previous title standing. With parts 1–4 and 5–9,
    // chapters 3, 5 and 6 put headings on 3 and 5 only. Input out of order, such as 3, 5, 4,
    // repeats the first part's heading at 4.
    if (part == plan.end() || part->title == previous) continue;
    headings[chapter->id] = ReferencePartHeading{part->title, rangeText(*part)};
    previous = part->title;
  }
  return headings;
}

} // namespace zelvora::ReferencePartPlan
