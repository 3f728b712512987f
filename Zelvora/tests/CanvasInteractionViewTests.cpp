// The interactive canvas's viewport and pointer input: fits, zoom and pan applied once a frame and
// stored on a later turn, clicks, node moves with their preview, edge drawing and placement.
#include <gtest/gtest.h>

#include <QSemaphore>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Shell/NativePerformanceRecorder.hpp"
#include "View/CanvasMetalContext.hpp"
#include "View/CanvasSceneView.hpp"
#include "support/CanvasInteractionFixture.hpp"
#include "support/DifferingPixels.hpp"

namespace canvas_interaction_view_tests {
namespace {

using Strings = std::vector<std::string>;
const QPointF a(110, 240), b(290, 240), c(110, 60), empty(200, 150);

using CanvasViewportPump = CanvasInteractionFixture;
using CanvasPointer = CanvasInteractionFixture;

TEST_F(CanvasViewportPump, TheFirstRefreshFitsAndStoresTheViewportOnALaterTurn) {
  EXPECT_EQ(shown(), (ChainBounds{-1, -1, 4, 4}));
  EXPECT_EQ(source->storedViewports, std::vector<ChainBounds>{shown()});
  ASSERT_TRUE(view->canvas().scene());

  // A view without width or height paints nothing and reports nothing.
  auto other = std::make_shared<RecordingCanvasSource>();
  other->graph = source->graph;
  CanvasInteractionView flat(clock, &window);
  flat.setGeometry(0, 0, 400, 0);
  flat.show();
  update.document = other;
  flat.applyHostUpdate(update);
  settle();
  EXPECT_FALSE(flat.viewport());
  EXPECT_FALSE(flat.canvas().scene());
  EXPECT_TRUE(other->calls.empty());
}

TEST_F(CanvasViewportPump, AReportIsDroppedWhenTheViewOrTheDocumentMovedOnMeanwhile) {
  forget();
  view->reportViewport({0, 0, 1, 1});  // not what the view shows by then
  settle();
  view->reportViewport(shown());
  source->stored = ChainBounds{0, 0, 2, 2};  // the document stored another one meanwhile
  settle();
  EXPECT_TRUE(source->calls.empty());

  view->reportViewport(shown());
  settle();
  EXPECT_EQ(source->storedViewports, std::vector<ChainBounds>{shown()});
  EXPECT_EQ(view->requestedViewport(), shown());
}

TEST_F(CanvasViewportPump, AnAnimatedFitLandsOnItsTargetAtTheFirstFrameAtOrAfterItsEndAndIsStoredOnce) {
  forget();
  const ChainBounds start = shown();
  const ChainBounds target{-2, -3, 8, 7};
  source->graph.bounds = target;
  update.fitRequestID = 1;
  view->applyHostUpdate(update);
  ASSERT_TRUE(view->fitAnimation());
  EXPECT_EQ(shown(), start);

  for (const double at : {100.0, 100.21, 100.4199}) {
    clock->now = at;
    clock->frame();
    EXPECT_EQ(shown(), CanvasFitAnimation({start, target, 100}).boundsAt(at)) << at;
    EXPECT_NE(shown(), target) << at;
  }
  settle();
  EXPECT_TRUE(source->storedViewports.empty());  // frames on the way are not stored

  clock->now = 100.42;
  clock->frame();
  EXPECT_EQ(shown(), target);
  EXPECT_FALSE(view->fitAnimation());
  EXPECT_FALSE(clock->linkRunning());
  clock->now = 100.5;
  clock->frame();
  settle();
  EXPECT_EQ(source->storedViewports, std::vector<ChainBounds>{target});

  // Under reduced motion a fit jumps and is reported.
  forget();
  source->graph.bounds = {0, 0, 6, 6};
  update.reducedMotion = true;
  update.fitRequestID = 2;
  view->applyHostUpdate(update);
  EXPECT_EQ(shown(), (ChainBounds{0, 0, 6, 6}));
  EXPECT_FALSE(clock->linkRunning());
  settle();
  EXPECT_EQ(source->storedViewports, (std::vector<ChainBounds>{{0, 0, 6, 6}}));
}

// Returns once the render queue has done what was sent to it so far, and its answers are in.
void drainRenderQueue() {
  QSemaphore done;
  CanvasMetalContext::shared().submit([&done] { done.release(); });
  done.acquire();
  CanvasInteractionFixture::settle();
}

TEST_F(CanvasViewportPump, AnAnimatedFitsLastFrameShowsTheFittedDrawingBegunAsTheFitStartedWhereTheCanvasDrawsAhead) {
  const ChainBounds target{-2, -3, 8, 7};
  // The same fit in a view of its own; without the drawing begun ahead, the last frame draws anew.
  const auto fitted = [&](bool withDrawingAhead) {
    QWidget window;
    window.resize(400, 300);
    auto* fitting = new CanvasInteractionView(clock, &window);
    fitting->setGeometry(0, 0, 400, 300);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    CanvasSceneView& canvas = fitting->canvas();
    canvas.setDrawsAheadFrom(1);
    auto document = std::make_shared<RecordingCanvasSource>();
    document->graph = source->graph;
    auto drawing = std::make_shared<CanvasSnapshotRenderer>();
    drawing->setStyle(NativeChainCanvasStyle::light(), {}, nullptr);
    CanvasInteractionView::HostUpdate asked = update;
    asked.document = document;
    asked.renderer = drawing;
    clock->now = 100;
    fitting->applyHostUpdate(asked);
    canvas.repaint();
    drainRenderQueue();
    EXPECT_TRUE(canvas.showsCurrentDrawing());

    document->graph.bounds = target;
    asked.fitRequestID = 1;
    fitting->applyHostUpdate(asked);
    EXPECT_TRUE(fitting->fitAnimation());
    // Another drawing asked for in its stead: of no use to the last frame.
    if (!withDrawingAhead) {
      CanvasScene elsewhere;
      elsewhere.frame = {0, 0, 400, 300};
      elsewhere.items = std::vector<CanvasPaint>{};
      canvas.drawViewportAhead(elsewhere, QTransform());
    }
    canvas.repaint();
    drainRenderQueue();
    clock->now = 100.21;
    clock->frame();
    canvas.repaint();
    drainRenderQueue();
    clock->now = 100.42;
    clock->frame();
    EXPECT_FALSE(fitting->fitAnimation());
    EXPECT_EQ(fitting->viewport()->bounds(), target);
    canvas.repaint();
    // Shown at the first paint of the last frame, or only once a drawing begun then lands.
    EXPECT_EQ(canvas.showsCurrentDrawing(), withDrawingAhead);
    EXPECT_EQ(canvas.viewportAheadDrawingCount(), withDrawingAhead ? 1 : 0);
    drainRenderQueue();
    canvas.repaint();
    EXPECT_TRUE(canvas.showsCurrentDrawing());
    return canvas.grab().toImage();
  };
  const QImage ahead = fitted(true), anew = fitted(false);
  ASSERT_EQ(ahead.size(), anew.size());
  int differing = 0;
  for (int y = 0; y < ahead.height(); ++y)
    for (int x = 0; x < ahead.width(); ++x) differing += ahead.pixel(x, y) != anew.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

// A fit that ends short of its target lets go of the drawing begun for its target: the drawing
// stops, its pixels go, and the view reads as showing its current drawing after the next paint.
TEST_F(CanvasViewportPump, AFitCutShortLetsGoOfTheFittedDrawingBegunAhead) {
  CanvasSceneView& canvas = view->canvas();
  // Paints until no drawing is on its way (a paint may ask for one of content changed meanwhile).
  const auto paint = [&] {
    for (int round = 0; round < 4; ++round) {
      canvas.repaint();
      drainRenderQueue();
    }
    canvas.repaint();
  };
  const auto landWhileItsDrawingIsOnItsWay = [&] {
    clock->now += 0.42;
    clock->frame();
    canvas.repaint();
    ASSERT_FALSE(canvas.showsCurrentDrawing());
  };
  const struct {
    const char* cut;
    std::function<void()> step;
  } cases[] = {
      {"a press", [&] { click(empty); }},
      {"a wheel zoom", [&] { wheel(empty, -60); }},
      {"a resize", [&] { view->resize(360, 280); }},
      {"another fit, without animation",
       [&] {
         source->graph.bounds = {0, 0, 5, 5};
         update.reducedMotion = true;
         update.fitRequestID += 1;
         view->applyHostUpdate(update);
         update.reducedMotion = false;
       }},
      // Landed while its drawing is still on its way, then no longer drawn ahead, or resized.
      {"a scene the canvas no longer draws ahead",
       [&] {
         landWhileItsDrawingIsOnItsWay();
         canvas.setDrawsAheadFrom(0);
       }},
      {"a resize once landed",
       [&] {
         landWhileItsDrawingIsOnItsWay();
         view->resize(360, 280);
       }},
  };
  double target = 7;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    canvas.setDrawsAheadFrom(1);
    view->resize(400, 300);
    paint();
    source->graph.bounds = {-2, -3, target, target};
    target += 1;
    update.fitRequestID += 1;
    view->applyHostUpdate(update);
    ASSERT_TRUE(view->fitAnimation());
    ASSERT_TRUE(canvas.holdsViewportAhead());
    const double start = clock->now;
    clock->now = start + 0.21;
    clock->frame();
    canvas.repaint();
    c.step();
    paint();
    EXPECT_FALSE(canvas.holdsViewportAhead());
    EXPECT_TRUE(canvas.showsCurrentDrawing());
    EXPECT_EQ(canvas.viewportAheadDrawingCount(), 0);
    clock->now = start + 1;
    settle();
  }
}

TEST_F(CanvasViewportPump, AFitCutShortByAPressOrByLeavingTheWindowIsStoredWhereItStood) {
  source->graph.bounds = {-2, -3, 8, 7};
  update.fitRequestID = 1;
  view->applyHostUpdate(update);
  clock->now = 100.21;
  clock->frame();
  const ChainBounds halfway = shown();
  forget();
  click(empty);
  EXPECT_FALSE(view->fitAnimation());
  EXPECT_FALSE(clock->linkRunning());
  EXPECT_EQ(shown(), halfway);
  EXPECT_EQ(source->storedViewports, std::vector<ChainBounds>{halfway});

  source->graph.bounds = {0, 0, 6, 6};
  update.fitRequestID = 2;
  view->applyHostUpdate(update);
  clock->now = 100.4;
  clock->frame();
  const ChainBounds stopped = shown();
  ASSERT_NE(stopped, halfway);
  forget();
  view->setParent(nullptr);
  EXPECT_EQ(source->storedViewports, std::vector<ChainBounds>{stopped});
  EXPECT_FALSE(clock->linkRunning());
  delete view;
}

TEST_F(CanvasViewportPump, AViewportStoredElsewhereOrANewDocumentIsShownWithoutAnimation) {
  // The document stored another viewport meanwhile (an undo): the next update shows it.
  source->stored = ChainBounds{0, 0, 10, 6};
  apply();
  EXPECT_EQ(shown(), (ChainBounds{0, 0, 10, 6}));
  EXPECT_FALSE(view->fitAnimation());

  // Another document: its fit request from before the switch is not animated, its graph is fitted.
  auto other = std::make_shared<RecordingCanvasSource>();
  other->graph = source->graph;
  other->graph.bounds = {-5, -5, 5, 5};
  update.document = other;
  update.fitRequestID = 7;
  apply();
  EXPECT_FALSE(view->fitAnimation());
  EXPECT_EQ(shown(), other->graph.bounds);
  EXPECT_EQ(other->storedViewports, std::vector<ChainBounds>{other->graph.bounds});
}

TEST_F(CanvasViewportPump, WheelZoomStopsAtWidthTenAndAtTwiceTheFittedSizeAppliedOnceAFrame) {
  source->graph.bounds = {-1, -1, 29, 21};
  update.reducedMotion = true;
  update.fitRequestID = 1;
  apply();
  forget();

  wheel(empty, 60);
  wheel(empty, 60);
  EXPECT_TRUE(view->viewportUpdatePending());
  EXPECT_EQ(events, (Strings{"background", "background"}));  // after the change was scheduled
  EXPECT_TRUE(source->calls.empty());
  clock->frame();
  EXPECT_EQ(source->calls, Strings{"viewport"});  // two events, one store

  for (int step = 0; step < 40; ++step) {
    wheel(empty, 60);
    clock->frame();
  }
  EXPECT_NEAR(shown().width(), 10, 1e-9);
  EXPECT_GE(shown().width(), 10);
  events.clear();
  wheel(empty, 60);
  EXPECT_TRUE(events.empty());  // already at the limit: nothing happens
  EXPECT_FALSE(view->viewportUpdatePending());

  for (int step = 0; step < 80; ++step) {
    wheel(empty, -60);
    clock->frame();
  }
  EXPECT_NEAR(std::max(shown().width(), shown().height()), 60, 1e-9);
  EXPECT_FALSE(clock->linkRunning());  // the pump pauses when idle

  // A press drops the momentum of a fling until an event without momentum arrives.
  click(empty);
  const ChainBounds before = shown();
  wheel(empty, 60, Qt::ScrollMomentum);
  EXPECT_EQ(shown(), before);
  wheel(empty, 60, Qt::ScrollUpdate);
  EXPECT_LT(shown().width(), before.width());
  const ChainBounds after = shown();
  wheel(empty, 60, Qt::ScrollMomentum);
  EXPECT_LT(shown().width(), after.width());
}

// A wheel zoom begins the canvas's drawing of the zoomed view at the wheel event, on the thread
// pool, and the frame that applies the zoom shows that drawing: at each scale the very pixels the
// canvas draws while it paints when nothing was begun. Where it paints before that frame, zooms
// again within it or its chain changes meanwhile, it shows what it holds each time as well.
TEST_F(CanvasViewportPump, AWheelZoomShowsTheDrawingBegunAtItsEventAsADrawingWhilePaintingShowsIt) {
  CanvasSceneView& canvas = view->canvas();
  enum class Then { frame, paintedFirst, zoomedAgain, chainChanged };
  const struct {
    const char* name;
    int delta;
    Then then;
    bool shownAhead;
  } cases[] = {
      {"zoomed in, shown at the next frame", 60, Then::frame, true},
      {"zoomed out, shown at the next frame", -45, Then::frame, true},
      {"painted before the frame: the last zoom until then", 90, Then::paintedFirst, true},
      {"zoomed again within the frame: the second drawing", 30, Then::zoomedAgain, true},
      {"the chain changed before the frame: drawn anew", 60, Then::chainChanged, false},
  };
  // Fitted with the chain about the middle, wide enough to zoom in.
  ChainCanvasSnapshot graph = source->graph;
  graph.bounds = {-8, -6, 11, 9};
  update.reducedMotion = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's picture at the frame, with the drawing begun at each wheel event or let go at once.
    const auto picture = [&](bool begun) {
      source->graph = graph;
      update.fitRequestID += 1;
      apply();
      canvas.repaint();
      const QImage before = canvas.grab().toImage();
      const int shownAhead = canvas.viewportAheadDrawingCount();
      const auto zoom = [&] {
        wheel(empty, c.delta);
        EXPECT_TRUE(canvas.holdsViewportAhead());
        if (!begun) canvas.dropViewportAhead();
      };
      zoom();
      switch (c.then) {
        case Then::frame:
          break;
        case Then::paintedFirst:
          canvas.repaint();
          EXPECT_EQ(differingPixels(canvas.grab().toImage(), before), 0);
          EXPECT_EQ(canvas.holdsViewportAhead(), begun);
          break;
        case Then::zoomedAgain:
          zoom();
          break;
        case Then::chainChanged:
          source->graph.nodes[2].x = 1;
          break;
      }
      clock->frame();
      canvas.repaint();
      EXPECT_FALSE(canvas.holdsViewportAhead());
      EXPECT_EQ(canvas.viewportAheadDrawingCount(), shownAhead + (begun && c.shownAhead ? 1 : 0));
      return std::pair(shown(), canvas.grab().toImage());
    };
    const auto [aheadBounds, ahead] = picture(true);
    const auto [whilePaintingBounds, whilePainting] = picture(false);
    EXPECT_EQ(aheadBounds, whilePaintingBounds);
    EXPECT_EQ(differingPixels(ahead, whilePainting), 0);
  }
}

TEST_F(CanvasViewportPump, FitErrorsReachTheDocumentOnALaterTurnAndLeaveThePicture) {
  auto other = std::make_shared<RecordingCanvasSource>();
  other->graph = source->graph;
  update.document = other;
  update.fitBounds = [](const ChainCanvasSnapshot&, CanvasSize) -> ChainBounds {
    throw std::runtime_error("The Chain source runtime is unavailable.");
  };
  view->applyHostUpdate(update);
  EXPECT_TRUE(other->calls.empty());
  EXPECT_FALSE(view->viewport());
  settle();
  EXPECT_EQ(other->calls, Strings{"error: The Chain source runtime is unavailable."});
}

TEST_F(CanvasViewportPump, GeometryReadyIsToldOnceOnTheFirstLayoutWithAWindowAndASize) {
  int ready = 0;
  CanvasInteractionView fresh(clock);
  fresh.setOnGeometryReady([&](CanvasInteractionView& told) {
    EXPECT_EQ(&told, &fresh);
    ++ready;
  });
  fresh.resize(200, 100);
  EXPECT_EQ(ready, 0);  // no window yet
  fresh.setParent(&window);
  fresh.show();
  settle();
  fresh.resize(300, 100);
  settle();
  EXPECT_EQ(ready, 1);
}

TEST_F(CanvasViewportPump, EveryLayoutIsMeasuredAndCountedWhileRecording) {
  auto recorder = std::make_shared<NativePerformanceRecorder>(std::map<std::string, std::string>{{"ZELVORA_PROFILE_NATIVE", "1"}},
                                                              NativePerformanceRecorder::Clocks{clock, [] { return 0.0; }, [] { return 0.0; }});
  update.performance = recorder;
  apply();
  ASSERT_TRUE(recorder->beginTransition(NativePerformanceRecorder::Transition::simulatorOpen, view, {}));
  view->resize(380, 300);
  view->resize(380, 300);  // no layout without a change
  view->resize(360, 300);
  const auto report = recorder->cancelActiveTransition();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->counters.at("canvasLayoutCalls"), 2);
  EXPECT_EQ(std::count_if(report->work.begin(), report->work.end(), [](const NativeWorkSample& work) { return work.kind == "canvasLayout"; }),
            2);
  EXPECT_EQ(view->viewport()->size(), (CanvasSize{360, 300}));  // the same centre and scale, resized
  EXPECT_NEAR(view->viewport()->scale(), 60, 1e-9);
}

