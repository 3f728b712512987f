#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QSemaphore>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <future>
#include <memory>
#include <numbers>
#include <optional>

#include "Scene/CanvasSceneError.hpp"
#include "Scene/CanvasSceneJSON.hpp"
#include "View/CanvasMetalContext.hpp"
#include "View/CanvasSceneView.hpp"

namespace canvas_scene_view_tests {
namespace {

CanvasScene scene(std::string_view json) { return CanvasSceneJSON::decodeScene(json); }

// A filled square of side `size` at (x, y) in a 100 × 100 scene.
std::string square(double x, double y, double size, std::string_view color = "[1,0,0,1]") {
  const auto n = [](double v) { return CanvasSceneJSON::numberText(v); };
  return R"({"kind":"path","path":"M )" + n(x) + " " + n(y) + " h " + n(size) + " v " + n(size) + " h " + n(-size) + R"( Z","fill":)" +
         std::string(color) + "}";
}

std::string sceneOf(const std::vector<std::string>& items, std::string_view extra = "") {
  std::string json = R"({"frame":{"x":0,"y":0,"width":100,"height":100},"visible":true)" + std::string(extra) + R"(,"items":[)";
  for (std::size_t i = 0; i < items.size(); ++i) json += (i ? "," : "") + items[i];
  return json + "]}";
}

CanvasSceneError::Kind errorOf(const std::function<void()>& update) {
  try {
    update();
  } catch (const CanvasSceneError& error) {
    return error.kind();
  }
  ADD_FAILURE() << "no CanvasSceneError";
  return CanvasSceneError::Kind::unknownPaintKind;
}

// A shown window of 200 × 200 points holding one view at its top left.
struct Window {
  QWidget host;
  CanvasSceneView* view = new CanvasSceneView(&host);

