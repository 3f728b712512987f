// The painter's entry points: the scene as a CanvasScene, as the JSON document (value and bytes),
// hit tests and label widths.

#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"
#include "ChainDrawing/NativeChainPaintSupport.hpp"
#include "Geometry/CanvasHitTesting.hpp"
#include "Scene/CanvasSceneJSON.hpp"
#include "Text/CanvasTextMetrics.hpp"

namespace NativeChainGeometry {

// Copies the scene and leaves the source as it was. The background is set only when the scene has
// one, so an absent background stays absent in the result.
CanvasScene toCanvasScene(const Scene& scene) {
  CanvasScene out;
  out.frame = scene.frame;
  if (scene.background) out.background = scene.background->components();
  out.visible = scene.visible;
  out.blurRadius = scene.blurRadius;
  out.opacity = scene.opacity;
  out.items = scene.items;
  return out;
}

// Spares the copy of the paint list for a scene the caller gives up. The items are taken out
// first, so the copying overload has an empty list to go through, and are put back into its
// result. A named rvalue reference is an lvalue, so the inner call picks the const overload and
// does not recurse.
CanvasScene toCanvasScene(Scene&& scene) {
  std::vector<Paint> items = std::move(scene.items);
  scene.items.clear();
  CanvasScene out = toCanvasScene(scene);
  out.items = std::move(items);
  return out;
}

// The argument is const, so this takes the copying overload and the caller's scene keeps its
// items.
std::string encode(const Scene& scene) { return CanvasSceneJSON::encode(toCanvasScene(scene)); }

CanvasScene canvasScene(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                        const NativeChainCanvasPresentation& presentation) {
  // The scene built here is a temporary, so the moving overload is chosen and the paints are not
  // copied.
  return toCanvasScene(scene(snapshot, viewport, style, presentation));
}

std::string exportSceneData(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                            const NativeChainCanvasPresentation& presentation) {
  return encode(scene(snapshot, viewport, style, presentation));
}

zelvora::EngineJSON sceneJSON(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                              const NativeChainCanvasPresentation& presentation) {
  // Goes through the encoded text and parses it back, so the value is read from the same document
  // that exportSceneData gives for these arguments.
  return zelvora::EngineJSON::decode(exportSceneData(snapshot, viewport, style, presentation));
}

CanvasScene canvasScene(const NativeChainGraph& graph, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                        const NativeChainCanvasPresentation& presentation, SceneParts* parts) {
  return toCanvasScene(scene(graph.snapshot(), viewport, style, presentation, parts));
}

zelvora::EngineJSON sceneJSON(const NativeChainGraph& graph, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                              const NativeChainCanvasPresentation& presentation) {
  return sceneJSON(graph.snapshot(), viewport, style, presentation);
}

CanvasScene gridScene(const NativeChainGraph& graph, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                      const NativeChainCanvasPresentation& presentation) {
  return gridScene(graph.snapshot(), viewport, style, presentation);
}

std::optional<CanvasHit> hitTest(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                                 const NativeChainCanvasPresentation& presentation, double x, double y, double viewTolerance) {
  // Without a visible graph there is nothing to hit, whatever the point, so the snapshot is not
  // searched.
  if (!presentation.showGraph || presentation.walkerOnly) return std::nullopt;
  return CanvasHitTesting::hitTest(snapshot, viewport, presentation.hiddenNodeIDs, presentation.hiddenEdgeIDs, presentation, {x, y},
                                   hitTolerance, viewTolerance);
}

std::unordered_map<std::string, double> labelWidths(const ChainCanvasSnapshot& snapshot) {
  NativeChainPaintSupport::assertMainThread();
  std::unordered_map<std::string, double> widths;
  for (const ChainCanvasSnapshot::Edge& edge : snapshot.edges) {
    // Widths are measured at the label's own font size with no viewport scale applied. If two
    // edges shared an id, the later one's width would stay.
    widths.insert_or_assign(edge.id, CanvasTextMetrics::maximumWidth(edge.label.lines, edge.label.fontSize));
  }
  return widths;
}

}  // namespace NativeChainGeometry
