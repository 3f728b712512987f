#pragma once

#include <string>

#include "Engine/ChainCanonicalCodec.hpp"
#include "Engine/EngineJSON.hpp"
#include "Simulation/NativeSimulationError.hpp"

namespace zelvora::simulation_test {

inline EngineJSON json(const std::string& text) { return EngineJSON::decode(text); }

// The canonical form of a JSON text, tagged values kept.
inline EngineJSON canonical(const std::string& text) { return ChainCanonicalCodec::encode(json(text), true); }

// The message of the simulation error the operation throws, or "" when it succeeds.
template <class Operation> std::string failure(Operation operation) {
  try {
    operation();
  } catch (const NativeSimulationError& error) {
    return error.message();
  }
  return "";
}

} // namespace zelvora::simulation_test
