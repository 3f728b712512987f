// Typeset transition matrices and their powers, and the labels of zero-probability edge groups.
#include <algorithm>
#include <numeric>

#include "Canvas/ChainParallelBatches.hpp"
#include "Chain/ChainCheckerFormatting.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "ExactValues/ChainMathFormatting.hpp"
#include "Text/UnicodeText.hpp"
#include "Tools/ChainToolPresentation.hpp"

namespace zelvora::ChainToolPresentation {

namespace {

constexpr std::string_view missingCell = "\\text{\u2013}";
// From this many cells a matrix's rows are made on several threads.
constexpr std::size_t parallelCells = 2048;

// The parts with the separator between them, inside the prefix and suffix. Made at its exact
// length: a large matrix's text is megabytes, which growing it by appending left up to twice over
// in the presentation for as long as the panel showed it.
std::string joined(const std::vector<std::string>& parts, std::string_view separator, std::string_view prefix = {},
                   std::string_view suffix = {}) {
  std::size_t length = prefix.size() + suffix.size() + (parts.empty() ? 0 : (parts.size() - 1) * separator.size());
  for (const std::string& part : parts) length += part.size();
  std::string text;
  text.reserve(length);
  text += prefix;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    if (index > 0) text += separator;
    text += parts[index];
  }
  text += suffix;
  return text;
}

// The element at column c of row r, or nothing when the matrix has no such array element or
// it is null.
const EngineJSON* matrixElement(const EngineJSON::Array* rows, std::size_t r, std::size_t c) {
  if (rows == nullptr || r >= rows->size()) return nullptr;
  const EngineJSON::Array* row = (*rows)[r].arrayPayload();
  if (row == nullptr || c >= row->size() || (*row)[c].isNull()) return nullptr;
  return &(*row)[c];
}

} // namespace

ChainMatrixPresentation matrixLatex(const ChainGraph& graph, const EngineJSON& matrix, std::string_view display,
                                    std::string_view order, std::int64_t steps) {
  std::vector<std::size_t> indices(graph.nodes.size());
  std::iota(indices.begin(), indices.end(), std::size_t{0});
  if (order == "az") sortStatesByName(graph, indices);
  const EngineJSON::Array* rows = matrix.arrayPayload();

  // Rows are made apart from one another, so a large matrix's are shared out between threads; a
  // failure is that of the first row to fail, as it would be row by row.
  const std::size_t count = indices.size();
  std::vector<std::string> markedRows(count), plainRows(count);
  std::vector<std::vector<NativeMathValue>> cells(count);
  std::vector<char> approximateRows(count, 0);
  ChainParallelBatches::forEach(count, 8, count * count >= parallelCells ? 0 : count + 1, [&](std::size_t k) {
    const std::size_t r = indices[k];
    std::vector<std::string> marked, plain;
    marked.reserve(count);
    plain.reserve(count);
    std::vector<NativeMathValue>& rowCells = cells[k];
    rowCells.reserve(count);
    for (const std::size_t c : indices) {
      if (const EngineJSON* element = matrixElement(rows, r, c)) {
        ExactValueMath cell = exactValueMath(ChainCanonicalCodec::exactRational(element), display,
                                             graph.nodes[r].name, graph.nodes[c].name, steps);
        if (cell.approximate) approximateRows[k] = 1;
        marked.push_back(std::move(cell.latex));
        plain.push_back(cell.value.latex);
        rowCells.push_back(std::move(cell.value));
      } else {
        marked.emplace_back(missingCell);
        plain.emplace_back(missingCell);
        rowCells.push_back({std::string(missingCell), std::nullopt, std::nullopt, std::nullopt});
      }
    }
    markedRows[k] = joined(marked, " & ");
    plainRows[k] = joined(plain, NativeMathPresentation::matrixColumnSeparator);
  });
  const bool approximate = std::find(approximateRows.begin(), approximateRows.end(), 1) != approximateRows.end();

  constexpr double rowStretch = 1.16;
  return {joined(markedRows, " \\\\ ", "{\\def\\arraystretch{1.16}\\begin{bmatrix}", "\\end{bmatrix}}"),
          joined(stateOrderNames(graph, indices), ",\\ ", "\\text{State order: } "), approximate,
          NativeMathPresentation{joined(plainRows, NativeMathPresentation::matrixRowSeparator, NativeMathPresentation::matrixPrefix,
                                        NativeMathPresentation::matrixSuffix),
                                 rowStretch, std::move(cells), std::nullopt}};
}

void sortStatesByName(const ChainGraph& graph, std::vector<std::size_t>& indices) {
  std::stable_sort(indices.begin(), indices.end(), [&graph](std::size_t a, std::size_t b) {
    return ChainMathFormatting::compareStateNames(graph.nodes[a].name, graph.nodes[b].name) < 0;
  });
}

std::vector<std::string> stateOrderNames(const ChainGraph& graph, const std::vector<std::size_t>& indices) {
  std::vector<std::string> names;
  for (const std::size_t index : indices) names.push_back(ChainMathFormatting::escapeLaTeXText(graph.nodes[index].name));
  return names;
}

std::vector<ChainZeroEdgeGroup> zeroEdgeGroups(const ChainGraph& graph,
                                               const std::vector<ChainZeroProbabilityEdgeGroup>& groups) {
  std::vector<ChainZeroEdgeGroup> labelled;
  for (const ChainZeroProbabilityEdgeGroup& group : groups) {
    if (group.edgeIDs.empty()) continue;
    const ChainEdge* edge = graph.edge(group.edgeIDs.front());
    if (edge == nullptr) continue;
    const auto name = [&graph](const std::string& id) {
      const ChainNode* node = graph.node(id);
      return node != nullptr ? node->name : std::string("?");
    };
    std::string label;
    if (UnicodeText::canonicallyEqual(edge->from, edge->to)) {
      label = name(edge->from) + " self loop";
    } else {
      const bool twoWay = graph.mode == "undirected" && group.edgeIDs.size() >= 2;
      label = name(edge->from) + (twoWay ? "\u2194" : "\u2192") + name(edge->to);
    }
    labelled.push_back({group.edgeIDs, std::move(label)});
  }
  return labelled;
}

std::vector<ChainZeroEdgeGroup> zeroEdgeGroups(const ChainGraph& graph) {
  return zeroEdgeGroups(graph, ChainCheckerFormatting::zeroProbabilityEdgeGroups(graph));
}

} // namespace zelvora::ChainToolPresentation
