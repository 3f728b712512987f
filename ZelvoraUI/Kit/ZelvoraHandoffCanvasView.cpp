/*
 * Lays a drawing out on a canvas that is never shown itself, and displays it through a transform
 * and a clip. prepare builds the canvas together with a child travel view; apply then changes the
 * transform and clip, and the travel view repaints from a raster snapshot of the canvas. The
 * canvas is a child of the travel view, so deleting the travel view destroys both, and their two
 * pointers must be replaced or cleared together.
 */
#include "Kit/ZelvoraHandoffCanvasView.hpp"

#include "Canvas/CanvasViewport.hpp"
#include "Kit/ZelvoraGraphHandoff.hpp"
#include "Scene/CanvasScene.hpp"
#include "View/CanvasPerformanceRecording.hpp"
#include "View/CanvasPreparedScene.hpp"
#include "View/CanvasSceneView.hpp"

#include <QPainter>

#include <algorithm>

// Carries the canvas and draws it through the frame's transform; the canvas itself stays hidden
// and only renders.
class ZelvoraHandoffCanvasView::TravelView : public QWidget {
 public:
  explicit TravelView(ZelvoraHandoffCanvasView& overlay) : QWidget(&overlay), overlay_(overlay) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    auto* canvas = overlay_.canvas();
    if (canvas == nullptr || !overlay_.showProxy()) return;
    QPainter painter(this);
    // Set before the transform, so the clip stays in the travel view's coordinates; set afterwards
    // it would move and scale with the drawing.
    if (const auto& clip = overlay_.clip()) painter.setClipRect(*clip);
    painter.setTransform(overlay_.travelTransform(), true);
    const auto snapshot = canvas->rasterSnapshot(devicePixelRatioF());
    if (!snapshot.image.isNull()) painter.drawImage(snapshot.rect.translated(canvas->viewFrame().topLeft()), snapshot.image);
  }

 private:
  ZelvoraHandoffCanvasView& overlay_;
};

ZelvoraHandoffCanvasView::ZelvoraHandoffCanvasView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setAccessibleName(QString());
}

// The travel view needs no delete here: it is a child widget, which QWidget's destructor removes
// along with the canvas.
ZelvoraHandoffCanvasView::~ZelvoraHandoffCanvasView() { detach(); }

QWidget* ZelvoraHandoffCanvasView::travelView() const { return travelView_; }

void ZelvoraHandoffCanvasView::attach(ZelvoraGraphHandoff& controller, bool visible) {
  controller.setView(this);
  controller_ = &controller;
  setShowProxy(visible);
}

void ZelvoraHandoffCanvasView::detach() {
  // A controller that has since been given another view is left alone, so a late detach cannot
  // cancel a handoff running in that view.
  if (controller_ == nullptr || controller_->view() != this) return;
  // Cancelled while the controller still has this view; setView(nullptr) has to come after.
  if (controller_->isActive()) controller_->cancel();
  controller_->setView(nullptr);
  controller_ = nullptr;
}

void ZelvoraHandoffCanvasView::setShowProxy(bool show) {
  if (show == showProxy_) return;
  showProxy_ = show;
  if (travelView_ != nullptr) travelView_->update();
}

CanvasViewport ZelvoraHandoffCanvasView::sceneViewport(const QRectF& sourceRect, const ChainBounds& sourceViewport,
                                                       const ChainBounds& sceneBounds) {
  const double scale = ZelvoraGraphHandoffMath::fit(sourceRect, sourceViewport).scale;
  // The union of both bounds, so the canvas can be larger than the source rectangle. At scale 2, a
  // viewport spanning x 0 to 100 and a scene spanning -50 to 120 give an extent of 170 and a
  // canvas 340 wide.
  const ChainBounds extent{std::min(sceneBounds.minX, sourceViewport.minX), std::min(sceneBounds.minY, sourceViewport.minY),
                           std::max(sceneBounds.maxX, sourceViewport.maxX), std::max(sceneBounds.maxY, sourceViewport.maxY)};
  return CanvasViewport(extent, CanvasSize{extent.width() * scale, extent.height() * scale});
}

// The new canvas is built in full before the old travel view is deleted. If the viewport or the
// scene builder throws, the previous drawing stays in place and only the clip has changed.
ZelvoraGraphHandoffMath::Transform ZelvoraHandoffCanvasView::prepare(
    const std::optional<QRectF>& initialClip, const QRectF& sourceRect, const ChainBounds& sourceViewport,
    const ChainBounds& sceneBounds, const SceneBuilder& sceneBuilder,
    const std::shared_ptr<CanvasPerformanceRecording>& performance) {
  setClip(initialClip);
  const CanvasViewport viewport = sceneViewport(sourceRect, sourceViewport, sceneBounds);
  const ChainBounds& extent = viewport.bounds();
  const CanvasSize& size = viewport.size();

  auto canvas = std::make_unique<CanvasSceneView>(QRectF(0, 0, size.width, size.height));
  canvas->setPerformance(performance);
  auto build = [&] { canvas->updateScene(sceneBuilder(viewport), false, false); };
  if (performance != nullptr) {
    performance->measure(CanvasPerformanceWork::scenePreparation, build);
    performance->count("handoffScenePreparations");
  } else {
    build();
  }

  // Takes the previous canvas with it, as its child.
  delete travelView_;
  travelView_ = new TravelView(*this);
  travelView_->setGeometry(rect());
  // Ownership passes from the unique_ptr to the travel view, which becomes the parent on the next
  // line.
  canvas_ = canvas.release();
  canvas_->setParent(travelView_);
  canvas_->hide();
  travelView_->show();
  travelView_->update();
  // The travel view's first paint rasterises the canvas: its bands are begun now, so that they are
  // drawn on the pool while this turn and the next go on.
  canvas_->beginRasterSnapshot(travelView_->devicePixelRatioF());
  return ZelvoraGraphHandoffMath::fit(QRectF(0, 0, size.width, size.height), extent);
}

void ZelvoraHandoffCanvasView::apply(const QTransform& transform, const std::optional<QRectF>& clip) {
  // The travel view's origin is its top-left corner, so the transform acts in its own coordinates.
  if (travelView_ != nullptr) travelTransform_ = transform;
  // Schedules the repaint that shows the new transform as well, so it is needed even when the clip
  // is unchanged.
  setClip(clip);
}

void ZelvoraHandoffCanvasView::setClip(const std::optional<QRectF>& clip) {
  clip_ = clip;
  if (travelView_ != nullptr) travelView_->update();
}

// Safe to repeat, since deleting null does nothing. The last transform and the showProxy flag keep
// their values.
void ZelvoraHandoffCanvasView::reset() {
  delete travelView_;
  travelView_ = nullptr;
  canvas_ = nullptr;
  clip_.reset();
}

void ZelvoraHandoffCanvasView::paintEvent(QPaintEvent*) {}
