/*
 * Exercises the on-disk store for a chain workspace draft inside a temporary folder. The tests
 * build a filled-in draft or write raw text to the data file, pass it through load, save or the
 * variant that sets unreadable drafts aside, and compare the outcome with the file's bytes. Two
 * files matter: the JSON document itself and a hidden lock file next to it, whose lock must be
 * free again once a call returns or throws. The last test holds that lock itself to show that a
 * save blocks on it.
 */
#include "Workspace/ChainWorkspaceDraftStore.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Library/WorkspaceLibraryFile.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"

namespace zelvora::chain_workspace_draft_store_tests {
namespace {

namespace fs = std::filesystem;

// Stands in for text measurement: it reports no width for whatever text it is given, so parsing in
// sample() does not depend on fonts.
std::optional<double> noWidth(const std::vector<std::string>&, double) { return std::nullopt; }

// Edges leaving A carry 1/3 + 2/3 = 1 and the one leaving B carries 1. The fractions also put
// slashes into the text, which the compact-text test looks for unescaped.
const std::string thirdText = "directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1/3\nedge A A 2/3\nedge B A 1";

// Members are initialised in declaration order, and the paths build on one another, so temporary
// must stay first and folder must precede the two files. The folder is only a path at this point:
// a store call or writeFile has to create it.
struct ChainWorkspaceDraftStoreTest : ::testing::Test {
  QTemporaryDir temporary;
  fs::path folder = fs::path(temporary.path().toStdString()) / "org.zelvora.macos";
  fs::path dataFile = folder / "ChainWorkspaceDraft.json";
  fs::path lockFile = folder / ".ChainWorkspaceDraft.lock";

  // Builds a draft whose active mode is also copied under "polar", so a change to one copy does
  // not reach the other. The viewport and live parameters stay unset, and the coupling is a
  // present JSON null, which differs from an absent one until it has been through the file.
  static ChainWorkspaceDraft sample() {
    ChainWorkspaceSource source(noWidth);
    const ::ChainCanvasSnapshot snapshot = source.parseSnapshot(thirdText, {"fraction", "show", 0.55, false});
    ChainWorkspaceDraft draft;
    draft.active = ChainWorkspaceDocument::ModeDraft{snapshot, thirdText, 12, "Walk", std::nullopt, "TOKEN", "", std::nullopt,
                                                     EngineJSON(), "{\"angularDivisions\":12}"};
    draft.modes.emplace("polar", draft.active);
    draft.preferences.edgeColor = "red";
    draft.baseline = {thirdText, "{}"};
    draft.polarAxis = "right";
    draft.canvasExpanded = true;
    return draft;
  }

  std::string written() const { return WorkspaceLibraryFile::read(dataFile); }

  void writeFile(const std::string& text) const {
    fs::create_directories(folder);
    std::ofstream(dataFile, std::ios::binary) << text;
  }

  // The saved sample's document with one member changed.
  EngineJSON sampleWith(const std::string& key, const std::optional<EngineJSON>& value) const {
    // The payload is edited in place. A value replaces the member or adds it if the sample has
    // none, as with "viewport"; nullopt removes the member.
    EngineJSON document = sample().jsonValue();
    if (value)
      document.objectPayload()->insert_or_assign(key, *value);
    else
      document.objectPayload()->erase(key);
    return document;
  }

