/*
 * Turns SplitMix64 words into exact GMP integers. A seed is checked once, then kept beside the
 * moving state. Draws copy the generator they are given and return the advanced copy, so a caller
 * must carry that copy forward or it will repeat the same numbers.
 */
#include "simulation/simulation_rng.hpp"

#include "foundation/exact_rational.hpp"

namespace Simulation_rng {

const mpz_class& two_to_63() {
  static const mpz_class v = mpz_class(1) << 63;
  return v;
}

const mpz_class& two_to_64() {
  static const mpz_class v = mpz_class(1) << 64;
  return v;
}

const mpz_class& maximum_seed() {
  static const mpz_class v = two_to_64() - 1;
  return v;
}

// Needs 0 <= z < 2^64. Bit 63 is split off first: 2^63 + 5 gives top = 2^63 and low = 5.
std::uint64_t uint64_bits_of_z(const mpz_class& z) {
  mpz_class low = z;
  std::uint64_t top = 0;
  if (z >= two_to_63()) {
    low = z - two_to_63();
    top = std::uint64_t{1} << 63;
  }
  // low < 2^63: two 32-bit halves, independent of the width of unsigned long.
  mpz_class high_half = low >> 32;
  mpz_class low_half = low - (high_half << 32);
  return top | (std::uint64_t{high_half.get_ui()} << 32) | std::uint64_t{low_half.get_ui()};
}

mpz_class z_of_uint64_bits(std::uint64_t word) {
  mpz_class z(static_cast<unsigned long>(word >> 32));
  z <<= 32;
  z += static_cast<unsigned long>(word & 0xffffffffULL);
  return z;
}

Result::t<t, error> create(const mpz_class& seed) {
  if (sgn(seed) < 0) return Result::error(error::invalid_seed);
  if (seed > maximum_seed()) return Result::error(error::invalid_seed);
  return t{seed, uint64_bits_of_z(seed)};
}

std::pair<mpz_class, t> next_uint64(const t& g) {
  t next = g;
  std::uint64_t word = next_word(next);
  return {z_of_uint64_bits(word), std::move(next)};
}

std::pair<mpz_class, t> draw_bits(const t& g, unsigned long bits) {
  mpz_class accumulator = 0;
  t current = g;
  unsigned long remaining = bits;
  while (remaining > 0) {
    unsigned long take = remaining < 64 ? remaining : 64;
    std::uint64_t word = next_word(current);
    // A short last chunk takes the word's low bits and drops the rest: 70 bits use one whole word,
    // then 6 bits of a second.
    std::uint64_t chunk = take == 64 ? word : word & ((std::uint64_t{1} << take) - 1);
    accumulator <<= take;
    accumulator += z_of_uint64_bits(chunk);
    remaining -= take;
  }
  return {std::move(accumulator), std::move(current)};
}

Result::t<std::pair<mpz_class, t>, error> draw_below(const t& g, const mpz_class& bound) {
  if (sgn(bound) <= 0) return Result::error(error::invalid_bound);
  if (bound == 1) return std::pair<mpz_class, t>{mpz_class(0), g};
  // Sizing by bound - 1 keeps rejection below one half: bound 6 draws 3 bits and rejects 6 and 7,
  // while bound 8 rejects nothing.
  auto bits = static_cast<unsigned long>(Exact_rational::bit_length(bound - 1));
  t current = g;
  for (;;) {
    auto [v, next] = draw_bits(current, bits);
    if (v < bound) return std::pair<mpz_class, t>{std::move(v), std::move(next)};
    // Retry from the advanced generator; the old one would yield the same rejected value forever.
    current = std::move(next);
  }
}

std::string error_message(error e) {
  switch (e) {
    case error::invalid_seed: return "Simulation seeds must be unsigned 64-bit integers.";
    case error::invalid_bound: return "Exact random draws require a positive exclusive upper bound.";
  }
  return {};
}

}  // namespace Simulation_rng
