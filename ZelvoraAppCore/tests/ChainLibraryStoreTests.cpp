/*
 * Tests the Local chain library, a JSON file with a lock file beside it, through the store's
 * operations and the bytes left on disk. Store calls return futures; failureOf turns a failed one
 * into a comparable error, and LibraryFolder gives a test a fresh folder with raw access to the
 * data file. Many tests plant a file by hand, run an operation and compare bytes, which shows that
 * a refused operation wrote nothing. Two child roles run the store in separate processes, for
 * concurrent writers and for a write stopped by a size limit. The last test covers how the storage
 * folder is chosen.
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

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QFuture>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "Library/ChainLibraryBaseline.hpp"
#include "Library/ChainLibraryError.hpp"
#include "Library/ChainLibraryStore.hpp"
#include "Library/LibraryTimestamp.hpp"
#include "Library/NativeStorageDirectory.hpp"
#include "Library/SharedStores.hpp"
#include "support/ChildProcessRole.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora {

// GoogleTest finds a printer by argument-dependent lookup, in the namespace of the printed type.
void PrintTo(const ChainLibraryError& error, std::ostream* stream) { *stream << error.code() << ": " << error.message(); }

} // namespace zelvora

namespace zelvora::chain_library_store_tests {
namespace {

namespace fs = std::filesystem;
using Case = ChainLibraryError::Case;

// Builds an input that passes the store's checks. The key is simply the name, with no folding, so
// a test about keys that differ from names has to set nameKey itself.
ChainLibraryInput input(const std::string& name, std::string text = "a -> b: 1") {
  return ChainLibraryInput{.name = name,
                           .nameKey = name,
                           .text = std::move(text),
                           .probabilityDisplay = "fraction",
                           .nodeCount = 2,
                           .dynamicsMetadata = std::nullopt,
                           .graphCoupling = std::nullopt};
}

// Waits for the operation and hands back its library error, or nullopt when it succeeded. The
// future rethrows in this thread what the operation threw; an exception of another type is not
// caught here and fails the test.
template <typename T> std::optional<ChainLibraryError> failureOf(QFuture<T> future) {
  try {
    future.waitForFinished();
    static_cast<void>(future.result());
  } catch (const ChainLibraryError& error) {
    return error;
  }
  return std::nullopt;
}

// A storage folder in a fresh temporary directory, with the library file's bytes at hand.
class LibraryFolder {
public:
  // The subfolder does not exist at first: only the temporary directory around it does. Tests can
  // therefore tell whether the store created the folder.
  fs::path folder() const { return fs::path(temporary_.path().toStdString()) / "org.zelvora.macos"; }
  fs::path dataFile() const { return folder() / "ChainLibrary.json"; }

  // Reads in binary mode, since tests compare the result byte for byte. A file that is absent
  // gives an empty string, so check existence separately where that matters.
  std::string contents() const {
    std::ifstream file(dataFile(), std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
  }
  // Replaces the data file directly, going past the store's checks and lock, so call it only while
  // no store operation is running. The unnamed stream closes at the end of its statement, which
  // puts the text in the file before this returns.
  void write(const std::string& text) const {
    fs::create_directories(folder());
    std::ofstream(dataFile(), std::ios::binary) << text;
  }

private:
  // Deletes the directory when destroyed. Tests declare the folder before the store, so the store
  // goes first.
  QTemporaryDir temporary_;
};

// An entry object as the file holds it.
EngineJSON storedEntry(const std::string& id, const std::string& name, std::string text = "a -> b: 1") {
  // These defaults form a valid record: revision starts at 1 and the timestamps carry milliseconds
  // and a Z. Tests of broken files spoil one member at a time.
  ChainLibraryEntry entry{.id = id,
                         .name = name,
                         .nameKey = name,
                         .text = std::move(text),
                         .probabilityDisplay = "decimal",
                         .dynamicsMetadata = std::nullopt,
                         .graphCoupling = std::nullopt,
                         .revision = 1,
                         .createdAt = "2025-01-31T09:15:02.417Z",
                         .updatedAt = "2025-01-31T09:15:02.417Z"};
  return entry.jsonValue();
}

std::string libraryText(EngineJSON::Array entries, std::int64_t version = 1) {
  return EngineJSON(EngineJSON::Object{{"entries", EngineJSON(std::move(entries))}, {"version", EngineJSON(version)}})
      .encode();
}

// Gives a one-entry library with a single member changed. A null value removes the member, so this
// helper cannot store a JSON null. The entry is taken by value, which leaves the caller's record
// as it was for the next row.
std::string withMember(EngineJSON entry, const std::string& key, EngineJSON value) {
  if (value.isNull()) entry.objectPayload()->erase(key);
  else (*entry.objectPayload())[key] = std::move(value);
  return libraryText({std::move(entry)});
}

TEST(ChainLibraryError, EveryCaseHasItsCodeAndMessage) {
  struct Row {
    ChainLibraryError error;
    const char* code;
    const char* message;
  };
  // The two cases that carry a detail put a fixed sentence before it, and a name conflict quotes
  // the name; the others have fixed texts.
  const Row rows[] = {
      {ChainLibraryError::nameConflict("Walk"), "name_conflict", "A Local chain named \"Walk\" already exists."},
      {ChainLibraryError::storageUnavailable("Disk gone."), "storage_unavailable",
       "Local library is unavailable. Disk gone."},
      {ChainLibraryError::corruptLibrary("Bad."), "corrupt_library", "Local library could not be read. Bad."},
      {ChainLibraryError(Case::nameRequired), "name_required", "Local chain name is required."},
      {ChainLibraryError(Case::invalidChain), "invalid_chain", "Local chain must contain at least one node."},
      {ChainLibraryError(Case::chainTooLarge), "chain_too_large", "Local chain text must be 64 KiB or smaller."},
      {ChainLibraryError(Case::libraryTooLarge), "library_too_large", "Local library must be 1 MiB or smaller."},
      {ChainLibraryError(Case::entryLimit), "entry_limit", "Local library can store at most 100 chains."},
      {ChainLibraryError(Case::revisionConflict), "revision_conflict",
       "This chain was changed in another window or app instance."},
      {ChainLibraryError(Case::invalidProbabilityDisplay), "invalid_probability_display",
       "The chain probability display is invalid."},
      {ChainLibraryError(Case::idUnavailable), "id_unavailable", "A unique Local chain ID could not be generated."},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.error.code(), row.code);
    EXPECT_EQ(row.error.message(), row.message);
    EXPECT_STREQ(row.error.what(), row.message);
  }
  // Details are compared under Unicode equivalence: e followed by a combining acute equals the
  // single letter é. The next check shows that an equal detail does not make two different cases
  // equal.
  EXPECT_EQ(ChainLibraryError::nameConflict("e\u0301"), ChainLibraryError::nameConflict("\u00e9"));
  EXPECT_FALSE(ChainLibraryError::corruptLibrary("a") == ChainLibraryError::storageUnavailable("a"));
}

TEST(ChainLibraryRecords, JSONFormsLeaveOutAbsentFieldsAndReadBack) {
  ChainLibraryInput walk = input("Walk");
  // Keys come out in sorted order and absent optional members are left out, unlike in the library
  // file, where they are written as null.
  EXPECT_EQ(walk.jsonValue().encode(),
            R"({"name":"Walk","nameKey":"Walk","nodeCount":2,"probabilityDisplay":"fraction","text":"a -> b: 1"})");
  walk.graphCoupling = EngineJSON::decode(R"({"edges":[]})");
  EXPECT_EQ(ChainLibraryInput::fromJSON(walk.jsonValue()), walk);
  // A missing required member is a decoding error rather than a default value.
  EXPECT_THROW(ChainLibraryInput::fromJSON(EngineJSON::decode(R"({"name":"Walk"})")), EngineJSON::DecodingError);

  const ChainLibraryBaseline baseline{.text = "a -> b: 1", .settings = "{}"};
  EXPECT_EQ(baseline.jsonValue().encode(), R"({"settings":"{}","text":"a -> b: 1"})");
  EXPECT_EQ(ChainLibraryBaseline::fromJSON(baseline.jsonValue()), baseline);
}

TEST(ChainLibraryStore, ReadsWithoutCreatingTheFileThenCreatesUpdatesAndDeletes) {
  LibraryFolder library;
  ChainLibraryStore store(library.folder());

  // Reading a library that does not exist yet gives empty results, not errors. It does create the
  // folder and the lock file, because reads take part in the locking as well, but leaves the data
  // file to the first write.
  EXPECT_TRUE(store.entries().result().empty());
  EXPECT_EQ(store.entryWithId("x").result(), std::nullopt);
  EXPECT_EQ(store.entryWithNameKey("x").result(), std::nullopt);
  EXPECT_FALSE(fs::exists(library.dataFile()));
  EXPECT_TRUE(fs::exists(library.folder() / ".ChainLibrary.lock"));

  ChainLibraryInput walk = input("Walk", "a -> b: 1/2");
  walk.nameKey = "walk";
  const ChainLibraryEntry created = store.create(walk).result();
  EXPECT_EQ(created.id.size(), 36u);
  EXPECT_EQ(QString::fromStdString(created.id).toLower().toStdString(), created.id);
  EXPECT_EQ(created.revision, 1);
  EXPECT_EQ(created.createdAt, created.updatedAt);
  EXPECT_TRUE(LibraryTimestamp::isReadable(created.createdAt)) << created.createdAt;
  // Pins the exact file format: sorted keys, no spaces, no final newline, and null for absent
  // metadata. The input's nodeCount is only checked and not stored. The creation time stands in
  // both timestamps of a new entry.
  EXPECT_EQ(library.contents(),
            "{\"entries\":[{\"createdAt\":\"" + created.createdAt +
                "\",\"dynamicsMetadata\":null,\"graphCoupling\":null,\"id\":\"" + created.id +
                "\",\"name\":\"Walk\",\"nameKey\":\"walk\",\"probabilityDisplay\":\"fraction\",\"revision\":1,"
                "\"text\":\"a -> b: 1/2\",\"updatedAt\":\"" +
                created.createdAt + "\"}],\"version\":1}");
  // Only the owner may read or write the library, so the whole mode has to be 0600.
  EXPECT_EQ(fs::status(library.dataFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const ChainLibraryEntry second = store.create(input("Cycle")).result();
  EXPECT_EQ(store.entryWithNameKey("walk").result(), created);
  // Key lookup is exact. The entry's name is Walk but its key is walk, and the store does no case
  // folding of its own.
  EXPECT_EQ(store.entryWithNameKey("Walk").result(), std::nullopt);

  // An update under the entry's own name keeps its place and its creation time.
  walk.text = "a -> a: 1";
  walk.dynamicsMetadata = EngineJSON::decode(R"({"card":"hitting"})");
  // The last argument is the revision the caller last saw. It must equal the stored one, here 1,
  // and a successful update raises it to 2.
  const auto updated = store.update(created.id, walk, 1).result();
  ASSERT_TRUE(updated);
  EXPECT_EQ(updated->revision, 2);
  EXPECT_EQ(updated->createdAt, created.createdAt);
  EXPECT_EQ(updated->text, "a -> a: 1");
  EXPECT_EQ(store.entries().result(), (std::vector<ChainLibraryEntry>{*updated, second}));

  // An id that is not in the library is no error: update gives nullopt and delete gives false. The
  // second delete below passes a revision that was right a moment ago, yet reports false because
  // the entry is gone.
  EXPECT_EQ(store.update("no-such-id", walk, 1).result(), std::nullopt);
  EXPECT_TRUE(store.deleteEntry(created.id, 2).result());
  EXPECT_FALSE(store.deleteEntry(created.id, 2).result());
  EXPECT_EQ(store.entries().result(), std::vector<ChainLibraryEntry>{second});
}

TEST(ChainLibraryStore, InputChecksComeFirstAndWriteNothing) {
  LibraryFolder library;
  ChainLibraryStore store(library.folder());
  // Starts from a valid input and spoils one thing, so a row can fail for that reason alone.
  const auto changed = [](auto change) {
    ChainLibraryInput value = input("Walk");
    change(value);
    return value;
  };
  struct Row {
    ChainLibraryInput input;
    Case expected;
  };
  // Blank means Unicode white space, so the em space U+2003 is refused as a key and a text of line
  // breaks alone is no chain. Display names are matched with their case, which rules out
  // "Fraction".
  const Row rows[] = {
      {changed([](auto& v) { v.name = " \n\t"; }), Case::nameRequired},
      {changed([](auto& v) { v.nameKey = "\u2003"; }), Case::nameRequired},
      {changed([](auto& v) { v.nodeCount = 0; }), Case::invalidChain},
      {changed([](auto& v) { v.text = "  \n\r\n "; }), Case::invalidChain},
      {changed([](auto& v) { v.text = std::string(65'537, 'a'); }), Case::chainTooLarge},
      {changed([](auto& v) {
         v.text.clear();
         // The euro sign takes three bytes in UTF-8, so 21,846 of them make 65,538 bytes, two over
         // the limit of 65,536. Counted as characters they would pass, so this row holds the limit
         // to bytes.
         for (int i = 0; i < 21'846; ++i) v.text += "\u20ac";
       }),
       Case::chainTooLarge},
      {changed([](auto& v) { v.probabilityDisplay = "Fraction"; }), Case::invalidProbabilityDisplay},
      {changed([](auto& v) { v.probabilityDisplay = ""; }), Case::invalidProbabilityDisplay},
  };
  for (const auto& row : rows) {
    const auto failure = failureOf(store.create(row.input));
    ASSERT_TRUE(failure) << row.input.jsonValue().encode().substr(0, 80);
    EXPECT_EQ(failure->errorCase(), row.expected);
    // No entry has this id, and a valid input would give nullopt. Getting the same failure as
    // create shows that the input is checked before the entry is looked up.
    EXPECT_EQ(failureOf(store.update("any", row.input, 1)), failure);
  }
  // The checks run before storage is touched, so not even the folder or the lock file has
  // appeared.
  EXPECT_FALSE(fs::exists(library.folder()));

  for (const char* display : {"fraction", "decimal", "hide"}) {
    // Exactly 65,536 bytes is still accepted; the limit is inclusive.
    ChainLibraryInput accepted = input(display, std::string(65'536, 'a'));
    accepted.probabilityDisplay = display;
    EXPECT_EQ(failureOf(store.create(accepted)), std::nullopt) << display;
  }
}

TEST(ChainLibraryStore, NameConflictsQuoteTheSubmittedName) {
  LibraryFolder library;
  ChainLibraryStore store(library.folder());
  ChainLibraryInput walk = input("Walk");
  walk.nameKey = "walk";
  const ChainLibraryEntry first = store.create(walk).result();
  const ChainLibraryEntry other = store.create(input("Other")).result();

  ChainLibraryInput clash = input("WALK ");
  clash.nameKey = "walk";
  // The message repeats the name as submitted, trailing blank included, and not the stored name
  // Walk that it collides with.
  EXPECT_EQ(failureOf(store.create(clash)), ChainLibraryError::nameConflict("WALK "));
  EXPECT_EQ(failureOf(store.create(clash))->message(), "A Local chain named \"WALK \" already exists.");
  // An update may keep its own key but not take over one that another entry holds.
  EXPECT_EQ(failureOf(store.update(other.id, clash, 1)), ChainLibraryError::nameConflict("WALK "));
  // The same key in another normalisation form is the same key.
  ChainLibraryInput composed = input("Café"), decomposed = input("Cafe\u0301");
  store.create(composed).waitForFinished();
  EXPECT_EQ(failureOf(store.create(decomposed)), ChainLibraryError::nameConflict("Cafe\u0301"));
  // Walk, Other and the first Café remain; the refused operations added nothing.
  EXPECT_EQ(store.entries().result().size(), 3u);
  EXPECT_EQ(store.entryWithId(first.id).result(), first);
}

TEST(ChainLibraryStore, AStaleOrExhaustedRevisionIsRefusedAndTheFileStaysByteIdentical) {
  LibraryFolder library;
  ChainLibraryStore store(library.folder());
  const ChainLibraryEntry entry = store.create(input("Walk")).result();
  ASSERT_TRUE(store.update(entry.id, input("Walk"), 1).result());
  const std::string before = library.contents();

  // The entry is now at revision 2. Both the older 1 and the 3 that does not exist yet are
  // refused, since the store asks for equality and not for a minimum.
  const auto stale = failureOf(store.update(entry.id, input("Walk, edited"), 1));
  ASSERT_TRUE(stale);
  EXPECT_EQ(stale->code(), "revision_conflict");
  EXPECT_EQ(stale->message(), "This chain was changed in another window or app instance.");
  EXPECT_EQ(failureOf(store.deleteEntry(entry.id, 1)), ChainLibraryError(Case::revisionConflict));
  EXPECT_EQ(failureOf(store.update(entry.id, input("Walk"), 3)), ChainLibraryError(Case::revisionConflict));
  EXPECT_EQ(library.contents(), before);

  EngineJSON exhausted = storedEntry("e1", "Walk");
  (*exhausted.objectPayload())["revision"] = EngineJSON(std::numeric_limits<std::int64_t>::max());
  library.write(libraryText({exhausted}));
  // The revision matches, but the largest 64-bit value has no successor, so update refuses it
  // instead of overflowing. Deleting needs no next revision and still works.
  EXPECT_EQ(failureOf(store.update("e1", input("Walk"), std::numeric_limits<std::int64_t>::max())),
            ChainLibraryError(Case::revisionConflict));
  EXPECT_TRUE(store.deleteEntry("e1", std::numeric_limits<std::int64_t>::max()).result());
}

TEST(ChainLibraryStore, CountAndSizeLimits) {
  LibraryFolder library;
  ChainLibraryStore store(library.folder());

  EngineJSON::Array hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back(storedEntry("id" + std::to_string(i), "n" + std::to_string(i)));
  library.write(libraryText(hundred));
  // The count is checked before the name.
  EXPECT_EQ(failureOf(store.create(input("n0"))), ChainLibraryError(Case::entryLimit));
  // A full library can still be edited, because an update adds no entry. Deleting one leaves 99,
  // so the create after it brings the count back to exactly 100.
  EXPECT_TRUE(store.update("id0", input("renamed"), 1).result());
  EXPECT_TRUE(store.deleteEntry("id1", 1).result());
  EXPECT_EQ(failureOf(store.create(input("n100"))), std::nullopt);

  EngineJSON::Array large;
  // Fifteen texts of 65,536 bytes come to 983,040, under the 1,048,576 allowed for the file. A
  // sixteenth uses up the whole allowance with text alone, so the keys and punctuation around it
  // push the file over.
  for (int i = 0; i < 15; ++i) large.push_back(storedEntry("id" + std::to_string(i), "n" + std::to_string(i), std::string(65'536, 'x')));
  library.write(libraryText(large));
  const std::string before = library.contents();
  EXPECT_EQ(failureOf(store.create(input("one more", std::string(65'536, 'y')))), ChainLibraryError(Case::libraryTooLarge));
  // The text has 65,538 bytes and meets the limit for one chain before the library's size is
  // considered.
  EXPECT_EQ(failureOf(store.update("id0", input("n0", std::string(65'536, 'y') + "yy"), 1)),
            ChainLibraryError(Case::chainTooLarge));
  EXPECT_EQ(library.contents(), before);
  // Replacing a text with one of the same length keeps the file within its limit, so a nearly full
  // library stays editable.
  EXPECT_EQ(failureOf(store.update("id0", input("n0", std::string(65'536, 'y')), 1)), std::nullopt);
  large.push_back(storedEntry("id15", "n15", std::string(65'536, 'x')));
  library.write(libraryText(large));
  // The size limit holds for reading too, but there it is reported as a corrupt library with the
  // limit's message as detail.
  EXPECT_EQ(failureOf(store.entries()), ChainLibraryError::corruptLibrary("Local library must be 1 MiB or smaller."));

  // JSON nested deeper than the size measure reads cannot be measured, so it is not written.
  LibraryFolder deep;
  ChainLibraryStore deepStore(deep.folder());
  EngineJSON nested = 1;
  // Wraps the number in 600 arrays. The entry is small in bytes, so its depth is what makes the
  // create fail.
  for (int i = 0; i < 600; ++i) nested = EngineJSON(EngineJSON::Array{nested});
  ChainLibraryInput withNested = input("Deep");
  withNested.graphCoupling = nested;
  EXPECT_EQ(failureOf(deepStore.create(withNested))->message(),
            "Local library is unavailable. The Local library size could not be verified.");
  EXPECT_FALSE(fs::exists(deep.dataFile()));
}

TEST(ChainLibraryStore, FilesThatAreNotAValidLibraryAreReportedAndLeftUntouched) {
  const EngineJSON good = storedEntry("e1", "Walk");
  const std::string notValid = "The file is not a valid Chain library.";
  const std::string duplicates = "The file contains duplicate records or chain names.";
  const std::string badRecord = "A record has an invalid identity, revision, or timestamp.";
  EngineJSON::Array hundredAndOne;
  for (int i = 0; i < 101; ++i) hundredAndOne.push_back(storedEntry("id" + std::to_string(i), "n" + std::to_string(i)));
  struct Row {
    std::string file;
    std::string detail;
  };
  // Each row differs from a valid library in one respect. A member that is missing or of the wrong
  // type makes the whole file invalid, as with revision 1.5, while a readable value out of range
  // is a bad record, as with revision 0. Timestamps need milliseconds and a real date, so February
  // 30 fails. Limits on count, text and display apply to stored entries too, and reuse the
  // messages of the input checks.
  const Row rows[] = {
      {libraryText({good}, 2), "The file uses an unsupported library version."},
      {"", notValid},
      {"not json", notValid},
      {R"({"entries":[]})", notValid},
      {R"({"version":1})", notValid},
      {R"({"entries":[],"version":"1"})", notValid},
      {withMember(good, "text", EngineJSON()), notValid},
      {withMember(good, "revision", EngineJSON::decode("1.5")), notValid},
      {libraryText({good, storedEntry("e1", "Other")}), duplicates},
      {libraryText({good, storedEntry("e2", "Walk")}), duplicates},
      {withMember(good, "revision", EngineJSON(0)), badRecord},
      {withMember(good, "id", EngineJSON("")), badRecord},
      {withMember(good, "createdAt", EngineJSON("2025-01-31T09:15:02Z")), badRecord},
      {withMember(good, "updatedAt", EngineJSON("2025-02-30T09:15:02.417Z")), badRecord},
      {libraryText(hundredAndOne), "Local library can store at most 100 chains."},
      {withMember(good, "text", EngineJSON(std::string(65'537, 'a'))), "Local chain text must be 64 KiB or smaller."},
      {withMember(good, "probabilityDisplay", EngineJSON("percent")), "The chain probability display is invalid."},
  };
  for (const auto& row : rows) {
    LibraryFolder library;
    ChainLibraryStore store(library.folder());
    library.write(row.file);
    const ChainLibraryError expected = ChainLibraryError::corruptLibrary(row.detail);
    EXPECT_EQ(failureOf(store.entries()), expected) << row.file.substr(0, 100);
    // Writers must fail as well: carrying on as if the library were empty would overwrite a file
    // that might still be repaired by hand.
    EXPECT_EQ(failureOf(store.create(input("New"))), expected);
    EXPECT_EQ(failureOf(store.deleteEntry("e1", 1)), expected);
    EXPECT_EQ(library.contents(), row.file);
  }
  EXPECT_EQ(ChainLibraryError::corruptLibrary(notValid).message(),
            "Local library could not be read. The file is not a valid Chain library.");
}

TEST(ChainLibraryStore, StorageFailuresAreReportedAsUnavailable) {
  QTemporaryDir temporary;
  const fs::path root(temporary.path().toStdString());
  // Puts a plain file where a folder is needed and a folder where the data file belongs, which
  // gives two different system errors.
  std::ofstream(root / "plain-file") << "x";
  fs::create_directories(root / "data-is-folder" / "ChainLibrary.json");

  ChainLibraryStore underFile(root / "plain-file" / "org.zelvora.macos");
  ChainLibraryStore dataIsFolder(root / "data-is-folder");
  ChainLibraryStore noFolder(ChainLibraryStore::DirectoryProvider([]() -> fs::path {
    throw std::runtime_error("The application data folder could not be found.");
  }));
  // The provider's exception arrives through the future with its text as the detail; constructing
  // the store did not throw.
  EXPECT_EQ(failureOf(noFolder.entries()),
            ChainLibraryError::storageUnavailable("The application data folder could not be found."));
  EXPECT_EQ(failureOf(dataIsFolder.entries()), ChainLibraryError::storageUnavailable("Is a directory"));
  // A FIFO or a device in the data file's place fails at once, and the lock is free again.
  fs::create_directories(root / "fifo");
  // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never reaches
  // an end. The store has to recognise both as not regular files instead of trying to read them.
  ASSERT_EQ(::mkfifo((root / "fifo" / "ChainLibrary.json").c_str(), 0600), 0);
  fs::create_directories(root / "zero");
  fs::create_symlink("/dev/zero", root / "zero" / "ChainLibrary.json");
  for (const char* folder : {"fifo", "zero"}) {
    ChainLibraryStore store(root / folder);
    // The second attempt would hang or fail differently if the first had kept the lock.
    for (int attempt = 0; attempt < 2; ++attempt)
      EXPECT_EQ(failureOf(store.create(input("Walk"))),
                ChainLibraryError::storageUnavailable("The file \"ChainLibrary.json\" is not a regular file."))
          << folder;
  }
  const auto notADirectory = failureOf(underFile.create(input("Walk")));
  ASSERT_TRUE(notADirectory);
  EXPECT_EQ(notADirectory->code(), "storage_unavailable");
  // The middle of the message holds the temporary path, which changes from run to run, so only its
  // two ends are compared.
  EXPECT_TRUE(notADirectory->message().starts_with("Local library is unavailable. The folder \"")) << notADirectory->message();
  EXPECT_TRUE(notADirectory->message().ends_with("Not a directory")) << notADirectory->message();
}

TEST(ChainLibraryStore, ReadingUnwrapsTaggedValuesWithoutWritingThemBack) {
  struct Row {
    const char* stored;
    const char* read;  // nullptr: kept as stored
  };
  // A tagged value is unwrapped only when it fits its form exactly. Number text must be in the one
  // accepted spelling: "0.5" and "1e+21" are read as numbers, while "0.50", "-0" and "1e3" stay
  // wrapped. Extra members, repeated field names or one item that cannot be unwrapped, such as the
  // bigint, keep the whole value as stored. Tags inside plain objects and arrays are not looked
  // for.
  const Row rows[] = {
      {R"({"$type":"number","value":"0.5"})", "0.5"},
      {R"({"$type":"number","value":"2"})", "2"},
      {R"({"$type":"number","value":"-12"})", "-12"},
      {R"({"$type":"number","value":"1e+21"})", "1e21"},
      {R"({"$type":"number","value":"0.50"})", nullptr},
      {R"({"$type":"number","value":"-0"})", nullptr},
      {R"({"$type":"number","value":"1E3"})", nullptr},
      {R"({"$type":"number","value":"1e3"})", nullptr},
      {R"({"$type":"number","value":2})", nullptr},
      {R"({"$type":"rational","numerator":"1","denominator":"3"})", nullptr},
      {R"({"$type":"null"})", "null"},
      {R"({"$type":"null","value":null})", nullptr},
      {R"({"$type":"string","value":"s","extra":1})", nullptr},
      {R"({"$type":"object","fields":[["a",{"$type":"number","value":"2"}]]})", R"({"a":2})"},
      {R"({"$type":"object","fields":[["a",{"$type":"null"}],["a",{"$type":"null"}]]})", nullptr},
      {R"({"$type":"object","fields":[["a"]]})", nullptr},
      {R"({"$type":"array","items":[{"$type":"boolean","value":true},{"$type":"string","value":"s/t"}]})",
       R"([true,"s/t"])"},
      {R"({"$type":"array","items":[{"$type":"boolean","value":true},{"$type":"bigint","value":"1"}]})", nullptr},
      {R"({"$type":7})", nullptr},
      {R"({"plain":{"$type":"number","value":"2"}})", nullptr},
      {R"([{"$type":"number","value":"2"}])", nullptr},
  };
  for (const auto& row : rows) {
    LibraryFolder library;
    ChainLibraryStore store(library.folder());
    EngineJSON entry = storedEntry("e1", "Walk");
    (*entry.objectPayload())["dynamicsMetadata"] = EngineJSON::decode(row.stored);
    (*entry.objectPayload())["graphCoupling"] = EngineJSON::decode(row.stored);
    library.write(libraryText({entry}));
    const EngineJSON expected = EngineJSON::decode(row.read ? row.read : row.stored);
    const auto entries = store.entries().result();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].dynamicsMetadata, expected) << row.stored;
    EXPECT_EQ(entries[0].graphCoupling, expected) << row.stored;
    // Unwrapping changes only what the caller gets; the file keeps its tags, byte for byte.
    EXPECT_EQ(library.contents(), libraryText({entry}));
  }
}

// Creates chains named <prefix>0, <prefix>1, ... in the folder, one store operation each.
const testing::RegisterChildRole createChains("create-chains", [](const QStringList& arguments) {
  // Arguments are the folder, the name prefix and the number of chains. Errors must become a
  // nonzero exit code here, since the parent process sees nothing else of a failed create.
  ChainLibraryStore store(fs::path(arguments.at(0).toStdString()));
  for (int i = 0; i < arguments.at(2).toInt(); ++i) {
    try {
      store.create(input(arguments.at(1).toStdString() + std::to_string(i))).waitForFinished();
    } catch (const std::exception& error) {
      qWarning("create failed: %s", error.what());
      return 1;
    }
  }
  return 0;
});

TEST(ChainLibraryStore, TwoProcessesCreatingAtOnceBothKeepTheirEntries) {
  LibraryFolder library;
  const QString folder = QString::fromStdString(library.folder().string());
  const int count = 15;
  // Both children start before either is waited for, so their creates can interleave. The prefixes
  // keep names apart, and 30 entries stay below the limit of 100, so no create has a reason to
  // fail. If one process could write between the other's read and write, an entry would be lost
  // and the count below would fall short of 30.
  auto first = testing::startChildRole("create-chains", {folder, "first ", QString::number(count)});
  auto second = testing::startChildRole("create-chains", {folder, "second ", QString::number(count)});
  for (auto* process : {first.get(), second.get()}) {
    ASSERT_TRUE(process->waitForFinished(120'000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
  }
  ChainLibraryStore store(library.folder());
  std::set<std::string> names;
  for (const auto& entry : store.entries().result()) names.insert(entry.name);
  EXPECT_EQ(names.size(), 2u * count);
  EXPECT_TRUE(names.contains("first 0") && names.contains("second " + std::to_string(count - 1)));
}

// Under a file-size limit smaller than the new library, a create fails in the write; prints the
// failure's message.
const testing::RegisterChildRole createTooLargeToWrite("create-past-file-limit", [](const QStringList& arguments) {
  // By default this signal ends the process. When it is ignored, a write past the limit fails with
  // an error that the store can report.
  std::signal(SIGXFSZ, SIG_IGN);
  // The limit holds for the whole process, which is why this runs in a child and not in the test
  // itself. Exit code 2 means the limit could not be set, and 1 that the create went through.
  const rlimit limit{.rlim_cur = 4096, .rlim_max = RLIM_INFINITY};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
  ChainLibraryStore store(fs::path(arguments.at(0).toStdString()));
  // At 8,000 bytes the text passes the input checks but cannot fit in a file of 4,096 bytes.
  if (const auto failure = failureOf(store.create(input("Big", std::string(8'000, 'b'))))) {
    std::printf("%s\n", failure->message().c_str());
    return 0;
  }
  return 1;
});

TEST(ChainLibraryStore, AFailedWriteLeavesThePreviousFileCompleteAndNothingBeside) {
  LibraryFolder library;
  ChainLibraryStore store(library.folder());
  store.create(input("Walk")).waitForFinished();
  const std::string before = library.contents();

  // Standard error stays on its own channel, so a stray warning cannot mix with the message
  // compared below.
  auto child = testing::startChildRole("create-past-file-limit", {QString::fromStdString(library.folder().string())},
                                      QProcess::SeparateChannels);
  ASSERT_TRUE(child->waitForFinished(60'000));
  EXPECT_EQ(child->exitCode(), 0);
  EXPECT_EQ(child->readAllStandardOutput().trimmed().toStdString(), "Local library is unavailable. File too large");
  EXPECT_EQ(library.contents(), before);
  EXPECT_EQ(store.entries().result().size(), 1u);
  std::set<std::string> files;
  for (const auto& item : fs::directory_iterator(library.folder())) files.insert(item.path().filename().string());
  // Any leftover from the failed write would show up as a third name.
  EXPECT_EQ(files, (std::set<std::string>{".ChainLibrary.lock", "ChainLibrary.json"}));
}

TEST(NativeStorageDirectory, GivenFolderOrTheApplicationDataFolder) {
  QTemporaryDir temporary;
  // A null result means the variable was not set at all, as opposed to set but empty; the restore
  // at the end depends on that difference.
  const QByteArray previous = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", temporary.path().toUtf8());
  const fs::path expected = fs::path(temporary.path().toStdString()) / "org.zelvora.macos";

  // A given folder is returned unchanged, even though it does not exist. Without one, the folder
  // lies under the data directory from the environment, and asking for it creates nothing.
  EXPECT_EQ(nativeStorageDirectory(fs::path("/nowhere/at/all")), fs::path("/nowhere/at/all"));
  EXPECT_EQ(nativeStorageDirectory(), expected);
  EXPECT_FALSE(fs::exists(expected));
  EXPECT_EQ(&sharedChainLibraryStore(), &sharedChainLibraryStore());
  // Reading through the shared store creates the lock file in the redirected folder, which shows
  // that it uses the same lookup and keeps the test out of the user's own library.
  EXPECT_TRUE(sharedChainLibraryStore().entries().result().empty());
  EXPECT_TRUE(fs::exists(expected / ".ChainLibrary.lock"));
  EXPECT_FALSE(fs::exists(expected / "ChainLibrary.json"));

  // The checks above use EXPECT, which carries on after a mismatch; an ASSERT would return before
  // the environment is restored for later tests.
  if (previous.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", previous);
}

} // namespace
} // namespace zelvora::chain_library_store_tests
