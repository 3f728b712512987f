#pragma once
// Node placement on the two canvas grids. On a polar grid the full turn is split into
// `angularDivisions` sectors; ray 0 points along the polar axis ("up" is +y, anything else +x) and
// rays are numbered toward increasing angle. Every operation returns a new graph.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Chain/ChainGraph.hpp"

namespace ChainCoordinates {

// A typed division count: ASCII digits only (leading zeros allowed), finite, at least 3.
std::optional<double> parseNumber(std::string_view text);

// On a polar grid, re-places the nodes one division at a time from the previous count to the new
// one (when both lie in 3...2^53-1); the new count is stored in every case. A cartesian graph is
// returned unchanged. The axis given here, not the graph's, orients the rays.
ChainGraph changingAngularDivisions(const ChainGraph& graph, std::int64_t previousDivisions, std::int64_t newDivisions,
                                    std::string_view polarAxis);

// The nodes re-placed as changingAngularDivisions does.
std::vector<ChainNode> placeOnDivisions(std::vector<ChainNode> nodes, std::int64_t previousDivisions,
                                        std::int64_t newDivisions, std::string_view polarAxis);

// Turns every node with the axis so it keeps its ray and radius. Throws what reading the graph's
// JSON back throws.
ChainGraph changingPolarAxis(const ChainGraph& graph, std::string_view polarAxis);

// Sets the grid (divisions only for "polar") and the axis "right"; nodes stay where they are.
// Throws what reading the graph's JSON back throws.
ChainGraph settingGrid(const ChainGraph& graph, std::string_view grid, std::int64_t angularDivisions);

}  // namespace ChainCoordinates
