#pragma once
// The drawing surface of the application's canvases and of the raster export. It takes canvas
// scenes, prepares their paints into commands through its preparation cache (or takes them
// prepared on another thread, with their layers: CanvasPreparedScene), keeps a separate
// viewport scene (grid, background) placed by one uniform-scale transform, and shows the result:
//
// - as retained layers (one per scene item, reused by paint equality, under one graph transform),
//   so panning and zooming only change that transform and the grid; in a window the layers are
//   drawn into a retained raster: an update that changes a few paints in place (a dragged state
//   and its edges) draws again only the layers that can mark the pixels they covered and cover, a
//   pan by whole pixels shifts the raster and draws only the strips it uncovers, and a repaint
//   copies pixels; a whole drawing of a tree of very many layers is made on the render queue, one
//   at a time, while the view shows the last one it finished, and stops once its content changes;
// - from a retained raster of its own drawing, when asked to: an update that changes a few paints
//   in place redraws only the area they covered and cover, and a repaint copies pixels;
// - by its own drawing pass, and for a blurred scene from a raster of the scene that the process-
//   wide render queue blurs one frame at a time (views without a window blur on the main thread).
//
// It also sizes itself around drawing that overflows the viewport, plays path reveals on a display
// link, gives raster snapshots and reports each drawing pass to an optional performance recorder.
// Every operation runs on the main thread; a failed update leaves the view unchanged.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

#include "Drawing/CanvasCommandDrawing.hpp"
#include "Drawing/CanvasFilterCache.hpp"
#include "Drawing/CanvasLayer.hpp"
#include "Drawing/CanvasLayerMarks.hpp"
#include "Drawing/CanvasPoolRun.hpp"
#include "Engine/EngineJSON.hpp"
#include "Scene/CanvasPathRevealKey.hpp"
#include "Scene/CanvasPreparationCache.hpp"
#include "Scene/CanvasScene.hpp"
#include "View/CanvasDisplayLinkLifetime.hpp"
#include "View/CanvasPerformanceRecording.hpp"
#include "View/CanvasPlatformView.hpp"
#include "View/CanvasPreparedScene.hpp"

class CanvasSceneView : public CanvasPlatformView {
 public:
  struct RasterSnapshot {
    QImage image;  // null: none
    QRectF rect;
  };

  explicit CanvasSceneView(QWidget* parent = nullptr);
  // A view whose frame (in its parent's coordinates) may be fractional.
  explicit CanvasSceneView(const QRectF& frame, QWidget* parent = nullptr);
  ~CanvasSceneView() override;

  // A full update. Throws CanvasSceneError (invalidGeometry for a non-finite frame, opacity or
  // blur radius or a negative size; missingGeometry for a first scene without items) or the
  // preparation's errors.
  void updateScene(const CanvasScene& scene, bool keepsPathReveals, bool keepsViewport);
  // The same, keeping the scene itself instead of a copy of it.
  void updateScene(CanvasScene&& scene, bool keepsPathReveals, bool keepsViewport);
  // The same for a scene prepared ahead (on another thread): its commands and item layers are
  // taken instead of prepared here, but where the view compares the scene with the last one it
  // kept in retained layers (retained again after scenes that were not), which prepares it as
  // any other.
  void updateScene(CanvasPreparedScene&& scene, bool keepsPathReveals, bool keepsViewport);
  // Whether the view, retaining vector layers again, still keeps the paints of the last scene it
  // showed in them (shown before scenes that were not retained stood in for it).
  bool keepsLastRetainedScene() const { return retainsVectorLayers_ && lastRetained_.has_value(); }
  // updateScene of that last retained scene again, under `scene`'s frame, background, visibility,
  // opacity and blur (its items are not read): what updateScene of the whole scene shows, without
  // comparing a paint or preparing a command. Requires keepsLastRetainedScene().
  void restoreLastRetainedScene(CanvasScene scene, bool keepsPathReveals, bool keepsViewport);
  // Keeps the scene shown in retained layers (its paints, commands and item layers) aside when the
  // next full update replaces it, while that update's scene, with the paints placed in it after,
  // is shown: a drag's first step shows a dense chain without its labels, and the drop shows the
  // kept scene again with the few paints the drag changed placed in it, where preparing every
  // paint anew held up the window for a quarter of a second. Any later full update, or a change
  // of whether the view retains layers, lets it go.
  void keepShownRetainedScene();
  // Whether the view holds a scene so kept, replaced since.
  bool keepsShownRetainedScene() const { return shownKept_.has_value() && retainsVectorLayers_ && !keepsLastRetained_ && !lastRetained_; }
  // updateScene of that kept scene again, under `scene`'s frame, background, visibility, opacity
  // and blur (its items are not read), as restoreLastRetainedScene shows the last retained scene.
  // Requires keepsShownRetainedScene().
  void restoreShownRetainedScene(CanvasScene scene, bool keepsViewport);
  // updateScene for a scene whose items are the shown ones but at `places` (the caller changed
  // those and no others, as a walk's frame or a drag step does): only the items there are compared
  // and prepared again. A scene with another number of items, or other clips, is taken as by
  // updateScene.
  void updateScenePaints(const CanvasScene& scene, const std::vector<std::size_t>& places, bool keepsPathReveals, bool keepsViewport);
  // The scene shown with the paints at the given places (in its items) replaced, and all else kept:
  // what updateScene of the whole scene so changed, keeping the viewport, shows, without comparing
  // and copying every paint. Throws CanvasSceneError missingGeometry without a scene, invalidGeometry
  // for a place outside its items or named twice, or the preparation's errors.
  //
  // `moving`: the paints move over a still drawing (a state dragged with its edges). Where the view
  // draws its whole drawings ahead, the drawings of every other paint below them and above them in
  // their order are then made once, and each such update of the same places draws only their
  // paints (and the few that lie between them and over them) between the two: a dense chain's drag
  // shows each step at once. Any other update ends that, and the whole drawing is made
  // again with every paint in its order.
  void updateSceneItems(std::vector<std::pair<std::size_t, CanvasPaint>> paints, bool moving = false);
  // The scene from its JSON text, then updateScene without keeping the viewport; decoding errors
  // are thrown.
  void updateSceneData(std::string_view json, bool keepsPathReveals);
  // The scene as an engine JSON value, encoded and decoded, then as updateSceneData.
  void updateSceneJSON(const zelvora::EngineJSON& scene, bool keepsPathReveals);
  // A viewport-only update: the viewport items and the uniform-scale transform (a = d > 0, b = c = 0)
  // that places the scene's commands in the view. Throws CanvasSceneError invalidGeometry without a
  // scene, for an invalid frame, absent items or another transform; conversion errors are thrown.
  void updateViewportScene(const CanvasScene& scene, const QTransform& transform, bool keepsPathReveals);
  // updateViewportScene for viewport items that are the current ones moved with the viewport, as a
  // pan moves the grid: a move by whole device pixels keeps the drawing and draws only what it
  // uncovers.
  void moveViewportScene(const CanvasScene& scene, const QTransform& transform);
  void updateViewportSceneData(std::string_view json, const QTransform& transform, bool keepsPathReveals);

