/*
 * Computes the cover time modulo one prime by working backwards from the whole cube to a single
 * vertex. Each set's small linear system needs only values from the next larger level, so the sets
 * of one level can be solved in parallel, reading `above` and writing separate slices of `values`.
 * The two vectors are swapped after each level, so no more than two levels are held at a time. A
 * singular system on any level abandons the prime.
 */
#include "modular_cover.hpp"

#include <flint/nmod.h>
#include <flint/ulong_extras.h>

#include <array>
#include <atomic>
#include <bit>
#include <thread>
#include <vector>

namespace Modular_cover {

namespace {

using Cube_symmetry::mask;

// Solves one set's system in place; false when it is singular modulo the prime.
// `above` holds the next level's values, vertex_count per orbit.
bool solve_set(const Cover_orbits::level& here, std::size_t s, unsigned vertex_count, int dimension,
               const std::vector<mp_limb_t>& above, std::vector<mp_limb_t>& values, nmod_t mod) {
  const mask set = here.sets[s];
  std::array<std::uint8_t, 32> position{};
  std::array<std::uint8_t, 32> member{};
  unsigned k = 0;
  // Numbers the members in ascending order: the set 0b1101 gives member = 0, 2, 3 and position[2]
  // = 1.
  for (mask m = set; m != 0; m &= m - 1) {
    const auto v = static_cast<unsigned>(std::countr_zero(m));
    position[v] = static_cast<std::uint8_t>(k);
    member[k++] = static_cast<std::uint8_t>(v);
  }
  // The augmented matrix, one row per member, the right side in column k.
  std::array<std::array<mp_limb_t, 33>, 32> a;
  const mp_limb_t d = static_cast<mp_limb_t>(dimension) % mod.n;
  const mp_limb_t minus_one = mod.n - 1;
  // This cursor moves one exit per leaving edge, so the loops below must visit members and
  // coordinates in the same order as `Cover_orbits::enumerate`. Any other order would read the
  // landing of a different edge.
  const auto* exit = here.exits.data() + here.exit_offsets[s];
  for (unsigned r = 0; r < k; ++r) {
    auto& row = a[r];
    for (unsigned c = 0; c < k; ++c) row[c] = 0;
    row[r] = d;
    mp_limb_t rhs = d;
    const unsigned v = member[r];
    for (int i = 0; i < dimension; ++i) {
      const unsigned u = v ^ (1u << i);
      if (set >> u & 1u) {
        row[position[u]] = minus_one;
      } else {
        // Symmetries preserve expected times, so the value at the image vertex in the
        // representative equals the value at u in the enlarged set.
        rhs = nmod_add(rhs, above[std::size_t{exit->orbit} * vertex_count + exit->vertex], mod);
        ++exit;
      }
    }
    row[k] = rhs;
  }
  // Gaussian elimination to upper triangular form, then back substitution.
  for (unsigned c = 0; c < k; ++c) {
    unsigned p = c;
    while (p < k && a[p][c] == 0) ++p;
    // No nonzero entry is left in the column, so the determinant is zero modulo the prime.
    if (p == k) return false;
    if (p != c) std::swap(a[p], a[c]);
    const mp_limb_t inverse = n_invmod(a[c][c], mod.n);
    for (unsigned r = c + 1; r < k; ++r) {
      if (a[r][c] == 0) continue;
      // The factor is negated so that the multiply-add clears the column. Modulo 7, with entry 3
      // and pivot 2, the inverse is 4, f = -(3 * 4) = 2, and 3 + 2 * 2 = 0.
      const mp_limb_t f = nmod_neg(nmod_mul(a[r][c], inverse, mod), mod);
      for (unsigned j = c + 1; j <= k; ++j) a[r][j] = nmod_addmul(a[r][j], f, a[c][j], mod);
      a[r][c] = 0;
    }
  }
  // Each set owns `vertex_count` slots indexed by vertex number; those of non-members keep the
  // zero they were assigned.
  mp_limb_t* out = values.data() + s * vertex_count;
  for (unsigned r = k; r-- > 0;) {
    mp_limb_t sum = a[r][k];
    for (unsigned j = r + 1; j < k; ++j) sum = nmod_sub(sum, nmod_mul(a[r][j], out[member[j]], mod), mod);
    out[member[r]] = nmod_mul(sum, n_invmod(a[r][r], mod.n), mod);
  }
  return true;
}

}  // namespace

std::optional<mp_limb_t> cover_time(const Cover_orbits::t& orbits, mp_limb_t prime, unsigned threads) {
  nmod_t mod;
  nmod_init(&mod, prime);
  const unsigned n = 1u << orbits.dimension;
  std::vector<mp_limb_t> above(n, 0);  // the whole cube: nothing left to cover
  std::vector<mp_limb_t> values;
  // The first pass handles the sets that lack one vertex, the last pass the single vertex.
  for (std::size_t k = orbits.levels.size() - 1; k-- > 0;) {
    const auto& here = orbits.levels[k];
    values.assign(here.sets.size() * n, 0);
    std::atomic<bool> singular = false;
    auto work = [&](unsigned part) {
      // Sets are dealt out in strides: with 3 threads, part 1 takes sets 1, 4, 7 and so on.
      for (std::size_t s = part; s < here.sets.size(); s += threads) {
        if (!solve_set(here, s, n, orbits.dimension, above, values, mod)) singular = true;
      }
    };
    if (threads <= 1) {
      work(0);
    } else {
      // The threads join when the pool goes out of scope, so all values are written before
      // `singular` is read and the vectors are swapped.
      std::vector<std::jthread> pool;
      for (unsigned part = 0; part < threads; ++part) pool.emplace_back(work, part);
    }
    if (singular) return std::nullopt;
    above.swap(values);
  }
  // Level 0 has one set, so its slice starts at 0 and the vertex number is the index.
  const mask start = orbits.levels[0].sets[0];
  return above[static_cast<unsigned>(std::countr_zero(start))];
}

}  // namespace Modular_cover
