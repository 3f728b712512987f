#pragma once
// The dynamics calculator's road to Ostrel. These are its state selection helpers: the chain's
// state ids, selections filtered against them, escape targets, point-mass starts and per-state
// entries. Pure; every list keeps the order it is given in (node order for the chain's ids).

#include <set>
#include <string>
#include <vector>

#include "Chain/ChainNode.hpp"
#include "Dynamics/ChainDynamicsInputs.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora::ChainDynamicsEngine {

using StateIDSet = std::set<std::string, std::less<>>;

// The id of every node, in node order.
std::vector<std::string> stateIDs(const std::vector<ChainNode>& nodes);

// The ids that are known and not yet seen, in their given order; each kept id joins `seen`, so
// repeats are dropped.
std::vector<std::string> knownStateIDs(const std::vector<std::string>& ids, const StateIDSet& known, StateIDSet& seen);

// The escape card's targets: the chain's ids, in node order, outside the inputs' escape set.
std::vector<std::string> escapeTargetStateIDs(const std::vector<std::string>& stateIDs,
                                              const ChainDynamicsInputs& inputs);

// The ids not in `excluded`, order kept.
std::vector<std::string> stateIDsOutside(const std::vector<std::string>& ids, const StateIDSet& excluded);

// One {"stateId", "probability"} entry per node: 1 for the inputs' start state, 0 elsewhere.
EngineJSON pointMassDistribution(const std::vector<ChainNode>& nodes, const ChainDynamicsInputs& inputs);

// The entry (an empty object when it is not one) with "stateId" set to the node's id.
EngineJSON entryWithStateID(const ChainNode& node, const EngineJSON& entry);

} // namespace zelvora::ChainDynamicsEngine