  // Stores the viewport rectangle (in the parent's coordinates) and whether the drawing may overflow
  // it, then updateDrawingExtent.
  void setViewportFrame(const QRectF& frame, bool allowsDrawingOverflow);
  void setAllowsDrawingOverflow(bool allows) { allowsDrawingOverflow_ = allows; }
  // Recomputes drawingExtent and the view's frame from the viewport frame and the drawing bounds.
  void updateDrawingExtent();

  // Plays the reveals of the current scene once over `duration` seconds (finite and > 0, else
  // std::invalid_argument).
  void startPathReveals(double duration);
  void cancelPathReveals();
  // One frame of the reveal animation at `elapsed` seconds (finite and ≥ 0, else
  // std::invalid_argument); the display link calls it with the time since the start.
  void advancePathReveals(double elapsed);

  // The scene rasterised at `scale` pixels per point and the rectangle it covers; (none, zero
  // rectangle) when it cannot be made. Shares the view's raster cache.
  RasterSnapshot rasterSnapshot(double scale);
  // What rasterSnapshot(scale) gives of a new view without a window after updateScene(scene) and
  // setViewportFrame(QRectF(QPointF(), viewport), true), made on any thread: the paints are
  // prepared here. (none, zero rectangle) where that view would draw the raster in bands, and where
  // it would refuse the scene or could not draw it (its errors are that view's to throw).
  static RasterSnapshot windowlessRasterSnapshot(const CanvasScene& scene, const QSizeF& viewport, double scale);
  // Begins that raster's bands on the thread pool now, so that the rasterSnapshot at `scale` that
  // follows (a first paint) finds them drawn, or draws only those no pool thread has begun. The
  // pixels are those rasterSnapshot would make now; a change that would drop the raster drops them.
  void beginRasterSnapshot(double scale);
  // Begins on the thread pool the whole retained raster that the view's next paint at full opacity
  // draws of its scene without layers, at the view's present size and pixel ratio: a view shown at
  // opacity 0 now and fully next (a panel's canvas while the graph travels to it) then finds it
  // drawn. A change of the scene's opacity alone keeps it; any other change that drops the raster
  // drops it, and a paint at another size or ratio draws its own.
  void beginOpaqueRetainedRaster();

  const std::shared_ptr<CanvasPerformanceRecording>& performance() const { return performance_; }
  void setPerformance(std::shared_ptr<CanvasPerformanceRecording> performance) { performance_ = std::move(performance); }
  bool retainsVectorLayers() const { return retainsVectorLayers_; }
  void setRetainsVectorLayers(bool retains);
  // Whether an unblurred drawing is kept as a raster between repaints (for a scene that changes a
  // little at a time, such as a walk); off, each repaint draws every paint.
  bool retainsRaster() const { return retainsRaster_; }
  void setRetainsRaster(bool retains);

