#pragma once
// The canvas colour of one colour choice of a workspace's view preferences, through the
// preferences' own colour reader; a choice that is empty or not a colour gives the style's
// background for the node fill and its graph colour otherwise. A failure of the colour reader
// passes on.

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Library/CanvasColorFromHex.hpp"
#include "Workspace/WorkspaceViewPreferences.hpp"

template <class Snapshot>
CanvasColor preferenceCanvasColor(const zelvora::WorkspaceViewPreferences<Snapshot>& preferences, zelvora::WorkspaceColorField field,
                                  const NativeChainCanvasStyle& style) {
  const CanvasColor fallback = field == zelvora::WorkspaceColorField::nodeFillColor ? style.background : style.graph;
  const zelvora::WorkspaceViewColor parsed = preferences.parseColor()(zelvora::colorText(*preferences.snapshot(), field));
  return canvasColorFromHex(parsed.hex).value_or(fallback);
}
