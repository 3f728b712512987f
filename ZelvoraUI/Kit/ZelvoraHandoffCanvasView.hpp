#pragma once
// The transparent overlay a handoff draws in: a travel view carrying the travelling drawing, moved
// by a transform about the travel view's own origin and clipped by a rectangle. It never takes
// pointer input and is no accessibility element.

#include "Chain/ChainPoint.hpp"
#include "Kit/ZelvoraGraphHandoffMath.hpp"

#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CanvasPerformanceRecording;
class CanvasPreparedScene;
class CanvasSceneView;
class CanvasViewport;
class ZelvoraGraphHandoff;

class ZelvoraHandoffCanvasView : public QWidget {
 public:
  // The travelling drawing for the canvas's viewport, prepared already or left to the canvas.
  using SceneBuilder = std::function<CanvasPreparedScene(const CanvasViewport&)>;

  explicit ZelvoraHandoffCanvasView(QWidget* parent = nullptr);
  ~ZelvoraHandoffCanvasView() override;

  void attach(ZelvoraGraphHandoff& controller, bool visible);
  // What the host does when it goes: a running handoff ends cancelled and the controller forgets
  // this overlay.
  void detach();
  // The controller is going.
  void forgetController() { controller_ = nullptr; }

  // The viewport the travelling drawing is laid out in: the scene's bounds and the source viewport
  // together, at the scale the source rectangle shows the source viewport. Throws what
  // CanvasViewport throws for an empty or non-finite extent.
  static CanvasViewport sceneViewport(const QRectF& sourceRect, const ChainBounds& sourceViewport, const ChainBounds& sceneBounds);
  // Builds the canvas of the drawing and returns the transform it is drawn with.
  ZelvoraGraphHandoffMath::Transform prepare(const std::optional<QRectF>& initialClip, const QRectF& sourceRect,
                                             const ChainBounds& sourceViewport, const ChainBounds& sceneBounds,
                                             const SceneBuilder& sceneBuilder,
                                             const std::shared_ptr<CanvasPerformanceRecording>& performance);
  void apply(const QTransform& transform, const std::optional<QRectF>& clip);
  void setClip(const std::optional<QRectF>& clip);
  void reset();

  bool showProxy() const { return showProxy_; }
  void setShowProxy(bool show);
  ZelvoraGraphHandoff* controller() const { return controller_; }
  CanvasSceneView* canvas() const { return canvas_; }
  QWidget* travelView() const;
  const QTransform& travelTransform() const { return travelTransform_; }
  const std::optional<QRectF>& clip() const { return clip_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class TravelView;

  ZelvoraGraphHandoff* controller_ = nullptr;
  CanvasSceneView* canvas_ = nullptr;
  TravelView* travelView_ = nullptr;
  QTransform travelTransform_;
  std::optional<QRectF> clip_;
  bool showProxy_ = false;
};
