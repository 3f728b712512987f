/*
 * Exercises the store that keeps local graphs in one JSON file, from the outside: through its
 * futures and through the bytes it leaves on disk. Each operation reads the file, checks it as a
 * whole, and a change writes it back with the other records intact. Failures arrive as errors with
 * a code and a message, and a refused operation must leave the file unchanged. Tests often write
 * the file themselves to set up a state, then compare it with text encoded by the same JSON type.
 * The last test runs two child processes against one folder.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QFuture>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Library/GraphLibraryError.hpp"
#include "Library/GraphLibraryStore.hpp"
#include "Library/WorkspaceLibraryFile.hpp"
#include "support/ChildProcessRole.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora {

// GoogleTest finds a printer by argument-dependent lookup, in the namespace of the printed type.
void PrintTo(const GraphLibraryError& error, std::ostream* stream) { *stream << error.code() << ": " << error.message(); }

} // namespace zelvora

namespace zelvora::graph_library_store_tests {
namespace {

namespace fs = std::filesystem;

// A body that create and update accept. The name doubles as the name key, so a test that needs
// them to differ replaces one through with().
EngineJSON input(const std::string& name, std::string text = "node A\nnode B\nedge A B") {
  return EngineJSON(EngineJSON::Object{{"name", EngineJSON(name)},
                                       {"nameKey", EngineJSON(name)},
                                       {"text", EngineJSON(std::move(text))},
                                       {"weighted", EngineJSON(false)},
                                       {"builder", EngineJSON()},
                                       {"nodeCount", EngineJSON(2)}});
}

// std::nullopt removes the key, while EngineJSON() would store a null under it; the checks tell a
// missing member from a wrong one. The value must be an object, because its payload is
// dereferenced unchecked.
EngineJSON with(EngineJSON value, const std::string& key, std::optional<EngineJSON> member) {
  if (member) (*value.objectPayload())[key] = std::move(*member);
  else value.objectPayload()->erase(key);
  return value;
}

// Waits for the operation and turns its library error into a value to compare; std::nullopt means
// it succeeded. Other exception types pass through and fail the test, so an unexpected kind of
// error is not mistaken for success.
template <typename T> std::optional<GraphLibraryError> failureOf(QFuture<T> future) {
  try {
    future.waitForFinished();
    static_cast<void>(future.result());
  } catch (const GraphLibraryError& error) {
    return error;
  }
  return std::nullopt;
}

// A storage folder in a fresh temporary directory, with the library file's bytes at hand.
class LibraryFolder {
public:
  // Names a subfolder that does not exist yet, so a test can see whether the store created it.
  fs::path folder() const { return fs::path(temporary_.path().toStdString()) / "org.zelvora.macos"; }
  fs::path dataFile() const { return folder() / "GraphLibrary.json"; }
  GraphLibraryStore::DirectoryProvider provider() const {
    return [folder = folder()] { return folder; };
  }

  // A missing file reads as an empty string, just like an empty one; tests that care about the
  // difference ask fs::exists.
  std::string contents() const {
    std::ifstream file(dataFile(), std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
  }
  void write(const std::string& text) const {
    fs::create_directories(folder());
    // The stream is a temporary and closes at the end of this statement, so the bytes are on disk
    // before the store reads them.
    std::ofstream(dataFile(), std::ios::binary) << text;
  }

private:
  QTemporaryDir temporary_;
};

// A record as the store writes it.
EngineJSON storedRecord(const std::string& id, const std::string& nameKey, std::string text = "node A") {
  return EngineJSON(EngineJSON::Object{{"id", EngineJSON(id)},
                                       {"name", EngineJSON(nameKey)},
                                       {"nameKey", EngineJSON(nameKey)},
                                       {"text", EngineJSON(std::move(text))},
                                       {"weighted", EngineJSON(true)},
                                       {"builder", EngineJSON()},
                                       {"revision", EngineJSON(1)},
                                       {"createdAt", EngineJSON("2025-01-31T09:15:02.417Z")},
                                       {"updatedAt", EngineJSON("2025-01-31T09:15:02.417Z")}});
}

// Numbers start at 0: 99 records end with "graph 98", which leaves "graph 100" free as a new name
// and "graph 0" taken.
std::vector<EngineJSON> storedRecords(int count) {
  std::vector<EngineJSON> records;
  for (int i = 0; i < count; ++i) records.push_back(storedRecord("id-" + std::to_string(i), "graph " + std::to_string(i)));
  return records;
}

// Builds the exact bytes expected in the file, so the comparisons also cover the order of the
// records. A version other than 1 makes a file that the store must refuse.
std::string libraryText(std::vector<EngineJSON> records, EngineJSON version = EngineJSON(1)) {
  return EngineJSON(EngineJSON::Object{{"entries", EngineJSON(std::move(records))}, {"version", std::move(version)}}).encode();
}

const std::string* text(const EngineJSON& record, const char* key) { return record.member(key)->stringPayload(); }
std::int64_t revision(const EngineJSON& record) { return *record.member("revision")->integerPayload(); }

TEST(GraphLibraryStore, ListsWithoutAFileThenCreatesUpdatesAndDeletesWithRevisions) {
  LibraryFolder library;
  GraphLibraryStore store(library.provider());
  EXPECT_TRUE(store.list().result().empty());
  EXPECT_FALSE(fs::exists(library.dataFile()));
  // Listing leaves no library file behind but does create the lock file, readable and writable by
  // its owner only.
  struct stat lockStatus {};
  ASSERT_EQ(::stat((library.folder() / ".GraphLibrary.lock").c_str(), &lockStatus), 0);
  EXPECT_EQ(lockStatus.st_mode & 0777, 0600u);

  const EngineJSON created = store.create(input("Walk")).result();
  // Five members come from the input, and the store adds id, revision, createdAt and updatedAt.
  // The input's nodeCount is checked but not stored.
  EXPECT_EQ(created.objectPayload()->size(), 9u);
  // A lowercase version 4 UUID: the third group starts with 4, the fourth with 8, 9, a or b.
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                  .match(QString::fromStdString(*text(created, "id")))
                  .hasMatch());
  EXPECT_EQ(revision(created), 1);
  EXPECT_EQ(*text(created, "createdAt"), *text(created, "updatedAt"));
  EXPECT_EQ(*created.member("builder"), EngineJSON());
  EXPECT_EQ(library.contents(), libraryText({created}));
  const std::string id = *text(created, "id");
  EXPECT_EQ(store.get(id).result(), created);
  EXPECT_EQ(store.get("elsewhere").result(), std::nullopt);

  // A record with a key the store does not know keeps it while another record changes.
  const EngineJSON foreign = with(storedRecord("kept", "kept"), "colour", EngineJSON("teal/blue"));
  // The file changes underneath a store that is already in use. The update must read it again, or
  // the foreign record would be lost on writing.
  library.write(libraryText({created, foreign}));
  const EngineJSON builder = EngineJSON::decode(R"({"nodeIds":["A"]})");
  const EngineJSON updated = *store.update(id, with(input("Walk"), "builder", builder), 1).result();
  EXPECT_EQ(revision(updated), 2);
  EXPECT_EQ(*text(updated, "createdAt"), *text(created, "createdAt"));
  // The timestamps have a fixed width, so comparing them as strings compares the times. They may
  // be equal, as both calls can fall within the same millisecond.
  EXPECT_GE(*text(updated, "updatedAt"), *text(created, "updatedAt"));
  EXPECT_EQ(*updated.member("builder"), builder);
  EXPECT_EQ(library.contents(), libraryText({updated, foreign}));
  // The comparison above uses the same encoder on both sides; this one pins the literal bytes,
  // with the slash unescaped.
  EXPECT_NE(library.contents().find(R"("colour":"teal/blue")"), std::string::npos);

  const std::string before = library.contents();
  // The record is at revision 2 by now, so a caller that still holds 1 is refused.
  EXPECT_EQ(failureOf(store.update(id, input("Walk"), 1)),
            GraphLibraryError("revision_conflict", "This graph was changed in another window or app instance."));
  EXPECT_EQ(failureOf(store.deleteEntry(id, 1))->code(), "revision_conflict");
  // An unknown id is no error: update yields std::nullopt, delete yields false, and nothing is
  // written.
  EXPECT_EQ(store.update("missing", input("Other"), 1).result(), std::nullopt);
  EXPECT_FALSE(store.deleteEntry("missing", 1).result());
  EXPECT_EQ(library.contents(), before);

  EXPECT_TRUE(store.deleteEntry(id, 2).result());
  EXPECT_TRUE(store.deleteEntry("kept", 1).result());
  EXPECT_EQ(library.contents(), R"({"entries":[],"version":1})");
}

TEST(GraphLibraryStore, InputIsCheckedInOrderBeforeTheFolderIsTouched) {
  struct Row {
    EngineJSON input;
    const char* code;  // nullptr: accepted
    const char* message;
  };
  const EngineJSON good = input("Walk");
  // The row with blank text and no weighted flag fixes the order of the checks: the text is
  // reported first. The size limit is 64 * 1024 = 65,536 bytes, counted with surrounding
  // whitespace: 65,535 letters and a space pass, 65,536 letters and a space do not. Types are
  // strict, so the number 1 is no weighting mode and the string "2" no node count, yet the builder
  // may be missing.
  const Row rows[] = {
      {EngineJSON(EngineJSON::Object{}), "name_required", "Local graph name is required."},
      {EngineJSON("Walk"), "name_required", "Local graph name is required."},
      {with(good, "name", EngineJSON(" \t\u2028\u00a0\u0085")), "name_required", "Local graph name is required."},
      {with(good, "nameKey", std::nullopt), "name_required", "Local graph name is required."},
      {with(with(good, "text", EngineJSON("\n ")), "weighted", std::nullopt), "invalid_graph",
       "Local graph must contain at least one node."},
      {with(good, "nodeCount", EngineJSON(0)), "invalid_graph", "Local graph must contain at least one node."},
      {with(good, "nodeCount", EngineJSON("2")), "invalid_graph", "Local graph must contain at least one node."},
      {with(good, "text", EngineJSON(std::string(65'536, 'a'))), nullptr, nullptr},
      {with(good, "text", EngineJSON(std::string(65'535, 'a') + " ")), nullptr, nullptr},
      {with(good, "text", EngineJSON(std::string(65'536, 'a') + " ")), "graph_too_large",
       "Local graph text must be 64 KiB or smaller."},
      {with(good, "weighted", EngineJSON(1)), "invalid_weighted", "Graph weighting mode is required."},
      {with(good, "builder", std::nullopt), nullptr, nullptr},
      {with(good, "builder", EngineJSON::decode("{}")), nullptr, nullptr},
      {with(good, "builder", EngineJSON::decode("[]")), "invalid_graph", "Graph builder metadata is invalid."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input.encode().substr(0, 80));
    LibraryFolder library;
    GraphLibraryStore store(library.provider());
    const auto failure = failureOf(store.create(row.input));
    if (row.code == nullptr) {
      EXPECT_EQ(failure, std::nullopt);
      // An accepted row has created the folder, so the checks below hold for refused rows only.
      continue;
    }
    EXPECT_EQ(failure, GraphLibraryError(row.code, row.message));
    // No record has this id, and still the input error comes back instead of an empty result: the
    // input is checked before anything is looked up.
    EXPECT_EQ(failureOf(store.update("id", row.input, 1)), GraphLibraryError(row.code, row.message));
    EXPECT_FALSE(fs::exists(library.folder()));
  }
}

TEST(GraphLibraryStore, NameKeysAndIdsCompareUnderCanonicalEquivalence) {
  LibraryFolder library;
  // The same visible word in different bytes: one code point for the accented letter, or a plain e
  // followed by a combining accent.
  const std::string composed = "caf\u00e9";
  const std::string decomposed = "cafe\u0301";
  library.write(libraryText({storedRecord(composed, composed), storedRecord("other", "other")}));
  GraphLibraryStore store(library.provider());

  // The message quotes the name just submitted, not the key that clashed or the stored name.
  EXPECT_EQ(failureOf(store.create(with(input(decomposed), "name", EngineJSON("Caf\u00e9 Graph")))),
            GraphLibraryError("name_conflict", "A Local graph named \"Caf\u00e9 Graph\" already exists."));
  EXPECT_EQ(failureOf(store.update("other", input(decomposed), 1))->code(), "name_conflict");
  ASSERT_TRUE(store.get(decomposed).result());
  // The record is found through the other spelling of its id and does not conflict with its own
  // name key. It keeps the id as stored but takes over the new spelling of the key.
  const EngineJSON renamed = *store.update(decomposed, input(decomposed), 1).result();
  EXPECT_EQ(*text(renamed, "id"), composed);
  EXPECT_EQ(*text(renamed, "nameKey"), decomposed);

  // The name keys differ here, so the equivalent ids alone make the file invalid.
  library.write(libraryText({storedRecord(composed, "a"), storedRecord(decomposed, "b")}));
  EXPECT_EQ(failureOf(store.list())->message(),
            "Local graph library could not be read. The file contains duplicate records or graph names.");
}

TEST(GraphLibraryStore, ACreateNeedsRoomForOneMoreRecordBeforeTheNameIsChecked) {
  LibraryFolder library;
  GraphLibraryStore store(library.provider());
  library.write(libraryText(storedRecords(99)));
  EXPECT_EQ(failureOf(store.create(input("graph 100"))), std::nullopt);
  EXPECT_EQ(store.list().result().size(), 100u);
  // This name is taken as well, but the full library is reported first.
  EXPECT_EQ(failureOf(store.create(input("graph 0"))),
            GraphLibraryError("entry_limit", "Local library can store at most 100 graphs."));
  EXPECT_EQ(store.list().result().size(), 100u);
}

TEST(GraphLibraryStore, FilesThatFailTheChecksBlockEveryOperationAndStayAsTheyAre) {
  const std::string prefix = "Local graph library could not be read. ";
  const std::string invalidRecord = "A record has an invalid identity, revision, or timestamp.";
  struct Row {
    std::string file;
    std::string message;  // after the prefix; "" for a decoding failure of any wording
  };
  // Each row breaks one rule of the file format. A file with 101 records is refused as a whole,
  // though 100 are allowed, and an entry that is not an object is reported with the duplicates.
  // The timestamp without milliseconds shows that their exact form matters.
  const Row rows[] = {
      {libraryText({storedRecord("a", "a")}, EngineJSON(2)), "The file uses an unsupported library version."},
      {"", ""},
      {"[]", ""},
      {R"({"entries":[]})", ""},
      {R"({"version":1,"entries":{}})", ""},
      {libraryText(storedRecords(101)), "Local library can store at most 100 graphs."},
      {libraryText({storedRecord("a", "same"), storedRecord("b", "same")}), "The file contains duplicate records or graph names."},
      {libraryText({storedRecord("a", "a"), EngineJSON("b")}), "The file contains duplicate records or graph names."},
      {libraryText({with(storedRecord("a", "a"), "revision", EngineJSON(0))}), invalidRecord},
      {libraryText({with(storedRecord("a", "a"), "createdAt", EngineJSON("2025-01-31T09:15:02Z"))}), invalidRecord},
      {libraryText({with(storedRecord("", "a"), "revision", EngineJSON(1))}), invalidRecord},
      {libraryText({with(storedRecord("a", "a"), "weighted", std::nullopt)}), "Graph weighting mode is required."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file.substr(0, 80));
    LibraryFolder library;
    library.write(row.file);
    GraphLibraryStore store(library.provider());
    // failureOf waits for each operation before the next one starts, so the file compared at the
    // end has been through all five.
    const std::vector<std::optional<GraphLibraryError>> failures{
        failureOf(store.list()), failureOf(store.get("a")), failureOf(store.create(input("New"))),
        failureOf(store.update("a", input("New"), 1)), failureOf(store.deleteEntry("a", 1))};
    for (const auto& failure : failures) {
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->code(), "corrupt_library");
      if (row.message.empty()) EXPECT_TRUE(failure->message().starts_with(prefix)) << failure->message();
      else EXPECT_EQ(failure->message(), prefix + row.message);
    }
    EXPECT_EQ(library.contents(), row.file);
  }
}

TEST(GraphLibraryStore, TheMeasuredSizeMayReachOneMebibyteButNotPassIt) {
  // Records are measured without their name keys and unknown keys, so neither counts.
  std::vector<EngineJSON> records = storedRecords(17);
  // The 17 name keys alone take over 1,020,000 bytes. Counted together with the texts below they
  // would go far past the limit, so the checks can pass only if the keys are left out. The old key
  // at the end keeps each one unique.
  for (auto& record : records) (*record.objectPayload())["nameKey"] = EngineJSON(std::string(60'000, 'k') + *text(record, "nameKey"));
  const auto measure = [&] {
    EngineJSON::Array measured;
    for (const auto& record : records) {
      EngineJSON copy = record;
      copy.objectPayload()->erase("nameKey");
      copy.objectPayload()->erase("extra");
      measured.push_back(copy);
    }
    return WorkspaceLibraryFile::encodedSize(EngineJSON(std::move(measured)).encode());
  };
  // 16 * 63,000 = 1,008,000 bytes of text leave about 40,000 below 1,048,576 for the last record
  // and the other members, so no single text has to pass its own 64 KiB limit.
  for (std::size_t i = 0; i < 16; ++i) (*records[i].objectPayload())["text"] = EngineJSON(std::string(63'000, 't'));
  // Measured while the last record still holds its short text. Replacing that with room + 6 bytes
  // grows the total by exactly room, right onto the limit.
  const std::size_t room = GraphLibraryStore::maximumLibraryBytes - measure();
  (*records[16].objectPayload())["text"] = EngineJSON(std::string(room + 6, 't'));  // "node A" is 6 bytes
  ASSERT_EQ(measure(), GraphLibraryStore::maximumLibraryBytes);
  EXPECT_NO_THROW(GraphLibraryStore::validateLibrary(records));
  (*records[16].objectPayload())["extra"] = EngineJSON(std::string(1000, 'x'));
  EXPECT_NO_THROW(GraphLibraryStore::validateLibrary(records));
  (*records[16].objectPayload())["text"] = EngineJSON(std::string(room + 7, 't'));
  // One byte more than the size that just passed.
  EXPECT_THROW(GraphLibraryStore::validateLibrary(records), GraphLibraryError);

  // A create that would pass the limit is refused unwrapped and writes nothing.
  LibraryFolder library;
  // Without the last record the library is valid again. The new text of 65,000 bytes is within the
  // limit for a single text, so only the total can refuse it.
  records.pop_back();
  library.write(libraryText(records));
  GraphLibraryStore store(library.provider());
  EXPECT_EQ(failureOf(store.create(input("Big", std::string(65'000, 'b')))),
            GraphLibraryError("library_too_large", "Local library must be 1 MiB or smaller."));
  EXPECT_EQ(library.contents(), libraryText(records));
}

TEST(GraphLibraryStore, StorageFailuresAreReportedAsUnavailable) {
  QTemporaryDir temporary;
  const fs::path root(temporary.path().toStdString());
  // A regular file where the second store needs a parent folder, so creating its folder must fail.
  std::ofstream(root / "plain-file") << "x";
  // The provider's exception does not escape from the constructor; it arrives through the future
  // of the first operation, its text appended to the message.
  GraphLibraryStore noFolder([]() -> fs::path { throw std::runtime_error("The application data folder could not be found."); });
  EXPECT_EQ(failureOf(noFolder.list()),
            GraphLibraryError("storage_unavailable", "Local library is unavailable. The application data folder could not be found."));
  GraphLibraryStore underFile([root] { return root / "plain-file" / "org.zelvora.macos"; });
  const auto failure = failureOf(underFile.create(input("Walk")));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code(), "storage_unavailable");
  EXPECT_TRUE(failure->message().starts_with("Local library is unavailable. ")) << failure->message();
}

// Creates graphs named <prefix>0, <prefix>1, ... in the folder, one store operation each.
const testing::RegisterChildRole createGraphs("create-graphs", [](const QStringList& arguments) {
  GraphLibraryStore store([folder = fs::path(arguments.at(0).toStdString())] { return folder; });
  for (int i = 0; i < arguments.at(2).toInt(); ++i) {
    try {
      // Waiting rethrows the error of a failed create, which brings it to the handler below, and
      // keeps this process to one operation at a time.
      store.create(input(arguments.at(1).toStdString() + std::to_string(i))).waitForFinished();
    } catch (const std::exception& error) {
      qWarning("create failed: %s", error.what());
      return 1;
    }
  }
  return 0;
});

TEST(GraphLibraryStore, TwoProcessesCreatingAtOnceBothKeepTheirRecords) {
  LibraryFolder library;
  const QString folder = QString::fromStdString(library.folder().string());
  // Two times 15 stays well below the limit of 100 records, so no create is refused for lack of
  // room.
  const int count = 15;
  // Both processes are started before either is waited for, so that their creates can overlap.
  auto first = testing::startChildRole("create-graphs", {folder, "first ", QString::number(count)});
  auto second = testing::startChildRole("create-graphs", {folder, "second ", QString::number(count)});
  for (auto* process : {first.get(), second.get()}) {
    ASSERT_TRUE(process->waitForFinished(120'000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
  }
  GraphLibraryStore store(library.provider());
  std::set<std::string> names;
  for (const auto& record : store.list().result()) names.insert(*text(record, "name"));
  // Each create rewrites the whole file, so two that overlapped without a lock could erase each
  // other's record. The prefixes keep all 30 names distinct, and a lost record would show as a
  // smaller set.
  EXPECT_EQ(names.size(), 2u * count);
  EXPECT_TRUE(names.contains("first 0") && names.contains("second " + std::to_string(count - 1)));
}

} // namespace
} // namespace zelvora::graph_library_store_tests