TEST_F(CanvasPointer, AClickOnANodeCallsOnNodeClickOnceAndNeverTheDocument) {
  for (const bool dragging : {true, false}) {
    update.allowsNodeDragging = dragging;
    apply();
    forget();
    press(a);
    drag(a + QPointF(2, 1));
    release(a + QPointF(3, 1));
    EXPECT_EQ(events, Strings{"node a"}) << dragging;
    EXPECT_TRUE(source->calls.empty()) << dragging;
    EXPECT_FALSE(view->session());
  }
}

TEST_F(CanvasPointer, ShiftDragFromANodeDrawsAnEdgeOnlyOntoAnotherNode) {
  struct Case {
    QPointF through;
    QPointF drop;
    Strings events;
  };
  const std::vector<Case> cases = {
      {b, b + QPointF(10, -8), {"background", "edge a b"}},
      {b, a + QPointF(1, 0), {"background"}},  // back on itself
      {empty, empty, {"background"}},
  };
  for (const Case& gesture : cases) {
    forget();
    press(a, Qt::ShiftModifier);
    drag(a + QPointF(2, 0));
    EXPECT_FALSE(view->session()->edgeDragging);
    drag(gesture.through);
    EXPECT_TRUE(view->session()->edgeDragging);
    ASSERT_NE(view->edgePreview(), nullptr);
    EXPECT_TRUE(view->edgePreview()->isVisible());
    EXPECT_EQ(view->cursor().shape(), Qt::DragCopyCursor);
    release(gesture.drop);
    EXPECT_EQ(events, gesture.events);
    EXPECT_TRUE(source->calls.empty());
    EXPECT_FALSE(view->edgePreview()->isVisible());
  }
}

