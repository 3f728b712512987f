#pragma once
// A large table's rows shared out between threads. Its cells are typeset, copied and finalized
// each alone, so the rows are cut into parts, one for each `cellsPerPart` cells, done at once on up
// to `threads()` threads (at most four, or the processor's count when smaller), the calling thread
// among them; a table of fewer than twice `cellsPerPart` cells is one part.

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace MTTableParts {

inline constexpr std::size_t cellsPerPart = 1024;
int threads();
void setThreads(int threads);

// How many parts a table of `rows` rows and `cells` cells is done in.
std::size_t count(std::size_t rows, std::size_t cells);

// Calls `work(part, first, last)` for each of `parts` parts of the rows [0, rows), in order. What
// a part throws is thrown again once every part is done: of several, the lowest part's, which
// doing them in order would have met first. A part whose thread cannot be started is done by the
// calling thread.
template <class Work>
void run(std::size_t rows, std::size_t parts, const Work& work) {
  std::vector<std::exception_ptr> failures(parts);
  const auto part = [&](std::size_t k) {
    try {
      work(k, rows * k / parts, rows * (k + 1) / parts);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    std::vector<std::size_t> left;
    for (std::size_t k = 1; k < parts; ++k) {
      try {
        helpers.emplace_back(part, k);
      } catch (const std::system_error&) {
        left.push_back(k);
      }
    }
    part(0);
    for (const std::size_t k : left) part(k);
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace MTTableParts
