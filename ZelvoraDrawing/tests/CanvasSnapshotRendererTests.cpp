#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include "Canvas/ChainCanvasProducer.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "Chain/ChainTextParser.hpp"
#include "ChainDrawing/CanvasScenePreparation.hpp"
#include "ChainDrawing/CanvasSnapshotRenderer.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"
#include "Geometry/CanvasHitTesting.hpp"
#include "Canvas/CanvasPathGeometry.hpp"
#include "Scene/CanvasSceneJSON.hpp"
#include "Scene/SVGPath.hpp"
#include <QPainterPathStroker>
#include "View/CanvasPerformanceRecording.hpp"
#include "View/CanvasSceneView.hpp"

namespace canvas_snapshot_renderer_tests {
namespace {

struct CountingRecorder : CanvasPerformanceRecording {
  std::map<std::string, int> counts;
  int preparations = 0;
  void measure(CanvasPerformanceWork work, const std::function<void()>& body) override {
    if (work == CanvasPerformanceWork::scenePreparation) ++preparations;
    body();
  }
  void count(const std::string& name) override { ++counts[name]; }
};

ChainCanvasSnapshot::Edge lineEdge(std::string id, std::string from, std::string to, ChainPoint a, ChainPoint b) {
  return {.id = std::move(id),
          .from = std::move(from),
          .to = std::move(to),
          .geometry = {.kind = "line", .start = a, .end = b},
          .label = {.lines = {"1/2"}, .x = (a.x + b.x) / 2, .y = (a.y + b.y) / 2, .fontSize = 0.2, .width = 0.3, .height = 0.25}};
}

// a → b → c, directed.
ChainCanvasSnapshot chain() {
  ChainCanvasSnapshot s;
  s.graphJSON = R"({"nodes":[],"edges":[]})";
  s.mode = "directed";
  s.probabilityDisplay = "fraction";
  s.selfLoopDisplay = "show";
  s.grid = "cartesian";
  s.bounds = {-1, -1, 3, 2};
  s.nodeRadius = 0.33;
  s.arrowMarker = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(0.055);
  s.nodes = {{"a", "A", 0, 0, false, 0.3}, {"b", "B", 2, 0, false, 0.3}, {"c", "C", 1, 1.5, false, 0.3}};
  s.edges = {lineEdge("e1", "a", "b", {0.33, 0}, {1.67, 0}), lineEdge("e2", "b", "c", {1.8, 0.3}, {1.2, 1.2})};
  return s;
}

const CanvasViewport view({-1, -1, 3, 2}, {400, 300});

struct SnapshotRendering : ::testing::Test {
  CanvasSceneView canvas{QRectF(0, 0, 400, 300)};
  CountingRecorder recorder;
  CanvasSnapshotRenderer renderer;
  ChainCanvasSnapshot snapshot = chain();
  int graphValueCalls = 0;

  void SetUp() override { style({}); }
  void style(NativeChainCanvasPresentation presentation) {
    renderer.setStyle(NativeChainCanvasStyle::light(), std::move(presentation), [this](const std::string&) {
      ++graphValueCalls;
      return std::nullopt;
    });
  }
  void paint(const CanvasViewport& viewport = view, bool overflow = false, bool reducedMotion = false) {
    recorder.counts.clear();
    renderer.paint(snapshot, viewport, std::nullopt, overflow, reducedMotion, canvas, &recorder);
  }
  std::map<std::string, int> counted() const { return recorder.counts; }
};

using Counts = std::map<std::string, int>;

TEST_F(SnapshotRendering, NothingIsPaintedWithoutGraphOrStyle) {
  paint();
  EXPECT_FALSE(canvas.scene());
  renderer.setSnapshot(snapshot);
  renderer.setStyle(std::nullopt, {}, nullptr);
  paint();
  EXPECT_FALSE(canvas.scene());
  EXPECT_EQ(renderer.edgeWidth(), 0.055);
}

TEST_F(SnapshotRendering, RepaintsRedoOnlyWhatChanged) {
  renderer.setSnapshot(snapshot);
  paint();
  EXPECT_EQ(counted(), (Counts{{"canvasFullSceneUpdates", 1}}));
  EXPECT_TRUE(canvas.retainsVectorLayers());
  ASSERT_TRUE(canvas.scene()->items && !canvas.scene()->items->empty());
  const int prepared = canvas.preparedCommandCount();

  // An equal paint does nothing.
  paint();
  EXPECT_EQ(counted(), Counts{});
  EXPECT_EQ(recorder.preparations, 1);

  // Opacity alone: one scene without items; the paints stay.
  NativeChainCanvasPresentation faded;
  faded.opacity = 0.4;
  style(faded);
  paint();
  EXPECT_EQ(counted(), (Counts{{"canvasEffectUpdates", 1}}));
  EXPECT_EQ(canvas.scene()->opacity, 0.4);
  EXPECT_FALSE(canvas.scene()->items);
  EXPECT_EQ(canvas.preparedCommandCount(), prepared);
  paint();
  EXPECT_EQ(counted(), Counts{});

  // A pan under the layer condition: grid and transform only, measured against the first viewport.
  const CanvasViewport panned = view.panned(40, -20);
  paint(panned);
  EXPECT_EQ(counted(), (Counts{{"canvasViewportUpdates", 1}}));
  EXPECT_EQ(canvas.preparedCommandCount(), prepared);
  const CanvasViewport zoomed = panned.scaled({200, 150}, 2);
  paint(zoomed);
  EXPECT_EQ(counted(), (Counts{{"canvasViewportUpdates", 1}}));
  // The retained layers land where a fresh scene of the zoomed viewport puts them.
  CanvasSceneView fresh(QRectF(0, 0, 400, 300));
  CanvasSnapshotRenderer freshRenderer;
  freshRenderer.setStyle(NativeChainCanvasStyle::light(), faded, nullptr);
  freshRenderer.setSnapshot(snapshot);
  freshRenderer.paint(snapshot, zoomed, std::nullopt, false, false, fresh, nullptr);
  const QImage moved = canvas.rasterSnapshot(1).image;
  const QImage drawn = fresh.rasterSnapshot(1).image;
  ASSERT_EQ(moved.size(), drawn.size());
  int differing = 0;
  for (int y = 0; y < moved.height(); ++y)
    for (int x = 0; x < moved.width(); ++x) {
      const QRgb m = moved.pixel(x, y), d = drawn.pixel(x, y);
      differing += std::abs(qAlpha(m) - qAlpha(d)) > 40 || std::abs(qRed(m) - qRed(d)) > 40;
    }
  EXPECT_LT(differing, moved.width() * moved.height() / 500);

  // A changed snapshot rebuilds everything.
  snapshot.nodes[2].x = 1.2;
  renderer.setSnapshot(snapshot);
  paint(zoomed);
  EXPECT_EQ(counted(), (Counts{{"canvasFullSceneUpdates", 1}}));
}

TEST_F(SnapshotRendering, AWalkerOrOverflowRebuildsOnEveryViewportChange) {
  renderer.setSnapshot(snapshot);
  NativeChainCanvasPresentation walking;
  walking.walkerPoint = ChainPoint{1, 0};
  style(walking);
  paint();
  EXPECT_FALSE(canvas.retainsVectorLayers());
  paint(view.panned(10, 0));
  EXPECT_EQ(counted(), (Counts{{"canvasFullSceneUpdates", 1}}));

  style({});
  paint(view, true);
  EXPECT_FALSE(canvas.retainsVectorLayers());
  paint(view.panned(10, 0), true);
  EXPECT_EQ(counted(), (Counts{{"canvasFullSceneUpdates", 1}}));
}

// The raster a hand-off carries is drawn in bands on the thread pool where the layers can show the
// scene, and on one thread where they cannot; both show what one drawing on one thread shows.
TEST(CanvasSnapshotRaster, ARasterDrawnInBandsShowsWhatOneDrawingOnOneThreadShows) {
  const ChainCanvasSnapshot snapshot = chain();
  const NativeChainGraph graph(snapshot);
  const NativeChainCanvasStyle style = NativeChainCanvasStyle::light().withTransparentBackground();
  NativeChainCanvasPresentation walking;
  walking.walkerPoint = ChainPoint{1, 0};
  walking.walkerHaloIntensity = 1;
  const CanvasScene chainScene = NativeChainGeometry::canvasScene(graph, view, style, {});
  CanvasScene translucent = chainScene;
  translucent.opacity = 0.5;
  CanvasScene clipped = chainScene;
  clipped.clips = CanvasSceneJSON::decodeScene(
                      R"({"frame":{"x":0,"y":0,"width":400,"height":300},"visible":true,"items":[],"clips":[{"operation":"intersect",)"
                      R"("paths":[{"kind":"path","path":"M 0 0 H 200 V 150 H 0 Z","fill":[0,0,0,1]}]}]})")
                      .clips;
  const struct {
    const char* name;
    CanvasScene scene;
    bool grid;
    bool banded;
  } cases[] = {
      {"the chain as a hand-off carries it", chainScene, false, true},
      {"with its grid, the graph moved by the viewport", chainScene, true, true},
      {"translucent", translucent, false, false},
      {"clipped", clipped, false, false},
      {"with a walker's halo, which has no layer form", NativeChainGeometry::canvasScene(graph, view, style, walking), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto draw = [&](CanvasSceneView& target, int bands) {
      target.setDrawingBands(bands);
      target.updateScene(c.scene, false, false);
      if (c.grid) {
        target.updateViewportScene(NativeChainGeometry::gridScene(graph, view, style, {}), QTransform::fromTranslate(12, -7).scale(1.25, 1.25),
                                   false);
      }
      return target.rasterSnapshot(2).image;
    };
    CanvasSceneView banded(QRectF(0, 0, 400, 300)), single(QRectF(0, 0, 400, 300));
    const QImage inBands = draw(banded, 4), onOneThread = draw(single, 1);
    EXPECT_EQ(banded.bandedRasterizationCount(), c.banded ? 1 : 0);
    EXPECT_EQ(single.bandedRasterizationCount(), 0);
    ASSERT_FALSE(onOneThread.isNull());
    ASSERT_EQ(inBands.size(), onOneThread.size());
    int differing = 0, largest = 0;
    for (int y = 0; y < inBands.height(); ++y)
      for (int x = 0; x < inBands.width(); ++x) {
        const QRgb a = inBands.pixel(x, y), b = onOneThread.pixel(x, y);
        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                                std::abs(qAlpha(a) - qAlpha(b))});
        differing += d > 0;
        largest = std::max(largest, d);
      }
    EXPECT_EQ(differing, 0) << "largest difference " << largest;
  }
}

TEST_F(SnapshotRendering, AWalkMakesAnewOnlyItsWalkerAndTheEdgesWhoseLightingChanged) {
  renderer.setSnapshot(snapshot);
  const auto lit = [](std::map<std::string, double> intensities) {
    std::map<std::string, NativeChainEdgeAnnotation> annotations;
    for (const auto& [id, intensity] : intensities) annotations[id] = {std::nullopt, intensity, 1};
    return annotations;
  };
  struct Frame {
    const char* what;
    std::optional<ChainPoint> walker;
    std::optional<std::string> current;
    std::map<std::string, double> edges;
    std::optional<double> halo;
    std::optional<std::string> selected;
    Counts counts;
  };
  const Counts walk{{"canvasWalkUpdates", 1}}, full{{"canvasFullSceneUpdates", 1}};
  const std::vector<Frame> frames{
      {"resting", std::nullopt, "a", {}, std::nullopt, std::nullopt, full},
      {"leaving along e1", ChainPoint{0.5, 0}, "a", {{"e1", 1}}, std::nullopt, std::nullopt, walk},
      {"halfway", ChainPoint{1, 0}, "a", {{"e1", 1}}, std::nullopt, std::nullopt, walk},
      {"arrived, e1 fading", std::nullopt, "b", {{"e1", 0.6}}, 0.5, std::nullopt, walk},
      {"on along e2", ChainPoint{1.6, 0.6}, "b", {{"e1", 0.2}, {"e2", 1}}, std::nullopt, std::nullopt, walk},
      {"a state selected", ChainPoint{1.6, 0.6}, "b", {{"e2", 1}}, std::nullopt, "a", full},
      {"on again", ChainPoint{1.4, 0.9}, "b", {{"e2", 0.9}}, std::nullopt, "a", walk},
      {"at rest on c", std::nullopt, "c", {}, std::nullopt, "a", walk},
  };
  for (const Frame& frame : frames) {
    SCOPED_TRACE(frame.what);
    NativeChainCanvasPresentation p;
    p.showGrid = false;
    p.walkerPoint = frame.walker;
    p.currentStateID = frame.current;
    p.edgeAnnotations = lit(frame.edges);
    p.walkerHaloIntensity = frame.halo;
    p.selectedNodeID = frame.selected;
    style(p);
    paint();
    EXPECT_EQ(counted(), frame.counts);
    // What the view shows is the scene made anew for the frame.
    ASSERT_TRUE(canvas.scene());
    EXPECT_EQ(*canvas.scene(), NativeChainGeometry::canvasScene(snapshot, view, NativeChainCanvasStyle::light(), p));
  }
}

TEST_F(SnapshotRendering, ARedrawRequestForTheSelectedNodePlaysOnce) {
  renderer.setSnapshot(snapshot);
  NativeChainCanvasPresentation redraw;
  redraw.selectedNodeID = "b";
  redraw.edgeRedrawRequest = CanvasEdgeRedrawRequest{"b", 1};
  style(redraw);
  paint();
  EXPECT_TRUE(canvas.isPathRevealActive());
  canvas.advancePathReveals(0.3);
  paint();
  EXPECT_EQ(canvas.pathRevealElapsed(), 0.3);  // not restarted

  redraw.edgeRedrawRequest->generation = 2;
  style(redraw);
  paint(view, false, true);
  EXPECT_FALSE(canvas.isPathRevealActive());
}

TEST_F(SnapshotRendering, PreparationHitTestsAndAccessibleNodes) {
  renderer.setSnapshot(snapshot);
  renderer.setSnapshot(snapshot);
  EXPECT_EQ(graphValueCalls, 1);
  ChainCanvasSnapshot broken = snapshot;
  broken.edges[0].to = "nowhere";
  EXPECT_ANY_THROW(renderer.setSnapshot(broken));
  EXPECT_EQ(renderer.graph()->snapshot(), snapshot);

  const ChainPoint b = view.viewPoint({2, 0});
  EXPECT_EQ(renderer.hitTest(broken, view, b, 4), CanvasHit::node("b"));
  // Asked again it answers alike, also through a fade; a graph whose node moved away, or a
  // presentation hiding it, is asked anew.
  NativeChainCanvasPresentation faded;
  faded.opacity = 0.4;
  style(faded);
  EXPECT_EQ(renderer.hitTest(snapshot, view, b, 4), CanvasHit::node("b"));
  ChainCanvasSnapshot moved = snapshot;
  moved.nodes[1].x = 5;
  renderer.setSnapshot(moved);
  EXPECT_NE(renderer.hitTest(moved, view, b, 4), CanvasHit::node("b"));
  renderer.setSnapshot(snapshot);
  EXPECT_EQ(renderer.hitTest(snapshot, view, b, 4), CanvasHit::node("b"));
  NativeChainCanvasPresentation hiding;
  hiding.hiddenNodeIDs = {"b"};
  style(hiding);
  EXPECT_NE(renderer.hitTest(snapshot, view, b, 4), CanvasHit::node("b"));

  NativeChainCanvasPresentation p;
  p.hiddenNodeIDs = {"a"};
  p.nodeAnnotations["c"].isInert = true;
  style(p);
  const auto nodes = renderer.accessibleNodes(snapshot);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].id, "b");
  p.showGraph = false;
  style(p);
  EXPECT_TRUE(renderer.accessibleNodes(snapshot).empty());
  EXPECT_EQ(renderer.hitTest(snapshot, view, b, 4), std::nullopt);

  renderer.invalidateGraph();
  style({});
  EXPECT_EQ(renderer.hitTest(snapshot, view, b, 4), std::nullopt);
}

