/*
 * Exercises the workspace tools and the stored view preferences against a small three-state chain.
 * A fixture builds fresh tools and a parsed snapshot for every test, so nothing kept by one test
 * reaches the next. Text and plain JSON go in, and the tests check the canonical tagged values,
 * rewritten graph text or exact error messages that come out. The tests of kept matrix results
 * depend on call order, because they swap in a new adapter and look at whether it was used. The
 * preferences tests use their own fixture, backed by a settings file in a temporary folder.
 */
#include "Workspace/ChainWorkspaceTools.hpp"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Chain/ChainCheckerFormatting.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "Workspace/ChainWorkspaceViewPreferences.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"

namespace zelvora::chain_workspace_tools_tests {
namespace {

using testing::fixedWidth;
using testing::sourceError;

const ::ChainCanvasDisplayOptions fractions{"fraction", "show", std::nullopt, false};
// The states get the ids n1, n2 and n3 in order of their lines. A sends out 1/2 + 1/2 and B sends
// out 1, so both are valid, while C has only a loop of 1/3 and is the one state left to repair.
// Several tests below rely on exactly this split.
const std::string threeStates = "directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 0 1\nedge A B 1/2\nedge A C 1/2\nedge B A 1\nedge C C 1/3";

// Expected values are decoded rather than compared as text, so line breaks and indentation in the
// raw literals do not matter.
EngineJSON json(const char* text) { return EngineJSON::decode(text); }

// Member order matters here: the snapshot is parsed by the source, so the source has to be
// declared, and therefore constructed, before it.
struct ChainWorkspaceToolsTest : ::testing::Test {
  ChainWorkspaceSource source{fixedWidth};
  ChainWorkspaceTools tools{fixedWidth};
  ::ChainCanvasSnapshot snapshot = source.parseSnapshot(threeStates, fractions);
};

TEST_F(ChainWorkspaceToolsTest, DisplayConversions) {
  // Black on white gives (1 + 0.05) / (0 + 0.05) = 21, the largest possible ratio. Swapping the
  // colours, or the case of the hex digits, must not change it.
  EXPECT_DOUBLE_EQ(tools.contrastRatio("#000000", "#ffffff"), 21);
  EXPECT_DOUBLE_EQ(tools.contrastRatio("#FFFFFF", "#000000"), 21);
  EXPECT_DOUBLE_EQ(tools.contrastRatio("#777777", "#777777"), 1);
  // The three-digit form is not read as a colour. The result is NaN rather than an exception, so a
  // caller has to test for it, since each ordered comparison with NaN is false.
  EXPECT_TRUE(std::isnan(tools.contrastRatio("#fff", "#000000")));

  constexpr double infinity = std::numeric_limits<double>::infinity();
  // Finite strengths are clamped to the range 0 to 1, so 1.7 becomes 1 and -0.2 becomes 0. NaN and
  // both infinities have no sensible nearest value and take the default 0.55; infinity is not
  // clamped to 1.
  const std::vector<std::pair<double, double>> strengths = {
      {std::nan(""), 0.55}, {infinity, 0.55}, {-infinity, 0.55}, {1.7, 1}, {-0.2, 0}, {0.3, 0.3}};
  for (const auto& [value, expected] : strengths) EXPECT_EQ(tools.normalizedCurveStrength(value), expected) << value;

  // Surrounding whitespace and case are dropped before the word is matched. Empty or unknown words
  // fall back to "show" instead of failing.
  const std::vector<std::pair<std::string, std::string>> loops = {{" DIM\n", "dim"}, {"hide", "hide"}, {"", "show"}, {"faint", "show"}};
  for (const auto& [text, expected] : loops) EXPECT_EQ(tools.normalizedSelfLoopDisplay(text), expected) << text;

  EXPECT_EQ(tools.viewColor("Red"), WorkspaceViewColor::named("Red"));
  EXPECT_EQ(tools.escapeLaTeXText("50%"), "\\mathrm{50\\%}");
}

TEST_F(ChainWorkspaceToolsTest, AngularDivisionsReadAsIntegersOrRefuseWhatDoesNotFit) {
  // Blank text and a fraction give no value, which is different from a whole number that is too
  // large: that one throws.
  EXPECT_EQ(tools.parsedAngularDivisions(" "), std::nullopt);
  EXPECT_EQ(tools.parsedAngularDivisions("12.5"), std::nullopt);
  EXPECT_EQ(tools.parsedAngularDivisions("12"), 12);
  // This is 2^63 - 1024, the largest double below 2^63, so it still fits a signed 64-bit integer
  // even if the number passes through a double on the way.
  EXPECT_EQ(tools.parsedAngularDivisions("9223372036854774784"), 9223372036854774784);
  try {
    // 2^63 is one more than the largest signed 64-bit integer. Without a range check, converting
    // such a double to an integer would be undefined behaviour.
    tools.parsedAngularDivisions("9223372036854775808");
    // Reached only when nothing was thrown; without it a missing error would let the test pass.
    ADD_FAILURE() << "no error";
  } catch (const EngineJSON::DecodingError& error) {
    EXPECT_STREQ(error.what(), "Angular divisions do not fit an Int.");
  }
}

TEST_F(ChainWorkspaceToolsTest, PowerArgumentsAreCanonicalRationalsAndTheStepCount) {
  // The input mixes the cell forms that are accepted: a plain fraction, a tagged rational and a
  // bare integer. All leave as tagged rationals in lowest terms, so 2/4 becomes 1/2 and 0 becomes
  // 0/1.
  const std::vector<EngineJSON> arguments =
      tools.powerMatrixArguments(json(R"([[{"numerator":"2","denominator":"4"},{"$type":"rational","numerator":"1","denominator":"2"}],[0,{"numerator":"1","denominator":"1"}]])"), 5);
  ASSERT_EQ(arguments.size(), 2U);
  EXPECT_EQ(arguments[0], json(R"({"$type":"array","items":[
    {"$type":"array","items":[{"$type":"rational","numerator":"1","denominator":"2"},{"$type":"rational","numerator":"1","denominator":"2"}]},
    {"$type":"array","items":[{"$type":"rational","numerator":"0","denominator":"1"},{"$type":"rational","numerator":"1","denominator":"1"}]}]})"));
  EXPECT_EQ(arguments[1], ChainCanonicalCodec::encode(EngineJSON(5), true));

