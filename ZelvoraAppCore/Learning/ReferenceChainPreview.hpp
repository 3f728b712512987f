#pragma once

#include <string>

#include "Canvas/ChainCanvasProducer.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Learning/ReferenceSavedChain.hpp"

namespace zelvora {

// One saved chain drawn for a reference section: its text parsed and laid out as a canvas
// snapshot, with self-loops shown and the probability display the caller chooses (a directive's
// or the chain's own). No width, size or colour goes into it.
struct ReferenceChainPreview {
  ChainCanvasSnapshot snapshot;

  // Fails with the parser's ChainGraphError ("Line …") or the producer's ("The Chain graph is
  // invalid.").
  ReferenceChainPreview(const ReferenceSavedChain& chain, const std::string& probabilityDisplay,
                        const ChainLabelWidthMeasure& measureTextWidth);
};

} // namespace zelvora
