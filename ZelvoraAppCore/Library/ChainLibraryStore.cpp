/*
 * Keeps a chain library in one JSON document and loads the whole document anew for every
 * operation. Each public operation hands a body to transaction, which queues it on the store's
 * executor, runs the input check if there is one, takes the file lock and passes in the entries
 * from readEntries. Loading decodes the file, turns tagged fields into plain JSON and then
 * validates the result. The changing operations edit that list in memory and finish in
 * validateAndWrite, so a refused change throws before the file is written. Nothing is cached
 * between operations; the store itself holds just the folder provider and the executor.
 */
#include "Library/ChainLibraryStore.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>

#include <QUuid>

#include "Engine/JSONRecordReader.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Export/ChainJavaScriptJSON.hpp"
#include "Library/ChainLibraryError.hpp"
#include "Library/LibraryTimestamp.hpp"
#include "Library/WorkspaceLibraryFile.hpp"
#include "Text/CLocaleNumber.hpp"
#include "Text/JSONGrammar.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora {

namespace {

constexpr std::string_view baseName = "ChainLibrary";

constexpr auto notALibrary = "The file is not a valid Chain library.";
constexpr auto unsupportedVersion = "The file uses an unsupported library version.";
constexpr auto duplicateRecords = "The file contains duplicate records or chain names.";
constexpr auto invalidRecord = "A record has an invalid identity, revision, or timestamp.";
constexpr auto sizeUnverified = "The Local library size could not be verified.";

using Case = ChainLibraryError::Case;

// A missing optional is measured as null, so its key still counts towards the library's size.
EngineJSON orNull(const std::optional<EngineJSON>& value) { return value ? *value : EngineJSON(); }

// The form in which the library's size is measured: an entry without its name key.
EngineJSON sizedRecord(const ChainLibraryEntry& entry) {
  return EngineJSON(EngineJSON::Object{
      {"id", EngineJSON(entry.id)},
      {"name", EngineJSON(entry.name)},
      {"text", EngineJSON(entry.text)},
      {"probabilityDisplay", EngineJSON(entry.probabilityDisplay)},
      {"dynamicsMetadata", orNull(entry.dynamicsMetadata)},
      {"graphCoupling", orNull(entry.graphCoupling)},
      {"revision", EngineJSON(entry.revision)},
      {"createdAt", EngineJSON(entry.createdAt)},
      {"updatedAt", EngineJSON(entry.updatedAt)},
  });
}

// Text made up of nothing but spaces and line breaks counts as missing, not just the empty string.
bool isBlank(const std::string& text) { return trimmingWhitespaceAndNewlines(text).empty(); }

// Compares NFC forms, so a name with a composed accent and the same name with a combining accent
// are duplicates, in line with the canonical equivalence used by the lookups. The member pointer
// lets one loop serve both id and nameKey.
bool hasDuplicates(const std::vector<ChainLibraryEntry>& entries, std::string ChainLibraryEntry::*field) {
  std::set<std::string> seen;
  for (const auto& entry : entries)
    if (!seen.insert(UnicodeText::nfc(entry.*field)).second) return true;
  return false;
}

// The number a tagged "number" holds, when its text is already in the JavaScript form.
std::optional<EngineJSON> unwrapNumber(const std::string& text) {
  // The integer parse below would read "-0" as plain 0 and lose the sign, so that text is refused.
  // An upper-case exponent is refused because JavaScript writes a lower-case one.
  if (text == "-0" || !JSONGrammar::isNumberLiteral(text) || text.find('E') != std::string::npos)
    return std::nullopt;
  const auto number = CLocaleNumber::parseDouble(text);
  // A literal can be good grammar and still have no finite double: 1e999 stops here.
  if (!number || !std::isfinite(*number)) return std::nullopt;
  try {
    // Only text that normalising leaves unchanged is unwrapped. "1.0" stays tagged, for example,
    // because JavaScript writes that number as 1.
    if (ChainJavaScriptJSON::normalize(text) != text) return std::nullopt;
  } catch (const ChainJavaScriptJSON::InvalidJSON&) {
    return std::nullopt;
  }
  std::int64_t integer = 0;
  const char* end = text.data() + text.size();
  // The parse must use up the whole text. "12" becomes the integer 12; "1.5" stops at the point,
  // and a whole number beyond 64 bits reports an error, so both go on to the exact decimal below.
  if (auto [stop, error] = std::from_chars(text.data(), end, integer); error == std::errc() && stop == end)
    return EngineJSON(integer);
  auto decimal = ExactDecimal::fromText(text);
  if (!decimal) return std::nullopt;
  return EngineJSON(std::move(*decimal));
}

// Finds the entry with the id, the way every changing operation looks it up.
std::vector<ChainLibraryEntry>::iterator findId(std::vector<ChainLibraryEntry>& entries, const std::string& id) {
  // Gives end() when no entry matches. The iterator points into the transaction's own list, so it
  // must not be used after an entry is added or erased.
  return std::find_if(entries.begin(), entries.end(),
                      [&](const ChainLibraryEntry& entry) { return canonicallyEquivalent(entry.id, id); });
}

void validateAndWrite(const std::filesystem::path& url, const std::vector<ChainLibraryEntry>& entries) {
  // Validation comes before the write, so a list that breaks a limit throws while the file still
  // has its former content. The version written below is the one readEntries accepts.
  ChainLibraryStore::validateEntries(entries);
  EngineJSON::Array records;
  records.reserve(entries.size());
  for (const auto& entry : entries) records.push_back(entry.jsonValue());
  const EngineJSON document(EngineJSON::Object{{"entries", EngineJSON(std::move(records))}, {"version", EngineJSON(1)}});
  WorkspaceLibraryFile::writeAtomically(url, WorkspaceLibraryFile::encode(document));
}

} // namespace

