#pragma once
// The conductance card's representative cut: the engine lists the minimizing cuts only as a
// count and a compact catalogue, from which one cut is rebuilt by its rank and written into the
// result with its rank and kind.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Chain/ChainConductanceCuts.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora::ChainDynamicsEngine {

// The result with the selected cut (when it is a minimizer) or a uniformly drawn one in place;
// unchanged when it has no readable count or catalogue. Throws the sampling's errors.
EngineJSON minimizerCatalog(const EngineJSON& result, const std::vector<std::string>& selectedStateIDs);

// The result with "cutRank", "representativeMinimizer" {"stateIds"} and "representativeKind" set
// for the cut of that rank. Throws "Conductance cut rank is out of range." for a rank outside.
EngineJSON representativeMinimizer(const EngineJSON& result, const ChainConductanceCuts& cuts, std::string_view rank);

// n bytes from the system's secure random source; throws ChainDynamicsError "Native
// cryptographic randomness is unavailable." when it fails.
std::vector<std::uint8_t> secureRandomBytes(std::size_t count);

} // namespace zelvora::ChainDynamicsEngine