  // How many bands, drawn at once on the thread pool, make a whole drawing of the layer tree's
  // raster: 0 (the default) as many as the pool has threads and the raster's height suits; 1 draws
  // on the main thread alone.
  int drawingBands() const { return drawingBands_; }
  void setDrawingBands(int bands) { drawingBands_ = std::max(bands, 0); }
  // From how many layers under the graph (the item layers and every layer they hold: a glyph of a
  // label, an arrowhead) a whole drawing of the layer tree's raster is made ahead on the
  // process-wide render queue, one at a time per view, while the view keeps showing the last
  // drawing it finished; 0 never. Fewer layers are drawn while the view paints, save where they
  // are those of a drawing made ahead thinned to no less than a quarter of that.
  std::size_t drawsAheadFrom() const { return drawsAheadFrom_; }
  // A new count judges the layers held now by itself alone.
  void setDrawsAheadFrom(std::size_t layers) {
    drawsAheadFrom_ = layers;
    denseDrawing_ = layers > 0 && vectorGraphLayerCount_ >= layers;
  }
  // Whether a whole drawing of the current content would be made ahead.
  bool drawsWholeAhead() const;
  // False while the view shows a drawing older than its content (a drawing made ahead is on its
  // way, the last one came back outdated or was stopped as such), or nothing yet in its stead.
  bool showsCurrentDrawing() const {
    return !aheadInFlight_ && !aheadStopped_ && !awaitsViewportAhead_ && !stillInFlight_ && !stillOutdated_ && shownAhead_.isNull();
  }
  // Drawings of the paints that do not move made ahead, and frames that drew the moving paints
  // over one (updateSceneItems with `moving`).
  int stillDrawingCount() const { return stillDrawingCount_; }
  int movingOverStillCount() const { return movingOverStillCount_; }
  // Starts the whole drawing the view would make ahead after moveViewportScene(scene, transform)
  // with the layers it holds now, on the render queue after the drawings asked for before it: once
  // the view holds exactly that content (an animated fit's last frame), it shows that drawing as
  // soon as it is there, rather than beginning one then. Nothing is drawn where the view would not
  // draw that content ahead; a later call replaces the drawing asked for before.
  //
  // `next`: that content is the view's next one (a zoom, applied at the next display frame), and
  // only a view that draws it while painting, in bands, draws it ahead: it begins those bands on
  // the thread pool at once; the paint that shows exactly that content draws the bands none has
  // begun and waits for the rest, instead of beginning them all then. A drawing so begun goes at
  // the first paint of other content once the view's content has changed.
  void drawViewportAhead(const CanvasScene& scene, const QTransform& transform, bool next = false);
  // Lets go of the drawing asked for by drawViewportAhead (the fit it was for ended short of its
  // target): it stops, its pixels go, and the view no longer waits for it.
  void dropViewportAhead();
  // Whether a drawing asked for by drawViewportAhead is on its way or held until the view shows it.
  bool holdsViewportAhead() const { return viewportAhead_ != nullptr; }
  // Drawings asked for by drawViewportAhead that the view came to show.
  int viewportAheadDrawingCount() const { return viewportAheadDrawingCount_; }
  // Whole drawings of the layer tree made ahead and shown as the view's current drawing.
  int aheadDrawingCount() const { return aheadDrawingCount_; }

  const std::optional<QRectF>& viewportFrame() const { return viewportFrame_; }
  bool allowsDrawingOverflow() const { return allowsDrawingOverflow_; }
  // What the drawing covers in view coordinates; nothing when it covers nothing.
  const std::optional<QRectF>& drawingBounds() const { return drawingBounds_; }
  // The pixel-aligned rectangle, relative to the viewport's origin, the view covers while the
  // drawing overflows the viewport. Setting a different one invalidates the raster.
  const std::optional<QRectF>& drawingExtent() const { return drawingExtent_; }
  void setDrawingExtent(const std::optional<QRectF>& extent);
  // The view's frame in its parent's coordinates, fractional where the widget's geometry is not.
  QRectF viewFrame() const;
  void setViewFrame(const QRectF& frame);

  const std::optional<CanvasScene>& scene() const { return scene_; }
  std::optional<QRectF> sceneFrame() const;
  const std::optional<double>& pathRevealElapsed() const { return pathRevealElapsed_; }
  double pathRevealCompletionTime() const { return pathRevealCompletionTime_; }
  std::uint64_t presentationEpoch() const { return presentationEpoch_; }
  double blurRadius() const { return blurRadius_; }
  bool isPathRevealActive() const { return pathRevealElapsed_.has_value(); }
  bool hasPreparedPathReveals() const { return !preparedPathReveals_.empty(); }
  bool hasVectorRoot() const { return vectorRoot_ != nullptr; }
  int vectorLayerCount() const { return static_cast<int>(vectorLayerCache_.size()); }

