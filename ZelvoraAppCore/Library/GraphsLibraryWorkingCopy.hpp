#pragma once

#include <optional>
#include <string>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"
#include "Library/GraphsLibraryEntry.hpp"

namespace zelvora {

// What the graphs document hands the library when a save or a comparison is due.
struct GraphsLibraryWorkingCopy {
  std::string identityToken;
  // The drawing of the current graph; left out of equality.
  ChainCanvasSnapshot graph;
  std::string editorText;
  std::string editorGraphText;
  // The canonical graph text a save stores.
  std::string canonicalText;
  bool weighted = false;
  std::string name;
  std::string basedOnName;
  // The saved entry being edited; absent for a graph never saved.
  std::optional<GraphsLibraryEntry> editingEntry;
  // The settings text {"angularDivisions", "builder", "weighted"}.
  std::string settings;
  // The builder metadata a save stores.
  std::optional<EngineJSON> builder;

  // Every field but the drawing.
  friend bool operator==(const GraphsLibraryWorkingCopy& lhs, const GraphsLibraryWorkingCopy& rhs);
};

} // namespace zelvora
