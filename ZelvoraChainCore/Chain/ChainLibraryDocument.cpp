/*
 * Saves and restores what a chain's text does not hold: the live coupling and the node naming
 * counters. In one direction, coupling builds a record from a graph, storedCoupling rebuilds it
 * against the parsed text, and documentCoupling and writeDocumentCoupling turn it into JSON with a
 * fixed member order. In the other, restoreCoupledGraph parses the text and attaches what the
 * record still offers. Stored node ids are tied to the graph by position, so a record whose id
 * count differs from the node count is ignored. The functions keep no state between calls.
 */
#include "Chain/ChainLibraryDocument.hpp"

#include <cmath>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "Chain/ChainSafeInteger.hpp"
#include "Chain/ChainTextParser.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/CLocaleNumber.hpp"
#include "Text/UnicodeText.hpp"

namespace ChainLibraryDocument {

namespace {

using Keys = std::span<const char* const>;
// Member orders of the document text.
constexpr const char* coupledKeys[] = {"nodeNaming", "initialProbability", "probability", "nodeIds", "candidates"};
constexpr const char* uncoupledKeys[] = {"nodeIds", "nodeNaming"};
constexpr const char* namingKeys[] = {"baseNumber", "nextNumber", "generated"};
// Also the list of members reducedCandidate keeps, so a key added here changes both what is
// written and what differsFromStored compares.
constexpr const char* candidateKeys[] = {"left", "right", "threshold", "routing"};

// The members of the record object when it is a non-empty object whose "nodeIds" is an array with
// one element per node of the graph.
const ChainObject* fittingRecord(const std::optional<ChainValue>& record, const ChainGraph& graph,
                                 const ChainValue::Array** nodeIDs) {
  const ChainObject* members = record ? record->objectValue() : nullptr;
  if (!members || members->empty()) return nullptr;
  const ChainValue* ids = members->find("nodeIds");
  *nodeIDs = ids ? ids->arrayValue() : nullptr;
  // Equal lengths let callers pair the i-th stored id with the i-th node without a bounds check.
  if (!*nodeIDs || (*nodeIDs)->size() != graph.nodes.size()) return nullptr;
  return members;
}

ChainValue reducedCandidate(const ChainValue& candidate) {
  const ChainObject* members = candidate.objectValue();
  if (!members) return candidate;
  ChainObject reduced;
  for (const char* key : candidateKeys)
    if (const ChainValue* value = members->find(key)) reduced.set(key, *value);
  return ChainValue::object(std::move(reduced));
}

// Writes the listed members of an object in the listed order, each through `writeValue`.
template <class WriteValue>
void writeMembers(ChainJSONWriter& writer, const ChainObject& object, Keys keys,
                  WriteValue writeValue) {
  writer.bytes += '{';
  bool first = true;
  for (const char* key : keys) {
    const ChainValue* value = object.find(key);
    if (!value) continue;
    // The comma depends on what has been written, not on the position in the list, so skipped
    // members leave no stray comma.
    if (!first) writer.bytes += ',';
    first = false;
    ChainValue::string(key).writeJSON(writer);
    writer.bytes += ':';
    writeValue(key, *value);
  }
  writer.bytes += '}';
}

void writeNaming(ChainJSONWriter& writer, const ChainValue& naming) {
  const ChainObject* members = naming.objectValue();
  // The naming may be null in a document without a coupling, and is then written as it stands.
  if (!members) return naming.writeJSON(writer);
  writeMembers(writer, *members, namingKeys,
               [&](const char*, const ChainValue& value) { value.writeJSON(writer); });
}

void writeCandidates(ChainJSONWriter& writer, const ChainValue& candidates) {
  const ChainValue::Array* list = candidates.arrayValue();
  if (!list) return candidates.writeJSON(writer);
  writer.bytes += '[';
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (i > 0) writer.bytes += ',';
    const ChainObject* members = (*list)[i].objectValue();
    if (!members) {
      (*list)[i].writeJSON(writer);
      continue;
    }
    writeMembers(writer, *members, candidateKeys,
                 [&](const char*, const ChainValue& value) { value.writeJSON(writer); });
  }
  writer.bytes += ']';
}

}  // namespace