  int preparedCommandCount() const { return preparedCommandCount_; }
  // Full updates that took the commands of a scene prepared ahead.
  int takenPreparedSceneCount() const { return takenPreparedSceneCount_; }
  // Drawings in bands that took the item layers a prepared scene came with.
  int readyItemLayersTakenCount() const { return readyItemLayersTakenCount_; }
  int reusedCommandCount() const { return reusedCommandCount_; }
  int vectorLayerPreparationCount() const { return vectorLayerPreparationCount_; }
  int vectorViewportUpdateCount() const { return vectorViewportUpdateCount_; }
  int preparedVectorRecordCount() const { return preparedVectorRecordCount_; }
  int reusedVectorRecordCount() const { return reusedVectorRecordCount_; }
  int vectorRootPreparationCount() const { return vectorRootPreparationCount_; }
  int viewportPreparationCount() const { return viewportPreparationCount_; }
  int geometryPreparationCount() const { return geometryPreparationCount_; }
  int vectorRasterizationCount() const { return vectorRasterizationCount_; }
  // Of those, the rasters drawn in bands on the thread pool.
  int bandedRasterizationCount() const { return bandedRasterizationCount_; }
  // Of those, the rasters taken from a drawing begun ahead (beginRasterSnapshot), and retained
  // rasters taken from one (beginOpaqueRetainedRaster).
  int begunRasterTakenCount() const { return begunRasterTakenCount_; }
  int blurRenderingCount() const { return blurRenderingCount_; }
  // Drawings into the retained raster: of all of it, and of the area a few changed paints cover.
  int retainedRasterDrawingCount() const { return retainedRasterDrawingCount_; }
  int retainedRasterPatchCount() const { return retainedRasterPatchCount_; }
  // Of the drawings of all of it, those of a scene without layers made in bands on the thread pool.
  int bandedRetainedRasterDrawingCount() const { return bandedRetainedRasterDrawingCount_; }
  // How often the graph's layers were walked anew for the marks of a whole drawing in bands.
  int retainedMarksKeptCount() const { return retainedMarks_.keptCount(); }
  int filterSourceRasterizationCount() const { return filterCache_.sourceRasterizationCount(); }
  int filterRenderingCount() const { return filterCache_.renderingCount(); }
  int filterEntryCount() const { return static_cast<int>(filterCache_.entries().size()); }
  // The blurred frame last presented by the render queue; null before the first.
  QImage presentedFrame() const { return metalLayer_ ? metalLayer_->contents : QImage(); }

  // The whole drawing into `painter`, which stands at the view's top left in points; measured as
  // canvasDraw work when a recorder is attached.
  void draw(QPainter& painter, const QRectF& dirtyRect) override;
  void windowVisibilityDidChange() override;
  void backingScaleDidChange() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // The overlay that shows blurred frames above the view's own drawing.
  struct MetalLayer {
    QImage contents;
    bool hidden = true;
    double contentsScale = 1;
  };
  // A frame waiting for the render queue: the raster, the blur deviation in pixels, its epoch.
  struct PendingFrame {
    QImage input;
    double sigma = 0;
    std::uint64_t generation = 0;
  };
  // What the last submitted frame shows: a frame with the same key is not rendered again.
  struct FrameKey {
    std::uint64_t generation = 0;
    double blurRadius = 0;
    double scale = 0;
    friend bool operator==(const FrameKey&, const FrameKey&) = default;
  };

  // The raster kept of the unblurred drawing, at the pixel ratio and size it was drawn for, whether
  // it holds the layer tree or the commands, and its pixels still to draw again.
  struct RetainedRaster {
    QImage image;
    bool layers = false;
    QRegion damage;
  };

