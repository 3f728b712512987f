#pragma once
// The renderer of chain canvases and previews. It keeps the prepared graph of the last snapshot it
// was given and, on every repaint, redoes as little as the change asks: nothing when snapshot,
// viewport, style and presentation are unchanged; a scene without items when only opacity or blur
// changed; only the grid and one scale-and-translate transform when only the viewport changed
// while the view retains vector layers and the scene laid out for the earlier viewport keeps its
// detail at the new one; the scene laid out at that earlier viewport again, kept under the same
// transform, when only the presentation changed since the move (a few paints differ); only the
// walker and the edges whose lighting changed when a walk moves on; only the states and edges that
// changed, in their places, when a drag moves a state over an otherwise unchanged chain; the whole
// scene otherwise. The path taken is counted on the performance recorder ("canvasFullSceneUpdates",
// "canvasViewportUpdates", "canvasEffectUpdates", "canvasWalkUpdates", "canvasPlaceUpdates"). The
// graph shown again in retained layers, unchanged since scenes that were not retained stood in for
// it (hidden beneath the simulator or a tool panel), is the scene the view kept, not built again
// ("canvasKeptSceneUpdates"). A
// snapshot that differs from the prepared graph's in a few nodes and edges alone updates the graph
// in place. A whole scene that nobody would see, drawn at opacity 0 without retained layers or as
// the first scene of retained ones (a panel's canvas or the simulator's stage hidden while the
// graph travels to it), is laid out and prepared on the thread pool instead: the canvas shows the
// scene's frame and background meanwhile, as it would show the scene at that opacity, and takes
// the prepared scene at the first paint after it is ready (the renderer asks for that paint:
// setOnUnseenSceneReady).
// An error leaves the stored state as it was, so the next paint tries again. Main thread only.

#include <QTransform>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChainDrawing/CanvasRenderer.hpp"
#include "ChainDrawing/CanvasScenePreparation.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"
#include "Engine/EngineJSON.hpp"
#include "Scene/CanvasEdgeRedrawRequest.hpp"

class CanvasSnapshotRenderer final : public CanvasRenderer {
 public:
  // An already decoded form of a snapshot's graph JSON text, or nothing.
  using GraphValue = std::function<std::optional<zelvora::EngineJSON>(const std::string& graphJSON)>;

  // How long a requested edge redraw plays, in seconds.
  static constexpr double edgeRedrawDuration = 0.7;

  // Without a style nothing is painted.
  void setStyle(std::optional<NativeChainCanvasStyle> style, NativeChainCanvasPresentation presentation, GraphValue graphValue);

  const std::optional<NativeChainCanvasStyle>& style() const { return style_; }
  const NativeChainCanvasPresentation& presentation() const { return presentation_; }
  const std::optional<NativeChainGraph>& graph() const { return graph_; }

  double opacity() const override { return presentation_.opacity; }
  double edgeWidth() const override;
  // Until the next setSnapshot every paint does nothing.
  void invalidateGraph() override;
  // Prepares the graph unless it already shows an equal snapshot (a few changed nodes and edges are
  // taken in place) or was offered a preparation of one; a preparation error is thrown and the old
  // graph stays. A snapshot of the revision the graph shows is not compared.
  void setSnapshot(const SharedChainCanvasSnapshot& snapshot) override;

