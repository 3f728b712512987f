/*
 * Turns a catalogue and a list of attempts into an unbroken run of numbered cells, and cuts that
 * run into blocks. Building the cells starts by parsing the catalogue numbers, then indexes
 * entries by number and attempts by slug, and last walks from the lowest number to the highest,
 * joining the two indexes and deriving a status for each match. The block step works on that
 * finished run alone. One constant table links each status to its raw value and its label.
 */
#include "Account/AccountProblemGrid.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "Learning/GraphemeText.hpp"
#include "Text/CLocaleNumber.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora::AccountProblemGrid {

namespace {

struct Names {
  Status status;
  std::string_view rawValue;
  std::string_view label;
};

// Each Status needs a row here, because namesOf dereferences its search result without comparing
// it to the end. A new enumerator has to arrive together with its row.
constexpr std::array<Names, 6> names{{
    {Status::flawless, "flawless", "Flawless"},
    {Status::correct, "correct", "Correct"},
    {Status::complete, "complete", "Complete"},
    {Status::attempted, "attempted", "Attempted"},
    {Status::opened, "opened", "Opened"},
    {Status::notViewed, "notViewed", "Not viewed"},
}};

const Names& namesOf(Status status) {
  return *std::ranges::find(names, status, &Names::status);
}

std::string trimmed(std::string_view text) { return std::string(trimmedText(text)); }

// The grid position a catalogue number names, if any.
std::optional<std::int64_t> gridNumber(std::string_view text) {
  const std::optional<double> value = CLocaleNumber::parseDouble(trimmedText(text));
  // 2^63 is exactly representable, so the comparison is exact.
  if (!value || !std::isfinite(*value) || *value < 1 || *value >= 9223372036854775808.0) return std::nullopt;
  // Drops the fraction, so "12.7" names cell 12. The range test above runs before this, so "0.5"
  // is refused and never becomes cell 0.
  return static_cast<std::int64_t>(*value);
}

} // namespace

std::string_view rawValue(Status status) { return namesOf(status).rawValue; }
std::string_view label(Status status) { return namesOf(status).label; }

std::optional<Status> statusNamed(std::string_view rawValue) {
  const auto found = std::ranges::find(names, rawValue, &Names::rawValue);
  return found == names.end() ? std::nullopt : std::optional(found->status);
}

std::string Cell::title() const {
  if (problem) {
    // A title of nothing but whitespace trims to empty and falls through to the slug.
    if (std::string text = trimmed(problem->title); !text.empty()) return text;
    if (std::string text = trimmed(problem->slug); !text.empty()) return text;
  }
  return "Unknown problem";
}

std::string Cell::difficulty() const {
  if (problem)
    if (std::string text = trimmed(problem->difficulty); !text.empty()) return text;
  return "Unknown";
}

Status status(const std::optional<AccountProblemAttempt>& attempt) {
  if (!attempt) return Status::notViewed;
  // Trimming and lowercasing let " Flawless " match the literals below. A recognised outcome
  // decides the status before the attempted flag or the count is looked at.
  const std::string outcome = UnicodeText::lowercased(trimmedText(attempt->outcome));
  if (outcome == "flawless") return Status::flawless;
  if (outcome == "strategy_complete") return Status::complete;
  if (outcome == "assisted" || outcome == "reviewed") return Status::correct;
  // An empty optional is not equal to true, so a missing flag and false both go on to the count:
  // false with a count of 3 gives attempted, while no count or 0 gives opened.
  if (attempt->attempted == true) return Status::attempted;
  return attempt->attemptCount && *attempt->attemptCount >= 1 ? Status::attempted : Status::opened;
}

std::vector<Cell> cells(const std::vector<ProblemCatalogEntry>& catalog,
                        const std::vector<AccountProblemAttempt>& progress) {
  // The pointers refer to elements of catalog, which must not change during the call; an entry is
  // copied only when its cell is filled.
  std::vector<std::pair<std::int64_t, const ProblemCatalogEntry*>> numbered;
  for (const ProblemCatalogEntry& entry : catalog)
    if (const auto number = gridNumber(entry.problemNumber)) numbered.emplace_back(*number, &entry);
  // std::ranges::min below requires a range with at least one element.
  if (numbered.empty()) return {};

  const std::int64_t low = std::ranges::min(numbered, {}, [](const auto& item) { return item.first; }).first;
  std::unordered_map<std::int64_t, const ProblemCatalogEntry*> byNumber;
  std::int64_t high = low;
  for (const auto& [number, entry] : numbered) {
    // Both numbers are at least 1, so the subtraction cannot overflow. With a lowest number of 1,
    // 100000 is kept and 100001 is skipped, and a skipped number does not raise high either.
    if (number - low >= maximumSpan) continue;
    // emplace leaves an existing key alone, which is what lets the first entry keep its number.
    byNumber.emplace(number, entry);
    high = std::max(high, number);
  }

  // Assigning through operator[] replaces an earlier attempt, so the last one wins. Attempts with
  // a blank slug are left out, so a catalogue entry with a blank slug finds none and stays
  // notViewed.
  std::unordered_map<std::string, const AccountProblemAttempt*> bySlug;
  for (const AccountProblemAttempt& attempt : progress)
    if (std::string key = trimmed(attempt.slug); !key.empty()) bySlug[std::move(key)] = &attempt;

  std::vector<Cell> result;
  result.reserve(static_cast<std::size_t>(high - low + 1));
  // The largest double below 2^63 is 2^63 - 1024, so the increment past high cannot overflow.
  // Numbers without an entry still produce a cell, which keeps the run free of holes.
  for (std::int64_t number = low; number <= high; ++number) {
    Cell cell;
    cell.problemNumber = number;
    if (const auto entry = byNumber.find(number); entry != byNumber.end()) {
      cell.problem = *entry->second;
      std::optional<AccountProblemAttempt> attempt;
      if (const auto found = bySlug.find(trimmed(entry->second->slug)); found != bySlug.end()) attempt = *found->second;
      cell.status = status(attempt);
      if (attempt) {
        cell.firstSolvedAt = attempt->firstSolvedAt;
        cell.strategyCompletedAt = attempt->strategyCompletedAt;
      }
    }
    result.push_back(std::move(cell));
  }
  return result;
}

std::vector<Block> blocks(const std::vector<Cell>& cells) {
  std::vector<Block> result;
  // Slices by position, not by problem number: 250 cells starting at number 5 give blocks with the
  // ids 5, 105 and 205, the last holding 50 cells. No cells give no blocks, so no block made here
  // is empty, as Block::id needs.
  for (std::size_t start = 0; start < cells.size(); start += cellsPerBlock) {
    const std::size_t end = std::min(cells.size(), start + static_cast<std::size_t>(cellsPerBlock));
    result.push_back(Block{std::vector<Cell>(cells.begin() + static_cast<std::ptrdiff_t>(start),
                                             cells.begin() + static_cast<std::ptrdiff_t>(end))});
  }
  return result;
}

} // namespace zelvora::AccountProblemGrid
