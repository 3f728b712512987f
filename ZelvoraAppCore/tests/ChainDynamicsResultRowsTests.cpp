/*
 * Checks how engine result documents become the rows, status and messages shown for each dynamics
 * card. Each test writes a document as text, which a helper tags and hands to resultRows together
 * with the inputs and a graph. The inputs choose the start state, the sets and the display form,
 * while the graph supplies labels and complements. A document that is not ok, or whose value
 * cannot be used, gives no rows, and what is then reported as status and message depends on the
 * card.
 */
#include <gtest/gtest.h>

#include "Dynamics/ChainDynamicsFormatting.hpp"
#include "Engine/ChainSourceError.hpp"
#include "support/DynamicsTestSupport.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_dynamics_result_rows_tests {
namespace {

using DynamicsTestSupport::chainOf;
using DynamicsTestSupport::json;
using DynamicsTestSupport::tagged;

// Numerator and denominator are passed as text, so they may have more digits than an integer type
// can hold. A whole number uses the default denominator 1.
std::string rational(const char* numerator, const char* denominator = "1") {
  return std::string(R"({"$type":"rational","numerator":")") + numerator + R"(","denominator":")" + denominator + R"("})";
}

ChainDynamicsInputs inputsWith(std::string display = "decimal") {
  ChainDynamicsInputs inputs;
  inputs.display = std::move(display);
  return inputs;
}

// The graph is built before any test runs and is the default argument of rows; being const, it
// cannot carry changes from one test to the next.
const ChainGraph threeStates = chainOf({{"a", "A"}, {"b", "B"}, {"c", "C"}});

// The document goes through tagged before formatting, so tests can write plain text with $type
// markers. Both defaults are made for the common case: decimal display and three labelled states.
ChainDynamicsResult rows(std::string_view card, const std::string& document, const ChainDynamicsInputs& inputs = inputsWith(),
                         const ChainGraph& graph = threeStates) {
  return ChainDynamicsFormatting::resultRows(card, tagged(document), graph, inputs);
}

// These cards need no start state. Some card names have a second spelling that reaches the same
// formatting, such as spectral for spectral-gap and coalescence for coalescence-time.
TEST(ChainDynamicsResultRows, WholeChainQuantities) {
  const std::string kemeny = R"({"ok":true,"status":"success","kemenyConstant":)" + rational("3", "2") + "}";
  // The fraction 3/2 is shown with three decimals here, and the engine's status "success" is
  // reported as "finite".
  ChainDynamicsResult result = rows("kemeny", kemeny);
  ASSERT_EQ(result.rows.size(), 1U);
  EXPECT_EQ(result.rows[0].latex, "K = 1.500");
  EXPECT_EQ(result.rows[0].text, "Kemeny's constant = 1.500");
  EXPECT_EQ(result.status, "finite");
  EXPECT_EQ(result.message, "");
  EXPECT_TRUE(result.fractionAllowed);
  // The same value stays exact when the fraction display is asked for.
  EXPECT_EQ(rows("kemeny", kemeny, inputsWith("fraction")).rows[0].latex, "K = \\frac{3}{2}");

  // A failed status suppresses the row although ok is true and the value is readable.
  result = rows("kemeny", R"({"ok":true,"status":"failed","kemenyConstant":)" + rational("3", "2") + "}");
  EXPECT_TRUE(result.rows.empty());
  EXPECT_EQ(result.status, "unavailable");
  EXPECT_EQ(result.message, "Could not calculate Kemeny's constant.");

  // Without ok the start probability is ignored. With ok, as in the next call, splitting needs no
  // status member at all.
  EXPECT_EQ(rows("splitting", R"({"startProbability":)" + rational("1", "2") + "}").message,
            "Could not calculate splitting probability.");
  result = rows("splitting", R"({"ok":true,"startProbability":)" + rational("1", "2") + "}");
  EXPECT_EQ(result.rows[0].latex, "h_i = \\mathbb{P}_i(\\tau_A < \\tau_B) = 0.500");

  // Unlike the kemeny card, this one passes the status "success" through unchanged.
  result = rows("spectral-gap", R"({"ok":true,"status":"success","spectralGap":0.5,"absoluteSpectralGap":0.25})");
  ASSERT_EQ(result.rows.size(), 2U);
  EXPECT_EQ(result.rows[0].latex, "\\gamma = 0.500");
  EXPECT_EQ(result.rows[0].text, "Spectral gap = 0.500");
  EXPECT_EQ(result.rows[1].latex, "\\gamma_* = 0.250");
  EXPECT_EQ(result.rows[1].text, "Absolute spectral gap = 0.250");
  EXPECT_EQ(result.status, "success");
  // An absolute gap of 1.5 removes both rows, including the one for the spectral gap of 0.5.
  EXPECT_TRUE(rows("spectral", R"({"ok":true,"status":"success","spectralGap":0.5,"absoluteSpectralGap":1.5})").rows.empty());
  // The error member decides the message here, ahead of the trivial_chain status.
  EXPECT_EQ(rows("spectral", R"({"ok":true,"status":"trivial_chain","error":"invalid_chain"})").message,
            "Complete outgoing probabilities before calculating.");

  // A finite status with no value keeps its status but has no row, so the message is what tells
  // the user that something failed.
  result = rows("coalescence-time", R"({"ok":true,"status":"finite"})");
  EXPECT_TRUE(result.rows.empty());
  EXPECT_EQ(result.status, "finite");
  EXPECT_EQ(result.message, "Could not calculate coalescence time.");
  result = rows("coalescence", R"({"ok":true,"status":"infinite","obstruction":{"kind":"periodic_closed_class","period":3}})");
  EXPECT_EQ(result.rows[0].latex, "\\mathbb{E}[\\tau_{\\mathrm{coal}}] = \\infty");
  // An infinite time still gets a row; the reason, here the period 3 from the obstruction, goes
  // into the message.
  EXPECT_TRUE(result.message.ends_with("has period 3."));
  EXPECT_EQ(rows("entropy-rate", R"({"ok":true})").message, "Could not calculate entropy rate.");
}

TEST(ChainDynamicsResultRows, MixingTime) {
  struct Case {
    const char* document;
    const char* latex;
    const char* text;
    const char* message;
  };
  // Each known status gives exactly one row: the search limit as a lower bound of 999, infinity
  // with its obstruction explained, or the number itself. Only the first two need a message.
  for (const Case& c : {
           Case{R"({"ok":true,"status":"not_found_within_limit"})", "t_{\\mathrm{mix}}(\\varepsilon) > 999",
                "t_mix(epsilon) > 999", "Not found for n ≤ 999."},
           Case{R"({"ok":true,"status":"does_not_mix","obstructions":[{"kind":"multiple_closed_classes","classCount":2}]})",
                "t_{\\mathrm{mix}}(\\varepsilon) = \\infty", "t_mix(epsilon) = infinity",
                "The chain has 2 separate closed classes, so its distribution is not guaranteed to approach π."},
           Case{R"({"ok":true,"status":"finite","mixingTime":12})", "t_{\\mathrm{mix}}(\\varepsilon) = 12",
                "t_mix(epsilon) = 12", ""},
       }) {
    const ChainDynamicsResult result = rows("mixing", c.document);
    ASSERT_EQ(result.rows.size(), 1U) << c.document;
    EXPECT_EQ(result.rows[0].latex, c.latex);
    EXPECT_EQ(result.rows[0].text, c.text);
    EXPECT_EQ(result.message, c.message);
    // The status is expected to be the document's own, read back from the same text.
    EXPECT_EQ(result.status, json(c.document).member("status")->stringValue());
  }
  // An unfamiliar status is passed on, but without a row and without an error message.
  const ChainDynamicsResult other = rows("mixing", R"({"ok":true,"status":"pending"})");
  EXPECT_TRUE(other.rows.empty());
  EXPECT_EQ(other.status, "pending");
  EXPECT_EQ(other.message, "");
}

TEST(ChainDynamicsResultRows, NStepDistribution) {
  // The labels are chosen so that id order and label order differ, and c has an empty label to
  // show the fallback.
  const ChainGraph graph = chainOf({{"a", "zeta"}, {"b", "alpha"}, {"c", ""}});
  const std::string vector = "[" + std::string(R"({"stateId":"a","probability":)") + rational("1", "4") + "}," +
                             R"({"stateId":"b","probability":)" + rational("0") + "}," +
                             R"({"stateId":"c","probability":)" + rational("3", "4") + "}]";
  ChainDynamicsInputs inputs = inputsWith("fraction");
  inputs.stateOrder = "az";
  const ChainDynamicsResult result = rows("n-step", vector, inputs, graph);
  EXPECT_EQ(result.status, "finite");
  // Sorting uses the raw labels, so the empty label of c comes before alpha and zeta and the order
  // is c, b, a. The label shown for c is its id; sorting by that shown text would have given b, c,
  // a instead.
  EXPECT_EQ(result.vectorStateIDs, (std::vector<std::string>{"c", "b", "a"}));
  // State b has probability 0; it is listed as having no mass but still keeps its row.
  EXPECT_EQ(result.zeroMassStateIDs, (std::vector<std::string>{"b"}));
  ASSERT_EQ(result.rows.size(), 3U);
  EXPECT_EQ(result.rows[0].label, "c");
  EXPECT_EQ(result.rows[0].text, "3/4");
  EXPECT_EQ(result.rows[0].latex, "\\frac{3}{4}");
  // Both optionals must be set before the next lines look inside them, so the test stops here if
  // either is missing.
  ASSERT_TRUE(result.rows[0].nativeMath && result.rows[0].nativeMath->value);
  EXPECT_EQ(result.rows[0].nativeMath->latex, result.rows[0].latex);
  // The row holds a bare value with no "K =" style prefix, so there is no prefix to report.
  EXPECT_FALSE(result.rows[0].nativeMath->value->prefixLatex);
  EXPECT_EQ(result.rows[1].latex, "0");
  // With the default order c stays in third place, and 3/4 is written as 0.75.
  EXPECT_EQ(rows("n-step", vector, inputsWith(), graph).rows[2].text, "0.75");

  // One usable entry is not enough: b has a plain number where a rational is expected and c has no
  // probability, so the whole vector is refused. The message then stays empty, whereas a document
  // that is not a list at all does get one.
  const std::string missing = "[" + std::string(R"({"stateId":"a","probability":)") + rational("1") + "}," +
                              R"({"stateId":"b","probability":0.5},{"stateId":"c"}])";
  const ChainDynamicsResult empty = rows("distribution", missing, inputs, graph);
  EXPECT_TRUE(empty.rows.empty());
  EXPECT_EQ(empty.status, "unavailable");
  EXPECT_EQ(empty.message, "");
  EXPECT_EQ(rows("n-step", R"({"ok":true})", inputs, graph).message, "Could not calculate n-step distribution.");
}

TEST(ChainDynamicsResultRows, HittingReturnAndCommuteTimes) {
  ChainDynamicsInputs inputs = inputsWith("fraction");
  inputs.startStateID = "a";
  // zz is not a state of the chain, so just one real target remains, and the commute time row
  // depends on that.
  inputs.targetStateIDs = {"c", "zz"};
  // The text is left without its closing brace so that callers can append members. State b comes
  // first on purpose: the row must be found by the start state's id, not by position.
  const std::string list = R"({"ok":true,"hittingTimes":[{"stateId":"b","status":"finite","value":)" + rational("1") +
                           R"(},{"stateId":"a","status":"finite","value":)" + rational("5", "2") + "}]";
  ChainDynamicsResult result = rows("hitting-time", list + R"(,"commuteTime":{"ok":true,"status":"finite","value":)" +
                                                        rational("7") + "}}", inputs);
  ASSERT_EQ(result.rows.size(), 2U);
  EXPECT_EQ(result.rows[0].latex, "\\mathbb{E}_i[\\tau_A] = \\frac{5}{2}");
  EXPECT_EQ(result.rows[0].text, "Expected hitting time = 5/2");
  EXPECT_EQ(result.rows[1].id, "commute");
  EXPECT_EQ(result.rows[1].text, "Expected commute time = 7");
  EXPECT_EQ(result.status, "finite");

  inputs.display = "decimal";
  // Two real targets leave no single pair of states to commute between, so the commute row
  // disappears; 5/2 now reads 2.50.
  inputs.targetStateIDs = {"c", "b"};
  result = rows("hitting", list + R"(,"commuteTime":{"ok":true,"status":"infinite"}})", inputs);
  ASSERT_EQ(result.rows.size(), 1U);
  EXPECT_EQ(result.rows[0].text, "Expected hitting time = 2.50");

  inputs.targetStateIDs = {"c"};
  result = rows("hitting", list + R"(,"commuteTime":{"ok":true,"status":"infinite"}})", inputs);
  EXPECT_EQ(result.rows.back().text, "Expected commute time = infinity");
  // The commute part has its own ok flag, and when it is false only the hitting time row remains.
  EXPECT_EQ(rows("hitting", list + R"(,"commuteTime":{"ok":false,"status":"infinite"}})", inputs).rows.size(), 1U);

  result = rows("hitting", R"({"ok":true,"hittingTimes":[{"stateId":"a","status":"infinite","explanation":"E"}]})", inputs);
  EXPECT_EQ(result.rows[0].latex, "\\mathbb{E}_i[\\tau_A] = \\infty");
  EXPECT_EQ(result.rows[0].text, "Expected hitting time = infinity");
  // An infinite hitting time takes its message from the explanation in the document.
  EXPECT_EQ(result.message, "E");

  // The value now comes from startHittingTime instead of the per-state list, and the formula
  // starts from the distribution instead of state i.
  inputs.useStartingDistribution = true;
  result = rows("hitting", R"({"ok":true,"startHittingTime":{"status":"finite","value":)" + rational("3") + "}}", inputs);
  EXPECT_EQ(result.rows[0].latex, "\\mathbb{E}_{\\mu_0}[\\tau_A] = 3.00");
  // The return time is still read for start state a although the starting distribution is switched
  // on.
  result = rows("return-time", R"({"ok":true,"positiveReturnTimes":[{"stateId":"a","status":"finite","value":)" +
                                   rational("3") + "}]}", inputs);
  EXPECT_EQ(result.rows[0].latex, "\\mathbb{E}_i[\\tau_i^+] = 3.00");

  const ChainGraph named = chainOf({{"a", "Home"}, {"b", ""}});
  const std::string infinite = R"({"ok":true,"positiveReturnTimes":[{"stateId":"a","status":"infinite","explanation":"X"},)"
                               R"({"stateId":"b","status":"infinite"}]})";
  // The message is built from the state's name and not from the explanation "X". A state with an
  // empty label, like b, is named by its id.
  EXPECT_EQ(rows("return", infinite, inputs, named).message, ChainDynamicsFormatting::infiniteReturnMessage("Home"));
  inputs.startStateID = "b";
  EXPECT_EQ(rows("return", infinite, inputs, named).message, ChainDynamicsFormatting::infiniteReturnMessage("b"));

  // With neither a start state nor a distribution there is nothing to look up, so the list goes
  // unused even though it is valid.
  inputs.startStateID.reset();
  inputs.useStartingDistribution = false;
  result = rows("hitting", list + "}", inputs);
  EXPECT_TRUE(result.rows.empty());
  EXPECT_EQ(result.status, "unavailable");
  EXPECT_EQ(result.message, "Could not calculate hitting time.");
}

TEST(ChainDynamicsResultRows, CoverTimes) {
  ChainDynamicsInputs inputs = inputsWith("fraction");
  inputs.startStateID = "a";
  // The callers supply the members after stateId, so each case shows just the part of the entry
  // that matters.
  const auto cover = [&](const std::string& entry) {
    return rows("cover-time", R"({"ok":true,"coverTimes":[{"stateId":"a",)" + entry + "}]}", inputs);
  };
  // An estimate is written with three decimals and an approximation sign, and the message says
  // that it is not exact.
  ChainDynamicsResult result = cover(R"("status":"estimated","estimate":12.5)");
  EXPECT_EQ(result.rows[0].latex, "\\mathbb{E}_i[\\tau_{\\mathrm{cov}}] \\approx 12.500");
  EXPECT_EQ(result.rows[0].text, "Expected cover time approximately 12.500");
  EXPECT_EQ(result.message, "via Monte Carlo, not exact solver");

  // A denominator of sixty digits is too long to offer as a fraction, so the row falls back to
  // decimals, 0.00, although the inputs ask for fractions.
  const std::string sixty(60, '7');
  result = cover(R"("status":"finite","value":)" + rational("1", sixty.c_str()));
  EXPECT_FALSE(result.fractionAllowed);
  EXPECT_EQ(result.rows[0].text, "Expected cover time = 0.00");
  // The presence of exactValueUrl is enough to withdraw the fraction, so 3/2 appears as 1.50. The
  // address itself is passed on only when exactValueAvailable is true, as the next case shows.
  result = cover(R"("status":"finite","exactValueUrl":"/x","value":)" + rational("3", "2"));
  EXPECT_FALSE(result.fractionAllowed);
  EXPECT_EQ(result.rows[0].text, "Expected cover time = 1.50");
  EXPECT_FALSE(result.rows[0].exactValueURL);
  result = cover(R"("status":"finite","exactValueAvailable":true,"exactValueUrl":"/x","value":)" + rational("3", "2"));
  EXPECT_EQ(result.rows[0].exactValueURL, "/x");
  // A precomputed time has no rational value; its decimal text is shown exactly as given.
  result = cover(R"("status":"precomputed","decimalText":"302.056","exactValueAvailable":true,"exactValueUrl":"/v")");
  EXPECT_EQ(result.rows[0].text, "Expected cover time = 302.056");
  EXPECT_EQ(result.rows[0].exactValueURL, "/v");
  result = cover(R"("status":"finite","value":)" + rational("3", "2"));
  EXPECT_TRUE(result.fractionAllowed);
  EXPECT_EQ(result.rows[0].text, "Expected cover time = 3/2");

  // Estimates are accepted for cover times but not here: the hitting card keeps the status and
  // shows neither a row nor a message.
  result = rows("hitting", R"({"ok":true,"hittingTimes":[{"stateId":"a","status":"estimated","estimate":2}]})", inputs);
  EXPECT_TRUE(result.rows.empty());
  EXPECT_EQ(result.status, "estimated");
  EXPECT_EQ(result.message, "");
}

TEST(ChainDynamicsResultRows, EscapeTimeExplanations) {
  ChainDynamicsInputs inputs;
  inputs.startStateID = "a";
  // Ids are compared whole: a-not-here merely begins like the start state a, so a counts as
  // outside the set.
  inputs.escapeSetStateIDs = {"b", "a-not-here"};
  const auto escape = [&](const std::string& entry) {
    return rows("escape-time", R"({"ok":true,"hittingTimes":[{"stateId":"a",)" + entry + "}]}", inputs);
  };
  ChainDynamicsResult result = escape(R"("status":"finite","value":)" + rational("0"));
  EXPECT_EQ(result.rows[0].latex, "\\mathbb{E}_i[\\tau_{S^c}] = 0.00");
  EXPECT_EQ(result.message, "The starting state is outside S, so the chain has already escaped and its escape time is 0.");
  ASSERT_TRUE(result.messageInlines);
  // The inline pieces carry the same statement as the plain message but split it so that formulas
  // can be typeset; the first is mathematics and the second is text.
  ASSERT_EQ(result.messageInlines->size(), 4U);
  EXPECT_EQ(result.messageInlines->at(0).kind, "math");
  EXPECT_EQ(result.messageInlines->at(0).latex, "i\\in S^c");
  EXPECT_TRUE(result.messageInlines->at(0).attributes.empty());
  EXPECT_EQ(result.messageInlines->at(1).text, "; the chain has already escaped, so the escape time is ");

  // The explanation from the document is added after the note about the starting state, with a
  // space between them in both forms.
  result = escape(R"("status":"infinite","escapeExplanation":"Never.")");
  EXPECT_EQ(result.message,
            "The starting state is outside S, so the chain has already escaped and its escape time is 0. Never.");
  EXPECT_EQ(result.messageInlines->back().text, " Never.");

  // With a inside the set the note goes away, and the explanation stands alone without a leading
  // space.
  inputs.escapeSetStateIDs = {"a", "b"};
  result = escape(R"("status":"infinite","escapeExplanation":"Never.")");
  EXPECT_EQ(result.message, "Never.");
  EXPECT_EQ(result.messageInlines->size(), 1U);
  EXPECT_EQ(result.messageInlines->at(0).text, "Never.");
  result = escape(R"("status":"finite","value":)" + rational("2"));
  EXPECT_EQ(result.message, "");
  // With nothing to say, the inline list is unset and not an empty list.
  EXPECT_FALSE(result.messageInlines);

  inputs.useStartingDistribution = true;
  const std::string third = rational("1", "3");
  // Each state has mass 1/3 and the set is a and b, so the mass outside comes from c alone and is
  // 1/3. It is written as a fraction although the time itself is shown as 1.00.
  inputs.startingDistribution = tagged(R"([{"stateId":"a","probability":)" + third + R"(},{"stateId":"b","probability":)" +
                                       third + R"(},{"stateId":"c","probability":)" + third + "}]");
  const std::string start = R"({"ok":true,"startHittingTime":{"status":"finite","value":)" + rational("1") + "}}";
  result = rows("escape", start, inputs);
  EXPECT_EQ(result.rows[0].latex, "\\mathbb{E}_{\\mu_0}[\\tau_{S^c}] = 1.00");
  EXPECT_EQ(result.message, "mu_0 assigns 1/3 mass outside S; this mass contributes 0.");
  ASSERT_EQ(result.messageInlines->size(), 6U);
  EXPECT_EQ(result.messageInlines->at(0).latex, "\\mu_0(S^c)=\\frac{1}{3}");

  // Once the set covers the whole chain no mass lies outside, and the note is dropped.
  inputs.escapeSetStateIDs = {"a", "b", "c"};
  result = rows("escape", start, inputs);
  EXPECT_EQ(result.message, "");
  EXPECT_FALSE(result.messageInlines);

  // A malformed tagged value in the inputs raises an error instead of being treated as no
  // distribution.
  inputs.startingDistribution = json(R"({"$type":"array"})");
  EXPECT_THROW(rows("escape", start, inputs), ChainSourceError);
  // This call bypasses the rows helper, so its document has not been through tagged.
  EXPECT_THROW(ChainDynamicsFormatting::resultRows("kemeny", json(R"({"ok":true})"), threeStates, inputs), ChainSourceError);
}

TEST(ChainDynamicsResultRows, ConductanceCuts) {
  const ChainGraph graph = chainOf({{"a", "a"}, {"b", "b"}, {"c", "c"}});
  // The count is passed as text because it is a big integer, and the extra members must begin with
  // a comma since they follow it directly. The value 1/13 is about 0.0769 and rounds to 0.077.
  const auto conductance = [&](const std::string& count, const std::string& more) {
    return rows("conductance", R"({"ok":true,"status":"success","conductance":)" + rational("1", "13") +
                                   R"(,"minimizerCount":{"$type":"bigint","value":")" + count + "\"}" + more + "}",
                inputsWith(), graph);
  };
  ChainDynamicsResult result = conductance("1", R"(,"representativeMinimizer":{"stateIds":["a"]},"representativeKind":"unique")");
  ASSERT_EQ(result.rows.size(), 3U);
  EXPECT_EQ(result.rows[0].text, "Conductance = 0.077");
  EXPECT_EQ(result.rows[0].latex, "\\Phi = 0.077");
  EXPECT_EQ(result.rows[1].latex, "S = \\{\\mathrm{a}\\}");
  EXPECT_EQ(result.rows[1].text, "S = {a}");
  // The complement is not in the document; it is worked out from the graph as the states missing
  // from the representative, here b and c.
  EXPECT_EQ(result.rows[2].latex, "S^c = \\{\\mathrm{b},\\mathrm{c}\\}");
  EXPECT_EQ(result.rows[2].text, "Sᶜ = {b, c}");
  // The wrapped form breaks after a comma so that a long set can run over several lines; joined,
  // the pieces give the same formula.
  EXPECT_EQ(result.rows[2].wrappedLatex, (std::vector<std::string>{"S^c = \\{\\mathrm{b},", "\\mathrm{c}\\}"}));
  EXPECT_EQ(result.message, "1 minimizing cut.");
  // A single minimizing cut leaves nothing to step through.
  EXPECT_EQ(result.canCycle, false);
  EXPECT_EQ(result.minimizerCount, "1");
  EXPECT_EQ(result.cutStateIDs, (std::vector<std::string>{"a"}));
  EXPECT_EQ(result.status, "success");

  // The rank counts from 0, so rank 4 of 12 reads as cut 5 of 12. No representative is given, so
  // no state ids are listed and the rows describe the family instead.
  const std::string cycle = R"(,"cutRank":{"$type":"bigint","value":"4"},"minimizerCatalog":{"k":1},)"
                            R"("minimizerFamily":{"family":"cycle","stateCount":12})";
  result = conductance("12", cycle);
  EXPECT_EQ(result.message, "Cut 5 of 12 symmetry-equivalent minimizing cuts shown.");
  EXPECT_EQ(result.cutRank, "4");
  // Stepping through the cuts needs the catalogue as well as several minimizers; with a null
  // catalogue, further down, 12 cuts still give false.
  EXPECT_EQ(result.canCycle, true);
  EXPECT_EQ(result.cutStateIDs, std::vector<std::string>{});
  ASSERT_EQ(result.rows.size(), 3U);
  EXPECT_EQ(result.rows[1].latex, "\\text{Cycle walk on 12 states}");
  EXPECT_EQ(result.rows[2].text, "Phi = (1 - h) / floor(n/2)");

  struct Case {
    const char* count;
    std::string more;
    const char* message;
  };
  // The wording depends on what is known. A rank gives the cut's number, and a symmetry
  // representative without a rank gives "One of 12". The star family does not earn the words
  // "symmetry-equivalent", while cycle and hypercube do. With a count of 1 the rank is ignored.
  for (const Case& c : {
           Case{"12", R"(,"cutRank":{"$type":"bigint","value":"4"},"minimizerFamily":{"family":"star"})",
                "Cut 5 of 12 minimizing cuts shown."},
           Case{"12", R"(,"representativeKind":"symmetry_representative","minimizerFamily":{"family":"hypercube"})",
                "One of 12 symmetry-equivalent minimizing cuts shown."},
           Case{"3", R"(,"representativeKind":"minimizing_representative")", "3 minimizing cuts."},
           Case{"1", R"(,"cutRank":{"$type":"bigint","value":"0"})", "1 minimizing cut."},
       })
    EXPECT_EQ(conductance(c.count, c.more).message, c.message) << c.more;
  EXPECT_EQ(conductance("12", R"(,"minimizerCatalog":null)").canCycle, false);

  // Known families get a description and a formula for the conductance. The torus that follows has
  // neither, so its bare name is shown and the formula row is missing.
  result = conductance("4", R"(,"minimizerFamily":{"family":"hypercube","dimension":3})");
  EXPECT_EQ(result.rows[1].latex, "\\text{3-dimensional hypercube}");
  EXPECT_EQ(result.rows[1].text, "3-dimensional hypercube");
  EXPECT_EQ(result.rows[2].latex, "\\Phi(Q_d) = \\frac{1-h}{d}");
  EXPECT_EQ(result.rows[2].text, "Phi(Q_d) = (1 - h) / d");
  result = conductance("4", R"(,"minimizerFamily":{"family":"torus"})");
  ASSERT_EQ(result.rows.size(), 2U);
  EXPECT_EQ(result.rows[1].latex, "\\text{torus}");

  // When the representative holds all the states, the complement is still shown, as empty braces
  // and with no wrapped pieces.
  result = conductance("1", R"(,"representativeMinimizer":{"stateIds":["a","b","c"]})");
  EXPECT_EQ(result.rows[2].latex, "S^c = \\{\\}");
  EXPECT_EQ(result.rows[2].text, "Sᶜ = {}");
  EXPECT_EQ(result.rows[2].wrappedLatex, std::vector<std::string>{});

  // A minimizer count below 1 invalidates the whole result, so even the readable conductance of
  // 1/13 is not shown.
  for (const char* count : {"0", "-2"}) {
    result = conductance(count, "");
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(result.status, "unavailable");
    EXPECT_EQ(result.message, "Could not calculate conductance.");
  }
  // A known reason gives a more specific message than the general one for failed calculations.
  EXPECT_EQ(rows("conductance", R"({"ok":true,"status":"failed","reason":"reducible_chain"})").message,
            "Conductance requires an irreducible chain.");
}

} // namespace
} // namespace zelvora::chain_dynamics_result_rows_tests