ChainLibraryStore::ChainLibraryStore(DirectoryProvider directoryProvider)
    : directoryProvider_(std::move(directoryProvider)), executor_(std::make_unique<SerialExecutor>()) {}

ChainLibraryStore::ChainLibraryStore(std::filesystem::path directory)
    : ChainLibraryStore(DirectoryProvider([directory = std::move(directory)] { return directory; })) {}

ChainLibraryStore::~ChainLibraryStore() = default;

// Runs body(entries, data file) under the lock on the store's thread, after the check that
// comes before any file access; every error that is not the library's own becomes
// storageUnavailable with its description.
template <typename Body> auto ChainLibraryStore::transaction(Body body, std::function<void()> checkFirst) {
  // The task owns its copies of the provider, the body and the check, so it reads no member of the
  // store from the executor's thread.
  return executor_->run([provider = directoryProvider_, body = std::move(body), checkFirst = std::move(checkFirst)]() mutable {
    // Standing outside the try block, the check's errors reach the future unchanged, and bad input
    // is refused before the folder is asked for or the lock is taken.
    if (checkFirst) checkFirst();
    try {
      // The lock object has to live until body returns: reading, changing and writing then form
      // one step that another holder of the lock cannot cut into. The provider is called inside
      // the try block, so its failure also becomes storageUnavailable.
      const WorkspaceLibraryFile::LockedFile locked = WorkspaceLibraryFile::lock(provider(), baseName);
      std::vector<ChainLibraryEntry> entries = readEntries(locked.url());
      return body(entries, locked.url());
    } catch (const ChainLibraryError&) {
      throw;
    } catch (const std::exception& error) {
      throw ChainLibraryError::storageUnavailable(error.what());
    }
  });
}

QFuture<std::vector<ChainLibraryEntry>> ChainLibraryStore::entries() {
  return transaction([](std::vector<ChainLibraryEntry>& entries, const std::filesystem::path&) {
    // The list belongs to this one transaction and is dropped afterwards, so it can be moved out
    // instead of copied.
    return std::move(entries);
  });
}

QFuture<std::optional<ChainLibraryEntry>> ChainLibraryStore::entryWithId(std::string id) {
  return transaction([id = std::move(id)](std::vector<ChainLibraryEntry>& entries, const std::filesystem::path&) {
    auto found = findId(entries, id);
    return found == entries.end() ? std::nullopt : std::optional(std::move(*found));
  });
}