  // A matrix with no rows counts as square and gives an empty array, whereas a value that is no
  // array, or a row that is none, is refused with the same message.
  EXPECT_EQ(tools.powerMatrixArguments(json("[]"), 3)[0], json(R"({"$type":"array","items":[]})"));
  EXPECT_EQ(sourceError([&] { tools.powerMatrixArguments(json("{}"), 2); }), "Worker matrix must be square.");
  EXPECT_EQ(sourceError([&] { tools.powerMatrixArguments(json("[1]"), 2); }), "Worker matrix must be square.");
}

// The flag says where the matrix lies: false means the result is the matrix itself, true means it
// is the "matrix" field of an object. The rows come back without type tags, as plain numerator and
// denominator pairs.
TEST_F(ChainWorkspaceToolsTest, WorkerMatrixRowsReadSquareExactMatricesOrNameTheFault) {
  const char* half = R"({"$type":"rational","numerator":"1","denominator":"2"})";
  const std::string row = std::string(R"({"$type":"array","items":[)") + half + "," + half + "]}";
  const std::string matrix = R"({"$type":"array","items":[)" + row + "," + row + "]}";
  const EngineJSON expected = json(R"([[{"numerator":"1","denominator":"2"},{"numerator":"1","denominator":"2"}],
                                       [{"numerator":"1","denominator":"2"},{"numerator":"1","denominator":"2"}]])");
  EXPECT_EQ(tools.workerMatrixRows(EngineJSON::decode(matrix), false), expected);
  // A canonical object holds its fields as a list of name and value pairs, not as JSON members, so
  // the matrix has to be found by the name in the pair.
  const std::string nested = R"({"$type":"object","fields":[["matrix",)" + matrix + "]]}";
  EXPECT_EQ(tools.workerMatrixRows(EngineJSON::decode(nested), true), expected);
  EXPECT_EQ(tools.workerMatrixRows(json(R"({"$type":"array","items":[]})"), false), json("[]"));