TEST_F(SnapshotRendering, TheDraggedEdgeShowsOnlyOutsideTheNode) {
  CanvasSceneView preview(QRectF(0, 0, 400, 300));
  renderer.paintEdgeDragPreview("a", {0.2, 0.1}, snapshot, view, preview);
  EXPECT_TRUE(preview.isHidden());
  renderer.paintEdgeDragPreview("x", {2, 2}, snapshot, view, preview);
  EXPECT_TRUE(preview.isHidden());

  renderer.paintEdgeDragPreview("a", {1, 1}, snapshot, view, preview);
  EXPECT_FALSE(preview.isHidden());
  ASSERT_TRUE(preview.scene() && preview.scene()->items);
  const auto image = preview.rasterSnapshot(1).image;
  ASSERT_FALSE(image.isNull());
  // A clear background, inside the source node too, and ink along the segment outside it.
  const QRgb background = image.pixel(2, 2);
  EXPECT_EQ(qAlpha(background), 0);
  const ChainPoint inside = view.viewPoint({0.05, 0.05});
  const ChainPoint along = view.viewPoint({0.6, 0.6});
  EXPECT_EQ(image.pixel(int(inside.x), int(inside.y)), background);
  int ink = 0;
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy) ink += image.pixel(int(along.x) + dx, int(along.y) + dy) != background;
  EXPECT_GT(ink, 0);
}

// A lazy walk on a 3 × 3 grid (or `side` × `side`), its labels cut out of the edges, as the chain
// producer draws it: the middle state of the 3 × 3 grid at (x, y) (moved as a drag shows it, with
// the routes of where it stood, or without `startRoutes` routed anew, as a drop lays it out), and
// the first state at `corner` where given.
ChainCanvasSnapshot gridWalk(std::optional<ChainPoint> middle = std::nullopt, int side = 3, bool startRoutes = true,
                             std::optional<ChainPoint> corner = std::nullopt) {
  std::string text = "directed\ncartesian\n";
  const auto cell = [](int r, int c) { return "s" + std::to_string(r) + std::to_string(c); };
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) text += "node " + cell(r, c) + " " + std::to_string(2 * c) + " " + std::to_string(2 * r) + "\n";
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      text += "edge " + cell(r, c) + " " + cell(r, c) + " 1/2\n";
      if (c < side - 1) text += "edge " + cell(r, c) + " " + cell(r, c + 1) + " 1/4\n";
      if (r < side - 1) text += "edge " + cell(r, c) + " " + cell(r + 1, c) + " 1/4\n";
      if (c > 0 && r == 0) text += "edge " + cell(r, c) + " " + cell(r, c - 1) + " 1/4\n";
    }
  const ChainGraph graph = ChainTextParser::parse(text);
  const ChainCanvasDisplayOptions options{"decimal", "show", std::nullopt, false};
  if (!middle) return ChainCanvasProducer::snapshot(graph, options);
  ChainGraph moved = graph;
  moved.nodes[4].x = middle->x;
  moved.nodes[4].y = middle->y;
  if (corner) {
    moved.nodes[0].x = corner->x;
    moved.nodes[0].y = corner->y;
  }
  if (!startRoutes) return ChainCanvasProducer::snapshot(moved, options);
  return ChainCanvasProducer::snapshot(moved, options, std::nullopt, std::nullopt, false, std::nullopt, nullptr,
                                       ChainRoutes::routes(graph, std::nullopt));
}

// A shown window holding one canvas of 300 × 240 points and the renderer that paints it.
struct PaintedWindow {
  QWidget host;
  CanvasSceneView* canvas = new CanvasSceneView(QRectF(0, 0, 300, 240), &host);
  CanvasSnapshotRenderer renderer;