  Window() {
    host.resize(200, 200);
    view->setGeometry(0, 0, 100, 100);
    host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  QImage picture() { return view->grab().toImage(); }
};

TEST(CanvasSceneView, UpdatesAreCheckedBeforeAnythingChanges) {
  CanvasSceneView view;
  EXPECT_EQ(errorOf([&] { view.updateScene(scene(R"({"frame":{"x":0,"y":0,"width":100,"height":100},"visible":true})"), false, false); }),
            CanvasSceneError::Kind::missingGeometry);
  EXPECT_EQ(errorOf([&] { view.updateViewportScene(scene(sceneOf({})), {}, false); }), CanvasSceneError::Kind::invalidGeometry);

  view.updateScene(scene(sceneOf({square(0, 0, 10)}, R"(,"blurRadius":-3)")), false, false);
  EXPECT_EQ(view.blurRadius(), 0);
  EXPECT_EQ(view.preparedCommandCount(), 1);

  const CanvasScene before = *view.scene();
  CanvasScene invalid = before;
  for (double bad : {std::nan(""), double(INFINITY)}) {
    invalid.blurRadius = bad;
    EXPECT_EQ(errorOf([&] { view.updateScene(invalid, false, false); }), CanvasSceneError::Kind::invalidGeometry);
  }
  invalid = before;
  invalid.frame.width = -1;
  EXPECT_EQ(errorOf([&] { view.updateScene(invalid, false, false); }), CanvasSceneError::Kind::invalidGeometry);

  // Only a uniform positive scale with a translation places the scene.
  const CanvasScene grid = scene(sceneOf({}));
  for (const QTransform& bad : {QTransform::fromScale(2, 3), QTransform().rotate(30), QTransform::fromScale(-1, -1), QTransform(1, 0, 0, 1, NAN, 0)}) {
    EXPECT_EQ(errorOf([&] { view.updateViewportScene(grid, bad, false); }), CanvasSceneError::Kind::invalidGeometry);
  }
  view.updateViewportScene(grid, QTransform(2, 0, 0, 2, 10, 0), false);
  EXPECT_EQ(view.drawingBounds(), QRectF(10, 0, 20, 20));

  // A paint that fails to prepare leaves the view as it was, its cache included.
  EXPECT_EQ(errorOf([&] { view.updateScene(scene(sceneOf({square(0, 0, 10), R"({"kind":"circle"})"})), false, false); }),
            CanvasSceneError::Kind::unknownPaintKind);
  EXPECT_EQ(*view.scene(), before);
  EXPECT_EQ(view.drawingBounds(), QRectF(10, 0, 20, 20));
  view.updateScene(scene(sceneOf({square(0, 0, 10), square(50, 50, 10)})), false, false);
  EXPECT_EQ(view.reusedCommandCount(), 1);
  EXPECT_EQ(view.preparedCommandCount(), 2);
  // A full update that does not keep the viewport drops it.
  EXPECT_EQ(view.drawingBounds(), QRectF(0, 0, 60, 60));
}

TEST(CanvasSceneView, ScenesWithoutItemsChangeOnlyTheEffects) {
  CanvasSceneView view;
  // Blurred, so that only invalidation moves the raster epoch.
  view.updateScene(scene(sceneOf({square(0, 0, 10)}, R"(,"blurRadius":2)")), false, false);
  const int prepared = view.geometryPreparationCount();
  const std::uint64_t epoch = view.presentationEpoch();

  // Moving the frame's origin neither redraws nor invalidates anything.
  view.updateScene(scene(R"({"frame":{"x":40,"y":-7,"width":100,"height":100},"blurRadius":2,"visible":true})"), false, false);
  EXPECT_EQ(view.presentationEpoch(), epoch);
  EXPECT_EQ(view.geometryPreparationCount(), prepared);
  EXPECT_EQ(view.drawingBounds(), QRectF(0, 0, 10, 10));

  // A background is a change of geometry; the commands stay.
  view.updateScene(scene(R"({"frame":{"x":0,"y":0,"width":100,"height":100},"background":[0,0,1,1],"blurRadius":2,"visible":true})"),
                   false, false);
  EXPECT_EQ(view.presentationEpoch(), epoch + 1);
  EXPECT_EQ(view.geometryPreparationCount(), prepared);
  EXPECT_EQ(view.preparedCommandCount(), 1);
}

TEST(CanvasSceneView, OverflowingDrawingGrowsTheViewOnThePixelGrid) {
  Window window;
  ASSERT_EQ(window.host.windowHandle()->devicePixelRatio(), 2);
  CanvasSceneView& view = *window.view;
  view.updateScene(scene(sceneOf({square(-5.2, 0, 50)})), false, false);
  ASSERT_EQ(view.drawingBounds(), QRectF(-5.2, 0, 50, 50));
  view.setViewportFrame(QRectF(10, 20, 100, 100), true);
  EXPECT_EQ(view.drawingExtent(), QRectF(-6, -0.5, 106, 100.5));
  EXPECT_EQ(view.viewFrame(), QRectF(4, 19.5, 106, 100.5));
  EXPECT_EQ(view.geometry(), QRect(4, 19, 106, 101));

  // The drawing stands where the viewport puts it: the square's left edge at x = 10 − 5.2 in the host.
  window.host.update();
  const QImage picture = window.host.grab().toImage();
  EXPECT_EQ(picture.pixel(QPoint(2 * 6, 2 * 30)), qRgb(255, 0, 0));
  EXPECT_NE(picture.pixel(QPoint(2 * 4, 2 * 30)), qRgb(255, 0, 0));

  view.updateScene(scene(sceneOf({square(1, 1, 98)})), false, false);
  EXPECT_EQ(view.drawingExtent(), std::nullopt);
  EXPECT_EQ(view.viewFrame(), QRectF(10, 20, 100, 100));
  view.updateScene(scene(sceneOf({square(-5.2, 0, 50)})), false, false);
  view.setViewportFrame(QRectF(10, 20, 100, 100), false);
  EXPECT_EQ(view.drawingExtent(), std::nullopt);
}

TEST(CanvasSceneView, LayersAreReusedByPaintAndMovedByTheViewport) {
  Window window;
  CanvasSceneView& view = *window.view;
  view.setRetainsVectorLayers(true);
  const std::string a = square(0, 0, 10), b = square(20, 0, 10, "[0,1,0,1]"), c = square(40, 0, 10, "[0,0,1,1]");
  view.updateScene(scene(sceneOf({a, b, c})), false, false);
  ASSERT_TRUE(view.hasVectorRoot());
  EXPECT_EQ(view.preparedVectorRecordCount(), 3);

  view.updateScene(scene(sceneOf({a, square(20, 20, 10, "[0,1,0,1]"), c})), false, false);
  EXPECT_EQ(view.preparedVectorRecordCount(), 4);
  EXPECT_EQ(view.reusedVectorRecordCount(), 2);
  EXPECT_EQ(view.vectorRootPreparationCount(), 1);
  EXPECT_EQ(window.picture().pixel(2 * 25, 2 * 25), qRgb(0, 255, 0));

  // Panning changes the graph transform and the grid only.
  view.updateViewportScene(scene(sceneOf({R"({"kind":"path","path":"M 0 90 H 100","stroke":[0,0,0,1],"strokeWidth":2})"})),
                           QTransform(1, 0, 0, 1, 30, 0), false);
  EXPECT_EQ(view.preparedVectorRecordCount(), 4);
  EXPECT_EQ(view.reusedVectorRecordCount(), 2);
  EXPECT_EQ(view.vectorViewportUpdateCount(), 1);
  EXPECT_TRUE(view.hasVectorRoot());
  const QImage panned = window.picture();
  EXPECT_EQ(panned.pixel(2 * 55, 2 * 25), qRgb(0, 255, 0));
  EXPECT_EQ(panned.pixel(2 * 50, 2 * 90), qRgb(0, 0, 0));
  // A grid without a layer form puts the scene on the raster path.
  view.updateViewportScene(scene(sceneOf({R"({"kind":"radialGradient","gradientCenter":[50,50],"gradientRadius":10,
      "gradientStops":[{"offset":0,"color":[0,0,0,1]},{"offset":1,"color":[0,0,0,0]}]})"})),
                           QTransform(1, 0, 0, 1, 30, 0), false);
  EXPECT_FALSE(view.hasVectorRoot());
  EXPECT_EQ(window.picture().pixel(2 * 55, 2 * 25), qRgb(0, 255, 0));

  // Two equal paints get two layers; a new size builds every layer again. Layers are kept by the
  // command they were made from, so the same scene again reuses both.
  const std::string twice = R"({"frame":{"x":0,"y":0,"width":90,"height":90},"visible":true,"items":[)" + a + "," + a + "]}";
  view.updateScene(scene(twice), false, false);
  EXPECT_EQ(view.preparedVectorRecordCount(), 6);
  EXPECT_EQ(view.reusedVectorRecordCount(), 2);
  EXPECT_EQ(view.vectorLayerCount(), 2);
  view.updateScene(scene(twice), false, false);
  EXPECT_EQ(view.preparedVectorRecordCount(), 6);
  EXPECT_EQ(view.reusedVectorRecordCount(), 4);
  ASSERT_EQ(view.vectorLayerCount(), 2);

  // A command without a layer form, a partial opacity or clips put the scene on the raster path.
  for (const std::string& json :
       {sceneOf({a, R"({"kind":"path","path":"M 0 0 L 9 9","stroke":[0,0,0,1],"nonScalingStroke":true})"}),
        sceneOf({a}, R"(,"opacity":0.5)"),
        sceneOf({a}, R"(,"clips":[{"operation":"intersect","paths":[{"kind":"path","path":"M 0 0 H 5 V 5 Z","fill":[0,0,0,1]}]}])")}) {
    view.updateScene(scene(json), false, false);
    EXPECT_FALSE(view.hasVectorRoot()) << json;
  }
  view.updateScene(scene(sceneOf({a})), false, false);
  EXPECT_TRUE(view.hasVectorRoot());
  // A drawing that overflows the viewport is drawn from the raster.
  view.setViewportFrame(QRectF(0, 0, 5, 5), true);
  EXPECT_FALSE(view.hasVectorRoot());
}

// The largest difference of one channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 256;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                          std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return largest;
}

// 150 overlapping squares of a few colours, the eighth one twice (also at place 120): enough to be
// prepared and made into layers on the thread pool.
std::vector<std::string> manySquares() {
  std::vector<std::string> items;
  for (int i = 0; i < 150; ++i) {
    const std::string color = "[" + std::to_string(i % 3 == 0) + "," + std::to_string(i % 3 == 1) + "," + std::to_string(i % 5 == 0) + ",1]";
    items.push_back(square(i % 13 * 6.5, i / 13 * 7.25, 9.5, color));
  }
  items[120] = items[7];
  return items;
}

// Many new layers at once (a new chain) are made on the thread pool: each place keeps the order
// and the layer of its own command, a paint twice in the scene gets two layers, and the picture is
// the one the commands draw without layers.
TEST(CanvasSceneView, ManyNewLayersAtOnceDrawAsTheirCommands) {
  const std::vector<std::string> items = manySquares();
  const std::vector<std::string> half = [&] {
    std::vector<std::string> changed = items;
    for (std::size_t i = 75; i < changed.size(); ++i) changed[i] = square(double(i % 11) * 8.5 + 0.25, double(i % 9) * 10.5, 12, "[0.5,0.25,1,1]");
    return changed;
  }();
  Window layered;
  layered.view->setRetainsVectorLayers(true);
  struct Step {
    const std::vector<std::string>* shown;
    int prepared, reused;
  };
  for (const auto& [shown, prepared, reused] : {Step{&items, 150, 0}, Step{&half, 225, 75}}) {
    layered.view->updateScene(scene(sceneOf(*shown)), false, false);
    ASSERT_TRUE(layered.view->hasVectorRoot());
    EXPECT_EQ(layered.view->preparedVectorRecordCount(), prepared);
    EXPECT_EQ(layered.view->reusedVectorRecordCount(), reused);
    Window drawn;
    drawn.view->updateScene(scene(sceneOf(*shown)), false, false);
    ASSERT_FALSE(drawn.view->hasVectorRoot());
    EXPECT_EQ(largestDifference(layered.picture(), drawn.picture()), 0);
  }
}

// A scene prepared on another thread, as an Apply prepares a new chain on its worker, and handed
// to the view shows what the view preparing the same scene itself shows. Its commands and layers
// are taken where the view keeps layers, draws from its raster or meets a command without a layer
// form; they are left where the view compares the scene with the last one it kept in layers, or
// where the scene was never prepared. What follows (the same scene again, a paint replaced in its
// place) draws as in a view that prepared everything itself.
TEST(CanvasSceneView, AScenePreparedOnAnotherThreadShowsWhatTheViewPreparingItShows) {
  std::vector<std::string> many = manySquares();
  many.push_back(R"({"kind":"text","fill":[0,0,0,1],"fontSize":14,"glyphs":[{"text":"Hi","x":20,"y":60,"rotation":30}]})");
  std::vector<std::string> unlayered = many;
  unlayered.push_back(R"({"kind":"path","path":"M 0 0 L 90 60","stroke":[0,0,0,1],"nonScalingStroke":true})");
  const std::string before = square(30, 30, 40, "[0,0.5,0,1]");
  // As many paints as the new scene, all but a few in other places.
  std::vector<std::string> asMany = many;
  for (std::size_t i = 0; i < asMany.size(); i += 3) asMany[i] = square(double(i % 11) * 8.5 + 0.25, double(i % 9) * 10.5, 12, "[0.5,0.25,1,1]");

  enum class Shown { nothing, aScene, asManyPaints, aSceneNotRetainedSince };
  const struct {
    const char* name;
    bool layers;
    Shown shown;
    const std::vector<std::string>* items;
    bool prepares, taken, layered;
  } cases[] = {
      {"many paints over a scene in retained layers", true, Shown::aScene, &many, true, true, true},
      {"the view's first scene", true, Shown::nothing, &many, true, true, true},
      {"over as many paints in retained layers", true, Shown::asManyPaints, &many, true, true, true},
      {"over as many paints drawn from the view's raster", false, Shown::asManyPaints, &many, true, true, false},
      {"drawn from the view's raster", false, Shown::aScene, &many, true, true, false},
      {"a command without a layer form", true, Shown::aScene, &unlayered, true, true, false},
      {"retained again after a scene that was not", true, Shown::aSceneNotRetainedSince, &many, true, false, true},
      {"never prepared", true, Shown::aScene, &many, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window ahead, fresh;
    for (Window* window : {&ahead, &fresh}) {
      CanvasSceneView& view = *window->view;
      view.setRetainsRaster(!c.layers);
      view.setRetainsVectorLayers(c.layers);
      if (c.shown == Shown::nothing) continue;
      view.updateScene(scene(c.shown == Shown::asManyPaints ? sceneOf(asMany) : sceneOf({before})), false, false);
      window->picture();
      if (c.shown == Shown::aSceneNotRetainedSince) {
        view.setRetainsVectorLayers(false);
        view.updateScene(scene(sceneOf({before, square(5, 5, 10)})), false, false);
        window->picture();
        view.setRetainsVectorLayers(true);
      }
    }
    const CanvasScene next = scene(sceneOf(*c.items));
    CanvasPreparedScene prepared = std::async(std::launch::async, [&] {
                                     CanvasPreparedScene made(next);
                                     if (c.prepares) made.prepare();
                                     return made;
                                   }).get();
    ASSERT_EQ(prepared.isPrepared(), c.prepares);
    ahead.view->updateScene(std::move(prepared), false, false);
    fresh.view->updateScene(next, false, false);
    EXPECT_EQ(ahead.view->takenPreparedSceneCount(), c.taken ? 1 : 0);
    EXPECT_EQ(fresh.view->takenPreparedSceneCount(), 0);
    EXPECT_EQ(ahead.view->hasVectorRoot(), c.layered);
    EXPECT_EQ(fresh.view->hasVectorRoot(), c.layered);
    ASSERT_TRUE(ahead.view->scene());
    EXPECT_EQ(*ahead.view->scene(), next);
    EXPECT_EQ(largestDifference(ahead.picture(), fresh.picture()), 0);

    // A paint more on top: every other command is reused, and no more layers are made anew than in
    // the view that prepared them (a paint twice in the scene gets a second layer).
    std::vector<std::string> more = *c.items;
    more.push_back(square(40, 5, 20, "[0,1,1,1]"));
    const auto counts = [](const Window& window) {
      return std::pair{window.view->preparedCommandCount(), window.view->preparedVectorRecordCount()};
    };
    const auto aheadBefore = counts(ahead), freshBefore = counts(fresh);
    for (Window* window : {&ahead, &fresh}) window->view->updateScene(scene(sceneOf(more)), false, false);
    EXPECT_EQ(counts(ahead).first - aheadBefore.first, 1);
    EXPECT_LE(counts(ahead).second - aheadBefore.second, counts(fresh).second - freshBefore.second);
    EXPECT_EQ(largestDifference(ahead.picture(), fresh.picture()), 0);

    // A square moved in its place, over the rest.
    for (Window* window : {&ahead, &fresh}) window->view->updateSceneItems({{149, scene(sceneOf({square(70, 70, 25, "[1,0.5,0,1]")})).items->front()}});
    EXPECT_EQ(largestDifference(ahead.picture(), fresh.picture()), 0);
  }
}

// Long curved strokes fanned across the scene under a red square, all bent towards `bend`.
std::vector<std::string> fan(double bend, std::string_view color = "[0,0,1,1]") {
  const auto n = [](double v) { return CanvasSceneJSON::numberText(v); };
  std::vector<std::string> items;
  for (int i = 0; i < 40; ++i) {
    items.push_back(R"({"kind":"path","path":"M )" + n(i * 2.5) + " 0 Q " + n(bend) + " 50 " + n(100 - i * 2.5) + R"( 100","stroke":)" +
                    std::string(color) + R"(,"strokeWidth":1.5})");
  }
  items.push_back(square(bend / 2, 60, 25));
  return items;
}

// Holds the render queue until released, so that a drawing made ahead waits behind it.
struct HeldRenderQueue {
  std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
  HeldRenderQueue() {
    CanvasMetalContext::shared().submit([gate = gate] { gate->acquire(); });
  }
  ~HeldRenderQueue() { release(); }
  void release() {
    if (held) gate->release();
    held = false;
  }
  bool held = true;
};

// Returns once the render queue has done what was sent to it so far.
void waitForRenderQueue() {
  QSemaphore done;
  CanvasMetalContext::shared().submit([&done] { done.release(); });
  done.acquire();
}

const std::string aheadGrid = sceneOf({R"({"kind":"path","path":"M 0 90 H 100","stroke":[0,0,0,1],"strokeWidth":2})"});

// The same content drawn while painting, in a view of its own.
QImage drawnWhilePainting(const std::vector<std::string>& items, const std::optional<QTransform>& moved = std::nullopt) {
  Window fresh;
  fresh.view->setRetainsVectorLayers(true);
  fresh.view->setDrawsAheadFrom(0);
  fresh.view->updateScene(scene(sceneOf(items)), false, false);
  if (moved) fresh.view->updateViewportScene(scene(aheadGrid), *moved, false);
  const QImage picture = fresh.picture();
  EXPECT_TRUE(fresh.view->showsCurrentDrawing());
  EXPECT_EQ(fresh.view->aheadDrawingCount(), 0);
  return picture;
}

bool landed(const CanvasSceneView& view) {
  return QTest::qWaitFor([&] { return view.showsCurrentDrawing(); }, 20000);
}

TEST(CanvasSceneView, WholeDrawingsMadeAheadShowWhatADrawingWhilePaintingShows) {
  Window window;
  CanvasSceneView& view = *window.view;
  view.setRetainsVectorLayers(true);
  view.setDrawsAheadFrom(1);
  const std::string& grid = aheadGrid;
  const auto landed = [&] { return canvas_scene_view_tests::landed(view); };
  const QTransform zoomed = QTransform::fromTranslate(-20, -10).scale(1.5, 1.5);

  // The first drawing: nothing to show until it lands.
  view.updateScene(scene(sceneOf(fan(50))), false, false);
  EXPECT_EQ(qAlpha(window.picture().pixel(2 * 20, 2 * 70)), 0);
  EXPECT_FALSE(view.showsCurrentDrawing());
  ASSERT_TRUE(landed());
  EXPECT_EQ(view.aheadDrawingCount(), 1);
  EXPECT_EQ(largestDifference(window.picture(), drawnWhilePainting(fan(50), std::nullopt)), 0);

  // A zoom draws the whole tree again, ahead.
  view.updateViewportScene(scene(grid), zoomed, false);
  window.picture();
  ASSERT_TRUE(landed());
  EXPECT_EQ(view.aheadDrawingCount(), 2);
  const QImage zoomedPicture = window.picture();
  EXPECT_EQ(largestDifference(zoomedPicture, drawnWhilePainting(fan(50), zoomed)), 0);

  // Changes while a drawing is on its way: the last finished picture stays shown, the outdated
  // drawing stops, and the newest content follows it.
  {
    HeldRenderQueue held;
    view.updateScene(scene(sceneOf(fan(30))), false, false);
    EXPECT_EQ(largestDifference(window.picture(), zoomedPicture), 0);
    view.updateScene(scene(sceneOf(fan(80, "[0,0.5,0,1]"))), false, false);
    view.updateViewportScene(scene(grid), QTransform(), false);
    EXPECT_EQ(largestDifference(window.picture(), zoomedPicture), 0);
    EXPECT_FALSE(view.showsCurrentDrawing());
  }
  ASSERT_TRUE(landed());
  EXPECT_EQ(view.aheadDrawingCount(), 3);
  EXPECT_EQ(largestDifference(window.picture(), drawnWhilePainting(fan(80, "[0,0.5,0,1]"), QTransform())), 0);

  // A few paints changed in place are drawn over the raster at once.
  std::vector<std::string> recoloured = fan(80, "[0,0.5,0,1]");
  recoloured.back() = square(40, 60, 25, "[1,1,0,1]");
  view.updateScene(scene(sceneOf(recoloured)), false, true);
  const QImage patched = window.picture();
  EXPECT_TRUE(view.showsCurrentDrawing());
  EXPECT_EQ(view.aheadDrawingCount(), 3);
  EXPECT_EQ(largestDifference(patched, drawnWhilePainting(recoloured, QTransform())), 0);

  // Below the count, the view draws while painting.
  view.setDrawsAheadFrom(recoloured.size() + 1);
  view.updateViewportScene(scene(grid), zoomed, false);
  EXPECT_EQ(largestDifference(window.picture(), drawnWhilePainting(recoloured, zoomed)), 0);
  EXPECT_TRUE(view.showsCurrentDrawing());
  EXPECT_EQ(view.aheadDrawingCount(), 3);
}

// A window whose view makes its whole drawings ahead, once the drawing of `items` has landed.
struct AheadWindow : Window {
  explicit AheadWindow(const std::vector<std::string>& items) {
    view->setRetainsVectorLayers(true);
    view->setDrawsAheadFrom(1);
    view->updateScene(scene(sceneOf(items)), false, false);
    picture();
    EXPECT_TRUE(landed(*view));
    finished = picture();
  }
  QImage finished;
};

TEST(CanvasSceneView, ADrawingMadeAheadAfterEveryPaintChangedInPlaceShowsTheLastPictureMeanwhile) {
  AheadWindow window(fan(50));
  CanvasSceneView& view = *window.view;
  const QImage& finished = window.finished;
  {
    HeldRenderQueue held;
    // As many paints, all of them changed: patched over the whole raster, so drawn ahead.
    view.updateScene(scene(sceneOf(fan(30))), false, true);
    EXPECT_EQ(largestDifference(window.picture(), finished), 0);
    EXPECT_FALSE(view.showsCurrentDrawing());
  }
  ASSERT_TRUE(landed(view));
  EXPECT_EQ(view.aheadDrawingCount(), 2);
  EXPECT_EQ(largestDifference(window.picture(), drawnWhilePainting(fan(30))), 0);
}

TEST(CanvasSceneView, PaintsMovingOverADenseDrawingAreDrawnOverADrawingOfTheRestMadeOnce) {
  // A large square moving over the fan (it marks most of the raster at each step, as a dense
  // chain's dragged state and its edges do), last in order, so that drawn over the rest it shows
  // what a drawing of everything shows.
  std::vector<std::string> items = fan(50);
  items.back() = square(10, 10, 60, "[1,0.5,0,1]");
  AheadWindow window(items);
  CanvasSceneView& view = *window.view;
  const auto moveTo = [&](double x, bool moving) {
    items.back() = square(x, 10, 60, "[1,0.5,0,1]");
    view.updateSceneItems({{items.size() - 1, scene(sceneOf({items.back()})).items->front()}}, moving);
  };

  // The first step: the last picture until the drawing of the rest lands, then the square over it.
  {
    HeldRenderQueue held;
    moveTo(20, true);
    EXPECT_EQ(largestDifference(window.picture(), window.finished), 0);
    EXPECT_FALSE(view.showsCurrentDrawing());
  }
  ASSERT_TRUE(landed(view));
  EXPECT_EQ(largestDifference(window.picture(), drawnWhilePainting(items)), 0);
  EXPECT_EQ(view.stillDrawingCount(), 1);

  // Each later step is drawn at once over the same drawing of the rest.
  for (const double x : {25.0, 33.0, 5.0}) {
    moveTo(x, true);
    EXPECT_EQ(largestDifference(window.picture(), drawnWhilePainting(items)), 0);
    EXPECT_TRUE(view.showsCurrentDrawing());
  }
  EXPECT_EQ(view.stillDrawingCount(), 1);
  EXPECT_GE(view.movingOverStillCount(), 4);
  EXPECT_EQ(view.aheadDrawingCount(), 1);

  // An update that is not a move ends it: the whole drawing is made again, the moved picture shown
  // meanwhile.
  const int composed = view.movingOverStillCount();
  moveTo(40, false);
  window.picture();
  ASSERT_TRUE(landed(view));
  EXPECT_EQ(largestDifference(window.picture(), drawnWhilePainting(items)), 0);
  EXPECT_EQ(view.movingOverStillCount(), composed);

  // A moving paint that marks little is patched in its order among the rest.
  const auto place = [&](double x, bool moving) {
    items.front() = square(x, 90, 5, "[0,1,0,1]");
    view.updateSceneItems({{0, scene(sceneOf({items.front()})).items->front()}}, moving);
  };
  place(90, false);
  window.picture();
  ASSERT_TRUE(landed(view));
  place(85, true);
  EXPECT_EQ(largestDifference(window.picture(), drawnWhilePainting(items)), 0);
  EXPECT_TRUE(view.showsCurrentDrawing());
  EXPECT_EQ(view.stillDrawingCount(), 1);
  EXPECT_EQ(view.movingOverStillCount(), composed);
}

TEST(CanvasSceneView, AStateDraggedOverADenseDrawingKeepsTheOrderOfEveryPaint) {
  // A chain's edges, by source, then its states: the dragged state's edges lie under every state,
  // and the states after it in order over it, at every step as in a drawing of all. The complete
  // digraph has few paints between the dragged state's last edge and it; the chords many.
  struct Case {
    const char* name;
    bool (*joined)(std::size_t from, std::size_t to);
    std::size_t dragged;
  };
  constexpr std::size_t states = 12;
  const Case cases[] = {
      {"complete", [](std::size_t from, std::size_t to) { return from != to; }, 3},
      {"chords", [](std::size_t from, std::size_t to) { return (to + states - from) % states == 5 || (to + states - from) % states == 6; }, 10},
  };
  const auto n = [](double v) { return CanvasSceneJSON::numberText(v); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t dragged = c.dragged;
    std::vector<QPointF> at;
    for (std::size_t i = 0; i < states; ++i) {
      const double angle = 2 * std::numbers::pi * double(i) / states;
      at.emplace_back(50 + 38 * std::cos(angle), 50 + 38 * std::sin(angle));
    }
    const auto edge = [&](std::size_t from, std::size_t to) {
      return R"({"kind":"path","path":"M )" + n(at[from].x()) + " " + n(at[from].y()) + " L " + n(at[to].x()) + " " + n(at[to].y()) +
             R"(","stroke":[0,0,1,1],"strokeWidth":1.5})";
    };
    const auto disc = [&](std::size_t i) { return square(at[i].x() - 5, at[i].y() - 5, 10, i == dragged ? "[1,0.5,0,1]" : "[1,0,0,1]"); };
    std::vector<std::string> items;
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    for (std::size_t from = 0; from < states; ++from)
      for (std::size_t to = 0; to < states; ++to)
        if (c.joined(from, to)) {
          edges.emplace_back(from, to);
          items.push_back(edge(from, to));
        }
    for (std::size_t i = 0; i < states; ++i) items.push_back(disc(i));
    AheadWindow window(items);
    CanvasSceneView& view = *window.view;
    const auto moveTo = [&](QPointF place) {
      at[dragged] = place;
      std::vector<std::pair<std::size_t, CanvasPaint>> moved;
      for (std::size_t k = 0; k < edges.size(); ++k)
        if (edges[k].first == dragged || edges[k].second == dragged) {
          items[k] = edge(edges[k].first, edges[k].second);
          moved.emplace_back(k, scene(sceneOf({items[k]})).items->front());
        }
      items[edges.size() + dragged] = disc(dragged);
      moved.emplace_back(edges.size() + dragged, scene(sceneOf({items[edges.size() + dragged]})).items->front());
      view.updateSceneItems(std::move(moved), true);
    };
    moveTo(at[dragged] + QPointF(2, 2));
    window.picture();
    ASSERT_TRUE(landed(view));
    const int composed = view.movingOverStillCount();
    // Free of the others, then half over a state before it in order and one after it.
    for (const QPointF place : {QPointF(50, 50), QPointF(30, 40), at[dragged - 1] + QPointF(4, 3), at[dragged + 1] - QPointF(4, 3)}) {
      moveTo(place);
      // A hidden state or label differs by the whole range. The dragged state's edges that come
      // before other edges of the same colour are drawn under them: their antialiased pixels where
      // they meet round a few levels apart.
      EXPECT_LE(largestDifference(window.picture(), drawnWhilePainting(items)), 8) << place.x() << ", " << place.y();
      EXPECT_TRUE(view.showsCurrentDrawing());
    }
    // Steps that mark little of the raster are drawn in their order among the rest.
    EXPECT_GE(view.movingOverStillCount(), composed + 2);
    EXPECT_EQ(view.stillDrawingCount(), 1);
  }
}

TEST(CanvasSceneView, PaintsThatKeepJoiningTheMovingOnesAreDrawnOverTheNewestRestAndNeverOnTheWindowsThread) {
  // Each step moves one more long stroke: the rest changes at each, and each drawing of it lands
  // after the rest has changed again. Every step still shows the moving paints over the last
  // drawing of the rest (the strokes that joined since stand there too, where they were), and
  // once the rest keeps still, its newest drawing.
  std::vector<std::string> items = fan(50);
  AheadWindow window(items);
  CanvasSceneView& view = *window.view;
  const int patches = view.retainedRasterPatchCount(), drawings = view.retainedRasterDrawingCount();
  for (std::size_t i = 0; i < 4; ++i) {
    items[i] = R"({"kind":"path","path":"M 0 )" + std::to_string(10 * i) + R"( L 100 100","stroke":[0,0.5,0,1],"strokeWidth":3})";
    view.updateSceneItems({{i, scene(sceneOf({items[i]})).items->front()}}, true);
    window.picture();
    ASSERT_TRUE(landed(view));
    EXPECT_EQ(view.stillDrawingCount(), int(i) + 1);
  }
  EXPECT_GE(view.movingOverStillCount(), 4);
  EXPECT_EQ(view.aheadDrawingCount(), 1);
  EXPECT_EQ(view.retainedRasterPatchCount(), patches);
  EXPECT_EQ(view.retainedRasterDrawingCount(), drawings);
}

TEST(CanvasSceneView, ARestThatChangesWhileItsDrawingIsMadeIsFollowedByItsNewestDrawingAndNeverDrawnOnTheWindowsThread) {
  // Large squares last in order, moving over the fan: drawn over the rest, they show what a
  // drawing of everything in order shows. One more joins the moving ones while each drawing of the
  // rest is on its way, as paints recoloured at a drag's start do.
  std::vector<std::string> items = fan(50);
  for (const char* color : {"[0,1,0,1]", "[1,0,1,1]", "[1,0.5,0,1]"}) items.push_back(square(10, 10, 60, color));
  AheadWindow window(items);
  CanvasSceneView& view = *window.view;
  const std::size_t last = items.size() - 1;
  const auto moveTo = [&](std::size_t place, double x) {
    items[place] = square(x, 10 + double(last - place) * 5, 60, place == last ? "[1,0.5,0,1]" : "[0,1,0,1]");
    view.updateSceneItems({{place, scene(sceneOf({items[place]})).items->front()}}, true);
  };
  const int patches = view.retainedRasterPatchCount(), drawings = view.retainedRasterDrawingCount();
  const auto settle = [] {
    waitForRenderQueue();
    QCoreApplication::sendPostedEvents();
  };
  // A picture never blank, nor drawn whole or in part on this thread.
  const auto shown = [&] {
    const QImage picture = window.picture();
    EXPECT_NE(qAlpha(picture.pixel(2 * 50, 2 * 50)), 0);
    EXPECT_EQ(view.retainedRasterPatchCount(), patches);
    EXPECT_EQ(view.retainedRasterDrawingCount(), drawings);
    return picture;
  };
  {
    HeldRenderQueue held;
    moveTo(last, 20);
    EXPECT_EQ(largestDifference(shown(), window.finished), 0);
    moveTo(last - 1, 25);
    EXPECT_EQ(largestDifference(shown(), window.finished), 0);
    EXPECT_FALSE(view.showsCurrentDrawing());
  }
  // The first drawing of the rest lands outdated: the moving paints over it, and the newest on its way.
  settle();
  int composed = view.movingOverStillCount();
  {
    HeldRenderQueue held;
    shown();
    EXPECT_EQ(view.movingOverStillCount(), composed + 1);
    moveTo(last - 2, 30);
    shown();
    moveTo(last, 35);
    shown();
    EXPECT_FALSE(view.showsCurrentDrawing());
  }
  settle();
  shown();
  ASSERT_TRUE(landed(view));
  EXPECT_EQ(largestDifference(shown(), drawnWhilePainting(items)), 0);
  EXPECT_EQ(view.stillDrawingCount(), 3);
  // The rest holds still from here on: each step over its drawing at once.
  composed = view.movingOverStillCount();
  for (const double x : {5.0, 15.0}) {
    moveTo(last, x);
    EXPECT_EQ(largestDifference(shown(), drawnWhilePainting(items)), 0);
    EXPECT_TRUE(view.showsCurrentDrawing());
  }
  EXPECT_EQ(view.stillDrawingCount(), 3);
  EXPECT_EQ(view.movingOverStillCount(), composed + 2);
  EXPECT_EQ(view.aheadDrawingCount(), 1);
}

TEST(CanvasSceneView, PaintsChangedOverMuchOfADenseDrawingAreDrawnAheadWhileTheLastPictureStays) {
  // A large square recoloured marks a third of the raster: patched on the window's thread, a dense
  // chain's state and its edges recoloured at a press held the window for most of a second.
  std::vector<std::string> items = fan(50);
  items.back() = square(10, 10, 60);
  std::vector<std::string> changed = items;
  changed.back() = square(10, 10, 60, "[1,1,0,1]");
  const QImage expected = drawnWhilePainting(changed);
  const struct {
    const char* name;
    bool inPlace;
  } cases[] = {{"a full update", false}, {"a paint changed in its place", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AheadWindow window(items);
    CanvasSceneView& view = *window.view;
    const int patches = view.retainedRasterPatchCount();
    {
      HeldRenderQueue held;
      if (c.inPlace) {
        view.updateSceneItems({{changed.size() - 1, scene(sceneOf({changed.back()})).items->front()}});
      } else {
        view.updateScene(scene(sceneOf(changed)), false, true);
      }
      EXPECT_EQ(largestDifference(window.picture(), window.finished), 0);
      EXPECT_FALSE(view.showsCurrentDrawing());
    }
    ASSERT_TRUE(landed(view));
    EXPECT_EQ(largestDifference(window.picture(), expected), 0);
    EXPECT_EQ(view.retainedRasterPatchCount(), patches);
    EXPECT_EQ(view.aheadDrawingCount(), 2);
  }
}

TEST(CanvasSceneView, AViewportDrawnAheadIsShownOnlyWhenTheViewComesToExactlyItsContent) {
  const QTransform zoomed = QTransform::fromTranslate(-20, -10).scale(1.5, 1.5);
  const QTransform other = QTransform::fromTranslate(-20, -10).scale(1.25, 1.25);
  const std::string otherGrid = sceneOf({R"({"kind":"path","path":"M 0 80 H 100","stroke":[0,0,1,1],"strokeWidth":2})"});
  const std::vector<std::string> changed = fan(30);
  enum class Then { lands, movesFirst, movesToAnotherViewport, contentChanges, anotherGrid, replaced };
  const struct {
    const char* name;
    Then then;
    bool shownAhead;
  } cases[] = {
      {"the drawing lands, then the view moves there: shown at once", Then::lands, true},
      {"the view moves there first: the last picture until the drawing lands", Then::movesFirst, true},
      {"the view moves elsewhere: drawn anew", Then::movesToAnotherViewport, false},
      {"the layers change meanwhile: drawn anew", Then::contentChanges, false},
      {"another grid at that viewport: drawn anew", Then::anotherGrid, false},
      {"asked for again elsewhere: the first is dropped", Then::replaced, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AheadWindow window(fan(50));
    CanvasSceneView& view = *window.view;
    const auto settle = [] {
      waitForRenderQueue();
      QCoreApplication::sendPostedEvents();
    };
    std::vector<std::string> items = fan(50);
    QTransform shown = zoomed;
    view.drawViewportAhead(scene(aheadGrid), zoomed);
    switch (c.then) {
      case Then::lands:
        settle();
        view.updateViewportScene(scene(aheadGrid), zoomed, false);
        break;
      case Then::movesFirst: {
        HeldRenderQueue held;
        view.moveViewportScene(scene(aheadGrid), zoomed);
        EXPECT_EQ(largestDifference(window.picture(), window.finished), 0);
        EXPECT_FALSE(view.showsCurrentDrawing());
        break;
      }
      case Then::movesToAnotherViewport:
        settle();
        view.updateViewportScene(scene(aheadGrid), other, false);
        shown = other;
        break;
      case Then::contentChanges:
        settle();
        view.updateScene(scene(sceneOf(changed)), false, false);
        view.updateViewportScene(scene(aheadGrid), zoomed, false);
        items = changed;
        break;
      case Then::anotherGrid:
        settle();
        view.updateViewportScene(scene(otherGrid), zoomed, false);
        break;
      case Then::replaced:
        view.drawViewportAhead(scene(aheadGrid), other);
        settle();
        view.updateViewportScene(scene(aheadGrid), zoomed, false);
        break;
    }
    window.picture();
    // The first paint shows it, with nothing more to wait for.
    if (c.then == Then::lands) {
      EXPECT_TRUE(view.showsCurrentDrawing());
    }
    ASSERT_TRUE(landed(view));
    EXPECT_EQ(view.viewportAheadDrawingCount(), c.shownAhead ? 1 : 0);
    // The first drawing, and one more where the view drew anew.
    EXPECT_EQ(view.aheadDrawingCount(), c.shownAhead ? 1 : 2);
    const bool otherGridShown = c.then == Then::anotherGrid;
    Window fresh;
    fresh.view->setRetainsVectorLayers(true);
    fresh.view->setDrawsAheadFrom(0);
    fresh.view->updateScene(scene(sceneOf(items)), false, false);
    fresh.view->updateViewportScene(scene(otherGridShown ? otherGrid : aheadGrid), shown, false);
    EXPECT_EQ(largestDifference(window.picture(), fresh.picture()), 0);
  }
}

// A new scene that nobody sees (the view hidden, under an opaque widget, or faded out) is drawn on
// the render queue, and its first paint once it shows copies that drawing only while it is still
// exactly what a paint would draw: the picture is always the one drawn while painting.
TEST(CanvasSceneView, ASceneGivenWhileNobodySeesTheViewShowsWhatADrawingWhilePaintingShows) {
  const QTransform zoomed = QTransform::fromTranslate(-20, -10).scale(1.5, 1.5);
  enum class Then { shows, uncovers, fadesIn, newSceneFirst, viewportMoves, resized, rasterLetGo, paintedBeforeItLands, seen };
  const struct {
    const char* name;
    Then then;
    bool drawnAhead;
    bool shownAhead;
  } cases[] = {
      {"hidden, then shown: copied", Then::shows, true, true},
      {"covered, then uncovered: copied", Then::uncovers, true, true},
      {"faded out, then in: copied", Then::fadesIn, true, true},
      {"another scene before it shows: that one drawn and copied", Then::newSceneFirst, true, true},
      {"the viewport moves meanwhile: drawn ahead again and copied", Then::viewportMoves, true, true},
      {"resized meanwhile: drawn anew", Then::resized, true, false},
      {"the raster let go meanwhile: drawn anew", Then::rasterLetGo, true, false},
      {"painted before it lands: drawn anew", Then::paintedBeforeItLands, true, false},
      {"in sight: drawn while painting", Then::seen, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    CanvasSceneView& view = *window.view;
    view.setRetainsVectorLayers(true);
    // Shown before, with other paints in other places: the new scene is drawn whole, not patched.
    view.updateScene(scene(sceneOf({square(10, 10, 30)})), false, false);
    window.picture();
    auto cover = std::make_unique<QWidget>(&window.host);
    cover->setAttribute(Qt::WA_OpaquePaintEvent);
    cover->setGeometry(0, 0, 150, 150);
    if (c.then == Then::uncovers) {
      cover->show();
    } else if (c.then == Then::fadesIn) {
      auto* fade = new QGraphicsOpacityEffect;
      fade->setOpacity(0);
      view.setGraphicsEffect(fade);
    } else if (c.then != Then::seen) {
      view.hide();
    }
    std::optional<HeldRenderQueue> held;
    if (c.then == Then::paintedBeforeItLands) held.emplace();
    std::vector<std::string> items = fan(50);
    view.updateScene(scene(sceneOf(items)), false, false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.holdsViewportAhead(), c.drawnAhead);
    std::optional<QTransform> moved;
    QRect geometry(0, 0, 100, 100);
    switch (c.then) {
      case Then::newSceneFirst:
        items = fan(80, "[0,0.5,0,1]");
        view.updateScene(scene(sceneOf(items)), false, false);
        break;
      case Then::viewportMoves:
        moved = zoomed;
        view.updateViewportScene(scene(aheadGrid), zoomed, false);
        break;
      case Then::resized:
        geometry = QRect(0, 0, 120, 90);
        view.setGeometry(geometry);
        break;
      case Then::rasterLetGo:
        view.setRetainsRaster(!view.retainsRaster());
        view.setRetainsRaster(!view.retainsRaster());
        break;
      default:
        break;
    }
    QCoreApplication::sendPostedEvents();
    if (!held) waitForRenderQueue();
    QCoreApplication::sendPostedEvents();
    cover.reset();
    view.setGraphicsEffect(nullptr);
    view.show();
    const QImage first = window.picture();
    EXPECT_EQ(view.viewportAheadDrawingCount(), c.shownAhead ? 1 : 0);
    EXPECT_FALSE(view.holdsViewportAhead());
    EXPECT_TRUE(view.showsCurrentDrawing());
    // What lands late changes nothing.
    if (held) held->release();
    waitForRenderQueue();
    QCoreApplication::sendPostedEvents();
    Window fresh;
    fresh.view->setGeometry(geometry);
    fresh.view->setRetainsVectorLayers(true);
    fresh.view->updateScene(scene(sceneOf(items)), false, false);
    if (moved) fresh.view->updateViewportScene(scene(aheadGrid), *moved, false);
    const QImage drawn = fresh.picture();
    EXPECT_EQ(fresh.view->viewportAheadDrawingCount(), 0);
    EXPECT_EQ(largestDifference(first, drawn), 0);
    EXPECT_EQ(largestDifference(window.picture(), drawn), 0);
  }
}

TEST(CanvasSceneView, AWholeDrawingMadeAheadStopsOnceItsContentChangesUnlessTheViewHasWaitedLong) {
  const std::vector<std::string> newest = fan(80, "[0,0.5,0,1]");
  const struct {
    const char* name;
    int waitMs;  // between the drawing's start and the change
    bool finishes;
  } cases[] = {{"changed at once: stopped, never shown", 0, false},
               {"changed after a long wait: finished and shown until the newest lands", 1700, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AheadWindow window(fan(50));
    CanvasSceneView& view = *window.view;
    const QImage& finished = window.finished;
    {
      HeldRenderQueue held;
      view.updateScene(scene(sceneOf(fan(30))), false, false);
      window.picture();
      if (c.waitMs > 0) QTest::qWait(c.waitMs);
      view.updateScene(scene(sceneOf(newest)), false, false);
    }
    waitForRenderQueue();
    {
      // The drawing of the newest content waits behind this, so the one that came back is seen alone.
      HeldRenderQueue held;
      QCoreApplication::sendPostedEvents();
      EXPECT_FALSE(view.showsCurrentDrawing());
      const QImage meanwhile = window.picture();
      EXPECT_FALSE(view.showsCurrentDrawing());
      EXPECT_EQ(largestDifference(meanwhile, c.finishes ? drawnWhilePainting(fan(30)) : finished), 0);
      EXPECT_EQ(view.aheadDrawingCount(), 1);
    }
    ASSERT_TRUE(landed(view));
    EXPECT_EQ(view.aheadDrawingCount(), 2);
    EXPECT_EQ(largestDifference(window.picture(), drawnWhilePainting(newest)), 0);
  }
}

// A square (`under`) and a name of `letters` letters: as many layers as letters, and two.
std::string named(int letters, const std::string& under = square(10, 60, 25)) {
  std::string glyphs;
  for (int i = 0; i < letters; ++i) {
    glyphs += (i ? "," : "") + std::string(R"({"text":"a","x":)") + CanvasSceneJSON::numberText(3 + i * 0.9) + R"(,"y":50,"rotation":0})";
  }
  return sceneOf({under, R"({"kind":"text","fill":[0,0,0,1],"fontSize":9,"glyphs":[)" + glyphs + "]}"});
}

// A long name is one item with a layer for each letter: the layers count, not the items, so a few
// items holding many layers are drawn ahead as many items are, and show what a drawing while
// painting shows.
TEST(CanvasSceneView, AFewItemsHoldingManyLayersAreDrawnAhead) {
  const struct {
    int letters;
    bool ahead;
  } cases[] = {{40, false}, {57, false}, {58, true}, {100, true}};
  for (const auto& [letters, ahead] : cases) {
    SCOPED_TRACE(letters);
    // The square, the name's layer and one for each letter: 60 from 58 letters on.
    Window window;
    CanvasSceneView& view = *window.view;
    view.setRetainsVectorLayers(true);
    view.setDrawsAheadFrom(60);
    view.updateScene(scene(named(letters)), false, false);
    EXPECT_EQ(view.drawsWholeAhead(), ahead);
    window.picture();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.showsCurrentDrawing(); }, 20000));
    EXPECT_EQ(view.aheadDrawingCount(), ahead ? 1 : 0);
    Window fresh;
    fresh.view->setRetainsVectorLayers(true);
    fresh.view->setDrawsAheadFrom(0);
    fresh.view->updateScene(scene(named(letters)), false, false);
    EXPECT_EQ(largestDifference(window.picture(), fresh.picture()), 0);
  }
  // The name changed in its place, as the items told changed are: the count follows it. A drawing
  // made ahead stays so while it thins to a quarter of the layers that begin it (15 here).
  Window window;
  window.view->setRetainsVectorLayers(true);
  window.view->setDrawsAheadFrom(60);
  window.view->updateScene(scene(named(40)), false, false);
  const struct {
    int letters;
    bool ahead;
  } changes[] = {{57, false}, {58, true}, {57, true}, {13, true}, {12, false}, {57, false}, {100, true}, {40, true}};
  for (const auto& [letters, ahead] : changes) {
    window.view->updateScenePaints(scene(named(letters)), {1}, false, false);
    EXPECT_EQ(window.view->drawsWholeAhead(), ahead) << letters;
  }
}

// A dense drawing thinned by a new scene that changes all of it (a drag's first step on a dense
// chain drops every label) keeps the last picture up while the thinner one is drawn ahead, and then
// shows what a fresh view draws.
TEST(CanvasSceneView, ADenseDrawingThinnedKeepsItsLastPictureUntilTheNewOneLands) {
  Window window;
  CanvasSceneView& view = *window.view;
  view.setRetainsVectorLayers(true);
  view.setDrawsAheadFrom(60);
  view.updateScene(scene(named(100)), false, false);
  window.picture();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.showsCurrentDrawing(); }, 20000));
  const QImage dense = window.picture();
  const int drawnAhead = view.aheadDrawingCount();
  const std::string thinned = named(30, square(0, 0, 100, "[0,0,1,1]"));
  {
    HeldRenderQueue held;
    view.updateScene(scene(thinned), false, false);
    EXPECT_TRUE(view.drawsWholeAhead());
    EXPECT_EQ(largestDifference(window.picture(), dense), 0);
    EXPECT_FALSE(view.showsCurrentDrawing());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.showsCurrentDrawing(); }, 20000));
  EXPECT_EQ(view.aheadDrawingCount(), drawnAhead + 1);
  Window fresh;
  fresh.view->setRetainsVectorLayers(true);
  fresh.view->setDrawsAheadFrom(0);
  fresh.view->updateScene(scene(thinned), false, false);
  const QImage shown = window.picture();
  EXPECT_GT(largestDifference(shown, dense), 0);
  EXPECT_EQ(largestDifference(shown, fresh.picture()), 0);
}

