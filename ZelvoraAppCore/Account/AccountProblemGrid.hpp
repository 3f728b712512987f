#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Account/AccountProfile.hpp"
#include "Learning/ProblemCatalogEntry.hpp"

namespace zelvora {

// The problem catalogue laid out as a profile's numbered grid: one cell per problem number from
// the lowest to the highest, each with the account's status on that problem, cut into blocks of
// one hundred. Pure functions of their inputs.
namespace AccountProblemGrid {

inline constexpr std::int64_t cellsPerBlock = 100;
inline constexpr std::int64_t rowsPerBlock = 10;
// The most cells one grid spans: numbers further above the lowest are left out, so a stray
// catalogue number cannot ask for an enormous grid.
inline constexpr std::int64_t maximumSpan = 100'000;

enum class Status { flawless, correct, complete, attempted, opened, notViewed };

std::string_view rawValue(Status status);
std::string_view label(Status status);
// Exactly one of the six raw values, case-sensitively; nothing for any other text.
std::optional<Status> statusNamed(std::string_view rawValue);

struct Cell {
  std::int64_t problemNumber = 0;
  // Absent in a gap of the numbering.
  std::optional<ProblemCatalogEntry> problem;
  Status status = Status::notViewed;
  std::optional<std::string> firstSolvedAt;
  std::optional<std::string> strategyCompletedAt;

  std::int64_t id() const { return problemNumber; }
  bool isGap() const { return !problem; }
  // The trimmed title, else the trimmed slug, else "Unknown problem".
  std::string title() const;
  // The trimmed difficulty, else "Unknown".
  std::string difficulty() const;

  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Block {
  std::vector<Cell> cells;

  // The number of the first cell.
  std::int64_t id() const { return cells.front().problemNumber; }
  friend bool operator==(const Block&, const Block&) = default;
};

// The status an attempt record gives; notViewed without one.
Status status(const std::optional<AccountProblemAttempt>& attempt);

// One cell per number from the lowest to the highest catalogue number, in ascending order; empty
// when no entry has a number. A number is the entry's trimmed problemNumber read as a C-locale
// floating-point number that is finite, at least 1 and below 2^63, truncated; the first entry
// with a number wins it. Attempts are matched by trimmed slug, the last one of a slug winning.
std::vector<Cell> cells(const std::vector<ProblemCatalogEntry>& catalog,
                        const std::vector<AccountProblemAttempt>& progress);

// Consecutive runs of cellsPerBlock cells, the last one holding the remainder.
std::vector<Block> blocks(const std::vector<Cell>& cells);

} // namespace AccountProblemGrid

} // namespace zelvora
