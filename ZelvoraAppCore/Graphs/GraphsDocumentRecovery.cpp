/*
 * Converts a whole graphs document, with its history and its library bookkeeping, to and from
 * JSON. The small helpers each handle one kind of entry, and readMap, writeMap, readEntries and
 * writeEntries apply them to whole objects and arrays. fromJSON and jsonValue put the pieces
 * together under matching keys. An error in any entry passes straight through, so a recovery is
 * read completely or not at all.
 */
#include "Graphs/GraphsDocumentRecovery.hpp"

#include <functional>

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

namespace {

// Callers have to name Value, as in readMap<std::string>, because it cannot be deduced from a
// plain function passed where a std::function is expected.
template <typename Value>
std::map<std::string, Value> readMap(const JSONRecordReader& record, std::string_view key,
                                     const std::function<Value(const EngineJSON&, const std::string&)>& read) {
  const EngineJSON& value = record.value(key);
  const EngineJSON::Object* members = value.objectPayload();
  // Anything but an object has no payload to walk, so it is reported here before the loop
  // dereferences the pointer.
  if (members == nullptr) throw EngineJSON::DecodingError("Expected an object at " + record.pathOf(key) + ".");
  std::map<std::string, Value> map;
  // The entry's name is appended to the map's path after a point, so an error can name the entry
  // and not just the map.
  for (const auto& [name, member] : *members) map.emplace(name, read(member, record.pathOf(key) + "." + name));
  return map;
}

// Value is named by the callers here too, since a lambda gives nothing to deduce it from. An empty
// map becomes an empty object, which readMap accepts.
template <typename Value>
EngineJSON writeMap(const std::map<std::string, Value>& map, const std::function<EngineJSON(const Value&)>& write) {
  EngineJSON::Object members;
  for (const auto& [name, value] : map) members.emplace(name, write(value));
  return EngineJSON(std::move(members));
}

// Keeps the array's order, which is the order of the undo and redo steps.
std::vector<GraphsDocumentHistoryEntry> readEntries(const JSONRecordReader& record, std::string_view key) {
  const EngineJSON::Array& elements = record.array(key);
  std::vector<GraphsDocumentHistoryEntry> entries;
  entries.reserve(elements.size());
  for (std::size_t index = 0; index < elements.size(); ++index)
    entries.push_back(GraphsDocumentHistoryEntry::fromJSON(elements[index], record.pathOf(key, index)));
  return entries;
}

EngineJSON writeEntries(const std::vector<GraphsDocumentHistoryEntry>& entries) {
  EngineJSON::Array elements;
  elements.reserve(entries.size());
  for (const GraphsDocumentHistoryEntry& entry : entries) elements.push_back(entry.jsonValue());
  return EngineJSON(std::move(elements));
}

// The path is unused because the baseline's own reader takes none; the parameter is there to fit
// the signature readMap calls.
GraphsLibraryBaseline readBaseline(const EngineJSON& value, const std::string&) { return GraphsLibraryBaseline::fromJSON(value); }

GraphsDocumentIdentityAuthority readAuthority(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  // Starts without a library entry, which is filled in below when the record has one. The two
  // names are required.
  GraphsDocumentIdentityAuthority authority{record.string("name"), record.string("basedOnName"), std::nullopt};
  if (const std::optional<EngineJSON> entry = record.optionalValue("libraryEntry"))
    authority.libraryEntry = GraphsLibraryEntry::fromJSON(*entry, record.pathOf("libraryEntry"));
  return authority;
}

EngineJSON writeAuthority(const GraphsDocumentIdentityAuthority& authority) {
  EngineJSON::Object members{{"basedOnName", EngineJSON(authority.basedOnName)}, {"name", EngineJSON(authority.name)}};
  // Left out when absent, matching the optional read in readAuthority.
  if (authority.libraryEntry) members.emplace("libraryEntry", authority.libraryEntry->jsonValue());
  return EngineJSON(std::move(members));
}

GraphsDocumentCoordinateContinuation readContinuation(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  return {record.string("entryID"), record.string("savedAt")};
}

EngineJSON writeContinuation(const GraphsDocumentCoordinateContinuation& continuation) {
  return EngineJSON(EngineJSON::Object{{"entryID", EngineJSON(continuation.entryID)}, {"savedAt", EngineJSON(continuation.savedAt)}});
}

// Lets a map of plain strings go through readMap like the maps of records.
std::string readName(const EngineJSON& value, const std::string& path) {
  if (const std::string* text = value.stringPayload()) return *text;
  throw EngineJSON::DecodingError("Expected a string at " + path + ".");
}

} // namespace

// An empty history or map still needs its key, with an empty array or object as the value. Only
// the library entry within an authority may be missing among the members read by the helpers here.
GraphsDocumentRecovery GraphsDocumentRecovery::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  return GraphsDocumentRecovery{
      .state = GraphsDocumentState::fromJSON(record.value("state"), record.pathOf("state")),
      .undo = readEntries(record, "undo"),
      .redo = readEntries(record, "redo"),
      .initialBaseline = readBaseline(record.value("initialBaseline"), record.pathOf("initialBaseline")),
      .baselines = readMap<GraphsLibraryBaseline>(record, "baselines", readBaseline),
      .authorities = readMap<GraphsDocumentIdentityAuthority>(record, "authorities", readAuthority),
      .invalidatedTargets = readMap<std::string>(record, "invalidatedTargets", readName),
      .coordinateContinuations = readMap<GraphsDocumentCoordinateContinuation>(record, "coordinateContinuations", readContinuation),
  };
}

// Each key written here is one that fromJSON requires, so adding or renaming one means changing
// both.
EngineJSON GraphsDocumentRecovery::jsonValue() const {
  return EngineJSON(EngineJSON::Object{
      {"authorities", writeMap<GraphsDocumentIdentityAuthority>(authorities, writeAuthority)},
      {"baselines", writeMap<GraphsLibraryBaseline>(baselines, [](const GraphsLibraryBaseline& baseline) { return baseline.jsonValue(); })},
      {"coordinateContinuations", writeMap<GraphsDocumentCoordinateContinuation>(coordinateContinuations, writeContinuation)},
      {"initialBaseline", initialBaseline.jsonValue()},
      {"invalidatedTargets", writeMap<std::string>(invalidatedTargets, [](const std::string& name) { return EngineJSON(name); })},
      {"redo", writeEntries(redo)},
      {"state", state.jsonValue()},
      {"undo", writeEntries(undo)},
  });
}

} // namespace zelvora