// Builds the record to keep for a graph. A live coupling that raises a ChainGraphError or does not
// match the graph counts as absent, and so does naming that fails validation; one of the two is
// enough for a record.
std::optional<ChainValue> coupling(const ChainGraph& graph, const std::optional<ChainValue>& liveCoupling) {
  std::optional<ChainCoupling> fitting;
  if (liveCoupling) {
    try {
      fitting = ChainCoupling::fromJSON(*liveCoupling).adoptingRoutings(graph);
    } catch (const ChainGraphError&) {
      fitting.reset();
    }
    if (fitting && !fitting->matchesGraph(graph)) fitting.reset();
  }
  std::optional<ChainNodeNaming> naming;
  if (graph.nodeNaming) {
    naming = ChainNodeNaming::validated(*graph.nodeNaming, graph.nodes);
    if (naming) naming->extraFields = ChainObject();
  }
  if (!fitting && !naming) return std::nullopt;
  ChainObject record;
  ChainValue::Array ids;
  for (const ChainNode& node : graph.nodes) ids.push_back(ChainValue::string(node.id));
  record.set("nodeIds", ChainValue::array(std::move(ids)));
  if (fitting) record.set("coupling", fitting->jsonValue());
  if (naming) record.set("nodeNaming", naming->jsonValue());
  return ChainValue::object(std::move(record));
}

std::optional<ChainCoupling> restoredCoupling(const ChainGraph& graph, const std::optional<ChainValue>& record) {
  const ChainValue::Array* storedIDs = nullptr;
  const ChainObject* members = fittingRecord(record, graph, &storedIDs);
  const ChainValue* stored = members ? members->find("coupling") : nullptr;
  if (!stored) return std::nullopt;
  ChainCoupling coupling;
  try {
    coupling = ChainCoupling::fromJSON(*stored);
  } catch (const ChainGraphError&) {
    return std::nullopt;
  }
  // The i-th stored id, as text, names the i-th node of the graph.
  std::unordered_map<std::string, std::string> ids;
  // Stored ids may differ from those of the parsed graph, so position links them: stored "a", "b"
  // against nodes n1, n2 turns a candidate a–b into n1–n2. Two stored ids that are the same after
  // NFC would make the link ambiguous, so the whole coupling is refused.
  for (std::size_t i = 0; i < storedIDs->size(); ++i) {
    const std::string text = UnicodeText::nfc(ChainValue::parameterText(&(*storedIDs)[i]));
    if (!ids.emplace(text, graph.nodes[i].id).second) return std::nullopt;
  }
  auto rekey = [&](std::string& id) {
    const auto found = ids.find(UnicodeText::nfc(id));
    if (found == ids.end()) return false;
    id = found->second;
    return true;
  };
  for (std::string& id : coupling.nodeIDs)
    if (!rekey(id)) return std::nullopt;
  for (ChainCouplingCandidate& candidate : coupling.candidates)
    if (!rekey(candidate.left) || !rekey(candidate.right)) return std::nullopt;
  // This has to follow the renaming: before it, the coupling still speaks of the stored ids, not
  // of this graph's nodes.
  const auto valid = coupling.validate(std::nullopt, 50);
  if (!valid || !valid->matchesGraph(graph)) return std::nullopt;
  return valid->adoptingRoutings(graph);
}

std::optional<std::int64_t> positiveSafeInteger(const ChainValue& value) {
  const auto x = value.doubleValue();
  // The range is tested before the cast, since converting a double outside the target range is
  // undefined. 3.0 gives 3, while 0, 2.5 and infinity give nothing.
  if (!x || !std::isfinite(*x) || std::trunc(*x) != *x || *x < 1 || *x > maxSafeIntegerAsDouble) return std::nullopt;
  return static_cast<std::int64_t>(*x);
}

