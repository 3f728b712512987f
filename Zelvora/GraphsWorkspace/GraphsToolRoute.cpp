/*
 * Turns tool routes into text and back: fromRawValue() compares the text with rawValue() of each
 * route in allCases(), so a new case must be added to both.
 */
#include "GraphsWorkspace/GraphsToolRoute.hpp"

const std::array<GraphsToolRoute, 7>& GraphsToolRoute::allCases() {
  static const std::array<GraphsToolRoute, 7> cases{settings, colors, interactions, clear, builder, export_, calculate};
  return cases;
}

std::string_view GraphsToolRoute::rawValue() const {
  switch (case_) {
    case settings: return "settings";
    case colors: return "colors";
    case interactions: return "interactions";
    case clear: return "clear";
    case builder: return "builder";
    // The enumerator ends in an underscore because export is a C++ keyword.
    case export_: return "export";
    case calculate: return "calculate";
  }
  return {};
}

std::optional<GraphsToolRoute> GraphsToolRoute::fromRawValue(std::string_view rawValue) {
  for (const GraphsToolRoute route : allCases())
    if (route.rawValue() == rawValue) return route;
  return std::nullopt;
}
