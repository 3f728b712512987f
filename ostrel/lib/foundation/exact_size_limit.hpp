#pragma once
// The bound on how large an exact matrix computation may grow. Powers and k-step evolutions
// roughly double the size of their entries with every squaring, so an exponent near the
// protocol's largest safe integer would exhaust memory for most matrices. Every product is
// checked before it allocates: when its entries could exceed the bound, the computation stops
// with `Exact_size_limit::exceeded` instead of running the process out of memory.

#include <cstdint>
#include <stdexcept>

namespace Exact_size_limit {

// Upper bound on the bits held by the integer entries of one intermediate matrix (8 MiB).
inline constexpr std::uint64_t max_matrix_bits = std::uint64_t{1} << 26;

inline constexpr const char* message =
    "Exact computation is too large: its matrix entries would exceed 8 MiB.";

struct exceeded : std::runtime_error {
  exceeded() : std::runtime_error(message) {}
};

// Bits of |x| for the product of an a-bit and a b-bit number summed `terms` times.
inline std::uint64_t product_entry_bits(std::uint64_t a_bits, std::uint64_t b_bits,
                                        std::uint64_t terms) {
  std::uint64_t log_terms = 0;
  while ((std::uint64_t{1} << log_terms) < terms && log_terms < 63) ++log_terms;
  return a_bits + b_bits + log_terms + 1;
}

// Whether `rows`×`cols` entries of `entry_bits` bits each stay within the bound.
inline bool within(std::uint64_t rows, std::uint64_t cols, std::uint64_t entry_bits) {
  std::uint64_t cells = rows * cols;
  return cells == 0 || entry_bits <= max_matrix_bits / cells;
}

// Throws when `rows`×`cols` entries of `entry_bits` bits each would pass the bound.
inline void check(std::uint64_t rows, std::uint64_t cols, std::uint64_t entry_bits) {
  if (!within(rows, cols, entry_bits)) throw exceeded();
}

}  // namespace Exact_size_limit
