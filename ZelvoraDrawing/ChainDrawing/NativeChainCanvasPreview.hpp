#pragma once
// A canvas that only shows one chain snapshot, for thumbnails such as the library sheets'
// minigraphs: it fits the given graph-space rectangle into its size and repaints its scene view
// through a snapshot renderer after every update, every resize and every change of the canvas
// opacity its workspace hands down (which multiplies the presentation's opacity). No input, hit
// testing or accessibility. Main thread only.

#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "ChainDrawing/CanvasSnapshotRenderer.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"

class CanvasSceneView;

class NativeChainCanvasPreview : public QWidget {
 public:
  struct Content {
    // Shared, so that a paint of the content it was given before compares none of it.
    SharedChainCanvasSnapshot snapshot;
    NativeChainCanvasStyle style;
    // The graph-space rectangle fitted into the view.
    ChainBounds viewport;
    NativeChainCanvasPresentation presentation;
    bool allowsDrawingOverflow = false;
    // No path reveal plays when set.
    bool reducedMotion = true;
    std::optional<std::string> movingNodeID;
    // Called after each applied paint with the opacity painted at; the scene view is then shown
    // at once rather than at the next display cycle.
    std::function<void(double opacity)> onPaintApplied;
    // The error of a paint that could not be made (an invalid viewport, a snapshot that cannot be
    // prepared, a failing scene); the scene view then keeps its last scene.
    std::function<void(std::exception_ptr)> onError;
  };

  explicit NativeChainCanvasPreview(QWidget* parent = nullptr);

  // Stores the content and paints; equal content paints again, which the renderer turns into no
  // scene work.
  void setContent(Content content);

  CanvasSceneView& painter() const { return *painter_; }
  const CanvasSnapshotRenderer& renderer() const { return renderer_; }

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void paintPreview();

  CanvasSceneView* painter_;
  CanvasSnapshotRenderer renderer_;
  std::optional<Content> content_;
};
