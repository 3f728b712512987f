/*
 * Builds a chain's graph, then its scene and paints, within one constructor call.
 */
#include "ChainDrawing/CanvasScenePreparation.hpp"

CanvasScenePreparation::CanvasScenePreparation(ChainCanvasSnapshot snapshot, Plan plan)
    : plan_(std::move(plan)), graph_(std::move(snapshot)) {
  // Reads the members, as both parameters are moved from by now.
  scene_ = CanvasPreparedScene(NativeChainGeometry::canvasScene(graph_, plan_.layout, plan_.style, plan_.presentation, &parts_));
  scene_.prepare();
}
