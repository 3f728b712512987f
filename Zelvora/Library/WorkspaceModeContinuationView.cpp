/*
 * Passes the texts and both callbacks straight through to the library panel, and supplies the
 * preview as a factory that builds a minigraph when it is called.
 */
#include "Library/WorkspaceModeContinuationView.hpp"

#include "Library/WorkspaceLibraryPresentation.hpp"
#include "Library/WorkspaceLibraryHost.hpp"

// The factory captures the snapshot and the style by value, because the references given to this
// constructor may no longer be valid when the factory runs.
WorkspaceModeContinuationView::WorkspaceModeContinuationView(const QString& name, const ChainCanvasSnapshot& preview,
                                                             const QString& savedAt, const QString& reassurance,
                                                             const NativeChainCanvasStyle& style,
                                                             std::function<void()> onStartFresh, std::function<void()> onReopen,
                                                             QWidget* parent)
    : ZelvoraLibraryModeContinuation({name, savedAt, reassurance, std::move(onStartFresh), std::move(onReopen),
                                      [preview, style] { return WorkspaceLibraryHost::minigraph(preview, style); }},
                                     workspaceLibraryPresentation(), parent) {}
