// The observation side of NativeSimulationConfigurationBuilder: its two observation contexts,
// the analyses published into the active one and what is read back from it.
#include "Simulation/NativeSimulationConfigurationBuilder.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include <QCoreApplication>
#include <QThread>

#include "Engine/ChainCanonicalCodec.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "Simulation/SimulationChainGraph.hpp"

namespace zelvora {

namespace {

using Observation = NativeSimulationObservation;

constexpr const char* stationaryMessage = "Error: Configure the simulator before publishing stationary analysis.";
constexpr const char* returnTimeMessage = "Error: Configure the simulator before publishing return-time analysis.";
constexpr const char* readingMessage = "Error: Configure the simulator before reading observations.";

// Null stands for a missing member as well as for one that holds no array, so callers test a
// single pointer.
const EngineJSON::Array* arrayMember(const EngineJSON& value, std::string_view name) {
  const EngineJSON* member = value.member(name);
  return member != nullptr ? member->arrayPayload() : nullptr;
}

// Only the boolean true counts as success; a missing "ok" is taken as a failed analysis.
bool isOK(const EngineJSON& decoded) {
  const EngineJSON* ok = decoded.member("ok");
  return ok != nullptr && *ok == EngineJSON(true);
}

// An absent number becomes a default EngineJSON, so its key stays in the row instead of
// disappearing.
EngineJSON optionalInteger(const std::optional<std::int64_t>& value) { return value ? EngineJSON(*value) : EngineJSON(); }

EngineJSON observedRow(const Observation::Recurrence& entry) {
  EngineJSON::Object row{{"stateId", EngineJSON(entry.stateID)},
                         {"status", EngineJSON(entry.status)},
                         {"step", EngineJSON(entry.step)},
                         {"firstVisitStep", optionalInteger(entry.firstVisitStep)},
                         {"lastVisitStep", optionalInteger(entry.lastVisitStep)},
                         {"visitCount", EngineJSON(entry.visitCount)},
                         {"completedReturnCount", EngineJSON(entry.completedReturnCount)},
                         {"elapsedSteps", optionalInteger(entry.elapsedSteps)},
                         {"sinceLastVisit", optionalInteger(entry.sinceLastVisit)}};
  // The fraction and its value go in together or not at all: with a numerator but no denominator,
  // the row gets none of the three, so a reader that finds "value" also finds its parts.
  if (entry.numerator && entry.denominator && entry.value) {
    row.emplace("numerator", EngineJSON(*entry.numerator));
    row.emplace("denominator", EngineJSON(*entry.denominator));
    row.emplace("value", numberJSON(*entry.value));
  }
  return EngineJSON(std::move(row));
}

// The observation contexts belong to the main thread, where the controller runs.
void assertMainThread() {
  // Q_ASSERT vanishes from builds with QT_NO_DEBUG, so this catches a wrong thread in debug builds
  // only. Without an application object there is no main thread to compare with, and the check
  // passes.
  Q_ASSERT(QCoreApplication::instance() == nullptr || QThread::currentThread() == QCoreApplication::instance()->thread());
}

// Analyses published for an unchanged chain carry over to the context of its next run.
void inheritAnalyses(NativeSimulationObservationState& context, const NativeSimulationObservationState* active) {
  // The signatures must be equal, or one chain's distributions and return times would be shown for
  // another.
  if (active == nullptr || active->signature != context.signature) return;
  context.profiles = active->profiles;
  context.stationaryReady = active->stationaryReady;
  context.stationaryStatus = active->stationaryStatus;
  context.returns = active->returns;
}

} // namespace

// Each caller passes its own message, so the error names the operation that came too early. The
// reference does not own the context: it must not be kept past a call that activates another one.
NativeSimulationObservationState& NativeSimulationConfigurationBuilder::requireActive(const char* message) const {
  assertMainThread();
  if (!active) throw NativeSimulationError::invalid(message);
  return *active;
}

// Clears the old profiles along with the ready flag, so that while an analysis is pending no
// reader gets the previous one's distributions.
void NativeSimulationConfigurationBuilder::markStationaryPending() {
  ObservationState& state = requireActive(stationaryMessage);
  state.stationaryStatus = "pending";
  state.profiles.clear();
  state.stationaryReady = false;
}

void NativeSimulationConfigurationBuilder::publishStationaryAnalysis(const std::optional<EngineJSON>& analysis) {
  ObservationState& state = requireActive(stationaryMessage);
  // Collected apart from the context: if decoding or a probability throws, the active context
  // keeps what it had. An absent analysis, one that is not ok and one without classes all leave
  // this empty.
  std::vector<ObservationState::Profile> profiles;
  if (analysis) {
    const EngineJSON decoded = ChainCanonicalCodec::decode(*analysis);
    const EngineJSON::Array* classes = arrayMember(decoded, "extremalDistributions");
    if (isOK(decoded) && classes != nullptr) {
      // One profile per closed class, in the analysis's order. A class without ids or without a
      // distribution still adds its profile with that part empty, and so still counts towards
      // readiness below.
      for (const EngineJSON& closedClass : *classes) {
        ObservationState::Profile profile;
        if (const EngineJSON::Array* ids = arrayMember(closedClass, "closedClassStateIds")) profile.ids = stringItems(*ids);
        if (const EngineJSON::Array* distribution = arrayMember(closedClass, "distribution")) {
          for (const EngineJSON& entry : *distribution) {
            const EngineJSON* probability = entry.member("probability");
            // The exact rational is narrowed to a double here; 1/3, for instance, is kept as the
            // nearest double.
            const double value = canonicalRational(probability != nullptr ? *probability : EngineJSON()).doubleValue();
            profile.probabilities.push_back({SimulationChainGraph::stringMemberOrEmpty(entry, "stateId"), value});
          }
        }
        profiles.push_back(std::move(profile));
      }
    }
  }
  // Readiness and status are read from the local list before it is moved into the state; after the
  // move it could no longer be relied on to tell whether anything was found.
  state.stationaryReady = !profiles.empty();
  state.stationaryStatus = profiles.empty() ? "unavailable" : "waiting";
  state.profiles = std::move(profiles);
}

// Replaces the earlier return times whatever the outcome: an absent or failed analysis clears
// them. A successful one with an empty list stores an empty array, which the lookups treat like no
// analysis.
void NativeSimulationConfigurationBuilder::publishReturnTimeAnalysis(const std::optional<EngineJSON>& analysis) {
  ObservationState& state = requireActive(returnTimeMessage);
  std::optional<EngineJSON::Array> returns;
  if (analysis) {
    const EngineJSON decoded = ChainCanonicalCodec::decode(*analysis);
    const EngineJSON::Array* times = arrayMember(decoded, "positiveReturnTimes");
    // Copied, because `times` points into `decoded`, which ends with this block.
    if (isOK(decoded) && times != nullptr) returns = *times;
  }
  state.returns = std::move(returns);
}

NativeSimulationObservation
NativeSimulationConfigurationBuilder::observation(std::int64_t step, const std::optional<std::string>& stateID,
                                                  const std::optional<NativeSimulationPendingVisit>& pendingVisit) {
  return requireActive(readingMessage).observation(step, stateID, pendingVisit);
}

namespace {

// The theoretical return time the analysis gives for a state, the last one given for it.
const EngineJSON* theoreticalReturn(const std::optional<EngineJSON::Array>& returns, std::string_view stateID) {
  if (!returns) return nullptr;
  // Searched from the back so that the last entry wins, as it does in the map of
  // returnTimeComparison. With entries A: 3, B: 5, A: 4, the result for A is the one with 4.
  for (auto value = returns->rbegin(); value != returns->rend(); ++value) {
    const EngineJSON* id = value->member("stateId");
    if (const std::string* text = id != nullptr ? id->stringPayload() : nullptr; text != nullptr && *text == stateID)
      return &*value;
  }
  return nullptr;
}

// Shared by the whole comparison and the single row, so both give a state the same shape. A state
// without a name is shown by its id, and one without a theoretical entry gets a placeholder with
// status "unavailable", so the member is present in either case.
EngineJSON comparisonRow(const EngineJSON& node, const EngineJSON* theoretical, const Observation::Recurrence& observed) {
  const std::string id = SimulationChainGraph::stringMemberOrEmpty(node, "id");
  const std::string name = SimulationChainGraph::stringMemberOrEmpty(node, "name");
  return EngineJSON(EngineJSON::Object{
      {"stateId", EngineJSON(id)},
      {"stateName", EngineJSON(name.empty() ? id : name)},
      {"theoretical", theoretical != nullptr ? *theoretical
                                             : EngineJSON(EngineJSON::Object{{"stateId", EngineJSON(id)},
                                                                             {"status", EngineJSON("unavailable")}})},
      {"observed", observedRow(observed)}});
}

} // namespace

// Gives one row per node, in the order of the context's nodes; a node's position there is also the
// index its recurrence is asked for.
EngineJSON NativeSimulationConfigurationBuilder::returnTimeComparison(std::int64_t step) {
  const ObservationState& state = requireActive(readingMessage);
  // Each state's theoretical return time, the last one given for it, looked up once for all rows.
  std::unordered_map<std::string_view, const EngineJSON*> theoreticalByState;
  if (state.returns) {
    for (const EngineJSON& value : *state.returns) {
      const EngineJSON* stateID = value.member("stateId");
      // The keys are views into strings owned by `state.returns`, which must stay unchanged while
      // the map is in use. Assigning through the index lets a later duplicate replace an earlier
      // one.
      if (const std::string* text = stateID != nullptr ? stateID->stringPayload() : nullptr) theoreticalByState[*text] = &value;
    }
  }
  EngineJSON::Array rows;
  rows.reserve(state.nodes.size());
  for (std::size_t index = 0; index < state.nodes.size(); ++index) {
    const EngineJSON& node = state.nodes[index];
    const auto known = theoreticalByState.find(SimulationChainGraph::stringMemberOrEmpty(node, "id"));
    rows.push_back(comparisonRow(node, known != theoreticalByState.end() ? known->second : nullptr,
                                 state.recurrence(step, index)));
  }
  const EngineJSON document(EngineJSON::Object{{"key", EngineJSON("return-time")},
                                               {"theoreticalMetric", EngineJSON("positive_return_time")},
                                               {"observedMetric", EngineJSON("time_per_completed_return")},
                                               {"values", EngineJSON(std::move(rows))}});
  // The whole document leaves in the canonical encoding, unlike the plain row of returnTimeRow, so
  // a reader has to decode it first.
  return ChainCanonicalCodec::encode(document, true);
}

// Works out the recurrence of the one matching node instead of every node's. The first node with
// the id is taken, and an unknown id gives nothing rather than an error.
std::optional<EngineJSON> NativeSimulationConfigurationBuilder::returnTimeRow(std::int64_t step, std::string_view stateID) {
  const ObservationState& state = requireActive(readingMessage);
  for (std::size_t index = 0; index < state.nodes.size(); ++index) {
    const EngineJSON& node = state.nodes[index];
    if (!node.memberIsString("id", stateID)) continue;
    return comparisonRow(node, theoreticalReturn(state.returns, stateID), state.recurrence(step, index));
  }
  return std::nullopt;
}

// Tells whether the condition can no longer be met from `stateID`, judging by reachability alone:
// false means only that it is not ruled out. Without a context, or without an initial state in it,
// nothing is ruled out.
bool NativeSimulationConfigurationBuilder::isImpossible(const NativeSimulationEndCondition& condition,
                                                        const std::string& stateID, const std::string& startingStateID,
                                                        const StateSet& visited, std::int64_t step, Context context) {
  assertMainThread();
  ObservationState* state = context == Context::active ? active.get() : prepared.get();
  if (state == nullptr || !state->initial) return false;
  const StateSet& reachableSet = state->reachableSet(stateID);
  // An empty set is never met, so a hitting condition without targets counts as impossible.
  const auto meets = [&reachableSet](const StateSet& set) {
    return std::any_of(set.begin(), set.end(), [&reachableSet](const std::string& id) { return reachableSet.contains(id); });
  };
  const auto nodeIDs = SimulationChainGraph::stateIDs(state->nodes);

  using Condition = NativeSimulationEndCondition;
  if (const auto* hitting = std::get_if<Condition::Hitting>(&condition.value())) return !meets(hitting->targets);
  // Impossible when every reachable node lies inside the escape set. With the set {A, B} and B and
  // C reachable, C is a way out and the result is false.
  if (const auto* escape = std::get_if<Condition::Escape>(&condition.value()))
    return std::none_of(nodeIDs.begin(), nodeIDs.end(), [&](const std::string& id) {
      return !escape->escapeSet.contains(id) && reachableSet.contains(id);
    });
  // Reaching either side ends the run, so both must be out of reach.
  if (const auto* splitting = std::get_if<Condition::Splitting>(&condition.value()))
    return !meets(splitting->setA) && !meets(splitting->setB);
  // One unvisited node out of reach is enough. With nodes A, B and C, only A visited and only B
  // reachable, C makes the cover impossible.
  if (std::holds_alternative<Condition::Cover>(condition.value()))
    return std::any_of(nodeIDs.begin(), nodeIDs.end(),
                       [&](const std::string& id) { return !visited.contains(id) && !reachableSet.contains(id); });

  // A positive return: once the walk has moved, the start must still be reachable; at the start,
  // some positive transition must lead back to it.
  if (step >= 1) return !reachableSet.contains(startingStateID);
  // Edges of zero probability are passed over, since the walk cannot take them. From start A, an
  // edge to B with probability 1/2 settles the matter as soon as A is reachable from B; if no edge
  // leads back, the return is impossible.
  for (const auto& transition : kernelTransitions(state->graph)) {
    if (!transition.edge.memberIsString("from", startingStateID) || transition.probability.sign() <= 0) continue;
    const EngineJSON* to = transition.edge.member("to");
    if (to == nullptr || to->stringPayload() == nullptr) continue;
    if (state->reachableSet(*to->stringPayload()).contains(startingStateID)) return false;
  }
  return true;
}

// Derives the signature from the graph itself. A caller that already has it uses the other
// overload, which spares writing out the kernel again.
void NativeSimulationConfigurationBuilder::prepare(const EngineJSON& graph, const std::optional<std::string>& initialStateID,
                                                   bool activate) {
  prepare(graph, kernelSignature(graph), initialStateID, activate);
}

void NativeSimulationConfigurationBuilder::prepare(const EngineJSON& graph, std::string kernelSignature,
                                                   const std::optional<std::string>& initialStateID, bool activate) {
  assertMainThread();
  // Built to the end before it replaces `prepared`: if the reachability of the initial state
  // throws, the earlier prepared context is still in place.
  auto context = std::make_shared<ObservationState>(graph, std::move(kernelSignature), initialStateID);
  inheritAnalyses(*context, active.get());
  // A start that cannot reach the whole chain marks the run as reduced from the outset;
  // consumeVisits may set the mark later but does not clear it.
  if (initialStateID) context->reduced = context->reachability(*initialStateID).isProperSubset;
  prepared = std::move(context);
  if (activate) activatePrepared();
}

void NativeSimulationConfigurationBuilder::activatePrepared() {
  assertMainThread();
  if (!prepared) throw NativeSimulationError::invalid("Error: A prepared observation context is required.");
  // Inherited a second time, because analyses may have been published into the active context
  // between preparing this one and activating it. The copy has to come before `active` is
  // replaced.
  inheritAnalyses(*prepared, active.get());
  active = std::move(prepared);
  prepared.reset();
}

// Appends consecutive visits to the timeline. With the head at 4, three ids from step 5 are
// recorded at 5, 6 and 7, and the head becomes 7.
void NativeSimulationConfigurationBuilder::consumeVisits(std::int64_t firstStep, const std::vector<std::string>& stateIDs) {
  assertMainThread();
  // An empty batch is accepted before the checks, even with no active context.
  if (stateIDs.empty()) return;
  // The first step must follow the head directly, so that no step is skipped or recorded twice,
  // and must lie below 2^53, the range in which a double holds every integer exactly. The checks
  // come before the first change, so a refused batch leaves the timeline as it was.
  if (!active || firstStep >= (std::int64_t{1} << 53) || firstStep != active->head + 1)
    throw NativeSimulationError::invalid("RangeError: Consumed visits must extend the existing timeline.");
  ObservationState& state = *active;
  std::int64_t step = firstStep;
  for (const std::string& id : stateIDs) {
    state.visits[id].push_back(step++);
    if (state.reachability(id).isProperSubset) state.reduced = true;
  }
  state.head += static_cast<std::int64_t>(stateIDs.size());
}

} // namespace zelvora