  // One row of two cells: each row is well formed, and only the comparison of row length with row
  // count can refuse it.
  const std::string wide = R"({"$type":"array","items":[)" + row + "]}";
  const std::string undefinedCell = R"({"$type":"array","items":[{"$type":"array","items":[{"$type":"undefined"}]}]})";
  const std::string numberCell = R"({"$type":"array","items":[{"$type":"array","items":[{"$type":"number","value":"1"}]}]})";
  // The first case is a good matrix passed with the wrong flag, the second an object without a
  // "matrix" field. Neither may be taken for an empty matrix.
  const std::vector<std::pair<std::string, bool>> faults = {
      {matrix, true}, {R"({"$type":"object","fields":[]})", true}, {wide, false}};
  for (const auto& [result, isNested] : faults)
    EXPECT_EQ(sourceError([&] { tools.workerMatrixRows(EngineJSON::decode(result), isNested); }), "Worker matrix must be square.") << result;
  // These two messages follow JavaScript's wording. Reading a numerator from undefined fails at
  // once, while a number has no numerator, so the failure comes one step later, when the absent
  // value is converted to a big integer.
  EXPECT_EQ(sourceError([&] { tools.workerMatrixRows(EngineJSON::decode(undefinedCell), false); }),
            "Cannot read properties of undefined (reading 'numerator')");
  EXPECT_EQ(sourceError([&] { tools.workerMatrixRows(EngineJSON::decode(numberCell), false); }), "Cannot convert undefined to a BigInt");
}

TEST_F(ChainWorkspaceToolsTest, WorkerMatrixRowsOfALargeMatrixReadAsTheWholeResultDecodedFirst) {
  // Fifty states, enough cells to be read on several threads: the answer, and the fault named, are
  // those of the result decoded in document order, then read row by row.
  constexpr std::size_t count = 50;
  // Takes the parts as text and checks nothing, so the fault cases can also build values that
  // decoding must refuse, such as 2/4 or 1/0.
  const auto rational = [](const char* numerator, const char* denominator) {
    return EngineJSON(EngineJSON::Object{{"$type", "rational"}, {"numerator", numerator}, {"denominator", denominator}});
  };
  const auto array = [](EngineJSON::Array items) { return EngineJSON(EngineJSON::Object{{"$type", "array"}, {"items", std::move(items)}}); };
  // Builds an object result whose matrix has 1 on the diagonal and -3/7 just right of it, wrapping
  // to column 0 in the last row. A changed cell is addressed by row * 50 + column, so 1210 is row
  // 24, column 10. Changes are applied last and override the pattern.
  const auto result = [&](const std::vector<std::pair<std::size_t, EngineJSON>>& changed, EngineJSON::Array otherFields) {
    EngineJSON::Array rows;
    for (std::size_t i = 0; i < count; ++i) {
      EngineJSON::Array cells;
      for (std::size_t j = 0; j < count; ++j) cells.push_back(i == j ? rational("1", "1") : rational("0", "1"));
      cells[(i + 1) % count] = rational("-3", "7");
      for (const auto& [at, cell] : changed)
        if (at / count == i) cells[at % count] = cell;
      rows.push_back(array(std::move(cells)));
    }
    // The matrix is put first and the other fields after it, so a fault in another field lies
    // later in the document than every cell.
    EngineJSON::Array fields{EngineJSON(EngineJSON::Array{"matrix", array(std::move(rows))})};
    for (EngineJSON& field : otherFields) fields.push_back(std::move(field));
    return EngineJSON(EngineJSON::Object{{"$type", "object"}, {"fields", std::move(fields)}});
  };
  // The additional "states" field must be decoded without getting in the way of the matrix.
  const EngineJSON read = tools.workerMatrixRows(result({}, {EngineJSON(EngineJSON::Array{"states", array({})})}), true);
  ASSERT_EQ(read.arrayPayload()->size(), count);
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t j = 0; j < count; ++j) {
      const EngineJSON expected = j == (i + 1) % count ? json(R"({"numerator":"-3","denominator":"7"})")
                                  : i == j             ? json(R"({"numerator":"1","denominator":"1"})")
                                                       : json(R"({"numerator":"0","denominator":"1"})");
      // Asserting stops at the first wrong cell; otherwise one systematic mistake could print up
      // to 2500 failures.
      ASSERT_EQ((*(*read.arrayPayload())[i].arrayPayload())[j], expected) << i << "," << j;
    }

  const EngineJSON undefinedCell(EngineJSON::Object{{"$type", "undefined"}});
  const EngineJSON nullCell(EngineJSON::Object{{"$type", "null"}});
  const EngineJSON bogus(EngineJSON::Object{{"$type", "bogus"}});
  // Each case gives the changed cells, the additional fields and the message expected. In the
  // first, the cells are listed in reverse: 2400 is row 48 and 1210 is row 24, so the null in row
  // 24 must be named. In the second, the unreadable cell in row 24 comes earlier, yet the
  // unreduced 2/4 in row 48 wins. A reader working on several threads must therefore not report
  // whichever fault it happens to meet first.
  const std::vector<std::tuple<std::vector<std::pair<std::size_t, EngineJSON>>, EngineJSON::Array, std::string>> faults = {
      // A cell the reading of rows refuses, the first row's fault of several.
      {{{2400, undefinedCell}, {1210, nullCell}}, {}, "Cannot read properties of null (reading 'numerator')"},
      // A fault of decoding, wherever it is, comes before any fault of reading.
      {{{1210, undefinedCell}, {2400, rational("2", "4")}}, {}, "Canonical rational must be reduced."},
      {{}, {EngineJSON(EngineJSON::Array{"states", bogus})}, "Unknown canonical value type: bogus"},
      {{}, {EngineJSON(EngineJSON::Array{"matrix", array({})})}, "Duplicate canonical object field: matrix"},
      {{{1300, EngineJSON(EngineJSON::Object{{"$type", "number"}, {"value", "1"}})}}, {}, "Cannot convert undefined to a BigInt"},
      {{{77, rational("1", "0")}}, {}, "Canonical rational denominator must be positive."},
  };
  for (const auto& [changed, fields, expected] : faults)
    EXPECT_EQ(sourceError([&] { tools.workerMatrixRows(result(changed, fields), true); }), expected) << expected;
  // Digs the bare matrix out of the object by taking the value of its first field, then passes it
  // as if it were nested. The temporary result lives until the whole expression ends, so the
  // reference into it is still valid during the call.
  EXPECT_EQ(sourceError([&] { tools.workerMatrixRows(result({}, {}).member("fields")->arrayPayload()->front().arrayPayload()->back(), true); }),
            "Worker matrix must be square.");
}

