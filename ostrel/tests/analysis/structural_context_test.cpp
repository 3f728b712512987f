/*
 * Checks how a context remembers, family by family, whether its chain has a given structure. A
 * request proves or refutes the family the first time and stores the verdict, and later requests
 * are answered from that store. Hints supplied at creation offer a candidate, which is used if it
 * fits the chain. A discovery trace may be passed along to log the requests in order; it is tied
 * to one context and accepts nothing more once finished.
 */
#include "analysis/structural_context.hpp"

#include <gtest/gtest.h>

#include "chain_families.hpp"
#include "fixtures.hpp"
#include "foundation/invalid_argument.hpp"

namespace Structural_context::structural_context_test {
namespace {

using fixtures::chain;
using fixtures::q;

using Entries = std::vector<discovery_entry>;

// Refutations are cached just like proofs, so a repeated negative request does no new search
// either.
TEST(StructuralContext, RepeatedRequestsProveOnceThenHitTheCache) {
  auto ctx = create(chain(families::path_rows(4)));
  auto trace = begin_discovery(ctx);
  EXPECT_TRUE(request_birth_death(&trace, ctx));
  EXPECT_TRUE(request_birth_death(&trace, ctx));
  EXPECT_FALSE(request_rank_one_refresh(&trace, ctx));
  EXPECT_FALSE(request_rank_one_refresh(&trace, ctx));
  EXPECT_EQ(trace.entries, (Entries{{family::Birth_death, outcome::Positive_proof},
                                    {family::Birth_death, outcome::Positive_cache_hit},
                                    {family::Rank_one_refresh, outcome::Negative_proof},
                                    {family::Rank_one_refresh, outcome::Negative_cache_hit}}));
}

TEST(StructuralContext, UntracedRequestFillsTheCacheSilently) {
  auto ctx = create(chain(families::cycle_rows(3)));
  // A null trace turns off the logging but not the caching, which is why the first traced request
  // below is already a hit.
  EXPECT_TRUE(request_deterministic_permutation(nullptr, ctx));
  EXPECT_EQ(family_state(ctx, family::Deterministic_permutation), cache_state::Positive);
  auto trace = begin_discovery(ctx);
  EXPECT_TRUE(request_deterministic_permutation(&trace, ctx));
  EXPECT_EQ(trace.entries, (Entries{{family::Deterministic_permutation, outcome::Positive_cache_hit}}));
  EXPECT_TRUE(cached_deterministic_permutation(ctx));
  // The cached accessors look without proving, so a family that was not requested comes back
  // empty.
  EXPECT_FALSE(cached_birth_death(ctx));
}

TEST(StructuralContext, HypercubeWalkNeedsItsHint) {
  auto bare = create(families::cube_chain(2, "1/2"));
  EXPECT_FALSE(hypercube_available(bare));
  EXPECT_FALSE(request_hypercube_walk(nullptr, bare));
  // Negative here means that nothing was proved, not that the chain lacks the structure: it is in
  // fact the lazy walk on the 2-cube.
  EXPECT_EQ(family_state(bare, family::Hypercube_walk), cache_state::Negative);
  EXPECT_FALSE(hypercube_available(bare));

  auto hinted = families::cube_context(2, "1/2");
  // Before any request, availability reflects the presence of a hint and not a finished proof; a
  // wrong hint below counts as available too, until the request rejects it.
  EXPECT_TRUE(hypercube_available(hinted));
  auto certificate = request_hypercube_walk(nullptr, hinted);
  ASSERT_TRUE(certificate);
  EXPECT_EQ(certificate->holding, q("1/2"));
  EXPECT_TRUE(hypercube_available(hinted));

  // A hint that does not fit leaves the family negative: there is no search.
  auto wrong = create(families::cube_chain(2, "1/2"), families::cube_hint(2, "1/3"));
  EXPECT_TRUE(hypercube_available(wrong));
  EXPECT_FALSE(request_hypercube_walk(nullptr, wrong));
  EXPECT_FALSE(hypercube_available(wrong));
}

TEST(StructuralContext, HintsThatDoNotFitFallBackToTheProvers) {
  // The same options serve all three chains, and none of the hints fits: states 2 and 0 are not
  // neighbours on the path, the cycle {0, 2} leaves out two of the four states, and the walk holds
  // with 1/2, not 1/3.
  options o;
  o.order_hint = std::vector<int>{2, 0, 1, 3};
  o.cycles_hint = std::vector<std::vector<int>>{{0, 2}};
  o.holding_hint = q("1/3");
  auto path = create(chain(families::path_rows(4)), o);
  auto order = request_birth_death(nullptr, path);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->order, (std::vector<int>{0, 1, 2, 3}));

  auto cycle = create(chain(families::cycle_rows(4)), o);
  EXPECT_TRUE(request_deterministic_permutation(nullptr, cycle));

  auto square = create(chain(fixtures::walk_rows(fixtures::hypercube_graph(2), "1/2")), o);
  auto walk = request_reversible_random_walk(nullptr, square);
  ASSERT_TRUE(walk);
  EXPECT_EQ(walk->holding, q("1/2"));