  PaintedWindow() {
    host.resize(300, 240);
    host.show();
    renderer.setStyle(NativeChainCanvasStyle::light(), {}, nullptr);
  }
  void paint(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const std::optional<std::string>& moving) {
    renderer.setSnapshot(snapshot);
    renderer.paint(snapshot, viewport, moving, false, true, *canvas, nullptr);
  }
  // As the interactive canvas paints a document's snapshot: one holder, as many paints as it is shown.
  void paint(const SharedChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const std::optional<std::string>& moving) {
    renderer.setSnapshot(snapshot);
    renderer.paint(snapshot, viewport, moving, false, true, *canvas, nullptr);
  }
  QImage picture() const { return canvas->grab().toImage(); }
};

// The pixels that differ between two pictures in a channel by more than `levels`, or -1 where their
// sizes differ.
int differingPixels(const QImage& a, const QImage& b, int levels = 0) {
  if (a.size() != b.size()) return -1;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      differing += std::abs(qRed(p) - qRed(q)) > levels || std::abs(qGreen(p) - qGreen(q)) > levels ||
                   std::abs(qBlue(p) - qBlue(q)) > levels || std::abs(qAlpha(p) - qAlpha(q)) > levels;
    }
  return differing;
}

// A drag's drop painted into `kept` draws, once its drawing has settled, what a fresh drawing of
// the dropped chain draws.
void expectDropDrawnAfresh(PaintedWindow& kept, const ChainCanvasSnapshot& dropped, const CanvasViewport& viewport) {
  kept.paint(dropped, viewport, std::nullopt);
  kept.picture();
  ASSERT_TRUE(QTest::qWaitFor([&] { return kept.canvas->showsCurrentDrawing(); }, 20000));
  PaintedWindow fresh;
  fresh.canvas->setDrawsAheadFrom(0);
  fresh.paint(dropped, viewport, std::nullopt);
  EXPECT_EQ(differingPixels(kept.picture(), fresh.picture()), 0);
}

TEST(SnapshotRenderingInAWindow, DragsAndPansDrawWhatAFreshDrawingOfTheSameViewDraws) {
  PaintedWindow kept, fresh;
  // Whole drawings in bands, whose marks read the graph's layers from what the view keeps of them
  // while the graph holds the same layers.
  kept.canvas->setDrawingBands(5);
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  const CanvasViewport zoomed = fitted.scaled({110, 90}, 1 / 1.3);
  enum class Drawn { whole, patched, shifted };
  const struct {
    const char* step;
    ChainCanvasSnapshot snapshot;
    CanvasViewport viewport;
    std::optional<std::string> moving;
    Drawn drawn;
    // The whole drawing walks the graph's layers for its marks: the graph holds other layers.
    bool walked = false;
  } steps[] = {
      {"first drawing", gridWalk(), fitted, std::nullopt, Drawn::whole, true},
      {"a drag begins: every label goes", gridWalk(ChainPoint{2.3, 2.1}), fitted, "s11", Drawn::whole, true},
      {"the state dragged on", gridWalk(ChainPoint{2.9, 1.45}), fitted, "s11", Drawn::patched},
      {"and on, over another state's edges", gridWalk(ChainPoint{3.7, 0.6}), fitted, "s11", Drawn::patched},
      {"dropped: the labels come back", gridWalk(ChainPoint{4, 1}), fitted, std::nullopt, Drawn::whole, true},
      {"a pan", gridWalk(ChainPoint{4, 1}), fitted.panned(13, -7), std::nullopt, Drawn::shifted},
      {"the pan goes on the other way", gridWalk(ChainPoint{4, 1}), fitted.panned(-21, 11), std::nullopt, Drawn::shifted},
      {"half a device pixel", gridWalk(ChainPoint{4, 1}), fitted.panned(-20.75, 11), std::nullopt, Drawn::whole},
      {"a wheel step", gridWalk(ChainPoint{4, 1}), zoomed, std::nullopt, Drawn::whole},
      {"two more about another point", gridWalk(ChainPoint{4, 1}), zoomed.scaled({240, 40}, 1 / 1.3).scaled({240, 40}, 1 / 1.3), std::nullopt,
       Drawn::whole},
      {"and far out", gridWalk(ChainPoint{4, 1}), zoomed.scaled({150, 120}, 4.1), std::nullopt, Drawn::whole},
      {"a pan of the zoomed view", gridWalk(ChainPoint{4, 1}), zoomed.panned(6, 17), std::nullopt, Drawn::whole},
      {"and a pan of it", gridWalk(ChainPoint{4, 1}), zoomed.panned(6, 17).panned(-3, 9), std::nullopt, Drawn::shifted},
      {"a drag in it", gridWalk(ChainPoint{3.2, 2.6}), zoomed.panned(6, 17).panned(-3, 9), "s11", Drawn::whole, true},
      {"and on", gridWalk(ChainPoint{2.5, 3.1}), zoomed.panned(6, 17).panned(-3, 9), "s11", Drawn::patched},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    const int drawings = kept.canvas->retainedRasterDrawingCount(), patches = kept.canvas->retainedRasterPatchCount();
    const int walks = kept.canvas->retainedMarksKeptCount();
    kept.paint(step.snapshot, step.viewport, step.moving);
    const QImage shown = kept.picture();
    // The other window follows the same steps and draws everything anew, as after a change of
    // screen; during a drag it makes its graph and scene anew too. (A pan or a zoom moves the laid
    // out scene in both.)
    if (step.moving) fresh.renderer.invalidateGraph();
    fresh.paint(step.snapshot, step.viewport, step.moving);
    fresh.canvas->backingScaleDidChange();
    EXPECT_EQ(differingPixels(shown, fresh.picture()), 0);
    EXPECT_EQ(kept.canvas->retainedRasterDrawingCount() - drawings, step.drawn == Drawn::whole ? 1 : 0);
    EXPECT_EQ(kept.canvas->retainedRasterPatchCount() - patches, step.drawn == Drawn::whole ? 0 : 1);
    EXPECT_EQ(kept.canvas->retainedMarksKeptCount() - walks, step.walked ? 1 : 0);
  }
}

