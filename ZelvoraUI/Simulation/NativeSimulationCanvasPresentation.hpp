#pragma once

#include <optional>
#include <set>
#include <string>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "Simulation/NativeSimulationEndCondition.hpp"
#include "NativeSimulationWalker.hpp"

namespace zelvora {

// The presentation the simulator's canvas draws: the chain without grid, the walker and the lit
// edges, and the marks of the run's start and of its end condition's states.
namespace NativeSimulationCanvasPresentation {

inline constexpr double targetRingRadius = 0.43;

::NativeChainCanvasPresentation make(const ChainCanvasSnapshot& snapshot, const NativeSimulationWalker& walker,
                                     const std::optional<NativeSimulationEndCondition>& condition,
                                     const std::optional<std::string>& startStateID,
                                     const std::set<std::string, std::less<>>& visitedStateIDs,
                                     const std::optional<std::string>& contourPath);

} // namespace NativeSimulationCanvasPresentation

} // namespace zelvora