  // An flock lock belongs to the open file description, so opening the file afresh conflicts with
  // a lock held elsewhere even in this same process. LOCK_NB makes a held lock fail at once
  // instead of blocking, and the close gives up a lock that was granted. Without O_CREAT the lock
  // file must already exist, otherwise the answer is false.
  bool lockIsFree() const {
    const int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    const bool granted = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor);
    return granted;
  }
};

TEST_F(ChainWorkspaceDraftStoreTest, NoFileLoadsNothingAndLeavesAPrivateLockFile) {
  EXPECT_EQ(ChainWorkspaceDraftStore::load(folder), std::nullopt);
  EXPECT_TRUE(fs::exists(lockFile));
  // The mask keeps just the read, write and execute bits, so the comparison is with mode 0600.
  EXPECT_EQ(fs::status(lockFile).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(dataFile));
}

TEST_F(ChainWorkspaceDraftStoreTest, ASavedDraftReadsBackEqualFromCompactSortedTextWithPlainSlashes) {
  ChainWorkspaceDraft draft = sample();
  ChainWorkspaceDraftStore::save(draft, folder);
  const std::string text = written();
  // Chain texts keep their slashes (the graph JSON text is stored as the chain model wrote it).
  EXPECT_NE(text.find("\"editorText\":\"directed\\ncartesian\\nnode A 0 0\\nnode B 1 0\\nedge A B 1/3\\n"), std::string::npos);
  // This works as a compactness check because no string in the sample contains a colon followed by
  // a space. Line breaks inside the chain text are written as a backslash and an n, so a raw
  // newline could come only from formatting.
  EXPECT_EQ(text.find(": "), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // Unset optional members are left out of the document rather than written as null.
  EXPECT_EQ(text.find("liveParameters"), std::string::npos);
  EXPECT_EQ(text.find("viewport"), std::string::npos);

  // The null coupling is written as null and comes back absent.
  draft.active.graphCoupling.reset();
  // The "polar" mode is a separate copy made by sample(), so its coupling has to be cleared too
  // for the drafts to compare equal.
  draft.modes.at("polar").graphCoupling.reset();
  EXPECT_EQ(ChainWorkspaceDraftStore::load(folder), draft);

  draft.liveParameters = EngineJSON(EngineJSON::Array{EngineJSON::Object{{"name", "p"}, {"liveValue", "1/3"}}});
  draft.viewport = ::ChainBounds{-1.5, 0, 2.25, 1e-7};
  ChainWorkspaceDraftStore::save(draft, folder);
  EXPECT_EQ(ChainWorkspaceDraftStore::load(folder), draft);

  std::vector<std::string> keys;
  const EngineJSON document = EngineJSON::decode(written());
  for (const auto& [key, value] : *document.objectPayload()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"active", "baseline", "canvasExpanded", "liveParameters", "modes", "polarAxis",
                                            "preferences", "version", "viewport"}));
  // The order of the decoded keys may come from the container, so positions in the raw text are
  // what show that the file itself is sorted.
  const std::string saved = written();
  EXPECT_LT(saved.find("\"active\""), saved.find("\"baseline\""));
  EXPECT_LT(saved.find("\"polarAxis\""), saved.find("\"preferences\""));
}

