#pragma once
// The feedback of a free-hand lasso on a canvas: the line that follows the pointer while the user
// draws and, once the stroke is finished, the enclosed region, which fades out over 3.5 seconds and
// then disappears. Everything lives in graph space and is mapped to the view through the current
// viewport, so the feedback follows pans and zooms. The owner places `layer()` above its canvas,
// renders it, and repaints when the change handler calls. Main thread only.

#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QUuid>
#include <QVariantAnimation>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Canvas/CanvasViewport.hpp"
#include "Drawing/CanvasLayer.hpp"
#include "Scene/CanvasColor.hpp"

class CanvasLassoFeedback {
 public:
  static constexpr double fadeDuration = 3.5;

  CanvasLassoFeedback();

  // The container of the stroke and region layers; it clips them to its bounds.
  const std::shared_ptr<CanvasLayer>& layer() const { return layer_; }
  // Called after every change of the layers.
  void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  // Stores both and lays the layers out for the viewport; a new accent applies to later strokes.
  void update(const CanvasViewport& viewport, const CanvasColor& accent);
  // Starts a stroke at a graph point, dropping any unfinished one.
  void beginStroke(QPointF start);
  // Adds the points to the stroke (a point equal to the last one adds nothing); nothing without a
  // stroke or a viewport.
  void extendStroke(const std::vector<QPointF>& points);
  // Closes the stroke into a fading region, or drops it when it encloses no area; nothing without a
  // stroke or a viewport.
  void finishStroke();
  void cancelStroke();
  // Removes the stroke and every region.
  void clear();

 private:
  struct Stroke {
    QPainterPath path;
    std::shared_ptr<CanvasLayer> layer;
    QPointF lastPoint;
  };
  struct Region {
    QPainterPath path;
    std::shared_ptr<CanvasLayer> layer;
    QPointer<QVariantAnimation> fade;
  };

  void removeRegion(std::map<QUuid, Region>::iterator region);
  void notify();

  std::shared_ptr<CanvasLayer> layer_;
  std::optional<CanvasViewport> viewport_;
  CanvasColor accent_{209.0 / 255, 31.0 / 255, 31.0 / 255, 1};
  std::optional<Stroke> stroke_;
  std::map<QUuid, Region> regions_;
  std::function<void()> changed_;
  // Owns the fades and delayed removals, which end with the feedback.
  QObject context_;
};
