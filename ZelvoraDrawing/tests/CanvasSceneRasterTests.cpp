#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTest>
#include <QWidget>

#include <functional>
#include <future>
#include <string>

#include "Drawing/CanvasGaussianBlur.hpp"
#include "Scene/CanvasSceneJSON.hpp"
#include "View/CanvasMetalContext.hpp"
#include "View/CanvasPreparedScene.hpp"
#include "View/CanvasSceneView.hpp"

namespace canvas_scene_raster_tests {
namespace {

CanvasScene blurredScene(double blur, double width = 100, double height = 100) {
  CanvasScene scene = CanvasSceneJSON::decodeScene(
      R"({"frame":{"x":0,"y":0,"width":100,"height":100},"visible":true,"items":[
          {"kind":"path","path":"M 20 20 H 60 V 60 H 20 Z","fill":[1,0,0,1]}]})");
  scene.frame.width = width;
  scene.frame.height = height;
  scene.blurRadius = blur;
  return scene;
}

// An update of the blur alone: no items, so nothing is prepared again.
CanvasScene blurOnly(double blur) {
  CanvasScene scene = blurredScene(blur);
  scene.items.reset();
  return scene;
}

// Holds the render thread until released, so that frames queue up behind it.
struct RenderBlocker {
  QSemaphore gate;
  RenderBlocker() {
    CanvasMetalContext::shared().submit([this] { gate.acquire(); });
  }
  ~RenderBlocker() { release(); }
  void release() {
    if (!released) gate.release();
    released = true;
  }
  bool released = false;
};

TEST(CanvasSceneRaster, SnapshotsShareTheRaster) {
  CanvasSceneView view;
  EXPECT_TRUE(view.rasterSnapshot(2).image.isNull());
  view.updateScene(blurredScene(0, 100.5, 40), false, false);
  for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
    const CanvasSceneView::RasterSnapshot none = view.rasterSnapshot(bad);
    EXPECT_TRUE(none.image.isNull());
    EXPECT_EQ(none.rect, QRectF());
  }
  const CanvasSceneView::RasterSnapshot snapshot = view.rasterSnapshot(2);
  EXPECT_EQ(snapshot.image.size(), QSize(201, 80));
  EXPECT_EQ(snapshot.rect, QRectF(0, 0, 100.5, 40));
  EXPECT_EQ(snapshot.image.pixel(2 * 30, 2 * 30), qRgb(255, 0, 0));
  EXPECT_EQ(view.vectorRasterizationCount(), 1);

  const std::uint64_t epoch = view.presentationEpoch();
  view.rasterSnapshot(2);
  EXPECT_EQ(view.vectorRasterizationCount(), 1);
  EXPECT_EQ(view.rasterSnapshot(1).image.size(), QSize(101, 40));
  EXPECT_EQ(view.vectorRasterizationCount(), 2);
  EXPECT_EQ(view.presentationEpoch(), epoch + 1);
}

// A scene of many strokes and fills over several bands' rows (in view points).
CanvasScene bandedScene(double shift) {
  std::string items;
  for (int i = 0; i < 24; ++i) {
    const double y = 10 + 12 * i + shift;
    if (!items.empty()) items += ",";
    items += R"({"kind":"path","path":"M 10 )" + std::to_string(y) + R"( C 120 )" + std::to_string(y - 30) + R"( 260 )" +
             std::to_string(y + 40) + R"( 390 )" + std::to_string(y) + R"(","stroke":[0,0,)" + std::to_string((i % 5) / 4.0) +
             R"(,1],"strokeWidth":)" + std::to_string(1 + i % 3) + "}";
    items += R"(,{"kind":"path","path":"M )" + std::to_string(15 * i) + " " + std::to_string(y) + R"( h 9 v 9 h -9 Z","fill":[1,)" +
             std::to_string((i % 4) / 3.0) + ",0,0.8]}";
  }
  return CanvasSceneJSON::decodeScene(R"({"frame":{"x":0,"y":0,"width":400,"height":300},"visible":true,"items":[)" + items + "]}");
}

