/*
 * Assembles one test window whose library controller never receives the document itself, only
 * callbacks that reach it through a raw pointer. Default member initialisers run in declaration
 * order, so the source exists before it parses the starter snapshot, and the snapshot before the
 * document is made from it. The constructor body then wires the controller to the caller's store,
 * so two windows built over one store share it. Tests set the sample fields and read back the load
 * count and the document's observed state.
 */
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Library/ChainLibraryStore.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceLibraryController.hpp"
#include "Workspace/ChainWorkspacePreview.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"
#include "ChainWorkspaceTestSupport.hpp"

namespace zelvora::testing {

// One chain window as the library sees it: a document, its source and tools, and its library
// controller over a shared store, wired with the functions the chain workspace model hands over.
struct ChainLibraryWindow {
  inline static const ::ChainCanvasDisplayOptions displayOptions{"fraction", "show", 0.55, false};

  std::shared_ptr<ChainWorkspaceSource> source = std::make_shared<ChainWorkspaceSource>(fixedWidth);
  std::shared_ptr<ChainWorkspaceTools> tools = std::make_shared<ChainWorkspaceTools>(fixedWidth);
  ::ChainCanvasSnapshot starter = source->parseSnapshot(std::string(ChainWorkspacePreview::defaultText), displayOptions);
  std::shared_ptr<ChainWorkspaceDocument> document = ChainWorkspaceDocument::make(starter, source->editOperations(), 0.55);
  // The sample catalogue this window fetches.
  std::vector<ChainLibraryEntry> samples;
  // When set, fetching the catalogue fails with this text.
  std::optional<std::string> samplesFailure;
  int sampleLoads = 0;
  std::shared_ptr<ChainWorkspaceLibraryController> library;

  explicit ChainLibraryWindow(ChainLibraryStore& store) {
    // The callbacks hold this raw pointer and do not keep the document alive. The controller is
    // declared after the document, so the window releases its own reference to the controller
    // first.
    ChainWorkspaceDocument* const shown = document.get();
    // Makes an opener with the flag fixed: open(false) and open(true) differ only in what
    // openEntry receives as its last argument, and both answer true whatever the document did.
    const auto open = [shown](bool asSample) {
      return [shown, asSample](const ChainLibraryEntry& entry, const ChainPreparedLibraryEntry& prepared) {
        shown->openEntry(entry, prepared.snapshot, prepared.coupling, asSample);
        return true;
      };
    };
    // The callbacks are matched by position. The one testing hasUnappliedText answers true at once
    // when no text is pending; otherwise it applies the text and passes on whether that worked.
    library = std::make_shared<ChainWorkspaceLibraryController>(
        source, tools, store, [shown] { return capture(*shown); },
        [shown] { return !shown->hasUnappliedText() || shown->applyEditorText(); },
        [shown](const ChainLibraryEntry& entry, const ChainLibraryWorkingCopy&) { shown->attachLibraryEntry(entry); }, open(false),
        [shown](const std::string& name) { shown->detachLibraryEntry(name); },
        [shown](const std::string& text, bool isError) { shown->showMessage(text, isError); }, open(true),
        [this] { return loadSamples(this); });
  }
  // The sample loader captures this window's address, so a copy would share a controller that
  // still reads the original's samples.
  ChainLibraryWindow(const ChainLibraryWindow&) = delete;
  ChainLibraryWindow& operator=(const ChainLibraryWindow&) = delete;

  static ChainLibraryWorkingCopy capture(const ChainWorkspaceDocument& document) {
    const ChainWorkspaceDocument::State& state = *document.state();
    // Filled by position, so the order must follow the working copy's fields. The draft settings
    // come from the document, the rest from its current state.
    return {state.identityToken, state.graph,          state.editorText,       state.name,         state.basedOnName,
            state.libraryEntry,  document.draftSettings(), state.dynamicsMetadata, state.graphCoupling};
  }
  // A coroutine keeps only the pointer it is given, so the window has to outlive the task.
  static QCoro::Task<std::vector<ChainLibraryEntry>> loadSamples(ChainLibraryWindow* window) {
    // Counted before the failure check, so a failed fetch counts too.
    ++window->sampleLoads;
    // Thrown inside a coroutine, so the error reaches whoever awaits the task.
    if (window->samplesFailure) throw std::runtime_error(*window->samplesFailure);
    // A copy: this QCoro moves from a returned lvalue.
    std::vector<ChainLibraryEntry> samples = window->samples;
    co_return samples;
  }

  const ChainWorkspaceDocument::State& state() const { return *document->state(); }
  std::string message() const { return *document->message(); }
  bool hasError() const { return *document->hasError(); }
  // Types the text and applies it.
  bool edit(const std::string& text) {
    document->setEditorText(text);
    return document->applyEditorText();
  }
};

} // namespace zelvora::testing
