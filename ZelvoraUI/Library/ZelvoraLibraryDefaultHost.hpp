#pragma once
// How the view library's own library sheets are made: the library views in the default
// presentation, previews drawn by a chain canvas preview that logs a drawing it cannot make, and
// no modal focus bookkeeping.

#include <QString>

#include <functional>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Library/ZelvoraLibraryBrowser.hpp"
#include "Library/ZelvoraLibraryCard.hpp"
#include "Library/ZelvoraLibraryDelete.hpp"
#include "Library/ZelvoraLibraryModeContinuation.hpp"
#include "Library/ZelvoraLibrarySave.hpp"

struct ZelvoraLibraryDefaultHost {
  static ZelvoraLibraryBrowser* makeBrowser(ZelvoraLibraryBrowser::Fields fields);
  static QWidget* makeCard(ZelvoraLibraryCard::Fields fields);
  static ZelvoraLibrarySave* makeSave(ZelvoraLibrarySave::Fields fields);
  static ZelvoraLibraryDelete* makeDelete(ZelvoraLibraryDelete::Fields fields);
  static ZelvoraLibraryModeContinuation* makeContinuation(const QString& name, const ChainCanvasSnapshot& preview,
                                                          const QString& savedAt, const QString& reassurance,
                                                          const NativeChainCanvasStyle& style, std::function<void()> onStartFresh,
                                                          std::function<void()> onReopen, const char* previewLog);
  // The whole saved drawing fitted into the space given, nothing dimmed or annotated; a drawing
  // that cannot be made is logged in `logFormat` (one "%s": the error's description).
  static QWidget* minigraph(const ChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style, const char* logFormat);
  // No focus registry: nothing to begin or drop.
  static std::function<void()> beginSession(QWidget*, const QString&, const QString&) { return {}; }
};
