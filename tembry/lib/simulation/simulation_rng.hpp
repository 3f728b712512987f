#pragma once
// The simulation engine's only source of randomness: SplitMix64 over an unsigned 64-bit seed,
// and exact uniform integers below a bound drawn by rejection from whole outputs. Generators
// are values: every draw answers the drawn number with the advanced generator.

#include <gmpxx.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/result.hpp"

namespace Simulation_rng {

inline constexpr std::string_view algorithm_id = "splitmix64-v1";

inline constexpr std::uint64_t gamma = 0x9e3779b97f4a7c15ULL;
inline constexpr std::uint64_t multiplier_1 = 0xbf58476d1ce4e5b9ULL;
inline constexpr std::uint64_t multiplier_2 = 0x94d049bb133111ebULL;

const mpz_class& two_to_63();
const mpz_class& two_to_64();
const mpz_class& maximum_seed();

enum class error { invalid_seed, invalid_bound };

struct t {
  mpz_class seed;        // as created, kept through every draw
  std::uint64_t state;   // advanced by gamma on every output
};

Result::t<t, error> create(const mpz_class& seed);
inline const mpz_class& seed(const t& g) { return g.seed; }

// The unsigned 64-bit pattern of 0 <= z < 2^64, and back.
std::uint64_t uint64_bits_of_z(const mpz_class& z);
mpz_class z_of_uint64_bits(std::uint64_t word);

// The output mixed from an advanced state.
constexpr std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * multiplier_1;
  z = (z ^ (z >> 27)) * multiplier_2;
  return z ^ (z >> 31);
}

// One output as a machine word; the generator advances in place.
inline std::uint64_t next_word(t& g) {
  g.state += gamma;
  return mix(g.state);
}

std::pair<mpz_class, t> next_uint64(const t& g);
// A uniform integer in [0, 2^bits); the first output gives the most significant chunk.
std::pair<mpz_class, t> draw_bits(const t& g, unsigned long bits);
// A uniform integer in [0, bound), by rejection; bound 1 draws nothing.
Result::t<std::pair<mpz_class, t>, error> draw_below(const t& g, const mpz_class& bound);

// The same draw with the mask of bound - 1's bits given, on a generator's state alone (as a
// walk keeps it, in a register) or on the generator.
inline std::uint64_t draw_below_word(std::uint64_t& state, std::uint64_t bound, std::uint64_t mask) {
  for (;;) {
    state += gamma;
    const std::uint64_t v = mix(state) & mask;
    if (v < bound) return v;
  }
}
inline std::uint64_t draw_below_word(t& g, std::uint64_t bound, std::uint64_t mask) {
  return draw_below_word(g.state, bound, mask);
}

// The same draw for 2 <= bound <= 2^64 - 1 on machine words; the generator advances in place.
// Inline: the walk makes a few of these a step.
inline std::uint64_t draw_below_word(t& g, std::uint64_t bound) {
  const int bits = std::bit_width(bound - 1);
  return draw_below_word(g, bound, bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1);
}

std::string error_message(error e);

}  // namespace Simulation_rng
