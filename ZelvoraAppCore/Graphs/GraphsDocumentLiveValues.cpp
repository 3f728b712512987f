// Live values of a graphs document's declared parameters, and the probability of its live edge
// sample, offered together in the live parameter panel.

#include "ExactValues/ExactExpression.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Text/TextPattern.hpp"

namespace zelvora {

namespace {

// A run of digits ending in a point that no digit follows, as in "3." or "1/2.": still being typed.
bool isUnfinishedDecimal(const std::string& text) {
  // The digits must start the text or follow a character that is neither a digit nor a point, and
  // no digit may follow their point. So "3.+1" counts as unfinished, while "3.5" and "1.2." do
  // not.
  static const TextPattern pattern(R"((?:^|[^.\d])\d+\.(?!\d))");
  return pattern.isFound(text);
}

// A number with exactly one digit after the point is shown with a second one ("0.5" as "0.50").
std::string shownExpression(const std::string& expression) {
  // Both anchors matter: "0.25", "5" and "1/2" come back unchanged, and so does ".5", since a
  // digit is needed before the point.
  static const TextPattern oneDecimal(R"(^[+-]?\d+\.\d$)");
  return oneDecimal.isFound(expression) ? expression + "0" : expression;
}

// Turns an evaluation error into none, so half-typed or malformed text is an ordinary outcome for
// the callers.
std::optional<ExactRational> exactValue(const std::string& text) {
  try {
    return ExactExpression::evaluate(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

} // namespace

// Rebuilds the panel's rows from the state. A record gives no row when there is no graph, when the
// graph declares no parameter of that name, or when its live or declared text does not evaluate.
void GraphsDocument::refreshLiveParameters() {
  const std::optional<GraphsGraph> graph = graphValue();
  std::vector<ChainWorkspaceLiveParameter> rows;
  for (const LiveRecord& record : state_->liveRecords) {
    const std::optional<ExactRational> live = exactValue(record.liveValue);
    if (!live || !graph) continue;
    const auto parameter = std::find_if(graph->parameters.begin(), graph->parameters.end(),
                                        [&record](const GraphsParameter& candidate) { return candidate.name == record.name; });
    if (parameter == graph->parameters.end()) continue;
    const std::optional<ExactRational> declared = exactValue(parameter->value);
    if (!declared) continue;
    // The comparison is between exact rationals, so a live "1/2" counts as equal to a declared
    // "0.5".
    rows.push_back({record.name, live->doubleValue(), shownExpression(record.liveExpression), false, *live == *declared, std::nullopt});
  }
  // The sample's row does not depend on the graph, so "p" can appear even when graphValue() gives
  // none.
  if (const std::optional<GraphsCoupling>& sample = state_->graphCoupling()) {
    const ExactRational::ParsedWeight probability = ExactRational::parseWeight(sample->probability);
    const ExactRational::ParsedWeight initial = ExactRational::parseWeight(sample->initialProbability);
    if (probability.ok && initial.ok) {
      std::optional<ChainWorkspaceLiveParameter::Presentation> presentation;
      if (sample->family != "grid" && sample->family != "bipartite")
        presentation = ChainWorkspaceLiveParameter::Presentation{"random-graph", static_cast<std::int64_t>(sample->nodeIDs.size())};
      rows.push_back({"p", probability.rational.doubleValue(), sample->probability, true, probability.rational == initial.rational,
                      presentation});
    }
  }
  liveParameters_ = std::move(rows);
}

// Returns true when the entered value is in force afterwards, even if nothing had to change. Each
// false return comes before the state or the history is touched. With a live sample, the name "p"
// means its probability and hides a declared parameter called "p".
bool GraphsDocument::setLiveValue(const std::string& name, const std::string& value) {
  if (name == "p" && state_->graphCoupling()) return setCouplingProbability(value);
  const auto& records = state_->liveRecords;
  const auto found = std::find_if(records.begin(), records.end(), [&name](const LiveRecord& record) { return record.name == name; });
  if (found == records.end()) return false;
  const std::string trimmed = trimmingWhitespace(value);
  // Tested before evaluation, so that a pause in typing at "3." does not apply a value.
  if (isUnfinishedDecimal(trimmed)) return false;
  const std::optional<ExactRational> entered = exactValue(trimmed);
  if (!entered) return false;
  // Compares values, not texts: entering "2/4" while "1/2" is live succeeds without a history step
  // and keeps the earlier liveExpression.
  if (exactValue(found->liveValue) == entered) return true;

  // The edit is made on a copy, because the new drawing is rendered from it first and a failed
  // rendering must leave the current records as they are.
  std::vector<LiveRecord> edited = records;
  LiveRecord& record = edited[static_cast<std::size_t>(found - records.begin())];
  record.liveValue = entered->description();
  record.liveExpression = trimmed;
  auto snapshot = rendered([&] { return source_->liveSnapshot(state_->graph.graphJSON, liveValuesOf(edited), *displayOptions_); });
  if (!snapshot) return false;
  recordHistory();
  // Graph and records are replaced in one update, so the drawing cannot be left showing other
  // values than the records hold.
  updateState([&](State& state) {
    state.graph = std::move(*snapshot);
    state.liveRecords = std::move(edited);
  });
  preview_ = std::nullopt;
  source_->resetEditSession();
  refreshLiveParameters();
  return true;
}

// Goes through the setters, so a reset is rendered and recorded like a typed value, and a declared
// source that does not evaluate makes it return false.
bool GraphsDocument::resetLiveValue(const std::string& name) {
  if (name == "p" && state_->graphCoupling()) return setCouplingProbability(state_->graphCoupling()->initialProbability);
  const auto& records = state_->liveRecords;
  const auto found = std::find_if(records.begin(), records.end(), [&name](const LiveRecord& record) { return record.name == name; });
  if (found == records.end()) return false;
  return setLiveValue(name, std::string(found->declaredSource));
}

// Changes the sample's probability and redraws the graph with the candidate edges active at that
// value.
bool GraphsDocument::setCouplingProbability(const std::string& text) {
  const std::string trimmed = trimmingWhitespace(text);
  if (isUnfinishedDecimal(trimmed)) return false;
  const std::optional<ExactExpression::ParsedExpression> entered = ExactExpression::parseProbability(trimmed);
  if (!entered) return false;
  const std::optional<GraphsGraph> graph = graphValue();
  if (!graph || !state_->graphCoupling()) return false;
  std::optional<GraphsCoupling> sample = state_->graphCoupling()->adoptingRouting(*graph);
  // The edges are about to be replaced from the sample, so it must still describe the present
  // graph; otherwise edges it does not know would be lost.
  if (!sample || !sample->matchesGraph(*graph)) return false;
  const ExactRational::ParsedWeight current = ExactRational::parseWeight(sample->probability);
  if (current.ok && current.rational == entered->rational) return true;

  // Stored as "n" or "n/d", whatever form was typed.
  sample->probability = entered->rational.description();
  const auto snapshot = rendered([&] {
    GraphsGraph edited = *graph;
    // Depends on the probability stored just above, so that assignment has to come before the
    // rendering.
    edited.edges = sample->activeCandidates();
    return source_->snapshot(edited, *displayOptions_);
  });
  if (!snapshot) return false;
  // Read before the update, which may replace the very texts this question is about.
  const bool hadUnapplied = hasUnappliedText();
  recordHistory();
  updateState([&](State& state) {
    // Unapplied editor text is left alone and the graph alone is replaced; without any, showGraph
    // takes over the new snapshot.
    if (hadUnapplied) {
      state.graph = *snapshot;
    } else {
      showGraph(state, *snapshot);
    }
    state.setGraphCoupling(std::move(sample));
  });
  preview_ = std::nullopt;
  source_->resetEditSession();
  refreshLiveParameters();
  return true;
}

} // namespace zelvora
