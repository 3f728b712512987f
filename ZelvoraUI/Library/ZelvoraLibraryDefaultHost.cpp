/*
 * Assembles the library views with a default-constructed presentation, one per view. The views are
 * created without a parent, so whoever receives one has to place it in a widget tree or delete it.
 * The continuation panel gets its preview as a function that calls minigraph when the panel is
 * built.
 */
#include "Library/ZelvoraLibraryDefaultHost.hpp"

#include <QtGlobal>

#include "ChainDrawing/NativeChainCanvasPreview.hpp"
#include "Concurrency/CancellationError.hpp"
#include "Library/ZelvoraLibraryPresentation.hpp"

ZelvoraLibraryBrowser* ZelvoraLibraryDefaultHost::makeBrowser(ZelvoraLibraryBrowser::Fields fields) {
  return new ZelvoraLibraryBrowser(std::move(fields), ZelvoraLibraryPresentation());
}

QWidget* ZelvoraLibraryDefaultHost::makeCard(ZelvoraLibraryCard::Fields fields) {
  return new ZelvoraLibraryCard(std::move(fields), ZelvoraLibraryPresentation());
}

ZelvoraLibrarySave* ZelvoraLibraryDefaultHost::makeSave(ZelvoraLibrarySave::Fields fields) {
  return new ZelvoraLibrarySave(std::move(fields), ZelvoraLibraryPresentation());
}

ZelvoraLibraryDelete* ZelvoraLibraryDefaultHost::makeDelete(ZelvoraLibraryDelete::Fields fields) {
  return new ZelvoraLibraryDelete(std::move(fields), ZelvoraLibraryPresentation());
}

ZelvoraLibraryModeContinuation* ZelvoraLibraryDefaultHost::makeContinuation(const QString& name, const ChainCanvasSnapshot& preview,
                                                                            const QString& savedAt, const QString& reassurance,
                                                                            const NativeChainCanvasStyle& style,
                                                                            std::function<void()> onStartFresh,
                                                                            std::function<void()> onReopen, const char* previewLog) {
  // Filled by position, in the order the panel's Fields declares: the first three are all strings,
  // so swapping them would still compile. The snapshot and style are copied into the preview
  // function, but previewLog is captured as a bare pointer.
  return new ZelvoraLibraryModeContinuation(
      {name, savedAt, reassurance, std::move(onStartFresh), std::move(onReopen),
       [preview, style, previewLog] { return minigraph(preview, style, previewLog); }},
      ZelvoraLibraryPresentation());
}

// Fills in one content value and hands it over whole. The error handler keeps only the logFormat
// pointer, so the text must outlive the preview; a string literal does.
QWidget* ZelvoraLibraryDefaultHost::minigraph(const ChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style,
                                              const char* logFormat) {
  auto* preview = new NativeChainCanvasPreview;
  NativeChainCanvasPreview::Content content;
  content.snapshot = snapshot;
  content.style = style;
  // The viewport is the drawing's own bounds, so the preview covers the whole drawing instead of
  // the part last looked at.
  content.viewport = snapshot.bounds;
  content.presentation = NativeChainCanvasPresentation::minigraph(snapshot, std::nullopt, std::nullopt, {}, false);
  content.allowsDrawingOverflow = true;
  content.reducedMotion = true;
  content.onError = [logFormat](std::exception_ptr error) { qWarning(logFormat, zelvora::errorDescription(error).c_str()); };
  preview->setContent(std::move(content));
  return preview;
}