  // What a paint of a new snapshot at `viewport` lays its scene out with, as the style, the
  // presentation and the layers kept stand now (no state moving); none without a style.
  std::optional<CanvasScenePreparation::Plan> scenePlan(const CanvasViewport& viewport, bool allowsDrawingOverflow) const;
  // A preparation made ahead for a snapshot about to be set: setSnapshot of an equal snapshot takes
  // its graph, and the next paint that lays out its whole scene with the preparation's plan takes
  // that scene. Dropped at that paint, and when another snapshot is set.
  void offerPreparation(std::shared_ptr<CanvasScenePreparation> preparation);
  // Whole scenes taken from a preparation instead of built.
  int preparedSceneCount() const { return preparedSceneCount_; }
  // Whole scenes shown again as the view kept them instead of built.
  int keptSceneCount() const { return keptSceneCount_; }
  // Called on the main thread when a scene prepared on the pool for a paint at opacity 0 is ready,
  // for the canvas to be painted again, which takes it.
  void setOnUnseenSceneReady(std::function<void()> ready) { onUnseenSceneReady_ = std::move(ready); }
  // Whole scenes of paints at opacity 0 taken from the pool instead of built.
  int unseenSceneCount() const { return unseenSceneCount_; }
  // Against the prepared graph; the snapshot argument is not used.
  std::optional<CanvasHit> hitTest(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, ChainPoint point,
                                   double tolerance) override;
  std::vector<ChainCanvasSnapshot::Node> accessibleNodes(const ChainCanvasSnapshot& snapshot) const override;
  void paint(const SharedChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const std::optional<std::string>& movingNodeID,
             bool allowsDrawingOverflow, bool reducedMotion, CanvasSceneView& canvas, CanvasPerformanceRecording* performance) override;
  void drawViewportAhead(const CanvasViewport& viewport, CanvasSceneView& canvas, bool next) override;
  // Over a drawing made ahead, the scene a drag of `nodeID` begins with (as its first step would
  // lay it out, without labels) is laid out and prepared on the pool as the state is pressed, so
  // that the first step finds it ready: that step takes it where the drag's presentation differs
  // from the pressed one in the checker's highlight and the selection alone.
  void anticipateNodeDrag(const std::optional<std::string>& nodeID, CanvasSceneView& canvas) override;
  // Drag scenes begun at a press and taken by the drag's first step.
  int anticipatedDragSceneCount() const { return anticipatedDragSceneCount_; }
  // Shows a straight edge from the rim of the source node to `point`, or hides `preview` while the
  // point is inside the node, the node is unknown or there is no style.
  void paintEdgeDragPreview(const std::string& sourceNodeID, ChainPoint point, const ChainCanvasSnapshot& snapshot,
                            const CanvasViewport& viewport, CanvasSceneView& preview) override;

 private:
  struct PaintKey {
    // Shared with the caller: a paint of the same revision compares nothing of it.
    SharedChainCanvasSnapshot snapshot;
    CanvasViewport viewport;
    NativeChainCanvasStyle style;
    NativeChainCanvasPresentation presentation;
  };
  // The last hit test's question (the presentation without its opacity and blur, which hit
  // nothing) and its answer: a host update while the pointer rests, such as each step of a fading
  // panel, asks it again of the same graph.
  struct HitMemo {
    CanvasViewport viewport;
    ChainPoint point;
    double tolerance = 0;
    NativeChainCanvasPresentation presentation;
    std::optional<CanvasHit> hit;
  };
  // The scene last shown for a walk, where its edges and walker lie, and the presentation it
  // shows (with opacity and blur).
  struct Walk {
    CanvasScene scene;
    NativeChainGeometry::SceneParts parts;
    NativeChainCanvasPresentation presentation;
  };
  struct Effects {
    double opacity = 1;
    double blurRadius = 0;
    friend bool operator==(const Effects&, const Effects&) = default;
  };
  // A whole scene of a paint at opacity 0, on its way from the pool: for which snapshot and plan,
  // and once ready, the preparation (none where preparing failed).
  struct Unseen {
    SharedChainCanvasSnapshot snapshot;
    CanvasScenePreparation::Plan plan;
    // The renderer's request for a paint, as it was when the scene was asked for (or, for a walk
    // that moved on meanwhile, when its latest frame was).
    std::function<void()> onReady;
    bool ready = false;
    std::shared_ptr<CanvasScenePreparation> preparation;
  };

