/*
 * Pins the random generator to fixed outputs and checks how bounded draws use them up. A generator
 * is a plain value: each draw returns its result together with the successor, so a test can keep
 * an earlier state and replay it, while the word-sized draw moves its argument in place. Exact and
 * word-sized draws are run side by side and must agree both in the value and in the state they
 * leave.
 */
#include "simulation/simulation_rng.hpp"

#include <gtest/gtest.h>

namespace simulation_rng_test {
namespace {

using Simulation_rng::t;

// value() presumes an accepted seed, so the tests of refused seeds call create themselves. Text
// lets a seed exceed every built-in integer type.
t make(const char* seed) { return Simulation_rng::create(mpz_class(seed)).value(); }

TEST(SimulationRng, SeedZeroGivesThePublishedSequence) {
  t g = make("0");
  std::vector<std::string> outputs;
  for (int i = 0; i < 3; ++i) {
    auto [v, next] = Simulation_rng::next_uint64(g);
    outputs.push_back(v.get_str(16));
    g = next;
  }
  // get_str(16) writes no leading zeros, so the third output has fifteen digits, not sixteen.
  EXPECT_EQ(outputs, (std::vector<std::string>{"e220a8397b1dcdaf", "6e789e6aa1b965f4", "6c45d188009454f"}));
  // The seed stays as given; the draws move only the state.
  EXPECT_EQ(g.seed, 0);
}

TEST(SimulationRng, SeedsOutsideSixtyFourBitsAreRefused) {
  struct seed_case {
    const char* seed;
    bool ok;
  };
  // 2^64 - 1 is the last seed accepted and 2^64 the first refused.
  for (auto c : std::vector<seed_case>{{"0", true}, {"18446744073709551615", true}, {"18446744073709551616", false},
                                       {"-1", false}}) {
    auto g = Simulation_rng::create(mpz_class(c.seed));
    EXPECT_EQ(g.ok(), c.ok) << c.seed;
    if (!g) {
      EXPECT_EQ(Simulation_rng::error_message(g.error()), "Simulation seeds must be unsigned 64-bit integers.");
    }
  }
}

TEST(SimulationRng, HighSeedsKeepTheirUnsignedValueAndBits) {
  t g = make("18446744073709551615");
  EXPECT_EQ(g.seed.get_str(), "18446744073709551615");
  EXPECT_EQ(g.state, ~std::uint64_t{0});
  // The middle pair stands on both sides of 2^63, where a detour through a signed word would
  // change the sign.
  for (const char* z : {"0", "1", "9223372036854775807", "9223372036854775808", "18446744073709551615"})
    EXPECT_EQ(Simulation_rng::z_of_uint64_bits(Simulation_rng::uint64_bits_of_z(mpz_class(z))).get_str(), z);
}

TEST(SimulationRng, DrawsBelowABoundUseLowBitsAndRejection) {
  t g = make("0");
  auto [first, after_one] = Simulation_rng::next_uint64(g);
  auto [second, after_two] = Simulation_rng::next_uint64(after_one);
  // Bound 1 draws nothing.
  auto one = Simulation_rng::draw_below(g, 1).value();
  EXPECT_EQ(one.first, 0);
  EXPECT_EQ(one.second.state, g.state);
  // Bound 2: the lowest bit of one output.
  auto two = Simulation_rng::draw_below(g, 2).value();
  EXPECT_EQ(two.first, first % 2);
  EXPECT_EQ(two.second.state, after_one.state);
  // Bound 2^64: one output unchanged.
  auto whole = Simulation_rng::draw_below(g, Simulation_rng::two_to_64()).value();
  EXPECT_EQ(whole.first, first);
  // 65 bits: the first output is the high part, the second's lowest bit the lowest.
  auto bits = Simulation_rng::draw_bits(g, 65);
  EXPECT_EQ(bits.first, first * 2 + second % 2);
  EXPECT_EQ(bits.second.state, after_two.state);
  for (int bound : {0, -3}) {
    auto r = Simulation_rng::draw_below(g, bound);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(Simulation_rng::error_message(r.error()), "Exact random draws require a positive exclusive upper bound.");
  }
}

TEST(SimulationRng, BoundThreeRejectsThreeAndWordDrawsAgree) {
  // Replays low two bits of each output by hand, rejecting 3, for many seeds and bounds.
  for (unsigned long seed = 0; seed < 200; ++seed) {
    t g = make(std::to_string(seed * 7919).c_str());
    t h = g;
    auto r = Simulation_rng::draw_below(g, 3).value();
    t manual = g;
    mpz_class v;
    // Two bits can give 0 to 3. An output ending in binary 11 is dropped, but the state has still
    // moved past it, so the states compared below also count the rejected outputs.
    do {
      auto [out, next] = Simulation_rng::next_uint64(manual);
      manual = next;
      v = out % 4;
    } while (v == 3);
    EXPECT_EQ(r.first, v);
    EXPECT_EQ(r.second.state, manual.state);
    for (std::uint64_t bound : {std::uint64_t{3}, std::uint64_t{10}, std::uint64_t{1} << 40, ~std::uint64_t{0} - 5}) {
      // The word draw changes its argument, so it gets a copy; h then takes the exact draw's
      // successor, and each bound starts where the last one stopped.
      t w = h;
      std::uint64_t word = Simulation_rng::draw_below_word(w, bound);
      auto exact = Simulation_rng::draw_below(h, Simulation_rng::z_of_uint64_bits(bound)).value();
      EXPECT_EQ(Simulation_rng::z_of_uint64_bits(word), exact.first);
      EXPECT_EQ(w.state, exact.second.state);
      h = exact.second;
    }
  }
}

}  // namespace
}  // namespace simulation_rng_test
