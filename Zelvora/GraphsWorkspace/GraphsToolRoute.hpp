#pragma once
// The tool a graphs workspace has open over its canvas; at most one at a time. A route's identity
// is its raw value, the case name.

#include <array>
#include <optional>
#include <string_view>

class GraphsToolRoute {
 public:
  enum Case { settings, colors, interactions, clear, builder, export_, calculate };

  constexpr GraphsToolRoute(Case route) : case_(route) {}

  // Exactly one of the raw values, letter case included; nothing for any other text.
  static std::optional<GraphsToolRoute> fromRawValue(std::string_view rawValue);
  static const std::array<GraphsToolRoute, 7>& allCases();

  constexpr Case route() const { return case_; }
  std::string_view rawValue() const;
  // Shown as a panel over the workspace; settings and colours open as canvas menus instead.
  bool isModal() const { return case_ != settings && case_ != colors; }

  friend constexpr bool operator==(GraphsToolRoute, GraphsToolRoute) = default;

 private:
  Case case_;
};
