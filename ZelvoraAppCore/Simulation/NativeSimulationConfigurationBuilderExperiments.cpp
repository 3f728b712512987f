// The experiment side of NativeSimulationConfigurationBuilder: cohort records of configured runs,
// restore plans of saved checkpoints and the history of an experiment.
#include "Simulation/NativeSimulationConfigurationBuilder.hpp"

#include <set>

#include "Engine/ChainCanonicalCodec.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "Simulation/SimulationChainGraph.hpp"
#include "Simulation/SimulationExperimentRecords.hpp"

namespace zelvora {

namespace {

// Part of each cohort key and checked on restore, so changing this text separates new runs from
// stored cohorts and makes their checkpoints fail.
constexpr const char* generatorName = "splitmix64-v1";

// The one failure for all of restorePlan's own checks, so the message does not tell which of them
// failed.
[[noreturn]] void failCheckpoint() {
  throw NativeSimulationError::invalid("TypeError: The saved experiment checkpoint is invalid.");
}

// The member when it is present and not null.
const EngineJSON* presentMember(const EngineJSON& value, std::string_view name) {
  const EngineJSON* member = value.member(name);
  return member != nullptr && !member->isNull() ? member : nullptr;
}

// A null value, a missing member and a member without a string value all give nothing, so callers
// can pass an optional parent without testing it.
std::optional<std::string> textMember(const EngineJSON* value, std::string_view name) {
  const EngineJSON* member = value != nullptr ? value->member(name) : nullptr;
  return member != nullptr ? member->stringValue() : std::nullopt;
}

// Lets a record keep a key whose value is unknown, with null in it, instead of dropping the key.
EngineJSON memberOrNull(const EngineJSON& value, std::string_view name) {
  const EngineJSON* member = value.member(name);
  return member != nullptr ? *member : EngineJSON();
}

// A result's stopping step as a number: an integer as it is, a decimal as its double, else 0.
double stoppingStep(const EngineJSON& run) {
  // Needs a run that has a result, since the pointer is used untested; experimentHistory passes
  // only runs from its completed list.
  const EngineJSON* step = run.member("result")->member("step");
  if (step == nullptr) return 0;
  if (const auto* integer = step->integerPayload()) return static_cast<double>(*integer);
  if (const auto* decimal = step->decimalPayload()) return decimal->nearestDouble();
  return 0;
}

// Only for a run with a result, which experimentHistory tests first. The keys are the same for
// each run except completedAt.
EngineJSON report(const EngineJSON& run) {
  const EngineJSON& result = *run.member("result");
  // An empty text becomes null, so readers have one form for "no value" to handle.
  const auto nonemptyText = [&result](std::string_view name) {
    const std::optional<std::string> text = textMember(&result, name);
    return text && !text->empty() ? EngineJSON(*text) : EngineJSON();
  };
  EngineJSON::Object report{{"runId", memberOrNull(run, "id")},
                            {"sequence", memberOrNull(run, "sequence")},
                            {"cohortKey", memberOrNull(run, "cohortKey")},
                            {"seed", EngineJSON(experimentSeedText(run.member("seed")))},
                            {"kind", EngineJSON(textMember(&result, "kind").value_or(""))},
                            {"stoppingTime", memberOrNull(result, "step")},
                            {"terminalStateId", nonemptyText("stateId")},
                            {"outcome", nonemptyText("outcome")}};
  // Left out when the run lacks it, unlike the other keys, which are then null.
  if (const EngineJSON* completedAt = run.member("completedAt")) report.emplace("completedAt", *completedAt);
  return EngineJSON(std::move(report));
}

// runCount counts all completed runs, while sampleCount and the statistics use only the samples,
// where a repeated seed counts once. Ten completed runs of which two share a seed give a runCount
// of 10 and a sampleCount of 9.
EngineJSON summary(const EngineJSON* cohort, const std::vector<const EngineJSON*>& completed,
                   const std::vector<const EngineJSON*>& samples) {
  EngineJSON::Object summary{{"runCount", EngineJSON(static_cast<std::int64_t>(completed.size()))},
                             {"sampleCount", EngineJSON(static_cast<std::int64_t>(samples.size()))}};
  const EngineJSON* specification = cohort != nullptr ? cohort->member("runSpecification") : nullptr;
  const std::optional<std::string> kind =
      specification != nullptr && specification->objectPayload() != nullptr ? textMember(specification, "kind") : std::nullopt;
  // Without a cohort or a text kind there is no statistic to choose, so the summary ends with both
  // counts and a null metric.
  if (!kind) {
    summary.emplace("metric", EngineJSON());
    return EngineJSON(std::move(summary));
  }
  summary.emplace("kind", EngineJSON(*kind));
  // Made a double once, so the divisions below do not truncate.
  const auto sampleCount = static_cast<double>(samples.size());
  // Splitting is summarised by outcome shares and writes no metric member. Of 8 samples with 5
  // ending in a and 2 in b, neither is 1 and the proportions are 0.625, 0.25 and 0.125.
  if (*kind == "splitting") {
    std::int64_t a = 0, b = 0;
    for (const EngineJSON* run : samples) {
      const EngineJSON* result = run->member("result");
      a += result->memberIsString("outcome", "a") ? 1 : 0;
      b += result->memberIsString("outcome", "b") ? 1 : 0;
    }
    // Taken as the remainder, so the three counts always add up to the sample count, whatever
    // other outcome a result holds.
    const std::int64_t neither = static_cast<std::int64_t>(samples.size()) - a - b;
    const auto proportion = [sampleCount](std::int64_t count) { return numberJSON(static_cast<double>(count) / sampleCount); };
    summary.emplace("counts", EngineJSON(EngineJSON::Object{{"a", EngineJSON(a)}, {"b", EngineJSON(b)}, {"neither", EngineJSON(neither)}}));
    summary.emplace("proportions", EngineJSON(EngineJSON::Object{
                                       {"a", proportion(a)}, {"b", proportion(b)}, {"neither", proportion(neither)}}));
  } else if (*kind == "hitting" || *kind == "escape" || *kind == "return" || *kind == "cover") {
    // Stopping steps of 3, 5 and 10 give a total of 18 and a mean of 6. A result without a numeric
    // step adds 0 but still counts in the divisor.
    double total = 0;
    for (const EngineJSON* run : samples) total += stoppingStep(*run);
    summary.emplace("metric", EngineJSON("mean_stopping_time"));
    summary.emplace("totalStoppingTime", numberJSON(total));
    // No samples give a null mean instead of 0 divided by 0.
    summary.emplace("meanStoppingTime", samples.empty() ? EngineJSON() : numberJSON(total / sampleCount));
  } else {
    // A kind such as "unconditioned" has no statistic here; its metric is null.
    summary.emplace("metric", EngineJSON());
  }
  return EngineJSON(std::move(summary));
}

} // namespace

// The key is the JSON text of the graph signature, the run specification and the generator name.
// The seed is not in it, so runs that differ only in their seed share a cohort.
EngineJSON NativeSimulationConfigurationBuilder::cohortRecord(const EngineJSON& graph,
                                                              const NativeSimulationConfiguration& configuration,
                                                              const std::optional<NativeSimulationEndCondition>& condition,
                                                              const std::optional<std::string>& startingStateID) {
  std::string signature = kernelSignature(graph);
  EngineJSON start;
  if (startingStateID) {
    start = EngineJSON(EngineJSON::Object{{"mode", EngineJSON("state")}, {"stateId", EngineJSON(*startingStateID)}});
  } else {
    // Read back from the configuration rather than from the caller's input, so a uniform start is
    // recorded with its probabilities written out: 1/2 and 1/2 for two states.
    const EngineJSON* distribution = canonicalObjectFieldLookup(&configuration.canonical, "startingDistribution");
    start = EngineJSON(EngineJSON::Object{
        {"mode", EngineJSON("distribution")},
        {"distribution", ChainCanonicalCodec::decode(distribution != nullptr ? *distribution : EngineJSON())}});
  }
  EngineJSON endCondition =
      condition ? condition->canonicalObject() : EngineJSON(EngineJSON::Object{{"kind", EngineJSON("unconditioned")}});
  // Copied before endCondition is moved into the specification; taking it afterwards would read
  // from a moved-from value.
  EngineJSON kind = *endCondition.member("kind");
  const EngineJSON specification = cohortSpecification(EngineJSON(EngineJSON::Object{
      {"kind", std::move(kind)}, {"start", std::move(start)}, {"endCondition", std::move(endCondition)}}));

  // Object members are written in ascending key order, compactly, "/" and non-ASCII unescaped.
  const std::string key = bigintKeyForm(EngineJSON(EngineJSON::Object{{"graphSignature", EngineJSON(signature)},
                                                                      {"runSpecification", specification},
                                                                      {"rngAlgorithm", EngineJSON(generatorName)}}))
                              .encode();
  // The key already holds its own copy of the signature, so the text can be moved out here.
  return EngineJSON(EngineJSON::Object{{"key", EngineJSON(key)},
                                       {"graphSignature", EngineJSON(std::move(signature))},
                                       {"graphSnapshot", ChainCanonicalCodec::encode(graph, false)},
                                       {"runSpecification", canonicalizedValue(specification)},
                                       {"rngAlgorithm", canonicalString(generatorName)}});
}

// Checks run before the plan is filled: cohort and session must belong together, the graph and the
// generator must match the stored ones, and the steps and status must be in range. A plan is
// returned only when all of them pass.
NativeSimulationRestorePlan NativeSimulationConfigurationBuilder::restorePlan(const EngineJSON& graph, const EngineJSON& cohort,
                                                                              const EngineJSON& session) {
  const EngineJSON savedCohort = decodedExperimentRecord(cohort, "cohort");
  const EngineJSON savedSession = decodedExperimentRecord(session, "session");
  if (!SimulationChainGraph::membersEqual(savedCohort.member("key"), savedSession.member("cohortKey"))) failCheckpoint();
  // Made anew from the graph given now, so changing an edge from 1/2 to 1/3 after saving gives a
  // different text and the checkpoint is refused.
  const std::string signature = kernelSignature(graph);
  const EngineJSON* cohortSignature = savedCohort.member("graphSignature");
  if (cohortSignature == nullptr || !cohortSignature->isString(signature)) failCheckpoint();
  // The session's own signature is optional: missing or null is accepted, but one that is present
  // must equal the cohort's.
  if (const EngineJSON* sessionSignature = presentMember(savedSession, "graphSignature");
      sessionSignature != nullptr && !(*sessionSignature == *cohortSignature))
    failCheckpoint();
  if (!savedCohort.memberIsString("rngAlgorithm", generatorName)) failCheckpoint();

  const EngineJSON* headMember = savedSession.member("timelineHead");
  const EngineJSON* cursorMember = savedSession.member("cursorStep");
  // A missing or non-integer step reads as -1, which no check lets through.
  const std::int64_t head = headMember != nullptr ? headMember->integerValue().value_or(-1) : -1;
  const std::int64_t cursor = cursorMember != nullptr ? cursorMember->integerValue().value_or(-1) : -1;
  // The head is checked before the cursor, whose upper limit it is: with a head of 10, cursors 0
  // to 10 pass and 11 fails.
  if (head < 0 || head > NativeSimulationRestorePlan::maximumTimelineHead) failCheckpoint();
  if (cursor < 0 || cursor > head) failCheckpoint();
  const std::optional<std::string> status = textMember(&savedSession, "status");
  // These three words are the whole accepted set; a new status must be added here before sessions
  // that carry it can be restored.
  if (!status || (*status != "active" && *status != "completed" && *status != "continued")) failCheckpoint();

  const EngineJSON specification = cohortSpecification(memberOrNull(savedCohort, "runSpecification"));
  NativeSimulationRestorePlan plan;
  plan.condition = NativeSimulationEndCondition::decodeSaved(*specification.member("endCondition"));
  const EngineJSON& start = *specification.member("start");
  // Encoded again because configuration expects its starting distribution in canonical form. The
  // mode decides whether the distribution or stateID is filled.
  if (start.memberIsString("mode", "distribution")) plan.distribution = canonicalizedValue(*start.member("distribution"));
  // expectedResult stays unset when the session has no completed run or that run's result is
  // missing or null.
  if (const EngineJSON* completedRun = savedSession.member("completedRun"))
    if (const EngineJSON* result = presentMember(*completedRun, "result")) plan.expectedResult = *result;
  plan.seed = experimentSeedText(savedSession.member("seed"));
  if (start.memberIsString("mode", "state")) plan.stateID = textMember(&start, "stateId");
  // Comes from the session, while stateID comes from the cohort's start, so a walk started from a
  // distribution can still name its first state.
  plan.initialStateID = textMember(&savedSession, "initialStateId");
  plan.cursorStep = cursor;
  plan.timelineHead = head;
  plan.status = *status;
  return plan;
}

// The summary and reports are made from decoded copies, while the history keeps the cohort and
// runs as they were passed in.
NativeSimulationExperimentHistory NativeSimulationConfigurationBuilder::experimentHistory(const std::optional<EngineJSON>& cohort,
                                                                                          const EngineJSON::Array& runs) {
  const std::optional<EngineJSON> savedCohort =
      cohort ? std::optional(decodedExperimentRecord(*cohort, "cohort")) : std::nullopt;
  EngineJSON::Array savedRuns;
  // The lists below hold pointers into savedRuns, so it must be complete before they are filled
  // and must not grow afterwards.
  savedRuns.reserve(runs.size());
  for (const EngineJSON& run : runs) savedRuns.push_back(decodedExperimentRecord(run, "run"));

  std::vector<const EngineJSON*> completed;
  for (const EngineJSON& run : savedRuns)
    if (presentMember(run, "result") != nullptr) completed.push_back(&run);
  std::vector<const EngineJSON*> samples;
  // Seeds are compared by the text experimentSeedText gives them, and the first completed run with
  // a seed is the one kept.
  std::set<std::string> seeds;
  for (const EngineJSON* run : completed) {
    const EngineJSON* seed = presentMember(*run, "seed");
    // Runs without a seed cannot be matched and all count: the seeds 7, 7, none, none give three
    // samples. The null test comes first so that no missing seed is read.
    if (seed == nullptr || seeds.insert(experimentSeedText(seed)).second) samples.push_back(run);
  }

  NativeSimulationExperimentHistory history;
  history.cohort = cohort;
  history.runs = runs;
  history.summary = summary(savedCohort ? &*savedCohort : nullptr, completed, samples);
  history.reports.reserve(savedRuns.size());
  // One report per run in the same order, null for a run without a result, so position i in
  // reports belongs to position i in runs.
  for (const EngineJSON& run : savedRuns)
    history.reports.push_back(presentMember(run, "result") != nullptr ? report(run) : EngineJSON());
  return history;
}

} // namespace zelvora