TEST_F(ChainWorkspaceToolsTest, StartingDistributionArgumentIsCanonical) {
  EXPECT_EQ(tools.startingDistributionArgument({}), json(R"({"$type":"array","items":[]})"));
  // The probability comes from the numerator and denominator, reduced from 2/4 to 1/2. The typed
  // text "2/4" does not appear in the argument.
  const EngineJSON one = tools.startingDistributionArgument({{"n1", "2/4", "2", "4"}});
  EXPECT_EQ(one, json(R"({"$type":"array","items":[{"$type":"object","fields":[
      ["stateId",{"$type":"string","value":"n1"}],["probability",{"$type":"rational","numerator":"1","denominator":"2"}]]}]})"));
}

TEST_F(ChainWorkspaceToolsTest, MatrixPresentationIsKeptForTheLastRequestOnly) {
  const auto matrix = std::make_shared<const EngineJSON>(json(R"([[0,{"numerator":"1","denominator":"2"},{"numerator":"1","denominator":"2"}],[{"numerator":"1","denominator":"1"},0,0],[0,0,{"numerator":"1","denominator":"1"}]])"));
  // The pointer is kept because the checks below compare addresses, not contents: being handed the
  // same object proves that nothing was rebuilt.
  const std::shared_ptr<const ChainMatrixPresentation> first = tools.matrixPresentation(snapshot, matrix, "fraction", "node", 1);
  EXPECT_NE(first->latex.find("\\frac{1}{2}"), std::string::npos) << first->latex;

  // A fresh adapter decodes nothing for a repeated request, but must for a changed one; the kept
  // presentation is handed out itself, not copied.
  tools.setNative(std::make_shared<ChainWorkspaceCoreAdapter>(fixedWidth));
  EXPECT_EQ(tools.matrixPresentation(snapshot, matrix, "fraction", "node", 1), first);
  // An equal matrix held elsewhere is the same request.
  EXPECT_EQ(tools.matrixPresentation(snapshot, std::make_shared<const EngineJSON>(*matrix), "fraction", "node", 1), first);
  // The new adapter has recorded no graph, which shows that both repeated requests were answered
  // without it.
  EXPECT_TRUE(tools.native().edits().graphOrder().empty());
  // Only the step count differs from the kept request, and that is enough to make the adapter
  // decode the graph once.
  const std::shared_ptr<const ChainMatrixPresentation> fifth = tools.matrixPresentation(snapshot, matrix, "fraction", "node", 5);
  EXPECT_EQ(tools.native().edits().graphOrder().size(), 1U);

  // A failed request keeps the stored one.
  ::ChainCanvasSnapshot broken = snapshot;
  // An unfinished object cannot be decoded, so this request fails after it has already been found
  // to differ from the kept one.
  broken.graphJSON = "{";
  EXPECT_ANY_THROW(tools.matrixPresentation(broken, matrix, "fraction", "node", 5));
  // The adapter is replaced again so that its record starts empty; the earlier one already lists a
  // graph and could not show whether the next call decodes.
  tools.setNative(std::make_shared<ChainWorkspaceCoreAdapter>(fixedWidth));
  EXPECT_EQ(tools.matrixPresentation(snapshot, matrix, "fraction", "node", 5), fifth);
  EXPECT_TRUE(tools.native().edits().graphOrder().empty());

  // Forgotten, the same request is made again, to an equal presentation.
  tools.forgetMatrixPresentation();
  const std::shared_ptr<const ChainMatrixPresentation> again = tools.matrixPresentation(snapshot, matrix, "fraction", "node", 5);
  // The old presentation is still held by this test, so its address cannot have been reused, and a
  // different pointer really means a new object.
  EXPECT_NE(again, fifth);
  EXPECT_EQ(*again, *fifth);
  EXPECT_EQ(tools.native().edits().graphOrder().size(), 1U);
}

