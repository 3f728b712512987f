#pragma once
// The layout rules of the starting-distribution panel: the shown parts of the starting vector
// (entries, and runs of zeros collapsed into one), the size of the panel's stage, and where the
// mass editor card goes beside the node it edits.

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainPoint.hpp"
#include "Tools/ChainStartingDraft.hpp"

#include <QPointF>
#include <QSizeF>

#include <optional>
#include <vector>

// One shown piece of the starting vector: an entry, or a run of `zeros` zero entries.
struct ZelvoraStartingDistributionVectorPart {
  std::optional<zelvora::ChainStartingDraft::Entry> entry;
  int zeros = 0;
};

namespace ZelvoraStartingDistributionLayout {

// Entries whose numerator text is exactly "0" collapse, with their zero neighbours, into runs.
std::vector<ZelvoraStartingDistributionVectorPart> vectorParts(const std::vector<zelvora::ChainStartingDraft::Entry>& entries);
QSizeF stageSize(QSizeF available);
// The centre of the editor card, in canvas coordinates.
QPointF panelPlacement(const std::optional<ChainCanvasSnapshot::Node>& anchor, const ChainBounds& bounds, double nodeRadius,
                       QSizeF card, QSizeF canvas);

}  // namespace ZelvoraStartingDistributionLayout