QFuture<std::optional<ChainLibraryEntry>> ChainLibraryStore::entryWithNameKey(std::string nameKey) {
  return transaction(
      [nameKey = std::move(nameKey)](std::vector<ChainLibraryEntry>& entries, const std::filesystem::path&) {
        auto found = std::find_if(entries.begin(), entries.end(), [&](const ChainLibraryEntry& entry) {
          return canonicallyEquivalent(entry.nameKey, nameKey);
        });
        return found == entries.end() ? std::nullopt : std::optional(std::move(*found));
      });
}

QFuture<ChainLibraryEntry> ChainLibraryStore::create(ChainLibraryInput input) {
  // The check takes its own copy here, before input is moved into the body below.
  auto check = [input] { validateInput(input); };
  return transaction(
      [input = std::move(input)](std::vector<ChainLibraryEntry>& entries, const std::filesystem::path& url) {
        // One more entry is about to be added, so a full library is refused: with 99 entries the
        // call goes on and makes 100, with 100 it throws.
        if (entries.size() >= maximumEntries) throw ChainLibraryError(Case::entryLimit);
        if (std::any_of(entries.begin(), entries.end(), [&](const ChainLibraryEntry& entry) {
              return canonicallyEquivalent(entry.nameKey, input.nameKey);
            }))
          throw ChainLibraryError::nameConflict(input.name);
        // The id is a random UUID in lower case without braces. Even so it is compared with the
        // stored ids, since a repeated id would make the library fail validation.
        std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
        if (findId(entries, id) != entries.end()) throw ChainLibraryError(Case::idUnavailable);
        // One clock reading serves both times, so a new entry has equal creation and update times.
        const std::string now = LibraryTimestamp::now();
        entries.push_back(ChainLibraryEntry{
            .id = std::move(id),
            .name = input.name,
            .nameKey = input.nameKey,
            .text = input.text,
            .probabilityDisplay = input.probabilityDisplay,
            .dynamicsMetadata = input.dynamicsMetadata,
            .graphCoupling = input.graphCoupling,
            .revision = 1,
            .createdAt = now,
            .updatedAt = now,
        });
        // The new entry may be valid by itself and still push the whole library over its size
        // limit; that shows only here, and the file then keeps its old content.
        validateAndWrite(url, entries);
        return entries.back();
      },
      std::move(check));
}

QFuture<std::optional<ChainLibraryEntry>> ChainLibraryStore::update(std::string id, ChainLibraryInput input,
                                                                    std::int64_t expectedRevision) {
  auto check = [input] { validateInput(input); };
  return transaction(
      [id = std::move(id), input = std::move(input), expectedRevision](
          std::vector<ChainLibraryEntry>& entries,
          const std::filesystem::path& url) -> std::optional<ChainLibraryEntry> {
        auto found = findId(entries, id);
        if (found == entries.end()) return std::nullopt;
        // An entry at revision 3 is updated only by a caller that expects 3, and then becomes 4; a
        // second caller still holding 3 is refused. The largest revision is refused too, because
        // adding 1 would overflow the signed integer.
        if (found->revision != expectedRevision || found->revision == std::numeric_limits<std::int64_t>::max())
          throw ChainLibraryError(Case::revisionConflict);
        if (std::any_of(entries.begin(), entries.end(), [&](const ChainLibraryEntry& entry) {
              // The entry being updated is left out of the comparison, so saving it under its
              // present name is no conflict.
              return !canonicallyEquivalent(entry.id, id) && canonicallyEquivalent(entry.nameKey, input.nameKey);
            }))
          throw ChainLibraryError::nameConflict(input.name);
        // Fields are replaced in place, which keeps the entry's position, its stored id and its
        // creation time.
        found->name = input.name;
        found->nameKey = input.nameKey;
        found->text = input.text;
        found->probabilityDisplay = input.probabilityDisplay;
        found->dynamicsMetadata = input.dynamicsMetadata;
        found->graphCoupling = input.graphCoupling;
        found->revision = expectedRevision + 1;
        found->updatedAt = LibraryTimestamp::now();
        ChainLibraryEntry updated = *found;
        validateAndWrite(url, entries);
        return updated;
      },
      std::move(check));
}

