#pragma once

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainGraph.hpp"

namespace zelvora {

// A chain built from a family and its parameters, with its drawing.
struct ChainBuilderPreview {
  ::ChainGraph graph;
  ::ChainCanvasSnapshot snapshot;
};

} // namespace zelvora