// A paint of the revision painted last compares nothing of the snapshot. Each step is drawn as a
// renderer given a copy of the snapshot at every paint draws it, which compares each in full, and,
// where the chain changed, as one that never saw the earlier steps draws it: a change under a new
// revision is seen whatever the viewport did meanwhile. (A pan or a zoom moves the laid out scene
// in every window, as in the test above.)
TEST(SnapshotRenderingInAWindow, PaintsOfSharedSnapshotsDrawWhatPaintsComparedInFullDraw) {
  PaintedWindow kept, compared, fresh;
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  const CanvasViewport zoomed = fitted.scaled({110, 90}, 1 / 1.3);
  const SharedChainCanvasSnapshot first = gridWalk();
  SharedChainCanvasSnapshot relabelled = first;
  relabelled.edit([](ChainCanvasSnapshot& s) {
    for (ChainCanvasSnapshot::Edge& edge : s.edges)
      if (!edge.label.lines.empty()) edge.label.lines[0] = "1/4";
  });
  const struct {
    const char* step;
    SharedChainCanvasSnapshot snapshot;
    CanvasViewport viewport;
    std::optional<std::string> moving;
    bool changesChain;
  } steps[] = {
      {"first drawing", first, fitted, std::nullopt, true},
      {"a pan", first, fitted.panned(13, -7), std::nullopt, false},
      {"a wheel step", first, zoomed, std::nullopt, false},
      {"the labels changed where the view stands", relabelled, zoomed, std::nullopt, true},
      {"a pan of it", relabelled, zoomed.panned(6, 17), std::nullopt, false},
      {"the first chain again, as an undo brings it", first, zoomed.panned(6, 17), std::nullopt, true},
      {"a drag begins", gridWalk(ChainPoint{2.3, 2.1}), zoomed.panned(6, 17), "s11", true},
      {"and goes on", gridWalk(ChainPoint{2.9, 1.45}), zoomed.panned(6, 17), "s11", true},
      {"dropped where it stood, the same chain newly held", gridWalk(ChainPoint{2.9, 1.45}), zoomed.panned(6, 17), std::nullopt, true},
      {"the first chain fitted again", first, fitted, std::nullopt, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    kept.paint(step.snapshot, step.viewport, step.moving);
    const QImage shown = kept.picture();
    compared.paint(ChainCanvasSnapshot(*step.snapshot), step.viewport, step.moving);
    EXPECT_EQ(differingPixels(shown, compared.picture()), 0);
    if (step.changesChain) fresh.renderer.invalidateGraph();
    fresh.paint(ChainCanvasSnapshot(*step.snapshot), step.viewport, step.moving);
    fresh.canvas->backingScaleDidChange();
    EXPECT_EQ(differingPixels(shown, fresh.picture()), 0);
  }
}

// A snapshot set and not painted (the canvas hidden a while) is compared with the graph, not with
// what was painted last: the next paint brings along whatever changed since that paint.
TEST(SnapshotRenderingInAWindow, ADragStepSetWithoutAPaintIsDrawnWithTheNextOne) {
  PaintedWindow kept, fresh;
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  const ChainPoint corner{-0.6, 0.4};
  const struct {
    const char* step;
    SharedChainCanvasSnapshot snapshot;
    bool painted;
  } steps[] = {
      {"first drawing", gridWalk(), true},
      {"a drag begins", gridWalk(ChainPoint{2.3, 2.1}), true},
      {"the first state moved too, not painted", gridWalk(ChainPoint{2.6, 1.8}, 3, true, corner), false},
      {"the drag goes on", gridWalk(ChainPoint{2.9, 1.45}, 3, true, corner), true},
      {"and on", gridWalk(ChainPoint{3.3, 1.2}, 3, true, corner), true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    if (!step.painted) {
      kept.renderer.setSnapshot(step.snapshot);
      continue;
    }
    kept.paint(step.snapshot, fitted, "s11");
    const QImage shown = kept.picture();
    fresh.renderer.invalidateGraph();
    fresh.paint(ChainCanvasSnapshot(*step.snapshot), fitted, "s11");
    fresh.canvas->backingScaleDidChange();
    EXPECT_EQ(differingPixels(shown, fresh.picture()), 0);
  }
}

TEST(SnapshotRenderingInAWindow, AWalkDrawsWhatAFreshDrawingOfEachFrameDraws) {
  PaintedWindow kept, fresh;
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  const ChainCanvasSnapshot snapshot = gridWalk();
  const auto node = [&](const std::string& name) {
    for (const auto& n : snapshot.nodes)
      if (n.name == name) return n.id;
    return std::string();
  };
  const auto edge = [&](const std::string& from, const std::string& to) {
    for (const auto& e : snapshot.edges)
      if (e.from == node(from) && e.to == node(to)) return e.id;
    ADD_FAILURE() << "no edge " << from << " to " << to;
    return std::string();
  };
  const std::string right = edge("s00", "s01"), down = edge("s01", "s11"), loop = edge("s11", "s11");
  const struct {
    const char* frame;
    std::optional<ChainPoint> walker;
    std::string current;
    std::map<std::string, double> lit;
    std::optional<double> halo;
    bool patched;
  } frames[] = {
      {"resting on s00", std::nullopt, "s00", {}, 0.9, false},
      {"leaving along the edge to s01", ChainPoint{0.6, 0}, "s00", {{right, 1}}, 0.6, true},
      {"arrived, the edge fading", std::nullopt, "s01", {{right, 0.5}}, 1, true},
      {"on down, over the middle state's edges", ChainPoint{2, 1.1}, "s01", {{right, 0.1}, {down, 1}}, 0.3, true},
      {"round the middle state's loop", ChainPoint{2.2, 1.7}, "s11", {{down, 0.4}, {loop, 1}}, 0.1, true},
      {"at rest, the halo gone: the walker has a paint less", std::nullopt, "s11", {}, std::nullopt, false},
  };
  for (const auto& frame : frames) {
    SCOPED_TRACE(frame.frame);
    NativeChainCanvasPresentation p;
    p.walkerPoint = frame.walker;
    p.currentStateID = node(frame.current);
    p.walkerHaloIntensity = frame.halo;
    for (const auto& [id, intensity] : frame.lit) p.edgeAnnotations[id] = {std::nullopt, intensity, 1};
    const int drawings = kept.canvas->retainedRasterDrawingCount(), patches = kept.canvas->retainedRasterPatchCount();
    for (PaintedWindow* window : {&kept, &fresh}) window->renderer.setStyle(NativeChainCanvasStyle::light(), p, nullptr);
    kept.paint(snapshot, fitted, std::nullopt);
    const QImage shown = kept.picture();
    fresh.paint(snapshot, fitted, std::nullopt);
    fresh.canvas->backingScaleDidChange();
    EXPECT_EQ(differingPixels(shown, fresh.picture()), 0);
    EXPECT_EQ(kept.canvas->retainedRasterDrawingCount() - drawings, frame.patched ? 0 : 1);
    EXPECT_EQ(kept.canvas->retainedRasterPatchCount() - patches, frame.patched ? 1 : 0);
  }
}

// A hover's highlight or a selection after a pan or a wheel step changes a few paints of layers
// still laid out for the first viewport: only those are prepared and drawn again, and the picture
// is a fresh drawing of the same view; after a pan by whole pixels it is also the picture of the
// scene laid out at the panned viewport in one go.
TEST(SnapshotRenderingInAWindow, APresentationChangeAfterAMoveDrawsWhatAFreshDrawingDraws) {
  PaintedWindow kept, fresh;
  const ChainCanvasSnapshot snapshot = gridWalk();
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  const CanvasViewport panned = fitted.panned(13, -7), zoomed = panned.scaled({110, 90}, 1 / 1.3);
  NativeChainCanvasPresentation checked, selected;
  checked.checkerNodeID = snapshot.nodes[4].id;  // the middle state
  selected.selectedNodeID = snapshot.nodes[2].id;
  enum class Drawn { whole, patched, shifted };
  const struct {
    const char* step;
    CanvasViewport viewport;
    NativeChainCanvasPresentation presentation;
    Drawn drawn;
    bool sameAsLaidOutThere;
  } steps[] = {
      {"first drawing", fitted, {}, Drawn::whole, true},
      {"a pan", panned, {}, Drawn::shifted, true},
      {"a state's row hovered in the checker", panned, checked, Drawn::patched, true},
      {"another state selected", panned, selected, Drawn::patched, true},
      {"a wheel step", zoomed, selected, Drawn::whole, false},
      {"the selection cleared", zoomed, {}, Drawn::patched, false},
  };
  int wholeGraph = 0;  // the commands of the first drawing
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    const int drawings = kept.canvas->retainedRasterDrawingCount(), patches = kept.canvas->retainedRasterPatchCount();
    const int prepared = kept.canvas->preparedCommandCount();
    kept.renderer.setStyle(NativeChainCanvasStyle::light(), step.presentation, nullptr);
    kept.paint(snapshot, step.viewport, std::nullopt);
    const QImage shown = kept.picture();
    fresh.renderer.setStyle(NativeChainCanvasStyle::light(), step.presentation, nullptr);
    fresh.paint(snapshot, step.viewport, std::nullopt);
    fresh.canvas->backingScaleDidChange();
    std::vector<QImage> drawn{fresh.picture()};
    if (step.sameAsLaidOutThere) {
      PaintedWindow there;
      there.renderer.setStyle(NativeChainCanvasStyle::light(), step.presentation, nullptr);
      there.paint(snapshot, step.viewport, std::nullopt);
      drawn.push_back(there.picture());
    }
    for (const QImage& picture : drawn) EXPECT_EQ(differingPixels(shown, picture), 0);
    EXPECT_EQ(kept.canvas->retainedRasterDrawingCount() - drawings, step.drawn == Drawn::whole ? 1 : 0);
    EXPECT_EQ(kept.canvas->retainedRasterPatchCount() - patches, step.drawn == Drawn::whole ? 0 : 1);
    // A highlight or a selection prepares the few paints it changes, not the whole graph again.
    if (step.drawn == Drawn::patched) {
      EXPECT_LT(kept.canvas->preparedCommandCount() - prepared, wholeGraph / 3);
    }
    if (wholeGraph == 0) wholeGraph = kept.canvas->preparedCommandCount();
  }
}

// A chain drawn again where the view had moved its layers away from the viewport they were laid out
// for: a clear whose fit begins at the chain's viewport and ends at another, then an undo that
// brings the chain back at its own. It is drawn as a fresh drawing draws it (it was drawn under the
// fit's move, off the places its clicks are read at).
TEST(SnapshotRenderingInAWindow, AChainBackAtItsViewportAfterAnotherWasMovedDrawsWhatAFreshDrawingDraws) {
  PaintedWindow kept, fresh;
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  const CanvasViewport refitted = fitted.panned(-60, 35).scaled({150, 120}, 1.4);
  kept.paint(gridWalk(), fitted, std::nullopt);
  // The cleared chain: the fit's first frame, at the old viewport, then its last.
  kept.paint(gridWalk(std::nullopt, 2), fitted, std::nullopt);
  kept.paint(gridWalk(std::nullopt, 2), refitted, std::nullopt);
  kept.paint(gridWalk(), fitted, std::nullopt);
  fresh.paint(gridWalk(), fitted, std::nullopt);
  EXPECT_EQ(differingPixels(kept.picture(), fresh.picture()), 0);
}

// The graph hidden beneath a tool panel's pull or the simulator (only the grid drawn, nothing
// retained) and shown again after a wheel step: its paints and their layers are those the view kept,
// moved as before, not prepared again, and it shows the picture it showed before it went.
TEST(SnapshotRenderingInAWindow, AGraphShownAgainTakesThePaintsItsViewKept) {
  PaintedWindow kept, fresh;
  const ChainCanvasSnapshot snapshot = gridWalk();
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  const CanvasViewport zoomed = fitted.scaled({110, 90}, 1 / 1.3);
  NativeChainCanvasPresentation hidden, selected;
  hidden.showGraph = false;
  selected.selectedNodeID = snapshot.nodes[2].id;
  const auto paint = [&](PaintedWindow& window, const CanvasViewport& viewport, const NativeChainCanvasPresentation& presentation) {
    window.renderer.setStyle(NativeChainCanvasStyle::light(), presentation, nullptr);
    window.paint(snapshot, viewport, std::nullopt);
  };
  paint(kept, fitted, {});
  paint(kept, zoomed, {});
  const QImage before = kept.picture();
  const int whole = kept.canvas->preparedCommandCount(), wholeLayers = kept.canvas->preparedVectorRecordCount();
  paint(kept, zoomed, hidden);
  EXPECT_FALSE(kept.canvas->retainsVectorLayers());
  EXPECT_NE(differingPixels(kept.picture(), before), 0);

  const struct {
    const char* step;
    NativeChainCanvasPresentation presentation;
  } returns[] = {{"shown as it was", {}}, {"shown with another state selected", selected}};
  for (const auto& step : returns) {
    SCOPED_TRACE(step.step);
    const int prepared = kept.canvas->preparedCommandCount(), layers = kept.canvas->preparedVectorRecordCount();
    paint(kept, zoomed, step.presentation);
    EXPECT_TRUE(kept.canvas->retainsVectorLayers());
    EXPECT_TRUE(kept.canvas->hasVectorRoot());
    EXPECT_LT(kept.canvas->preparedCommandCount() - prepared, whole / 3);
    EXPECT_LT(kept.canvas->preparedVectorRecordCount() - layers, wholeLayers / 3);
    const QImage shown = kept.picture();
    // The other window draws the same view anew, as after a change of screen.
    paint(fresh, fitted, step.presentation);
    paint(fresh, zoomed, step.presentation);
    fresh.canvas->backingScaleDidChange();
    EXPECT_EQ(differingPixels(shown, fresh.picture()), 0);
    if (!step.presentation.selectedNodeID) {
      EXPECT_EQ(differingPixels(shown, before), 0);
    }
    paint(kept, zoomed, hidden);
  }
}

// The graph hidden beneath the simulator and shown again: unchanged meanwhile (a pan while it was
// hidden moves it, as before), it is the scene its view kept, not built again, and the checker's
// highlight then recolours its states in place; changed meanwhile, it is built anew. Each picture is
// that of a canvas drawn anew.
TEST(SnapshotRenderingInAWindow, AGraphShownAgainUnchangedIsTheSceneItsViewKept) {
  const ChainCanvasSnapshot snapshot = gridWalk(), moved = gridWalk(ChainPoint{2.4, 2.2});
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  NativeChainCanvasPresentation hidden, selected, checked;
  hidden.showGraph = false;
  selected.selectedNodeID = snapshot.nodes[2].id;
  checked.checkerNodeID = snapshot.nodes[4].id;
  const Counts kept{{"canvasKeptSceneUpdates", 1}}, full{{"canvasFullSceneUpdates", 1}}, placed{{"canvasPlaceUpdates", 1}};
  const struct {
    const char* step;
    const ChainCanvasSnapshot* snapshot;
    CanvasViewport viewport;
    NativeChainCanvasPresentation presentation;
    const NativeChainCanvasStyle* style;
    Counts counts;
  } returns[] = {
      {"shown as it was", &snapshot, fitted, {}, &NativeChainCanvasStyle::light(), kept},
      {"panned while hidden", &snapshot, fitted.panned(17, -9), {}, &NativeChainCanvasStyle::light(), kept},
      {"another state selected meanwhile", &snapshot, fitted, selected, &NativeChainCanvasStyle::light(), full},
      {"the chain changed meanwhile", &moved, fitted, {}, &NativeChainCanvasStyle::light(), full},
      {"the dark theme meanwhile", &snapshot, fitted, {}, &NativeChainCanvasStyle::dark(), full},
  };
  for (const auto& step : returns) {
    SCOPED_TRACE(step.step);
    PaintedWindow window;
    CountingRecorder recorder;
    const auto paint = [&](const ChainCanvasSnapshot& shown, const CanvasViewport& viewport, const NativeChainCanvasPresentation& presentation,
                           const NativeChainCanvasStyle& style) {
      window.renderer.setStyle(style, presentation, nullptr);
      window.renderer.setSnapshot(shown);
      recorder.counts.clear();
      window.renderer.paint(shown, viewport, std::nullopt, false, true, *window.canvas, &recorder);
    };
    const auto drawnAnew = [&](const ChainCanvasSnapshot& shown, const CanvasViewport& viewport,
                               const NativeChainCanvasPresentation& presentation, const NativeChainCanvasStyle& style) {
      PaintedWindow fresh;
      fresh.renderer.setStyle(style, presentation, nullptr);
      fresh.paint(shown, fitted, std::nullopt);
      fresh.paint(shown, viewport, std::nullopt);
      return fresh.picture();
    };
    paint(snapshot, fitted, {}, NativeChainCanvasStyle::light());
    const QImage before = window.picture();
    const CanvasScene sceneBefore = *window.canvas->scene();
    paint(*step.snapshot, step.viewport, hidden, *step.style);
    ASSERT_FALSE(window.canvas->retainsVectorLayers());
    const int prepared = window.canvas->preparedCommandCount();

    paint(*step.snapshot, step.viewport, step.presentation, *step.style);
    EXPECT_EQ(recorder.counts, step.counts);
    EXPECT_TRUE(window.canvas->hasVectorRoot());
    EXPECT_EQ(differingPixels(window.picture(), drawnAnew(*step.snapshot, step.viewport, step.presentation, *step.style)), 0);
    if (step.counts == kept) {
      ASSERT_TRUE(window.canvas->scene());
      EXPECT_EQ(*window.canvas->scene(), sceneBefore);
      EXPECT_EQ(window.canvas->preparedCommandCount(), prepared);
      if (step.viewport == fitted) {
        EXPECT_EQ(differingPixels(window.picture(), before), 0);
      }
    }

    // The states and edges lie where the scene shown says.
    NativeChainCanvasPresentation highlighted = step.presentation;
    highlighted.checkerNodeID = checked.checkerNodeID;
    paint(*step.snapshot, step.viewport, highlighted, *step.style);
    EXPECT_EQ(recorder.counts, placed);
    EXPECT_EQ(differingPixels(window.picture(), drawnAnew(*step.snapshot, step.viewport, highlighted, *step.style)), 0);
  }
}

// A panel's chain, drawn past its frame and so not in layers, as the analysis and the calculator
// show it. A chain of many paints is kept as the view's raster through the repaints of the panel's
// fades, and each picture is the one its commands draw with no raster kept: the same pixels over
// the chain's own background; over the panel, through a transparent background, the same up to the
// rounding of one level where the raster's translucent paints overlap (it is laid over the panel in
// one piece, not paint by paint).
TEST(SnapshotRenderingInAWindow, APanelsLargeChainKeptAsARasterShowsWhatItsCommandsDraw) {
  struct PanelWindow {
    QWidget host;
    CanvasSceneView* canvas = new CanvasSceneView(QRectF(0, 0, 300, 240), &host);
    CanvasSnapshotRenderer renderer;
    PanelWindow() {
      host.setAutoFillBackground(true);
      QPalette palette = host.palette();
      palette.setColor(QPalette::Window, QColor(236, 228, 210));
      host.setPalette(palette);
      host.resize(300, 240);
      host.show();
    }
    void paint(const ChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style, double opacity, const CanvasViewport& viewport) {
      NativeChainCanvasPresentation presentation;
      presentation.opacity = opacity;
      renderer.setStyle(style, presentation, nullptr);
      renderer.setSnapshot(snapshot);
      renderer.paint(snapshot, viewport, std::nullopt, true, true, *canvas, nullptr);
    }
    QImage picture() { return host.grab().toImage(); }
    int drawings() const { return canvas->retainedRasterDrawingCount() + canvas->retainedRasterPatchCount(); }
  };
  const ChainCanvasSnapshot large = gridWalk(std::nullopt, 6), small = gridWalk();
  ChainCanvasSnapshot moved = large;
  moved.nodes[7].x += 0.4;
  const CanvasViewport fitted({-1.5, -1.5, 13.5, 13.5}, {300, 240}), zoomed({4, 4, 6, 6}, {300, 240});
  const struct {
    const char* step;
    const ChainCanvasSnapshot* snapshot;
    double opacity;
    CanvasViewport viewport;
    bool retained;
    // The raster's drawings the step makes: none where the opacity alone changed.
    int drawings;
  } steps[] = {
      {"the chain dimmed while the panel waits for its answer", &large, 0.24, fitted, true, 1},
      {"shown in full", &large, 1, fitted, true, 0},
      {"a state moved", &moved, 1, fitted, true, 1},
      {"dimmed again", &moved, 0.24, fitted, true, 0},
      {"zoomed in, the drawing far past the view: drawn from its commands", &moved, 1, zoomed, false, 0},
      {"a small chain, drawn from its commands", &small, 1, fitted, false, 0},
  };
  const struct {
    const char* name;
    NativeChainCanvasStyle style;
    int levels;
  } backgrounds[] = {{"its own background", NativeChainCanvasStyle::light(), 0},
                     {"a transparent background over the panel", NativeChainCanvasStyle::light().withTransparentBackground(), 1}};
  for (const auto& background : backgrounds) {
    SCOPED_TRACE(background.name);
    PanelWindow kept, drawn;
    for (const auto& step : steps) {
      SCOPED_TRACE(step.step);
      const int drawings = kept.drawings();
      kept.paint(*step.snapshot, background.style, step.opacity, step.viewport);
      const QImage shown = kept.picture();
      EXPECT_EQ(kept.canvas->retainsRaster(), step.retained);
      EXPECT_EQ(kept.drawings() - drawings, step.drawings);
      // The panel repainted, as each frame of a fade repaints it: the kept pixels are shown again.
      kept.canvas->update();
      EXPECT_EQ(differingPixels(kept.picture(), shown), 0);
      EXPECT_EQ(kept.drawings() - drawings, step.drawings);
      drawn.paint(*step.snapshot, background.style, step.opacity, step.viewport);
      drawn.canvas->setRetainsRaster(false);
      // Dimmed, the raster at full opacity is blended over the background: a level's rounding
      // in each of two blends.
      EXPECT_EQ(differingPixels(shown, drawn.picture(), step.opacity < 1 ? std::max(background.levels, 2) : background.levels), 0);
    }
  }
}

// The complete digraph on five states: curved edges both ways, loops and labels cut out of them.
ChainCanvasSnapshot completeDigraph() {
  std::string text = "directed\ncartesian\n";
  for (int i = 0; i < 5; ++i) text += "node s" + std::to_string(i) + " " + std::to_string(i % 3 * 2) + " " + std::to_string(i / 3 * 2) + "\n";
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) text += "edge s" + std::to_string(i) + " s" + std::to_string(j) + " 1/5\n";
  return ChainCanvasProducer::snapshot(ChainTextParser::parse(text), {"fraction", "show", std::nullopt, false});
}

