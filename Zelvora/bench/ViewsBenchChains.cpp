/*
 * Builds benchmark chains as text: two header lines, a line for each node with its position, then
 * lines for the edges with their probabilities. The grid and the complete graph are written here
 * directly, the cube comes from ChainBuilders, and the long-name case rewrites a small grid.
 * Probabilities are written as fractions, not rounded decimals.
 */
#include "ViewsBenchChains.hpp"

#include <algorithm>
#include <numeric>
#include <vector>

#include "Chain/ChainBuilders.hpp"

namespace ViewsBenchChains {
namespace {

std::string fraction(int numerator, int denominator) {
  const int g = std::gcd(numerator, denominator);
  numerator /= g;
  denominator /= g;
  return denominator == 1 ? std::to_string(numerator) : std::to_string(numerator) + "/" + std::to_string(denominator);
}

std::string cell(int row, int column) { return "r" + std::to_string(row) + "c" + std::to_string(column); }

}  // namespace

std::string gridWalk(int rows, int columns) {
  std::string text = "directed\ncartesian\n";
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) text += "node " + cell(r, c) + " " + std::to_string(2 * c) + " " + std::to_string(2 * r) + "\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      std::vector<std::string> neighbours;
      if (r > 0) neighbours.push_back(cell(r - 1, c));
      if (r + 1 < rows) neighbours.push_back(cell(r + 1, c));
      if (c > 0) neighbours.push_back(cell(r, c - 1));
      if (c + 1 < columns) neighbours.push_back(cell(r, c + 1));
      text += "edge " + cell(r, c) + " " + cell(r, c) + " 1/2\n";
      // Half the probability stays in the cell and the other half is split evenly: a corner with 2
      // neighbours gives each 1/4, an inner cell with 4 gives each 1/8.
      const std::string share = fraction(1, 2 * static_cast<int>(neighbours.size()));
      for (const std::string& to : neighbours) text += "edge " + cell(r, c) + " " + to + " " + share + "\n";
    }
  }
  return text;
}

std::string completeDigraph(int states) {
  // Nodes wrap after ten to a row: s12 has i = 11 and lands at 2 2.
  const int perRow = std::min(states, 10);
  std::string text = "directed\ncartesian\n";
  for (int i = 0; i < states; ++i)
    text += "node s" + std::to_string(i + 1) + " " + std::to_string(2 * (i % perRow)) + " " + std::to_string(2 * (i / perRow)) + "\n";
  const std::string share = fraction(1, states - 1);
  for (int i = 0; i < states; ++i)
    for (int j = 0; j < states; ++j)
      if (i != j) text += "edge s" + std::to_string(i + 1) + " s" + std::to_string(j + 1) + " " + share + "\n";
  return text;
}

std::string cube(int dimension) { return ChainBuilders::hypercube(std::to_string(dimension), true, "1/2").chainText(); }

std::string longName(int letters) {
  std::string text = gridWalk(2, 2);
  const std::string name(static_cast<std::size_t>(letters), 'a');
  // The search resumes past the inserted name, so new text is not scanned again. The node line and
  // the edges naming r0c0 change alike, which keeps them matching.
  for (std::size_t at = text.find("r0c0"); at != std::string::npos; at = text.find("r0c0", at + name.size())) text.replace(at, 4, name);
  return text;
}

}  // namespace ViewsBenchChains
