#pragma once
// The chain painter: a chain snapshot seen through a viewport, with a style and a presentation,
// becomes one scene of paints in view points (origin top left, y down), back to front. The scene
// is handed out as a CanvasScene, as the JSON scene document (an EngineJSON value or UTF-8 bytes)
// and answers hit tests. Every invalid value met while building throws
// CanvasGeometryError::invalidGeometry naming the item; no partial scene is returned. A whole scene
// is built on any thread (an Apply builds it on its worker); the forms that change a shown scene
// in place (a walk's frame, a drag step) are main thread only.
//
// Path data is SVG command text from "M ", " L ", " Q ", " A " and " Z", numbers separated by single
// spaces in their shortest round-trip form with ".0" on whole values. Text is never laid out by a
// reader: every text paint carries one glyph per character with its own baseline and rotation.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDrawing/NativeChainSnapshotChanges.hpp"
#include "Engine/EngineJSON.hpp"
#include "Geometry/CanvasHit.hpp"
#include "Scene/CanvasScene.hpp"

class NativeChainGraph;

namespace CanvasTextMetrics {
struct Metrics;
}

namespace NativeChainGeometry {

// The painter writes the drawing library's paint record; it leaves miterLimit, nonScalingStroke
// and fontStyle absent.
using Paint = CanvasPaint;
using Glyph = CanvasPaint::Glyph;
using Clip = CanvasPaint::Clip;

// The chain scene document.
struct Scene {
  using Frame = CanvasScene::Frame;

  Frame frame;
  bool visible = true;
  // Absent for a walker-only scene.
  std::optional<CanvasColor> background;
  double opacity = 1;
  double blurRadius = 0;
  std::vector<Paint> items;

