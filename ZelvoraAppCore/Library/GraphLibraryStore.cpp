/*
 * Keeps a graph library in one JSON document, with its records held as JSON values instead of a
 * typed entry. Each operation passes a body to transaction, which validates the input if there is
 * one, locks the file, loads the records through readRecords and runs the body on them. Changing
 * bodies end in validateAndWrite, so validateLibrary guards both what is loaded and what is saved.
 * The helpers that build records rely on validateInput having run first.
 */
#include "Library/GraphLibraryStore.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <string_view>

#include <QUuid>

#include "Engine/JSONRecordReader.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Library/GraphLibraryError.hpp"
#include "Library/LibraryTimestamp.hpp"
#include "Library/WorkspaceLibraryFile.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora {

namespace {

constexpr std::string_view baseName = "GraphLibrary";
using Records = std::vector<EngineJSON>;

// The description follows a fixed sentence. A duplicate found while loading reads "Local graph
// library could not be read. The file contains duplicate records or graph names."
GraphLibraryError corruptLibrary(const std::string& description) {
  return GraphLibraryError("corrupt_library", "Local graph library could not be read. " + description);
}
GraphLibraryError storageUnavailable(const std::string& description) {
  return GraphLibraryError("storage_unavailable", "Local library is unavailable. " + description);
}
GraphLibraryError entryLimit() {
  return GraphLibraryError("entry_limit", "Local library can store at most 100 graphs.");
}
GraphLibraryError revisionConflict() {
  return GraphLibraryError("revision_conflict", "This graph was changed in another window or app instance.");
}

// Gives nullptr both for a missing key and for a value that is not a string, so callers need a
// single test. The text still belongs to the value passed in.
const std::string* stringMember(const EngineJSON& value, std::string_view key) {
  const EngineJSON* member = value.member(key);
  return member ? member->stringPayload() : nullptr;
}

bool isNonBlankString(const EngineJSON& value, std::string_view key) {
  const std::string* text = stringMember(value, key);
  return text != nullptr && !trimmingWhitespaceAndNewlines(*text).empty();
}

// A record without a string id matches nothing.
bool hasId(const EngineJSON& record, const std::string& id) {
  const std::string* recordID = stringMember(record, "id");
  return recordID != nullptr && canonicallyEquivalent(*recordID, id);
}

// Whether every record is an object with a string under key and no two of them are equivalent.
bool hasDistinct(const Records& records, std::string_view key) {
  // Comparing counts covers two faults at once. Keys a, a, b leave two members for three records,
  // and a record without the string adds no member, so either case gives false. An empty library
  // passes with zero on both sides.
  std::set<std::string> seen;
  for (const EngineJSON& record : records)
    if (const std::string* text = stringMember(record, key)) seen.insert(UnicodeText::nfc(*text));
  return seen.size() == records.size();
}

// Types are tested as well as values, because a record is raw JSON: a revision written as a string
// fails just like a revision of 0.
bool hasValidIdentity(const EngineJSON& record) {
  const std::string* id = stringMember(record, "id");
  const EngineJSON* revision = record.member("revision");
  const std::string* createdAt = stringMember(record, "createdAt");
  const std::string* updatedAt = stringMember(record, "updatedAt");
  return id != nullptr && !id->empty() && revision != nullptr && revision->integerPayload() != nullptr &&
         *revision->integerPayload() > 0 && createdAt != nullptr && LibraryTimestamp::isReadable(*createdAt) &&
         updatedAt != nullptr && LibraryTimestamp::isReadable(*updatedAt);
}

// The record as the size limit measures it: eight keys, the name key and unknown keys left out.
EngineJSON measuredRecord(const EngineJSON& record) {
  EngineJSON::Object measured;
  for (const char* key : {"id", "name", "text", "weighted", "builder", "revision", "createdAt", "updatedAt"}) {
    // A missing key is measured as null, so a record without a builder has the same size as one
    // whose builder is null.
    const EngineJSON* member = record.member(key);
    measured.emplace(key, member ? *member : EngineJSON());
  }
  return EngineJSON(std::move(measured));
}

// A record built from the input's fields; the node count is dropped, a missing builder is null.
EngineJSON makeRecord(const EngineJSON& input, std::string id, std::int64_t revision, std::string createdAt,
                      std::string updatedAt) {
  // The builder is the one optional member. The others are dereferenced below without a test, so
  // the input must have passed validateInput. Keys not named here do not reach the stored record.
  const EngineJSON* builder = input.member("builder");
  return EngineJSON(EngineJSON::Object{
      {"id", EngineJSON(std::move(id))},
      {"name", *input.member("name")},
      {"nameKey", *input.member("nameKey")},
      {"text", *input.member("text")},
      {"weighted", *input.member("weighted")},
      {"builder", builder ? *builder : EngineJSON()},
      {"revision", EngineJSON(revision)},
      {"createdAt", EngineJSON(std::move(createdAt))},
      {"updatedAt", EngineJSON(std::move(updatedAt))},
  });
}

// Refuses an input whose name key another record has; the record with exceptID may keep its own.
void ensureUniqueName(const Records& records, const EngineJSON& input, const std::string* exceptID = nullptr) {
  // Dereferenced without a test, which is sound only for input that validateInput has accepted.
  const EngineJSON& nameKey = *input.member("nameKey");
  for (const EngineJSON& record : records) {
    // Skipping the record under update lets it be saved again with its own name.
    if (exceptID != nullptr && hasId(record, *exceptID)) continue;
    if (const EngineJSON* key = record.member("nameKey"); key != nullptr && *key == nameKey)
      throw GraphLibraryError("name_conflict",
                              "A Local graph named \"" + *input.member("name")->stringPayload() + "\" already exists.");
  }
}

// Gives end() when nothing matches; the iterator is valid only until the list grows or shrinks.
Records::iterator findRecord(Records& records, const std::string& id) {
  return std::find_if(records.begin(), records.end(), [&](const EngineJSON& record) { return hasId(record, id); });
}

bool hasRevision(const EngineJSON& record, std::int64_t expected) {
  const EngineJSON* revision = record.member("revision");
  return revision != nullptr && revision->integerPayload() != nullptr && *revision->integerPayload() == expected;
}

// Every failure to read, decode or accept the file becomes corrupt_library with its description.
Records readRecords(const std::filesystem::path& url) {
  // A library that was never written counts as empty rather than unreadable.
  if (!WorkspaceLibraryFile::fileExists(url)) return {};
  try {
    const EngineJSON document = EngineJSON::decode(WorkspaceLibraryFile::read(url, GraphLibraryStore::maximumReadBytes));
    const JSONRecordReader file(document);
    // Makes a copy, because the decoded document is gone once this function returns.
    Records records = file.array("entries");
    if (file.integer("version") != 1)
      throw GraphLibraryError("corrupt_library", "The file uses an unsupported library version.");
    // Errors thrown from here are caught below and get the corrupt_library code, so a stored blank
    // name does not surface as name_required.
    GraphLibraryStore::validateLibrary(records);
    return records;
  } catch (const GraphLibraryError& error) {
    throw corruptLibrary(error.message());
  } catch (const std::exception& error) {
    throw corruptLibrary(error.what());
  }
}

// The records are copied into the document, not moved, because create still returns the last of
// them after the write.
void validateAndWrite(const std::filesystem::path& url, const Records& records) {
  GraphLibraryStore::validateLibrary(records);
  const EngineJSON document(EngineJSON::Object{{"entries", EngineJSON(records)}, {"version", EngineJSON(1)}});
  WorkspaceLibraryFile::writeAtomically(url, WorkspaceLibraryFile::encode(document));
}

} // namespace