  // A hint that fits is kept as given, rotation included.
  options rotated;
  rotated.cycles_hint = std::vector<std::vector<int>>{{2, 3, 0, 1}};
  auto kept = request_deterministic_permutation(nullptr, create(chain(families::cycle_rows(4)), rotated));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->cycles, (std::vector<std::vector<int>>{{2, 3, 0, 1}}));
}

// A positive state for this family says that the question has been settled, possibly with no
// family found. The second request offers a birth-death order that a 5-cycle does not have, and
// the stored answer wins over it.
TEST(StructuralContext, ConductanceStructureIsAlwaysPositiveAndIgnoresLaterCandidates) {
  auto ctx = create(chain(families::cycle_rows(5)));
  auto trace = begin_discovery(ctx);
  auto first = request_conductance_structure(&trace, std::nullopt, ctx);
  ASSERT_TRUE(first);
  auto second = request_conductance_structure(
      &trace, Structural_certificate::conductance_family{Structural_certificate::Conductance_birth_death{{0, 1, 2, 3, 4}}},
      ctx);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->family, second->family);
  EXPECT_EQ(trace.entries, (Entries{{family::Conductance_structure, outcome::Positive_proof},
                                    {family::Conductance_structure, outcome::Positive_cache_hit}}));

  // State 0 moves to 1 but 1 cannot move straight back, so no family is found; the certificate
  // still exists, with its family empty.
  auto generic = create(chain(fixtures::rows({{"0", "1", "0"}, {"0", "0", "1"}, {"1/2", "1/2", "0"}})));
  auto none = request_conductance_structure(nullptr, std::nullopt, generic);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->family);
  EXPECT_EQ(family_state(generic, family::Conductance_structure), cache_state::Positive);
}

// Repeated requests stay as separate entries in the order made, while the states list one line per
// family, with Unknown for those not requested. The flag passed to finish_discovery is handed
// through as early_decision.
TEST(StructuralContext, FinishedTraceListsRequestsAndAllSixStates) {
  auto ctx = create(chain(families::path_rows(4)));
  auto trace = begin_discovery(ctx);
  request_rank_one_refresh(&trace, ctx);
  request_birth_death(&trace, ctx);
  request_rank_one_refresh(&trace, ctx);
  auto finished = finish_discovery(trace, true);
  EXPECT_EQ(finished.entries, (Entries{{family::Rank_one_refresh, outcome::Negative_proof},
                                       {family::Birth_death, outcome::Positive_proof},
                                       {family::Rank_one_refresh, outcome::Negative_cache_hit}}));
  using S = std::vector<std::pair<family, cache_state>>;
  EXPECT_EQ(finished.states, (S{{family::Deterministic_permutation, cache_state::Unknown},
                                {family::Birth_death, cache_state::Positive},
                                {family::Reversible_random_walk, cache_state::Unknown},
                                {family::Hypercube_walk, cache_state::Unknown},
                                {family::Rank_one_refresh, cache_state::Negative},
                                {family::Conductance_structure, cache_state::Unknown}}));
  EXPECT_TRUE(finished.early_decision);
}

TEST(StructuralContext, TraceMisuseIsRefusedAndTheCacheKeepsItsProof) {
  auto ctx = create(chain(families::path_rows(3)));
  // Built on the same chain as ctx, which shows that a trace belongs to a context and not to a
  // chain.
  auto other = create(Structural_context::chain(ctx));
  auto foreign = begin_discovery(other);
  try {
    request_birth_death(&foreign, ctx);
    FAIL() << "recording into another context's trace";
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Structural_context: discovery trace belongs to another context");
  }
  // The verdict is stored before the trace is checked, so the exception costs the log entry but
  // not the proof.
  EXPECT_EQ(family_state(ctx, family::Birth_death), cache_state::Positive);

  auto trace = begin_discovery(ctx);
  finish_discovery(trace, false);
  // The unary plus turns each lambda into a plain function pointer; two lambdas have distinct
  // types and could not otherwise share one list.
  for (auto act : {+[](discovery& t, const Structural_context::t& c) { record(&t, c, {family::Birth_death, outcome::Positive_cache_hit}); },
                   +[](discovery& t, const Structural_context::t&) { finish_discovery(t, false); }}) {
    try {
      act(trace, ctx);
      FAIL() << "using a finished trace";
    } catch (const Invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Structural_context: discovery trace is already finished");
    }
  }
}

TEST(StructuralContext, NamesAndChainIdentity) {
  EXPECT_EQ(family_name(family::Rank_one_refresh), "rank_one_refresh");
  EXPECT_EQ(family_name(family::Conductance_structure), "conductance_structure");
  EXPECT_EQ(cache_state_name(cache_state::Negative), "negative");
  EXPECT_EQ(outcome_name(outcome::Negative_cache_hit), "negative_cache_hit");
  auto rows = families::cycle_rows(3);
  auto a = chain(rows);
  auto ctx = create(a);
  Validated_chain::t copy = a;
  // Identity is what counts: a copy still refers to the same chain, whereas a chain built again
  // from equal rows is a different one.
  EXPECT_TRUE(uses_chain(ctx, copy));
  EXPECT_FALSE(uses_chain(ctx, chain(rows)));
  EXPECT_EQ(state_count(ctx), 3);
}

}  // namespace
}  // namespace Structural_context::structural_context_test
