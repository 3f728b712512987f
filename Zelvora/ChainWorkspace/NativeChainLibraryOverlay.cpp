/*
 * Gives the generic overlay the callbacks it runs on: two cancels that go to the controller and
 * three factories that make the browser, the save form and the delete confirmation.
 */
#include "ChainWorkspace/NativeChainLibraryOverlay.hpp"

#include "Library/NativeChainLibraryViews.hpp"

using zelvora::ChainWorkspaceLibraryController;

// Puts the caller's style in a shared box first, because the private constructor needs one box for
// both the factories and the member.
NativeChainLibraryOverlay::NativeChainLibraryOverlay(std::shared_ptr<ChainWorkspaceLibraryController> controller,
                                                     WorkspaceModalFocusRegistry* focusRegistry, NativeChainCanvasStyle style,
                                                     QWidget* parent, std::shared_ptr<ZelvoraFrameClock> clock)
    : NativeChainLibraryOverlay(std::move(controller), focusRegistry, std::make_shared<NativeChainCanvasStyle>(std::move(style)), parent,
                                std::move(clock)) {}

// The browser and save factories hold the same box as style_, so they read what setStyle last
// wrote when they run. The base is built before style_, so the move comes after the lambdas have
// copied the pointer. The controller is copied, not moved: argument order is unspecified.
NativeChainLibraryOverlay::NativeChainLibraryOverlay(std::shared_ptr<ChainWorkspaceLibraryController> controller,
                                                     WorkspaceModalFocusRegistry* focusRegistry,
                                                     std::shared_ptr<NativeChainCanvasStyle> style, QWidget* parent,
                                                     std::shared_ptr<ZelvoraFrameClock> clock)
    : WorkspaceLibraryOverlay(
          controller, focusRegistry, [controller] { controller->cancelSave(); }, [controller] { controller->cancelDelete(); },
          [controller, style]() -> QWidget* { return new NativeChainLibraryBrowserView(controller, *style, false); },
          [controller, style](const SaveSession& session) -> QWidget* { return new NativeChainLibrarySaveView(controller, *style, session); },
          [controller](const DeleteSession& session) -> QWidget* { return new NativeChainLibraryDeleteView(controller, session); }, parent,
          std::move(clock)),
      style_(std::move(style)) {}

NativeChainLibraryOverlay::~NativeChainLibraryOverlay() = default;
