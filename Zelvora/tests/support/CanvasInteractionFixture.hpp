#pragma once
// An interactive canvas in a shown window over a document that records what the canvas asks of
// it, painted by the real snapshot renderer, with frames and media time from a manual clock.
//
// The snapshot: states a (0, 0), b (3, 0), c (0, 3) on the integer grid, an edge a → b; fitted to
// (−1, −1)–(4, 4) in a 400 × 300 view: 60 points a unit, a at (110, 240), b at (290, 240), c at
// (110, 60).

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Canvas/CanvasInteractionView.hpp"
#include "ChainDrawing/CanvasSnapshotRenderer.hpp"
#include "support/ManualFrameClock.hpp"

struct RecordingCanvasSource : zelvora::CanvasDocumentSource {
  ChainCanvasSnapshot graph;
  std::optional<ChainCanvasSnapshot> preview;
  std::optional<ChainBounds> stored;
  bool canUndo = false;
  bool canRedo = false;
  // Every call but the reads, in order: "preview a 1 2", "move a 1 2", "clear", "viewport", "undo",
  // "redo", "error: <message>".
  std::vector<std::string> calls;
  std::vector<ChainBounds> storedViewports;

  const ChainCanvasSnapshot& canvasSnapshot() const override { return preview ? *preview : graph; }
  std::optional<ChainBounds> viewport() const override { return stored; }
  bool canvasCanUndo() const override { return canUndo; }
  bool canvasCanRedo() const override { return canRedo; }
  void undo() override { calls.push_back("undo"); }
  void redo() override { calls.push_back("redo"); }
  void previewNodeMove(const std::string& id, double x, double y) override {
    calls.push_back("preview " + id + " " + number(x) + " " + number(y));
    preview = graph;
    for (auto& node : preview->nodes)
      if (node.id == id) node.x = x, node.y = y;
  }
  void moveNode(const std::string& id, double x, double y) override {
    calls.push_back("move " + id + " " + number(x) + " " + number(y));
    preview.reset();
  }
  void clearPreview() override {
    calls.push_back("clear");
    preview.reset();
  }
  void setViewport(const ChainBounds& bounds) override {
    calls.push_back("viewport");
    storedViewports.push_back(bounds);
    stored = bounds;
  }
  void reportError(const std::exception& error) override { calls.push_back(std::string("error: ") + error.what()); }

  static std::string number(double value) { return QString::number(value, 'g', 6).toStdString(); }
};

inline ChainCanvasSnapshot canvasInteractionSnapshot() {
  ChainCanvasSnapshot s;
  s.graphJSON = R"({"nodes":[],"edges":[]})";
  s.text = "a -> b";
  s.mode = "directed";
  s.probabilityDisplay = "fraction";
  s.selfLoopDisplay = "show";
  s.grid = "cartesian";
  s.bounds = {-1, -1, 4, 4};
  s.nodeRadius = 0.33;
  s.arrowMarker = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(1);
  s.nodes = {{"a", "A", 0, 0, false, 0.3}, {"b", "B", 3, 0, false, 0.3}, {"c", "C", 0, 3, false, 0.3}};
  s.edges = {{.id = "e1",
              .from = "a",
              .to = "b",
              .geometry = {.kind = "line", .start = {0.33, 0}, .end = {2.67, 0}},
              .label = {.lines = {"1"}, .x = 1.5, .y = 0.2, .fontSize = 0.2, .width = 0.2, .height = 0.25}}};
  return s;
}

struct CanvasInteractionFixture : testing::Test {
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  std::shared_ptr<RecordingCanvasSource> source = std::make_shared<RecordingCanvasSource>();
  std::shared_ptr<CanvasSnapshotRenderer> renderer = std::make_shared<CanvasSnapshotRenderer>();
  QWidget window;
  CanvasInteractionView* view = new CanvasInteractionView(clock, &window);
  CanvasInteractionView::HostUpdate update;
  // The host's callbacks, as "node a", "edge e1", "background", "place 1 2", "keyboard a",
  // "dragged a", "edge a b", "command escape".
  std::vector<std::string> events;
  int fits = 0;

  CanvasInteractionFixture() {
    source->graph = canvasInteractionSnapshot();
    renderer->setStyle(NativeChainCanvasStyle::light(), {}, nullptr);
    update.document = source;
    update.committedGraphText = source->graph.text;
    update.renderer = renderer;
    update.fitBounds = [this](const ChainCanvasSnapshot& snapshot, CanvasSize) {
      ++fits;
      return snapshot.bounds;
    };
    update.allowsNodeDragging = true;
    auto& c = update.callbacks;
    c.onNodeClick = [this](const std::string& id) { events.push_back("node " + id); };
    c.onEdgeClick = [this](const std::string& id) { events.push_back("edge " + id); };
    c.onBackgroundClick = [this] { events.push_back("background"); };
    c.onPlaceNode = [this](ChainPoint p) {
      events.push_back("place " + RecordingCanvasSource::number(p.x) + " " + RecordingCanvasSource::number(p.y));
    };
    c.onNodeDragSelection = [this](const std::string& id) { events.push_back("dragged " + id); };
    c.onEdgeDrag = [this](const std::string& from, const std::string& to) { events.push_back("edge " + from + " " + to); };
    window.resize(400, 300);
    view->setGeometry(0, 0, 400, 300);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    apply();
  }

  // A host update, then the later turn on which the view stores its viewport.
  void apply() {
    view->applyHostUpdate(update);
    settle();
  }
  static void settle() {
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  }
  // Forgets what the document and the host were told so far.
  void forget() {
    source->calls.clear();
    source->storedViewports.clear();
    events.clear();
  }

  void mouse(QEvent::Type type, QPointF point, Qt::KeyboardModifiers modifiers = {}, bool holding = true) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || !holding ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, point, view->mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(view, &event);
  }
  void press(QPointF point, Qt::KeyboardModifiers modifiers = {}) { mouse(QEvent::MouseButtonPress, point, modifiers); }
  void drag(QPointF point) { mouse(QEvent::MouseMove, point); }
  void hoverAt(QPointF point) { mouse(QEvent::MouseMove, point, {}, false); }
  void release(QPointF point) { mouse(QEvent::MouseButtonRelease, point); }
  void click(QPointF point) {
    press(point);
    release(point);
  }
  // A wheel event with a precise vertical delta in points.
  void wheel(QPointF point, int delta, Qt::ScrollPhase phase = Qt::ScrollUpdate) {
    QWheelEvent event(point, view->mapToGlobal(point), QPoint(0, delta), QPoint(0, delta * 8), Qt::NoButton, Qt::NoModifier, phase, false);
    QApplication::sendEvent(view, &event);
  }
  ChainBounds shown() const { return view->viewport()->bounds(); }
};
