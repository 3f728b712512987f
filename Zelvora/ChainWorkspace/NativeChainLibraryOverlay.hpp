#pragma once
// The chain workspace's library over its window: the generic library overlay bound to the chain
// library controller, showing the chain browser (without its search field and sort control), the
// chain save form and the chain delete confirmation, whose cancels are the controller's. The
// contents are made anew from the overlay's inputs each time a layer is built, so a change of
// canvas style reaches the previews built after it. Main thread only.

#include <memory>

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Library/ChainLibraryWorkingCopy.hpp"
#include "Library/WorkspaceLibraryOverlay.hpp"
#include "Workspace/ChainWorkspaceLibraryController.hpp"

class NativeChainLibraryOverlay
    : public WorkspaceLibraryOverlay<zelvora::ChainLibraryEntry, ::ChainCanvasSnapshot, zelvora::ChainLibraryWorkingCopy> {
 public:
  NativeChainLibraryOverlay(std::shared_ptr<zelvora::ChainWorkspaceLibraryController> controller,
                            WorkspaceModalFocusRegistry* focusRegistry, NativeChainCanvasStyle style, QWidget* parent = nullptr,
                            std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  ~NativeChainLibraryOverlay() override;

  // The style the next contents are made with.
  void setStyle(NativeChainCanvasStyle style) { *style_ = std::move(style); }
  const NativeChainCanvasStyle& style() const { return *style_; }

 private:
  NativeChainLibraryOverlay(std::shared_ptr<zelvora::ChainWorkspaceLibraryController> controller,
                            WorkspaceModalFocusRegistry* focusRegistry, std::shared_ptr<NativeChainCanvasStyle> style, QWidget* parent,
                            std::shared_ptr<ZelvoraFrameClock> clock);

  std::shared_ptr<NativeChainCanvasStyle> style_;
};
