/*
 * Holds the process-wide thread limit and derives from it how many parts a table is cut into.
 */
#include "Support/MTTableParts.hpp"

#include <algorithm>
#include <atomic>

namespace MTTableParts {
namespace {

std::atomic<int>& threadCount() {
  static std::atomic<int> count = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  return count;
}

}  // namespace

int threads() { return threadCount(); }

void setThreads(int threads) { threadCount() = std::max(threads, 1); }

// With 8 threads, 3 rows and 5000 cells the limits are 8, 3 and 4, giving 3 parts; an empty table
// still gives 1.
std::size_t count(std::size_t rows, std::size_t cells) {
  return std::max<std::size_t>(std::min({std::size_t(threads()), rows, cells / cellsPerPart}), 1);
}

}  // namespace MTTableParts