TEST_F(CanvasPointer, AMovedNodePreviewsOnceAFrameAndCommitsToItsGridTarget) {
  forget();
  press(a);
  drag(a + QPointF(30, 0));
  EXPECT_EQ(events, Strings{"background"});
  EXPECT_EQ(view->cursor().shape(), Qt::ClosedHandCursor);
  drag(a + QPointF(60, 0));
  drag(a + QPointF(118, 3));
  EXPECT_TRUE(source->calls.empty());
  clock->frame();
  clock->frame();
  EXPECT_EQ(source->calls, Strings{"preview a 1.96667 -0.05"});  // the frame's last position, once
  EXPECT_NEAR((*view->graph())->nodes[0].x, 118.0 / 60, 1e-12);

  release(a + QPointF(118, 3));
  EXPECT_EQ(source->calls, (Strings{"preview a 1.96667 -0.05", "move a 2 0"}));
  EXPECT_EQ(events, (Strings{"background", "dragged a"}));
  EXPECT_FALSE(clock->linkRunning());

  // Steps under the threshold each, released further away: still a move.
  forget();
  press(a);
  drag(a + QPointF(2, 0));
  drag(a + QPointF(3.5, 0));
  release(a + QPointF(58, 0));
  EXPECT_EQ(source->calls, Strings{"move a 1 0"});
  EXPECT_EQ(events, Strings{"dragged a"});
}