// Two states, one named with 300 letters, which run across the canvas and past it.
ChainCanvasSnapshot longName() {
  std::string name;
  for (int i = 0; i < 300; ++i) name += static_cast<char>('a' + i % 26);
  const std::string text = "directed\ncartesian\nnode " + name + " 0 0\nnode b 2 2\nedge " + name + " b 1\nedge b " + name + " 1\n";
  return ChainCanvasProducer::snapshot(ChainTextParser::parse(text), {"fraction", "show", std::nullopt, false});
}

TEST(SnapshotRenderingInAWindow, AWholeDrawingInBandsDrawsWhatOneDrawingOnOneThreadDraws) {
  PaintedWindow banded, single;
  // Seven bands of 34 and 35 rows: seams inside nodes, edges, arrowheads and labels.
  banded.canvas->setDrawingBands(7);
  single.canvas->setDrawingBands(1);
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  // A state and an edge selected, a dashed ring and a half-lit edge: strokes of other widths and
  // dashes, translucent groups among the bands.
  NativeChainCanvasPresentation marked;
  const ChainCanvasSnapshot digraph = completeDigraph();
  marked.selectedNodeID = digraph.nodes[1].id;
  marked.selectedEdgeID = digraph.edges[7].id;
  marked.nodeAnnotations[digraph.nodes[3].id] = {.targetRingOpacity = 0.8, .targetRingRadius = 0.45, .previewVisited = false};
  marked.edgeAnnotations[digraph.edges[12].id] = {std::nullopt, 0.5, 0.6};
  const struct {
    const char* view;
    ChainCanvasSnapshot snapshot;
    CanvasViewport viewport;
    std::optional<std::string> moving;
    NativeChainCanvasPresentation presentation = {};
  } views[] = {
      {"a grid walk, fitted", gridWalk(), fitted, std::nullopt},
      {"zoomed in about a point", gridWalk(), fitted.scaled({110, 90}, 1 / 1.3), std::nullopt},
      {"zoomed out and panned by a fraction of a pixel", gridWalk(), fitted.scaled({40, 200}, 1.7).panned(0.37, -12.6), std::nullopt},
      {"a state moving, without labels", gridWalk(ChainPoint{2.9, 1.45}), fitted, "s11"},
      {"a complete digraph", completeDigraph(), CanvasViewport({-1, -1, 6, 4}, {300, 240}), std::nullopt},
      {"the complete digraph zoomed in", completeDigraph(), CanvasViewport({-1, -1, 6, 4}, {300, 240}).scaled({150, 120}, 1 / 2.2), std::nullopt},
      // Edges thinner than a pixel, which the raster engine strokes as hairlines.
      {"the complete digraph zoomed far out", completeDigraph(), CanvasViewport({-1, -1, 6, 4}, {300, 240}).scaled({150, 120}, 3.1), std::nullopt},
      {"the complete digraph marked", digraph, CanvasViewport({-1, -1, 6, 4}, {300, 240}).scaled({140, 110}, 1 / 1.4).panned(0.3, 0.45), std::nullopt,
       marked},
      {"a long name, its letters culled to each band", longName(), CanvasViewport({-1, -1.5, 4, 4}, {300, 240}).scaled({150, 120}, 1 / 1.6), std::nullopt},
      // Its letters crowd into one band, which is cut into columns a few pixels wide.
      {"a long name zoomed far out, its band cut into tiles", longName(), CanvasViewport({-1, -1.5, 4, 4}, {300, 240}).scaled({150, 120}, 6), std::nullopt},
  };
  for (const auto& view : views) {
    SCOPED_TRACE(view.view);
    const int drawings = banded.canvas->retainedRasterDrawingCount();
    banded.renderer.setStyle(NativeChainCanvasStyle::light(), view.presentation, nullptr);
    single.renderer.setStyle(NativeChainCanvasStyle::light(), view.presentation, nullptr);
    banded.paint(view.snapshot, view.viewport, view.moving);
    banded.canvas->backingScaleDidChange();
    const QImage shown = banded.picture();
    single.paint(view.snapshot, view.viewport, view.moving);
    single.canvas->backingScaleDidChange();
    const QImage drawn = single.picture();
    EXPECT_GT(banded.canvas->retainedRasterDrawingCount(), drawings);
    ASSERT_EQ(shown.size(), drawn.size());
    int differing = 0, ink = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        differing += shown.pixel(x, y) != drawn.pixel(x, y);
        ink += qAlpha(drawn.pixel(x, y)) != 0 && drawn.pixel(x, y) != drawn.pixel(0, 0);
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ink, 1000);
  }
}

