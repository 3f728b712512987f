#pragma once
// The chain canvas's style under the user's four colour choices (edges, node outlines, node fill,
// text) laid over a base style, the light or the dark built-in one. A choice that is empty or not
// a colour keeps the base's colour; the colour parser's failure passes to the caller.

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Workspace/ChainWorkspaceViewPreferences.hpp"

NativeChainCanvasStyle chainCanvasStyle(const zelvora::ChainWorkspaceViewPreferences& preferences,
                                        const NativeChainCanvasStyle& base);
