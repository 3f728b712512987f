/*
 * Answers questions about a recorded walk from its ascending visit lists: how often states were
 * seen, which closed class holds the walker, mean return times and what can be reached.
 * observation() gathers these for one step and calls classContext twice, with and without the
 * pending visit. Visits, profiles and status are read afresh at each call, so a change to them
 * shows in the next observation. Adjacency and reachability are kept once computed, which holds
 * because graph and nodes are const.
 */
#include "Simulation/NativeSimulationObservationState.hpp"

#include <algorithm>
#include <deque>
#include <set>

#include "Simulation/NativeSimulationConfigurationBuilder.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "Simulation/SimulationChainGraph.hpp"

namespace zelvora {

namespace {

using Observation = NativeSimulationObservation;

[[noreturn]] void failChain() {
  throw NativeSimulationError::invalid("TypeError: Simulator reachability requires a valid finite Markov chain.");
}

bool contains(const std::vector<std::string>& texts, std::string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool areNonemptyAndDistinct(const std::vector<std::string>& ids) {
  const std::set<std::string_view> distinct(ids.begin(), ids.end());
  return distinct.size() == ids.size() && !distinct.contains("");
}

} // namespace

// Members are initialised in the order the header declares them, and this chain relies on it:
// nodes reads graph, nodeOrder_ reads nodes and nodeIDsValid_ reads nodeOrder_. Bad ids do not
// throw here; reachability reports them later.
NativeSimulationObservationState::NativeSimulationObservationState(EngineJSON graph, std::string signature,
                                                                   std::optional<std::string> initial)
    : graph(std::move(graph)), signature(std::move(signature)), nodes(SimulationChainGraph::nodes(this->graph)),
      initial(std::move(initial)), nodeOrder_(SimulationChainGraph::stateIDs(nodes)),
      nodeIDsValid_(areNonemptyAndDistinct(nodeOrder_)) {
  if (this->initial) visits.emplace(*this->initial, std::vector<std::int64_t>{0});
}

// Binary search, so the list must be ascending. With visits at 0, 3 and 7, a bound of 3 gives 2
// and a bound of -1 gives 0.
std::int64_t NativeSimulationObservationState::visitsUpTo(std::string_view stateID, std::int64_t bound) const {
  const auto found = visits.find(stateID);
  if (found == visits.end()) return 0;
  const auto& steps = found->second;
  return std::upper_bound(steps.begin(), steps.end(), bound) - steps.begin();
}

Observation::Reachability NativeSimulationObservationState::reachability(std::string_view x) {
  if (const auto cached = reachable.find(x); cached != reachable.end()) return cached->second;
  if (!contains(nodeOrder_, x)) throw NativeSimulationError::invalid("RangeError: Unknown simulator state: " + std::string(x));
  if (!nodeIDsValid_) failChain();
  if (!adjacency) buildAdjacency();

  std::set<std::string, std::less<>> seen{std::string(x)};
  std::deque<std::string> queue{std::string(x)};
  while (!queue.empty()) {
    const std::string state = std::move(queue.front());
    queue.pop_front();
    // at() finds every state, since buildAdjacency admits only targets that are nodes. A state is
    // queued only when first seen, so cycles end.
    for (const std::string& successor : adjacency->at(state))
      if (seen.insert(successor).second) queue.push_back(successor);
  }

  Observation::Reachability result;
  result.stateID = std::string(x);
  for (const std::string& id : nodeOrder_) (seen.contains(id) ? result.reachableStateIDs : result.unreachableStateIDs).push_back(id);
  result.isFullGraph = result.unreachableStateIDs.empty();
  result.isProperSubset = !result.isFullGraph;
  reachable.emplace(std::string(x), result);
  return result;
}

// The returned reference stays valid when other states are added later, because a std::map does
// not move its elements.
const std::set<std::string, std::less<>>& NativeSimulationObservationState::reachableSet(std::string_view x) {
  if (const auto cached = reachableSets_.find(x); cached != reachableSets_.end()) return cached->second;
  const std::vector<std::string> ids = reachability(x).reachableStateIDs;
  return reachableSets_.emplace(std::string(x), std::set<std::string, std::less<>>(ids.begin(), ids.end())).first->second;
}

// Sums are exact rationals, so three thirds make exactly 1 and no tolerance is needed. Failures
// throw before adjacency is assigned, so a rejected chain leaves it empty and the next call checks
// again.
void NativeSimulationObservationState::buildAdjacency() {
  std::map<std::string, ExactRational, std::less<>> rowSums;
  std::map<std::string, std::vector<std::string>, std::less<>> successors;
  for (const std::string& id : nodeOrder_) {
    rowSums.emplace(id, ExactRational::zero());
    successors.emplace(id, std::vector<std::string>());
  }
  for (const auto& transition : NativeSimulationConfigurationBuilder::kernelTransitions(graph)) {
    const EngineJSON* from = transition.edge.member("from");
    const EngineJSON* to = transition.edge.member("to");
    if (from == nullptr || to == nullptr || from->stringPayload() == nullptr || to->stringPayload() == nullptr) failChain();
    const auto row = rowSums.find(*from->stringPayload());
    if (row == rowSums.end() || !rowSums.contains(*to->stringPayload())) failChain();
    row->second = row->second + transition.probability;
    // An edge of probability 0 counts in the row sum but offers no move, so it is left out of the
    // successors.
    if (!transition.probability.isZero()) successors.at(row->first).push_back(*to->stringPayload());
  }
  // A node without a transition in the list keeps the sum 0 and makes the chain invalid.
  if (hasValueOtherThanOne(rowSums)) failChain();
  adjacency = std::move(successors);
}

// Finds the class holding the current state, then the earliest step at which one of its members
// was visited. The pending visit replaces stateID only when its step equals t: at step -1 with a
// visit pending at 0, t is 0 and the visit applies. The result points into profiles and must not
// outlive a change to that vector.
std::optional<NativeSimulationObservationState::ClassMatch>
NativeSimulationObservationState::classContext(std::int64_t step, const std::optional<std::string>& stateID,
                                               const std::optional<NativeSimulationPendingVisit>& pendingVisit) const {
  const std::int64_t t = std::max<std::int64_t>(step, 0);
  const bool pendingApplies = pendingVisit && pendingVisit->step == t;
  if (!pendingApplies && step < 0) return std::nullopt;
  const std::optional<std::string>& current = pendingApplies ? std::optional(pendingVisit->stateID) : stateID;
  if (!current || current->empty()) return std::nullopt;
  const auto profile = std::find_if(profiles.begin(), profiles.end(),
                                    [&](const Profile& candidate) { return contains(candidate.ids, *current); });
  if (profile == profiles.end()) return std::nullopt;

  std::optional<std::int64_t> entry;
  for (const std::string& id : profile->ids) {
    const auto found = visits.find(id);
    if (found == visits.end() || found->second.empty() || found->second.front() > t) continue;
    entry = std::min(entry.value_or(found->second.front()), found->second.front());
  }
  if (pendingApplies && contains(profile->ids, pendingVisit->stateID))
    entry = std::min(entry.value_or(pendingVisit->step), pendingVisit->step);
  if (!entry) return std::nullopt;

  Observation::ClassContext context;
  context.stateIDs = profile->ids;
  context.entryStep = entry;
  // Steps 0 to entry - 1 lie outside the class, out of t + 1 in all. For a class of 2 states
  // entered at step 3 the threshold is 0.125, so conditioning begins at t = 23, where 3 / 24 =
  // 0.125.
  context.outsideMass = static_cast<double>(*entry) / static_cast<double>(t + 1);
  context.despawnThreshold = 0.25 / static_cast<double>(profile->ids.size());
  context.conditionOnClosedClass = *context.outsideMass <= *context.despawnThreshold;
  return ClassMatch{&*profile, std::move(context)};
}

// Once conditioned, only the window from entry step e to t counts: with e = 3 and t = 23 the
// denominator is 21, and states outside the class get 0. The pending visit is added to the
// recorded ones, so one already in visits would count twice.
std::vector<Observation::Probability>
NativeSimulationObservationState::observedDistribution(std::int64_t step,
                                                       const std::optional<NativeSimulationPendingVisit>& pendingVisit,
                                                       const std::optional<ClassMatch>& closedClass) const {
  const std::int64_t t = std::max<std::int64_t>(step, 0);
  const bool conditioned = closedClass && closedClass->context.conditionOnClosedClass && closedClass->context.entryStep;
  const std::int64_t e = conditioned ? *closedClass->context.entryStep : 0;
  const auto pendingCounts = [&](const std::string& id, std::int64_t from) {
    return pendingVisit && pendingVisit->stateID == id && pendingVisit->step >= from && pendingVisit->step <= t ? 1 : 0;
  };
  std::vector<Observation::Probability> distribution;
  distribution.reserve(nodeOrder_.size());
  for (const std::string& id : nodeOrder_) {
    std::int64_t count = 0;
    if (!conditioned) {
      count = visitsUpTo(id, t) + pendingCounts(id, std::numeric_limits<std::int64_t>::min());
    } else if (contains(closedClass->context.stateIDs, id)) {
      count = visitsUpTo(id, t) - visitsUpTo(id, e - 1) + pendingCounts(id, e);
    }
    const std::int64_t denominator = conditioned ? t - e + 1 : t + 1;
    distribution.push_back({id, static_cast<double>(count) / static_cast<double>(denominator)});
  }
  return distribution;
}

std::vector<Observation::Recurrence> NativeSimulationObservationState::recurrence(std::int64_t step) const {
  std::vector<Observation::Recurrence> entries;
  entries.reserve(nodes.size());
  for (std::size_t index = 0; index < nodes.size(); ++index) entries.push_back(recurrence(step, index));
  return entries;
}

// The gaps between visits telescope, so the mean return time needs only the first and last visit.
// Visits at 2, 5 and 11 seen from m = 12 give 9 / 2 = 4.5, with elapsedSteps 10 and sinceLastVisit
// 1. A single visit fills the visit fields but stays "unavailable".
Observation::Recurrence NativeSimulationObservationState::recurrence(std::int64_t step, std::size_t nodeIndex) const {
  const std::int64_t m = std::max<std::int64_t>(std::min(head, step), 0);
  Observation::Recurrence entry;
  entry.stateID = SimulationChainGraph::stringMemberOrEmpty(nodes[nodeIndex], "id");
  entry.status = "unavailable";
  entry.step = m;
  const std::int64_t k = visitsUpTo(entry.stateID, m);
  entry.visitCount = k;
  if (k >= 1) {
    const auto& steps = visits.find(entry.stateID)->second;
    const std::int64_t first = steps.front();
    // steps.back() could lie beyond m when an earlier step is viewed, hence the index k - 1.
    const std::int64_t last = steps[static_cast<std::size_t>(k - 1)];
    entry.firstVisitStep = first;
    entry.lastVisitStep = last;
    entry.elapsedSteps = m - first;
    entry.sinceLastVisit = m - last;
    if (k >= 2) {
      entry.status = "finite";
      entry.completedReturnCount = k - 1;
      entry.numerator = last - first;
      entry.denominator = k - 1;
      entry.value = static_cast<double>(last - first) / static_cast<double>(k - 1);
    }
  }
  return entry;
}

Observation NativeSimulationObservationState::observation(std::int64_t step, const std::optional<std::string>& stateID,
                                                          const std::optional<NativeSimulationPendingVisit>& pendingVisit) {
  Observation observation;
  observation.step = step;
  const std::optional<ClassMatch> closedClass = classContext(step, stateID, pendingVisit);
  if (initial && !initial->empty()) observation.observed = observedDistribution(step, pendingVisit, closedClass);

  // Without the pending visit, the stationary part follows the recorded state, while observed and
  // closedClassContext may already use the visit about to be shown.
  const std::optional<ClassMatch> stationaryClass = classContext(step, stateID, std::nullopt);
  observation.observedNodeOrder = nodeOrder_;
  if (stationaryReady && stationaryClass) {
    observation.stationaryStatus = "unique";
    observation.stationary = stationaryClass->profile->probabilities;
    observation.stationaryContext = stationaryClass->context;
    const auto& members = stationaryClass->context.stateIDs;
    // Members of the class move behind the other states; the stable partition keeps node order
    // within both groups.
    std::stable_partition(observation.observedNodeOrder.begin(), observation.observedNodeOrder.end(),
                          [&](const std::string& id) { return !contains(members, id); });
  } else if (stationaryReady && profiles.size() == 1) {
    // With a single class the answer does not depend on where the walker is, so it is given even
    // before the class is entered, without an entry step.
    observation.stationaryStatus = "unique";
    observation.stationary = profiles.front().probabilities;
    observation.stationaryContext = Observation::ClassContext{profiles.front().ids, {}, {}, {}, false};
  } else if (stationaryReady) {
    observation.stationaryStatus = "waiting";
  } else {
    observation.stationaryStatus = stationaryStatus == "pending" ? "pending" : "unavailable";
  }
  if (closedClass) observation.closedClassContext = closedClass->context;

  observation.recurrence = recurrence(step);
  if (stateID && initial) observation.reachability = reachability(*stateID);
  observation.reducedReachabilityEncountered = reduced;
  return observation;
}

} // namespace zelvora
