#pragma once
// How the dynamics surface reaches the workspace's chain canvas for its calculator graph: what it
// hands the canvas on every frame, and the two operations that make the canvas and update it.
// The workspace supplies them over its canvas host; tests supply a stand-in.

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "Canvas/CanvasHistory.hpp"
#include "Canvas/CanvasInteraction.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Shell/NativePerformanceRecorder.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

struct NativeChainDynamicsGraphCanvas {
  // The bounds to show of a snapshot in a view of a size, when the document stores no viewport.
  using FitBounds = std::function<ChainBounds(const ChainCanvasSnapshot&, QSizeF)>;

  struct Fields {
    std::shared_ptr<zelvora::ChainWorkspaceDocument> document;
    NativeChainCanvasStyle style;
    NativeChainCanvasPresentation presentation;
    FitBounds fitBounds;
    QPointer<NativePerformanceRecorder> performance;
    std::function<void(const std::string&)> onNodeClick;
    std::function<void(const std::string&)> onEdgeClick;
    std::function<void()> onBackgroundClick;
    bool allowsNodeDragging = false;
    bool allowsDrawingOverflow = true;
    CanvasInteraction interaction;
    CanvasHistory history;
    // After every applied paint, with the opacity the presentation was painted at (its opacity
    // times the canvas opacity of the environment); absent while nobody waits for a paint.
    std::function<void(double)> onPaintApplied;
  };

  // Makes the canvas under `parent` with the first fields.
  std::function<QWidget*(const Fields&, QWidget* parent)> make;
  // Hands the canvas the fields of a later frame.
  std::function<void(QWidget* canvas, const Fields&)> update;

  // Over the application's chain canvas host; a canvas given a recorder records into this one.
  static NativeChainDynamicsGraphCanvas host(std::shared_ptr<NativePerformanceRecorder> performance);
};