TEST(CanvasSceneView, AViewClosedWhileItsDrawingIsOnItsWayIsLeftAlone) {
  HeldRenderQueue held;
  {
    Window window;
    window.view->setRetainsVectorLayers(true);
    window.view->setDrawsAheadFrom(1);
    window.view->updateScene(scene(sceneOf(fan(50))), false, false);
    window.picture();
    EXPECT_FALSE(window.view->showsCurrentDrawing());
  }
  held.release();
  waitForRenderQueue();
  QCoreApplication::sendPostedEvents();
}

// Overlapping paints, so that one changed below another must stay below it, and an antialiased
// stroke on top standing for the walker.
const std::string under = square(10, 10, 60, "[0,0,1,1]"), over = square(30, 30, 20, "[0,1,0,1]");
std::string middle(std::string_view color) { return square(20, 20, 30, color); }
std::string walker(double x) {
  return R"({"kind":"path","path":"M )" + CanvasSceneJSON::numberText(x) + R"( 75 L 40 95","stroke":[0,0,0,1],"strokeWidth":2.5})";
}

TEST(CanvasSceneView, RetainedRasterPatchedWhereAFewPaintsChangedDrawsAsAFreshView) {
  Window window;
  CanvasSceneView& view = *window.view;
  view.setRetainsRaster(true);
  const struct {
    const char* step;
    std::vector<std::string> items;
    bool patched;
  } steps[] = {
      {"first drawing", {under, middle("[1,0,0,1]"), over, walker(5)}, false},
      {"the middle square recoloured", {under, middle("[1,1,0,1]"), over, walker(5)}, true},
      {"the walker moved", {under, middle("[1,1,0,1]"), over, walker(60.3)}, true},
      {"the square over the others moved", {under, middle("[1,1,0,1]"), square(60, 5, 20, "[0,1,0,1]"), walker(60.3)}, true},
      {"nothing changed", {under, middle("[1,1,0,1]"), square(60, 5, 20, "[0,1,0,1]"), walker(60.3)}, true},
      {"a paint less", {under, over, walker(60.3)}, false},
  };
  for (const auto& step : steps) {
    const int drawings = view.retainedRasterDrawingCount(), patches = view.retainedRasterPatchCount();
    // The view keeps the scene it is given to keep, and shows what a fresh one given a copy shows.
    const CanvasScene next = scene(sceneOf(step.items));
    view.updateScene(CanvasScene(next), false, false);
    ASSERT_TRUE(view.scene()) << step.step;
    EXPECT_EQ(*view.scene(), next) << step.step;
    const QImage shown = window.picture();
    Window fresh;
    fresh.view->updateScene(next, false, false);
    EXPECT_LE(largestDifference(shown, fresh.picture()), 1) << step.step;
    EXPECT_EQ(view.retainedRasterDrawingCount() - drawings, step.patched ? 0 : 1) << step.step;
    EXPECT_EQ(view.retainedRasterPatchCount() - patches, step.patched && std::string(step.step) != "nothing changed" ? 1 : 0) << step.step;
  }
}