TEST_F(CanvasPointer, AMoveWithoutAGridTargetClearsThePreviewAndStillReportsTheNode) {
  for (const bool dragSelection : {true, false}) {
    update.callbacks.onNodeDragSelection = nullptr;
    if (dragSelection) update.callbacks.onNodeDragSelection = [this](const std::string& id) { source->calls.push_back("dragged " + id); };
    update.callbacks.onNodeClick = [this](const std::string& id) { source->calls.push_back("node " + id); };
    apply();
    forget();
    press(a);
    drag(b + QPointF(0, 5));
    release(b + QPointF(2, 0));  // b stands on the nearest grid point
    EXPECT_EQ(source->calls, (Strings{"clear", dragSelection ? "dragged a" : "node a"}));
  }
}

TEST_F(CanvasPointer, NodesDoNotMoveWhereDraggingIsOff) {
  struct Case {
    bool allowsNodeDragging;
    std::optional<std::string> pendingEdgeFromID;
    bool rapidEdgeActive;
  };
  for (const Case& off : {Case{false, std::nullopt, false}, Case{true, "c", false}, Case{true, std::nullopt, true}}) {
    update.allowsNodeDragging = off.allowsNodeDragging;
    update.interaction.pendingEdgeFromID = off.pendingEdgeFromID;
    update.interaction.rapidEdgeActive = off.rapidEdgeActive;
    apply();
    forget();
    press(a);
    drag(a + QPointF(60, 0));
    release(a + QPointF(60, 0));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(source->calls.empty());
  }
}