  friend bool operator==(const Scene&, const Scene&) = default;
};

// The paints of one edge label, and the shapes its text cuts out of the edge line.
struct LabelPaints {
  std::vector<Paint> paints;
  std::vector<Paint> backdrops;
};

// The graph-space edge width hit tests use.
inline constexpr double hitTolerance = 0.055;

// Where a scene's edges, states and walker lie among its items: the item of each edge of the
// snapshot (none for a hidden one, and none at all while the edges are drawn in one group), the
// item of each state (none for a hidden one), and the first of the walker's paints, which come last.
struct SceneParts {
  std::vector<std::optional<std::size_t>> edgeItems;
  std::vector<std::optional<std::size_t>> nodeItems;
  bool edgesGrouped = false;
  std::size_t walkerItem = 0;
};

// The scene forms. Each builds the scene anew; `parts`, when given, receives where its edges and
// walker lie.
Scene scene(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
            const NativeChainCanvasPresentation& presentation, SceneParts* parts = nullptr);
// What `scene` gives beside its items (frame, background, visibility, opacity, blur), with none.
Scene sceneShell(const CanvasViewport& viewport, const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation);
// Whether two presentations differ in the walker (point, current state, halo, scale, brightness)
// and the edges' annotations alone: a walk changes only these from frame to frame.
bool differsInWalkOnly(const NativeChainCanvasPresentation& before, const NativeChainCanvasPresentation& after);
// Brings the scene made for `before` (with its parts) to what `after`, which differs from it in
// the walk alone, draws: the edges whose annotation changed and the walker are made anew, every
// other item is kept. The edges must not be grouped. `changed`, when given, receives the places of
// the items made anew.
void updateWalk(CanvasScene& scene, const SceneParts& parts, const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& before,
                const NativeChainCanvasPresentation& after, std::vector<std::size_t>* changed = nullptr);
// The paints, by their places among the scene's items, that bring the scene made (with `parts`)
// for an earlier snapshot to what `snapshot` draws with the same viewport, style and presentation,
// where `snapshot` differs from the earlier one by `changes` alone, as a node drag changes the moved
// state and its edges: those states and edges made anew. Nothing when that scene cannot be brought
// along in place: its edges are grouped or cut out of the states' discs, or a changed state also
// places a walker or a preview mark.
std::optional<std::vector<std::pair<std::size_t, Paint>>> placedPaints(const SceneParts& parts, const ChainCanvasSnapshot& snapshot,
                                                                       const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                                                                       const NativeChainCanvasPresentation& presentation,
                                                                       const NativeChainSnapshotChanges& changes);
// The paints, by their places among the scene's items, that bring the scene made (with `parts`)
// for `before` to what `after` draws with the same snapshot, viewport and style, where the two
// presentations differ in the checker's highlight and the selected state alone: the states they
// leave and reach and their edges made anew (a drop selects the dropped state). Nothing when they differ in more, or when that scene cannot be brought along in
// place (as for placedPaints). Given `moved`, the scene was made for an earlier snapshot from which
// `snapshot` differs by those changes, and the states and edges they name are made anew too (a drop
// brings the scene shown before the drag along).
std::optional<std::vector<std::pair<std::size_t, Paint>>> checkerPaints(const SceneParts& parts, const ChainCanvasSnapshot& snapshot,
                                                                        const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                                                                        const NativeChainCanvasPresentation& before,
                                                                        const NativeChainCanvasPresentation& after,
                                                                        const NativeChainSnapshotChanges* moved = nullptr);
CanvasScene canvasScene(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                        const NativeChainCanvasPresentation& presentation);
zelvora::EngineJSON sceneJSON(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                              const NativeChainCanvasPresentation& presentation);
// The document as compact UTF-8 JSON.
std::string exportSceneData(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                            const NativeChainCanvasPresentation& presentation);
// The same forms for a prepared graph's snapshot.
CanvasScene canvasScene(const NativeChainGraph& graph, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                        const NativeChainCanvasPresentation& presentation, SceneParts* parts = nullptr);
zelvora::EngineJSON sceneJSON(const NativeChainGraph& graph, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                              const NativeChainCanvasPresentation& presentation);

// A scene as a CanvasScene (clips absent, opacity and blur present); cannot fail.
CanvasScene toCanvasScene(const Scene& scene);
CanvasScene toCanvasScene(Scene&& scene);
// The JSON document: no nulls, compact. Throws std::domain_error on a non-finite number.
std::string encode(const Scene& scene);

// The node or edge under a view point, topmost first; nothing while the graph is hidden or only
// the walker is shown.
std::optional<CanvasHit> hitTest(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                                 const NativeChainCanvasPresentation& presentation, double x, double y, double viewTolerance);
// The width of the widest line of each edge's label at the label's font size, by edge id (the
// last edge wins when ids repeat).
std::unordered_map<std::string, double> labelWidths(const ChainCanvasSnapshot& snapshot);

// Edges and decorative curves.
Paint arrowMarkerPaint(const ChainEdgeGeometry& geometry, const ChainCanvasSnapshot::ArrowMarker& marker, const CanvasViewport& viewport,
                       const CanvasColor& color);
// The length of path data made of moves, lines and closes; throws "cut contour" for curves or a
// length that is not finite and positive.
double pathLength(std::string_view pathData);

// The grid.
std::vector<Paint> gridPaints(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style);
Paint gridLinePaint(bool major, const CanvasViewport& viewport, const NativeChainCanvasStyle& style, ChainPoint from, ChainPoint to);
CanvasScene gridScene(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                      const NativeChainCanvasPresentation& presentation);
CanvasScene gridScene(const NativeChainGraph& graph, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                      const NativeChainCanvasPresentation& presentation);
std::string gridSceneData(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                          const NativeChainCanvasPresentation& presentation);

// States, preview marks and the walker.
std::string circlePath(ChainPoint center, double radius);
// An arc from `start` turning by `sweep` (radians, clockwise on screen); a full circle from 2π on.
std::string arcPath(ChainPoint center, double radius, double start, double sweep);
std::vector<Paint> walkerPaints(ChainPoint center, double scale, std::optional<double> haloIntensity, double walkerScale,
                                double brightness, const NativeChainCanvasStyle& style);
// The group of one state, or nothing when it is hidden; a disc for the edge clip is appended to
// `discs` when the minigraph highlight asks for one.
std::optional<Paint> statePaint(const ChainCanvasSnapshot& snapshot, const ChainCanvasSnapshot::Node& node, const CanvasViewport& viewport,
                                const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation,
                                std::vector<Paint>& discs);
std::vector<Paint> previewMarkPaints(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                                     const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation);

// Text.
LabelPaints labelPaints(const ChainCanvasSnapshot::Label& label, const CanvasViewport& viewport, const CanvasColor& color);
Paint textPaint(const std::string& text, ChainPoint anchor, double fontSize, const CanvasColor& color, double angle, bool bold);
std::vector<Glyph> glyphRun(const std::string& text, const CanvasTextMetrics::Metrics& metrics, ChainPoint anchor, double angle);
Paint arcTextPaint(const std::string& text, const ChainEdgeGeometry& arc, const CanvasViewport& viewport, double fontSize,
                   const CanvasColor& color, double arcLength, double direction);
Paint polylineTextPaint(const std::string& text, const std::vector<ChainPoint>& points, double fontSize, const CanvasColor& color);
std::string polygonPath(const std::vector<ChainPoint>& points);

// Grid queries for a snapshot, forwarded to CanvasGridGeometry.
ChainPoint snap(const ChainCanvasSnapshot& snapshot, ChainPoint point);
std::optional<ChainPoint> placementPoint(const ChainCanvasSnapshot& snapshot, ChainPoint point);
std::optional<ChainPoint> moveTarget(const ChainCanvasSnapshot& snapshot, const std::string& nodeID, ChainPoint point);
// Throws when the edge's view path data cannot be built or read.
void checkEdgePath(const ChainEdgeGeometry& geometry, const CanvasViewport& viewport);

}  // namespace NativeChainGeometry