// A new chain's graph and scene made on a worker for the plan its canvas named beforehand, as an
// Apply makes them, and offered to the renderer before the chain is set: taken where the plan and
// the chain still hold, left for a scene built while painting where either changed meanwhile, and
// drawn alike either way.
TEST(SnapshotRenderingInAWindow, AChainLaidOutAheadOnAWorkerDrawsWhatItsSceneBuiltWhilePaintingDraws) {
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  NativeChainCanvasPresentation selected;
  selected.selectedNodeID = completeDigraph().nodes[1].id;
  const struct {
    const char* step;
    // The chain the preparation is made of; the one set is completeDigraph().
    ChainCanvasSnapshot prepared;
    // Where the view stands, and what is selected, once the chain is set.
    CanvasViewport viewport;
    NativeChainCanvasPresentation presentation;
    bool taken;
  } steps[] = {
      {"the plan and the chain hold", completeDigraph(), fitted, {}, true},
      {"the view panned meanwhile", completeDigraph(), fitted.panned(9, -4), {}, false},
      {"a state selected meanwhile", completeDigraph(), fitted, selected, false},
      {"made of an older chain", gridWalk(ChainPoint{2.9, 1.45}), fitted, {}, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    PaintedWindow ahead, fresh;
    ahead.paint(gridWalk(), fitted, std::nullopt);
    fresh.paint(gridWalk(), fitted, std::nullopt);
    const std::optional<CanvasScenePreparation::Plan> plan = ahead.renderer.scenePlan(fitted, false);
    ASSERT_TRUE(plan);
    std::shared_ptr<CanvasScenePreparation> preparation =
        std::async(std::launch::async, [&] { return std::make_shared<CanvasScenePreparation>(step.prepared, *plan); }).get();

    for (PaintedWindow* window : {&ahead, &fresh}) window->renderer.setStyle(NativeChainCanvasStyle::light(), step.presentation, nullptr);
    ahead.renderer.offerPreparation(std::move(preparation));
    ahead.paint(completeDigraph(), step.viewport, std::nullopt);
    fresh.paint(completeDigraph(), step.viewport, std::nullopt);
    EXPECT_EQ(ahead.renderer.preparedSceneCount(), step.taken ? 1 : 0);
    EXPECT_EQ(fresh.renderer.preparedSceneCount(), 0);
    // Its paints come prepared into the view's commands along with it.
    EXPECT_EQ(ahead.canvas->takenPreparedSceneCount(), step.taken ? 1 : 0);
    ASSERT_TRUE(ahead.renderer.graph());
    EXPECT_EQ(ahead.renderer.graph()->snapshot(), completeDigraph());
    EXPECT_EQ(differingPixels(ahead.picture(), fresh.picture()), 0);

    // The fit that follows moves the scene laid out from the preparation as it moves one built here.
    const CanvasViewport zoomed = step.viewport.scaled({150, 120}, 1 / 1.4);
    ahead.paint(completeDigraph(), zoomed, std::nullopt);
    fresh.paint(completeDigraph(), zoomed, std::nullopt);
    EXPECT_EQ(differingPixels(ahead.picture(), fresh.picture()), 0);
  }
}

// A canvas drawn at opacity 0 without retained layers, or first drawn so in retained ones (a
// panel's canvas or the simulator's stage hidden while the graph travels to it), has its scene laid
// out on the pool, and takes it at the paint its renderer asks for once it is ready. Against a
// canvas that builds every scene while painting: the same pixels while hidden, once shown, and
// where it is shown before its scene has come, or the scene asked for changes while hidden. A walk
// that moves on while its scene is on its way waits for that scene, which its latest frame does not
// take: it is shown as the canvas built it.
TEST(SnapshotRenderingInAWindow, ACanvasPaintedUnseenTakesItsSceneFromThePoolAndDrawsWhatOneBuiltWhilePaintingDraws) {
  const ChainCanvasSnapshot digraph = completeDigraph();
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  NativeChainCanvasPresentation plain, hidden, targeted, targetedHidden;
  plain.showGrid = false;
  targeted = plain;
  for (int i : {0, 2, 4}) targeted.nodeAnnotations[digraph.nodes[i].id] = {.opacity = 0.5, .targetRingRadius = 0.43};
  targeted.edgeOpacity = 0.5;
  hidden = plain;
  hidden.opacity = 0;
  targetedHidden = targeted;
  targetedHidden.opacity = 0;
  NativeChainCanvasPresentation walkingHidden = hidden, movedOnHidden = hidden;
  walkingHidden.currentStateID = digraph.nodes[1].id;
  movedOnHidden.currentStateID = digraph.nodes[3].id;
  enum class Shown { afterItCame, beforeItCame };
  enum class Layers { none, retained };
  const struct {
    const char* step;
    ChainCanvasSnapshot snapshot;
    // Painted hidden with these in turn, then shown with the last one at opacity 1.
    std::vector<NativeChainCanvasPresentation> hiddenWith;
    Shown shown;
    int taken;
    Layers layers = Layers::none;
  } steps[] = {
      {"a complete digraph", digraph, {hidden}, Shown::afterItCame, 1},
      {"a grid with targets dimmed", gridWalk(std::nullopt, 6), {targetedHidden}, Shown::afterItCame, 1},
      {"targets dimmed while hidden", digraph, {hidden, targetedHidden}, Shown::afterItCame, 1},
      {"shown before its scene came", digraph, {targetedHidden}, Shown::beforeItCame, 0},
      {"in retained layers", gridWalk(std::nullopt, 6), {hidden}, Shown::afterItCame, 1, Layers::retained},
      {"a walk", digraph, {walkingHidden}, Shown::afterItCame, 1},
      {"a walk moving on while hidden", digraph, {walkingHidden, movedOnHidden}, Shown::afterItCame, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    PaintedWindow unseen, direct;
    int asked = 0;
    const SharedChainCanvasSnapshot shared(step.snapshot);
    const auto paint = [&](PaintedWindow& window, const NativeChainCanvasPresentation& presentation) {
      window.renderer.setStyle(NativeChainCanvasStyle::light(), presentation, nullptr);
      window.renderer.setSnapshot(shared);
      window.renderer.paint(shared, fitted, std::nullopt, step.layers == Layers::none, true, *window.canvas, nullptr);
    };
    for (const NativeChainCanvasPresentation& presentation : step.hiddenWith) {
      // Only the last scene asked for is counted when it comes.
      unseen.renderer.setOnUnseenSceneReady([&, counted = &presentation == &step.hiddenWith.back()] { asked += counted; });
      paint(unseen, presentation);
      paint(direct, presentation);
      EXPECT_EQ(differingPixels(unseen.picture(), direct.picture()), 0);
    }
    NativeChainCanvasPresentation shown = step.hiddenWith.back();
    shown.opacity = 1;
    if (step.shown == Shown::afterItCame) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return asked != 0; }, 20'000));
      ASSERT_EQ(asked, 1);
      // The paint asked for takes the scene, still unseen.
      paint(unseen, step.hiddenWith.back());
      EXPECT_EQ(differingPixels(unseen.picture(), direct.picture()), 0);
    }
    paint(unseen, shown);
    paint(direct, shown);
    EXPECT_EQ(unseen.renderer.unseenSceneCount(), step.taken);
    EXPECT_EQ(unseen.canvas->takenPreparedSceneCount(), step.taken);
    EXPECT_EQ(unseen.canvas->retainsVectorLayers(), step.layers == Layers::retained);
    EXPECT_EQ(direct.renderer.unseenSceneCount(), 0);
    const QImage picture = direct.picture();
    EXPECT_EQ(differingPixels(unseen.picture(), picture), 0);
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) ink += picture.pixel(x, y) != picture.pixel(0, 0);
    EXPECT_GT(ink, 1000);
    // A scene that comes after the canvas was shown is not asked for: it changes nothing.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    paint(unseen, shown);
    EXPECT_EQ(differingPixels(unseen.picture(), picture), 0);
    EXPECT_EQ(unseen.renderer.unseenSceneCount(), step.taken);
  }
}

