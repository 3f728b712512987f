#pragma once
// The application's offer to continue a saved entry: the library's continuation panel in the
// workspace presentation, its preview a minigraph of the whole saved drawing that takes no input.

#include <QString>

#include <functional>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Library/ZelvoraLibraryModeContinuation.hpp"

class WorkspaceModeContinuationView : public ZelvoraLibraryModeContinuation {
 public:
  WorkspaceModeContinuationView(const QString& name, const ChainCanvasSnapshot& preview, const QString& savedAt,
                                const QString& reassurance, const NativeChainCanvasStyle& style,
                                std::function<void()> onStartFresh, std::function<void()> onReopen, QWidget* parent = nullptr);
};
