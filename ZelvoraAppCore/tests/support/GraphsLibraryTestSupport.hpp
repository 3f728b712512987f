#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "Graphs/GraphsDocument.hpp"
#include "Library/GraphLibraryStore.hpp"
#include "Library/GraphsLibraryController.hpp"
#include "GraphsDocumentFixtures.hpp"

namespace zelvora::test {

// One window's graphs document and library controller over a shared store. The samples are the
// window's list, handed out by its loader.
struct GraphsLibraryWindow {
  std::shared_ptr<GraphsSource> source = graphsSource();
  std::shared_ptr<GraphsDocument> document = std::make_shared<GraphsDocument>(source, GraphsDocument::starter, false);
  std::vector<GraphsLibraryEntry> samples;
  std::vector<std::string> completed;
  std::shared_ptr<GraphsLibraryController> library;

  explicit GraphsLibraryWindow(GraphLibraryStore& store)
      : library(std::make_shared<GraphsLibraryController>(document, store, [this]() -> QCoro::Task<std::vector<GraphsLibraryEntry>> {
          // A copy: this QCoro moves from a named value it returns.
          co_return std::vector<GraphsLibraryEntry>(samples);
        })) {
    library->onModalOperationCompleted = [this](const std::string& operation) { completed.push_back(operation); };
  }
  GraphsLibraryWindow(const GraphsLibraryWindow&) = delete;
  GraphsLibraryWindow& operator=(const GraphsLibraryWindow&) = delete;

  const GraphsDocument::State& state() const { return *document->state(); }
  // Moves the first node up by a half: an edit that makes the graph differ from its saved text.
  bool nudge() {
    const ChainCanvasSnapshot::Node& node = state().graph.nodes.at(0);
    return document->mutate({GraphsMutation::MoveNode{node.id, {node.x, node.y + 0.5}}});
  }
};

// A temporary storage folder with the store of "this instance" over it; a second store over the
// same folder stands for another application instance.
struct GraphsLibraryFolder {
  QTemporaryDir temporary;
  std::filesystem::path folder = std::filesystem::path(temporary.path().toStdString()) / "org.zelvora.macos";
  GraphLibraryStore store{[folder = folder] { return folder; }};
  GraphLibraryStore otherInstance{[folder = folder] { return folder; }};
};

// Lets queued notifications and finished store operations arrive.
inline void settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

} // namespace zelvora::test