TEST(SnapshotRenderingOfADrag, EachStepMakesAnewOnlyTheMovedStateAndItsEdges) {
  CanvasSceneView canvas(QRectF(0, 0, 300, 240));
  CountingRecorder recorder;
  CanvasSnapshotRenderer renderer;
  renderer.setStyle(NativeChainCanvasStyle::light(), {}, nullptr);
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  const Counts full{{"canvasFullSceneUpdates", 1}}, placed{{"canvasPlaceUpdates", 1}};
  const struct {
    const char* step;
    ChainCanvasSnapshot snapshot;
    CanvasViewport viewport;
    std::optional<std::string> moving;
    Counts counts;
  } steps[] = {
      {"at rest", gridWalk(), fitted, std::nullopt, full},
      {"a drag begins", gridWalk(ChainPoint{2.3, 2.1}), fitted, "s11", full},
      {"the state dragged on", gridWalk(ChainPoint{2.9, 1.45}), fitted, "s11", placed},
      {"over another state", gridWalk(ChainPoint{4, 2.05}), fitted, "s11", placed},
      {"back where the drag began", gridWalk(ChainPoint{2.3, 2.1}), fitted, "s11", placed},
      {"the view panned meanwhile", gridWalk(ChainPoint{2.6, 2.4}), fitted.panned(20, 0), "s11", full},
      {"dropped", gridWalk(ChainPoint{4, 1}), fitted.panned(20, 0), std::nullopt, full},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    renderer.setSnapshot(step.snapshot);
    recorder.counts.clear();
    renderer.paint(step.snapshot, step.viewport, step.moving, false, true, canvas, &recorder);
    EXPECT_EQ(recorder.counts, step.counts);
    // The graph and the scene shown are those made anew for the step.
    EXPECT_EQ(*renderer.graph(), NativeChainGraph(step.snapshot));
    NativeChainCanvasPresentation p;
    p.showGrid = false;
    p.movingNodeID = step.moving;
    ASSERT_TRUE(canvas.scene());
    EXPECT_EQ(*canvas.scene(), NativeChainGeometry::canvasScene(step.snapshot, step.viewport, NativeChainCanvasStyle::light(), p));
  }
}

// A drop shows again the scene its view kept from before the drag, with the paints of the moved
// state, its edges and the states the selection recolours placed in it: nothing else is prepared
// again, and the scene and the picture are those of a drawing made anew. So also where the layers
// stood moved by a zoom when the drag began, and for a drop that routes other edges anew.
TEST(SnapshotRenderingInAWindow, ADropShowsTheSceneKeptFromBeforeTheDragWithWhatTheDragChanged) {
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  const CanvasViewport zoomed = fitted.scaled({110, 90}, 1 / 1.3);
  const struct {
    const char* drag;
    CanvasViewport viewport;
    ChainCanvasSnapshot dropped;
    std::optional<std::string> selectedBefore;
    // The drag's start is painted before the state has moved.
    bool startsInPlace = false;
  } drags[] = {
      {"in the fitted view", fitted, gridWalk(ChainPoint{4, 1}), std::nullopt},
      {"in a zoomed view, another state selected before, the drop routing the edges anew", zoomed, gridWalk(ChainPoint{1, 3}, 3, false),
       "s00"},
      {"in a zoomed view, its start painted before the state moves", zoomed, gridWalk(ChainPoint{4, 1}), std::nullopt, true},
  };
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.drag);
    PaintedWindow kept;
    CountingRecorder recorder;
    const auto paint = [&](const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const std::optional<std::string>& moving,
                           const std::optional<std::string>& selected) {
      NativeChainCanvasPresentation presentation;
      presentation.selectedNodeID = selected;
      kept.renderer.setStyle(NativeChainCanvasStyle::light(), presentation, nullptr);
      kept.renderer.setSnapshot(snapshot);
      recorder.counts.clear();
      kept.renderer.paint(snapshot, viewport, moving, false, true, *kept.canvas, &recorder);
      kept.picture();
    };
    paint(gridWalk(), fitted, std::nullopt, drag.selectedBefore);
    paint(gridWalk(), drag.viewport, std::nullopt, drag.selectedBefore);
    const int whole = kept.canvas->preparedCommandCount();
    // Pressed: the state is selected; then dragged.
    paint(gridWalk(), drag.viewport, std::nullopt, "s11");
    if (drag.startsInPlace) {
      paint(gridWalk(), drag.viewport, "s11", "s11");
      EXPECT_EQ(recorder.counts, (Counts{{"canvasFullSceneUpdates", 1}}));
      paint(gridWalk(ChainPoint{2.3, 2.1}), drag.viewport, "s11", "s11");
      EXPECT_EQ(recorder.counts, (Counts{{"canvasPlaceUpdates", 1}}));
    } else {
      paint(gridWalk(ChainPoint{2.3, 2.1}), drag.viewport, "s11", "s11");
      EXPECT_EQ(recorder.counts, (Counts{{"canvasFullSceneUpdates", 1}}));
    }
    paint(gridWalk(ChainPoint{3.1, 1.5}), drag.viewport, "s11", "s11");
    EXPECT_EQ(recorder.counts, (Counts{{"canvasPlaceUpdates", 1}}));
    const int prepared = kept.canvas->preparedCommandCount();
    paint(drag.dropped, drag.viewport, std::nullopt, "s11");
    EXPECT_EQ(recorder.counts, (Counts{{"canvasKeptSceneUpdates", 1}}));
    EXPECT_LT(kept.canvas->preparedCommandCount() - prepared, whole / 2);
    EXPECT_TRUE(kept.canvas->hasVectorRoot());

    // The scene stands laid out where the layers were when the drag began.
    NativeChainCanvasPresentation p;
    p.showGrid = false;
    p.selectedNodeID = "s11";
    ASSERT_TRUE(kept.canvas->scene());
    EXPECT_EQ(*kept.canvas->scene(), NativeChainGeometry::canvasScene(drag.dropped, fitted, NativeChainCanvasStyle::light(), p));
    const QImage shown = kept.picture();
    PaintedWindow fresh;
    NativeChainCanvasPresentation selected;
    selected.selectedNodeID = "s11";
    fresh.renderer.setStyle(NativeChainCanvasStyle::light(), selected, nullptr);
    fresh.paint(drag.dropped, fitted, std::nullopt);
    fresh.paint(drag.dropped, drag.viewport, std::nullopt);
    fresh.canvas->backingScaleDidChange();
    EXPECT_EQ(differingPixels(shown, fresh.picture()), 0);
  }
}

// Over a drawing made ahead, the dragged state and its edges move over the drawing of the rest from
// the drag's first step on: that drawing is the first made ahead for the drag (no whole drawing is
// begun first, to be stopped by the next step), and the picture is a fresh drawing of the step with
// those paints above the rest. Where someone paints again once asked (as the canvas host does), the
// first step's scene is laid out on the pool while the last picture stays, and a later step takes
// it, brought along to where the state is by then. The drop draws every paint in its order again.
TEST(SnapshotRenderingInAWindow, ADragsFirstStepOverADrawingMadeAheadDrawsTheStateInItsOrderAmongTheRest) {
  const CanvasViewport fitted({-1.5, -1.5, 9.5, 9.5}, {300, 240});
  const ChainCanvasSnapshot rest = gridWalk(std::nullopt, 5), first = gridWalk(ChainPoint{7.3, 1.1}, 5),
                            second = gridWalk(ChainPoint{6.9, 1.9}, 5), dropped = gridWalk(ChainPoint{7, 1}, 5, false);
  const std::string id = rest.nodes[4].id;
  // The step drawn afresh: the state and its edges in their order among the rest.
  const auto drawnAfresh = [&](const ChainCanvasSnapshot& step) {
    PaintedWindow fresh;
    fresh.canvas->setDrawsAheadFrom(0);
    fresh.paint(step, fitted, id);
    return fresh.picture();
  };
  NativeChainCanvasPresentation moving;
  moving.showGrid = false;
  moving.movingNodeID = id;
  for (const bool fromPool : {false, true}) {
    SCOPED_TRACE(fromPool ? "laid out on the pool" : "laid out while painting");
    PaintedWindow kept;
    // A 5 × 5 grid's few hundred layers count as a dense chain's many; the moving paints are drawn
    // over the rest in bands, as on a machine of many cores.
    kept.canvas->setDrawsAheadFrom(300);
    kept.canvas->setDrawingBands(5);
    bool asked = false;
    if (fromPool) kept.renderer.setOnUnseenSceneReady([&] { asked = true; });
    const auto settled = [&] { return QTest::qWaitFor([&] { return kept.canvas->showsCurrentDrawing(); }, 20000); };
    kept.paint(rest, fitted, std::nullopt);
    kept.picture();
    ASSERT_TRUE(settled());
    const QImage before = kept.picture();
    ASSERT_TRUE(kept.canvas->drawsWholeAhead());
    const int ahead = kept.canvas->aheadDrawingCount(), still = kept.canvas->stillDrawingCount();

    kept.paint(first, fitted, id);
    if (fromPool) {
      // The last picture, and the scene it shows, stay until the scene has come.
      EXPECT_EQ(*kept.canvas->scene(), NativeChainGeometry::canvasScene(rest, fitted, NativeChainCanvasStyle::light(), [] {
        NativeChainCanvasPresentation p;
        p.showGrid = false;
        return p;
      }()));
      EXPECT_EQ(differingPixels(kept.picture(), before), 0);
      ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 20000));
    } else {
      kept.picture();
      ASSERT_TRUE(settled());
      EXPECT_EQ(kept.canvas->stillDrawingCount(), still + 1);
      EXPECT_EQ(differingPixels(kept.picture(), drawnAfresh(first), 2), 0);
    }

    kept.paint(second, fitted, id);
    ASSERT_TRUE(kept.canvas->scene());
    EXPECT_EQ(*kept.canvas->scene(), NativeChainGeometry::canvasScene(second, fitted, NativeChainCanvasStyle::light(), moving));
    kept.picture();
    ASSERT_TRUE(settled());
    EXPECT_EQ(kept.canvas->aheadDrawingCount(), ahead);
    EXPECT_EQ(kept.canvas->stillDrawingCount(), still + 1);
    EXPECT_GE(kept.canvas->movingOverStillCount(), 1);
    // Where the first step's scene came from the pool, this is the drag's first picture: the paints
    // placed anew before it was drawn differ from those of a fresh drawing in the antialiasing of a
    // few pixels where the moved edges cross others, as paints placed in a drawing do.
    if (fromPool) {
      EXPECT_LE(differingPixels(kept.picture(), drawnAfresh(second)), 16);
      EXPECT_EQ(differingPixels(kept.picture(), drawnAfresh(second), 64), 0);
    }

    expectDropDrawnAfresh(kept, dropped, fitted);
  }
}

