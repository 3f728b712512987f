/*
 * Turns one engine result into the rows, status and message that a card shows. resultRows decodes
 * the value, starts a result as unavailable and hands it to the row builder that matches the
 * calculator key. A builder fills the result in place and returns whether it handled the document;
 * false makes resultRows add the failure message. Whatever status a builder set before returning
 * false stays in the result.
 */
#include "Dynamics/ChainDynamicsFormattingCards.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "ExactValues/ToFixedString.hpp"
#include "Tools/ChainToolPresentation.hpp"

namespace zelvora::ChainDynamicsFormatting {

namespace {

std::string memberText(const EngineJSON& document, std::string_view key) {
  return ChainDynamicsValues::text(document.member(key));
}

// Writes nothing until both the constant and the success status are confirmed, so a false return
// leaves the unavailable status in place.
bool kemenyRows(const CardContext& card, ChainDynamicsResult& result) {
  const std::optional<ExactRational> value = ChainDynamicsValues::rationalMember(card.document.member("kemenyConstant"));
  if (!value || memberText(card.document, "status") != "success") return false;
  result.rows.push_back(valueRow("value", "Kemeny's constant", "K", *value, card.display, 3));
  result.status = "finite";
  return true;
}

// No status text is consulted here: a readable startProbability is the whole test for success.
bool splittingRows(const CardContext& card, ChainDynamicsResult& result) {
  const std::optional<ExactRational> value =
      ChainDynamicsValues::rationalMember(card.document.member("startProbability"));
  if (!value) return false;
  result.rows.push_back(valueRow("value", "Splitting probability", "h_i = \\mathbb{P}_i(\\tau_A < \\tau_B)", *value,
                                  card.display, 3));
  result.status = "finite";
  return true;
}

// Returns true for every status, so resultRows never puts its failure message here. An unlisted
// status is still copied to the result, but yields neither a row nor a message.
bool mixingRows(const CardContext& card, ChainDynamicsResult& result) {
  result.status = memberText(card.document, "status");
  std::optional<std::string> time;
  if (result.status == "finite") time = memberText(card.document, "mixingTime");
  else if (result.status == "does_not_mix") time = "infinity";
  else if (result.status == "not_found_within_limit") time = "> 999";
  if (time) {
    // This text must match the literal assigned above character for character; otherwise an equals
    // sign would be put in front of the greater-than sign.
    const bool beyondLimit = *time == "> 999";
    // The limit case brings its own relation sign. A time of 12 becomes "= 12" in both forms,
    // while infinity becomes "= \infty" in LaTeX and "= infinity" in plain text.
    const std::string latexTail = beyondLimit ? *time : "= " + (*time == "infinity" ? std::string("\\infty") : *time);
    const std::string textTail = beyondLimit ? *time : "= " + *time;
    result.rows.push_back(plainRow("value", "Mixing time", "t_{\\mathrm{mix}}(\\varepsilon) " + latexTail,
                                    "t_mix(epsilon) " + textTail));
  }
  if (result.status == "does_not_mix") result.message = mixingObstructionMessage(card.document.member("obstructions"));
  else if (result.status == "not_found_within_limit") result.message = "Not found for n ≤ 999.";
  return true;
}

bool spectralRows(const CardContext& card, ChainDynamicsResult& result) {
  if (memberText(card.document, "status") != "success") return false;
  const std::optional<double> gap = ChainDynamicsValues::doubleMember(card.document.member("spectralGap"));
  const std::optional<double> absoluteGap = ChainDynamicsValues::doubleMember(card.document.member("absoluteSpectralGap"));
  // The ranges are tested in negated form so that NaN is refused too, since each comparison with
  // NaN is false. The bounds differ: 1.5 passes as the ordinary gap but fails as the absolute one.
  if (!gap || !absoluteGap || !(*gap >= 0 && *gap <= 2) || !(*absoluteGap >= 0 && *absoluteGap <= 1)) return false;
  result.status = "success";
  // The braced list needs elements of one type. Tuple deduction decays the literals to const
  // char*, so their different lengths do not matter; the body then wraps them in std::string
  // before joining text.
  for (const auto& [id, label, symbol, value] :
       {std::tuple{"ordinary", "Spectral gap", "\\gamma", *gap},
        std::tuple{"absolute", "Absolute spectral gap", "\\gamma_*", *absoluteGap}}) {
    const std::string shown = toFixedString(value, 3);
    result.rows.push_back(plainRow(id, label, std::string(symbol) + " = " + shown, std::string(label) + " = " + shown));
  }
  return true;
}

// An infinite time is a handled outcome with its own row and message. Any status other than
// infinite or finite returns false, yet remains in the result beside the failure message.
bool coalescenceRows(const CardContext& card, ChainDynamicsResult& result) {
  static constexpr const char* label = "Expected full coalescence time";
  static constexpr const char* symbol = "\\mathbb{E}[\\tau_{\\mathrm{coal}}]";
  result.status = memberText(card.document, "status");
  if (result.status == "infinite") {
    result.rows.push_back(infiniteRow("value", label, symbol));
    result.message = coalescenceObstructionMessage(card.document.member("obstruction"));
    return true;
  }
  if (result.status != "finite") return false;
  const std::optional<ExactRational> value = ChainDynamicsValues::rationalMember(card.document.member("coalescenceTime"));
  if (!value) return false;
  result.rows.push_back(valueRow("value", label, symbol, *value, card.display, 3));
  return true;
}

// The document itself must be an array of entries here, unlike the other builders in this block,
// which read named members.
bool distributionRows(const CardContext& card, ChainDynamicsResult& result) {
  const EngineJSON::Array* entries = card.document.arrayPayload();
  if (entries == nullptr) return false;
  const EngineJSON::Object table = probabilityByState(*entries);
  // The order chosen here carries through to vectorStateIDs and the rows, so the two line up index
  // by index.
  const std::vector<ChainNode> nodes =
      card.inputs.stateOrder == "az" ? nodesSortedByName(card.graph.nodes) : card.graph.nodes;
  // A table that does not match the nodes, such as two entries for three nodes, counts as handled:
  // status stays unavailable, with no rows and no failure message. The unguarded at() and
  // dereference in the loop below rely on this check.
  if (table.size() != nodes.size() || !allNodesHaveExactValue(nodes, table)) return true;

  result.status = "finite";
  result.vectorStateIDs = ChainDynamicsEngine::stateIDs(nodes);
  result.zeroMassStateIDs = ChainDynamicsEngine::stateIDs(zeroMassNodes(nodes, table));
  for (const ChainNode& node : nodes) {
    const ExactRational probability = *ChainDynamicsValues::rationalMember(&table.at(node.id));
    const ChainToolPresentation::ExactValueMath math =
        ChainToolPresentation::exactValueMath(probability, card.display, std::nullopt, std::nullopt, 0);
    const std::string prefix = math.approximate ? "\\approx " : "";
    ChainDynamicsResult::Row row =
        plainRow(node.id, displayName(node), prefix + math.latex, exactValueText(probability, card.display, 2));
    // The approximation sign is held twice: joined to the number in the outer latex, and apart in
    // prefixLatex, so that value.latex remains the bare number.
    row.nativeMath = NativeMathPresentation{
        .latex = prefix + math.value.latex,
        .rowStretch = std::nullopt,
        .cells = std::nullopt,
        .value = NativeMathValue{.latex = math.value.latex,
                                 .prefixLatex = math.approximate ? std::optional<std::string>("\\approx ") : std::nullopt,
                                 .exactCopy = math.value.exactCopy,
                                 .tooltip = math.value.tooltip}};
    row.exactDetails = ChainDynamicsValues::digitCounts(probability);
    result.rows.push_back(std::move(row));
  }
  return true;
}

} // namespace

// Sets just these four fields. A builder that needs nativeMath or exactDetails, as
// distributionRows does, fills them in afterwards.
ChainDynamicsResult::Row plainRow(std::string id, std::string label, std::string latex, std::string text) {
  ChainDynamicsResult::Row row;
  row.id = std::move(id);
  row.label = std::move(label);
  row.latex = std::move(latex);
  row.text = std::move(text);
  return row;
}

ChainDynamicsResult resultRows(std::string_view cardKey, const EngineJSON& engineValue, const ChainGraph& graph,
                               const ChainDynamicsInputs& inputs) {
  const EngineJSON document = ChainCanonicalCodec::decode(engineValue);
  // Any display setting other than "fraction" is taken as "decimal", so the builders see one of
  // two values.
  const CardContext card{ChainDynamicsValues::calculatorCardKey(cardKey), document, graph, inputs,
                         inputs.display == "fraction" ? "fraction" : "decimal"};
  // What a card shows until its steps say otherwise.
  ChainDynamicsResult result;
  result.status = "unavailable";
  result.fractionAllowed = true;

  const EngineJSON* ok = document.member("ok");
  // A distribution is exempt because its builder reads a top-level array, which has no named ok
  // flag. For other cards ok must be present, boolean and true; the string "true" does not pass.
  const bool passesGate = card.calculatorKey == "distribution" ||
                          (ok != nullptr && ok->boolPayload() != nullptr && *ok->boolPayload());
  bool succeeded = false;
  if (passesGate) {
    const std::string& key = card.calculatorKey;
    if (key == "kemeny") succeeded = kemenyRows(card, result);
    else if (key == "splitting") succeeded = splittingRows(card, result);
    else if (key == "hitting" || key == "escape" || key == "return" || key == "cover")
      succeeded = passageTimeRows(card, result);
    else if (key == "distribution") succeeded = distributionRows(card, result);
    else if (key == "mixing") succeeded = mixingRows(card, result);
    else if (key == "spectral") succeeded = spectralRows(card, result);
    else if (key == "coalescence") succeeded = coalescenceRows(card, result);
    else if (key == "conductance") succeeded = conductanceRows(card, result);
  }
  // Reached with false when the gate is closed, when no builder matches the key, or when the
  // builder refuses the document.
  if (!succeeded) result.message = failureMessage(card.calculatorKey, document);
  return result;
}

} // namespace zelvora::ChainDynamicsFormatting