// An extent is kept for one request, identified by graph text, matrix, display, order and step
// count. Its store is separate from that of the presentation.
TEST_F(ChainWorkspaceToolsTest, AMatrixExtentIsKeptForItsRequestWithoutHoldingTheMatrix) {
  using Key = ChainWorkspaceTools::MatrixKey;
  auto matrix = std::make_shared<const EngineJSON>(json(R"([[{"numerator":"1","denominator":"1"}]])"));
  const ChainWorkspaceTools::MatrixExtent extent{QSizeF(300, 30), QSizeF(500, 400)};
  tools.keepMatrixExtent({snapshot.graphJSON, matrix, "fraction", "default", 1}, extent);
  // Cleared with the presentation's store, the extent stays.
  tools.forgetMatrixPresentation();
  EXPECT_EQ(tools.keptMatrixExtent({snapshot.graphJSON, matrix, "fraction", "default", 1}), extent);
  // Each key differs from the kept one in exactly one part, so a part left out of the comparison
  // shows up under its label. Unlike the presentation, the extent is tied to the matrix object
  // itself: an equal copy is a different request.
  const struct {
    const char* change;
    Key key;
  } others[] = {
      {"graph", {snapshot.graphJSON + " ", matrix, "fraction", "default", 1}},
      {"an equal matrix held elsewhere", {snapshot.graphJSON, std::make_shared<const EngineJSON>(*matrix), "fraction", "default", 1}},
      {"no matrix", {snapshot.graphJSON, nullptr, "fraction", "default", 1}},
      {"display", {snapshot.graphJSON, matrix, "decimal", "default", 1}},
      {"order", {snapshot.graphJSON, matrix, "fraction", "az", 1}},
      {"steps", {snapshot.graphJSON, matrix, "fraction", "default", 2}},
  };
  for (const auto& other : others) EXPECT_FALSE(tools.keptMatrixExtent(other.key)) << other.change;
  // Only the last request's extent is kept.
  tools.keepMatrixExtent(others[2].key, extent);
  EXPECT_EQ(tools.keptMatrixExtent(others[2].key), extent);
  EXPECT_FALSE(tools.keptMatrixExtent({snapshot.graphJSON, matrix, "fraction", "default", 1}));
}