  // The presentation a paint keys on and lays out with, before opacity and blur: `revealing`, a
  // state dragged while a reveal plays.
  NativeChainCanvasPresentation keyPresentation(const std::optional<std::string>& movingNodeID, bool revealing) const;
  // The scale below which the shown graph keeps states and lines at their least size; infinite
  // without a graph.
  double leastSizeScale() const;
  // The move that shows the graph retained again at `viewport` from the viewport its layers were
  // last laid out for, where a full update lays it out there.
  std::optional<QTransform> returnMove(const CanvasViewport& viewport, bool retainsLayers, bool keepsPathReveals,
                                       const NativeChainCanvasPresentation& presentation) const;
  // The presentation a full update builds the scene with.
  static NativeChainCanvasPresentation scenePresentation(NativeChainCanvasPresentation presentation, const Effects& effects, bool retainsLayers);
  // The scene laid out at `layout` with `presentation`: the offered preparation's, prepared for the
  // view, where its graph is the one shown and its plan is this, else built (and not prepared).
  CanvasPreparedScene fullScene(const CanvasViewport& layout, const NativeChainCanvasPresentation& presentation, NativeChainGeometry::SceneParts& parts,
                        CanvasPerformanceRecording* performance);
  // Whether a full update of a paint at opacity 0 waits for its scene from the pool: the canvas is
  // given the scene's frame and background until then, and the update is left for a later paint.
  // False where the paint builds its scene itself, or takes one that is ready (fullScene).
  bool awaitsUnseenScene(const SharedChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                         const NativeChainCanvasPresentation& presentation, const Effects& effects, bool retainsLayers,
                         bool keepsPathReveals, CanvasSceneView& canvas);
  // The last paint's style and presentation (not its viewport) equal these, and `sameSnapshot`
  // says that its snapshot equals the one to paint.
  bool drewSame(bool sameSnapshot, const NativeChainCanvasPresentation& presentation) const;
  // The paints placed last are the ones `canvas` shows.
  bool showsPlaced(const CanvasSceneView& canvas) const;
  // `sameSnapshot`: the last paint's snapshot equals `snapshot`. Returns the changes by which the
  // shown scene was brought along in place, if it was.
  // `awaitsDrag`: set where the update waits for a drag's first scene from the pool, and the view
  // keeps showing what the paint key describes.
  std::optional<NativeChainSnapshotChanges> updateScene(const SharedChainCanvasSnapshot& snapshot, bool sameSnapshot,
                                                        const CanvasViewport& viewport, const NativeChainCanvasPresentation& presentation,
                                                        bool retainsLayers, bool keepsPathReveals, const Effects& effects,
                                                        CanvasSceneView& canvas, CanvasPerformanceRecording* performance, bool& awaitsDrag);
  void updateEffects(const Effects& effects, const CanvasViewport& viewport, CanvasSceneView& canvas,
                     CanvasPerformanceRecording* performance);
  // A drop that shows again the scene kept when the drag began, with the paints of the states and
  // edges the drag moved, and of those the selection recolours, placed in it: the changes from the
  // kept snapshot, or nothing where that scene cannot be brought along.
  std::optional<NativeChainSnapshotChanges> restoreBeforeMove(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                                                              const NativeChainCanvasPresentation& presentation,
                                                              const NativeChainCanvasPresentation& full, bool keepsViewport,
                                                              CanvasSceneView& canvas, CanvasPerformanceRecording* performance);
  // Before `canvas` stops retaining layers: what it shows in them, where that is known.
  void keepRetained(const CanvasSceneView& canvas);
  // Whether the graph laid out at `layout` with `presentation` is the scene kept by keepRetained,
  // and `canvas` still keeps its paints.
  bool returnsToKept(const ChainCanvasSnapshot& snapshot, const CanvasViewport& layout, const NativeChainCanvasPresentation& presentation,
                     const CanvasSceneView& canvas) const;

