/*
 * Tests saving a workspace draft to disk and restoring it into the first open document. The
 * fixture supplies a temporary folder, an edited draft and raw access to the file, so that its
 * exact bytes can be checked. Restoring registers the document with GraphsWorkspaceSessions, which
 * admits one at a time and is shared by the whole process. Tests therefore unregister what they
 * registered, or a later document would not count as first.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Engine/DataCorruptError.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Graphs/GraphsWorkspaceDraftStore.hpp"
#include "Graphs/GraphsWorkspaceSessions.hpp"
#include "support/GraphsDocumentFixtures.hpp"

namespace zelvora::graphs_workspace_draft_store_tests {
namespace {

namespace fs = std::filesystem;

class GraphsWorkspaceDraftStoreTest : public ::testing::Test {
protected:
  std::shared_ptr<GraphsSource> source = test::graphsSource();
  QTemporaryDir temporary;
  // Built from the members above it, so the declaration order must stay. The folder itself is not
  // created here.
  fs::path folder = fs::path(temporary.path().toStdString()) / "org.zelvora.macos";
  fs::path draftFile = folder / "GraphsWorkspaceDraft.json";

  std::shared_ptr<GraphsDocument> newDocument() const { return std::make_shared<GraphsDocument>(source, GraphsDocument::starter, false); }

  // A draft of an edited document: renamed, one node moved (one undo step), preferences changed.
  GraphsWorkspaceDraft editedDraft() const {
    const auto document = newDocument();
    document->editName("Path / cycle");
    const ChainCanvasSnapshot::Node& node = document->state()->graph.nodes.at(0);
    // The move has to succeed, because a later test expects the restored document to have
    // something to undo.
    EXPECT_TRUE(document->mutate({GraphsMutation::MoveNode{node.id, {node.x + 1, node.y}}}));
    GraphsPreferencesSnapshot preferences;
    preferences.selfLoopDisplay = "dim";
    preferences.polarEdgeCurveStrength = 0.25;
    preferences.nodeColor = "#ff8800";
    return GraphsWorkspaceDraft{.recovery = document->captureRecovery(), .preferences = preferences, .canvasExpanded = true};
  }

  std::string contents() const {
    // Binary mode avoids newline conversion, so comparisons see the exact bytes.
    std::ifstream file(draftFile, std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
  }
  void writeFile(const std::string& text) const {
    fs::create_directories(folder);
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the next read.
    std::ofstream(draftFile, std::ios::binary) << text;
  }
};

TEST_F(GraphsWorkspaceDraftStoreTest, WithoutADraftTheFirstWindowRestoresNothingAndLeavesTheFolderAndLock) {
  const auto document = newDocument();
  // Captured before restoring, to show that a missing draft leaves the document as it was.
  const auto before = document->captureRecovery();
  EXPECT_EQ(GraphsWorkspaceDraftStore::restoreFirstSession(document, folder), std::nullopt);
  EXPECT_EQ(document->captureRecovery(), before);
  EXPECT_FALSE(fs::exists(draftFile));
  // The call creates the folder and an empty lock file even though there is nothing to read.
  // file_size throws if the lock file is missing.
  EXPECT_EQ(fs::file_size(folder / ".GraphsWorkspaceDraft.lock"), 0u);
  // It stays registered: a second window is not first.
  EXPECT_FALSE(GraphsWorkspaceSessions::registerDocument(newDocument()));
  GraphsWorkspaceSessions::unregisterDocument(*document);
}

TEST_F(GraphsWorkspaceDraftStoreTest, AWrittenDraftReadsBackEqualWithItsKeysSorted) {
  const GraphsWorkspaceDraft draft = editedDraft();
  // The draft was built without naming a version, so this checks the default.
  EXPECT_EQ(draft.version, 1);
  GraphsWorkspaceDraftStore::write(draft, folder);
  EXPECT_EQ(GraphsWorkspaceDraftStore::read(folder), draft);

  const std::string text = contents();
  // Compares the raw start of the text, which fixes the key order and the absence of spaces.
  // Together with the checks below the order is canvasExpanded, preferences, recovery, version.
  EXPECT_TRUE(text.starts_with(R"({"canvasExpanded":true,"preferences":{)")) << text.substr(0, 60);
  const auto recovery = text.find(R"(,"recovery":{)");
  ASSERT_NE(recovery, std::string::npos);
  EXPECT_GT(recovery, text.find(R"("preferences":)"));
  EXPECT_TRUE(text.ends_with(R"(,"version":1})"));
  // The slash must be stored as it is, without a backslash before it.
  EXPECT_NE(text.find("Path / cycle"), std::string::npos);
  // The whole draft is one line; line breaks inside the graph text must be escaped.
  EXPECT_EQ(text.find('\n'), std::string::npos);

  // The first window's document takes the recovery record.
  const auto document = newDocument();
  EXPECT_EQ(GraphsWorkspaceDraftStore::restoreFirstSession(document, folder), draft);
  EXPECT_EQ(document->state()->name, "Path / cycle");
  EXPECT_TRUE(*document->canUndo());
  // The same document again, and a second window while it is open, get nothing.
  EXPECT_EQ(GraphsWorkspaceDraftStore::restoreFirstSession(document, folder), std::nullopt);
  // The draft is replaced by text that cannot be decoded, so an empty result rather than an
  // exception shows that the second window did not try to decode it.
  writeFile("not a draft");
  EXPECT_EQ(GraphsWorkspaceDraftStore::restoreFirstSession(newDocument(), folder), std::nullopt);
  GraphsWorkspaceSessions::unregisterDocument(*document);
}

TEST_F(GraphsWorkspaceDraftStoreTest, ARefusedDraftThrowsLeavesTheFileAndTheDocumentUnregistered) {
  EngineJSON written = editedDraft().jsonValue();
  struct Row {
    const char* member;
    EngineJSON value;
    bool corrupt;  // DataCorruptError rather than a decoding error
  };
  // A null value stands for removing the member. An unknown version counts as corrupt data, while
  // a missing or mistyped member, or an empty recovery record, fails in decoding.
  const Row rows[] = {
      {"version", EngineJSON(2), true},
      {"canvasExpanded", EngineJSON(), false},
      {"canvasExpanded", EngineJSON("yes"), false},
      {"recovery", EngineJSON(EngineJSON::Object{}), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.member);
    EngineJSON changed = written;
    if (row.value.isNull()) changed.objectPayload()->erase(row.member);
    else (*changed.objectPayload())[row.member] = row.value;
    // Kept so that the file can be compared byte for byte after the refusal.
    const std::string text = changed.encode();
    writeFile(text);
    const auto document = newDocument();
    const auto before = document->captureRecovery();
    if (row.corrupt) EXPECT_THROW(GraphsWorkspaceDraftStore::restoreFirstSession(document, folder), DataCorruptError);
    else EXPECT_THROW(GraphsWorkspaceDraftStore::restoreFirstSession(document, folder), std::exception);
    // The refusal must come before anything is applied: neither the document nor the file may
    // change.
    EXPECT_EQ(document->captureRecovery(), before);
    EXPECT_EQ(contents(), text);
    // Not left registered: it counts as the only open document again.
    EXPECT_TRUE(GraphsWorkspaceSessions::registerDocument(document));
    GraphsWorkspaceSessions::unregisterDocument(*document);
  }
}

TEST_F(GraphsWorkspaceDraftStoreTest, TheFirstOpenDocumentIsTheOnlyOneRegisteredAliveAndByIdentity) {
  auto first = newDocument();
  const auto second = newDocument();
  EXPECT_TRUE(GraphsWorkspaceSessions::registerDocument(first));
  EXPECT_FALSE(GraphsWorkspaceSessions::registerDocument(second));
  // Registering the holder a second time also returns false, so true means "newly became first",
  // not "is first".
  EXPECT_FALSE(GraphsWorkspaceSessions::registerDocument(first));
  // The second document never held the place; removing it, even twice, must be harmless.
  GraphsWorkspaceSessions::unregisterDocument(*second);
  GraphsWorkspaceSessions::unregisterDocument(*second);

  // A released document leaves without being unregistered; the next window is first again and
  // reads the draft anew.
  GraphsWorkspaceDraftStore::write(editedDraft(), folder);
  // Drops the test's only pointer to the registered document. The registry must not count it as
  // open any longer, or the restore below would return nothing.
  first.reset();
  const auto next = newDocument();
  ASSERT_TRUE(GraphsWorkspaceDraftStore::restoreFirstSession(next, folder));
  EXPECT_EQ(next->state()->name, "Path / cycle");
  GraphsWorkspaceSessions::unregisterDocument(*next);
}

} // namespace
} // namespace zelvora::graphs_workspace_draft_store_tests