TEST_F(ChainWorkspaceDraftStoreTest, UnreadableFilesFailAndReleaseTheLock) {
  struct Case {
    const char* what;
    std::optional<std::string> text;
    std::string expected;  // "corrupt", "decoding" or "" for a successful read
  };
  const std::vector<Case> cases{
      {"empty file", "", "decoding"},
      {"not JSON", "{\"version\":", "decoding"},
      {"version 2", sampleWith("version", EngineJSON(2)).encode(), "corrupt"},
      {"no version", sampleWith("version", std::nullopt).encode(), "decoding"},
      {"no canvasExpanded", sampleWith("canvasExpanded", std::nullopt).encode(), "decoding"},
      {"preferences without autoFit",
       [] {
         // The helper changes top-level members only, so this nested one is removed by hand.
         EngineJSON document = sample().jsonValue();
         document.objectPayload()->at("preferences").objectPayload()->erase("autoFit");
         return document.encode();
       }(),
       "decoding"},
      {"null viewport and live parameters",
       [&] {
         EngineJSON document = sampleWith("viewport", EngineJSON());
         // The sample writes no live parameters, so emplace really adds the null. Both explicit
         // nulls must read back as absent values.
         document.objectPayload()->emplace("liveParameters", EngineJSON());
         return document.encode();
       }(),
       ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    writeFile(*row.text);
    // A row passes through one path: a load that returns must expect "", and a throw must land in
    // the handler matching its word. Another exception type would escape and fail the test.
    try {
      const std::optional<ChainWorkspaceDraft> draft = ChainWorkspaceDraftStore::load(folder);
      EXPECT_EQ(row.expected, "");
      ASSERT_TRUE(draft.has_value());
      EXPECT_FALSE(draft->viewport.has_value());
      EXPECT_FALSE(draft->liveParameters.has_value());
    } catch (const ChainWorkspaceDraftStore::CorruptDataError&) {
      EXPECT_EQ(row.expected, "corrupt");
    } catch (const EngineJSON::DecodingError&) {
      EXPECT_EQ(row.expected, "decoding");
    }
    EXPECT_TRUE(lockIsFree());
  }
}

TEST_F(ChainWorkspaceDraftStoreTest, AnUnreadableDraftIsSetAsideSoThatNoSaveReplacesIt) {
  const std::string unreadable = sampleWith("version", EngineJSON(2)).encode();
  writeFile(unreadable);
  // The call still reports the error after moving the file, so the caller learns that a draft was
  // lost from its usual place.
  EXPECT_THROW(ChainWorkspaceDraftStore::loadSettingAsideUnreadable(folder), ChainWorkspaceDraftStore::CorruptDataError);
  EXPECT_TRUE(lockIsFree());
  EXPECT_FALSE(fs::exists(dataFile));
  std::vector<fs::path> aside;
  // The middle of the new name varies, so the file is found by its prefix.
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("ChainWorkspaceDraft.unreadable-")) aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(WorkspaceLibraryFile::read(aside[0]), unreadable);
  // With the bad file moved away, the next load sees no draft at all and returns empty instead of
  // throwing again.
  EXPECT_FALSE(ChainWorkspaceDraftStore::loadSettingAsideUnreadable(folder).has_value());

  // A readable draft stays where it is; a taken name gets a counter.
  ChainWorkspaceDraftStore::save(sample(), folder);
  const std::optional<ChainWorkspaceDraft> readable = ChainWorkspaceDraftStore::loadSettingAsideUnreadable(folder);
  ASSERT_TRUE(readable.has_value());
  EXPECT_EQ(readable->active.editorText, thirdText);
  EXPECT_TRUE(fs::exists(dataFile));
  // So does a draft of any length, such as one holding an unapplied text of 40 MiB.
  ChainWorkspaceDraft large = sample();
  large.active.editorText = std::string(40 << 20, 'x');
  ChainWorkspaceDraftStore::save(large, folder);
  const std::optional<ChainWorkspaceDraft> largeRead = ChainWorkspaceDraftStore::loadSettingAsideUnreadable(folder);
  ASSERT_TRUE(largeRead.has_value());
  EXPECT_EQ(largeRead->active.editorText.size(), 40u << 20);
  EXPECT_TRUE(fs::exists(dataFile));
  writeFile("");
  EXPECT_EQ(ChainWorkspaceDraftStore::asideURL(dataFile, "STAMP"), folder / "ChainWorkspaceDraft.unreadable-STAMP.json");
  // The first call found the name free. Once this file takes it, the same stamp must yield the
  // suffix -2, so an earlier set-aside draft is not overwritten.
  std::ofstream(folder / "ChainWorkspaceDraft.unreadable-STAMP.json") << "x";
  EXPECT_EQ(ChainWorkspaceDraftStore::asideURL(dataFile, "STAMP"), folder / "ChainWorkspaceDraft.unreadable-STAMP-2.json");
}

TEST_F(ChainWorkspaceDraftStoreTest, AFailingSaveLeavesThePreviousDraft) {
  ChainWorkspaceDraftStore::save(sample(), folder);
  const std::string before = written();
  ChainWorkspaceDraft broken = sample();
  // JSON has no way to write infinity, so encoding throws. The old bytes must survive, which rules
  // out truncating the file before the encoding has succeeded.
  broken.viewport = ::ChainBounds{0, 0, std::numeric_limits<double>::infinity(), 1};
  EXPECT_THROW(ChainWorkspaceDraftStore::save(broken, folder), EngineJSON::EncodingError);
  EXPECT_EQ(written(), before);
  EXPECT_TRUE(lockIsFree());
}

TEST_F(ChainWorkspaceDraftStoreTest, ASaveWaitsForTheLockHolder) {
  fs::create_directories(folder);
  // This takes the same lock that save uses, and the folder is created first so that the lock file
  // has somewhere to live.
  WorkspaceLibraryFile::LockedFile held = WorkspaceLibraryFile::lock(folder, ChainWorkspaceDraftStore::baseName);
  const ChainWorkspaceDraft draft = sample();
  std::atomic<bool> saved = false;
  std::thread saver([&] {
    ChainWorkspaceDraftStore::save(draft, folder);
    // The flag is set only after save has returned, so it stays false while the saver waits for
    // the lock.
    saved = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(saved);
  // The lock must be released before the join, or the two threads would wait for each other for
  // ever.
  held.unlock();
  saver.join();
  EXPECT_TRUE(saved);
  EXPECT_TRUE(ChainWorkspaceDraftStore::load(folder).has_value());
}

} // namespace
} // namespace zelvora::chain_workspace_draft_store_tests
