/*
 * Makes and updates the stage's canvas through ChainCanvasHost, turning the fields into a
 * configuration the same way in both cases.
 */
#include "ChainWorkspace/NativeChainSimulatorCanvas.hpp"

#include "ChainWorkspace/ChainCanvasHost.hpp"

namespace {

ChainCanvasHost::Configuration configuration(const NativeChainSimulatorCanvas::Fields& fields) {
  ChainCanvasHost::Configuration configuration;
  configuration.style = fields.style;
  configuration.presentation = fields.presentation;
  configuration.fitBounds = fields.fitBounds;
  configuration.interaction = fields.interaction;
  configuration.allowsNodeDragging = fields.allowsNodeDragging;
  configuration.onGeometryReady = fields.onGeometryReady;
  return configuration;
}

} // namespace

NativeChainSimulatorCanvas NativeChainSimulatorCanvas::host() {
  return {[](const Fields& fields) -> QWidget* { return new ChainCanvasHost(fields.document, configuration(fields)); },
          [](QWidget* canvas, const Fields& fields) {
            // The cast is unchecked, so update() may only be given a canvas that came from this
            // make(). The document is set only when it is a different object, and before the
            // configuration that goes with it.
            auto* host = static_cast<ChainCanvasHost*>(canvas);
            if (host->document() != fields.document) host->setDocument(fields.document);
            host->setConfiguration(configuration(fields));
          }};
}