bool hasDistinctValues(const std::vector<ChainValue>& values) {
  std::unordered_set<std::string> keys;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const ChainValue& value = values[i];
    // The prefix keeps kinds apart, so the number 1 and the string "1" count as different. Arrays
    // and objects take their position as key and therefore never equal one another.
    std::string key;
    switch (value.kind()) {
      case ChainValue::Kind::number: key = "number:" + ChainValue::parameterText(&value); break;
      case ChainValue::Kind::string: key = "string:" + *value.stringValue(); break;
      case ChainValue::Kind::array:
      case ChainValue::Kind::object: key = "object:" + std::to_string(i); break;
      case ChainValue::Kind::boolean:
      case ChainValue::Kind::null: key = "primitive:" + ChainValue::parameterText(&value); break;
    }
    if (!keys.insert(std::move(key)).second) return false;
  }
  return true;
}

std::optional<ChainNodeNaming> restoredNodeNaming(const ChainGraph& graph, const std::optional<ChainValue>& record) {
  const ChainValue::Array* storedIDs = nullptr;
  const ChainObject* members = fittingRecord(record, graph, &storedIDs);
  if (!members || !hasDistinctValues(*storedIDs)) return std::nullopt;
  const ChainValue* stored = members->find("nodeNaming");
  const ChainObject* naming = stored ? stored->objectValue() : nullptr;
  if (!naming) return std::nullopt;
  const ChainValue* base = naming->find("baseNumber");
  const ChainValue* next = naming->find("nextNumber");
  const ChainValue* generated = naming->find("generated");
  ChainNodeNaming result;
  const auto baseNumber = base ? positiveSafeInteger(*base) : std::nullopt;
  const auto nextNumber = next ? positiveSafeInteger(*next) : std::nullopt;
  if (!baseNumber || !nextNumber || !generated || !generated->arrayValue()) return std::nullopt;
  result.baseNumber = *baseNumber;
  result.nextNumber = *nextNumber;
  for (const ChainValue& element : *generated->arrayValue()) {
    const auto number = positiveSafeInteger(element);
    // One unusable number rejects the whole naming instead of being skipped.
    if (!number) return std::nullopt;
    result.generated.push_back(*number);
  }
  return ChainNodeNaming::validated(result, graph.nodes);
}

// Brings a record into its normal form for a given chain text: parse the text, restore coupling
// and naming against it, then build the record anew. Its ids thereby become those of the parsed
// graph, and a part that no longer fits drops out without taking the other along. Text that cannot
// be parsed gives no record.
std::optional<ChainValue> storedCoupling(const std::optional<ChainValue>& record, std::string_view chainText) {
  ChainGraph graph;
  try {
    graph = ChainTextParser::parse(chainText);
  } catch (const ChainGraphError&) {
    return std::nullopt;
  } catch (const ChainJSONDecodingError&) {
    return std::nullopt;
  }
  const auto restored = restoredCoupling(graph, record);
  // Set before the call below, because coupling reads the naming from the graph.
  graph.nodeNaming = restoredNodeNaming(graph, record);
  return coupling(graph, restored ? std::optional<ChainValue>(restored->jsonValue()) : std::nullopt);
}

// Flattens the normal record into the document's shape: the probabilities and candidates inside
// "coupling" move to the top level beside "nodeIds" and "nodeNaming", and candidates lose members
// outside candidateKeys.
std::optional<ChainValue> documentCoupling(const std::optional<ChainValue>& record, std::string_view chainText) {
  const auto stored = storedCoupling(record, chainText);
  if (!stored) return std::nullopt;
  const ChainObject& members = *stored->objectValue();
  const ChainValue* ids = members.find("nodeIds");
  const ChainValue* naming = members.find("nodeNaming");
  const ChainValue* live = members.find("coupling");
  ChainObject document;
  if (live && live->objectValue()) {
    const ChainObject& coupled = *live->objectValue();
    for (const char* key : {"initialProbability", "probability"})
      if (const ChainValue* value = coupled.find(key)) document.set(key, *value);
    if (const ChainValue* candidates = coupled.find("candidates"); candidates && candidates->arrayValue()) {
      ChainValue::Array reduced;
      for (const ChainValue& candidate : *candidates->arrayValue()) reduced.push_back(reducedCandidate(candidate));
      document.set("candidates", ChainValue::array(std::move(reduced)));
    }
    if (ids) document.set("nodeIds", *ids);
    if (naming) document.set("nodeNaming", *naming);
  } else {
    if (ids) document.set("nodeIds", *ids);
    // Without a coupling the naming member is present even when there is none to store, as null.
    document.set("nodeNaming", naming ? *naming : ChainValue::null());
  }
  return ChainValue::object(std::move(document));
}

