/*
 * Cuts a count of entries into equally wide lines by index arithmetic alone.
 */
#include "Dynamics/NativeDynamicsVectorLines.hpp"

#include <algorithm>

NativeDynamicsVectorLines NativeDynamicsVectorLines::make(std::size_t count, std::size_t widest) {
  NativeDynamicsVectorLines vector;
  vector.columns = std::min({std::max<std::size_t>(count, 1), maximumColumns, std::max<std::size_t>(widest, 1)});
  const std::size_t lineCount = std::max<std::size_t>(1, (count + vector.columns - 1) / vector.columns);
  for (std::size_t line = 0; line < lineCount; ++line) {
    const std::size_t first = line * vector.columns;
    const std::size_t inRow = std::min(count > first ? count - first : 0, vector.columns);
    const std::size_t lead = vector.columns - inRow;
    Line shown{line == 0 ? "[" : "", {}, line + 1 == lineCount ? "]" : ""};
    for (std::size_t slot = 0; slot < vector.columns; ++slot) {
      if (slot < lead) {
        shown.cells.push_back({});
        continue;
      }
      const std::size_t entry = first + slot - lead;
      shown.cells.push_back({entry, entry + 1 < count ? "," : ""});
    }
    vector.lines.push_back(std::move(shown));
  }
  return vector;
}