  GraphValue graphValue_;
  std::optional<NativeChainCanvasStyle> style_;
  NativeChainCanvasPresentation presentation_;
  std::optional<NativeChainGraph> graph_;
  // The revision of the snapshot the graph was last brought to.
  std::optional<std::uint64_t> graphRevision_;
  // How the drawing of one revision differs from that of another, as the graph was last brought
  // from the one to the other: a drag step's paint between the same two takes it rather than
  // comparing every node and edge again.
  struct Compared {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::optional<NativeChainSnapshotChanges> changes;
  };
  std::optional<Compared> compared_;
  // The changes from the drawing of `before` to that of `after`, compared or as compared last.
  std::optional<NativeChainSnapshotChanges> changesBetween(const SharedChainCanvasSnapshot& before, const SharedChainCanvasSnapshot& after) const;
  std::optional<PaintKey> paintKey_;
  std::optional<CanvasViewport> preparedPaintViewport_;
  // The viewport the retained layers were last laid out for, kept while scenes that are not
  // retained stand in for them.
  std::optional<CanvasViewport> layerLayoutViewport_;
  std::optional<Effects> effects_;
  std::optional<CanvasEdgeRedrawRequest> handledEdgeRedrawRequest_;
  std::optional<HitMemo> hitMemo_;
  std::optional<Walk> walk_;
  // Where the states and edges lie in the scene last shown in full with retained layers, in which
  // view, and how many items it has, while that scene and the paint key still describe what the
  // view shows.
  struct Placed {
    NativeChainGeometry::SceneParts parts;
    const CanvasSceneView* canvas = nullptr;
    std::size_t items = 0;
  };
  std::optional<Placed> placed_;
  // The scene the view showed in retained layers when scenes that are not retained began to stand
  // in for it, as it keeps its paints meanwhile: the snapshot, the viewport its layers were laid
  // out for, the style and the presentation it was made with, and where its states and edges lie.
  struct KeptRetained {
    SharedChainCanvasSnapshot snapshot;
    CanvasViewport layout;
    NativeChainCanvasStyle style;
    NativeChainCanvasPresentation presentation;
    Placed placed;
  };
  std::optional<KeptRetained> keptRetained_;
  // The scene shown when a drag's first step replaced it with one without labels, which its view
  // keeps (CanvasSceneView::keepShownRetainedScene): the drop shows it again, bringing along only
  // what the drag changed.
  std::optional<KeptRetained> keptBeforeMove_;
  // The whole scene of `plan` for `snapshot`, laid out and prepared on the pool; once ready, the
  // renderer's request for a paint is made.
  std::shared_ptr<Unseen> prepareOnPool(const SharedChainCanvasSnapshot& snapshot, CanvasScenePreparation::Plan plan) const;
  // Tells `canvas` that the state `id` and its edges move (CanvasSceneView::updateSceneItems with
  // `moving`) where it draws its whole drawings ahead.
  void markMoving(const ChainCanvasSnapshot& snapshot, const std::string& id, CanvasSceneView& canvas);
  // Shows the drag's first scene prepared on the pool (`ready`), keeping the scene shown before it
  // for the drop, and brings it along to `snapshot` where the drag moved on meanwhile: the changes
  // from the snapshot the scene was made for, or nothing where the scene was not taken.
  std::optional<NativeChainSnapshotChanges> takeDragScene(std::shared_ptr<Unseen> ready, const SharedChainCanvasSnapshot& snapshot,
                                                          const CanvasViewport& viewport, const NativeChainCanvasPresentation& presentation,
                                                          const NativeChainCanvasPresentation& full, KeptRetained beforeMove,
                                                          CanvasSceneView& canvas, CanvasPerformanceRecording* performance);
  std::shared_ptr<CanvasScenePreparation> offered_;
  // The shown graph is the offered preparation's.
  bool offeredGraphTaken_ = false;
  std::shared_ptr<Unseen> unseen_;
  // A drag's first scene over a drawing made ahead, on its way from the pool.
  std::shared_ptr<Unseen> dragScene_;
  // The drag's first scene begun at the press of a state (anticipateNodeDrag), until a first step
  // takes it or the press ends.
  std::shared_ptr<Unseen> pressScene_;
  // Lets go of `scene`, freeing a preparation it holds on the pool.
  static void letGo(std::shared_ptr<Unseen> scene);
  // A scene made for `made` serves a paint that lays out `wanted`: the same layout and style, and
  // presentations equal or differing in what checkerPaints brings along.
  static bool servesPlan(const CanvasScenePreparation::Plan& made, const CanvasScenePreparation::Plan& wanted);
  std::function<void()> onUnseenSceneReady_;
  int preparedSceneCount_ = 0;
  int keptSceneCount_ = 0;
  int unseenSceneCount_ = 0;
  int anticipatedDragSceneCount_ = 0;
};
