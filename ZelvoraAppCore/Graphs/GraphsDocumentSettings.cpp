// The settings text of a graphs document and the builder values derived from its live edge sample.

#include <algorithm>
#include <unordered_map>

#include "Graphs/GraphsDocument.hpp"
#include "Library/GraphsLibraryPreparation.hpp"

namespace zelvora {

namespace {

ChainValue integer(std::int64_t value) { return ChainValue::number(std::to_string(value)); }

// The sample fitted to the graph's routings, when it is exactly the graph's edges.
std::optional<GraphsCoupling> fittingSample(const GraphsGraph& graph, const std::optional<GraphsCoupling>& coupling) {
  // Without a sample there is nothing to fit, and both builder methods then report that there is
  // no builder.
  if (!coupling) return std::nullopt;
  // The graph's routings are adopted before the comparison, and the adapted copy is what gets
  // returned; the caller's sample stays unchanged.
  std::optional<GraphsCoupling> synchronized = coupling->adoptingRouting(graph);
  if (!synchronized || !synchronized->matchesGraph(graph)) return std::nullopt;
  return synchronized;
}

} // namespace

std::string GraphsDocument::settingsText(const GraphsGraph& graph, bool weighted, std::int64_t angularDivisions,
                                         const std::optional<GraphsCoupling>& coupling) {
  ChainObject settings;
  // The graph's own division count wins over the argument: a graph with 8 and an argument of 12
  // writes 8.
  settings.set("angularDivisions", integer(graph.angularDivisions.value_or(angularDivisions)));
  settings.set("builder", settingsBuilder(graph, coupling));
  settings.set("weighted", ChainValue::boolean(weighted));
  try {
    return ChainValue::object(std::move(settings)).jsonText(true);
  } catch (const std::exception&) {
    // A value that cannot be written as JSON gives empty text instead of an exception.
    return "";
  }
}

// Describes the sample with nodes given by their index in the graph instead of their id. Gives
// null when the sample is missing or no longer matches the graph's edges.
ChainValue GraphsDocument::settingsBuilder(const GraphsGraph& graph, const std::optional<GraphsCoupling>& coupling) {
  const std::optional<GraphsCoupling> sample = fittingSample(graph, coupling);
  if (!sample) return ChainValue::null();

  std::unordered_map<std::string, std::int64_t> positions;
  // emplace keeps the first entry, so if an id occurred twice its earlier index would count.
  for (std::size_t index = 0; index < graph.nodes.size(); ++index) positions.emplace(graph.nodes[index].id, static_cast<std::int64_t>(index));
  const auto position = [&positions](const std::string& id) {
    const auto found = positions.find(id);
    // An id that the graph does not have is written as -1.
    return found == positions.end() ? std::int64_t{-1} : found->second;
  };

  // Both this value and the empty object are named locals, so that what members refers to lives
  // until the builder is finished.
  const ChainValue whole = sample->jsonValue();
  const ChainObject empty;
  const ChainObject& members = whole.objectValue() ? *whole.objectValue() : empty;
  const auto member = [&members](std::string_view key) {
    const ChainValue* value = members.find(key);
    return value ? *value : ChainValue::null();
  };

  std::vector<ChainCouplingCandidate> candidates = sample->candidates;
  // Orders candidates by left index, then right. With nodes a, b, c, the pairs b-c, a-c, a-b
  // become (0,1), (0,2), (1,2). Equal pairs keep their order, so the text depends on nothing but
  // the sample and the graph.
  std::stable_sort(candidates.begin(), candidates.end(), [&position](const ChainCouplingCandidate& a, const ChainCouplingCandidate& b) {
    return std::pair(position(a.left), position(a.right)) < std::pair(position(b.left), position(b.right));
  });

  ChainObject builder;
  // A missing version is written as 1, whereas the keys copied below become null when missing.
  builder.set("version", members.find("version") ? member("version") : integer(1));
  for (const char* key : {"family", "rows", "columns", "left", "right"}) builder.set(key, member(key));
  builder.set("initialProbability", ChainValue::string(sample->initialProbability));
  builder.set("probability", ChainValue::string(sample->probability));
  ChainValue::Array nodeIDs;
  for (const std::string& id : sample->nodeIDs) nodeIDs.push_back(integer(position(id)));
  builder.set("nodeIds", ChainValue::array(std::move(nodeIDs)));
  ChainValue::Array written;
  for (const ChainCouplingCandidate& candidate : candidates) {
    const ChainValue own = candidate.jsonValue();
    // Points into own, so it must be used within this pass of the loop.
    const ChainValue* threshold = own.objectValue() ? own.objectValue()->find("threshold") : nullptr;
    ChainObject entry;
    entry.set("left", integer(position(candidate.left)));
    entry.set("right", integer(position(candidate.right)));
    entry.set("threshold", threshold ? *threshold : ChainValue::null());
    // An empty routing is spelled out as "auto".
    entry.set("routing", ChainValue::string(candidate.routing.empty() ? "auto" : candidate.routing));
    written.push_back(ChainValue::object(std::move(entry)));
  }
  builder.set("candidates", ChainValue::array(std::move(written)));
  return ChainValue::object(std::move(builder));
}

// Uses the same fitting test as settingsBuilder. A preparation that throws gives none, which
// callers cannot tell from a missing sample.
std::optional<EngineJSON> GraphsDocument::libraryBuilder(const GraphsGraph& graph, const std::optional<GraphsCoupling>& coupling) {
  const std::optional<GraphsCoupling> sample = fittingSample(graph, coupling);
  if (!sample) return std::nullopt;
  try {
    return GraphsLibraryPreparation::builderValue(*sample, graph);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

} // namespace zelvora
