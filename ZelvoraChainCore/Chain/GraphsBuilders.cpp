/*
 * Builds graphs from the texts of two count fields. integerParameter turns each text into a
 * bounded integer or throws, so the loops run only on small positive counts. Vertices are numbered
 * from 1 in the order they are appended, and edges refer to them by number through the same "n"
 * prefix that layoutNode writes, so the numbering of the vertex loops and of the edge loops must
 * change together.
 */
#include "Chain/GraphsBuilders.hpp"

#include <algorithm>
#include <cmath>

#include "Chain/ChainBuilderError.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/CLocaleNumber.hpp"

namespace GraphsBuilders {

std::int64_t integerParameter(std::string_view text, std::int64_t minimum, std::int64_t maximum, const std::string& message) {
  const std::string trimmed = trimmingWhitespaceAndNewlines(text);
  // Signs, points and exponents fail this test, so "+5", "5.0" and "1e1" are refused although each
  // names a whole number.
  const bool digits = !trimmed.empty() && std::ranges::all_of(trimmed, [](char c) { return c >= '0' && c <= '9'; });
  const auto value = digits ? CLocaleNumber::parseDouble(trimmed) : std::nullopt;
  // The range is checked while the value is still a double, so a digit run too long for 64 bits is
  // refused before the cast.
  if (!value || *value < static_cast<double>(minimum) || *value > static_cast<double>(maximum))
    throw ChainBuilderError("RangeError", message);
  return static_cast<std::int64_t>(*value);
}

namespace {

// A row or column of an even count is centred between two grid points. Its positions are taken to
// the point above, as the text rounds them, so a layout stays where its own text puts it: the
// spacing is kept, the whole row moves by half a unit.
double onGrid(double v) { return std::floor(v + 0.5); }

ChainNode layoutNode(std::int64_t number, double x, double y) {
  ChainNode node;
  node.id = "n" + std::to_string(number);
  node.name = std::to_string(number);
  // Two vertices in a column have y = 1.5 and -1.5, which become 2 and -1, still 3 apart.
  node.x = onGrid(x);
  node.y = onGrid(y);
  return node;
}

void appendUnitEdge(ChainGraph& graph, std::int64_t from, std::int64_t to) {
  ChainEdge edge;
  edge.id = "e" + std::to_string(graph.edges.size() + 1);
  edge.from = "n" + std::to_string(from);
  edge.to = "n" + std::to_string(to);
  edge.weight = "1";
  graph.edges.push_back(std::move(edge));
}

ChainGraph undirectedCartesian() {
  ChainGraph graph;
  graph.mode = "undirected";
  graph.grid = "cartesian";
  graph.polarAxis = "right";
  return graph;
}

}  // namespace

ChainGraph bipartite(std::string_view leftText, std::string_view rightText) {
  const std::string message = "Each side must have an integer from 1 to 30 vertices.";
  const std::int64_t left = integerParameter(leftText, 1, 30, message);
  const std::int64_t right = integerParameter(rightText, 1, 30, message);
  ChainGraph graph = undirectedCartesian();
  // The right side continues the numbering at left + 1, as the edge loop expects. With 2 and 3
  // vertices the left side is 1, 2, the right side is 3, 4, 5, and vertex 1 is joined to 3, 4 and
  // 5.
  for (const auto& [count, x, first] : {std::tuple{left, -3.0, std::int64_t{1}}, std::tuple{right, 3.0, left + 1}}) {
    for (std::int64_t i = 1; i <= count; ++i)
      graph.nodes.push_back(layoutNode(first + i - 1, x, (static_cast<double>(count - 1) * 0.5 - static_cast<double>(i - 1)) * 3));
  }
  for (std::int64_t i = 1; i <= left; ++i)
    for (std::int64_t j = 1; j <= right; ++j) appendUnitEdge(graph, i, left + j);
  return graph;
}

ChainGraph grid(std::string_view rowsText, std::string_view columnsText) {
  const std::string message = "Rows and columns must be integers from 1 to 50.";
  const std::int64_t rows = integerParameter(rowsText, 1, 50, message);
  const std::int64_t columns = integerParameter(columnsText, 1, 50, message);
  // Both counts are at most 50 here, so the product cannot overflow. 7 by 8 passes the two range
  // checks and is refused for its 56 vertices.
  if (rows * columns > 50) throw ChainBuilderError("RangeError", "The grid must have at most 50 vertices.");
  ChainGraph graph = undirectedCartesian();
  for (std::int64_t i = 0; i < rows; ++i) {
    for (std::int64_t m = 0; m < columns; ++m) {
      // Numbers run along each row. With 3 columns, i = 1 and m = 2 give k = 6, joined to 5 on its
      // left and to 3 above, both already appended.
      const std::int64_t k = i * columns + m + 1;
      graph.nodes.push_back(layoutNode(k, (static_cast<double>(m) - static_cast<double>(columns - 1) * 0.5) * 3,
                                       (static_cast<double>(rows - 1) * 0.5 - static_cast<double>(i)) * 3));
      if (m > 0) appendUnitEdge(graph, k - 1, k);
      if (i > 0) appendUnitEdge(graph, k - columns, k);
    }
  }
  return graph;
}

}  // namespace GraphsBuilders

std::optional<std::string> optionalNumberText(std::optional<double> value) {
  if (!value) return std::nullopt;
  return ChainValue::numberText(*value);
}