TEST_F(ChainWorkspaceToolsTest, AKeptMatrixExtentDoesNotHoldItsMatrix) {
  auto matrix = std::make_shared<const EngineJSON>(json(R"([[{"numerator":"1","denominator":"1"}]])"));
  // Watches the matrix without owning it, so that the expiry check below sees only owners other
  // than this test.
  const std::weak_ptr<const EngineJSON> held = matrix;
  tools.keepMatrixExtent({snapshot.graphJSON, matrix, "fraction", "default", 1}, {QSizeF(300, 30), QSizeF(500, 400)});
  matrix.reset();
  // The test has just given up its own reference. If the tools kept an owning pointer in the
  // stored key, the matrix would still be alive here.
  EXPECT_TRUE(held.expired());
  // A matrix made since, wherever it lies, is another request.
  matrix = std::make_shared<const EngineJSON>(json(R"([[{"numerator":"1","denominator":"1"}]])"));
  EXPECT_FALSE(tools.keptMatrixExtent({snapshot.graphJSON, matrix, "fraction", "default", 1}));
}

TEST_F(ChainWorkspaceToolsTest, RepairsAndEdgeRemovalsKeepTheTextOfAnUnchangedGraph) {
  // A and B already sum to one, so there is nothing to repair. The text must come back identical,
  // not merely equivalent, and an unknown edge id likewise changes nothing.
  const ::ChainCanvasSnapshot unchanged = tools.applyProbabilityRepair(snapshot, {"n1", "n2"}, "self-loop", false);
  EXPECT_EQ(unchanged.graphJSON, snapshot.graphJSON);
  EXPECT_EQ(tools.removeZeroProbabilityEdges(snapshot, {"no-such-edge"}).graphJSON, snapshot.graphJSON);

  // C sends out 1/3 and lacks 2/3. Once repaired it has no mass left to place, so a further
  // self-loop is no longer offered.
  const ::ChainCanvasSnapshot repaired = tools.applyProbabilityRepair(snapshot, {"n3"}, "self-loop", false);
  EXPECT_NE(repaired.graphJSON, snapshot.graphJSON);
  EXPECT_EQ(repaired.probabilityDisplay, "fraction");
  EXPECT_EQ(tools.probabilityRepairRow(repaired, "n3").canAddSelfLoop, false);
  // An unknown kind of repair is an error even for a state that does need one; it is not treated
  // as doing nothing.
  EXPECT_ANY_THROW(tools.applyProbabilityRepair(snapshot, {"n3"}, "spread", false));
}

// A repair either leaves every listed state summing to one or fails with the states it cannot
// repair, and hands back nothing: a state without edges takes a self-loop but cannot be made
// uniform, and a state that sends out more than all of its mass has no room for a self-loop.
TEST_F(ChainWorkspaceToolsTest, ARepairThatLeavesAListedStateInvalidFailsNamingIt) {
  // A sends out half its mass, B none, C all of it, D four thirds.
  const ::ChainCanvasSnapshot chain = source.parseSnapshot(
      "directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 0 1\nnode D 1 1\n"
      "edge A B 1/5\nedge A C 3/10\nedge C A 1\nedge D A 2/3\nedge D D 2/3",
      fractions);
  struct Case {
    const char* kind;
    std::vector<std::string> nodeIDs;
    bool skipNodesWithoutOutgoingEdges;
    std::string error;  // empty: every listed state sums to one afterwards
  };
  // The unknown id n9 is passed over without an error. In the fifth case B can take a loop, so
  // only D, at 4/3, is named. In the sixth D can be made uniform over its two edges, and B is
  // named once although listed twice. In the last the flag skips B, which has no edges, but B is
  // still listed and still sums to zero, so the repair fails.
  const std::vector<Case> cases = {
      {"self-loop", {"n1", "n2"}, false, ""},
      {"uniform", {"n1"}, false, ""},
      {"self-loop", {"n3", "n9"}, false, ""},
      {"uniform", {"n1", "n2"}, false, "This repair cannot make the outgoing probabilities of B sum to one."},
      {"self-loop", {"n4", "n1", "n2"}, false, "This repair cannot make the outgoing probabilities of D sum to one."},
      {"uniform", {"n2", "n4", "n2"}, false, "This repair cannot make the outgoing probabilities of B sum to one."},
      {"self-loop", {"n1", "n2"}, true, "This repair cannot make the outgoing probabilities of B sum to one."},
  };
  for (const Case& test : cases) {
    const std::string label = std::string(test.kind) + " " + test.nodeIDs.front();
    if (!test.error.empty()) {
      try {
        tools.applyProbabilityRepair(chain, test.nodeIDs, test.kind, test.skipNodesWithoutOutgoingEdges);
        ADD_FAILURE() << label << ": the repair did not fail";
      } catch (const std::exception& failure) {
        EXPECT_EQ(failure.what(), test.error) << label;
      }
      continue;
    }
    const ::ChainCanvasSnapshot repaired = tools.applyProbabilityRepair(chain, test.nodeIDs, test.kind, test.skipNodesWithoutOutgoingEdges);
    // The invalid states of the whole repaired graph are gathered, but only the listed ones must
    // be absent. After n1 and n2 are repaired, D still sums to 4/3 and may rightly appear.
    for (const ::ChainNode& node : ChainCheckerFormatting::invalidProbabilityNodes(tools.native().graph(repaired.graphJSON)))
      EXPECT_EQ(std::find(test.nodeIDs.begin(), test.nodeIDs.end(), node.id), test.nodeIDs.end()) << label << ": " << node.name;
  }
}