GraphLibraryStore::GraphLibraryStore(DirectoryProvider directoryProvider)
    : directoryProvider_(std::move(directoryProvider)), executor_(std::make_unique<SerialExecutor>()) {}

GraphLibraryStore::~GraphLibraryStore() = default;

// Runs body(records, data file) under the lock on the store's thread, after checking the record
// input before any file is touched; every error that is not the library's own becomes
// storage_unavailable with its description. The lock goes with the locked file on every path.
template <typename Body> auto GraphLibraryStore::transaction(Body body, std::optional<EngineJSON> input) {
  return executor_->run([provider = directoryProvider_, body = std::move(body), input = std::move(input)]() mutable {
    // Outside the try block, so a refusal keeps its own code and happens before the folder or the
    // lock is touched.
    if (input) validateInput(*input);
    try {
      const WorkspaceLibraryFile::LockedFile locked = WorkspaceLibraryFile::lock(provider(), baseName);
      Records records = readRecords(locked.url());
      return body(records, locked.url());
    } catch (const GraphLibraryError&) {
      // GraphLibraryError is itself a std::exception, so its handler has to stand first; otherwise
      // a revision conflict would turn into storage_unavailable.
      throw;
    } catch (const std::exception& error) {
      throw storageUnavailable(error.what());
    }
  });
}

QFuture<std::vector<EngineJSON>> GraphLibraryStore::list() {
  return transaction([](Records& records, const std::filesystem::path&) { return std::move(records); });
}

QFuture<std::optional<EngineJSON>> GraphLibraryStore::get(std::string id) {
  return transaction([id = std::move(id)](Records& records, const std::filesystem::path&) {
    auto found = findRecord(records, id);
    return found == records.end() ? std::nullopt : std::optional(std::move(*found));
  });
}

QFuture<EngineJSON> GraphLibraryStore::create(EngineJSON input) {
  // The input is copied both into the body and as the last argument. The order in which arguments
  // are evaluated is not fixed, so moving one could leave the other empty.
  return transaction(
      [input](Records& records, const std::filesystem::path& url) {
        // Tested before adding, so the library may reach the limit but not pass it.
        if (records.size() >= maximumEntries) throw entryLimit();
        ensureUniqueName(records, input);
        std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
        if (findRecord(records, id) != records.end())
          throw GraphLibraryError("id_unavailable", "A unique Local graph ID could not be generated.");
        // Read once, so that creation and update time of a new record are equal.
        const std::string now = LibraryTimestamp::now();
        records.push_back(makeRecord(input, std::move(id), 1, now, now));
        validateAndWrite(url, records);
        return records.back();
      },
      input);
}

