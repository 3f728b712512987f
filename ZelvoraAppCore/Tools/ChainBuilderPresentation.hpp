#pragma once

#include "Canvas/ChainCanvasDisplayOptions.hpp"
#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainValue.hpp"
#include "Tools/ChainBuilderKind.hpp"
#include "Tools/ChainBuilderPreview.hpp"

namespace zelvora {

// The pictures of the chain builder's families.
namespace ChainBuilderPresentation {

// Probabilities hidden, self-loops shown, the default polar curve, labels not suppressed. The
// builder catalogue draws with the same options.
const ::ChainCanvasDisplayOptions& previewDisplayOptions();

// The family built with the parameters and the system random source, drawn with the preview
// options; a built coupling is dropped. Throws the builder's or the canvas producer's error.
ChainBuilderPreview preview(ChainBuilderKind kind, const ChainObject& parameters,
                            const ::ChainLabelWidthMeasure& measureTextWidth);

} // namespace ChainBuilderPresentation

} // namespace zelvora
