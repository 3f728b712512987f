#pragma once
// What the calculator rebuilds from kept results: the chain analysis panel's data from an
// "analysis.analyzeChain" result, in the panel's state order.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Chain/ChainGraph.hpp"
#include "Dynamics/ChainDynamicsInputs.hpp"
#include "Dynamics/ChainDynamicsRestoration.hpp"
#include "Engine/EngineJSON.hpp"
#include "Workspace/ChainAnalysisData.hpp"

namespace zelvora::ChainDynamicsRestorationPreparation {

// The panel's record for the chain, with state lists ordered by name ("az") or by the chain's
// node order (any other order); nothing when the result is not an object with "ok" true.
// Throws the canonical codec's error for a value that does not decode.
std::optional<ChainAnalysisData> restoredAnalysis(const ChainGraph& chain, const EngineJSON& result,
                                                  std::string_view stateOrder);

// The card's current graph signature (catalogue or calculator key), from `signature` when given,
// else from `graphJSON` when given, else from the chain itself. Throws the chosen source's errors.
std::string currentSignature(std::string_view cardKey, const ChainGraph& chain, const std::function<std::string()>& signature,
                             std::optional<std::string_view> graphJSON);

// The card's entry of the stored dynamics metadata: the inputs of a card that is calculated again
// on restoration, or the kept result of one that is not, with the chain's current signature for
// the card (as `currentSignature` finds it, only when the entry keeps a result). Throws
// ChainDynamicsError "Unknown Dynamics metadata card: " and the key for a card outside the stored
// eleven, and the canonical codec's and the signature's errors.
EngineJSON metadataEntry(std::string_view cardKey, const ChainGraph& chain, const ChainDynamicsInputs& inputs,
                         const std::optional<EngineJSON>& result, const std::function<std::string()>& signature = {},
                         std::optional<std::string_view> graphJSON = std::nullopt);
// The same with the chain asked for only when the entry reads it (a distribution's kept rows, a
// kept result's signature), so that a graph with no results kept is not decoded for it.
EngineJSON metadataEntry(std::string_view cardKey, const std::function<const ChainGraph&()>& chain, const ChainDynamicsInputs& inputs,
                         const std::optional<EngineJSON>& result, const std::function<std::string()>& signature = {},
                         std::optional<std::string_view> graphJSON = std::nullopt);

// The card as the user left it, from its stored entry (nothing or JSON null when there is none):
// inputs cleaned against the chain's current states, and either the kept result rebuilt in
// canonical tagged form (only while the stored signature equals the current one) or a request
// to calculate again. The current signature is `currentSignature`'s. Throws the metadata's failure for an unknown card, the signature's errors, the
// random source's and the cut catalogue's errors for conductance, and the canonical codec's.
ChainDynamicsRestoration restoration(std::string_view cardKey, const std::optional<EngineJSON>& storedEntry,
                                     const ChainGraph& chain, const std::function<std::string()>& signature = {},
                                     std::optional<std::string_view> graphJSON = std::nullopt);

} // namespace zelvora::ChainDynamicsRestorationPreparation
