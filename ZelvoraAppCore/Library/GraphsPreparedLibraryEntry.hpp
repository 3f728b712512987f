#pragma once

#include <optional>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Graphs/GraphsCoupling.hpp"

namespace zelvora {

// A library entry or sample checked and drawn, ready to open into a graphs document.
struct GraphsPreparedLibraryEntry {
  ChainCanvasSnapshot snapshot;
  bool weighted = false;
  // The live edge sample restored from the entry's builder metadata.
  std::optional<GraphsCoupling> coupling;
};

} // namespace zelvora
