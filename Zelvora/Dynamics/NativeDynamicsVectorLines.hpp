#pragma once
// How the n-step card's distribution is cut into lines of a bracketed row vector: at most nine
// columns, every line as wide as the first, a short last line pushed to the right so that its
// last entry stands under the last column beside the closing bracket. Pure.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct NativeDynamicsVectorLines {
  static constexpr std::size_t maximumColumns = 9;

  struct Slot {
    // The entry shown, counted from 0; none for an empty slot.
    std::optional<std::size_t> entry;
    // "," after every entry but the last; "" after the last and in empty cells.
    std::string separator;
    friend bool operator==(const Slot&, const Slot&) = default;
  };
  struct Line {
    // "[" on the first line and "]" on the last, "" elsewhere.
    std::string opening;
    std::vector<Slot> cells;
    std::string closing;
    friend bool operator==(const Line&, const Line&) = default;
  };

  std::size_t columns = 1;
  std::vector<Line> lines;

  // `count`: the number of entries (results, or blanks for the chain's states); `widest`: the most
  // columns a line may hold, where wide values leave room for fewer than nine.
  static NativeDynamicsVectorLines make(std::size_t count, std::size_t widest = maximumColumns);
};
