#pragma once
// The graph canvas's style under the user's four colour choices (edges, node outlines, node fill,
// text) laid over a base style, the light or the dark built-in one. A choice that is empty or not a
// colour keeps the base's colour; a chosen colour is always opaque.

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Graphs/GraphsPreferences.hpp"

NativeChainCanvasStyle graphsCanvasStyle(const zelvora::GraphsPreferences& preferences, const NativeChainCanvasStyle& base);
