/*
 * Answers each request for a library sheet with a new workspace adapter, and supplies the preview
 * drawings and focus sessions that go with them. The factories move their fields into the adapter
 * and give it no parent, so the caller has to place the returned widget or delete it. A focus
 * session is kept in the registry found from the reader, not here, and ends when the function
 * returned by beginSession runs.
 */
#include "Library/WorkspaceLibraryHost.hpp"

#include <QPointer>

#include "ChainWorkspace/NativeChainToolMinigraph.hpp"
#include "ChainWorkspace/NativeChainToolMinigraphView.hpp"
#include "Library/WorkspaceLibraryBrowser.hpp"
#include "Library/WorkspaceLibraryCard.hpp"
#include "Library/WorkspaceLibraryDelete.hpp"
#include "Library/WorkspaceLibrarySave.hpp"
#include "Library/WorkspaceModeContinuationView.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"

ZelvoraLibraryBrowser* WorkspaceLibraryHost::makeBrowser(ZelvoraLibraryBrowser::Fields fields) {
  return new WorkspaceLibraryBrowser(std::move(fields));
}

QWidget* WorkspaceLibraryHost::makeCard(ZelvoraLibraryCard::Fields fields) { return new WorkspaceLibraryCard(std::move(fields)); }

ZelvoraLibrarySave* WorkspaceLibraryHost::makeSave(ZelvoraLibrarySave::Fields fields) {
  return new WorkspaceLibrarySave(std::move(fields));
}

ZelvoraLibraryDelete* WorkspaceLibraryHost::makeDelete(ZelvoraLibraryDelete::Fields fields) {
  return new WorkspaceLibraryDelete(std::move(fields));
}

ZelvoraLibraryModeContinuation* WorkspaceLibraryHost::makeContinuation(const QString& name, const ChainCanvasSnapshot& preview,
                                                                       const QString& savedAt, const QString& reassurance,
                                                                       const NativeChainCanvasStyle& style,
                                                                       std::function<void()> onStartFresh,
                                                                       std::function<void()> onReopen, const char*) {
  return new WorkspaceModeContinuationView(name, preview, savedAt, reassurance, style, std::move(onStartFresh), std::move(onReopen));
}

QWidget* WorkspaceLibraryHost::minigraph(const ChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style, const char*) {
  NativeChainToolMinigraph drawing;
  drawing.graph = snapshot;
  drawing.graphBounds = snapshot.bounds;
  drawing.style = style;
  return drawing.makeView();
}

std::function<void()> WorkspaceLibraryHost::beginSession(QWidget* reader, const QString& modalID, const QString& openerID) {
  // The returned function may run after the registry is gone; the QPointer then reads as null and
  // the function does nothing.
  QPointer<WorkspaceModalFocusRegistry> registry = WorkspaceModalFocusRegistry::environmentValue(reader);
  // Without a registry the answer is an empty std::function, which throws when called, so a caller
  // must test it first.
  if (registry == nullptr) return {};
  registry->beginSession(modalID, openerID);
  return [registry, modalID] {
    if (registry == nullptr) return;
    // Both entries are keyed by the modal ID, so a second run finds nothing to erase unless a new
    // session has begun under it.
    registry->mounted.erase(modalID);
    registry->sessions.erase(modalID);
  };
}