TEST_F(CanvasPointer, EdgesPlacementAndPanning) {
  // An edge click, and under a pending edge a background click instead.
  forget();
  click(QPointF(200, 240));
  update.interaction.pendingEdgeFromID = "c";
  apply();
  click(QPointF(200, 240));
  EXPECT_EQ(events, (Strings{"edge e1", "background"}));

  // A free grid position offers placement.
  update.interaction = {};
  update.interaction.allowsNodePlacement = true;
  apply();
  forget();
  view->setCursor(Qt::ArrowCursor);
  hoverAt(QPointF(172, 178));
  EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
  click(QPointF(172, 178));
  EXPECT_EQ(events, Strings{"place 1 1"});

  // A drag on empty space pans relative to the press, applied once a frame.
  update.interaction = {};
  apply();
  forget();
  const ChainBounds start = shown();
  press(empty);
  drag(empty + QPointF(30, 0));
  drag(empty + QPointF(60, -30));
  EXPECT_EQ(shown(), (ChainBounds{start.minX - 1, start.minY - 0.5, start.maxX - 1, start.maxY - 0.5}));
  EXPECT_TRUE(source->calls.empty());
  clock->frame();
  EXPECT_EQ(source->storedViewports, std::vector<ChainBounds>{shown()});
  drag(empty + QPointF(1, 1));  // back within the threshold: the viewport stays
  clock->frame();
  release(empty + QPointF(1, 1));
  EXPECT_EQ(source->storedViewports.size(), 1u);
  EXPECT_EQ(events, Strings{"background"});

  // Under rapid edge entry the press only pans.
  update.interaction.rapidEdgeActive = true;
  apply();
  forget();
  press(empty);
  drag(empty + QPointF(-60, 0));
  release(empty + QPointF(-60, 0));
  EXPECT_TRUE(events.empty());
  EXPECT_NEAR(shown().minX, start.minX, 1e-12);
}