TEST_F(ChainWorkspaceToolsTest, StartingMassesAreTypedValidatedAndCommitted) {
  // With no masses entered there is nothing to commit, and the result is empty rather than an
  // argument with an empty list.
  EXPECT_FALSE(tools.commitStartingDistribution(snapshot, std::nullopt, std::nullopt));
  const ChainStartingDraft typed = tools.updateStartingMass(snapshot, std::nullopt, "n1", "1", std::nullopt);
  // The draft's entries are copied into plain masses by a function called on the spot, since
  // validation takes masses and not a draft.
  const std::vector<ChainStartingMass> masses = tools.validateStartingMasses(snapshot, [&] {
    std::vector<ChainStartingMass> stored;
    for (const ChainStartingDraft::Entry& entry : typed.entries) stored.push_back({entry.stateId, entry.latex, entry.numerator, entry.denominator});
    return stored;
  }(), std::nullopt);
  // There is one mass for each state of the chain, although only n1 was typed. The check must stop
  // the test on failure, because the next line indexes the list.
  ASSERT_EQ(masses.size(), 3U);
  EXPECT_EQ(masses[0].numerator, "1");
  EXPECT_TRUE(tools.startingDistributionReady(snapshot, masses, std::nullopt));
  EXPECT_EQ(tools.commitStartingDistribution(snapshot, masses, std::nullopt), tools.startingDistributionArgument(masses));
}

TEST_F(ChainWorkspaceToolsTest, CoordinateSettingsKeepOrRewriteTheGraphText) {
  // The grid is cartesian, so a change from 8 to 12 angular divisions has nothing to act on and
  // the text stays identical. After the switch to polar, the same change rewrites it.
  EXPECT_EQ(tools.changingAngularDivisions(snapshot.graphJSON, 8, 12, "right"), snapshot.graphJSON);
  const std::string polar = tools.settingGrid(snapshot.graphJSON, "polar", 8);
  EXPECT_NE(polar, snapshot.graphJSON);
  EXPECT_NE(tools.changingAngularDivisions(polar, 8, 12, "right"), polar);
  EXPECT_EQ(EngineJSON::decode(tools.libraryDocumentJSON(polar, 12, std::nullopt)), json(R"({"angularDivisions":12})"));
  EXPECT_EQ(tools.snapshotShowingSelfLoops(source.parseSnapshot(threeStates, {"fraction", "hide", std::nullopt, false})).selfLoopDisplay,
            "show");
}