  // A paint for a place in the shown scene's items.
  using PlacedPaint = std::pair<std::size_t, const CanvasPaint*>;
  // updateScene. Given `placed` (by place, each place once and within the shown items, which are
  // as many as the scene's): the only places whose items may differ from the shown ones, with
  // their paints; the scene's own items are then not read. Given `ready` (whose scene `scene` is),
  // its commands and layers are taken where it is prepared and no placed paints are given. With
  // `restoresLastRetained`, the scene's items are the last retained paints and their commands are
  // taken as they were kept.
  void applyScene(const CanvasScene& scene, bool keepsPathReveals, bool keepsViewport, const std::vector<PlacedPaint>* placed,
                  CanvasScene* movable = nullptr, CanvasPreparedScene* ready = nullptr, bool restoresLastRetained = false);
  // After the prepared commands changed: their bounds and the drawing's extent, and unless told
  // they stay, their reveals and the filter entries they keep.
  void preparedCommandsChanged(bool revealsChanged = true, bool filtersChanged = true);
  void drawScene(QPainter& painter);
  // `within`: only the commands that can mark that area (in the scene's drawing coordinates).
  // `opaque`: the scene as at full opacity, whatever its own.
  void drawSceneContents(QPainter& painter, const CanvasScene& scene, const std::optional<QRectF>& within = std::nullopt,
                         bool opaque = false);
  // What drawSceneContents draws, from what it reads of a view: on any thread, for a view's own
  // state or for a scene prepared alone (windowlessRasterSnapshot).
  struct Contents {
    const std::vector<CanvasClip>& clips;
    const std::optional<std::vector<double>>& background;
    const std::vector<CanvasCommand>& viewportCommands;
    const QTransform& viewportTransform;
    const std::vector<CanvasCommand>& commands;
    CanvasFilterCache& filters;
    const CanvasRevealState* reveal = nullptr;
    // Of the commands, those drawn; null: all.
    std::function<bool(std::size_t)> draws;
  };
  static void drawContents(QPainter& painter, const QRectF& drawing, const CanvasScene::Frame& frame, double opacity,
                           const Contents& contents);
  // The drawing's extent where drawing `bounds` overflow a viewport of `size`, on the pixel grid of
  // `scale`; none where they stay inside.
  static std::optional<QRectF> overflowExtent(const QSizeF& size, const std::optional<QRectF>& bounds, double scale);
  // An image for the raster of `drawing` at `scale`, its pixels not yet written; null where it
  // cannot be made.
  static QImage rasterImageFor(const std::optional<QRectF>& drawing, double scale);
  // The retained raster brought up to date (from the layer tree or the commands) and drawn; false
  // when the painter cannot take it as pixels (a scale or a fractional offset), and the caller draws.
  bool drawRetainedRaster(QPainter& painter, const QRectF& bounds, const QRectF& drawing, bool layers);
  // Whether the retained raster of a scene without layers holds it as at full opacity, and is shown
  // at the scene's own over its background: so where the scene has no clips and its background is
  // opaque or none, over which that shows the same pixels. A fade, changing the opacity alone at
  // each frame of a card's morph, then leaves the raster as it is, where a dense chain's drawing
  // made again at each frame kept the window still for half a second.
  bool rasterFadesWhole() const;
  // The areas (in the scene's drawing coordinates) that changing the paints at `changed` marks: each
  // one's before and after; none when none of them marks anything.
  std::vector<QRectF> placedDamage(const std::vector<std::size_t>& changed, const std::vector<std::optional<QRectF>>& oldBounds) const;
  // The retained raster's pixels under those areas are drawn again at the next drawing pass.
  void addRasterDamage(const std::vector<QRectF>& areas);
  // The layer tree's whole raster of that size in pixels, drawn on the render queue from a copy of
  // the tree's containers (the item layers stay as they are while it is on its way); it lands in
  // finishDrawingAhead. Nothing is sent while one is on its way: the newest content follows it.
  // Once the content changes, the drawing stops between its layers (see rasterContentChanged).
  void drawAhead(const QSizeF& bounds, int bands);
  // `stopped`: the drawing stopped part way, and `image` is null.
  void finishDrawingAhead(std::uint64_t revision, const QImage& image, bool stopped);
  // What the layer tree's raster shows changed: the revision counts it.
  void rasterContentChanged();
  // A drawing pass draws the current content itself: no picture made ahead stands in for it.
  void drawsCurrentContentNow();
  // A finished picture of the layer tree's raster, kept to show while the next whole drawing is made
  // ahead.
  void keepShownPicture(std::optional<RetainedRaster>& raster);
  // Whether moving the graph from the current transform to `transform` shifts its drawing by whole
  // device pixels of the retained layer raster, and by how many.
  std::optional<QPoint> rasterShift(const QTransform& transform) const;
  // The retained raster's pixels moved by `shift`, and those it uncovers to be drawn again.
  void shiftRaster(QPoint shift);
  std::optional<QRectF> drawingRect(const CanvasScene& scene) const;
  std::optional<QRectF> viewportDrawingBounds(const QTransform& transform, const std::vector<CanvasCommand>& viewportCommands) const;
  void invalidateRaster(bool advancingEpoch);
  // updateViewportScene; `moves`: the items are the current ones moved with the viewport.
  void setViewportScene(const CanvasScene& scene, const QTransform& transform, bool keepsPathReveals, bool moves);
  void setSceneHidden(bool hidden);
  void markForDisplay();
  // Only those areas, in the scene's drawing coordinates, are drawn again.
  void markForDisplay(const std::vector<QRectF>& areas);
  // Whether the command at `index` can mark `area` (in the scene's drawing coordinates).
  bool marksArea(std::size_t index, const QRectF& area) const;

  // The layer tree.
  bool usesVectorLayers() const;
  // `marks`: the whole view is drawn again. `changed`: the only places whose paints changed since
  // the last update, with as many paints as then. `ready`: the scene's commands came prepared with
  // these layers, one per place.
  void updateVectorLayers(bool marks = true, const std::vector<std::size_t>* changed = nullptr, CanvasPreparedScene* ready = nullptr);
  void removeVectorLayers();
  // The kept layers of the last retained scene become the layers looked up by command.
  void takeKeptVectorLayers();
  void updateVectorViewport();

