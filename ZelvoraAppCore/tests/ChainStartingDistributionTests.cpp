/*
 * Checks the functions that turn a chain's starting masses into an editable draft and back into an
 * engine value. The path runs from startingDraft through updateStartingMass, which returns a new
 * draft for each typed text, to validateStartingMasses and finally commitStartingDistribution.
 * Parameter values come from the graph, with JSON overrides laid on top, and are passed again at
 * every step, so a draft can be validated under other values than it was made with. All sums are
 * exact fractions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/ChainSourceError.hpp"
#include "ExactValues/ExactExpression.hpp"
#include "Tools/ChainToolPresentation.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_starting_distribution_tests {
namespace {

namespace Tools = ChainToolPresentation;
using Masses = std::vector<ChainStartingMass>;

// IDs go in unchecked, so tests can build graphs with duplicate, empty or no states. The name
// differs from the ID, which shows which of the two a draft entry took.
ChainGraph graphWith(std::vector<std::string> ids, std::vector<ChainParameter> parameters = {}) {
  ChainGraph graph;
  for (const std::string& id : ids) graph.nodes.push_back(ChainNode{id, "State " + id, 0, 0, false, {}});
  graph.parameters = std::move(parameters);
  return graph;
}

ChainParameter parameter(std::string name, std::string value) { return ChainParameter{name, value, std::nullopt, {}}; }

// Gives the message of a ChainSourceError, the code of an ExactExpression::Failure, or an empty
// text when nothing was thrown. Other exceptions pass through and fail the test.
std::string failure(const std::function<void()>& run) {
  try {
    run();
  } catch (const ChainSourceError& error) {
    return error.message();
  } catch (const ExactExpression::Failure& error) {
    return error.code();
  }
  return "";
}

const EngineJSON noOverrides;

TEST(ChainStartingDistribution, DraftOfAnUntouchedChain) {
  const ChainStartingDraft draft = Tools::startingDraft(graphWith({"a", "b", "c"}), std::nullopt, noOverrides);
  ASSERT_EQ(draft.entries.size(), 3U);
  for (const auto& entry : draft.entries) {
    EXPECT_EQ(entry.latex, "0");
    EXPECT_TRUE(entry.implicitZero && entry.valid && !entry.missing);
    EXPECT_EQ(entry.fractionLatex, "0");
  }
  EXPECT_EQ(draft.entries[1].stateName, "State b");
  EXPECT_EQ(draft.total, (ChainExactMass{"0", "1"}));
  EXPECT_EQ(draft.totalLatex, "\\sum_i \\mu_0(i) = 0");
  // Committable asks that the entries be usable, not that they sum to one; the sum is reported by
  // normalized, which is false here with a total of 0.
  EXPECT_TRUE(draft.committable);
  EXPECT_FALSE(draft.normalized || draft.consumerReady);
}

TEST(ChainStartingDistribution, RetypingOneMass) {
  const ChainGraph graph = graphWith({"a", "b"}, {parameter("p", "1/4")});
  const ChainStartingDraft untouched = Tools::startingDraft(graph, std::nullopt, noOverrides);
  // The leading space and the trailing no-break space do not stop the text from being read as 1/2.
  const ChainStartingDraft half = Tools::updateStartingMass(graph, untouched, "a", " \\frac{1}{2}\u00A0", noOverrides);
  struct Case {
    const ChainStartingDraft* from;
    const char* typed;
    const char* latex;
    bool implicitZero, valid;
    const char* numerator;  // the entry's value afterwards (an invalid text keeps the last one)
    const char* denominator;
    const char* total;
  };
  // A lone point typed over an implicit zero becomes "0.", but over an explicit mass it stays an
  // invalid ".". Blank text returns the entry to an implicit zero. With p = 1/4, "p" gives 1/4 and
  // "-p" is refused as negative; 3/2 is refused for exceeding one and q for having no value. A
  // refused text is shown as typed while value and total stay at 1/2.
  const Case cases[] = {
      {&untouched, ".", "0.", false, true, "0", "1", "0"},
      {&half, ".", ".", false, false, "1", "2", "\\frac{1}{2}"},
      {&half, "  ", "0", true, true, "0", "1", "0"},
      {&half, "p", "p", false, true, "1", "4", "\\frac{1}{4}"},
      {&half, "3/2", "3/2", false, false, "1", "2", "\\frac{1}{2}"},
      {&half, "q", "q", false, false, "1", "2", "\\frac{1}{2}"},
      {&half, "-p", "-p", false, false, "1", "2", "\\frac{1}{2}"},
  };
  for (const Case& c : cases) {
    // The source draft is left as it was, so several rows can start from the same half.
    const ChainStartingDraft draft = Tools::updateStartingMass(graph, *c.from, "a", c.typed, noOverrides);
    const auto& entry = draft.entries[0];
    EXPECT_EQ(entry.latex, c.latex) << c.typed;
    EXPECT_EQ(entry.implicitZero, c.implicitZero) << c.typed;
    EXPECT_EQ(entry.valid, c.valid) << c.typed;
    EXPECT_EQ(entry.numerator + "/" + entry.denominator, std::string(c.numerator) + "/" + c.denominator) << c.typed;
    EXPECT_EQ(draft.totalLatex, std::string("\\sum_i \\mu_0(i) = ") + c.total) << c.typed;
    EXPECT_EQ(draft.committable, c.valid) << c.typed;
    // The last good value is kept for display only: validation throws and does not fall back to
    // 1/2.
    if (!c.valid) {
      EXPECT_EQ(failure([&] { Tools::validateStartingMasses(graph, draft, noOverrides); }),
                "Starting distribution contains invalid masses.");
    }
  }
  // One half has an exact binary form, so comparing doubles for equality is sound here.
  EXPECT_EQ(half.entries[0].visualMass, 0.5);
  // An ID that the draft lacks is an error; no entry is added for it.
  EXPECT_EQ(failure([&] { Tools::updateStartingMass(graph, half, "z", "1", noOverrides); }),
            "The selected starting-distribution state no longer exists.");
}

TEST(ChainStartingDistribution, AFullDistributionCommits) {
  const ChainGraph graph = graphWith({"a", "b", "c"});
  ChainStartingDraft draft = Tools::startingDraft(graph, std::nullopt, noOverrides);
  draft = Tools::updateStartingMass(graph, draft, "a", "1/2", noOverrides);
  draft = Tools::updateStartingMass(graph, draft, "b", "\\frac{1}{3}", noOverrides);
  // Kept before c gets its mass, so it holds 1/2 + 1/3 = 5/6 and serves below as the distribution
  // that falls short.
  const ChainStartingDraft partial = draft;
  // 2/12 reduces to 1/6, and 1/2 + 1/3 + 1/6 is exactly one.
  draft = Tools::updateStartingMass(graph, draft, "c", "2/12", noOverrides);
  EXPECT_TRUE(draft.normalized && draft.consumerReady);
  EXPECT_EQ(draft.entries[2].fractionLatex, "\\frac{1}{6}");

  const Masses masses = Tools::validateStartingMasses(graph, draft, noOverrides);
  // Each mass carries the text as typed beside its reduced fraction: "2/12" stays, while numerator
  // and denominator become 1 and 6.
  EXPECT_EQ(masses, (Masses{{"a", "1/2", "1", "2"}, {"b", "\\frac{1}{3}", "1", "3"}, {"c", "2/12", "1", "6"}}));
  // The committed value holds just the state ID and the exact fraction; the typed text is left
  // behind.
  EXPECT_EQ(Tools::commitStartingDistribution(graph, masses, noOverrides),
            EngineJSON::decode(R"({"$type":"array","items":[)"
                               R"({"$type":"object","fields":[["stateId",{"$type":"string","value":"a"}],)"
                               R"(["probability",{"$type":"rational","numerator":"1","denominator":"2"}]]},)"
                               R"({"$type":"object","fields":[["stateId",{"$type":"string","value":"b"}],)"
                               R"(["probability",{"$type":"rational","numerator":"1","denominator":"3"}]]},)"
                               R"({"$type":"object","fields":[["stateId",{"$type":"string","value":"c"}],)"
                               R"(["probability",{"$type":"rational","numerator":"1","denominator":"6"}]]}]})"));

  // Validation does not look at the sum; committing does.
  const Masses short_ = Tools::validateStartingMasses(graph, partial, noOverrides);
  // A state that was never edited still comes out as an explicit 0/1 mass.
  EXPECT_EQ(short_[2], (ChainStartingMass{"c", "0", "0", "1"}));
  EXPECT_EQ(failure([&] { Tools::commitStartingDistribution(graph, short_, noOverrides); }),
            "Starting distribution masses must sum exactly to one.");
  // Having no distribution is not an error and commits to no value, unlike a distribution with the
  // wrong sum.
  EXPECT_EQ(Tools::commitStartingDistribution(graph, std::nullopt, noOverrides), std::nullopt);
}

TEST(ChainStartingDistribution, MassesOfDeletedStates) {
  const ChainGraph graph = graphWith({"a"});
  // A zero mass on a state that is gone changes nothing, so it is dropped from the draft and does
  // not block the commit.
  const Masses zeroForGone{{"a", "1", "1", "1"}, {"gone", "0", "0", "1"}};
  EXPECT_EQ(Tools::startingDraft(graph, zeroForGone, noOverrides).entries.size(), 1U);
  EXPECT_TRUE(Tools::commitStartingDistribution(graph, zeroForGone, noOverrides).has_value());

  // Nonzero mass on a missing state stays visible, and both repeats are kept: 1/2 + 1/2 + 1/2 =
  // 3/2.
  const Masses halfForGone{{"a", "1/2", "1", "2"}, {"gone", "1/2", "1", "2"}, {"gone", "1/2", "1", "2"}};
  const ChainStartingDraft draft = Tools::startingDraft(graph, halfForGone, noOverrides);
  ASSERT_EQ(draft.entries.size(), 3U);
  // With no graph state to take a name from, the ID stands in for it.
  EXPECT_EQ(draft.entries[1].stateName, "gone");
  EXPECT_TRUE(draft.entries[1].missing && draft.entries[1].valid && !draft.entries[1].implicitZero);
  EXPECT_EQ(draft.total, (ChainExactMass{"3", "2"}));
  // Each entry's text is readable, so each is valid, yet a missing state alone is enough to make
  // the draft uncommittable.
  EXPECT_FALSE(draft.committable);
  EXPECT_EQ(failure([&] { Tools::validateStartingMasses(graph, draft, noOverrides); }),
            "Starting distribution contains invalid masses.");
  // "gone" is both unknown and repeated, and the sum is off as well; the unknown state is what
  // gets reported.
  EXPECT_EQ(failure([&] { Tools::commitStartingDistribution(graph, halfForGone, noOverrides); }),
            "Unknown starting distribution state ID: gone.");
}

TEST(ChainStartingDistribution, ValidationAndCommitFailures) {
  const std::string badStates = "Starting distributions require nonempty graph states with unique string IDs.";
  // With p at 0, both -p and 2*p are zero and pass. The overrides below turn them into -1/2 and 2,
  // which do not.
  const ChainGraph graph = graphWith({"a", "b"}, {parameter("p", "0")});
  // Entries claim to be valid with value 0/1 whatever their text says, so a failure shows that
  // validation evaluates the text again and does not rely on the stored flags.
  const auto entry = [](std::string id, std::string latex) {
    return ChainStartingDraft::Entry{id, id, latex, false, false, true, "0", "1", "", 0};
  };
  // The draft is marked committable for the same reason: the failures must come from the entries
  // or the graph.
  const auto draftOf = [](std::vector<ChainStartingDraft::Entry> entries) {
    return ChainStartingDraft{std::move(entries), {}, "", true, false, false};
  };
  const EngineJSON halfP = EngineJSON::decode(R"({"p":"1/2"})");
  const EngineJSON oneP = EngineJSON::decode(R"({"p":1})");

  struct Case {
    std::function<void()> run;
    std::string message;
  };
  // The graph's states are checked even when there are no entries or masses, which is why empty
  // lists fail in the first three rows. The commit rows with empty numerator and denominator show
  // that commit, too, works from the text: 1/0 is found by evaluating it.
  const Case cases[] = {
      {[&] { Tools::validateStartingMasses(graphWith({}), draftOf({}), noOverrides); }, badStates},
      {[&] { Tools::validateStartingMasses(graphWith({"a", ""}), draftOf({}), noOverrides); }, badStates},
      {[&] { Tools::commitStartingDistribution(graphWith({"a", "a"}), Masses{}, noOverrides); }, badStates},
      {[&] { Tools::validateStartingMasses(graph, draftOf({entry("x", "0")}), noOverrides); },
       "Unknown starting distribution state ID: x."},
      {[&] { Tools::validateStartingMasses(graph, draftOf({entry("a", "0"), entry("a", "0")}), noOverrides); },
       "Duplicate starting distribution assignment for state ID: a."},
      // The draft was made with other parameter values than those it is applied with.
      {[&] { Tools::validateStartingMasses(graph, draftOf({entry("a", "-p")}), halfP); },
       "Starting mass for state ID a cannot be negative."},
      {[&] { Tools::validateStartingMasses(graph, draftOf({entry("b", "2*p")}), oneP); },
       "Starting mass for state ID b cannot exceed one."},
      {[&] { Tools::validateStartingMasses(graph, draftOf({entry("a", "q")}), noOverrides); }, "unknown_rational_parameter"},
      {[&] { Tools::commitStartingDistribution(graph, Masses{{"a", "1", "1", "1"}, {"a", "1", "1", "1"}}, noOverrides); },
       "Duplicate starting distribution assignment for state ID: a."},
      {[&] { Tools::commitStartingDistribution(graph, Masses{{"a", "-1/2", "", ""}}, noOverrides); },
       "Starting mass for state ID a cannot be negative."},
      {[&] { Tools::commitStartingDistribution(graph, Masses{{"a", "1/0", "", ""}}, noOverrides); }, "division_by_zero"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.run), c.message);

  // Drafting works whatever the states are, and zero masses are skipped before any check.
  EXPECT_EQ(Tools::startingDraft(graphWith({"a", "a", ""}), std::nullopt, noOverrides).entries.size(), 3U);
  // With p = 0 the text "p" evaluates to zero, so both x masses and the second a mass are skipped.
  // What remains is a = 1, with no unknown or duplicate state left to report.
  const Masses zeros{{"x", "0", "0", "1"}, {"a", "1", "1", "1"}, {"x", "p", "0", "1"}, {"a", "0", "0", "1"}};
  EXPECT_TRUE(Tools::commitStartingDistribution(graph, zeros, noOverrides).has_value());
}

TEST(ChainStartingDistribution, ParameterOverrides) {
  const ChainGraph graph = graphWith({"a"}, {parameter("p", "1/3"), parameter("q", "1/5"), parameter("p", "1/4")});
  // When a parameter is listed twice the later value wins, so p is 1/4 and not 1/3.
  EXPECT_EQ(Tools::parameterValues(graph, noOverrides), (Tools::ParameterValues{{"p", "1/4"}, {"q", "1/5"}}));
  const EngineJSON overrides = EngineJSON::decode(
      R"({"q":null,"r":true,"s":"1/7","t":-3,"u":0.5,"v":1e-7,"w":[1],"x":{}})");
  // Null becomes "0". Booleans, arrays and objects become an empty text, and numbers and strings
  // keep their written form, such as 1e-7. Names unknown to the graph are added, and p, which has
  // no override, keeps the graph's value.
  EXPECT_EQ(Tools::parameterValues(graph, overrides),
            (Tools::ParameterValues{{"p", "1/4"}, {"q", "0"}, {"r", ""}, {"s", "1/7"}, {"t", "-3"}, {"u", "0.5"},
                                    {"v", "1e-7"}, {"w", ""}, {"x", ""}}));
  // Overrides that are not an object count as no overrides.
  EXPECT_EQ(Tools::parameterValues(graph, EngineJSON("p")), Tools::parameterValues(graph, noOverrides));

  // A Boolean override leaves the parameter without a value: the entry using it is invalid.
  ChainStartingDraft draft = Tools::startingDraft(graph, Masses{{"a", "r", "0", "1"}}, overrides);
  EXPECT_FALSE(draft.entries[0].valid);
  // The stored 0/1 does not let the mass pass as a zero: the text "r" is evaluated first, and that
  // fails.
  EXPECT_EQ(failure([&] { Tools::commitStartingDistribution(graph, Masses{{"a", "r", "0", "1"}}, overrides); }),
            "invalid_rational_parameter");
  // The null override makes q zero, so q + 1 is exactly one and the single entry is already
  // normalized. With the graph's own q = 1/5 it would exceed one.
  draft = Tools::updateStartingMass(graph, draft, "a", "q + 1", overrides);
  EXPECT_TRUE(draft.entries[0].valid && draft.normalized);
}

} // namespace
} // namespace zelvora::chain_starting_distribution_tests
