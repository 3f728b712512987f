/*
 * Runs each named operation on the experiment history as one read, change and write of a JSON
 * file. perform queues the work, locks the file, reads it and turns it into four maps with
 * decodeFile and validate, or reuses the last transaction's maps when the bytes are the same.
 * apply picks the operation, edits the maps in memory and reports which collections changed. If
 * any did, the maps are validated again, the changed collections are encoded, and the bytes are
 * written before the lock is released. LastFile is the state that passes from one transaction to
 * the next.
 */
#include "Simulation/SimulationExperimentStore.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <optional>
#include <unordered_map>
#include <string_view>
#include <utility>

#include "Library/WorkspaceLibraryFile.hpp"
#include "Simulation/SimulationExperimentStoreError.hpp"
#include "Simulation/SimulationTexts.hpp"

namespace zelvora {

namespace {

constexpr std::string_view baseName = "SimulationExperiments";

using Error = SimulationExperimentStoreError;
using Object = EngineJSON::Object;

// The four collections, in the order of their keys in the file.
enum Collection : unsigned { activeSessionsCollection, cohortsCollection, runsCollection, sessionsCollection, collectionCount };
// Indexed by Collection, so both lists must keep the same order, and that order must stay
// ascending because fileBytes writes the keys as they stand here.
constexpr std::array<std::string_view, collectionCount> collectionKeys{"activeSessions", "cohorts", "runs", "sessions"};

// The decoded file.
struct ExperimentFile {
  std::int64_t version = 1;
  Object cohorts;
  Object runs;
  Object sessions;
  Object activeSessions;

