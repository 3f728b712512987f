#pragma once
// The preset graph families of the graph generator. The raw value is the family's identity and the
// key under which the graph builders know it.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsSource.hpp"
#include "Workspace/WorkspaceBuilderBuildSession.hpp"

class GraphsBuilderKind {
 public:
  enum Case { complete, grid, random, bipartite, hypercube };
  // (builder key, parameters, next sample) -> the prepared graph; throws on invalid parameters.
  using Prepare = zelvora::WorkspaceBuilderBuildSession<zelvora::EngineJSON, zelvora::GraphsPreparedBuilder>::BuildFunction;

  constexpr GraphsBuilderKind(Case kind) : case_(kind) {}

  // Exactly one of the five raw values; nothing for any other text.
  static std::optional<GraphsBuilderKind> fromRawValue(std::string_view rawValue);
  // In the order of the catalogue.
  static const std::array<GraphsBuilderKind, 5>& allCases();

  constexpr Case kind() const { return case_; }
  std::string_view rawValue() const;
  std::string_view id() const { return rawValue(); }
  std::string_view title() const;
  // The line under the form; empty for the cube.
  std::string_view summary() const;
  // The integer fields' keys, the first one focused when the page lands.
  std::vector<std::string_view> parameterKeys() const;
  // The integer fields' upper bound.
  int maximum() const;
  // The parameters the catalogue picture is built with.
  zelvora::EngineJSON catalogParameters() const;
  // The catalogue picture: the family built from its catalogue parameters with fresh draws.
  zelvora::GraphsPreparedBuilder prepareCatalogPreview(const Prepare& prepare) const;

  friend constexpr bool operator==(GraphsBuilderKind, GraphsBuilderKind) = default;

 private:
  Case case_;
};

template <> struct std::hash<GraphsBuilderKind> {
  std::size_t operator()(GraphsBuilderKind kind) const noexcept { return std::hash<int>{}(kind.kind()); }
};