QFuture<bool> ChainLibraryStore::deleteEntry(std::string id, std::int64_t expectedRevision) {
  return transaction([id = std::move(id), expectedRevision](std::vector<ChainLibraryEntry>& entries,
                                                            const std::filesystem::path& url) {
    auto found = findId(entries, id);
    if (found == entries.end()) return false;
    // No test for the largest revision is needed here, since nothing is counted up.
    if (found->revision != expectedRevision) throw ChainLibraryError(Case::revisionConflict);
    // Matches ids the same way as findId. Loading has already refused equivalent ids, so exactly
    // one entry goes.
    std::erase_if(entries, [&](const ChainLibraryEntry& entry) { return canonicallyEquivalent(entry.id, id); });
    validateAndWrite(url, entries);
    return true;
  });
}

std::vector<ChainLibraryEntry> ChainLibraryStore::readEntries(const std::filesystem::path& url) {
  // No file yet means an empty library, not an error; the first successful create writes it.
  if (!WorkspaceLibraryFile::fileExists(url)) return {};
  // Reading happens outside the try block below, so a file system failure is not reported as a
  // corrupt library but reaches transaction, which turns it into storageUnavailable.
  const std::string data = WorkspaceLibraryFile::read(url, maximumReadBytes);
  std::vector<ChainLibraryEntry> entries;
  std::int64_t version = 0;
  try {
    const EngineJSON document = EngineJSON::decode(data);
    const JSONRecordReader file(document);
    const EngineJSON::Array& records = file.array("entries");
    entries.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
      entries.push_back(ChainLibraryEntry::fromJSON(records[i], file.pathOf("entries", i)));
    version = file.integer("version");
  } catch (const EngineJSON::DecodingError&) {
    throw ChainLibraryError::corruptLibrary(notALibrary);
  }
  if (version != 1) throw ChainLibraryError::corruptLibrary(unsupportedVersion);
  // Must come before validation, so that the size is measured on the plain values. The converted
  // form reaches the disk with the next operation that writes.
  migrateCanonicalValues(entries);
  try {
    validateEntries(entries);
  } catch (const ChainLibraryError& error) {
    // The checks are shared with create and update, whose errors speak to someone entering a
    // chain. Raised by stored data, an error such as nameRequired means a bad file, so it becomes
    // corruptLibrary and keeps its message.
    if (error.errorCase() == Case::corruptLibrary) throw;
    throw ChainLibraryError::corruptLibrary(error.message());
  }
  return entries;
}

void ChainLibraryStore::validateInput(const ChainLibraryInput& input) {
  if (isBlank(input.name) || isBlank(input.nameKey)) throw ChainLibraryError(Case::nameRequired);
  if (input.nodeCount < 1 || isBlank(input.text)) throw ChainLibraryError(Case::invalidChain);
  // Counts bytes, not characters: 65,536 bytes pass and 65,537 do not, and a letter such as é
  // takes two in UTF-8.
  if (input.text.size() > maximumTextBytes) throw ChainLibraryError(Case::chainTooLarge);
  if (input.probabilityDisplay != "fraction" && input.probabilityDisplay != "decimal" &&
      input.probabilityDisplay != "hide")
    throw ChainLibraryError(Case::invalidProbabilityDisplay);
}

void ChainLibraryStore::validateEntries(const std::vector<ChainLibraryEntry>& entries) {
  if (entries.size() > maximumEntries) throw ChainLibraryError(Case::entryLimit);
  if (hasDuplicates(entries, &ChainLibraryEntry::id) || hasDuplicates(entries, &ChainLibraryEntry::nameKey))
    throw ChainLibraryError::corruptLibrary(duplicateRecords);
  for (const auto& entry : entries) {
    if (entry.id.empty() || entry.revision < 1 || !LibraryTimestamp::isReadable(entry.createdAt) ||
        !LibraryTimestamp::isReadable(entry.updatedAt))
      throw ChainLibraryError::corruptLibrary(invalidRecord);
    // Stored entries go through the same rules as new input. An entry has no node count, so 1 is
    // supplied to pass that test; the two JSON fields are left empty because validateInput does
    // not look at them.
    validateInput(ChainLibraryInput{.name = entry.name,
                                    .nameKey = entry.nameKey,
                                    .text = entry.text,
                                    .probabilityDisplay = entry.probabilityDisplay,
                                    .nodeCount = 1,
                                    .dynamicsMetadata = std::nullopt,
                                    .graphCoupling = std::nullopt});
  }
  // The limit applies to the array of sized records, without name keys and without the document
  // around it, so the file itself may be larger than the limit.
  EngineJSON::Array records;
  records.reserve(entries.size());
  for (const auto& entry : entries) records.push_back(sizedRecord(entry));
  std::size_t size = 0;
  try {
    size = WorkspaceLibraryFile::encodedSize(WorkspaceLibraryFile::encode(EngineJSON(std::move(records))));
  } catch (const WorkspaceLibraryFile::InvalidValueError&) {
    throw ChainLibraryError::storageUnavailable(sizeUnverified);
  }
  if (size > maximumFileBytes) throw ChainLibraryError(Case::libraryTooLarge);
}