  Object& collection(Collection c) {
    switch (c) {
      case activeSessionsCollection: return activeSessions;
      case cohortsCollection: return cohorts;
      case runsCollection: return runs;
      case sessionsCollection: break;
      case collectionCount: break;
    }
    return sessions;
  }
};

// Each collection as the file holds it: the compact text of its object, keys sorted.
using CollectionTexts = std::array<std::string, collectionCount>;

// The file's bytes: one compact object of sorted keys, so the collections' texts in key order
// with the version after them.
std::string fileBytes(const ExperimentFile& file, const CollectionTexts& texts) {
  // Room for the braces and version, then for each key with its quotes, colon and comma: the
  // longest, activeSessions, takes 14 + 4 = 18 of the 20. The reserve below then covers the whole
  // text without growing.
  std::size_t size = 32;
  for (const std::string& text : texts) size += text.size() + 20;
  std::string bytes;
  bytes.reserve(size);
  bytes += '{';
  for (unsigned c = 0; c < collectionCount; ++c) {
    bytes += '"';
    bytes += collectionKeys[c];
    bytes += "\":";
    bytes += texts[c];
    bytes += ',';
  }
  bytes += "\"version\":" + std::to_string(file.version) + "}";
  return bytes;
}

// The encoded texts of the long strings of the last write, by the string. A checkpoint changes a
// few small members of one session, whose key and graph signature (each the chain's whole kernel)
// stay as they were: those are written again from here instead of being encoded again.
using StoredLongTexts = std::unordered_map<std::string, std::string>;
constexpr std::size_t longStoredText = 1024;

// Adds the encoded text of one string or key. A long one is looked up first among the strings of
// this write, so a repeat within it is encoded once, then among those of the last write, and is
// encoded only if both lack it. Only strings met in this write enter now, so texts no longer in
// use drop out when now replaces before.
void appendStoredText(std::string& bytes, const std::string& text, const StoredLongTexts& before, StoredLongTexts& now) {
  if (text.size() < longStoredText) {
    bytes += EngineJSON(text).encode();
    return;
  }
  auto kept = now.find(text);
  if (kept == now.end()) {
    const auto found = before.find(text);
    kept = now.emplace(text, found != before.end() ? found->second : EngineJSON(text).encode()).first;
  }
  bytes += kept->second;
}

void appendStoredValue(std::string& bytes, const EngineJSON& value, const StoredLongTexts& before, StoredLongTexts& now);

// The compact text of an object, as its encoding writes it: member by member in key order, long
// strings and keys from the texts of the last write.
void appendStoredObject(std::string& bytes, const Object& object, const StoredLongTexts& before, StoredLongTexts& now) {
  bytes += '{';
  bool first = true;
  for (const auto& [key, member] : object) {
    if (!first) bytes += ',';
    first = false;
    appendStoredText(bytes, key, before, now);
    bytes += ':';
    appendStoredValue(bytes, member, before, now);
  }
  bytes += '}';
}

// Whether an object's keys or members, at any depth of objects, hold a long string.
bool holdsLongStoredText(const Object& object) {
  // Arrays are not searched: a long string inside one is encoded with its array, which only gives
  // up the reuse.
  for (const auto& [key, member] : object) {
    if (key.size() >= longStoredText) return true;
    if (const std::string* text = member.stringPayload(); text != nullptr && text->size() >= longStoredText) return true;
    if (const Object* inner = member.objectPayload(); inner != nullptr && holdsLongStoredText(*inner)) return true;
  }
  return false;
}

void appendStoredValue(std::string& bytes, const EngineJSON& value, const StoredLongTexts& before, StoredLongTexts& now) {
  if (const std::string* text = value.stringPayload()) return appendStoredText(bytes, *text, before, now);
  // An object without long strings (a run, a record of small values) is encoded in one go.
  if (const Object* object = value.objectPayload(); object != nullptr && holdsLongStoredText(*object))
    return appendStoredObject(bytes, *object, before, now);
  bytes += value.encode();
}

// The compact text of one collection.
std::string collectionText(const Object& collection, const StoredLongTexts& before, StoredLongTexts& now) {
  std::string text;
  appendStoredObject(text, collection, before, now);
  return text;
}

// What an operation answers, and which collections it changed (bits of Collection): the file is
// written when any.
struct Outcome {
  EngineJSON result;
  unsigned changed = 0;
};

// Sets one bit per collection by its place in the enum: sessions is 3 and activeSessions 0, so
// sessionChanges is 8 + 1 = 9, and everyChange is 16 - 1 = 15.
constexpr unsigned changes(std::initializer_list<Collection> collections) {
  unsigned bits = 0;
  for (const Collection c : collections) bits |= 1u << c;
  return bits;
}
constexpr unsigned sessionChanges = changes({sessionsCollection, activeSessionsCollection});
constexpr unsigned everyChange = (1u << collectionCount) - 1;

bool isNonEmptyObject(const EngineJSON* value) {
  return value != nullptr && value->objectPayload() != nullptr && !value->objectPayload()->empty();
}

bool isNonEmptyObject(const EngineJSON& value) { return isNonEmptyObject(&value); }

// The pointer leads into value and must not be used after that member is changed or removed. An
// absent member and one that is not a string both give null.
const std::string* textMember(const EngineJSON& value, std::string_view name) {
  const EngineJSON* member = value.member(name);
  return member != nullptr ? member->stringPayload() : nullptr;
}

bool isPositiveInteger(const EngineJSON* value) {
  return value != nullptr && value->integerPayload() != nullptr && *value->integerPayload() > 0;
}

const EngineJSON* find(const Object& map, const std::string& key) {
  auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

std::string requireText(const EngineJSON& value, std::string_view name) {
  const std::string* text = textMember(value, name);
  if (text == nullptr) throw Error::invalidRequest("A string " + std::string(name) + " is required.");
  return *text;
}

// Returns a copy, so that putCohort and appendRun can add members without touching the caller's
// arguments.
EngineJSON requireObject(const EngineJSON& value, std::string_view name) {
  const EngineJSON* member = value.member(name);
  if (member == nullptr || member->objectPayload() == nullptr)
    throw Error::invalidRequest("An object " + std::string(name) + " is required.");
  return *member;
}

// Adds or replaces one member. The target must already be known to be an object, since its payload
// is dereferenced unchecked.
void set(EngineJSON& object, std::string name, EngineJSON value) { (*object.objectPayload())[std::move(name)] = std::move(value); }

// Checks only the outer shape: an integer version and the four collections, each an object. A
// missing collection is refused rather than taken as empty. The maps are moved out of the
// document, and other members are not kept, so they are gone after the next write.
ExperimentFile decodeFile(const std::string& data) {
  const auto notHistory = [] { return Error::corruptStore("The file is not valid experiment history."); };
  EngineJSON document;
  try {
    document = EngineJSON::decode(data);
  } catch (const EngineJSON::DecodingError&) {
    throw notHistory();
  }
  Object* members = document.objectPayload();
  const EngineJSON* version = document.member("version");
  if (members == nullptr || version == nullptr || version->integerPayload() == nullptr) throw notHistory();
  ExperimentFile file{*version->integerPayload(), {}, {}, {}, {}};
  for (unsigned c = 0; c < collectionCount; ++c) {
    const auto member = members->find(collectionKeys[c]);
    if (member == members->end() || member->second.objectPayload() == nullptr) throw notHistory();
    file.collection(Collection(c)) = std::move(*member->second.objectPayload());
  }
  return file;
}

// Requires each record to repeat the key it is stored under, which lets other methods read those
// members unchecked. It runs on decoded bytes and again before a write, so a file that breaks
// these rules is neither used nor produced. Links between collections are not checked: a session
// may name a cohort that is not stored, and pairForGraph copes with that.
void validate(const ExperimentFile& file) {
  if (file.version != 1) throw Error::corruptStore("The file uses an unsupported experiment version.");
  for (const auto& [key, cohort] : file.cohorts) {
    const std::string* ownKey = isNonEmptyObject(cohort) ? textMember(cohort, "key") : nullptr;
    if (ownKey == nullptr || *ownKey != key || !isPositiveInteger(cohort.member("nextSequence")))
      throw Error::corruptStore("A cohort record is invalid.");
  }
  for (const auto& [id, run] : file.runs) {
    const std::string* ownID = isNonEmptyObject(run) ? textMember(run, "id") : nullptr;
    if (ownID == nullptr || *ownID != id || textMember(run, "cohortKey") == nullptr ||
        !isPositiveInteger(run.member("sequence")))
      throw Error::corruptStore("A completed run record is invalid.");
  }
  for (const auto& [key, session] : file.sessions) {
    const std::string* ownKey = isNonEmptyObject(session) ? textMember(session, "cohortKey") : nullptr;
    if (ownKey == nullptr || *ownKey != key) throw Error::corruptStore("A session record is invalid.");
  }
  for (const auto& [signature, pointer] : file.activeSessions) {
    const std::string* ownSignature = isNonEmptyObject(pointer) ? textMember(pointer, "graphSignature") : nullptr;
    // Null is a valid value here and means that the graph has nothing to resume; a missing member
    // is not.
    const EngineJSON* cohortKey = pointer.member("cohortKey");
    if (ownSignature == nullptr || *ownSignature != signature || cohortKey == nullptr ||
        !(cohortKey->isNull() || cohortKey->stringPayload() != nullptr))
      throw Error::corruptStore("An active session pointer is invalid.");
  }
}

EngineJSON pointer(const std::string& graphSignature, EngineJSON cohortKey) {
  return EngineJSON(Object{{"graphSignature", EngineJSON(graphSignature)}, {"cohortKey", std::move(cohortKey)}});
}

// The collections it changed: the sessions, and the pointers unless the graph already pointed at
// the session (as at every checkpoint).
unsigned putSession(ExperimentFile& file, const EngineJSON& session) {
  const std::string key = requireText(session, "cohortKey");
  file.sessions[key] = session;
  const std::string* graph = textMember(session, "graphSignature");
  if (graph == nullptr || graph->empty()) return changes({sessionsCollection});
  EngineJSON updated = pointer(*graph, EngineJSON(key));
  // For a new graph this creates a null entry, which differs from the pointer just built, so the
  // comparison below falls through to the assignment.
  EngineJSON& stored = file.activeSessions[*graph];
  if (stored == updated) return changes({sessionsCollection});
  stored = std::move(updated);
  return sessionChanges;
}

// Removes the cohort's session and, when its graph still points at it, records that the graph has
// no resumable session.
void removeSession(ExperimentFile& file, const std::string& key) {
  auto stored = file.sessions.find(key);
  if (stored == file.sessions.end()) return;
  const EngineJSON session = std::move(stored->second);
  file.sessions.erase(stored);
  std::optional<std::string> graph;
  // The session's own signature comes first, then that of its cohort, so clearCohort must call
  // this before it erases the cohort.
  if (const std::string* own = textMember(session, "graphSignature"); own != nullptr && !own->empty()) graph = *own;
  else if (const EngineJSON* cohort = find(file.cohorts, key)) {
    if (const std::string* cohortGraph = textMember(*cohort, "graphSignature"); cohortGraph != nullptr && !cohortGraph->empty())
      graph = *cohortGraph;
  }
  if (!graph) return;
  // A pointer that names another cohort stays: with the graph on cohort B, removing the session of
  // A changes nothing for it. Without a pointer one is still written, and its null keeps
  // getLastSessionForGraph from falling back to another session of the graph.
  if (const EngineJSON* current = find(file.activeSessions, *graph)) {
    const std::string* named = isNonEmptyObject(current) ? textMember(*current, "cohortKey") : nullptr;
    if (named == nullptr || *named != key) return;
  }
  file.activeSessions[*graph] = pointer(*graph, EngineJSON());
}

bool belongsTo(const EngineJSON& run, const std::string& cohortKey) {
  const std::string* key = isNonEmptyObject(run) ? textMember(run, "cohortKey") : nullptr;
  return key != nullptr && *key == cohortKey;
}

// Gives the run the cohort's next number, stores it and advances the cohort: with nextSequence 3
// the run becomes 3 and the cohort 4. The cohort must exist and the run ID must be new. A failure
// after the first change, such as a completed session without a cohort key, only spoils the copy
// in memory, which perform discards.
Outcome appendRun(ExperimentFile& file, const EngineJSON& arguments) {
  const std::string cohortKey = requireText(arguments, "cohortKey");
  auto cohort = file.cohorts.find(cohortKey);
  if (cohort == file.cohorts.end() || cohort->second.objectPayload() == nullptr) throw Error::unknownCohort();
  const EngineJSON* next = cohort->second.member("nextSequence");
  const std::int64_t* sequence = next != nullptr ? next->integerPayload() : nullptr;
  // The largest integer is refused because adding one to it below would overflow.
  if (sequence == nullptr || *sequence < 1 || *sequence >= std::numeric_limits<std::int64_t>::max())
    throw Error::corruptStore("The next run sequence is invalid.");
  EngineJSON run = requireObject(arguments, "run");
  const std::string id = requireText(run, "id");
  requireText(run, "cohortKey");
  if (file.runs.contains(id)) throw Error::storageFailed("A run with that ID already exists.");
  set(run, "sequence", EngineJSON(*sequence));
  file.runs[id] = run;
  set(cohort->second, "nextSequence", EngineJSON(*sequence + 1));
  unsigned changed = changes({runsCollection, cohortsCollection});
  // A null completedSession counts as absent. Otherwise the stored session carries the run with
  // the number assigned above, and run and session reach the file in the same write.
  if (const EngineJSON* completed = arguments.member("completedSession"); completed != nullptr && !completed->isNull()) {
    if (completed->objectPayload() == nullptr) throw Error::invalidRequest("The completed session must be an object.");
    EngineJSON session = *completed;
    set(session, "completedRun", run);
    changed |= putSession(file, session);
  }
  return {run, changed};
}

// Highest sequence first: 1, 3, 2 come back as 3, 2, 1. Equal sequences are ordered by ID. An
// unknown cohort without runs gives an empty array.
EngineJSON listRuns(const ExperimentFile& file, const std::string& cohortKey) {
  EngineJSON::Array runs;
  for (const auto& [id, run] : file.runs)
    if (belongsTo(run, cohortKey)) runs.push_back(run);
  const auto sequence = [](const EngineJSON& run) {
    const EngineJSON* value = run.member("sequence");
    return value != nullptr && value->integerPayload() != nullptr ? *value->integerPayload()
                                                                  : std::numeric_limits<std::int64_t>::min();
  };
  std::stable_sort(runs.begin(), runs.end(), [&](const EngineJSON& lhs, const EngineJSON& rhs) {
    if (sequence(lhs) != sequence(rhs)) return sequence(lhs) > sequence(rhs);
    // Both pointers can be dereferenced because validate requires a text ID in every run.
    return codeUnitPrecedes(*textMember(lhs, "id"), *textMember(rhs, "id"));
  });
  return EngineJSON(std::move(runs));
}

// The {cohort, session} pair when the session is a nonempty object whose cohort is stored for
// the graph.
std::optional<EngineJSON> pairForGraph(const ExperimentFile& file, const EngineJSON& session, const std::string& graph) {
  if (!isNonEmptyObject(session)) return std::nullopt;
  const std::string* key = textMember(session, "cohortKey");
  const EngineJSON* cohort = key != nullptr ? find(file.cohorts, *key) : nullptr;
  if (!isNonEmptyObject(cohort)) return std::nullopt;
  // The cohort's signature decides, whatever the session itself says.
  const std::string* cohortGraph = textMember(*cohort, "graphSignature");
  if (cohortGraph == nullptr || *cohortGraph != graph) return std::nullopt;
  return EngineJSON(Object{{"cohort", *cohort}, {"session", session}});
}

// Follows the graph's pointer first: a null key answers null at once, and a key that leads to a
// session and cohort of this graph answers that pair. With no pointer, or one that leads nowhere,
// it searches the sessions for the latest one.
EngineJSON lastSessionForGraph(const ExperimentFile& file, const std::string& graph) {
  if (const EngineJSON* current = find(file.activeSessions, graph); isNonEmptyObject(current)) {
    const EngineJSON* cohortKey = current->member("cohortKey");
    if (cohortKey != nullptr && cohortKey->isNull()) return EngineJSON();
    if (cohortKey != nullptr && cohortKey->stringPayload() != nullptr) {
      if (const EngineJSON* session = find(file.sessions, *cohortKey->stringPayload()))
        if (auto pair = pairForGraph(file, *session, graph)) return *pair;
    }
  }
  // The map's key order is byte order, which is not UTF-16 order outside the BMP.
  std::vector<const std::string*> keys;
  for (const auto& entry : file.sessions) keys.push_back(&entry.first);
  std::sort(keys.begin(), keys.end(), [](const std::string* lhs, const std::string* rhs) { return codeUnitPrecedes(*lhs, *rhs); });
  std::optional<EngineJSON> best;
  std::string bestTime;
  for (const std::string* key : keys) {
    const EngineJSON& session = file.sessions.at(*key);
    auto pair = pairForGraph(file, session, graph);
    if (!pair) continue;
    std::string time;
    if (const std::string* updated = textMember(session, "updatedAt"); updated != nullptr && !updated->empty()) time = *updated;
    else if (const std::string* started = textMember(session, "startedAt")) time = *started;
    // Times are compared as text, so the result follows real time only for texts of one sortable
    // format. The comparison is strict: of two sessions with equal times, the one whose key sorts
    // first wins.
    if (!best || codeUnitPrecedes(bestTime, time)) {
      best = std::move(pair);
      bestTime = std::move(time);
    }
  }
  return best ? *best : EngineJSON();
}

Outcome apply(ExperimentFile& file, const std::string& operation, const EngineJSON& arguments) {
  if (operation == "getCohort") {
    const EngineJSON* cohort = find(file.cohorts, requireText(arguments, "key"));
    return {cohort != nullptr ? *cohort : EngineJSON()};
  }
  if (operation == "putCohort") {
    EngineJSON cohort = requireObject(arguments, "cohort");
    const std::string key = requireText(cohort, "key");
    // A stored cohort is answered unchanged, so putting it again resets neither its run numbering
    // nor its theory.
    if (const EngineJSON* stored = find(file.cohorts, key)) return {*stored};
    set(cohort, "nextSequence", EngineJSON(1));
    set(cohort, "theory", EngineJSON());
    file.cohorts[key] = cohort;
    return {cohort, changes({cohortsCollection})};
  }
  if (operation == "putTheory") {
    auto cohort = file.cohorts.find(requireText(arguments, "cohortKey"));
    if (cohort == file.cohorts.end() || cohort->second.objectPayload() == nullptr) return {EngineJSON()};
    const EngineJSON* theory = arguments.member("theory");
    set(cohort->second, "theory", theory != nullptr ? *theory : EngineJSON());
    return {cohort->second, changes({cohortsCollection})};
  }
  if (operation == "appendRun") return appendRun(file, arguments);
  if (operation == "listRuns") return {listRuns(file, requireText(arguments, "cohortKey"))};
  if (operation == "putSession") {
    const EngineJSON session = requireObject(arguments, "session");
    return {session, putSession(file, session)};
  }
  if (operation == "getSession") {
    const EngineJSON* session = find(file.sessions, requireText(arguments, "cohortKey"));
    return {session != nullptr ? *session : EngineJSON()};
  }
  if (operation == "deleteSession") {
    removeSession(file, requireText(arguments, "cohortKey"));
    // Answers true and has the file written even when no session was stored.
    return {EngineJSON(true), sessionChanges};
  }
  if (operation == "getLastSessionForGraph")
    return {lastSessionForGraph(file, requireText(arguments, "graphSignature"))};
  if (operation == "clearCohort") {
    const std::string key = requireText(arguments, "cohortKey");
    std::erase_if(file.runs, [&](const auto& entry) { return belongsTo(entry.second, key); });
    removeSession(file, key);
    file.cohorts.erase(key);
    return {EngineJSON(true), everyChange};
  }
  if (operation == "clearAll") {
    file = ExperimentFile{};
    return {EngineJSON(true), everyChange};
  }
  throw Error::invalidRequest("Unknown repository operation: " + operation + ".");
}

} // namespace

// The bytes the last transaction read or wrote, the file they decode to (validated) and, when the
// store wrote them, its collections' texts. A transaction that reads the same bytes again takes
// these instead of decoding them, and writes again only the collections it changed; any other
// bytes, written by another store, process or hand, are decoded anew.
struct SimulationExperimentStore::LastFile {
  std::string bytes;
  ExperimentFile file;
  // Absent after a mere read of unknown bytes; the next write then encodes all four collections.
  std::optional<CollectionTexts> texts;
  // Unlike the other members these stay usable when the bytes differ, as an encoded text depends
  // on its string alone.
  StoredLongTexts longTexts;
};

SimulationExperimentStore::SimulationExperimentStore(DirectoryProvider directoryProvider)
    : directoryProvider_(std::move(directoryProvider)), lastFile_(std::make_shared<LastFile>()),
      executor_(std::make_unique<SerialExecutor>()) {}

SimulationExperimentStore::SimulationExperimentStore(std::filesystem::path directory)
    : SimulationExperimentStore(DirectoryProvider([directory = std::move(directory)] { return directory; })) {}

SimulationExperimentStore::~SimulationExperimentStore() = default;

QFuture<EngineJSON> SimulationExperimentStore::perform(std::string operation, EngineJSON arguments) {
  return executor_->run([provider = directoryProvider_, last = lastFile_, operation = std::move(operation),
                          arguments = std::move(arguments)] {
    // Stands before the exchange below, so a call with unusable arguments costs the next one
    // nothing.
    if (arguments.objectPayload() == nullptr) throw Error::invalidRequest("Repository arguments must be an object.");
    // Taken for this transaction: one that fails leaves nothing behind for the next.
    LastFile previous = std::exchange(*last, LastFile{});
    StoredLongTexts before = std::move(previous.longTexts);
    try {
      // Held from before the read until after the write, so that a change made by another holder
      // of the lock cannot fall between them and be lost.
      WorkspaceLibraryFile::LockedFile locked = WorkspaceLibraryFile::lock(provider(), baseName);
      LastFile now;
      // Without a file the transaction works on an empty history, and a mere read writes none.
      if (WorkspaceLibraryFile::fileExists(locked.url())) {
        now.bytes = WorkspaceLibraryFile::read(locked.url());
        // The whole contents are compared; empty bytes mean that nothing is remembered.
        if (!previous.bytes.empty() && previous.bytes == now.bytes) {
          now.file = std::move(previous.file);
          now.texts = std::move(previous.texts);
        } else {
          now.file = decodeFile(now.bytes);
          validate(now.file);
        }
      }
      previous = LastFile{};
      Outcome outcome = apply(now.file, operation, arguments);
      if (outcome.changed) {
        validate(now.file);
        const bool known = now.texts.has_value();
        CollectionTexts texts = known ? std::move(*now.texts) : CollectionTexts{};
        // The long strings of the collections written again; those of the others stay in their texts.
        StoredLongTexts longTexts;
        for (unsigned c = 0; c < collectionCount; ++c) {
          // A checkpoint that leaves the pointers alone has changed = 8, so only c = 3, the
          // sessions, is encoded when the other texts are known.
          if (!known || (outcome.changed & (1u << c)))
            texts[c] = collectionText(now.file.collection(Collection(c)), before, longTexts);
        }
        before = std::move(longTexts);
        now.bytes = fileBytes(now.file, texts);
        now.texts = std::move(texts);
        WorkspaceLibraryFile::writeAtomically(locked.url(), now.bytes);
      }
      locked.unlock();
      // Remembered only after everything above succeeded; a throw before this point leaves the
      // memory empty and the next transaction decodes the file.
      now.longTexts = std::move(before);
      *last = std::move(now);
      return std::move(outcome.result);
    } catch (const Error&) {
      // Passed on as it is: Error is itself a std::exception and would otherwise become
      // storageUnavailable below.
      throw;
    } catch (const std::exception& error) {
      throw Error::storageUnavailable(error.what());
    }
  });
}

} // namespace zelvora
