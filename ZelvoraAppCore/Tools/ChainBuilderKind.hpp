#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "Chain/ChainValue.hpp"

namespace zelvora {

// The preset families of the chain builder. The raw value is the family's identity and the key
// under which the preset builders know it.
class ChainBuilderKind {
public:
  enum Case { coin, hypercube, random, complete, path, bipartite, grid, star, cycle, circulant };

  // Both bounds inclusive.
  struct SizeRange {
    double lower = 0;
    double upper = 0;
    friend bool operator==(const SizeRange&, const SizeRange&) = default;
  };

  constexpr ChainBuilderKind(Case kind) : case_(kind) {}

  // Exactly one of the ten raw values, case-sensitively; nothing for any other text.
  static std::optional<ChainBuilderKind> fromRawValue(std::string_view rawValue);
  // In the order the builder lists them.
  static const std::array<ChainBuilderKind, 10>& allCases();

  constexpr Case kind() const { return case_; }
  std::string_view rawValue() const;
  std::string_view id() const { return rawValue(); }
  std::string_view title() const;
  std::string_view summary() const;
  // The parameter offered as the family's size field; empty for the coin family.
  std::string_view sizeKey() const;
  SizeRange sizeRange() const;
  // The parameters with which the builder catalogue draws the family's card.
  ChainObject catalogParameters() const;

  friend constexpr bool operator==(ChainBuilderKind, ChainBuilderKind) = default;

private:
  Case case_;
};

} // namespace zelvora

template <> struct std::hash<zelvora::ChainBuilderKind> {
  std::size_t operator()(zelvora::ChainBuilderKind kind) const noexcept { return std::hash<int>{}(kind.kind()); }
};
