/*
 * Holds one table row of fixed facts per family and answers the accessors from it, with the enum
 * value as the row index. fromRawValue goes the other way by searching allCases for a matching raw
 * value. The catalogue parameters are kept apart from the table, in a switch that builds a new
 * object on each call.
 */
#include "Tools/ChainBuilderKind.hpp"

#include <initializer_list>
#include <string>
#include <utility>

namespace zelvora {

namespace {

// The fixed facts of one family. sizeKey names a single field even where a family has two, as with
// "rows" for the grid, and sizeRange is the range that goes with it. The coin family has a range
// but an empty key.
struct KindInfo {
  std::string_view rawValue;
  std::string_view title;
  std::string_view sizeKey;
  ChainBuilderKind::SizeRange sizeRange;
  std::string_view summary;
};

// In the order of ChainBuilderKind::Case.
constexpr KindInfo kinds[] = {
    {"coin-patterns", "Coin Patterns", "", {1, 50},
     "Generate a Markov chain that tracks which of two coin-toss patterns appears first, where p is the probability "
     "of heads on each toss."},
    {"hypercube", "n-Dimensional Cube", "n", {1, 7},
     "Generate the random walk on an n-dimensional cube with 2\u207F states."},
    {"erdos-renyi", "G(n,p) Random Graph", "n", {1, 50},
     "Generate the uniform random walk on a G(n,p) graph, independently including each possible edge with "
     "probability p."},
    {"complete", "Complete Graph", "n", {1, 50},
     "Generate the uniform random walk on a complete graph with 1\u201350 states."},
    {"path", "Path", "n", {1, 50},
     "Move right with probability p and left with probability 1 \u2212 p at interior states. At the endpoints, either "
     "always move inward or replace outward moves with a self-loop. A one-state path stays at its only state."},
    {"bipartite", "Complete Bipartite", "left", {1, 30},
     "Generate the uniform random walk on a complete bipartite graph with 1\u201330 states on each side."},
    {"grid", "Grid", "rows", {1, 50},
     "Create a rectangular grid with horizontal and vertical edges, without diagonals or wraparound."},
    {"star", "Star", "leaves", {3, 49},
     "Generate the uniform random walk on a star with 3\u201349 leaves arranged around its center."},
    {"cycle", "Cycle", "n", {3, 50},
     "Move clockwise with probability p, stay with probability h, and move counterclockwise with probability "
     "1 \u2212 p \u2212 h. The probabilities p and h must sum to at most 1. Use 3\u201350 states."},
    {"circulant", "Circulant Graph", "n", {3, 50},
     "Familiar examples include the five-pointed star (pentagram: 5 nodes, jump 2) and the six-pointed star "
     "(hexagram: 6 nodes, jump 2)."},
};

// The index is not checked: the enum counts from 0 for coin, so a case added or moved in
// ChainBuilderKind::Case needs its row added or moved in the same way, or families get each
// other's texts or a read past the table.
const KindInfo& info(ChainBuilderKind kind) { return kinds[static_cast<std::size_t>(kind.kind())]; }

// Numbers are stored as texts too, so "n" holds the string "3" and not an integer.
ChainObject texts(std::initializer_list<std::pair<const char*, const char*>> members) {
  ChainObject object;
  for (const auto& [key, text] : members) object.set(key, ChainValue::string(text));
  return object;
}

} // namespace

std::optional<ChainBuilderKind> ChainBuilderKind::fromRawValue(std::string_view rawValue) {
  for (const ChainBuilderKind kind : allCases())
    if (kind.rawValue() == rawValue) return kind;
  return std::nullopt;
}

const std::array<ChainBuilderKind, 10>& ChainBuilderKind::allCases() {
  // This list is written out separately from the enum and the table. A family left out of it could
  // not be found by fromRawValue.
  static constexpr std::array<ChainBuilderKind, 10> cases{coin, hypercube, random, complete, path,
                                                          bipartite, grid, star, cycle, circulant};
  return cases;
}

std::string_view ChainBuilderKind::rawValue() const { return info(*this).rawValue; }
std::string_view ChainBuilderKind::title() const { return info(*this).title; }
std::string_view ChainBuilderKind::summary() const { return info(*this).summary; }
std::string_view ChainBuilderKind::sizeKey() const { return info(*this).sizeKey; }
ChainBuilderKind::SizeRange ChainBuilderKind::sizeRange() const { return info(*this).sizeRange; }

// These values are independent of the form's defaults: the bipartite card is 3 by 4, while a new
// form starts at 3 by 3.
ChainObject ChainBuilderKind::catalogParameters() const {
  switch (case_) {
  case coin:
    return texts({{"patternA", "HHH"}, {"patternB", "THH"}, {"p", "1/2"}});
  case hypercube:
    return texts({{"n", "3"}});
  case random: {
    // With p = 1 every possible edge is included, 12 * 11 / 2 = 66 of them.
    // ChainBuilderRandomMorph::nodeCount repeats the 12 and has to change along with it.
    ChainObject parameters = texts({{"n", "12"}, {"p", "1"}});
    parameters.set("live", ChainValue::boolean(true));
    return parameters;
  }
  case complete:
  // Both families get the same object, so the complete graph also carries "p" and "boundary".
  case path:
    return texts({{"n", "5"}, {"p", "1/2"}, {"boundary", "bounce"}});
  case bipartite:
    return texts({{"left", "3"}, {"right", "4"}});
  case grid:
    return texts({{"rows", "3"}, {"columns", "3"}});
  case star:
    return texts({{"leaves", "6"}});
  case cycle:
    return texts({{"n", "6"}, {"p", "1/2"}, {"h", "0"}});
  case circulant:
    return texts({{"n", "12"}, {"jumps", "1,3"}});
  }
  // Reached only if case_ holds a value outside the ten enumerators.
  return {};
}

} // namespace zelvora
