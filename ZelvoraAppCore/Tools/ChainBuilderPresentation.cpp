/*
 * Builds a family's chain under its raw value, then hands the graph to the canvas producer for
 * drawing.
 */
#include "Tools/ChainBuilderPresentation.hpp"

#include <optional>
#include <string>

#include "Chain/ChainBuilders.hpp"
#include "Tools/SystemRandomUnit.hpp"

namespace zelvora {

// Built on the first call and shared afterwards, so the returned reference stays valid.
const ::ChainCanvasDisplayOptions& ChainBuilderPresentation::previewDisplayOptions() {
  static const ::ChainCanvasDisplayOptions options{"hide", "show", std::nullopt, false};
  return options;
}

ChainBuilderPreview ChainBuilderPresentation::preview(ChainBuilderKind kind, const ChainObject& parameters,
                                                      const ::ChainLabelWidthMeasure& measureTextWidth) {
  ::ChainBuiltGraph built = ChainBuilders::build(kind.rawValue(), ChainValue::object(parameters), &systemRandomUnit);
  ::ChainCanvasSnapshot snapshot = ChainCanvasProducer::snapshot(built.graph, previewDisplayOptions(), std::nullopt,
                                                                 std::nullopt, false, std::nullopt, measureTextWidth);
  // The graph may be moved out only now, because the snapshot above is drawn from it.
  return {std::move(built.graph), std::move(snapshot)};
}

} // namespace zelvora
