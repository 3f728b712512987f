/*
 * Adapts the dynamics surface's fields to the chain canvas host. Both operations from host() build
 * a complete configuration through one helper, so creation and update treat the fields alike; the
 * document travels separately, through the constructor or setDocument().
 */
#include "Dynamics/NativeChainDynamicsGraphCanvas.hpp"

#include "ChainWorkspace/ChainCanvasHost.hpp"

namespace {

ChainCanvasHost::Configuration configuration(const NativeChainDynamicsGraphCanvas::Fields& fields,
                                             const std::shared_ptr<NativePerformanceRecorder>& performance) {
  ChainCanvasHost::Configuration configuration;
  configuration.style = fields.style;
  configuration.presentation = fields.presentation;
  configuration.fitBounds = [fit = fields.fitBounds](const ChainCanvasSnapshot& snapshot, CanvasSize size) {
    return fit(snapshot, QSizeF(size.width, size.height));
  };
  configuration.onNodeClick = fields.onNodeClick;
  configuration.onEdgeClick = fields.onEdgeClick;
  configuration.onBackgroundClick = fields.onBackgroundClick;
  // The fields' recorder is only a switch: when it is set, the recorder captured by host() is
  // assigned, and a null or destroyed one leaves the default.
  if (fields.performance) configuration.performance = performance;
  configuration.allowsNodeDragging = fields.allowsNodeDragging;
  configuration.allowsDrawingOverflow = fields.allowsDrawingOverflow;
  configuration.interaction = fields.interaction;
  configuration.history = fields.history;
  configuration.onPaintApplied = fields.onPaintApplied;
  return configuration;
}

} // namespace

NativeChainDynamicsGraphCanvas NativeChainDynamicsGraphCanvas::host(std::shared_ptr<NativePerformanceRecorder> performance) {
  return {[performance](const Fields& fields, QWidget* parent) -> QWidget* {
            return new ChainCanvasHost(fields.document, configuration(fields, performance), parent);
          },
          [performance](QWidget* canvas, const Fields& fields) {
            // The cast relies on the canvas coming from the make operation above. The document is
            // replaced only when its pointer differs.
            auto* host = static_cast<ChainCanvasHost*>(canvas);
            if (host->document() != fields.document) host->setDocument(fields.document);
            host->setConfiguration(configuration(fields, performance));
          }};
}