// A raster begun ahead on the pool is the raster the snapshot would have drawn at its call: of the
// scene shown then, at the scale asked for then; one drawing either way.
TEST(CanvasSceneRaster, ARasterBegunAheadIsTheOneTheSnapshotDraws) {
  struct Case {
    const char* name;
    double begunAt;
    double shiftAfter;  // the scene is replaced after the begin where it is not 0
    double snapshotAt;
    bool taken;  // whether the snapshot is the drawing begun ahead
  };
  for (const Case& c : {Case{"begun and taken", 2, 0, 2, true}, Case{"the scene changed since", 2, 7, 2, false},
                        Case{"another scale asked for", 2, 0, 1, false}, Case{"begun at a bad scale", 0, 0, 2, false}}) {
    SCOPED_TRACE(c.name);
    const CanvasScene shown = bandedScene(c.shiftAfter);
    CanvasSceneView fresh;
    fresh.setDrawingBands(4);
    fresh.updateScene(shown, false, false);
    const CanvasSceneView::RasterSnapshot expected = fresh.rasterSnapshot(c.snapshotAt);
    ASSERT_FALSE(expected.image.isNull());
    ASSERT_EQ(fresh.bandedRasterizationCount(), 1);

    CanvasSceneView view;
    view.setDrawingBands(4);
    view.updateScene(bandedScene(0), false, false);
    view.beginRasterSnapshot(c.begunAt);
    // Begun twice, drawn once.
    view.beginRasterSnapshot(c.begunAt);
    if (c.shiftAfter != 0) view.updateScene(shown, false, false);
    const CanvasSceneView::RasterSnapshot snapshot = view.rasterSnapshot(c.snapshotAt);
    EXPECT_EQ(snapshot.rect, expected.rect);
    EXPECT_TRUE(snapshot.image == expected.image);
    EXPECT_EQ(view.vectorRasterizationCount(), 1);
    EXPECT_EQ(view.bandedRasterizationCount(), 1);
    EXPECT_EQ(view.begunRasterTakenCount(), c.taken ? 1 : 0);
    // Taken: asked for again, the raster is the one kept.
    view.rasterSnapshot(c.snapshotAt);
    EXPECT_EQ(view.vectorRasterizationCount(), 1);
  }
}

