#pragma once
// How the application's library sheets are made: the workspace library adapters, previews drawn
// by the tool minigraph, and focus sessions begun with the screen's modal focus registry so that
// keyboard focus returns to the card control that opened a form.

#include <QString>

#include <functional>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Library/ZelvoraLibraryBrowser.hpp"
#include "Library/ZelvoraLibraryCard.hpp"
#include "Library/ZelvoraLibraryDelete.hpp"
#include "Library/ZelvoraLibraryModeContinuation.hpp"
#include "Library/ZelvoraLibrarySave.hpp"

struct WorkspaceLibraryHost {
  static ZelvoraLibraryBrowser* makeBrowser(ZelvoraLibraryBrowser::Fields fields);
  static QWidget* makeCard(ZelvoraLibraryCard::Fields fields);
  static ZelvoraLibrarySave* makeSave(ZelvoraLibrarySave::Fields fields);
  static ZelvoraLibraryDelete* makeDelete(ZelvoraLibraryDelete::Fields fields);
  static ZelvoraLibraryModeContinuation* makeContinuation(const QString& name, const ChainCanvasSnapshot& preview,
                                                          const QString& savedAt, const QString& reassurance,
                                                          const NativeChainCanvasStyle& style, std::function<void()> onStartFresh,
                                                          std::function<void()> onReopen, const char* previewLog);
  // The tool minigraph of the whole saved drawing, nothing selected, hovered or lit.
  static QWidget* minigraph(const ChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style, const char* logFormat = nullptr);
  // Begins the session with the registry of `reader`'s screen, if it has one; the answer drops the
  // modal's mark and session again (nothing without a registry).
  static std::function<void()> beginSession(QWidget* reader, const QString& modalID, const QString& openerID);
};
