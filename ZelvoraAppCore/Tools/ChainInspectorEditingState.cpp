/*
 * Keeps the inspector's typed texts in step with the canvas and turns a finished edit into a
 * mutation. synchronize refreshes the texts from a snapshot but spares the focused field, and
 * mutation compares a field's text with a snapshot and returns a change only if they differ.
 */
#include "Tools/ChainInspectorEditingState.hpp"

#include <algorithm>

#include "ExactValues/TextWhitespace.hpp"
#include "Text/UnicodeText.hpp"
#include "Tools/ChainInspectorPresentation.hpp"

namespace zelvora {

namespace {

// The edge rows of the snapshot's graph JSON; none when the text does not decode.
std::vector<ChainInspectorPresentation::Edge> edgeRows(const ::ChainCanvasSnapshot& snapshot) {
  // Stays empty when decoding fails, and the rows are then requested with a null graph.
  std::optional<EngineJSON> graph;
  try {
    graph = EngineJSON::decode(snapshot.graphJSON);
  } catch (const EngineJSON::DecodingError&) {
  }
  return ChainInspectorPresentation::edges(graph ? &*graph : nullptr);
}

// The pointer refers into the snapshot and is valid only as long as that is. Ids match by
// canonical equivalence, so composed and decomposed accents count as equal.
const ::ChainCanvasSnapshot::Node* node(const ::ChainCanvasSnapshot& snapshot, std::string_view id) {
  const auto found = std::find_if(snapshot.nodes.begin(), snapshot.nodes.end(),
                                  [id](const auto& node) { return UnicodeText::canonicallyEqual(node.id, id); });
  return found != snapshot.nodes.end() ? &*found : nullptr;
}

} // namespace

void ChainInspectorEditingState::synchronize(const ::ChainCanvasSnapshot& snapshot,
                                             const std::optional<std::string>& selectedNodeID,
                                             const std::optional<Field>& focused) {
  // Without a selection the name text is left as it was.
  if (selectedNodeID && focused != Field::name(*selectedNodeID)) {
    const auto* selected = node(snapshot, *selectedNodeID);
    name = selected != nullptr ? selected->name : "";
  }
  // Starting from an empty map drops the texts of edges that are gone from the snapshot.
  std::map<std::string, std::string> rebuilt;
  for (const auto& row : edgeRows(snapshot)) {
    const auto previous = weights.find(row.id);
    const bool keepTyped = focused == Field::weight(row.id) && previous != weights.end();
    rebuilt.insert_or_assign(row.id, keepTyped ? previous->second : row.weight);
  }
  weights = std::move(rebuilt);
}

std::optional<ChainInspectorEditingState::Mutation> ChainInspectorEditingState::mutation(
    const Field& field, const ::ChainCanvasSnapshot& snapshot) const {
  if (field.kind == Field::Kind::weight) {
    const auto rows = edgeRows(snapshot);
    const auto row = std::find_if(rows.begin(), rows.end(), [&field](const auto& row) { return row.id == field.id; });
    const auto typed = weights.find(field.id);
    // An edge that has vanished, or a text equal to the current weight, yields no mutation.
    if (row == rows.end() || typed == weights.end() || UnicodeText::canonicallyEqual(typed->second, row->weight))
      return std::nullopt;
    return Mutation{"weight", EngineJSON(EngineJSON::Object{{"id", EngineJSON(field.id)},
                                                            {"weight", EngineJSON(typed->second)}})};
  }
  // The trimmed name is both compared and sent, so adding only outer spaces changes nothing and a
  // blank name is never sent. Weights are sent as typed.
  const std::string trimmed = trimmingWhitespaceAndNewlines(name);
  const auto* renamed = node(snapshot, field.id);
  if (trimmed.empty() || renamed == nullptr || UnicodeText::canonicallyEqual(trimmed, renamed->name))
    return std::nullopt;
  return Mutation{"renameNode",
                  EngineJSON(EngineJSON::Object{{"id", EngineJSON(field.id)}, {"name", EngineJSON(trimmed)}})};
}

} // namespace zelvora
