/*
 * Turns graph text into its canonical graph and serves both saving and drawing from that one
 * result. Saving, previewing and opening all pass through normalized(), so text that one of them
 * refuses for its content is refused by the others too. Builder metadata is not passed on as
 * given: it is restored into a coupling and written anew from it. Saving then packs the result as
 * JSON, while the other two hand the graph to the given source for a snapshot.
 */
#include "Library/GraphsLibraryPreparation.hpp"

#include "Engine/ChainValueConversion.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Graphs/GraphsGraphModel.hpp"
#include "Graphs/GraphsSource.hpp"
#include "Graphs/GraphsTextParser.hpp"
#include "Library/GraphLibraryError.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora {

GraphsLibraryPreparation::Normalized GraphsLibraryPreparation::normalized(const std::string& text, bool /*weighted*/,
                                                                          const std::optional<EngineJSON>& builder) {
  // Trimming serves this test only; the parser gets the text as it came.
  if (trimmingWhitespace(text).empty()) throw GraphLibraryError("text_required", "Graph text is required.");
  GraphsGraph parsed;
  try {
    parsed = GraphsTextParser::parse(text);
  } catch (const std::exception& error) {
    // Callers see one error type with the parser's own message. Errors raised after this block,
    // while the graph is normalized, are not converted.
    throw GraphLibraryError("invalid_graph", error.what());
  }
  Normalized result{GraphsGraphModel(std::move(parsed), GraphsSource::nowMilliseconds()).normalizedGraph(), std::nullopt, std::nullopt};
  if (result.graph.nodes.empty()) throw GraphLibraryError("invalid_graph", "Graph must contain at least one node.");
  if (builder) {
    // The restore re-keys edge ids on the graph it is given; the canonical graph stays as parsed.
    GraphsGraph keyed = result.graph;
    result.coupling = GraphsCoupling::restore(chainValueFromEngineJSON(*builder), keyed);
  }
  // Uses the canonical graph, not the re-keyed copy, for the node ids. Metadata that does not
  // restore leaves both coupling and builder empty and is no error.
  if (result.coupling) result.builder = builderValue(*result.coupling, result.graph);
  return result;
}

EngineJSON GraphsLibraryPreparation::builderValue(const GraphsCoupling& coupling, const GraphsGraph& graph) {
  ChainValue::Array nodeIDs;
  nodeIDs.reserve(graph.nodes.size());
  // The ids follow the order of the graph's nodes.
  for (const ChainNode& node : graph.nodes) nodeIDs.push_back(ChainValue::string(node.id));
  ChainObject value;
  value.set("nodeIds", ChainValue::array(std::move(nodeIDs)));
  value.set("coupling", coupling.jsonValue());
  return engineJSONFromChainValue(ChainValue::object(std::move(value)));
}

EngineJSON GraphsLibraryPreparation::input(const std::string& name, const std::string& text, bool weighted,
                                           const std::optional<EngineJSON>& builder) {
  const std::string trimmed = trimmingWhitespace(name);
  // Tested before the text, so a blank name with blank text reports "name_required".
  if (trimmed.empty()) throw GraphLibraryError("name_required", "Graph name is required.");
  Normalized checked = normalized(text, weighted, builder);
  // The stored text comes from the checked graph, not from the caller's text, and the name key is
  // made from the trimmed name: "  Ring A " is stored as "Ring A" with the key "ring a".
  return EngineJSON(EngineJSON::Object{
      {"builder", checked.builder ? std::move(*checked.builder) : EngineJSON()},
      {"name", EngineJSON(trimmed)},
      {"nameKey", EngineJSON(UnicodeText::lowercased(trimmed))},
      {"nodeCount", EngineJSON(static_cast<std::int64_t>(checked.graph.nodes.size()))},
      {"text", EngineJSON(checked.graph.graphText(true))},
      {"weighted", EngineJSON(weighted)},
  });
}

ChainCanvasSnapshot GraphsLibraryPreparation::preview(const GraphsLibraryEntry& entry, GraphsSource& source) {
  const Normalized checked = normalized(entry.text, entry.weighted, entry.builder);
  return source.snapshot(checked.graph, GraphsCanvasDisplayOptions{false, "hide", "show", std::nullopt, false});
}

GraphsPreparedLibraryEntry GraphsLibraryPreparation::prepare(const GraphsLibraryEntry& entry, GraphsSource& source,
                                                             const GraphsCanvasDisplayOptions& options) {
  Normalized checked = normalized(entry.text, entry.weighted, entry.builder);
  GraphsCanvasDisplayOptions drawing = options;
  // The entry's weighting replaces whatever the caller's options say; the other options stay as
  // given.
  drawing.weighted = entry.weighted;
  // Braced initializers run left to right, so the snapshot is drawn before the coupling is moved
  // out.
  return {source.snapshot(checked.graph, drawing), entry.weighted, std::move(checked.coupling)};
}

} // namespace zelvora
