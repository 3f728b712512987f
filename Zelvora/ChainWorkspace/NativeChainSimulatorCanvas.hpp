#pragma once
// How the simulator surface reaches the chain canvas host for the stage's canvas: what it hands the
// canvas on every update, and the two operations that make the canvas and update it.

#include <QWidget>

#include <functional>
#include <memory>

#include "Canvas/CanvasInteraction.hpp"
#include "Canvas/CanvasInteractionView.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

struct NativeChainSimulatorCanvas {
  struct Fields {
    std::shared_ptr<zelvora::ChainWorkspaceDocument> document;
    NativeChainCanvasStyle style;
    NativeChainCanvasPresentation presentation;
    CanvasInteractionView::FitBounds fitBounds;
    // The stage's canvas only shows the walk: nodes are never dragged, the view never pans or
    // zooms and no node is placed.
    CanvasInteraction interaction{.allowsNodePlacement = false, .allowsPanning = false, .allowsZooming = false};
    bool allowsNodeDragging = false;
    // Told once the canvas has a real size in a window, after each update.
    std::function<void(QWidget*)> onGeometryReady;
  };

  std::function<QWidget*(const Fields&)> make;
  std::function<void(QWidget* canvas, const Fields&)> update;

  // Over the application's chain canvas host.
  static NativeChainSimulatorCanvas host();
};
