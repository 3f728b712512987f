// The mixing, Kemeny, entropy-rate and conductance operations: the application's card rows,
// argument errors and failure documents.

#include <gtest/gtest.h>

#include "../support/example_graphs.hpp"

namespace quantity_adapters_test {
namespace {

using namespace test_support;

// Calls the mixing-time, mixing-profile, Kemeny, entropy-rate and conductance operations by name
// and compares the returned documents with expected text. Plain calls go through run, tables of
// operation, arguments and expected text through run_cases, and calls whose progress matters
// through with_progress, which returns the document together with the collected events. Exact
// fractions are compared as rendered text and floating-point entropies within a tolerance. A
// failed precondition is expected as an ok:false document, a bad argument as the text of a
// TypeError or RangeError.
const std::string mixing_time = "MarkovChainAnalysis.analyzeMixingTime";
const std::string mixing_profile = "MarkovChainAnalysis.analyzeMixingProfile";
const std::string kemeny = "MarkovChainAnalysis.analyzeKemenyConstant";
const std::string entropy = "MarkovChainAnalysis.analyzeEntropyRate";
const std::string conductance = "MarkovChainAnalysis.analyzeConductance";

// The result of an operation and every progress value it reported at (position, onProgress).
std::pair<t, std::vector<std::string>> with_progress(const std::string& operation, std::vector<t> args,
                                                     long long position) {
  // The callback fills this vector by reference while the operation runs, so the runtime must not
  // be used after this function returns.
  std::vector<std::string> seen;
  // The position is 2 for both mixing operations but 1 for conductance, although conductance takes
  // its options as the third argument.
  auto runtime = Callback_runtime::create_with_callback({}, position, {"onProgress"},
                                                        [&](const std::vector<t>& values) {
                                                          seen.push_back(show(values.at(0)));
                                                          return U();
                                                        });
  // A statement of its own, so that every event has been collected before seen is copied into the
  // returned pair.
  t doc = Compat_dispatch::invoke(runtime, operation, args);
  return {doc, seen};
}

// Builds the profile through the public operation, so the tests hand over the same document a
// caller would hold.
t profile_of(const std::string& name) { return run("MarkovChainAnalysis.buildStructuralProfile", {example(name)}); }

// Covers a chain that mixes after a few steps, one that needs the doubling search, a periodic one
// and one with several closed classes.
TEST(QuantityAdapters, MixingTimeCardRows) {
  auto [k3, progress] =
      with_progress(mixing_time, {example("K3"), Q("1/4"), Obj({{"structuralProfile", profile_of("K3")}})}, 2);
  // The keys are compared as one joined string, so their order in the document is checked as well
  // as their presence.
  EXPECT_EQ(keys(k3), "ok,status,mixingTime,maxSteps,epsilon,obstructions,stationaryDistribution,diagnostics");
  EXPECT_EQ(show(at(k3, {"status"})), "\"finite\"");
  EXPECT_EQ(show(at(k3, {"mixingTime"})), "#2");
  EXPECT_EQ(show(at(k3, {"maxSteps"})), "#999");
  EXPECT_EQ(show(at(k3, {"epsilon"})), "1/4");
  EXPECT_EQ(show(at(k3, {"obstructions"})), "[]");
  EXPECT_EQ(show(at(k3, {"diagnostics", "executedSolver"})), "\"rank_one_refresh_mixing_time\"");
  // The steps are reported one by one and end at the mixing time itself, with no narrowing phase.
  EXPECT_EQ(progress, (std::vector<std::string>{"{step:#0}", "{step:#1}", "{step:#2}"}));

  // The lazy path of 8 states narrows after doubling to 32.
  const t path = graph({"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"},
                       {{"p0", "p0", "1/2"}, {"p0", "p1", "1/2"}, {"p1", "p0", "1/4"}, {"p1", "p1", "1/2"},
                        {"p1", "p2", "1/4"}, {"p2", "p1", "1/4"}, {"p2", "p2", "1/2"}, {"p2", "p3", "1/4"},
                        {"p3", "p2", "1/4"}, {"p3", "p3", "1/2"}, {"p3", "p4", "1/4"}, {"p4", "p3", "1/4"},
                        {"p4", "p4", "1/2"}, {"p4", "p5", "1/4"}, {"p5", "p4", "1/4"}, {"p5", "p5", "1/2"},
                        {"p5", "p6", "1/4"}, {"p6", "p5", "1/4"}, {"p6", "p6", "1/2"}, {"p6", "p7", "1/4"},
                        {"p7", "p6", "1/2"}, {"p7", "p7", "1/2"}});
  // The threshold is given here as a plain numerator/denominator object for 1/4. The end states
  // carry stationary weight 1/14 and the inner ones 1/7, because an end moves inward with 1/2 and
  // an inner state moves each way with 1/4.
  auto [lazy, steps] = with_progress(mixing_time, {path, Obj({{"numerator", Z("1")}, {"denominator", Z("4")}})}, 2);
  EXPECT_EQ(show(at(lazy, {"mixingTime"})), "#19");
  // The doubling finds 16 too early and 32 late enough, and a bare narrowing event marks the
  // switch to bisection. Between 16 and 32 it tries 24 and 20, which are both mixed, then 18,
  // which is not, then 19, which is and becomes the answer.
  EXPECT_EQ(steps, (std::vector<std::string>{"{step:#0}", "{step:#1}", "{step:#2}", "{step:#4}", "{step:#8}",
                                             "{step:#16}", "{step:#32}", "{phase:\"narrowing\"}",
                                             "{phase:\"narrowing\",step:#24}", "{phase:\"narrowing\",step:#20}",
                                             "{phase:\"narrowing\",step:#18}", "{phase:\"narrowing\",step:#19}"}));

  // A periodic chain still has a unique stationary distribution, so the document lists it although
  // the law never settles. The outcome is ok:true with a null mixing time, not a failure.
  const t fl = run(mixing_time, {example("FL"), Q("1/4")});
  EXPECT_EQ(show(fl), "{ok:true,status:\"does_not_mix\",mixingTime:null,maxSteps:#999,epsilon:1/4,"
                      "obstructions:[{kind:\"periodic_closed_class\",period:#2}],"
                      "stationaryDistribution:[{stateId:\"a\",probability:1/2},{stateId:\"b\",probability:1/2}],"
                      "diagnostics:null}");
  // With two closed classes no stationary distribution is unique, hence the null. The mixing
  // profile, entropy rate and Kemeny operations answer this same chain with a not_applicable
  // document instead.
  const t gr = run(mixing_time, {example("GR"), Q("1/4")});
  EXPECT_EQ(show(at(gr, {"obstructions"})), "[{kind:\"multiple_closed_classes\",classCount:#2}]");
  EXPECT_EQ(show(at(gr, {"stationaryDistribution"})), "null");
}

// Rows with two bad arguments fix which check comes first. An invalid chain wins over a bad
// threshold, and it yields a document where the bad threshold yields a TypeError. A zero
// denominator counts as a wrong type, while 0 and 1 are exact rationals outside the open range.
// For conductance, the string in second place draws no complaint before the options are rejected.
TEST(QuantityAdapters, ArgumentErrorsInCheckOrder) {
  run_cases("MarkovChainAnalysis.", {
      {"analyzeMixingTime", {Obj({}), Num("0.25")},
       "{ok:false,status:\"failed\",error:\"invalid_chain\",message:\"Analyses can only run on an exact stochastic chain.\"}"},
      {"analyzeMixingTime", {example("C2"), Num("0.25")}, "TypeError: Mixing threshold must be an exact rational."},
      {"analyzeMixingTime", {example("C2"), Obj({{"numerator", Z("1")}, {"denominator", Z("0")}})},
       "TypeError: Mixing threshold must be an exact rational."},
      {"analyzeMixingTime", {example("C2"), Q("1")}, "RangeError: Mixing threshold must lie strictly between 0 and 1."},
      {"analyzeMixingTime", {example("C2"), Q("0")}, "RangeError: Mixing threshold must lie strictly between 0 and 1."},
      {"analyzeMixingTime", {example("C2"), Q("1/2"), Num("5")}, "TypeError: Analysis options must be an object."},
      {"analyzeMixingProfile", {example("C2"), Num("1000")}, "RangeError: Horizon must be a safe integer from 0 to 999."},
      {"analyzeConductance", {example("C2"), S("stale"), Num("5")}, "TypeError: Conductance options must be an object."},
      {"analyzeConductance", {example("C2"), N(), Obj({{"includeMinimizers", S("yes")}})},
       "TypeError: includeMinimizers must be a boolean."},
      {"analyzeEntropyRate", {example("C2"), B(true)}, "TypeError: Analysis options must be an object."},
  });
}

TEST(QuantityAdapters, MixingPastTheExactSizeBoundIsTheCallersRangeError) {
  // A lazy 6-cycle holding (2^k − 1)/2^k: its exact laws outgrow the bound long before it mixes.
  // The refusal is the caller's limit, as in the matrix and distribution operations; it was
  // answered as an internal failure.
  const mpz_class scale = mpz_class(1) << 1000000;
  // The numerator 2^k − 1 is odd, so the fraction is already in lowest terms and cannot shrink.
  // The outer mpz_class turns the GMP expression into a number that has get_str; the text runs to
  // about 301,030 digits.
  const std::string holding = mpz_class(scale - 1).get_str() + "/" + scale.get_str();
  // Half of the remaining 1/2^k goes to each neighbour, so a row sums to (2^k − 1)/2^k + 2/2^(k+1)
  // = 1.
  const std::string move = "1/" + mpz_class(2 * scale).get_str();
  std::vector<std::string> ids;
  for (int i = 0; i < 6; ++i) ids.push_back("s" + std::to_string(i));
  // The denominator grows by about a million bits per step, so a single entry nears 8 MiB, about
  // 67 million bits, after some 67 steps. Mixing would need on the order of 2^k steps.
  std::vector<arc> arcs;
  for (int i = 0; i < 6; ++i) {
    arcs.push_back({ids[i], ids[i], holding});
    arcs.push_back({ids[i], ids[(i + 1) % 6], move});
    // Adding 5 instead of subtracting 1 keeps the index nonnegative: state 0 gets neighbour 5.
    arcs.push_back({ids[i], ids[(i + 5) % 6], move});
  }
  const t slow = graph(ids, arcs);
  const std::string refused = "RangeError: Exact computation is too large: its matrix entries would exceed 8 MiB.";
  // 999 is the largest horizon accepted, so the second row passes the horizon check and reaches
  // the size bound.
  run_cases("MarkovChainAnalysis.", {
      {"analyzeMixingTime", {slow, Q("1/4")}, refused},
      {"analyzeMixingProfile", {slow, Num("999")}, refused},
  });
}

// Kemeny's constant needs an irreducible chain, while entropy rate and mixing profile need just a
// unique stationary distribution, so the same chain is refused for different reasons. A chain
// without random choice has entropy 0 and an empty list of logarithm terms.
TEST(QuantityAdapters, MixingProfileKemenyAndEntropyDocuments) {
  run_cases("MarkovChainAnalysis.", {
      {"analyzeKemenyConstant", {example("GR")},
       "{ok:false,status:\"not_applicable\",reason:\"reducible_chain\",message:\"Kemeny's constant requires an irreducible chain.\"}"},
      {"analyzeEntropyRate", {example("GR")},
       "{ok:false,status:\"not_applicable\",reason:\"multiple_closed_classes\",message:\"This analysis needs a unique stationary distribution.\"}"},
      {"analyzeMixingProfile", {example("GR"), Num("2")},
       "{ok:false,status:\"not_applicable\",reason:\"multiple_closed_classes\",message:\"This analysis needs a unique stationary distribution.\"}"},
      {"analyzeEntropyRate", {example("FL")},
       "{ok:true,status:\"success\",entropyRate:#0,entropyRateBits:#0,logarithmTerms:[],"
       "stationaryDistribution:[{stateId:\"a\",probability:1/2},{stateId:\"b\",probability:1/2}]}"},
  });
  const t kc = run(kemeny, {example("KC")});
  EXPECT_EQ(keys(kc), "ok,status,kemenyConstant,stationaryDistribution,diagnostics");
  EXPECT_EQ(show(at(kc, {"kemenyConstant"})), "61/24");
  EXPECT_EQ(show(at(kc, {"stationaryDistribution", "2"})), "{stateId:\"c\",probability:3/8}");
  // This agrees with summing 1/(1 − λ) over the eigenvalues other than 1: the distances below
  // shrink by 1/4 per step, and 1/(1 − 1/4) = 4/3.
  EXPECT_EQ(show(at(run(kemeny, {example("C2")}), {"kemenyConstant"})), "4/3");
  const t dc4 = run(kemeny, {example("DC4")});
  // A deterministic 4-cycle has the further eigenvalues i, −1 and −i, whose terms 1/(1 − λ) add up
  // to 3/2.
  EXPECT_EQ(show(at(dc4, {"kemenyConstant"})), "3/2");
  EXPECT_EQ(show(at(dc4, {"diagnostics", "executedSolver"})), "\"deterministic_cycle_kemeny\"");

  const t c2 = run(entropy, {example("C2")});
  EXPECT_EQ(keys(c2), "ok,status,entropyRate,entropyRateBits,logarithmTerms,stationaryDistribution");
  EXPECT_EQ(show(at(c2, {"logarithmTerms"})),
            "[{probability:1/4,weight:1/6},{probability:1/2,weight:1/3},{probability:3/4,weight:1/2}]");
  // The rate is the sum of weight times ln(1/probability): ln 4 / 6 + ln 2 / 3 + ln(4/3) / 2 ≈
  // 0.6059. Dividing by ln 2 gives the value in bits, about 0.8742.
  EXPECT_NEAR(at(c2, {"entropyRate"}).as<Canonical_value::Number>()->value.finite, 0.6059391565991873, 1e-12);
  EXPECT_NEAR(at(c2, {"entropyRateBits"}).as<Canonical_value::Number>()->value.finite, 0.8741854163060886, 1e-12);

  // The horizon is inclusive and step 0 counts, so a horizon of 3 gives four distances and four
  // events.
  auto [profile, steps] = with_progress(mixing_profile, {example("C2"), Num("3")}, 2);
  EXPECT_EQ(keys(profile), "ok,status,horizon,distances,stationaryDistribution,diagnostics");
  EXPECT_EQ(show(at(profile, {"distances"})), "[2/3,1/6,1/24,1/96]");
  EXPECT_EQ(show(at(profile, {"horizon"})), "#3");
  EXPECT_EQ(steps, (std::vector<std::string>{"{step:#0}", "{step:#1}", "{step:#2}", "{step:#3}"}));
}

TEST(QuantityAdapters, ConductanceCardRows) {
  // Nine states have 2^9 − 2 = 510 nonempty proper subsets, which is the projected cut count. Mask
  // 480 is 256 + 128 + 64 + 32, a set of four states.
  auto [cd, progress] = with_progress(conductance, {example("CD"), N(), Obj({{"includeMinimizers", B(true)}})}, 1);
  // The diagnostics are copied from the result into the expected text, so this comparison cannot
  // fail on them; the fallback reason is checked separately.
  EXPECT_EQ(show(cd), "{ok:true,status:\"success\",conductance:1/13,minimizerCount:1n,"
                      "minimizerCatalog:{kind:\"masks\",masks:[#480]},"
                      "stateOrder:[\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\"],"
                      "diagnostics:" + show(at(cd, {"diagnostics"})) + "}");
  EXPECT_EQ(show(at(cd, {"diagnostics", "fallbackReason"})), "\"no_applicable_certificate\"");
  // Must be an ASSERT, since front and back on an empty vector are undefined. The 510 cuts are
  // reported in batches, with both the 0 and the 510 included.
  ASSERT_EQ(progress.size(), 101u);
  EXPECT_EQ(progress.front(), "{completedCutCount:0n,projectedCutCount:510n}");
  EXPECT_EQ(progress.back(), "{completedCutCount:510n,projectedCutCount:510n}");

  // Q2 with its own profile: the family comes from the profile, the planner's request is a hit.
  const t q2 = run(conductance, {example("Q2"), profile_of("Q2"), Obj({{"includeMinimizers", B(true)}})});
  // With holding 1/2 and two dimensions each coordinate flips with 1/4. Half the square has mass
  // 1/2 and outflow 1/8, which gives the ratio 1/4.
  EXPECT_EQ(show(at(q2, {"conductance"})), "1/4");
  EXPECT_EQ(show(at(q2, {"minimizerCount"})), "4n");
  // Both sides of a cut have mass 1/2 here, so each counts as a minimizer. The pairs [0,2] and
  // [1,3] are absent because they are opposite corners, which leave along both coordinates and
  // score 1/2.
  EXPECT_EQ(show(at(q2, {"minimizerCatalog"})), "{kind:\"subsets\",subsets:[[#0,#3],[#1,#2],[#0,#1],[#2,#3]]}");
  EXPECT_EQ(show(at(q2, {"minimizerFamily"})), "{family:\"hypercube\",dimension:#2,stateCount:#4,holding:1/2}");
  EXPECT_EQ(show(at(q2, {"diagnostics", "discovery", "entries"})),
            "[{family:\"conductance_structure\",outcome:\"positive_cache_hit\"}]");

  const t bd3 = run(conductance, {example("BD3"), N(), Obj({{"includeMinimizers", B(true)}})});
  EXPECT_EQ(show(at(bd3, {"minimizerFamily"})), "{family:\"star\",stateCount:#3,leafCount:#2,holding:1/2}");
  EXPECT_EQ(show(at(bd3, {"minimizerCatalog"})), "{kind:\"star\",center:#1,leaves:[#0,#2]}");
  // The centre has mass 1/2 and each leaf 1/4. The sets {0}, {2}, {0,2} and {1} all reach the
  // ratio 1/2, and the centre with one leaf weighs 3/4, more than half.
  EXPECT_EQ(show(at(bd3, {"minimizerCount"})), "4n");
  EXPECT_EQ(show(at(run(conductance, {example("C2"), N(), Obj({{"includeMinimizers", B(true)}})}), {"minimizerCatalog"})),
            "{kind:\"ends\",order:[#0,#1],prefixLengths:[#1],suffixLengths:[],unionCounts:[#0],complementCounts:[#0]}");
  EXPECT_EQ(show(at(run(conductance, {example("DC3"), N(), Obj({{"includeMinimizers", B(true)}})}), {"minimizerCatalog"})),
            "{kind:\"intervals\",order:[#0,#1,#2],length:#1}");
  EXPECT_EQ(show(at(run(conductance, {example("K3"), N(), Obj({{"includeMinimizers", B(true)}})}), {"minimizerCatalog"})),
            "{kind:\"fixed_size\",size:#1}");
  // Without options: neither catalogue nor state order.
  EXPECT_EQ(keys(run(conductance, {example("Q2")})), "ok,status,conductance,minimizerCount,minimizerFamily,diagnostics");

  // A 19-state chain, one past the limit, where a state moves on or restarts at the first with 1/2
  // each. It is irreducible, so the size is what gets it refused.
  std::vector<arc> restart;
  std::vector<std::string> ids;
  for (int i = 0; i < 19; ++i) ids.push_back("s" + std::to_string(100 + i));
  for (int i = 0; i < 19; ++i) {
    // The last state has no successor; it returns with probability 1, which also keeps i + 1
    // inside ids.
    if (i == 18) {
      restart.push_back({ids[18], ids[0], "1"});
      continue;
    }
    restart.push_back({ids[static_cast<std::size_t>(i)], ids[0], "1/2"});
    restart.push_back({ids[static_cast<std::size_t>(i)], ids[static_cast<std::size_t>(i + 1)], "1/2"});
  }
  run_cases("MarkovChainAnalysis.", {
      {"analyzeConductance", {example("GR")},
       "{ok:false,status:\"not_applicable\",reason:\"reducible_chain\",message:\"Conductance requires an irreducible chain.\"}"},
      {"analyzeConductance", {example("ONE")},
       "{ok:false,status:\"not_applicable\",reason:\"trivial_chain\",message:\"Conductance requires at least two states.\"}"},
      {"analyzeConductance", {graph(ids, restart)},
       "{ok:false,status:\"not_applicable\",reason:\"state_space_limit\",message:\"Exact conductance supports at most 18 states.\",limit:#18}"},
  });
}

}  // namespace
}  // namespace quantity_adapters_test
