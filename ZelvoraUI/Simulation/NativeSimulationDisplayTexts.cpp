/*
 * Derives the simulator's controls and longer texts from a snapshot, an observation or an
 * experiment summary. Controls come from ordered checks on the run's state, where the first match
 * decides. Distribution rows join observed and stationary probabilities by state id and take their
 * display names from a map built out of the canvas snapshot. Report and return lines read loosely
 * typed JSON, so absent or unreadable numbers become a dash and an unreadable exact value becomes
 * "Unavailable". Nothing is kept between calls; each function depends on its arguments alone.
 */
#include "NativeSimulationDisplay.hpp"

#include <exception>
#include <unordered_map>

#include "Dynamics/ChainDynamicsEngineRequests.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "ExactValues/ToFixedString.hpp"
#include "Export/ChainJavaScriptJSON.hpp"

namespace zelvora::NativeSimulationDisplay {

namespace {

using Glyph = ZelvoraSimulationTransportGlyph;

constexpr std::string_view dash = "\u2014";
constexpr std::string_view separator = " \u00b7 ";

// An absent or unreadable count shows as a dash, which keeps it distinct from a real count of 0.
std::string countText(const EngineJSON* value) {
  const std::optional<double> number = ChainDynamicsValues::doubleMember(value);
  return number ? ChainJavaScriptJSON::numberText(*number) : std::string(dash);
}

using Probabilities = std::optional<std::vector<NativeSimulationObservation::Probability>>;

// Each state's probability, the first entry of a state standing for it.
std::unordered_map<std::string_view, double> probabilitiesByState(const Probabilities& entries) {
  // The keys are views of the entries' state ids, not copies, so the map must not outlive the
  // observation it was built from. Since emplace leaves an existing key alone, a repeated state
  // keeps its first probability.
  std::unordered_map<std::string_view, double> found;
  if (!entries) return found;
  found.reserve(entries->size());
  for (const auto& entry : *entries) found.emplace(entry.stateID, entry.probability);
  return found;
}

std::string probabilityText(const std::unordered_map<std::string_view, double>& probabilities, std::string_view stateID) {
  const auto found = probabilities.find(stateID);
  return found != probabilities.end() ? toFixedString(found->second, 3) : std::string(dash);
}

std::string stringOrEmpty(const EngineJSON* value) {
  const std::string* text = value != nullptr ? value->stringPayload() : nullptr;
  return text != nullptr ? *text : std::string();
}

} // namespace

bool TransportState::isEnabled(Glyph glyph) const {
  for (const TransportButton& button : buttons)
    if (button.glyph == glyph) return button.enabled;
  return false;
}

bool runExists(const NativeSimulationSnapshot& snapshot) {
  return snapshot.initialStateID.has_value() && !snapshot.isStarting;
}

TransportState transportState(const NativeSimulationSnapshot& snapshot, std::int64_t presentedCursor,
                              const std::optional<NativeSimulationResult>& completion, bool isBusy) {
  const bool ready = runExists(snapshot) && !isBusy;
  const bool back = ready && presentedCursor > 0;
  // Either a completion or the timeline head can lie ahead of the cursor. With the cursor at 30,
  // the head at 25 and a completion at step 40, skipping forward is enabled because 30 < 40;
  // without the completion it would be disabled.
  const bool forward =
      ready && ((completion && presentedCursor < completion->step) || presentedCursor < snapshot.timelineHead);
  const bool playing = snapshot.phase == NativeSimulationSnapshot::Phase::playing;
  // The order here is the order on screen. Next needs no step ahead of the cursor, unlike skip
  // forward, while play or pause also requires that the run has left the configuring phase.
  return TransportState{{{{Glyph::skipBack, back},
                          {Glyph::previous, back},
                          {playing ? Glyph::pause : Glyph::play,
                           ready && snapshot.phase != NativeSimulationSnapshot::Phase::configuring},
                          {Glyph::next, ready},
                          {Glyph::skipForward, forward}}}};
}

std::string_view title(Action action) {
  switch (action) {
  case Action::start: return "Start";
  case Action::cancel: return "Cancel";
  case Action::runAgain: return "Run again";
  case Action::replay: return "Replay";
  case Action::continue_: return "Continue";
  case Action::stop: return "Stop";
  }
  return "";
}

bool isPrimary(Action action) { return action == Action::start || action == Action::runAgain; }

std::vector<Action> actions(const NativeSimulationSnapshot& snapshot, bool hasCondition, bool hasCompletion,
                            bool readyActionPending) {
  // The checks run from most to least pressing: a pending ready action offers Cancel even while
  // the run is starting, and a starting run without one offers nothing at all.
  if (readyActionPending) return {Action::cancel};
  if (snapshot.isStarting) return {};
  if (!snapshot.initialStateID) return {Action::start};
  // A run that ended by meeting its condition offers Run again, Replay, Continue and Stop. One
  // whose condition became impossible without a completion has nothing to replay or continue from,
  // so it offers Run again and Stop.
  if (hasCondition && (hasCompletion || snapshot.impossibleResult)) {
    std::vector<Action> list{Action::runAgain};
    if (hasCompletion) list.insert(list.end(), {Action::replay, Action::continue_});
    list.push_back(Action::stop);
    return list;
  }
  return {Action::stop};
}

StateNames stateNames(const ChainCanvasSnapshot& snapshot) {
  StateNames names;
  for (const auto& node : snapshot.nodes) names.emplace(node.id, node.name);
  return names;
}

std::string stateName(const StateNames& names, std::string_view stateID) {
  const auto found = names.find(stateID);
  return found != names.end() ? found->second : std::string(stateID);
}

std::optional<std::string> statusText(const NativeSimulationSnapshot& snapshot,
                                      const std::optional<NativeSimulationEndCondition>& condition,
                                      const std::optional<std::string>& actionError,
                                      const std::optional<std::string>& storageError) {
  // Errors come before progress and results, so a failure is not hidden behind "Starting…" or an
  // earlier outcome. Among them the snapshot's own error wins over the action error, and that over
  // the storage error.
  if (snapshot.error) return snapshot.error;
  if (actionError) return actionError;
  if (storageError) return storageError;
  if (snapshot.isStarting) return "Starting\u2026";
  // A result without a condition, or with a kind not named below, falls through to the check for
  // an impossible result.
  if (snapshot.result && condition) {
    const std::string step = std::to_string(snapshot.result->step);
    const std::string kind = condition->kind();
    if (kind == "hitting") return "Hit the target set at step " + step + ".";
    if (kind == "escape") return "Left the escape set at step " + step + ".";
    if (kind == "splitting")
      return std::string(snapshot.result->outcome == "a" ? "Reached set A first" : "Reached set B first") +
             ", at step " + step + ".";
    if (kind == "return") return "Returned to the start at step " + step + ".";
    if (kind == "cover") return "Visited every state by step " + step + ".";
  }
  if (snapshot.impossibleResult)
    return "The end condition can no longer be met (step " + std::to_string(snapshot.impossibleResult->step) + ").";
  return std::nullopt;
}

std::vector<DistributionRow> distributionRows(const NativeSimulationObservation& observation, const StateNames& names) {
  const bool unique = observation.stationaryStatus == "unique";
  // Looked up by state: a scan of the entries for each row is quadratic in the states.
  const auto observed = probabilitiesByState(observation.observed);
  // Unless the status is "unique", this map stays empty and the whole stationary column shows
  // dashes, even if the observation carries stationary entries.
  const auto stationary = unique ? probabilitiesByState(observation.stationary) : decltype(observed){};
  std::vector<DistributionRow> rows;
  rows.reserve(observation.observedNodeOrder.size());
  // The node order decides which rows exist and how they are sorted; a state without a probability
  // keeps its row and shows a dash.
  for (const std::string& id : observation.observedNodeOrder)
    rows.push_back({id, stateName(names, id), probabilityText(observed, id),
                    unique ? probabilityText(stationary, id) : std::string(dash)});
  return rows;
}

std::optional<std::string> distributionNote(const NativeSimulationObservation& observation) {
  const std::string& status = observation.stationaryStatus;
  if (status == "pending") return "Computing the stationary distribution\u2026";
  if (status == "waiting") return "The stationary distribution depends on the closed class the walk enters.";
  if (status == "unavailable") return "No stationary distribution is available.";
  const auto& context = observation.closedClassContext;
  // An entry step of 0 means that the walk began inside its closed class, so no early steps are
  // left out of the frequencies and no note is needed. An entry at step 12 produces the note.
  if (status == "unique" && context && context->conditionOnClosedClass && context->entryStep && *context->entryStep > 0)
    return "Observed frequencies count from step " + std::to_string(*context->entryStep) +
           ", when the walk entered its closed class.";
  return std::nullopt;
}

std::string theoryText(const EngineJSON& value) {
  // Decoding may throw on a malformed value. Catching that here turns it into the same fallback as
  // a value without text, so one bad result cannot stop the surrounding lines from being built.
  try {
    const EngineJSON decoded = ChainCanonicalCodec::decode(value);
    if (const std::string* text = decoded.stringPayload()) return *text;
    if (const EngineJSON* text = decoded.member("text"); text != nullptr && text->stringPayload() != nullptr)
      return *text->stringPayload();
  } catch (const std::exception&) {
  }
  return "Unavailable";
}

std::vector<std::string> reportLines(const std::optional<NativeSimulationExperimentHistory>& history,
                                     const std::optional<std::string>& theory) {
  return reportLines(history ? &*history : nullptr, theory);
}

std::vector<std::string> reportLines(const NativeSimulationExperimentHistory* history, const std::optional<std::string>& theory) {
  std::vector<std::string> lines;
  const EngineJSON* summary = history ? &history->summary : nullptr;
  const std::optional<double> runCount =
      ChainDynamicsValues::doubleMember(summary != nullptr ? summary->member("runCount") : nullptr);
  // A missing summary, an unreadable run count and a count of 0 all give the same single line.
  // Testing the summary first also lets the other branch dereference it freely.
  if (summary == nullptr || !runCount || *runCount == 0) {
    lines.emplace_back("No completed runs yet.");
  } else {
    lines.push_back("Runs: " + countText(summary->member("runCount")) + std::string(separator) +
                    "Samples: " + countText(summary->member("sampleCount")));
    const std::string kind = stringOrEmpty(summary->member("kind"));
    if (kind == "hitting" || kind == "escape" || kind == "return" || kind == "cover") {
      const std::optional<double> mean = ChainDynamicsValues::doubleMember(summary->member("meanStoppingTime"));
      lines.push_back("Mean stopping time: " + (mean ? toFixedString(*mean, 2) : std::string(dash)));
    } else if (kind == "splitting") {
      const EngineJSON* counts = summary->member("counts");
      const EngineJSON* proportions = summary->member("proportions");
      // Shares are added when the summary has a non-null proportions member. Counts of 3, 2 and 0
      // with shares 0.6, 0.4 and 0 give "A first: 3 (0.60)", "B first: 2 (0.40)" and "Neither: 0
      // (0.00)" on one line; without proportions the brackets disappear.
      const bool bracketed = proportions != nullptr && !proportions->isNull();
      const auto part = [&](std::string_view label, std::string_view key) {
        std::string text = std::string(label) + countText(counts != nullptr ? counts->member(key) : nullptr);
        if (bracketed) {
          const std::optional<double> share = ChainDynamicsValues::doubleMember(proportions->member(key));
          text += " (" + (share ? toFixedString(*share, 2) : std::string(dash)) + ")";
        }
        return text;
      };
      lines.push_back(part("A first: ", "a") + std::string(separator) + part("B first: ", "b") +
                      std::string(separator) + part("Neither: ", "neither"));
    }
  }
  // The exact value is appended whether or not runs exist, so it can follow "No completed runs
  // yet."
  if (theory) lines.push_back("Exact: " + *theory);
  return lines;
}

std::string returnLine(const EngineJSON& row, const StateNames& names) {
  const EngineJSON* id = row.member("stateId");
  const std::string stateID = id != nullptr && id->stringPayload() != nullptr ? *id->stringPayload() : std::string();
  const EngineJSON* observed = row.member("observed");
  std::string observedPart = "observed " + std::string(dash);
  // The dash set above stays unless the status is "finite" and both the mean and the return count
  // can be read. A value of 4.5 with 2 returns gives "observed 4.50 over 2 returns".
  if (observed != nullptr && observed->memberIsString("status", "finite")) {
    const std::optional<double> value = ChainDynamicsValues::doubleMember(observed->member("value"));
    const std::optional<std::int64_t> returns = ChainDynamicsValues::integerMember(observed->member("completedReturnCount"));
    if (value && returns)
      observedPart = "observed " + toFixedString(*value, 2) + " over " + std::to_string(*returns) +
                     (*returns == 1 ? " return" : " returns");
  }
  // simulationValue takes an object ahead of the value, and this function receives just the row,
  // so a minimal one holding ok = true is built here.
  const EngineJSON ok(EngineJSON::Object{{"ok", EngineJSON(true)}});
  const std::string exactPart = theoryText(ChainDynamicsEngine::simulationValue(ok, row.member("theoretical")));
  return "Return time to " + stateName(names, stateID) + ": " + observedPart + std::string(separator) + "exact " + exactPart;
}

} // namespace zelvora::NativeSimulationDisplay
