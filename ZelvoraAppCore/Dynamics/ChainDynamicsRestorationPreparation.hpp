#pragma once
// What the calculator rebuilds from kept results: the chain analysis panel's data from an
// "analysis.analyzeChain" result, in the panel's state order.

#include <optional>
#include <string_view>

#include "Chain/ChainGraph.hpp"
#include "Engine/EngineJSON.hpp"
#include "Workspace/ChainAnalysisData.hpp"

namespace zelvora::ChainDynamicsRestorationPreparation {

// The panel's record for the chain, with state lists ordered by name ("az") or by the chain's
// node order (any other order); nothing when the result is not an object with "ok" true.
// Throws the canonical codec's error for a value that does not decode.
std::optional<ChainAnalysisData> restoredAnalysis(const ChainGraph& chain, const EngineJSON& result,
                                                  std::string_view stateOrder);

} // namespace zelvora::ChainDynamicsRestorationPreparation