// A scene kept as one raster rather than in layers (a chain drawn past its frame, or with its
// annotations) is drawn whole in bands on the thread pool, as one drawing on this thread draws it,
// a translucent one as at full opacity; a scene the layers cannot show alike is drawn on this
// thread.
TEST(CanvasSceneView, AWholeRetainedRasterDrawnInBandsShowsWhatOneDrawingOnThisThreadShows) {
  const std::string clip = R"(,"clips":[{"operation":"intersect","paths":[{"kind":"path","path":"M 0 0 H 60 V 70 H 0 Z","fill":[0,0,0,1]}]}])";
  const struct {
    const char* name;
    std::string scene;
    int size;
    bool banded;
  } cases[] = {
      {"many strokes and a fill", sceneOf(fan(50)), 100, true},
      {"scaled half as large again", sceneOf(fan(30)), 150, true},
      {"translucent", sceneOf(fan(50), R"(,"opacity":0.5)"), 100, true},
      {"translucent over a translucent background", sceneOf(fan(50), R"(,"opacity":0.5,"background":[1,1,1,0.5])"), 100, false},
      {"clipped", sceneOf(fan(50), clip), 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto drawn = [&](Window& window, int bands, const std::string& json) {
      window.view->setGeometry(0, 0, c.size, c.size);
      window.view->setRetainsRaster(true);
      window.view->setDrawingBands(bands);
      window.view->updateScene(scene(json), false, false);
      return window.picture();
    };
    Window inBands, onOneThread;
    const QImage banded = drawn(inBands, 4, c.scene), single = drawn(onOneThread, 1, c.scene);
    EXPECT_EQ(inBands.view->retainedRasterDrawingCount(), 1);
    EXPECT_EQ(inBands.view->bandedRetainedRasterDrawingCount(), c.banded ? 1 : 0);
    EXPECT_EQ(onOneThread.view->bandedRetainedRasterDrawingCount(), 0);
    ASSERT_EQ(banded.deviceIndependentSize(), QSizeF(c.size, c.size));
    EXPECT_EQ(largestDifference(banded, single), 0);
    // Drawn again after a change of all of it, it is the new scene.
    const std::string next = sceneOf(fan(20, "[1,0,0,1]"));
    Window fresh;
    EXPECT_EQ(largestDifference(drawn(inBands, 4, next), drawn(fresh, 1, next)), 0);
    EXPECT_EQ(inBands.view->retainedRasterDrawingCount(), 2);
  }
}

// The view keeping `json` as a retained raster drawn in four bands.
void keepInBands(CanvasSceneView& view, const std::string& json) {
  view.setRetainsRaster(true);
  view.setDrawingBands(4);
  view.updateScene(scene(json), false, false);
}

// A canvas fading in or out (a card's morph) changes its opacity alone at every frame: a retained
// raster is drawn once at full opacity and shown at each opacity, where a background it may lie
// under is opaque or absent, as a fresh view drawing the scene at that opacity shows it.
TEST(CanvasSceneView, ARetainedRasterFadingIsDrawnOnceAndShowsWhatAFreshViewShows) {
  const struct {
    const char* name;
    std::string background;
    bool drawnOnce;
  } cases[] = {
      {"no background", "", true},
      {"an opaque background", R"(,"background":[1,1,0.9,1])", true},
      {"a translucent background", R"(,"background":[1,1,0.9,0.5])", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    CanvasSceneView& view = *window.view;
    keepInBands(view, sceneOf(fan(50), c.background));
    window.picture();
    const int drawings = view.retainedRasterDrawingCount();
    for (const double opacity : {0.7, 0.35, 0.0, 0.6, 1.0}) {
      SCOPED_TRACE(opacity);
      const std::string effects = c.background + R"(,"opacity":)" + CanvasSceneJSON::numberText(opacity);
      // Without items: the paints stand, as a canvas's fade gives them.
      view.updateScene(scene(R"({"frame":{"x":0,"y":0,"width":100,"height":100},"visible":true)" + effects + "}"), false, false);
      const QImage shown = window.picture();
      Window fresh;
      fresh.view->updateScene(scene(sceneOf(fan(50), effects)), false, false);
      // To a rounding in each of the two blends that put the drawing over an opaque background.
      EXPECT_LE(largestDifference(shown, fresh.picture()), 2);
    }
    if (c.drawnOnce) {
      EXPECT_EQ(view.retainedRasterDrawingCount(), drawings);
    }
  }
}

// A panel's canvas shown at opacity 0 while the graph travels to it begins its retained raster
// at full opacity on the pool; the paint at full opacity takes it where the scene changed in
// opacity alone, and otherwise draws what it shows afresh. Either way it shows what a fresh view
// of the scene shows.
TEST(CanvasSceneView, ARetainedRasterBegunUnseenIsTakenOnlyForTheSceneItWasBegunFor) {
  const std::string begunFor = sceneOf(fan(50)), other = sceneOf(fan(20, "[1,0,0,1]"));
  const auto opacity = [](double value) {
    CanvasScene effects = scene(R"({"frame":{"x":0,"y":0,"width":100,"height":100},"visible":true})");
    effects.items.reset();
    effects.opacity = value;
    return effects;
  };
  const struct {
    const char* name;
    std::function<void(CanvasSceneView&)> meanwhile;
    std::string shown;
    int taken;
  } cases[] = {
      {"faded in", [](CanvasSceneView&) {}, begunFor, 1},
      {"painted translucent on the way", [&](CanvasSceneView& v) { v.updateScene(opacity(0.5), false, false); v.repaint(); }, begunFor, 1},
      {"another scene given", [&](CanvasSceneView& v) { v.updateScene(scene(sceneOf(fan(20, "[1,0,0,1]"), R"(,"opacity":0)")), false, false); },
       other, 0},
      {"resized", [](CanvasSceneView& v) { v.setGeometry(0, 0, 150, 150); }, begunFor, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    CanvasSceneView& view = *window.view;
    keepInBands(view, sceneOf(fan(50), R"(,"opacity":0)"));
    view.beginOpaqueRetainedRaster();
    c.meanwhile(view);
    view.updateScene(opacity(1), false, false);
    const QImage shown = window.picture();
    EXPECT_EQ(view.begunRasterTakenCount(), c.taken);
    Window fresh;
    fresh.view->setGeometry(view.geometry());
    fresh.view->setRetainsRaster(true);
    fresh.view->setDrawingBands(4);
    fresh.view->updateScene(scene(c.shown), false, false);
    EXPECT_EQ(largestDifference(shown, fresh.picture()), 0);
  }
}

// A stage that keeps its layers, faded out while the graph travels to it with its scene at opacity
// 0, shows its background alone as one without layers does, draws its layers ahead meanwhile, and
// its first paint at full opacity copies that drawing where nothing but the opacity changed since.
TEST(CanvasSceneView, LayersWaitingAtNoOpacityAreDrawnAheadForTheirFullOpacity) {
  const std::string background = R"(,"background":[0,0,1,1])";
  const auto opacity = [&](double value, std::string_view color) {
    CanvasScene effects = scene(R"({"frame":{"x":0,"y":0,"width":100,"height":100},"background":)" + std::string(color) +
                                R"(,"visible":true})");
    effects.items.reset();
    effects.opacity = value;
    return effects;
  };
  const struct {
    const char* name;
    bool changesFirst;
    std::string_view shownBackground;
    int copied;
  } cases[] = {
      {"only the opacity changes: copied", false, "[0,0,1,1]", 1},
      {"another scene at no opacity first: drawn ahead again and copied", true, "[0,0,1,1]", 1},
      {"the background changes with the opacity: drawn anew", false, "[1,1,0,1]", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window window, plain;
    CanvasSceneView& view = *window.view;
    view.setRetainsVectorLayers(true);
    std::vector<std::string> items = fan(50);
    view.updateScene(scene(sceneOf(items, background + R"(,"opacity":0)")), false, false);
    plain.view->updateScene(scene(sceneOf(items, background + R"(,"opacity":0)")), false, false);
    EXPECT_EQ(largestDifference(window.picture(), plain.picture()), 0);

    view.updateScene(scene(sceneOf({square(10, 10, 30)}, background)), false, false);
    window.picture();
    auto* fade = new QGraphicsOpacityEffect;
    fade->setOpacity(0);
    view.setGraphicsEffect(fade);
    view.updateScene(scene(sceneOf(items, background + R"(,"opacity":0)")), false, false);
    QCoreApplication::sendPostedEvents();
    if (c.changesFirst) {
      waitForRenderQueue();
      QCoreApplication::sendPostedEvents();
      items = fan(80, "[0,0.5,0,1]");
      view.updateScene(scene(sceneOf(items, background + R"(,"opacity":0)")), false, false);
      QCoreApplication::sendPostedEvents();
    }
    EXPECT_TRUE(view.holdsViewportAhead());
    waitForRenderQueue();
    QCoreApplication::sendPostedEvents();
    view.updateScene(opacity(1, c.shownBackground), false, false);
    QCoreApplication::sendPostedEvents();
    view.setGraphicsEffect(nullptr);
    const QImage first = window.picture();
    EXPECT_EQ(view.viewportAheadDrawingCount(), c.copied);
    EXPECT_TRUE(view.showsCurrentDrawing());
    Window fresh;
    fresh.view->setRetainsVectorLayers(true);
    fresh.view->updateScene(scene(sceneOf(items, R"(,"background":)" + std::string(c.shownBackground))), false, false);
    EXPECT_EQ(largestDifference(first, fresh.picture()), 0);
  }
}

TEST(CanvasSceneView, AnUpdateToldTheChangedPlacesShowsAndDrawsWhatAFullUpdateDoes) {
  Window window;
  CanvasSceneView& view = *window.view;
  view.setRetainsRaster(true);
  enum class Drawn { whole, patched, kept };
  const struct {
    const char* step;
    std::vector<std::string> items;
    std::vector<std::size_t> places;
    Drawn drawn;
  } steps[] = {
      {"first drawing: no scene to change in place", {under, middle("[1,0,0,1]"), over, walker(5)}, {}, Drawn::whole},
      {"the middle square recoloured", {under, middle("[1,1,0,1]"), over, walker(5)}, {1}, Drawn::patched},
      {"the walker moved, an unchanged place named too", {under, middle("[1,1,0,1]"), over, walker(60.3)}, {3, 1}, Drawn::patched},
      {"places named twice and past the end", {under, middle("[1,1,0,1]"), over, walker(33)}, {3, 3, 9}, Drawn::patched},
      {"the named place unchanged", {under, middle("[1,1,0,1]"), over, walker(33)}, {0}, Drawn::kept},
      {"a paint less: taken whole", {under, over, walker(33)}, {2}, Drawn::whole},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    const int drawings = view.retainedRasterDrawingCount(), patches = view.retainedRasterPatchCount();
    const CanvasScene next = scene(sceneOf(step.items));
    view.updateScenePaints(next, step.places, false, false);
    ASSERT_TRUE(view.scene());
    EXPECT_EQ(*view.scene(), next);
    const QImage shown = window.picture();
    Window fresh;
    fresh.view->updateScene(next, false, false);
    EXPECT_LE(largestDifference(shown, fresh.picture()), 1);
    EXPECT_EQ(view.retainedRasterDrawingCount() - drawings, step.drawn == Drawn::whole ? 1 : 0);
    EXPECT_EQ(view.retainedRasterPatchCount() - patches, step.drawn == Drawn::patched ? 1 : 0);
  }
}

TEST(CanvasSceneView, PaintsReplacedInTheirPlacesShowWhatTheSceneSoChangedShows) {
  CanvasSceneView bare;
  EXPECT_EQ(errorOf([&] { bare.updateSceneItems({}); }), CanvasSceneError::Kind::missingGeometry);

  const std::string under = square(10, 10, 60, "[0,0,1,1]"), over = square(30, 30, 20, "[0,1,0,1]");
  for (const bool layers : {false, true}) {
    SCOPED_TRACE(layers ? "retained layers" : "retained raster");
    Window window;
    CanvasSceneView& view = *window.view;
    view.setRetainsRaster(!layers);
    view.setRetainsVectorLayers(layers);
    std::vector<std::string> items{under, square(20, 20, 30, "[1,0,0,1]"), over};
    view.updateScene(scene(sceneOf(items)), false, false);
    window.picture();
    const struct {
      const char* step;
      std::vector<std::pair<std::size_t, std::string>> paints;
    } steps[] = {
        {"the middle square moved under the top one", {{1, square(40, 35, 30, "[1,0,0,1]")}}},
        {"both squares over the first", {{2, square(60, 5, 20, "[0,1,0,1]")}, {1, square(5, 50, 25, "[1,1,0,1]")}}},
        {"a paint given as it is", {{0, under}}},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.step);
      const int drawings = view.retainedRasterDrawingCount();
      std::vector<std::pair<std::size_t, CanvasPaint>> paints;
      for (const auto& [place, paint] : step.paints) {
        paints.emplace_back(place, scene(sceneOf({paint})).items->front());
        items[place] = paint;
      }
      view.updateSceneItems(std::move(paints));
      EXPECT_EQ(*view.scene(), scene(sceneOf(items)));
      const QImage shown = window.picture();
      Window fresh;
      fresh.view->updateScene(scene(sceneOf(items)), false, false);
      EXPECT_LE(largestDifference(shown, fresh.picture()), 1);
      EXPECT_EQ(view.retainedRasterDrawingCount(), drawings);
    }

    // A place outside the items, or one named twice, changes nothing.
    const CanvasScene before = *view.scene();
    const CanvasPaint paint = before.items->front();
    EXPECT_EQ(errorOf([&] { view.updateSceneItems({{3, paint}}); }), CanvasSceneError::Kind::invalidGeometry);
    EXPECT_EQ(errorOf([&] { view.updateSceneItems({{1, paint}, {1, paint}}); }), CanvasSceneError::Kind::invalidGeometry);
    EXPECT_EQ(*view.scene(), before);
  }
}

TEST(CanvasSceneView, AnUpdateInPlaceKeepsWhatTheUntouchedPaintsPrepared) {
  CanvasSceneView view;
  const std::string a = square(0, 0, 10), b = square(20, 0, 10), c = square(40, 0, 10), d = square(60, 0, 10);
  const std::string moved = square(0, 50, 10);
  view.updateScene(scene(sceneOf({a, b, c, d})), false, false);
  ASSERT_EQ(view.preparedCommandCount(), 4);
  view.updateSceneItems({{0, scene(sceneOf({moved})).items->front()}});
  ASSERT_EQ(view.preparedCommandCount(), 5);

  // The same paints in another order: none is at its place, each is looked up.
  view.updateScene(scene(sceneOf({d, c, b, moved})), false, false);
  EXPECT_EQ(view.preparedCommandCount(), 5);
  // The paint the update in place replaced was let go of, so that the cache holds one scene.
  view.updateScene(scene(sceneOf({a, d, c, b})), false, false);
  EXPECT_EQ(view.preparedCommandCount(), 6);
}

TEST(CanvasSceneView, SceneEffectsAsDrawn) {
  CanvasSceneView view(QRectF(0, 0, 40, 40));
  const auto draw = [&](std::string_view json) {
    view.updateScene(scene(json), false, false);
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.draw(painter, {});
    return image;
  };
  const std::string frame = R"({"frame":{"x":0,"y":0,"width":40,"height":40},"background":[0,0,1,1],"visible":true)";
  const std::string item = R"(,"items":[{"kind":"path","path":"M 0 0 H 20 V 20 H 0 Z","fill":[1,0,0,1]}]})";
  // Opacity 0 still fills the background; 1.5 draws fully opaque.
  EXPECT_EQ(draw(frame + R"(,"opacity":0)" + item).pixel(5, 5), qRgb(0, 0, 255));
  EXPECT_EQ(draw(frame + R"(,"opacity":1.5)" + item).pixel(5, 5), qRgb(255, 0, 0));
  // A subtract clip of the scene leaves a hole, background included.
  const QImage clipped =
      draw(frame + R"(,"clips":[{"operation":"subtract","paths":[{"kind":"path","path":"M 0 0 H 10 V 10 H 0 Z","fill":[0,0,0,1]}]}])" + item);
  EXPECT_EQ(qAlpha(clipped.pixel(5, 5)), 0);
  EXPECT_EQ(clipped.pixel(15, 15), qRgb(255, 0, 0));
  // An invisible scene draws nothing.
  EXPECT_EQ(qAlpha(draw(R"({"frame":{"x":0,"y":0,"width":40,"height":40},"background":[0,0,1,1],"visible":false})").pixel(30, 30)), 0);
}

TEST(CanvasSceneView, InvisibleScenesHideTheView) {
  Window window;
  CanvasSceneView& view = *window.view;
  view.updateScene(scene(sceneOf({square(0, 0, 10)})), false, false);
  EXPECT_TRUE(view.isVisible());
  view.updateScene(scene(R"({"frame":{"x":0,"y":0,"width":100,"height":100},"visible":false})"), false, false);
  EXPECT_FALSE(view.isVisible());
  EXPECT_FALSE(view.isDisplayVisible());
  view.updateScene(scene(R"({"frame":{"x":0,"y":0,"width":100,"height":100},"visible":true})"), false, false);
  EXPECT_TRUE(view.isVisible());

  // A view its owner hid stays hidden.
  view.hide();
  view.updateScene(scene(R"({"frame":{"x":0,"y":0,"width":100,"height":100},"visible":false})"), false, false);
  view.updateScene(scene(R"({"frame":{"x":0,"y":0,"width":100,"height":100},"visible":true})"), false, false);
  EXPECT_FALSE(view.isVisible());
}

TEST(CanvasSceneView, ScenesFromJSONValues) {
  CanvasSceneView view;
  view.updateSceneJSON(zelvora::EngineJSON::decode(sceneOf({square(0, 0, 12.5)})), false);
  EXPECT_EQ(view.drawingBounds(), QRectF(0, 0, 12.5, 12.5));
  EXPECT_THROW(view.updateSceneData(R"({"frame":{"x":0,"y":0},"visible":true,"items":[]})", false), std::exception);
  EXPECT_EQ(view.drawingBounds(), QRectF(0, 0, 12.5, 12.5));
}

}  // namespace
}  // namespace canvas_scene_view_tests
