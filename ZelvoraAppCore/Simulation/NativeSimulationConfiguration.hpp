#pragma once

#include <string>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "ExactValues/ExactRational.hpp"
#include "Simulation/NativeSimulationTransition.hpp"

namespace zelvora {

// What the engine needs to create a run, with what the controller keeps of it.
struct NativeSimulationConfiguration {
  EngineJSON canonical;  // the single argument of "simulation.create"
  std::vector<std::string> stateIDs;
  std::vector<NativeSimulationTransition> transitions;  // position i is edge index i
  std::string seed;  // decimal, 0 to 2^64 - 1
};

// One edge of the chain graph with its exact probability, reduced.
struct NativeSimulationKernelTransition {
  EngineJSON edge;
  ExactRational probability;
};

} // namespace zelvora
