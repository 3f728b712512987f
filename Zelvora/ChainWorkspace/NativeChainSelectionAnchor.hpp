#pragma once
// Where the positioned inspector of the chain canvas attaches: the point beside the selected node or
// edge at which the inspector menu goes, in the coordinates of the host rectangle (origin top left).

#include <optional>
#include <string>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainPoint.hpp"

namespace zelvora {
class ChainWorkspaceCoreAdapter;
}

// Nothing without a selected node or edge, and nothing for a canvas, host, viewport or menu length
// that is not finite and positive, or an origin that is not finite: the inspector then stays
// unplaced. The menu keeps clear of `controls` (in host coordinates) where it can. The graph bounds are fitted into the canvas frame with one uniform scale, centred on
// both axes, y pointing down. Throws the viewport's error for bounds it cannot show and the
// adapter's error for a graph JSON it cannot read.
std::optional<QPointF> nativeChainSelectionAnchor(const ChainCanvasSnapshot& snapshot, const std::optional<std::string>& selectedNodeID,
                                                  const std::optional<std::string>& selectedEdgeID, const ChainBounds& graphBounds,
                                                  const QRectF& canvasFrame, const QRectF& hostRect, const QSizeF& viewportSize,
                                                  const QSizeF& menuSize, double curveStrength, zelvora::ChainWorkspaceCoreAdapter& source,
                                                  const std::vector<ChainBounds>& controls = {});
