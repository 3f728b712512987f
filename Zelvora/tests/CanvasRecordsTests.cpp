// The records through which the canvas host configures the interactive canvas: the interaction
// rules, the history the canvas's Undo and Redo follow, and the chain document's graph values.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "Canvas/CanvasGraphValueProvider.hpp"
#include "Canvas/CanvasHistory.hpp"
#include "Canvas/CanvasInteraction.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"

namespace canvas_records_tests {
namespace {

using zelvora::ChainWorkspaceDocument;
using zelvora::ChainWorkspaceSource;

// A document source that can always undo and redo and counts the steps it takes.
struct CountingSource : zelvora::CanvasDocumentSource {
  ::ChainCanvasSnapshot snapshot;
  // The two counters are the only trace that a history step reached the document, so a test can
  // tell the document's own undo and redo from the host's.
  int undos = 0;
  int redos = 0;
  // Returns a reference into the source itself, so the snapshot lasts only as long as the source
  // does.
  const ::ChainCanvasSnapshot& canvasSnapshot() const override { return snapshot; }
  std::optional<::ChainBounds> viewport() const override { return std::nullopt; }
  bool canvasCanUndo() const override { return true; }
  bool canvasCanRedo() const override { return true; }
  void undo() override { ++undos; }
  void redo() override { ++redos; }
  void previewNodeMove(const std::string&, double, double) override {}
  void moveNode(const std::string&, double, double) override {}
  void clearPreview() override {}
  void setViewport(const ::ChainBounds&) override {}
  void reportError(const std::exception&) override {}
};

// Starts from the defaults, changes one field at a time and checks equality and the two derived
// answers, placesNodes and dragsNodes.
TEST(CanvasInteraction, ComparesOverEveryFieldAndDerivesWhatThePointerMayStart) {
  const CanvasInteraction defaults;
  EXPECT_TRUE(defaults.exposesNodeButtons && defaults.allowsPanning && defaults.allowsZooming);
  EXPECT_FALSE(defaults.placesNodes());
  EXPECT_TRUE(defaults.dragsNodes());

  CanvasInteraction pending;
  // The pending id is an optional, so "no pending edge" and "pending edge with an empty id" are
  // different states. Equality returns only after reset(), not after assigning an empty string.
  pending.pendingEdgeFromID = "a";
  EXPECT_NE(pending, defaults);
  pending.pendingEdgeFromID = "";
  EXPECT_NE(pending, defaults);  // an empty id still waits for a target
  pending.pendingEdgeFromID.reset();
  EXPECT_EQ(pending, defaults);

  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table may not capture anything; each gets
    // the interaction it changes as its argument.
    void (*set)(CanvasInteraction&);
    bool places;
    bool drags;
  };
  // The first row changes nothing and is the baseline. An inspector selection stops placing but
  // still lets nodes be dragged, while a pending edge or rapid edges stop both.
  const Case cases[] = {
      {"placement", [](CanvasInteraction&) {}, true, true},
      {"inspector", [](CanvasInteraction& i) { i.hasInspectorSelection = true; }, false, true},
      {"pending edge", [](CanvasInteraction& i) { i.pendingEdgeFromID = "b"; }, false, false},
      {"rapid edges", [](CanvasInteraction& i) { i.rapidEdgeActive = true; }, false, false},
  };
  for (const Case& c : cases) {
    CanvasInteraction interaction;
    // Placement is off by default, as the check on the defaults shows. Without this line
    // placesNodes() would be false in each row, and the false rows would prove nothing about the
    // field they set.
    interaction.allowsNodePlacement = true;
    c.set(interaction);
    EXPECT_EQ(interaction.placesNodes(), c.places) << c.name;
    EXPECT_EQ(interaction.dragsNodes(), c.drags) << c.name;
  }
}

// Goes through the sources of a history in order of precedence: the host's bridge, then the
// document, then nothing at all.
TEST(CanvasHistory, TheHostsBridgeOverridesTheDocumentAndAGoneDocumentDisables) {
  const auto source = std::make_shared<CountingSource>();
  int hostUndos = 0;
  // The flags are the reverse of each other on purpose: undo is off and redo is on, while the
  // document allows both, so a mix of the two sources would show.
  const CanvasHistory host{false, true, [&] { ++hostUndos; }, [] {}};

  const CanvasHistory bridged = CanvasHistory::effective(host, source);
  EXPECT_FALSE(bridged.canUndo);  // although the document could
  EXPECT_TRUE(bridged.canRedo);
  // Called although canUndo is false: the flag informs the caller but does not block the callback,
  // which still reaches the host and leaves the document's counter at 0.
  bridged.onUndo();
  EXPECT_EQ(hostUndos, 1);
  EXPECT_EQ(source->undos, 0);

  // With no host bridge, both the flags and the callbacks come from the document; one call of each
  // raises each counter to 1.
  const CanvasHistory own = CanvasHistory::effective(std::nullopt, source);
  EXPECT_TRUE(own.canUndo && own.canRedo);
  own.onUndo();
  own.onRedo();
  EXPECT_EQ(source->undos, 1);
  EXPECT_EQ(source->redos, 1);

  const CanvasHistory none = CanvasHistory::effective(std::nullopt, {});
  EXPECT_FALSE(none.canUndo || none.canRedo);
  // The callbacks must be callable even in a history without any source, so callers need not test
  // them before use.
  none.onUndo();  // nothing to do, and no failure
  none.onRedo();

  auto shortLived = std::make_shared<CountingSource>();
  const CanvasHistory orphaned = CanvasHistory::effective(std::nullopt, shortLived);
  // Taken while the document is still alive, because the next line drops its only owner and leaves
  // this pointer expired.
  std::weak_ptr<zelvora::CanvasDocumentSource> held = shortLived;
  shortLived.reset();
  EXPECT_FALSE(CanvasHistory::effective(std::nullopt, held).canUndo);
  // This history was made while its document lived, so its callbacks were bound to a real one.
  // They have to look the document up on each call; a plain pointer kept inside would dangle here.
  orphaned.onUndo();  // the history held its document weakly: nothing happens
  orphaned.onRedo();
}

// The provider turns graph JSON into an engine value as long as its document exists, and gives an
// empty optional otherwise.
TEST(CanvasGraphValueProvider, AnswersThroughTheDocumentUntilItGoesAway) {
  ChainWorkspaceSource source{zelvora::testing::fixedWidth};
  const ::ChainCanvasDisplayOptions decimals{"decimal", "show", 0.55, false};
  auto document = ChainWorkspaceDocument::make(source.parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1\nedge B A 1", decimals),
                                               source.editOperations(), 0.55);
  // A copy, not a reference: the text is used again after the document and its state are gone.
  const std::string json = document->state()->graph->graphJSON;
  const CanvasGraphValueProvider provider = canvasGraphValueProvider(document);

  const std::optional<zelvora::EngineJSON> value = provider(json);
  ASSERT_TRUE(value);
  // Compares the encoded text of both values, so the provider must give the same graph value that
  // the document holds for its current graph.
  EXPECT_EQ(value->encode(), document->currentGraphValue()->encode());
  // Text that does not parse gives an empty optional rather than an exception.
  EXPECT_FALSE(provider("{not json"));

  // The same text was answered above, so an empty answer now can only come from the document's
  // end. A provider that owned the document would keep it alive and still answer.
  document.reset();
  EXPECT_FALSE(provider(json));
}

}  // namespace
}  // namespace canvas_records_tests
