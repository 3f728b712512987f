/*
 * Draws a saved chain by parsing its text into a graph and handing that to the canvas producer.
 * This happens in the member initializer, so an exception from either step means no preview object
 * exists.
 */
#include "Learning/ReferenceChainPreview.hpp"

#include "Chain/ChainTextParser.hpp"

namespace zelvora {

namespace {

ChainCanvasSnapshot draw(const ReferenceSavedChain& chain, const std::string& probabilityDisplay,
                         const ChainLabelWidthMeasure& measureTextWidth) {
  const ChainGraph graph = ChainTextParser::parse(chain.text);
  // The caller's display text goes in as given; nothing here checks it.
  const ChainCanvasDisplayOptions options{probabilityDisplay, "show", std::nullopt, false};
  return ChainCanvasProducer::snapshot(graph, options, std::nullopt, std::nullopt, false, std::nullopt,
                                       measureTextWidth);
}

} // namespace

ReferenceChainPreview::ReferenceChainPreview(const ReferenceSavedChain& chain, const std::string& probabilityDisplay,
                                             const ChainLabelWidthMeasure& measureTextWidth)
    : snapshot(draw(chain, probabilityDisplay, measureTextWidth)) {}

} // namespace zelvora