TEST_F(ChainWorkspaceToolsTest, LibraryEntriesOpenAndCompareByChainText) {
  ChainLibraryEntry entry;
  // The added spaces and newline must not count as a difference when the entry is compared further
  // down.
  entry.text = "  " + tools.native().graph(snapshot.graphJSON).chainText() + "\n";
  entry.probabilityDisplay = "decimal";
  // The prepared snapshot combines two sources: the self-loop display comes from the argument, the
  // probability display from the entry.
  const ChainPreparedLibraryEntry prepared = tools.prepareLibraryEntry(entry, "dim");
  EXPECT_EQ(prepared.snapshot.selfLoopDisplay, "dim");
  EXPECT_EQ(prepared.snapshot.probabilityDisplay, "decimal");
  EXPECT_FALSE(prepared.coupling);
  // The entry shows decimals and the snapshot fractions, yet they do not differ, because only the
  // chain itself is compared.
  EXPECT_FALSE(tools.differsFromLibraryEntry(snapshot, std::nullopt, entry));
  EXPECT_FALSE(tools.libraryCoupling(snapshot, std::nullopt));
  // An edge of probability 0 moves no mass but is still part of the chain's text, so it counts as
  // a difference.
  entry.text = threeStates + "\nedge B B 0";
  EXPECT_TRUE(tools.differsFromLibraryEntry(snapshot, std::nullopt, entry));
}

// The order of members is needed: the settings file lies in the folder, and the preferences are
// built from the tools and the settings. Destruction runs backwards, so the settings are closed
// before the folder is removed.
struct ChainWorkspaceViewPreferencesTest : ::testing::Test {
  QTemporaryDir folder;
  QSettings defaults{folder.filePath("defaults.ini"), QSettings::IniFormat};
  std::shared_ptr<ChainWorkspaceTools> tools = std::make_shared<ChainWorkspaceTools>(fixedWidth);
  ChainWorkspaceViewPreferences preferences{tools, defaults};

  // The key is spelled out instead of being asked of the preferences, so a renamed key, which
  // would lose what users have stored, makes the tests fail.
  QVariant stored() const { return defaults.value(QStringLiteral("chain-generator-live-view-prefs-v1")); }
};

TEST_F(ChainWorkspaceViewPreferencesTest, SettersNormaliseOrIgnoreAndStoreUnderTheChainKey) {
  EXPECT_EQ(preferences.key(), "chain-generator-live-view-prefs-v1");
  preferences.setSelfLoopDisplay("Dim ");
  EXPECT_EQ(preferences.snapshot()->selfLoopDisplay, "dim");
  // The preferences are stored as one JSON text under the key, so the test looks for the member
  // inside that text.
  EXPECT_NE(stored().toString().indexOf(QStringLiteral("\"selfLoopDisplay\":\"dim\"")), -1);

  // These setters do not normalise: a capital letter, a leading space or an unknown word makes
  // them ignore the call, and the stored value stays as it was. The self-loop setter above
  // differs, since it trims and lowers its input.
  const QVariant before = stored();
  preferences.setProbabilityDisplay("Fraction");
  preferences.setCanvasFrame(" on");
  preferences.setAutoFit("yes");
  EXPECT_EQ(stored(), before);
  preferences.setProbabilityDisplay("fraction");
  EXPECT_EQ(preferences.snapshot()->probabilityDisplay, "fraction");

  // Strengths follow the same rule as the tools: values out of range are clamped and NaN becomes
  // 0.55, so the setter replaces the old value even for bad input.
  const std::vector<std::pair<double, double>> strengths = {{1.7, 1}, {-0.2, 0}, {std::nan(""), 0.55}};
  for (const auto& [value, expected] : strengths) {
    preferences.setPolarEdgeCurveStrength(value);
    EXPECT_EQ(preferences.snapshot()->polarEdgeCurveStrength, expected) << value;
  }
  // The display was "dim" until now, so "show" proves that an unknown word resets it instead of
  // being ignored.
  preferences.setSelfLoopDisplay("faint");
  EXPECT_EQ(preferences.snapshot()->selfLoopDisplay, "show");

  EXPECT_TRUE(preferences.setColor(WorkspaceColorField::edgeColor, "RED"));
  // A second object over the same settings must read back the same colour, which shows that it was
  // stored and not only held in memory.
  EXPECT_EQ(ChainWorkspaceViewPreferences(tools, defaults).snapshot()->edgeColor, preferences.snapshot()->edgeColor);
}

} // namespace
} // namespace zelvora::chain_workspace_tools_tests
