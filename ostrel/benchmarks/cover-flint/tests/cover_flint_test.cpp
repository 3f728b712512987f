// The generator's reduced computation against Ostrel's cover times (2- and 3-cube) and against
// a plain exact computation over every visited set (4-cube); the symmetry reduction on the
// 5-cube itself.

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <unordered_map>
#include <vector>

#include "cover_orbits.hpp"
#include "cube_symmetry.hpp"
#include "exact_cover.hpp"
#include "support/example_graphs.hpp"

namespace {

using Cube_symmetry::mask;

// The empty options mean one thread, three confirming primes and no log.
mpq_class generated(int dimension) {
  const Cube_symmetry::t group(dimension);
  return Exact_cover::cover_time(Cover_orbits::enumerate(group), {});
}

TEST(CoverFlint, SmallCubesAgreeWithTheEngine) {
  using namespace test_support;
  for (const int d : {1, 2, 3}) {
    const t result = run("MarkovChainAnalysis.analyzeCoverTimes", {hypercube_walk(d, "0", "1/" + std::to_string(d))});
    const t listed = at(result, {"coverTimes"});
    const auto* times = listed.as<Canonical_value::Array>();
    ASSERT_NE(times, nullptr) << show(result);
    ASSERT_EQ(times->items.size(), std::size_t{1} << d);
    const std::string expected = generated(d).get_str();
    // The cube looks the same from every vertex, so each starting state must give the same
    // fraction.
    for (const auto& entry : times->items) EXPECT_EQ(show(at(entry, {"value"})), expected) << d;
  }
  // A fixed value checks the generator without relying on the engine's answer.
  EXPECT_EQ(generated(3), mpq_class(1996, 95));
}

// T(v, S) for every connected S holding vertex 0 and every v in S, by exact elimination on each
// set in turn, largest sets first; no symmetry used.
mpq_class plain_cover_time(int dimension) {
  const unsigned n = 1u << dimension;
  const mask full = n == 32 ? ~mask{0} : (mask{1} << n) - 1;
  // Flood fill from vertex 0, which every set passed in must hold. In the 2-cube, 0b1001 fails:
  // the neighbours of 0 are 1 and 2, neither is in the set, and `reached` stays at 1.
  auto connected = [&](mask set) {
    mask reached = 1, frontier = 1;
    while (frontier != 0) {
      mask next = 0;
      for (mask m = frontier; m != 0; m &= m - 1) {
        const auto v = static_cast<unsigned>(std::countr_zero(m));
        for (int i = 0; i < dimension; ++i) next |= mask{1} << (v ^ (1u << i));
      }
      frontier = next & set & ~reached;
      reached |= frontier;
    }
    return reached == set;
  };
  std::unordered_map<mask, std::vector<mpq_class>> times;
  // With every vertex visited no time remains; this is where the recursion starts.
  times[full] = std::vector<mpq_class>(n, 0);
  // Sizes go down because each set reads the times of sets with one more vertex.
  for (unsigned size = n - 1; size >= 1; --size) {
    // Odd masks are exactly the sets holding vertex 0. For the 4-cube each of the 15 sizes scans
    // all 32767 of them and filters by size and connectivity.
    for (mask set = 1; set < full; set += 2) {
      if (static_cast<unsigned>(std::popcount(set)) != size || !connected(set)) continue;
      std::vector<unsigned> members;
      std::vector<int> position(n, -1);
      for (unsigned v = 0; v < n; ++v) {
        if (set >> v & 1u) position[v] = static_cast<int>(members.size()), members.push_back(v);
      }
      const std::size_t k = members.size();
      std::vector<std::vector<mpq_class>> a(k, std::vector<mpq_class>(k + 1, 0));
      for (std::size_t r = 0; r < k; ++r) {
        a[r][r] = dimension;
        a[r][k] = dimension;
        for (int i = 0; i < dimension; ++i) {
          const unsigned u = members[r] ^ (1u << i);
          if (position[u] >= 0) {
            a[r][static_cast<std::size_t>(position[u])] = -1;
          } else {
            // Adding a neighbour keeps the set connected and holding vertex 0, so its entry was
            // stored in the previous round; `at` would throw if it were absent.
            a[r][k] += times.at(set | mask{1} << u)[u];
          }
        }
      }
      // The matrix is symmetric and diagonally dominant: no pivot vanishes.
      for (std::size_t c = 0; c < k; ++c) {
        // Rows are never swapped, so the row index stays tied to `members` during back
        // substitution.
        for (std::size_t r = c + 1; r < k; ++r) {
          if (a[r][c] == 0) continue;
          const mpq_class f = a[r][c] / a[c][c];
          for (std::size_t j = c; j <= k; ++j) a[r][j] -= f * a[c][j];
        }
      }
      std::vector<mpq_class> values(n, 0);
      // Runs from the last row up, because each row needs the values of the members after it.
      for (std::size_t r = k; r-- > 0;) {
        mpq_class sum = a[r][k];
        for (std::size_t j = r + 1; j < k; ++j) sum -= a[r][j] * values[members[j]];
        values[members[r]] = sum / a[r][r];
      }
      times[set] = std::move(values);
    }
  }
  // Mask 1 is the set {0}, so this is the expected time for a walk that starts at vertex 0 and has
  // seen nothing else.
  return times.at(1)[0];
}

TEST(CoverFlint, FourCubeAgreesWithThePlainComputation) {
  const mpq_class reduced = generated(4);
  EXPECT_EQ(reduced, plain_cover_time(4));
  // The digit count pins the size of the reduced denominator, in addition to the agreement of the
  // two methods.
  EXPECT_EQ(reduced.get_den().get_str().size(), 163u);
}

// Tests on random sets the property the orbit index depends on: sets that differ by a symmetry
// must get the same representative, or one orbit would be stored several times.
TEST(CoverFlint, FiveCubeRepresentativesAreTheSameForEverySetOfAnOrbit) {
  const Cube_symmetry::t group(5);
  // 2^5 translations times 5! permutations: 32 * 120 = 3840.
  ASSERT_EQ(group.order(), 3840u);
  // The fixed seed gives every run the same stream of random numbers.
  std::mt19937 random(20260517);
  for (int trial = 0; trial < 2000; ++trial) {
    // Sets of every size from one vertex to all but one.
    const unsigned size = 1 + static_cast<unsigned>(random() % 31);
    mask set = 0;
    while (static_cast<unsigned>(std::popcount(set)) < size) set |= mask{1} << (random() % 32);
    const auto c = group.canonicalize(set);
    // The returned translation and permutation must themselves carry the set onto the
    // representative, since `enumerate` uses them to place the new vertex.
    ASSERT_EQ(group.set_image(set, c.translation, c.permutation), c.representative);
    const auto moved = group.set_image(set, static_cast<unsigned>(random() % 32), static_cast<unsigned>(random() % 120));
    // An element moves vertices one-to-one, so the size cannot change.
    ASSERT_EQ(std::popcount(moved), std::popcount(set));
    ASSERT_EQ(group.canonicalize(moved).representative, c.representative) << set;
  }
}

}  // namespace
