/*
 * Checks how chain matrices and groups of zero-probability edges are turned into LaTeX, native
 * math cells and labels. Small graphs are compared with literal text, while larger matrices are
 * compared cell by cell with what the single-value function gives for the same number, so the two
 * forms must agree. Matrices are handed over as decoded engine values whose rows and columns
 * follow the graph's node order, and the sorted state order is applied to both. Broken input falls
 * into two kinds: missing cells become dashes, and unreadable ones throw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/ChainSourceError.hpp"
#include "Tools/ChainToolPresentation.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_matrix_formulas_tests {
namespace {

namespace Tools = ChainToolPresentation;

// Ids follow the position, n0, n1 and so on, so nodes stay distinct even when names repeat, and
// edges can refer to them by id.
ChainGraph graphNamed(std::vector<std::string> names) {
  ChainGraph graph;
  for (std::size_t index = 0; index < names.size(); ++index)
    graph.nodes.push_back(ChainNode{"n" + std::to_string(index), names[index], 0, 0, false, {}});
  return graph;
}

// Builds the decoded value directly, with both parts as strings, as the engine writes its
// rationals.
EngineJSON rational(const char* numerator, const char* denominator) {
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("rational")},
                                       {"numerator", EngineJSON(numerator)},
                                       {"denominator", EngineJSON(denominator)}});
}

const std::string dash = "\\text{\u2013}";

TEST(ChainMatrixFormulas, TypesetsRowsInStateOrderWithMarkedCells) {
  const ChainGraph graph = graphNamed({"b", "A", "c"});
  // Row i, column j holds (3i + j) / 10; nodes are b, A, c.
  EngineJSON::Array rows;
  // The two indices can be read off each value: 0.70 is row 2, column 1. A swapped row or column,
  // or a transposed matrix, would therefore show in the text below.
  for (int i = 0; i < 3; ++i) {
    EngineJSON::Array row;
    for (int j = 0; j < 3; ++j) row.push_back(rational(std::to_string(3 * i + j).c_str(), "10"));
    rows.emplace_back(std::move(row));
  }
  // Sorting gives A, b, c, which are nodes 1, 0, 2. The first row shown is thus node 1's, with
  // columns 1, 0, 2: 4/10, 3/10 and 5/10. An exact zero is written as "0" and not as "0.00".
  const ChainMatrixPresentation byName = Tools::matrixLatex(graph, EngineJSON(rows), "decimal", "az", 1);
  EXPECT_EQ(byName.stateOrderLatex, "\\text{State order: } \\mathrm{A},\\ \\mathrm{b},\\ \\mathrm{c}");
  ASSERT_TRUE(byName.nativeMath.has_value());
  EXPECT_EQ(byName.nativeMath->latex, "\\left[\\;\\begin{matrix}"
                                      "0.40 & 0.30 & 0.50 \\\\ 0.10 & 0 & 0.20 \\\\ 0.70 & 0.60 & 0.80"
                                      "\\end{matrix}\\;\\right]");
  EXPECT_EQ(byName.nativeMath->rowStretch, 1.16);
  // The value belongs to presentations of a single number; for a matrix the cells carry the
  // values.
  EXPECT_EQ(byName.nativeMath->value, std::nullopt);

  // Each cell carries its header and is marked up as a single value would be.
  const std::vector<std::size_t> order{1, 0, 2};
  std::string expected = "{\\def\\arraystretch{1.16}\\begin{bmatrix}";
  for (std::size_t r = 0; r < 3; ++r) {
    if (r > 0) expected += " \\\\ ";
    for (std::size_t c = 0; c < 3; ++c) {
      const auto cell = Tools::exactValueMath(ExactRational(static_cast<long>(3 * order[r] + order[c]), 10), "decimal",
                                              graph.nodes[order[r]].name, graph.nodes[order[c]].name, 1);
      EXPECT_EQ(byName.nativeMath->cells->at(r).at(c), cell.value);
      expected += (c > 0 ? " & " : "") + cell.latex;
    }
  }
  EXPECT_EQ(byName.latex, expected + "\\end{bmatrix}}");
  EXPECT_EQ(byName.nativeMath->cells->at(0).at(1).tooltip, "A → b");
  EXPECT_NE(byName.latex.find("chain-matrix-exact-value=true"), std::string::npos);
  EXPECT_FALSE(byName.approximate);

  // The order name is case-sensitive: "AZ" is not "az", so the nodes keep their own order. Two
  // steps add "in 2 steps" to the tooltip, while one step adds nothing.
  const ChainMatrixPresentation inNodeOrder = Tools::matrixLatex(graph, EngineJSON(rows), "decimal", "AZ", 2);
  EXPECT_EQ(inNodeOrder.stateOrderLatex, "\\text{State order: } \\mathrm{b},\\ \\mathrm{A},\\ \\mathrm{c}");
  EXPECT_EQ(inNodeOrder.nativeMath->cells->at(0).at(1).tooltip, "b → A in 2 steps");
}

// A matrix large enough to have its rows made on several threads is made as a small one is: each
// row in its place, approximate when any cell is, and failing as its first row to fail does.
TEST(ChainMatrixFormulas, ALargeMatrixIsMadeAsASmallOneIs) {
  constexpr std::size_t n = 50;
  std::vector<std::string> names;
  // 37 and 50 share no factor, so the names are s0 to s49 in mixed order, each once: node 1 is
  // s37, node 2 is s24. Sorting then has real work to do and no ties to settle.
  for (std::size_t i = 0; i < n; ++i) names.push_back("s" + std::to_string((i * 37) % n));
  const ChainGraph graph = graphNamed(names);
  const auto value = [](std::size_t i, std::size_t j) {
    // The single 1/1009 sits in the last node's row. That node is s13, so after sorting its row is
    // in the middle of the matrix, and the approximate flag has to be gathered from there. The
    // other values run from 0/10 to 10/10.
    return i == n - 1 && j == 3 ? ExactRational(1, 1009) : ExactRational(static_cast<long>((i * n + j) % 11), 10);
  };
  EngineJSON::Array rows;
  for (std::size_t i = 0; i < n; ++i) {
    EngineJSON::Array row;
    for (std::size_t j = 0; j < n; ++j) {
      // Writes the same number into the matrix that value() later gives to the expected cells, so
      // both sides start from one source.
      const auto [numerator, denominator] = Tools::exactTexts(value(i, j));
      row.push_back(rational(numerator.c_str(), denominator.c_str()));
    }
    rows.emplace_back(std::move(row));
  }
  const ChainMatrixPresentation matrix = Tools::matrixLatex(graph, EngineJSON(rows), "fraction", "az", 1);
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  // Uses the function under test for the order; its own rules are checked in
  // StatesSortByNameNumericallyAndStably.
  Tools::sortStatesByName(graph, order);
  ASSERT_TRUE(matrix.nativeMath.has_value());
  ASSERT_EQ(matrix.nativeMath->cells->size(), n);
  std::string expected = "{\\def\\arraystretch{1.16}\\begin{bmatrix}";
  for (std::size_t r = 0; r < n; ++r) {
    if (r > 0) expected += " \\\\ ";
    for (std::size_t c = 0; c < n; ++c) {
      const auto cell = Tools::exactValueMath(value(order[r], order[c]), "fraction", names[order[r]], names[order[c]], 1);
      EXPECT_EQ(matrix.nativeMath->cells->at(r).at(c), cell.value) << r << ", " << c;
      expected += (c > 0 ? " & " : "") + cell.latex;
    }
  }
  EXPECT_EQ(matrix.latex, expected + "\\end{bmatrix}}");
  EXPECT_TRUE(matrix.approximate);

  // Two unreadable cells, in rows 10 and 40: the failure is row 10's.
  const EngineJSON unreadable[] = {EngineJSON(EngineJSON::Object{{"numerator", EngineJSON("1")}}),
                                   EngineJSON(EngineJSON::Object{{"numerator", EngineJSON("x")}, {"denominator", EngineJSON("2")}})};
  // Returns the message of the exception, or "none" when the matrix was made without one.
  const auto failure = [&](const EngineJSON& matrixValue, const ChainGraph& chain) {
    try {
      Tools::matrixLatex(chain, matrixValue, "fraction", "", 1);
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
    return std::string("none");
  };
  // Each bad cell is first tried in a matrix of one cell, which gives the message it causes by
  // itself.
  std::vector<std::string> alone;
  for (const EngineJSON& cell : unreadable)
    alone.push_back(failure(EngineJSON(EngineJSON::Array{EngineJSON(EngineJSON::Array{cell})}), graphNamed({"A"})));
  // With equal messages the last check would hold whichever row had failed first.
  ASSERT_NE(alone[0], alone[1]);
  EngineJSON::Array broken = rows;
  // The order name is empty, so rows stay in node order and row 10 comes before row 40. Even if
  // another thread reaches row 40 sooner, its error must not win.
  broken[10] = EngineJSON(EngineJSON::Array(n, unreadable[0]));
  broken[40] = EngineJSON(EngineJSON::Array(n, unreadable[1]));
  EXPECT_EQ(failure(EngineJSON(broken), graph), alone[0]);
}

TEST(ChainMatrixFormulas, MissingAndMisshapenCellsShowEnDashes) {
  const ChainGraph graph = graphNamed({"A", "B"});
  const NativeMathValue dashCell{dash, std::nullopt, std::nullopt, std::nullopt};
  const std::string dashRow = dash + " & " + dash;
  struct Case {
    const char* name;
    EngineJSON matrix;
    std::string firstRow;
    std::string secondRow;
  };
  // What is absent or has the wrong shape is filled with dashes up to the graph's size of two by
  // two; the graph, not the value, sets the dimensions. A null cell counts as absent, and a plain
  // number 0 is accepted as a cell.
  const Case cases[] = {
      {"not an array", EngineJSON("P"), dashRow, dashRow},
      {"one row", EngineJSON(EngineJSON::Array{EngineJSON(EngineJSON::Array{rational("1", "2"), rational("1", "2")})}),
       "\\frac{1}{2} & \\frac{1}{2}", dashRow},
      {"short row, null cell, row not an array",
       EngineJSON(EngineJSON::Array{EngineJSON(EngineJSON::Array{EngineJSON()}), EngineJSON(1)}), dashRow, dashRow},
      {"plain zero and one cells",
       EngineJSON(EngineJSON::Array{EngineJSON(EngineJSON::Array{EngineJSON(0), rational("1", "1")})}), "0 & 1", dashRow},
  };
  for (const Case& c : cases) {
    const ChainMatrixPresentation matrix = Tools::matrixLatex(graph, c.matrix, "fraction", "", 1);
    EXPECT_EQ(matrix.nativeMath->latex,
              "\\left[\\;\\begin{matrix}" + c.firstRow + " \\\\ " + c.secondRow + "\\end{matrix}\\;\\right]")
        << c.name;
    // No case supplies a cell in the second row and column, so this one is a dash throughout, with
    // no value, tooltip or other detail.
    EXPECT_EQ(matrix.nativeMath->cells->at(1).at(1), dashCell) << c.name;
    EXPECT_FALSE(matrix.approximate) << c.name;
  }
  const ChainMatrixPresentation dashes = Tools::matrixLatex(graph, EngineJSON(), "fraction", "", 1);
  EXPECT_EQ(dashes.latex, "{\\def\\arraystretch{1.16}\\begin{bmatrix}" + dashRow + " \\\\ " + dashRow + "\\end{bmatrix}}");

  // A graph without nodes still gives complete brackets and the state order label, with nothing
  // between or after them.
  const ChainMatrixPresentation empty = Tools::matrixLatex(graphNamed({}), EngineJSON(), "fraction", "az", 1);
  EXPECT_EQ(empty, (ChainMatrixPresentation{"{\\def\\arraystretch{1.16}\\begin{bmatrix}\\end{bmatrix}}",
                                            "\\text{State order: } ", false,
                                            NativeMathPresentation{"\\left[\\;\\begin{matrix}\\end{matrix}\\;\\right]", 1.16,
                                                                   std::vector<std::vector<NativeMathValue>>{},
                                                                   std::nullopt}}));

  // A string is present but is not a number the reader takes, so the whole matrix throws. Only an
  // absent cell is excused with a dash.
  const EngineJSON unreadable(EngineJSON::Array{EngineJSON(EngineJSON::Array{EngineJSON("1/2")})});
  EXPECT_THROW(Tools::matrixLatex(graph, unreadable, "fraction", "", 1), ChainSourceError);
}

TEST(ChainMatrixFormulas, ApproximateOnlyInFractionDisplay) {
  const ChainGraph graph = graphNamed({"A"});
  // 1/1009 is exact as stored; the flag depends on the chosen display and not on the number alone.
  const EngineJSON tiny(EngineJSON::Array{EngineJSON(EngineJSON::Array{rational("1", "1009")})});
  EXPECT_TRUE(Tools::matrixLatex(graph, tiny, "fraction", "", 1).approximate);
  EXPECT_FALSE(Tools::matrixLatex(graph, tiny, "decimal", "", 1).approximate);
}

TEST(ChainMatrixFormulas, StatesSortByNameNumericallyAndStably) {
  const ChainGraph graph = graphNamed({"s10", "b", "s2", "B", "a", "b"});
  std::vector<std::size_t> indices{0, 1, 2, 3, 4, 5};
  Tools::sortStatesByName(graph, indices);
  // By position this reads a, b, b, B, s2, s10. Lower case comes before upper case when the
  // letters are equal, s2 comes before s10 because digits compare as a number, and the two equal
  // names keep their order, 1 before 5.
  EXPECT_EQ(indices, (std::vector<std::size_t>{4, 1, 5, 3, 2, 0}));
}

TEST(ChainMatrixFormulas, ZeroEdgeGroupLabels) {
  ChainGraph graph = graphNamed({"S", "A", "B"});
  const auto edge = [](std::string id, std::string from, std::string to) {
    return ChainEdge{id, from, to, std::string("0"), std::nullopt, std::nullopt, std::nullopt, {}};
  };
  // The last edge points to an id that no node has, which its label shows as "?".
  graph.edges = {edge("loop", "n0", "n0"), edge("ab", "n1", "n2"), edge("ba", "n2", "n1"), edge("dangling", "n1", "gone")};
  using Groups = std::vector<ChainZeroProbabilityEdgeGroup>;
  // The empty group and the group whose first id matches no edge yield no label, so six groups
  // give four results. The surviving ones keep their order.
  const Groups groups{{{"loop"}}, {{"ab", "ba"}}, {{"ab"}}, {{}}, {{"unknown", "ab"}}, {{"dangling"}}};
  const std::vector<ChainZeroEdgeGroup> directed{
      {{"loop"}, "S self loop"}, {{"ab", "ba"}, "A→B"}, {{"ab"}, "A→B"}, {{"dangling"}, "A→?"}};
  // In a directed chain a group is labelled by its first edge, so the pair ab and ba reads "A→B".
  EXPECT_EQ(Tools::zeroEdgeGroups(graph, groups), directed);

  graph.mode = "undirected";
  const auto undirected = Tools::zeroEdgeGroups(graph, groups);
  // Only a pair gets the two-way arrow; a single edge keeps its direction even in an undirected
  // chain.
  EXPECT_EQ(undirected.at(1), (ChainZeroEdgeGroup{{"ab", "ba"}, "A↔B"}));
  EXPECT_EQ(undirected.at(2), (ChainZeroEdgeGroup{{"ab"}, "A→B"}));
  // The public form finds the groups itself: the pair a↔b is one group in an undirected chain.
  graph.edges.pop_back();
  EXPECT_EQ(Tools::zeroEdgeGroups(graph),
            (std::vector<ChainZeroEdgeGroup>{{{"loop"}, "S self loop"}, {{"ab", "ba"}, "A↔B"}}));
}

} // namespace
} // namespace zelvora::chain_matrix_formulas_tests
