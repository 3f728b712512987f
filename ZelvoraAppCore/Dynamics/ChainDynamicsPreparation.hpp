#pragma once
// What the calculator decides about a chain before it asks the engine: the structural signature
// that keys the retained profile, whether a card's inputs can be calculated, and whether the
// chain is well formed. Pure.

#include <functional>
#include <string>
#include <string_view>

#include "Chain/ChainGraph.hpp"
#include "Dynamics/ChainDynamicsInputs.hpp"
#include "Dynamics/ChainDynamicsValidation.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora::ChainDynamicsPreparation {

// {"mode","nodes":[[id, uniform]...],"edges":[[from, to, weight or null]...]}: changes exactly
// when the structure an engine profile describes changes, never with names or positions.
std::string structuralSignature(const ChainGraph& chain);

// The chain by state positions: {"mode","nodes":[[name, uniform]...],"edges":[[from, to, weight]...]}
// with the edges sorted by their texts. Unchanged by new state ids or another edge order; the
// calculator keys its history by it.
std::string engineGraph(const ChainGraph& chain);

// The card's graph signature (catalogue or calculator key) from the chain itself, for when no
// graph JSON text is at hand: the structural signature for spectral and coalescence; mode, each
// state's id, name and uniform flag, and the edges whole for mixing, return and distribution;
// mode, nodes and edges whole for every other card. Throws the encoder's and the chain value
// conversion's errors.
std::string graphSignature(std::string_view cardKey, const ChainGraph& chain);

// The exact-value viewer's details for a result row's link and the value's exact fraction: the
// value id and reduced scale of a usable link, and the fraction (scaled when the link says so)
// with its digit counts. Throws ChainDynamicsError for a fraction or scale that does not read.
EngineJSON exactValueURL(std::string_view link, std::string_view fraction);

// The line a running mixing or conductance card shows for an engine progress document (canonical
// form); empty for every other card. Throws the canonical codec's error.
std::string progressText(std::string_view cardKey, const EngineJSON& progress);

// The card's engine value (canonical) reduced to what the card shows for the inputs' start state;
// values without a per-state part come back unchanged. Throws the canonical codec's errors.
EngineJSON storedMetadata(std::string_view cardKey, const EngineJSON& value, const ChainDynamicsInputs& inputs);

// At least one state, distinct non-empty ids, every edge between states, every probability row
// valid. Never throws.
bool isWellFormedChain(const ChainGraph& chain);

// Whether the card (catalogue or calculator key) may run with the inputs on the chain. Throws
// only the canonical codec's error of a stored starting distribution that does not decode.
ChainDynamicsValidation validation(std::string_view cardKey, const ChainGraph& chain, const ChainDynamicsInputs& inputs);
// The same, asking `wellFormed` (isWellFormedChain of `chain`, as its holder keeps it) only for the
// cards that need it: a dense chain's probability rows are summed once, not at every question.
ChainDynamicsValidation validation(std::string_view cardKey, const ChainGraph& chain, const ChainDynamicsInputs& inputs,
                                   const std::function<bool()>& wellFormed);

} // namespace zelvora::ChainDynamicsPreparation