TEST_F(CanvasPointer, CancellingAMoveDropsThePreviewAndCallsNothing) {
  press(a);
  drag(a + QPointF(60, 0));
  clock->frame();
  forget();
  view->cancelPointerSession();
  EXPECT_EQ(source->calls, Strings{"clear"});
  EXPECT_FALSE(clock->linkRunning());
  release(a + QPointF(60, 0));
  EXPECT_TRUE(events.empty());

  // A host update whose committed graph is no longer the one pressed on ends the gesture too.
  view->refreshCanvas();  // the cancelled preview's picture goes with the host's next update
  press(a);
  drag(a + QPointF(60, 0));
  forget();
  update.committedGraphText = "a -> c";
  apply();
  EXPECT_EQ(source->calls, Strings{"clear"});
  EXPECT_FALSE(view->session());
}

TEST_F(CanvasPointer, APressWhoseLastReleaseNeverCameEndsThatGestureFirst) {
  press(a);
  drag(a + QPointF(60, 0));
  clock->frame();
  drag(a + QPointF(120, 0));  // waiting for the next frame when the mouse is taken elsewhere
  forget();
  press(c);
  clock->frame();
  release(c);
  EXPECT_EQ(source->calls, Strings{"clear"});
  EXPECT_FALSE(source->preview);
  EXPECT_EQ(events, Strings{"node c"});
}

TEST_F(CanvasPointer, LeavingTheWindowAppliesThePendingViewportAndEndsTheGesture) {
  forget();
  press(empty);
  drag(empty + QPointF(60, 0));
  ASSERT_TRUE(view->viewportUpdatePending());
  view->setParent(nullptr);
  EXPECT_EQ(source->storedViewports, std::vector<ChainBounds>{shown()});
  EXPECT_FALSE(view->viewportUpdatePending());
  EXPECT_FALSE(view->session());
  EXPECT_FALSE(clock->linkRunning());
  delete view;
}

}  // namespace
}  // namespace canvas_interaction_view_tests