void ChainLibraryStore::migrateCanonicalValues(std::vector<ChainLibraryEntry>& entries) {
  for (auto& entry : entries) {
    for (std::optional<EngineJSON>* field : {&entry.dynamicsMetadata, &entry.graphCoupling}) {
      if (!*field) continue;
      // A field that cannot be unwrapped completely keeps the value that was read, so plain JSON
      // passes through untouched.
      if (auto plain = unwrapCanonicalJSON(**field)) *field = std::move(*plain);
    }
  }
}

// Works from the outside in, calling itself for nested values.
// {"$type":"array","items":[{"$type":"number","value":"2"}]} gives [2]: the item goes to
// unwrapNumber, which returns the integer 2. An untagged 2 in the same place would make the whole
// array give nothing.
std::optional<EngineJSON> ChainLibraryStore::unwrapCanonicalJSON(const EngineJSON& value) {
  const EngineJSON::Object* object = value.objectPayload();
  const EngineJSON* typeMember = value.member("$type");
  if (typeMember == nullptr || typeMember->stringPayload() == nullptr) return std::nullopt;
  const std::string& type = *typeMember->stringPayload();
  // The member of a tagged value whose keys are exactly "$type" and this one.
  const auto payload = [&](std::string_view key) { return object->size() == 2 ? value.member(key) : nullptr; };

  // Null carries no payload, so "$type" must be its sole key.
  if (type == "null") return object->size() == 1 ? std::optional(EngineJSON()) : std::nullopt;
  if (type == "boolean") {
    const EngineJSON* member = payload("value");
    if (member == nullptr || member->boolPayload() == nullptr) return std::nullopt;
    return *member;
  }
  if (type == "string") {
    const EngineJSON* member = payload("value");
    if (member == nullptr || member->stringPayload() == nullptr) return std::nullopt;
    return *member;
  }
  if (type == "number") {
    const EngineJSON* member = payload("value");
    if (member == nullptr || member->stringPayload() == nullptr) return std::nullopt;
    return unwrapNumber(*member->stringPayload());
  }
  if (type == "array") {
    const EngineJSON* member = payload("items");
    if (member == nullptr || member->arrayPayload() == nullptr) return std::nullopt;
    EngineJSON::Array items;
    for (const auto& item : *member->arrayPayload()) {
      auto plain = unwrapCanonicalJSON(item);
      // One item that does not unwrap fails the whole array, so tagged and plain forms are never
      // mixed in a result.
      if (!plain) return std::nullopt;
      items.push_back(std::move(*plain));
    }
    return EngineJSON(std::move(items));
  }
  if (type == "object") {
    const EngineJSON* member = payload("fields");
    if (member == nullptr || member->arrayPayload() == nullptr) return std::nullopt;
    EngineJSON::Object fields;
    // Fields are stored as pairs of key and tagged value: [["a",{"$type":"null"}]] becomes
    // {"a":null}.
    for (const auto& pair : *member->arrayPayload()) {
      const EngineJSON::Array* parts = pair.arrayPayload();
      if (parts == nullptr || parts->size() != 2 || (*parts)[0].stringPayload() == nullptr) return std::nullopt;
      auto plain = unwrapCanonicalJSON((*parts)[1]);
      // A key that occurs twice makes emplace report false, and the object is refused instead of
      // losing one of the two values.
      if (!plain || !fields.emplace(*(*parts)[0].stringPayload(), std::move(*plain)).second) return std::nullopt;
    }
    return EngineJSON(std::move(fields));
  }
  return std::nullopt;
}

} // namespace zelvora
