/*
 * Holds the fixed facts of each graph family and looks them up by a switch over the stored case.
 * The raw value ties them together: fromRawValue finds a family by it, and prepareCatalogPreview
 * hands it to the builder with the catalogue parameters. A new family needs its branches here and
 * an entry in allCases, since fromRawValue searches that array alone.
 */
#include "Builders/GraphsBuilderKind.hpp"

#include "Tools/SystemRandomUnit.hpp"

using zelvora::EngineJSON;

std::optional<GraphsBuilderKind> GraphsBuilderKind::fromRawValue(std::string_view rawValue) {
  // The match is exact and case-sensitive: "erdos-renyi" gives random, while "random" or "Grid"
  // gives nothing.
  for (const GraphsBuilderKind kind : allCases()) {
    if (kind.rawValue() == rawValue) return kind;
  }
  return std::nullopt;
}

const std::array<GraphsBuilderKind, 5>& GraphsBuilderKind::allCases() {
  static const std::array<GraphsBuilderKind, 5> cases = {complete, grid, random, bipartite, hypercube};
  return cases;
}

std::string_view GraphsBuilderKind::rawValue() const {
  switch (case_) {
    case complete: return "complete";
    case grid: return "grid";
    case random: return "erdos-renyi";
    case bipartite: return "bipartite";
    case hypercube: return "hypercube";
  }
  return {};
}

std::string_view GraphsBuilderKind::title() const {
  switch (case_) {
    case complete: return "Complete Graph";
    case grid: return "Grid";
    case random: return "G(n,p) Random Graph";
    case bipartite: return "Bipartite Graph";
    case hypercube: return "n-Dimensional Cube";
  }
  return {};
}

std::string_view GraphsBuilderKind::summary() const {
  switch (case_) {
    case complete: return "Equivalent to a G(n,p) random graph with p = 1.";
    case grid: return "Create a rectangular grid with horizontal and vertical edges, without diagonals or wraparound.";
    case random:
      return "Generate an undirected, unweighted G(n,p) graph, independently including each possible edge with probability p.";
    case bipartite:
      return "Create two sides with 1\u2013" "30 vertices each. Include every edge between the sides, or uncheck to sample each "
             "cross-side edge with probability p.";
    case hypercube: return {};
  }
  return {};
}

// The view calls front() on this list to choose the focused field, so a family must not return an
// empty one. The probability "p" is absent because it is no integer field.
std::vector<std::string_view> GraphsBuilderKind::parameterKeys() const {
  switch (case_) {
    case complete:
    case random: return {"n"};
    case grid: return {"rows", "columns"};
    case bipartite: return {"left", "right"};
    case hypercube: return {"dimension"};
  }
  return {};
}

// One bound serves all of a family's integer fields: a grid may reach 50 by 50, and dimension 7
// already means 128 vertices.
int GraphsBuilderKind::maximum() const {
  switch (case_) {
    case hypercube: return 7;
    case bipartite: return 30;
    default: return 50;
  }
}

EngineJSON GraphsBuilderKind::catalogParameters() const {
  switch (case_) {
    case complete: return EngineJSON::Object{{"n", "5"}};
    case grid: return EngineJSON::Object{{"rows", "3"}, {"columns", "3"}};
    case random: return EngineJSON::Object{{"n", "12"}, {"p", "1"}, {"live", true}};
    case bipartite: return EngineJSON::Object{{"left", "3"}, {"right", "4"}};
    case hypercube: return EngineJSON::Object{{"dimension", "3"}};
  }
  return EngineJSON::Object{};
}

// Works from the catalogue parameters alone, so neither typed texts nor earlier draws affect the
// picture.
zelvora::GraphsPreparedBuilder GraphsBuilderKind::prepareCatalogPreview(const Prepare& prepare) const {
  const std::function<double()> fresh = &zelvora::systemRandomUnit;
  return prepare(std::string(rawValue()), catalogParameters(), fresh);
}
