/*
 * Builds cut catalogues from small JSON texts and checks the mapping between decimal rank strings
 * and sets of state names in both directions. A catalogue passes through the `catalog` helper,
 * which yields an empty optional when it is refused, so the tests assert on that result before
 * they ask for cuts. Small families are compared with brute force over every subset of the states;
 * large ones are probed at chosen ranks. The last tests draw random ranks from replayed bytes,
 * which makes the rejection of out-of-range draws repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <stdexcept>

#include "Chain/ChainConductanceCuts.hpp"

namespace chain_conductance_cuts_test {
namespace {

using Strings = std::vector<std::string>;

// Name order equals index order only up to ten states: "s10" sorts before "s2". Tests with more
// states must sort both sides before they compare lists of names.
Strings stateNames(std::size_t n) {
  Strings names;
  for (std::size_t i = 0; i < n; ++i) names.push_back("s" + std::to_string(i));
  return names;
}

// The count is passed as text because totals may exceed every built-in integer. A refused
// catalogue gives an empty optional, while an exception from parsing the JSON would escape and
// fail the test.
std::optional<ChainConductanceCuts> catalog(const std::string& json, const std::string& count, std::size_t n) {
  return ChainConductanceCuts::fromCatalog(ChainValue::parse(json), count, stateNames(n));
}

// A catalogue, its expected count and the number of states.
struct CatalogCase {
  const char* json;
  const char* count;
  std::size_t n;
};

// Gives the message of the ChainGraphError that `cut` throws, or an empty string when it returns
// normally. Other exception types pass through and fail the calling test.
std::string cutError(const ChainConductanceCuts& cuts, const std::string& rank) {
  try {
    cuts.cut(rank);
  } catch (const ChainGraphError& error) {
    return error.message();
  }
  return "";
}

// Pins the rank order of three kinds with cases small enough to check by hand.
TEST(ChainConductanceCutsTest, WorkedExamples) {
  // The C(4,2) = 6 pairs run in lexicographic order of state index: 01, 02, 03, 12, 13, 23. Hence
  // {s0, s3} has rank 2, whichever name is given first.
  const auto fixed = catalog(R"({"kind":"fixed_size","size":2})", "6", 4);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->totalText(), "6");
  EXPECT_EQ(fixed->cut("0"), (Strings{"s0", "s1"}));
  EXPECT_EQ(fixed->cut("1"), (Strings{"s0", "s2"}));
  EXPECT_EQ(fixed->cut("5"), (Strings{"s2", "s3"}));
  EXPECT_EQ(fixed->rank({"s0", "s3"}), "2");
  EXPECT_EQ(fixed->rank({"s3", "s0"}), "2");

  // Rank 0 is the centre alone; any other rank is a bit set over `leaves` in their listed order.
  // Rank 5 is binary 101, so it takes leaves[0] = 3 and leaves[2] = 2. Three leaves give 2^3 = 8
  // cuts, and the centre together with a leaf is not one of them.
  const auto star = catalog(R"({"kind":"star","center":0,"leaves":[3,1,2]})", "8", 4);
  ASSERT_TRUE(star);
  EXPECT_EQ(star->cut("0"), (Strings{"s0"}));
  EXPECT_EQ(star->cut("5"), (Strings{"s2", "s3"}));
  EXPECT_EQ(star->rank({"s0"}), "0");
  EXPECT_EQ(star->rank({"s3", "s2"}), "5");
  EXPECT_EQ(star->rank({"s0", "s1"}), std::nullopt);
  EXPECT_EQ(star->rank({}), std::nullopt);

  // The rank is the start position in `order`, and intervals wrap round. Rank 4 takes positions 4
  // and 0, which hold states 0 and 4. States 0 and 2 sit at positions 4 and 2, which are not
  // neighbours, so they have no rank.
  const auto intervals = catalog(R"({"kind":"intervals","order":[4,3,2,1,0],"length":2})", "5", 5);
  ASSERT_TRUE(intervals);
  EXPECT_EQ(intervals->cut("4"), (Strings{"s0", "s4"}));
  EXPECT_EQ(intervals->rank({"s4", "s0"}), "4");
  EXPECT_EQ(intervals->rank({"s0", "s2"}), std::nullopt);
}

// Every rank of every kind goes to a distinct cut and back (in either name order), and no other
// subset of the states has a rank.
TEST(ChainConductanceCutsTest, EveryRankRoundTripsAndNothingElseHasOne) {
  // State counts stay at six or below, so the loop over all subsets is short and the names sort in
  // index order. Several orders and leaf lists are shuffled, so that a mix-up of position and
  // state index shows.
  const CatalogCase cases[] = {
      {R"({"kind":"subsets","subsets":[[0],[2,1],[3,0,1]]})", "3", 4},
      {R"({"kind":"masks","masks":[1,6,12,5]})", "4", 4},
      {R"({"kind":"fixed_size","size":3})", "20", 6},
      {R"({"kind":"fixed_size","size":1})", "5", 5},
      {R"({"kind":"fixed_size","size":4})", "5", 5},
      {R"({"kind":"star","center":2,"leaves":[4,0,3,1]})", "16", 5},
      {R"({"kind":"intervals","order":[1,3,0,4,2],"length":2})", "5", 5},
      {R"({"kind":"intervals","order":[1,3,0,4,2],"length":4})", "5", 5},
      {R"({"kind":"ends","order":[2,0,4,1,5,3],"prefixLengths":[1,2],"suffixLengths":[1,3],)"
       R"("unionCounts":[2,1],"complementCounts":[1,1]})",
       "9", 6},
      {R"({"kind":"ends","order":[0,1,2,3],"prefixLengths":[1],"suffixLengths":[],)"
       R"("unionCounts":[0],"complementCounts":[0]})",
       "1", 4},
  };
  for (const CatalogCase& c : cases) {
    SCOPED_TRACE(c.json);
    const auto cuts = catalog(c.json, c.count, c.n);
    ASSERT_TRUE(cuts);
    const auto total = std::stoul(c.count);
    std::set<Strings> seen;
    for (std::size_t r = 0; r < total; ++r) {
      const Strings names = cuts->cut(std::to_string(r));
      // The sorted form matters beyond this check: `seen` is searched below with names built in
      // ascending order, and an unsorted cut would be missed there.
      EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
      EXPECT_TRUE(seen.insert(names).second) << "rank " << r << " repeats a cut";
      EXPECT_EQ(cuts->rank(names), std::to_string(r));
      // The same cut with its names reversed must give the same rank, so callers need not sort.
      EXPECT_EQ(cuts->rank(Strings(names.rbegin(), names.rend())), std::to_string(r));
    }
    // Runs over all 2^n subsets, the empty one and the full one included. For six states and nine
    // cuts, the other 55 subsets must have no rank.
    for (unsigned mask = 0; mask < (1u << c.n); ++mask) {
      Strings names;
      for (std::size_t i = 0; i < c.n; ++i)
        if (mask & (1u << i)) names.push_back("s" + std::to_string(i));
      if (!seen.contains(names)) {
        EXPECT_EQ(cuts->rank(names), std::nullopt) << "mask " << mask;
      }
    }
  }
}

// Fixes the order of the four groups in an "ends" catalogue: prefixes, suffixes, unions, then
// complements of unions. A round trip alone would pass with the groups in any order.
TEST(ChainConductanceCutsTest, EndsCutsInRankOrder) {
  // Order positions 0..5 hold the states 2 0 4 1 5 3.
  const auto cuts = catalog(R"({"kind":"ends","order":[2,0,4,1,5,3],"prefixLengths":[1,2],"suffixLengths":[1,3],)"
                            R"("unionCounts":[2,1],"complementCounts":[1,1]})",
                            "9", 6);
  // The total adds up as 2 prefixes + 2 suffixes + (2 + 1) unions + (1 + 1) complements = 9. Each
  // entry of `unionCounts` and `complementCounts` belongs to the prefix at the same index.
  ASSERT_TRUE(cuts);
  // Prefix 1 has two unions but one complement, and that complement pairs with suffix 3, the last
  // of its unions, not with suffix 1. Positions 0 and 3 to 5 are then taken, which leaves
  // positions 1 and 2, states 0 and 4.
  const std::vector<Strings> expected = {
      {"s2"},                    // prefix 1
      {"s0", "s2"},              // prefix 2
      {"s3"},                    // suffix 1
      {"s1", "s3", "s5"},        // suffix 3
      {"s2", "s3"},              // prefix 1 + suffix 1
      {"s1", "s2", "s3", "s5"},  // prefix 1 + suffix 3
      {"s0", "s2", "s3"},        // prefix 2 + suffix 1
      {"s0", "s4"},              // outside prefix 1 and suffix 3
      {"s1", "s4", "s5"},        // outside prefix 2 and suffix 1
  };
  for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(cuts->cut(std::to_string(r)), expected[r]) << r;
}

// Totals and ranks here do not fit in 64 bits, so they must stay exact decimal text from end to
// end.
TEST(ChainConductanceCutsTest, LargeFamiliesUseBigIntegers) {
  const std::string binomial = "90548514656103281165404177077484163874504589675413336841320";  // C(200,100)
  const auto fixed = catalog(R"({"kind":"fixed_size","size":100})", binomial, 200);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->totalText(), binomial);
  // The first rank must be the 100 lowest state indices and the last rank the 100 highest. Both
  // halves are cut out by index first and sorted by name afterwards; sorting `all` beforehand
  // would mix them, as "s100" comes before "s2".
  const Strings all = fixed->states();
  Strings first(all.begin(), all.begin() + 100);
  Strings last(all.begin() + 100, all.end());
  std::sort(first.begin(), first.end());
  std::sort(last.begin(), last.end());
  auto sorted = [](Strings names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(sorted(fixed->cut("0")), first);
  EXPECT_EQ(sorted(fixed->cut("90548514656103281165404177077484163874504589675413336841319")), last);
  // The fourth rank is exactly half the total. Half of the cuts contain s0, because C(199,99) =
  // C(200,100) / 2, so this is the first cut without it.
  for (const std::string r : {"0", "1", "12345678901234567890123456789", "45274257328051640582702088538742081937252294837706668420660",
                              "90548514656103281165404177077484163874504589675413336841319"})
    EXPECT_EQ(fixed->rank(fixed->cut(r)), r);
  EXPECT_EQ(cutError(*fixed, binomial), "Conductance cut rank is out of range.");
  // The count is too large by one in its last digit. A comparison in doubles, with about 16
  // digits, would take the two as equal.
  EXPECT_FALSE(catalog(R"({"kind":"fixed_size","size":100})", "90548514656103281165404177077484163874504589675413336841321", 200));

  // Lists the leaves 1 to 99 in order, so bit i of a rank stands for state i + 1.
  std::string leaves = "[";
  for (int i = 1; i < 100; ++i) leaves += (i > 1 ? "," : "") + std::to_string(i);
  leaves += "]";
  const std::string twoTo99 = "633825300114114700748351602688";
  const auto star = catalog(R"({"kind":"star","center":0,"leaves":)" + leaves + "}", twoTo99, 100);
  ASSERT_TRUE(star);
  // The last rank, 2^99 - 1, has all 99 bits set and so holds every leaf.
  EXPECT_EQ(star->cut("633825300114114700748351602687").size(), 99u);
  EXPECT_EQ(star->cut("316912650057057350374175801344"), (Strings{"s99"}));  // 2^98: the last leaf
  for (const std::string r : {"1", "633825300114114700748351602687", "400000000000000000000000000001"})
    EXPECT_EQ(star->rank(star->cut(r)), r);
  // Ranks run from 0 to the total minus 1, so the total itself is the smallest rank out of range.
  EXPECT_EQ(cutError(*star, twoTo99), "Conductance cut rank is out of range.");
}

TEST(ChainConductanceCutsTest, MalformedCataloguesAreRefused) {
  // In many rows the count is what the family would have if its fault were ignored, so a wrong
  // total cannot be the cause of the refusal. A star with 2 leaves, for example, comes with 2^2 =
  // 4, but its leaves miss state 3.
  const CatalogCase refused[] = {
      {R"({"kind":"fixed_size","size":2})", "7", 4},  // total is 6
      {R"({"kind":"fixed_size","size":2})", "5", 4},
      {R"({"kind":"fixed_size","size":2})", "abc", 4},
      {R"({"kind":"fixed_size","size":1})", "1", 1},  // fewer than 2 states
      {R"({"kind":"fixed_size","size":4})", "1", 4},
      {R"({"kind":"fixed_size","size":0})", "1", 4},
      {R"({"kind":"fixed_size","size":1.5})", "4", 4},
      {R"({"kind":"fixed_size","size":"2"})", "6", 4},
      {R"({"kind":"fixed_size"})", "6", 4},
      {R"({"kind":"fixed_size","size":1e400})", "6", 4},
      {R"({"kind":"triangles","size":2})", "6", 4},
      {R"({"size":2})", "6", 4},
      {R"([{"kind":"fixed_size","size":2}])", "6", 4},
      {R"({"kind":"masks","masks":[15]})", "1", 4},  // all states
      {R"({"kind":"masks","masks":[0]})", "1", 4},
      {R"({"kind":"masks","masks":[3,3]})", "2", 4},
      {R"({"kind":"masks","masks":[9007199254740992]})", "1", 60},
      {R"({"kind":"masks","masks":[1,"2"]})", "2", 4},
      {R"({"kind":"subsets","subsets":[[0,1],[1,0]]})", "2", 4},
      {R"({"kind":"subsets","subsets":[[0,1,2,3]]})", "1", 4},
      {R"({"kind":"subsets","subsets":[[]]})", "1", 4},
      {R"({"kind":"subsets","subsets":[[0,0]]})", "1", 4},
      {R"({"kind":"subsets","subsets":[[4]]})", "1", 4},
      {R"({"kind":"subsets","subsets":[[-1]]})", "1", 4},
      {R"({"kind":"star","center":0,"leaves":[1,2,0]})", "8", 4},
      {R"({"kind":"star","center":4,"leaves":[1,2,3]})", "8", 4},
      {R"({"kind":"star","center":0,"leaves":[1,2]})", "4", 4},
      {R"({"kind":"intervals","order":[0,1,2,3],"length":4})", "4", 4},
      {R"({"kind":"intervals","order":[0,1,2],"length":1})", "4", 4},
      {R"({"kind":"intervals","order":[0,1,2,2],"length":1})", "4", 4},
      {R"({"kind":"ends","order":[0,1,2,3],"prefixLengths":[2,1],"suffixLengths":[],"unionCounts":[0,0],"complementCounts":[0,0]})",
       "2", 4},
      {R"({"kind":"ends","order":[0,1,2,3],"prefixLengths":[4],"suffixLengths":[],"unionCounts":[0],"complementCounts":[0]})",
       "1", 4},
      {R"({"kind":"ends","order":[0,1,2,3],"prefixLengths":[1],"suffixLengths":[1],"unionCounts":[2],"complementCounts":[0]})",
       "4", 4},
      {R"({"kind":"ends","order":[0,1,2,3],"prefixLengths":[2],"suffixLengths":[2],"unionCounts":[1],"complementCounts":[0]})",
       "3", 4},  // prefix and suffix cover every state
      {R"({"kind":"ends","order":[0,1,2,3],"prefixLengths":[1],"suffixLengths":[1],"unionCounts":[0],"complementCounts":[1]})",
       "3", 4},
      {R"({"kind":"ends","order":[0,1,2,3],"prefixLengths":[1],"suffixLengths":[1],"unionCounts":[1],"complementCounts":[2]})",
       "5", 4},
      {R"({"kind":"ends","order":[0,1,2,3],"prefixLengths":[1],"suffixLengths":[1],"unionCounts":[1]})", "3", 4},
  };
  for (const CatalogCase& c : refused) EXPECT_FALSE(catalog(c.json, c.count, c.n)) << c.json << " " << c.count;

  // Integral literals in other spellings are accepted.
  EXPECT_TRUE(catalog(R"({"kind":"fixed_size","size":2.0})", "6", 4));
  // A member that the kind does not use is ignored, not refused.
  EXPECT_TRUE(catalog(R"({"kind":"fixed_size","size":2e0,"unused":"x"})", "6", 4));
  // 2^53 - 1 is the largest mask accepted; 2^53 is refused above. Both are below 2^60, so with 60
  // states the limit comes from the number and not from the state count.
  EXPECT_TRUE(catalog(R"({"kind":"masks","masks":[9007199254740991]})", "1", 60));

  // The names must be non-empty and distinct under canonical equivalence. Each count matches the
  // number of names passed, so the names alone cause the refusal.
  const ChainValue fixed = ChainValue::parse(R"({"kind":"fixed_size","size":1})");
  EXPECT_FALSE(ChainConductanceCuts::fromCatalog(fixed, "3", {"a", "b", "a"}));
  EXPECT_FALSE(ChainConductanceCuts::fromCatalog(fixed, "3", {"a", "", "c"}));
  EXPECT_FALSE(ChainConductanceCuts::fromCatalog(fixed, "2", {"\xC3\xA9", "e\xCC\x81"}));  // é twice
  // These values are built directly because the parser would strip or reject such spacing. Size 1
  // of two states has 2 cuts, so only the spelling of the literal is at fault.
  for (const char* literal : {" 1", "\n1", "1 ", ""}) {
    ChainObject members;
    members.set("kind", ChainValue::string("fixed_size"));
    members.set("size", ChainValue::number(literal));
    EXPECT_FALSE(ChainConductanceCuts::fromCatalog(ChainValue::object(members), "2", {"a", "b"})) << literal;
  }
}

TEST(ChainConductanceCutsTest, RanksAndNames) {
  const auto cuts = ChainConductanceCuts::fromCatalog(ChainValue::parse(R"({"kind":"fixed_size","size":1})"), "3",
                                                      {"a", "\xC3\xA9", "c"});
  ASSERT_TRUE(cuts);
  // Ranks are stricter than sizes in the catalogue: "1.0" and "1e0" are refused here although a
  // size of 2.0 or 2e0 is accepted.
  for (const char* bad : {"-1", "3", "abc", "", "1.0", "1e0"})
    EXPECT_EQ(cutError(*cuts, bad), "Conductance cut rank is out of range.") << bad;
  EXPECT_EQ(cuts->cut("1"), (Strings{"\xC3\xA9"}));
  EXPECT_EQ(cuts->rank({"e\xCC\x81"}), "1");  // canonically equal name
  EXPECT_EQ(cuts->rank({"x"}), std::nullopt);
  // A repeated name is not collapsed: {"a"} alone is a valid cut, but {"a", "a"} has no rank.
  EXPECT_EQ(cuts->rank({"a", "a"}), std::nullopt);
  EXPECT_EQ(cuts->rank({"a", "c"}), std::nullopt);
}

// Replays byte lists and records the sizes asked for.
struct ByteReplay {
  std::deque<std::vector<std::uint8_t>> draws;
  std::vector<std::size_t> asked;

  // The returned function holds a pointer to this object, so the replay must outlive it and stay
  // where it is.
  ChainConductanceCuts::RandomBytes source() {
    return [this](std::size_t count) {
      // Recorded before the check for an empty queue, so a draw that fails is counted as well.
      asked.push_back(count);
      // A type other than ChainGraphError, so tests can tell a failure of the source from an error
      // raised by the sampler.
      if (draws.empty()) throw std::runtime_error("source exhausted");
      auto bytes = draws.front();
      draws.pop_front();
      return bytes;
    };
  }
};

// A draw uses the bit length of count - 1, rounded up to whole bytes. The bytes are read
// big-endian, surplus high bits are dropped, and a value not below the count is thrown away and
// drawn again.
TEST(ChainConductanceCutsTest, SamplingReplaysBytesWithRejection) {
  struct Case {
    const char* count;
    std::deque<std::vector<std::uint8_t>> draws;
    const char* rank;
    std::vector<std::size_t> asked;
  };
  // For 5 cuts, 0xFD keeps its low bits 101 = 5 and 0x07 gives 7, both too large; 0x12 gives 2.
  // For 257 cuts, 0x1234 keeps nine bits, 0x034 = 52. A single cut needs no bits, so the source is
  // not called. The last row accepts 2^70 + 4, the highest rank there is.
  const Case cases[] = {
      {"1", {}, "0", {}},
      {"2", {{0xFF}}, "1", {1}},
      {"256", {{0xFF}}, "255", {1}},
      {"5", {{0xFD}, {0x07}, {0x12}}, "2", {1, 1, 1}},  // 3 bits: 5 and 7 are rejected
      // 9 bits of 2 bytes: 0x1FF and 0x101 (= 257) are rejected.
      {"257", {{0xFF, 0xFF}, {0x03, 0x01}, {0x12, 0x34}}, "52", {2, 2, 2}},
      // 2^70 + 5 cuts: 71 bits in 9 bytes, big-endian.
      {"1180591620717411303429",
       {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xC0, 0, 0, 0, 0, 0, 0, 0, 0x04}},
       "1180591620717411303428",
       {9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ByteReplay replay{c.draws, {}};
    EXPECT_EQ(ChainConductanceCuts::sampleRanks(c.count, replay.source()), c.rank);
    // Checks the size of each request and the number of requests; the empty queue below shows that
    // no prepared draw was left over.
    EXPECT_EQ(replay.asked, c.asked);
    EXPECT_TRUE(replay.draws.empty());
  }
}

TEST(ChainConductanceCutsTest, SamplingFailures) {
  auto message = [](const char* count, ChainConductanceCuts::RandomBytes source) {
    try {
      ChainConductanceCuts::sampleRanks(count, source);
    } catch (const ChainGraphError& error) {
      return error.message();
    }
    return std::string();
  };
  // One replay serves all the bad counts, so the check after the loop shows that the count is
  // validated before any bytes are requested.
  ByteReplay unused;
  for (const char* count : {"0", "-3", "x", "", "2.5"})
    EXPECT_EQ(message(count, unused.source()), "A positive cut count is required.") << count;
  EXPECT_TRUE(unused.asked.empty());

  // 257 cuts need 2 bytes and get 1; 3 cuts need 1 byte and get 2. A surplus byte is an error too
  // and is not cut off.
  ByteReplay shortDraw{{{0x01}}, {}};
  EXPECT_EQ(message("257", shortDraw.source()), "Secure random values are unavailable.");
  ByteReplay longDraw{{{0x01, 0x02}}, {}};
  EXPECT_EQ(message("3", longDraw.source()), "Secure random values are unavailable.");

  // An exception from the source reaches the caller unchanged and is not turned into a
  // ChainGraphError.
  ByteReplay empty;
  EXPECT_THROW(ChainConductanceCuts::sampleRanks("3", empty.source()), std::runtime_error);
}

}  // namespace
}  // namespace chain_conductance_cuts_test