// The first step's scene of a drag over a drawing made ahead is begun as the state is pressed: the
// first step takes it at once, brought along to where the state is and to the selection the drag's
// start let go of, and shows what that step's scene laid out anew shows. A press that ends without
// a drag lets it go, and a later drag lays out its own.
TEST(SnapshotRenderingInAWindow, ADragTakesTheFirstSceneBegunAtThePressOfItsState) {
  const CanvasViewport fitted({-1.5, -1.5, 9.5, 9.5}, {300, 240});
  const ChainCanvasSnapshot rest = gridWalk(std::nullopt, 5), first = gridWalk(ChainPoint{7.3, 1.1}, 5),
                            dropped = gridWalk(ChainPoint{7, 1}, 5, false);
  const std::string id = rest.nodes[4].id;
  NativeChainCanvasPresentation moving;
  moving.showGrid = false;
  moving.movingNodeID = id;
  const struct {
    const char* press;
    std::optional<std::string> selected;
    bool released;
  } cases[] = {
      {"nothing selected", std::nullopt, false},
      {"the pressed state selected", id, false},
      {"another state selected", rest.nodes[12].id, false},
      {"released before the drag", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press);
    PaintedWindow kept;
    // A 5 × 5 grid's few hundred layers count as a dense chain's many.
    kept.canvas->setDrawsAheadFrom(300);
    int asked = 0;
    kept.renderer.setOnUnseenSceneReady([&] { ++asked; });
    NativeChainCanvasPresentation pressed;
    pressed.selectedNodeID = c.selected;
    kept.renderer.setStyle(NativeChainCanvasStyle::light(), pressed, nullptr);
    const auto settled = [&] { return QTest::qWaitFor([&] { return kept.canvas->showsCurrentDrawing(); }, 20000); };
    kept.paint(rest, fitted, std::nullopt);
    kept.picture();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(kept.canvas->drawsWholeAhead());

    kept.renderer.anticipateNodeDrag(id, *kept.canvas);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 20000));
    if (c.released) kept.renderer.anticipateNodeDrag(std::nullopt, *kept.canvas);
    // The drag's start lets the selection go.
    kept.renderer.setStyle(NativeChainCanvasStyle::light(), {}, nullptr);
    kept.paint(first, fitted, id);
    if (c.released) {
      EXPECT_EQ(kept.renderer.anticipatedDragSceneCount(), 0);
      ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 2; }, 20000));
      kept.paint(first, fitted, id);
    } else {
      EXPECT_EQ(kept.renderer.anticipatedDragSceneCount(), 1);
    }
    ASSERT_TRUE(kept.canvas->scene());
    EXPECT_EQ(*kept.canvas->scene(), NativeChainGeometry::canvasScene(first, fitted, NativeChainCanvasStyle::light(), moving));

    expectDropDrawnAfresh(kept, dropped, fitted);
  }
}

// The checker's highlight recolours a state and its edges, and so does a state selected (a drop
// selects the dropped state): only those paints are made anew, also while the retained layers stand
// moved by a pan, and the scene and the picture are those of a drawing made anew.
TEST(SnapshotRenderingInAWindow, TheCheckersHighlightMakesAnewOnlyItsStatesAndTheirEdges) {
  PaintedWindow kept;
  CountingRecorder recorder;
  const ChainCanvasSnapshot snapshot = gridWalk();
  const CanvasViewport fitted({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  const CanvasViewport panned = fitted.panned(13, -7);
  const Counts full{{"canvasFullSceneUpdates", 1}}, placed{{"canvasPlaceUpdates", 1}}, moved{{"canvasViewportUpdates", 1}};
  NativeChainCanvasPresentation wrong, right, both;
  wrong.checkerNodeID = snapshot.nodes[4].id;  // the middle state, its row's sum wrong
  right.checkerNodeID = snapshot.nodes[2].id;
  right.checkerIsGood = true;
  both = right;
  both.selectedNodeID = snapshot.nodes[0].id;
  const struct {
    const char* step;
    CanvasViewport viewport;
    NativeChainCanvasPresentation presentation;
    Counts counts;
  } steps[] = {
      {"at rest", fitted, {}, full},
      {"a state's row hovered in the checker", fitted, wrong, placed},
      {"the pointer on to another state's row, its sum right", fitted, right, placed},
      {"a pan", panned, right, moved},
      {"the pointer off the checker", panned, {}, placed},
      {"a highlight and a selection at once", panned, both, placed},
      {"the highlight gone, the selection kept", panned, [&] {
         NativeChainCanvasPresentation selected;
         selected.selectedNodeID = both.selectedNodeID;
         return selected;
       }(), placed},
      {"another state selected", panned, [&] {
         NativeChainCanvasPresentation selected;
         selected.selectedNodeID = snapshot.nodes[8].id;
         return selected;
       }(), placed},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    kept.renderer.setStyle(NativeChainCanvasStyle::light(), step.presentation, nullptr);
    kept.renderer.setSnapshot(snapshot);
    recorder.counts.clear();
    kept.renderer.paint(snapshot, step.viewport, std::nullopt, false, true, *kept.canvas, &recorder);
    EXPECT_EQ(recorder.counts, step.counts);
    // The graph's layers stay laid out for the first viewport, moved to the panned one.
    NativeChainCanvasPresentation p = step.presentation;
    p.showGrid = false;
    ASSERT_TRUE(kept.canvas->scene());
    EXPECT_EQ(*kept.canvas->scene(), NativeChainGeometry::canvasScene(snapshot, fitted, NativeChainCanvasStyle::light(), p));
    const QImage shown = kept.picture();
    PaintedWindow fresh;
    fresh.renderer.setStyle(NativeChainCanvasStyle::light(), step.presentation, nullptr);
    fresh.paint(snapshot, step.viewport, std::nullopt);
    EXPECT_EQ(differingPixels(shown, fresh.picture()), 0);
  }
}

TEST(CanvasHitTestingOfAChain, OnlyTheEdgesThatCanReachThePointAreStrokedAndTheHitsStayTheSame) {
  const ChainCanvasSnapshot snapshot = gridWalk(ChainPoint{3.1, 2.4});
  const CanvasViewport viewport({-1.5, -1.5, 5.5, 5.5}, {300, 240});
  // Every edge stroked, topmost first, after the nodes.
  const auto everyEdge = [&](ChainPoint point, double tolerance) -> std::optional<CanvasHit> {
    const double scale = viewport.scale();
    for (auto node = snapshot.nodes.rbegin(); node != snapshot.nodes.rend(); ++node) {
      const ChainPoint center = viewport.viewPoint({node->x, node->y});
      if (std::hypot(point.x - center.x, point.y - center.y) <= (0.055 * 0.5 + snapshot.nodeRadius) * scale) return CanvasHit::node(node->id);
    }
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(2 * tolerance, 0.055 * scale));
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(4);
    for (auto edge = snapshot.edges.rbegin(); edge != snapshot.edges.rend(); ++edge) {
      QPainterPath outline = stroker.createStroke(SVGPath::painterPath(CanvasPathGeometry::svgPath(edge->geometry, viewport)));
      outline.setFillRule(Qt::WindingFill);
      if (outline.contains(QPointF(point.x, point.y))) return CanvasHit::edge(edge->id);
    }
    return std::nullopt;
  };
  int edgeHits = 0;
  for (const double tolerance : {0.0, 4.0}) {
    for (double y = 0; y < 240; y += 8) {
      for (double x = 0; x < 300; x += 8) {
        const std::optional<CanvasHit> hit =
            CanvasHitTesting::hitTest(snapshot, viewport, {}, {}, NativeChainCanvasPresentation{}, {x, y}, 0.055, tolerance);
        EXPECT_EQ(hit, everyEdge({x, y}, tolerance)) << x << ", " << y;
        edgeHits += hit && hit->kind == CanvasHit::Kind::edge;
      }
    }
  }
  EXPECT_GT(edgeHits, 50);
}

}  // namespace
}  // namespace canvas_snapshot_renderer_tests