QFuture<std::optional<EngineJSON>> GraphLibraryStore::update(std::string id, EngineJSON input, std::int64_t expectedRevision) {
  return transaction(
      [id = std::move(id), input, expectedRevision](Records& records,
                                                    const std::filesystem::path& url) -> std::optional<EngineJSON> {
        auto found = findRecord(records, id);
        if (found == records.end()) return std::nullopt;
        // A caller that expects 5 succeeds only while the record is at 5, and leaves it at 6. The
        // largest integer is refused because the addition below would overflow.
        if (!hasRevision(*found, expectedRevision) || expectedRevision == std::numeric_limits<std::int64_t>::max())
          throw revisionConflict();
        ensureUniqueName(records, input, &id);
        // The stored forms of the id and the creation time stay as they are.
        *found = makeRecord(input, *stringMember(*found, "id"), expectedRevision + 1, *stringMember(*found, "createdAt"),
                            LibraryTimestamp::now());
        EngineJSON updated = *found;
        // If this throws, the change existed only in this transaction's list, and the file still
        // has the old record.
        validateAndWrite(url, records);
        return updated;
      },
      input);
}

QFuture<bool> GraphLibraryStore::deleteEntry(std::string id, std::int64_t expectedRevision) {
  return transaction([id = std::move(id), expectedRevision](Records& records, const std::filesystem::path& url) {
    auto found = findRecord(records, id);
    if (found == records.end()) return false;
    if (!hasRevision(*found, expectedRevision)) throw revisionConflict();
    // Uses the same match as findRecord; loading has refused equivalent ids, so a single record is
    // removed.
    std::erase_if(records, [&](const EngineJSON& record) { return hasId(record, id); });
    validateAndWrite(url, records);
    return true;
  });
}

void GraphLibraryStore::validateInput(const EngineJSON& input) {
  const EngineJSON::Object* object = input.objectPayload();
  // The tests run in a fixed order and the first failure decides the error: input lacking both a
  // name and a text is reported as name_required.
  if (object == nullptr || object->empty() || !isNonBlankString(input, "name") || !isNonBlankString(input, "nameKey"))
    throw GraphLibraryError("name_required", "Local graph name is required.");
  const GraphLibraryError noNode("invalid_graph", "Local graph must contain at least one node.");
  if (!isNonBlankString(input, "text")) throw noNode;
  const EngineJSON* nodeCount = input.member("nodeCount");
  // A missing count, one that is not an integer and one below 1 all give the same error as a blank
  // text.
  if (nodeCount == nullptr || nodeCount->integerPayload() == nullptr || *nodeCount->integerPayload() < 1) throw noNode;
  // The text can be dereferenced because the test above has shown it to be a string. Its size is
  // counted in bytes, not characters.
  if (stringMember(input, "text")->size() > maximumTextBytes)
    throw GraphLibraryError("graph_too_large", "Local graph text must be 64 KiB or smaller.");
  const EngineJSON* weighted = input.member("weighted");
  if (weighted == nullptr || weighted->boolPayload() == nullptr)
    throw GraphLibraryError("invalid_weighted", "Graph weighting mode is required.");
  const EngineJSON* builder = input.member("builder");
  // The builder may be absent, null or an object; an array, a string or a number is refused.
  if (builder != nullptr && !builder->isNull() && builder->objectPayload() == nullptr)
    throw GraphLibraryError("invalid_graph", "Graph builder metadata is invalid.");
}

void GraphLibraryStore::validateLibrary(const std::vector<EngineJSON>& records) {
  if (records.size() > maximumEntries) throw entryLimit();
  // Also turns away records whose id or name key is missing or not a string, since hasDistinct
  // then counts too few.
  if (!hasDistinct(records, "id") || !hasDistinct(records, "nameKey"))
    throw GraphLibraryError("corrupt_library", "The file contains duplicate records or graph names.");
  for (const EngineJSON& record : records) {
    if (!hasValidIdentity(record))
      throw GraphLibraryError("corrupt_library", "A record has an invalid identity, revision, or timestamp.");
    // Stored records have no node count, but validateInput demands one, so a copy gets the count 1
    // and the record itself stays unchanged. By now the record is known to be an object, as its id
    // and timestamps have been found.
    EngineJSON counted = record;
    (*counted.objectPayload())["nodeCount"] = EngineJSON(1);
    validateInput(counted);
  }
  // Size is taken over all records together and in reduced form, so records that are each small
  // enough can still be refused as a whole.
  EngineJSON::Array measured;
  measured.reserve(records.size());
  for (const EngineJSON& record : records) measured.push_back(measuredRecord(record));
  const std::size_t size = WorkspaceLibraryFile::encodedSize(WorkspaceLibraryFile::encode(EngineJSON(std::move(measured))));
  if (size > maximumLibraryBytes)
    throw GraphLibraryError("library_too_large", "Local library must be 1 MiB or smaller.");
}

} // namespace zelvora
