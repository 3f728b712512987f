/*
 * Builds a canvas style by copying a base style and replacing up to four of its colours with the
 * ones the view preferences hold. Each preference text goes through the workspace tools first and
 * is then turned from hex into a canvas colour.
 */
#include "ChainPanels/ChainCanvasStyle.hpp"

#include "Library/CanvasColorFromHex.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"

NativeChainCanvasStyle chainCanvasStyle(const zelvora::ChainWorkspaceViewPreferences& preferences,
                                        const NativeChainCanvasStyle& base) {
  const zelvora::ChainWorkspaceViewPreferencesSnapshot& snapshot = *preferences.snapshot();
  zelvora::ChainWorkspaceTools& tools = *preferences.tools();
  // Every text is parsed before anything changes, in this order.
  const zelvora::WorkspaceViewColor edge = tools.viewColor(snapshot.edgeColor);
  const zelvora::WorkspaceViewColor node = tools.viewColor(snapshot.nodeColor);
  const zelvora::WorkspaceViewColor nodeFill = tools.viewColor(snapshot.nodeFillColor);
  const zelvora::WorkspaceViewColor text = tools.viewColor(snapshot.textColor);
  NativeChainCanvasStyle style = base;
  // Each colour falls back by itself: if the edge hex gives no colour but the text hex does, the
  // text colour changes and the edge keeps the base's.
  if (const auto color = canvasColorFromHex(text.hex)) style.text = *color;
  if (const auto color = canvasColorFromHex(edge.hex)) style.edge = *color;
  if (const auto color = canvasColorFromHex(node.hex)) style.node = *color;
  if (const auto color = canvasColorFromHex(nodeFill.hex)) style.nodeFill = *color;
  return style;
}