  // The raster and its blur.
  QImage rasterInput(const CanvasScene& scene, double scale);
  // The scene drawn into `image` (at `scale` pixels per point, its pixels cleared by the bands
  // first, so it may come unwritten) in bands on the thread pool, from layers made of the commands, which each fill their own copies of the paths; false,
  // with nothing drawn, for a raster too small for bands or a scene the layers cannot show alike
  // (clipped, translucent, revealing its paths, or with a command that has no layer form).
  bool drawRasterInBands(QImage& image, const CanvasScene& scene, double scale, bool opaque = false);
  // The tiles of that drawing begun on the pool (the image and the layers held by the bands until
  // they are drawn); nothing where drawRasterInBands would draw nothing.
  std::optional<CanvasPoolRun> beginRasterInBands(const std::shared_ptr<QImage>& image, const CanvasScene& scene, double scale,
                                                  bool opaque = false);
  // The raster's drawing made of its parts: what drawRasterInBands draws, to be drawn now or begun.
  struct RasterBands;
  // With `opaque`, the scene is drawn as at full opacity, whatever its own.
  std::optional<RasterBands> rasterBands(const QSize& pixels, const CanvasScene& scene, double scale, bool opaque = false);
  // An image for the raster of the scene at `scale`, its pixels not yet written; null where it
  // cannot be made.
  QImage newRasterImage(const CanvasScene& scene, double scale) const;
  // The whole retained raster of a scene without layers (a view of `bounds` showing `drawing`)
  // drawn in bands as drawSceneContents draws it on this thread; false, with nothing drawn, where
  // the bands would not draw the same pixels.
  bool drawRetainedSceneInBands(const QSizeF& bounds, const QRectF& drawing, int bands);
  QImage blurredImage(double scale);
  void presentMetalRaster(const CanvasScene& scene);
  void scheduleMetalFrame();
  void finishMetalFrame(std::uint64_t generation, const QImage& frame);
  void hideMetalLayer();

  // The reveal clock.
  void startPathRevealLink();
  void pathRevealFrameChanged();