std::string writeDocumentCoupling(const ChainValue& documentCoupling) {
  ChainJSONWriter writer(false);
  const ChainObject* members = documentCoupling.objectValue();
  if (!members) {
    documentCoupling.writeJSON(writer);
    return writer.bytes;
  }
  // The presence of "candidates" selects the coupled layout; without it the probabilities are not
  // written.
  const Keys keys = members->contains("candidates") ? Keys(coupledKeys) : Keys(uncoupledKeys);
  writeMembers(writer, *members, keys, [&](std::string_view key, const ChainValue& value) {
    if (key == "nodeNaming") writeNaming(writer, value);
    else if (key == "candidates") writeCandidates(writer, value);
    else value.writeJSON(writer);
  });
  return writer.bytes;
}

std::string jsonText(const ChainGraph& graph, std::int64_t angularDivisions, const std::optional<ChainValue>& liveCoupling) {
  const std::string text = graph.chainText();
  // Passing the live record through storedCoupling with the graph's own text gives it the ids that
  // parsing this text yields. With 12 divisions and neither coupling nor naming, the result is
  // {"angularDivisions":12}.
  const auto record = storedCoupling(coupling(graph, liveCoupling), text);
  const auto document = documentCoupling(record, text);
  std::string json = "{\"angularDivisions\":" + std::to_string(angularDivisions);
  if (document) json += ",\"graphCoupling\":" + writeDocumentCoupling(*document);
  return json + "}";
}

bool differsFromStored(const ChainGraph& graph, const std::optional<ChainValue>& liveCoupling, std::string_view storedText,
                       const std::optional<ChainValue>& storedRecord) {
  const std::string text = graph.chainText();
  // Only the stored text is trimmed, and a difference here settles the answer before any record is
  // built.
  if (text != trimmingWhitespace(storedText)) return true;
  // Both records go through the same reduction, so live node ids that differ from the parsed ones
  // do not count as a change.
  const auto current = documentCoupling(storedCoupling(coupling(graph, liveCoupling), text), text);
  const auto stored = documentCoupling(storedRecord, storedText);
  if (!current || !stored) return current.has_value() != stored.has_value();
  return !(*current == *stored);
}

// Parses the text and gives its edges the ids the coupling has for them. Parse errors reach the
// caller here, unlike in storedCoupling. When no coupling can be restored, the graph is returned
// alone, with its naming if that is usable.
ChainBuiltGraph restoreCoupledGraph(std::string_view chainText, const std::optional<ChainValue>& record) {
  ChainGraph graph = ChainTextParser::parse(chainText);
  auto restored = restoredCoupling(graph, record);
  graph.nodeNaming = restoredNodeNaming(graph, record);
  if (!restored) return {std::move(graph), std::nullopt};
  const auto valid = restored->validate(std::nullopt, 50);
  if (!valid) throw ChainGraphError("The G(n,p) live coupling is invalid.");
  const auto weight = ExactRational::parseWeight(valid->probability);
  if (!weight.ok) throw ChainGraphError("Edge probability must be a decimal or fraction from 0 to 1.");
  // The sampled edges, keyed by their canonical (from, to) pair; the first edge of a pair wins.
  std::unordered_map<std::string, std::string> sampledIDs;
  for (const ChainEdge& edge : valid->edges(weight.rational.doubleValue()))
    sampledIDs.try_emplace(UnicodeText::nfc(edge.from) + '\0' + UnicodeText::nfc(edge.to), edge.id);
  for (ChainEdge& edge : graph.edges) {
    // Pairs are matched by direction, so A→B does not take the id of B→A; an edge with no sampled
    // counterpart keeps the id from the parser.
    const auto found = sampledIDs.find(UnicodeText::nfc(edge.from) + '\0' + UnicodeText::nfc(edge.to));
    if (found != sampledIDs.end()) edge.id = found->second;
  }
  return {std::move(graph), std::move(restored)};
}

}  // namespace ChainLibraryDocument