// A scene prepared on another thread comes with its items' layers, which the next drawing in bands
// takes while the view's commands and frame stay those they were made for: against a view that
// makes its own, the same raster as the scene came, after one of its paints changed in its place,
// and after its frame alone changed; and the same again when drawn anew.
TEST(CanvasSceneRaster, APreparedScenesBandsDrawWhatTheViewsOwnLayersDraw) {
  const CanvasScene shown = bandedScene(0);
  CanvasScene framed;
  framed.frame = {0, 0, 300, 200};
  framed.visible = true;
  const CanvasPaint moved = bandedScene(5).items->at(6);
  const struct {
    const char* step;
    std::function<void(CanvasSceneView&)> change;
    int taken;
  } steps[] = {
      {"as it came", [](CanvasSceneView&) {}, 1},
      {"a paint changed in its place", [&](CanvasSceneView& view) { view.updateSceneItems({{6, moved}}); }, 0},
      {"its frame changed alone", [&](CanvasSceneView& view) { view.updateScene(framed, false, false); }, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    CanvasPreparedScene prepared = std::async(std::launch::async, [&] {
                                     CanvasPreparedScene made(shown);
                                     made.prepare();
                                     return made;
                                   }).get();
    CanvasSceneView ahead, fresh;
    for (CanvasSceneView* view : {&ahead, &fresh}) view->setDrawingBands(4);
    ahead.updateScene(std::move(prepared), false, false);
    fresh.updateScene(shown, false, false);
    ASSERT_EQ(ahead.takenPreparedSceneCount(), 1);
    for (CanvasSceneView* view : {&ahead, &fresh}) step.change(*view);
    for (const double scale : {2.0, 1.5}) {
      const CanvasSceneView::RasterSnapshot expected = fresh.rasterSnapshot(scale), drawn = ahead.rasterSnapshot(scale);
      ASSERT_FALSE(expected.image.isNull());
      EXPECT_EQ(drawn.rect, expected.rect);
      EXPECT_TRUE(drawn.image == expected.image) << scale;
    }
    EXPECT_EQ(ahead.bandedRasterizationCount(), 2);
    EXPECT_EQ(ahead.readyItemLayersTakenCount(), step.taken);
    EXPECT_EQ(fresh.readyItemLayersTakenCount(), 0);
  }
}

TEST(CanvasSceneRaster, ViewsWithoutAWindowBlurWhileDrawing) {
  CanvasSceneView view(QRectF(0, 0, 100, 100));
  view.updateScene(blurredScene(4), false, false);
  const auto draw = [&] {
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.draw(painter, {});
    return image;
  };
  const QImage image = draw();
  EXPECT_EQ(view.blurRenderingCount(), 1);
  // Soft edges: partly covered outside the square, fully inside it.
  EXPECT_GT(qAlpha(image.pixel(18, 40)), 0);
  EXPECT_LT(qAlpha(image.pixel(21, 40)), 255);
  EXPECT_EQ(qAlpha(image.pixel(40, 40)), 255);
  draw();
  EXPECT_EQ(view.blurRenderingCount(), 1);
  EXPECT_EQ(view.vectorRasterizationCount(), 1);
}

// Waits until the render thread has run every job submitted so far, then delivers their results.
void finishRendering() {
  QSemaphore done;
  CanvasMetalContext::shared().submit([&done] { done.release(); });
  done.acquire();
  QCoreApplication::sendPostedEvents();
}

struct BlurredWindow {
  QWidget host;
  CanvasSceneView* view = new CanvasSceneView(&host);

  BlurredWindow() {
    host.resize(100, 100);
    view->setGeometry(0, 0, 100, 100);
    view->updateScene(blurredScene(2), false, false);
    host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->blurRenderingCount() == 1; }));
  }
};

TEST(CanvasSceneRaster, OnlyTheNewestWaitingFrameFollows) {
  BlurredWindow window;
  CanvasSceneView& view = *window.view;
  EXPECT_EQ(view.vectorRasterizationCount(), 1);
  {
    RenderBlocker blocker;
    // A blur change alone goes straight to the render thread; the raster stays.
    for (double blur : {3.0, 4.0, 5.0, 6.0}) view.updateScene(blurOnly(blur), false, false);
    blocker.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.blurRenderingCount() == 3; }));
  }
  QTest::qWait(50);
  EXPECT_EQ(view.blurRenderingCount(), 3);
  EXPECT_EQ(view.vectorRasterizationCount(), 1);
  const QImage raster = view.rasterSnapshot(2).image;
  EXPECT_EQ(view.presentedFrame(), CanvasGaussianBlur::blurred(raster, 2 * 6.0));
}

TEST(CanvasSceneRaster, StaleAndHiddenFramesAreNotShown) {
  BlurredWindow window;
  CanvasSceneView& view = *window.view;
  {
    // The frame of blur 3 renders while new items arrive: it belongs to old content.
    RenderBlocker blocker;
    view.updateScene(blurOnly(3), false, false);
    CanvasScene moved = blurredScene(3);
    moved.items->front().path = "M 0 0 H 10 V 10 H 0 Z";
    view.updateScene(moved, false, false);
    blocker.release();
    // The next drawing pass rasterises the new content and its frame follows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.blurRenderingCount() == 2; }));
    EXPECT_EQ(view.vectorRasterizationCount(), 2);
    EXPECT_EQ(qAlpha(view.presentedFrame().pixel(2 * 40, 2 * 40)), 0);
  }
  {
    RenderBlocker blocker;
    view.updateScene(blurOnly(5), false, false);
    view.hide();
    blocker.release();
    finishRendering();
    EXPECT_EQ(view.blurRenderingCount(), 2);
  }
  view.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.blurRenderingCount() == 3; }));
}

}  // namespace
}  // namespace canvas_scene_raster_tests
