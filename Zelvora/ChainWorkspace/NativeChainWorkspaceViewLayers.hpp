#pragma once

#include <vector>
// The modal layers of the chain workspace screen that fade under a presence (library, continuation
// offer, tool panel, builder, clear confirmation), and the small helpers the screen's wiring
// shares. Private to the screen.

#include <optional>
#include <QPointer>
#include <string>

#include "ChainWorkspace/NativeChainWorkspaceView.hpp"
#include "Kit/ZelvoraWorkspaceRetainedModal.hpp"
#include "Workspace/ChainWorkspaceCoordinateController.hpp"

class NativeChainLibraryOverlay;
class NativeChainWorkspaceModel;

struct NativeChainWorkspaceView::Layers {
  using Offer = zelvora::ChainWorkspaceCoordinateController::ContinuationOffer;

  explicit Layers(NativeChainWorkspaceView& view);
  ~Layers();

  // Presents or dismisses each layer for the model now.
  void follow();
  // The continuation offer and the tool panel lie below the pulled panel; the builder, the clear
  // confirmation and, above everything, the library lie above it (each back to front).
  std::vector<QWidget*> middle() const;
  std::vector<QWidget*> top() const;

  NativeChainWorkspaceView& view;
  ZelvoraWorkspaceRetainedModal<bool, QWidget>* library;
  ZelvoraWorkspaceRetainedModal<Offer, QWidget>* continuation;
  ZelvoraWorkspaceRetainedModal<ShownRoute, QWidget>* tool;
  ZelvoraWorkspaceRetainedModal<bool, QWidget>* builder;
  ZelvoraWorkspaceRetainedModal<bool, QWidget>* clear;
  // The library overlay on screen, which follows the theme of the canvas.
  QPointer<NativeChainLibraryOverlay> libraryOverlay;
};

namespace NativeChainWorkspaceViewLayers {

// The live-parameter panel of the sidebar over the model's live controller; none without one.
QWidget* liveParameters(NativeChainWorkspaceView& view);
void followLiveParameters(NativeChainWorkspaceView& view, NativeChainSidebar& sidebar);
// Ends the checker's highlight when it is the given node's (any node's for none).
void endCheckerHighlight(NativeChainWorkspaceModel& model, const std::optional<std::string>& nodeID);

}  // namespace NativeChainWorkspaceViewLayers