  std::shared_ptr<CanvasPerformanceRecording> performance_;
  std::optional<CanvasScene> scene_;
  std::vector<CanvasCommand> commands_;
  std::vector<std::optional<QRectF>> commandBounds_;
  // The item layers a scene prepared ahead came with, one per command, in a view that keeps no
  // vector layers: the next drawing in bands takes them instead of making each on the main thread.
  // Let go of at the next change of the commands.
  std::vector<std::shared_ptr<CanvasLayer>> readyItemLayers_;
  QSizeF readyItemLayersFrame_;
  CanvasPreparationCache::Entries commandCache_;
  // The paints the commands were prepared from: the shown scene's items, or, while the shown scene
  // has none (an update of its opacity, blur or frame alone), the items it had, kept here.
  const std::vector<CanvasPaint>& sourcePaints() const { return scene_ && scene_->items ? *scene_->items : heldPaints_; }
  std::vector<CanvasPaint> heldPaints_;
  // The item layers of the last whole preparation, by the command each was made from.
  using VectorLayerCache = CanvasPreparedScene::LayerLookup;
  // The paints, commands and bounds of the last scene shown in retained layers, while a scene that
  // is not retained stands in for it (a graph hidden beneath a tool panel, a walk): the next
  // retained scene is compared with them place by place, so the graph shown again is not
  // prepared again.
  struct RetainedPaints {
    std::vector<CanvasPaint> paints;
    std::vector<CanvasCommand> commands;
    std::vector<std::optional<QRectF>> bounds;
  };
  std::optional<RetainedPaints> lastRetained_;
  bool keepsLastRetained_ = false;
  // The scene keepShownRetainedScene kept: its paints, commands and bounds, its item layers by
  // place and the frame they were made for.
  struct ShownKept {
    RetainedPaints paints;
    std::vector<std::shared_ptr<CanvasLayer>> layers;
    std::optional<QRectF> frame;
  };
  std::optional<ShownKept> shownKept_;
  // Asked for: the next full update keeps the scene it replaces.
  bool keepingShown_ = false;
  std::optional<CanvasScene> viewportScene_;
  std::vector<CanvasCommand> viewportCommands_;
  QTransform viewportTransform_;
  bool retainsVectorLayers_ = false;
  bool retainsRaster_ = false;
  std::optional<RetainedRaster> retained_;
  int retainedRasterDrawingCount_ = 0;
  int retainedRasterPatchCount_ = 0;
  int bandedRetainedRasterDrawingCount_ = 0;
  int drawingBands_ = 0;
  // A dense graph's whole drawing (tens of thousands of long strokes: the complete digraph of 100
  // states has about 100,000 layers, ten for each item) takes longer than a second on a software
  // rasteriser, and a 100,000-letter name's about a tenth of one; a grid of 500 states, about
  // 28,000 layers, is drawn while painting.
  static constexpr std::size_t defaultDrawsAheadFrom = 65536;
  std::size_t drawsAheadFrom_ = defaultDrawsAheadFrom;
  // The layers under the graph, counted as its layers are set.
  std::size_t vectorGraphLayerCount_ = 0;
  // The graph's layers reached drawsAheadFrom_ and have not fallen under a quarter of it since.
  bool denseDrawing_ = false;
  bool aheadInFlight_ = false;
  // Set to stop the drawing on its way; null while none is.
  std::shared_ptr<std::atomic<bool>> aheadStop_;
  // The last drawing made ahead stopped, and no drawing pass has asked for the newest since.
  bool aheadStopped_ = false;
  // Since when the view has shown no new picture while drawings were made ahead.
  std::optional<std::chrono::steady_clock::time_point> outdatedSince_;
  // For how long since then an outdated drawing on its way is stopped rather than finished.
  static constexpr std::chrono::milliseconds outdatedDrawingsStopFor{1500};
  int aheadDrawingCount_ = 0;
  // What a whole drawing of the layer tree depends on: the graph's layers (never changed once made)
  // and their transform, the grid's paints, the root's frame and background, and the raster's
  // pixels, points and bands.
  struct AheadKey {
    std::vector<std::shared_ptr<CanvasLayer>> items;
    QTransform transform;
    std::optional<std::vector<CanvasPaint>> grid;
    QRectF frame;
    std::optional<QColor> background;
    QSize pixels;
    double ratio = 0;
    QSizeF bounds;
    int bands = 0;
    bool operator==(const AheadKey& other) const;
    // Whether the drawing of the rest of moving paints made under this key serves the moving paints
    // under `wanted`: it is of the same raster and holds no paint the rest under `wanted` does not
    // hold, save those that have begun to move since (they show there as they were).
    bool servesMoving(const AheadKey& wanted) const;
  };
  std::optional<AheadKey> aheadKey(const QSizeF& bounds, int bands) const;
  // A drawing asked for by drawViewportAhead: its key and, once it has landed, its pixels; set to
  // stop once another is asked for. Reached once the view has held its content. A drawing of the
  // content the view already holds, started while nobody sees the view (drawUnseenAhead), also
  // keeps the content's revision: any change since makes it of no use.
  struct ViewportAhead {
    AheadKey key;
    bool landed = false;
    bool reached = false;
    QImage image;
    std::atomic<bool> stop{false};
    std::optional<std::uint64_t> unseenRevision;
    // The bands of a drawing of the view's next content, begun on the thread pool (drawViewportAhead
    // with `next`): the raster they draw into and their stop, held by the bands too, and the
    // content's revision when they began.
    struct Begun {
      std::shared_ptr<QImage> pixels;
      std::shared_ptr<std::atomic<bool>> stop;
      CanvasPoolRun bands;
      std::uint64_t revision = 0;
    };
    std::optional<Begun> begun;
  };
  std::shared_ptr<ViewportAhead> viewportAhead_;
  // The places of the paints moving over a still drawing, in order, and the drawing of the others
  // (its key holds no layer at those places), made ahead on the render queue.
  std::vector<std::size_t> movingPlaces_;
  // Where the rest around the paints drawn at each step is split: the rest at [middleBegin,
  // middleEnd) lies in the gap before the last run of moving paints and is drawn on its own.
  struct StillSplit {
    std::size_t middleBegin = 0;
    std::size_t middleEnd = 0;
    bool operator==(const StillSplit&) const = default;
  };
  // `image`: the rest below the paints drawn at each step; `middle`: the rest in that gap, and
  // `above`: the rest above them, both over no background (none where they hold no paint).
  struct StillDrawing {
    AheadKey key;
    StillSplit split;
    QImage image;
    QImage middle;
    QImage above;
  };
  // The last drawing of the rest that landed, of the rest as it stood when that drawing began. One
  // on its way is finished, never stopped for a newer rest, so that one lands while the rest keeps
  // changing; the newest follows it.
  std::optional<StillDrawing> still_;
  bool stillInFlight_ = false;
  // What was shown since the paints began to move was not of the rest as it stands.
  bool stillOutdated_ = false;
  std::shared_ptr<std::atomic<bool>> stillStop_;
  int stillDrawingCount_ = 0;
  int movingOverStillCount_ = 0;
  // While paints move over a dense drawing, marking much of the raster (`whole`: all of it): the
  // drawings of the others, made ahead, with the moving paints drawn between them. While the drawing of
  // the rest as it stands is on its way, they are drawn over the last one that landed where that
  // one lacks only paints that moved since, and the last picture is shown where none does. False
  // where this does not apply (they mark little, too many move, or no last picture stands in) and
  // the caller draws.
  bool drawMovingOverStill(QPainter& painter, const QSizeF& bounds, int bands, bool whole);
  // Whether the retained raster's damage covers a quarter of it or more: drawn over a dense drawing,
  // it costs about as much as a drawing of all of it.
  bool damageMarksMuch() const;
  void drawStillAhead(AheadKey key, StillSplit split, const QSizeF& bounds, int bands);
  // The paints no longer move: the drawing of the others goes.
  void endMovingPaints();
  // The view holds the content of the drawing asked for by drawViewportAhead and waits for it.
  bool awaitsViewportAhead_ = false;
  int viewportAheadDrawingCount_ = 0;
  // Shows the drawing asked for by drawViewportAhead where the view holds its content: true when
  // `painter` has been given the picture to show.
  bool showViewportAhead(QPainter& painter, const QSizeF& bounds, int bands);
  // Begins the bands of `tree` under `key` on the thread pool as the view's viewportAhead_.
  void beginViewportAhead(AheadKey key, std::shared_ptr<const CanvasLayer> tree);
  // Sends the drawing of `tree` under `key` to the render queue as the view's viewportAhead_.
  void submitViewportAhead(AheadKey key, std::shared_ptr<const CanvasLayer> tree, std::optional<std::uint64_t> unseenRevision);
  // The raster's pixels and bands for the view's frame as it stands; none where no raster fits.
  std::optional<std::pair<QSize, int>> rasterPixelsAndBands(const QSizeF& bounds, double ratio) const;
  // A new scene that nobody sees yet (the view hidden, or covered by what stands over it) is drawn
  // on the render queue, so that its first paint once it shows only copies the picture. Asked for
  // at each change, it starts once the turn's changes are done.
  void scheduleUnseenAhead();
  void drawUnseenAhead();
  bool unseenAheadScheduled_ = false;
  // Shows the drawing drawUnseenAhead made where it still is of the content at `revision`; lets it
  // go otherwise, unless the view draws ahead anyway and it is still on its way.
  bool showUnseenAhead(QPainter& painter, const QSizeF& bounds, int bands, std::uint64_t revision);
  // Counts every change to what the layer tree's raster shows; a drawing made ahead is the view's
  // current one only if none came while it was on its way.
  std::uint64_t rasterRevision_ = 0;
  QImage shownAhead_;
  std::shared_ptr<CanvasLayer> vectorRoot_;
  std::shared_ptr<CanvasLayer> vectorGraph_;
  // What the marks of the whole retained raster's drawings in bands read of the graph's layers,
  // kept while the graph holds the same layers, as it does through a zoom.
  CanvasLayerMarks retainedMarks_;
  std::shared_ptr<CanvasLayer> vectorGrid_;
  std::optional<std::vector<CanvasPaint>> vectorGridPaints_;
  VectorLayerCache vectorLayerCache_;
  std::optional<QRectF> vectorLayerFrame_;
  // The item layers of the last retained scene and their frame, kept with its paints while scenes
  // that are not retained stand in for it: the graph shown again takes them, as it takes its commands.
  VectorLayerCache keptVectorLayers_;
  std::optional<QRectF> keptVectorLayerFrame_;
  int preparedCommandCount_ = 0;
  int takenPreparedSceneCount_ = 0;
  int readyItemLayersTakenCount_ = 0;
  int reusedCommandCount_ = 0;
  int vectorLayerPreparationCount_ = 0;
  int vectorViewportUpdateCount_ = 0;
  int preparedVectorRecordCount_ = 0;
  int reusedVectorRecordCount_ = 0;
  int vectorRootPreparationCount_ = 0;
  std::optional<QRectF> preparedDrawingBounds_;
  int viewportPreparationCount_ = 0;
  CanvasFilterCache filterCache_;
  std::vector<CanvasClip> sceneClips_;
  double blurRadius_ = 0;
  QImage rasterImage_;
  // The raster of beginRasterSnapshot, its bands under way on the pool.
  struct BegunRaster {
    double scale = 0;
    std::shared_ptr<QImage> image;
    CanvasPoolRun bands;
  };
  std::optional<BegunRaster> begunRaster_;
  // The retained raster of beginOpaqueRetainedRaster, drawn as at full opacity.
  std::optional<BegunRaster> begunRetained_;
  std::optional<MetalLayer> metalLayer_;
  bool metalInFlight_ = false;
  std::uint64_t presentationEpoch_ = 0;
  std::optional<PendingFrame> pendingMetal_;
  std::optional<FrameKey> requestedFrame_;
  double rasterScale_ = 0;
  QImage blurredImage_;
  std::optional<std::vector<CanvasPaint::Clip>> sourceClips_;
  int geometryPreparationCount_ = 0;
  int vectorRasterizationCount_ = 0;
  int bandedRasterizationCount_ = 0;
  int begunRasterTakenCount_ = 0;
  int blurRenderingCount_ = 0;
  std::optional<QRectF> viewportFrame_;
  bool allowsDrawingOverflow_ = false;
  std::vector<CanvasPathReveal> preparedPathReveals_;
  CanvasPathReveals activePathReveals_;
  double pathRevealDuration_ = 0.7;
  double pathRevealCompletionTime_ = 0;
  std::optional<double> pathRevealStartTime_;
  CanvasDisplayLinkLifetime pathRevealLifetime_;
  std::optional<double> pathRevealElapsed_;
  std::optional<QRectF> drawingBounds_;
  std::optional<QRectF> drawingExtent_;
  std::optional<QRectF> frame_;
  bool hiddenByScene_ = false;
  bool drawing_ = false;
};
