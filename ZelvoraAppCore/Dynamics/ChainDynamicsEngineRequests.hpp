#pragma once
// The dynamics calculator's requests to Ostrel: one road for every request, the structural
// profile kept in the domain, the card dispatch and the simulator's theoretical values. Every
// operation runs on the GUI thread and suspends only at engine requests (which encode their
// arguments and decode their result on the pool); the domain's profile fields are read and
// written on the GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Chain/ChainGraph.hpp"
#include "Dynamics/ChainDynamicsInputs.hpp"
#include "Engine/EngineJSON.hpp"
#include "Engine/EngineRequestTransport.hpp"

namespace zelvora {
class ChainDynamicsDomain;
}

namespace zelvora::ChainDynamicsEngine {

using ProgressHandler = std::function<void(const EngineJSON&)>;

// What a failed request says when the engine gave no usable message.
inline constexpr std::string_view genericFailureMessage = "The chain worker request failed.";

// Encodes the arguments in canonical tagged form on the pool, sends them through the domain's
// client and returns the result, decoded on the pool. An engine failure becomes ChainDynamicsError with the engine's
// message; a request whose token was stopped ends with CancellationError.
QCoro::Task<EngineJSON> execute(std::shared_ptr<ChainDynamicsDomain> domain, std::string operation,
                                std::vector<EngineJSON> arguments, std::string requestID,
                                EngineProgressHandler progress, std::stop_token stopToken);

// Calls the handler with the value later, on the GUI thread, in a turn of its own.
void forwardProgress(const EngineJSON& value, ProgressHandler handler);

// The chain's structural profile: the retained one when it belongs to the same structure, else
// asked of the engine under requestID + ":profile" and retained while the structure is current.
QCoro::Task<EngineJSON> buildStructuralProfile(std::shared_ptr<ChainDynamicsDomain> domain, ChainGraph chain,
                                               std::string requestID, std::stop_token stopToken);

// Expected cover times from every state under requestID + ":cover", certified with the chain's
// structural profile when the engine could not answer exactly, the five-dimensional hypercube's
// stored exact value supplied and linked, and every entry marked with whether an exact value is
// available.
QCoro::Task<EngineJSON> coverTimes(ChainGraph chain, EngineJSON::Object options, std::string requestID,
                                   std::shared_ptr<ChainDynamicsDomain> domain, std::stop_token stopToken);
bool needsCertifiedCover(const EngineJSON& result);
EngineJSON annotateCoverEntry(const EngineJSON& entry, const EngineJSON::Object& linkFields);

// One card calculation: the card's requests and their result in canonical tagged form.
QCoro::Task<EngineJSON> calculate(std::string requestID, std::string cardKey, ChainGraph chain,
                                  ChainDynamicsInputs inputs, ProgressHandler progress,
                                  std::shared_ptr<ChainDynamicsDomain> domain, std::stop_token stopToken);

// The simulator's exact value for an end condition (canonical tagged), "Unavailable" for a null
// condition and "∞" for an empty target set, both without a request.
QCoro::Task<EngineJSON> simulationTheory(ChainGraph chain, EngineJSON endCondition, std::string requestID,
                                         std::shared_ptr<ChainDynamicsDomain> domain, std::stop_token stopToken);

// The first element whose "stateId" reads as the id (an element without one reads as "").
const EngineJSON* stateEntry(const EngineJSON::Array& entries, std::string_view stateID);

// The display value of a simulator result's entry, canonical tagged: an exact fraction with its
// approximation, "∞", an estimate, a precomputed text, or "Unavailable".
EngineJSON simulationValue(const EngineJSON& result, const EngineJSON* entry);

} // namespace zelvora::ChainDynamicsEngine
