/*
 * Selects and filters state ids and builds per-state JSON entries for the engine requests, keeping
 * no state between calls.
 */
#include "Dynamics/ChainDynamicsEngine.hpp"

#include "Dynamics/ChainDynamicsValues.hpp"

namespace zelvora::ChainDynamicsEngine {

std::vector<std::string> stateIDs(const std::vector<ChainNode>& nodes) {
  std::vector<std::string> ids;
  ids.reserve(nodes.size());
  for (const ChainNode& node : nodes) ids.push_back(node.id);
  return ids;
}

// An unknown id is rejected before it can enter `seen`. Passing the same `seen` to several calls
// keeps their lists disjoint, the first call winning.
std::vector<std::string> knownStateIDs(const std::vector<std::string>& ids, const StateIDSet& known, StateIDSet& seen) {
  std::vector<std::string> kept;
  for (const std::string& id : ids)
    if (known.contains(id) && seen.insert(id).second) kept.push_back(id);
  return kept;
}

// Escape ids that are not in the chain are ignored: for states A, B, C and an escape set of C, X
// the targets are A, B. An empty escape set leaves every state as a target.
std::vector<std::string> escapeTargetStateIDs(const std::vector<std::string>& stateIDs,
                                              const ChainDynamicsInputs& inputs) {
  StateIDSet seen;
  const std::vector<std::string> escapeSet =
      knownStateIDs(inputs.escapeSetStateIDs, StateIDSet(stateIDs.begin(), stateIDs.end()), seen);
  return stateIDsOutside(stateIDs, StateIDSet(escapeSet.begin(), escapeSet.end()));
}

std::vector<std::string> stateIDsOutside(const std::vector<std::string>& ids, const StateIDSet& excluded) {
  std::vector<std::string> outside;
  for (const std::string& id : ids)
    if (!excluded.contains(id)) outside.push_back(id);
  return outside;
}

// Without a start state, or with one that matches no node, every probability is 0 and the entries
// do not sum to 1.
EngineJSON pointMassDistribution(const std::vector<ChainNode>& nodes, const ChainDynamicsInputs& inputs) {
  EngineJSON::Array entries;
  entries.reserve(nodes.size());
  for (const ChainNode& node : nodes) {
    const bool start = inputs.startStateID && *inputs.startStateID == node.id;
    entries.push_back(EngineJSON(EngineJSON::Object{
        {"stateId", EngineJSON(node.id)},
        {"probability", ChainDynamicsValues::rationalValue(start ? ExactRational::one() : ExactRational::zero())}}));
  }
  return EngineJSON(std::move(entries));
}

// A "stateId" already present in the entry is overwritten in the copy.
EngineJSON entryWithStateID(const ChainNode& node, const EngineJSON& entry) {
  EngineJSON result = entry.objectPayload() != nullptr ? entry : EngineJSON(EngineJSON::Object{});
  (*result.objectPayload())["stateId"] = EngineJSON(node.id);
  return result;
}

} // namespace zelvora::ChainDynamicsEngine
