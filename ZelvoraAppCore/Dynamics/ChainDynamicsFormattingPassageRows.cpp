/*
 * Fills the hitting, escape, return and cover cards, which share one path: pick an entry, read its
 * status, and turn it into a value row and a message. passageTimeRows finds the entry in a list by
 * starting state or takes the single one for a starting distribution, and answers false only when
 * there is none. Each card then adds its own part: cover links an exact value, return words an
 * infinite time, escape explains a start outside its set, and hitting may append a commute row.
 * Return and escape can replace the earlier message, so these steps must come last.
 */
#include "Dynamics/ChainDynamicsFormattingCards.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "ExactValues/ToFixedString.hpp"

namespace zelvora::ChainDynamicsFormatting {

namespace {

std::string memberText(const EngineJSON& object, std::string_view key) {
  return ChainDynamicsValues::text(object.member(key));
}

// A math piece carries only LaTeX and a text piece only text; the fields not passed in stay empty.
ReferenceContentNode contentNode(std::string kind, std::optional<std::string> text, std::optional<std::string> latex) {
  return ReferenceContentNode(std::move(kind), std::move(text), std::move(latex), std::nullopt, std::nullopt,
                              std::nullopt, {}, {});
}

ReferenceContentNode math(std::string latex) { return contentNode("math", std::nullopt, std::move(latex)); }
ReferenceContentNode words(std::string text) { return contentNode("text", std::move(text), std::nullopt); }

struct Labels {
  std::string label;
  std::string symbol;
};

// Any key other than return, hitting and escape gets the cover labels. The return symbol ignores
// perState, as its time starts and ends in the same state i.
Labels labelsFor(std::string_view key, bool perState) {
  const std::string subscript = perState ? "_i" : "_{\\mu_0}";
  if (key == "return") return {"Expected return time", "\\mathbb{E}_i[\\tau_i^+]"};
  if (key == "hitting") return {"Expected hitting time", "\\mathbb{E}" + subscript + "[\\tau_A]"};
  if (key == "escape") return {"Expected escape time", "\\mathbb{E}" + subscript + "[\\tau_{S^c}]"};
  return {"Expected cover time", "\\mathbb{E}" + subscript + "[\\tau_{\\mathrm{cov}}]"};
}

// Duplicates vanish in the returned set, so its size counts distinct states, which addCommuteRow
// relies on.
ChainDynamicsEngine::StateIDSet knownSet(const std::vector<std::string>& ids, const ChainGraph& graph) {
  const std::vector<std::string> stateIDs = ChainDynamicsEngine::stateIDs(graph.nodes);
  ChainDynamicsEngine::StateIDSet seen;
  const std::vector<std::string> known =
      ChainDynamicsEngine::knownStateIDs(ids, ChainDynamicsEngine::StateIDSet(stateIDs.begin(), stateIDs.end()), seen);
  return ChainDynamicsEngine::StateIDSet(known.begin(), known.end());
}

// The sentences and inline formula pieces below an escape time.
void explainEscape(const CardContext& card, const EngineJSON& entry, const std::string& status, ChainDynamicsResult& result) {
  const ChainDynamicsEngine::StateIDSet escapeSet = knownSet(card.inputs.escapeSetStateIDs, card.graph);
  // The two lists tell the same thing in parallel, as plain sentences and as pieces with inline
  // formulas, so a change to one needs its counterpart in the other.
  std::vector<std::string> sentences;
  std::vector<ReferenceContentNode> nodes;

  std::optional<EngineJSON> distribution;
  if (card.inputs.useStartingDistribution)
    distribution = ChainDynamicsValues::startingDistribution(card.inputs, card.graph);
  if (distribution) {
    // Gives the reference below something lasting to bind to when the distribution is not an
    // array, which then counts as no mass outside S.
    static const EngineJSON::Array none;
    const EngineJSON::Array& entries = distribution->arrayPayload() != nullptr ? *distribution->arrayPayload() : none;
    ExactRational mass;
    for (const ExactRational& probability : entryProbabilities(entriesOutside(entries, escapeSet)))
      mass = mass + probability;
    // The sum is exact, so no rounding threshold is needed. With S = {a, b} and masses 1/2, 1/4
    // and 1/4 on a, b and c, the sentence names 1/4.
    if (mass.sign() > 0) {
      sentences.push_back("mu_0 assigns " + mass.description() + " mass outside S; this mass contributes 0.");
      nodes.push_back(math("\\mu_0(S^c)=" + ChainDynamicsValues::fractionLatex(mass)));
      nodes.push_back(words("; this mass starts outside "));
      nodes.push_back(math("S"));
      nodes.push_back(words(" and contributes "));
      nodes.push_back(math("0"));
      nodes.push_back(words("."));
    }
  } else if (card.inputs.startStateID && !escapeSet.contains(*card.inputs.startStateID)) {
    sentences.push_back("The starting state is outside S, so the chain has already escaped and its escape time is 0.");
    nodes.push_back(math("i\\in S^c"));
    nodes.push_back(words("; the chain has already escaped, so the escape time is "));
    nodes.push_back(math("0"));
    nodes.push_back(words("."));
  }

  if (status == "infinite") {
    const std::string explanation = memberText(entry, "escapeExplanation");
    sentences.push_back(explanation);
    // The pieces carry their own spaces, so one is added only when another piece comes before.
    nodes.push_back(words(nodes.empty() ? explanation : " " + explanation));
  }

  std::string message;
  for (const std::string& sentence : sentences) message += (message.empty() ? "" : " ") + sentence;
  // Replaces the explanation passageTimeRows set for an infinite time, which is already among the
  // sentences here. With nothing to explain the message becomes empty and messageInlines is left
  // alone.
  result.message = std::move(message);
  if (!nodes.empty()) result.messageInlines = std::move(nodes);
}

void addCommuteRow(const CardContext& card, ChainDynamicsResult& result) {
  // The way back starts in A, which names a single starting point only when A has exactly one
  // known state.
  if (knownSet(card.inputs.targetStateIDs, card.graph).size() != 1) return;
  const EngineJSON* commute = card.document.member("commuteTime");
  const EngineJSON* ok = commute != nullptr ? commute->member("ok") : nullptr;
  // Only a boolean true counts. Otherwise the commute row is left out and the hitting card still
  // succeeds.
  if (ok == nullptr || ok->boolPayload() == nullptr || !*ok->boolPayload()) return;
  static constexpr const char* label = "Expected commute time";
  static constexpr const char* symbol = "\\mathbb{E}_i[\\tau_A] + \\mathbb{E}_A[\\tau_i]";
  const std::string status = memberText(*commute, "status");
  if (status == "infinite") {
    result.rows.push_back(infiniteRow("commute", label, symbol));
  } else if (status == "finite") {
    if (const std::optional<ExactRational> value = ChainDynamicsValues::rationalMember(commute->member("value")))
      result.rows.push_back(valueRow("commute", label, symbol, *value, card.display, 2));
  }
}

} // namespace

bool passageTimeRows(const CardContext& card, ChainDynamicsResult& result) {
  const std::string& key = card.calculatorKey;
  // A return time belongs to one state, so that card looks up the starting state even when a
  // starting distribution is in use.
  const bool perState = key == "return" || !card.inputs.useStartingDistribution;
  const EngineJSON* entry = nullptr;
  if (perState) {
    // Escape shares the hitting list, because leaving S is the same as hitting its complement.
    const char* listKey = key == "return" ? "positiveReturnTimes" : key == "cover" ? "coverTimes" : "hittingTimes";
    const EngineJSON* list = card.document.member(listKey);
    if (list != nullptr && list->arrayPayload() != nullptr) entry = entryForState(*list->arrayPayload(), card.inputs.startStateID);
  } else {
    entry = card.document.member(key == "cover" ? "startCoverTime" : "startHittingTime");
  }
  if (entry == nullptr || entry->isNull()) return false;

  const std::string status = memberText(*entry, "status");
  result.status = status;
  const std::optional<ExactRational> value = ChainDynamicsValues::rationalMember(entry->member("value"));
  std::string valueDisplay = card.display;
  if (key == "cover") {
    // A cover time with a link to its exact value, or a finite one with more than 50 digits above
    // or below the line, is shown as a decimal even if a fraction was asked for. A value such as
    // 25/3 without a link keeps the requested form.
    if (memberText(*entry, "exactValueUrl").empty())
      result.fractionAllowed = !(status == "finite" && value && isLongExactValue(*value));
    else
      result.fractionAllowed = false;
    if (!result.fractionAllowed) valueDisplay = "decimal";
  }

  const auto [label, symbol] = labelsFor(key, perState);
  if (status == "infinite") {
    result.rows.push_back(infiniteRow("value", label, symbol));
    // Stays as set here for hitting and cover; return and escape write their own message further
    // down.
    result.message = memberText(*entry, key == "escape" ? "escapeExplanation" : "explanation");
  } else if (status == "finite" && value) {
    result.rows.push_back(valueRow("value", label, symbol, *value, valueDisplay, 2));
  } else if (key == "cover" && status == "estimated") {
    if (const std::optional<double> estimate = ChainDynamicsValues::doubleMember(entry->member("estimate"))) {
      // An estimate of 2.5 is shown as 2.500 behind an approximation sign, which sets it apart
      // from solved values.
      const std::string shown = toFixedString(*estimate, 3);
      result.rows.push_back(plainRow("value", label, symbol + " \\approx " + shown, label + " approximately " + shown));
      result.message = "via Monte Carlo, not exact solver";
    }
  } else if (key == "cover" && status == "precomputed") {
    // The engine's text is shown as it stands and is not read back into a number, so this row has
    // no exact details.
    const std::string shown = memberText(*entry, "decimalText");
    result.rows.push_back(plainRow("value", label, symbol + " = " + shown, label + " = " + shown));
  }

  if (key == "cover") {
    const EngineJSON* available = entry->member("exactValueAvailable");
    const EngineJSON* url = entry->member("exactValueUrl");
    // The link needs the flag, a string address and a row to hold it. A status that produced no
    // row leaves the list empty, where back() would be undefined.
    if (available != nullptr && available->boolPayload() != nullptr && *available->boolPayload() && url != nullptr &&
        url->stringPayload() != nullptr && !result.rows.empty())
      result.rows.back().exactValueURL = *url->stringPayload();
  } else if (key == "return" && status == "infinite") {
    // Falls back from the node's display name to the bare id when the graph does not have the
    // starting state.
    std::string name;
    if (const ChainNode* node = nodeWithID(card.graph.nodes, card.inputs.startStateID)) name = displayName(*node);
    else if (card.inputs.startStateID) name = *card.inputs.startStateID;
    result.message = infiniteReturnMessage(name);
  } else if (key == "escape") {
    explainEscape(card, *entry, status, result);
  } else if (key == "hitting" && perState) {
    addCommuteRow(card, result);
  }
  // Finding an entry is enough for success, even when its status led to no row; the status is in
  // the result either way.
  return true;
}

} // namespace zelvora::ChainDynamicsFormatting
