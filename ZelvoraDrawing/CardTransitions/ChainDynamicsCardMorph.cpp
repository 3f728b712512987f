#include "CardTransitions/ChainDynamicsCardMorph.hpp"

#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"
#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include "Drawing/CanvasPoolWork.hpp"
#include "Scene/CanvasSceneJSON.hpp"
#include "View/CanvasSceneView.hpp"

namespace {

// A state of the chain as the morph paints it: a snapshot of that node alone, without the chain's
// edges, texts and cut, and the presentation with what concerns it. Its scene is the node's scene
// in the whole chain with everything else hidden, at the cost of one node however dense the chain.
struct AloneNode {
  ChainCanvasSnapshot snapshot;
  NativeChainCanvasPresentation presentation;
  NativeChainCanvasStyle style;
};

const ChainCanvasSnapshot::Node& graphNode(const NativeChainGraph& graph, const std::string& nodeID) {
  const ChainCanvasSnapshot::Node* node = graph.node(nodeID);
  if (!node) throw CanvasGeometryError::invalidGeometry("Dynamics transition node");
  return *node;
}

// What the scenes of a chain's states share: the snapshot's settings without its states, and the
// presentation without what concerns one state or the chain's other parts.
AloneNode aloneChain(const ChainCanvasSnapshot& whole, const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation) {
  AloneNode alone;
  ChainCanvasSnapshot& snapshot = alone.snapshot;
  snapshot.probabilityDisplay = whole.probabilityDisplay;
  snapshot.selfLoopDisplay = whole.selfLoopDisplay;
  snapshot.mode = whole.mode;
  snapshot.grid = whole.grid;
  snapshot.angularDivisions = whole.angularDivisions;
  snapshot.polarAxis = whole.polarAxis;
  snapshot.bounds = whole.bounds;
  snapshot.nodeRadius = whole.nodeRadius;
  snapshot.maxNodeLabelFontSize = whole.maxNodeLabelFontSize;
  snapshot.arrowMarker = whole.arrowMarker;

  NativeChainCanvasPresentation& alonePresentation = alone.presentation;
  alonePresentation = presentation;
  alonePresentation.showGrid = false;
  alonePresentation.showLabels = false;
  alonePresentation.showCuts = false;
  alonePresentation.hiddenNodeIDs.clear();
  alonePresentation.hiddenEdgeIDs.clear();
  alonePresentation.minigraphHighlightIDs.reset();
  alonePresentation.decorativeQuadratics.clear();
  alonePresentation.edgeAnnotations.clear();
  alonePresentation.cutPath.reset();
  alonePresentation.nodeAnnotations.clear();
  alone.style = style;
  return alone;
}

// The state alone in its chain: the shared part with the state and its own annotation.
std::shared_ptr<const AloneNode> aloneNode(const AloneNode& chain, const ChainCanvasSnapshot::Node& node,
                                           const NativeChainCanvasPresentation& presentation) {
  auto alone = std::make_shared<AloneNode>(chain);
  alone->snapshot.nodes = {node};
  if (const auto annotation = presentation.nodeAnnotations.find(node.id); annotation != presentation.nodeAnnotations.end())
    alone->presentation.nodeAnnotations.insert(*annotation);
  return alone;
}

std::shared_ptr<const AloneNode> aloneNode(const ChainCanvasSnapshot& whole, const ChainCanvasSnapshot::Node& node,
                                           const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation) {
  return aloneNode(aloneChain(whole, style, presentation), node, presentation);
}

zelvora::EngineJSON aloneScene(const AloneNode& alone, double width, double height) {
  const ChainCanvasSnapshot::Node& node = alone.snapshot.nodes.front();
  const double r = alone.snapshot.nodeRadius;
  const CanvasViewport viewport({node.x - r, node.y - r, node.x + r, node.y + r}, {width, height});
  zelvora::EngineJSON scene = NativeChainGeometry::sceneJSON(alone.snapshot, viewport, alone.style, alone.presentation);
  zelvora::EngineJSON::Object* object = scene.objectPayload();
  if (!object) throw CanvasGeometryError::invalidGeometry("Dynamics transition paint");
  (*object)["background"] = nullptr;
  return scene;
}

}  // namespace

zelvora::EngineJSON chainDynamicsCardMorphScene(const NativeChainGraph& graph, const std::string& nodeID,
                                                const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation,
                                                double width, double height) {
  return aloneScene(*aloneNode(graph.snapshot(), graphNode(graph, nodeID), style, presentation), width, height);
}

WorkspaceCardMorphNode chainDynamicsCardMorphNode(const NativeChainGraph& graph, const std::string& nodeID,
                                                  const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation,
                                                  const QRectF& circleRect) {
  return chainDynamicsCardMorphNode(graph.snapshot(), graphNode(graph, nodeID), style, presentation, circleRect);
}

WorkspaceCardMorphNode chainDynamicsCardMorphNode(const ChainCanvasSnapshot& chain, const ChainCanvasSnapshot::Node& node,
                                                  const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation,
                                                  const QRectF& circleRect) {
  std::shared_ptr<const AloneNode> alone = aloneNode(chain, node, style, presentation);
  zelvora::EngineJSON scene = aloneScene(*alone, circleRect.width(), circleRect.height());
  return {node.id, circleRect, std::move(scene), [alone = std::move(alone)](QSizeF size) {
            return aloneScene(*alone, size.width(), size.height());
          }};
}

namespace {

// The scenes of a chain's states at their circles' sizes, for a morph's destination. Each is made
// once, by whichever thread comes to it first: the pool's, when they are made ahead, or the one
// that wants it, which otherwise waits for the scene begun.
class TargetScenes {
 public:
  struct State {
    ChainCanvasSnapshot::Node node;
    std::optional<std::pair<std::string, NativeChainNodeAnnotation>> annotation;
    QSizeF size;
  };

  TargetScenes(std::shared_ptr<const AloneNode> chain, std::vector<State> states, double imageScale)
      : chain_(std::move(chain)),
        states_(std::move(states)),
        imageScale_(imageScale),
        claimed_(std::make_unique<std::atomic<bool>[]>(states_.size())),
        made_(states_.size()) {}

  std::size_t size() const { return states_.size(); }
  const State& state(std::size_t i) const { return states_[i]; }

  // The state alone, at `size`; reads only what does not change.
  zelvora::EngineJSON make(std::size_t i, QSizeF size) const {
    AloneNode alone = *chain_;
    alone.snapshot.nodes = {states_[i].node};
    if (states_[i].annotation) alone.presentation.nodeAnnotations.insert(*states_[i].annotation);
    return aloneScene(alone, size.width(), size.height());
  }

  // Makes the state's scene unless another thread has begun it, and `withImage` its image at the
  // scale asked for; none once nobody wants them.
  void run(std::size_t i, bool withImage) {
    if (claimed_[i].exchange(true)) return;
    Made made;
    if (!abandoned_) {
      try {
        made.scene = make(i, states_[i].size);
      } catch (...) {
        made.error = std::current_exception();
      }
    }
    if (withImage && imageScale_ > 0 && !made.error && !abandoned_) made.image = image(made.scene, states_[i].size, imageScale_);
    made.done = true;
    {
      const std::lock_guard lock(mutex_);
      made_[i] = std::move(made);
    }
    ended_.notify_all();
  }

  // The state's scene at its circle's size, made here or waited for. Throws what making it threw.
  zelvora::EngineJSON take(std::size_t i) {
    run(i, false);
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [&] { return made_[i].done; });
    if (made_[i].error) std::rethrow_exception(made_[i].error);
    return made_[i].scene;
  }

  // The state's image made ahead at `scale`, once; none where it was not.
  WorkspaceCardMorphNode::Image takeImage(std::size_t i, double scale) {
    run(i, false);
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [&] { return made_[i].done; });
    if (scale != imageScale_) return {};
    return std::exchange(made_[i].image, {});
  }

  void abandon() { abandoned_ = true; }
  bool abandoned() const { return abandoned_; }

 private:
  // The scene as the morph view paints it, read back from its text as the view reads it; none
  // where that fails, for the view to fail as it would.
  static WorkspaceCardMorphNode::Image image(const zelvora::EngineJSON& json, QSizeF size, double scale) {
    try {
      CanvasSceneView::RasterSnapshot raster =
          CanvasSceneView::windowlessRasterSnapshot(CanvasSceneJSON::decodeScene(json.encode()), size, scale);
      return {std::move(raster.image), raster.rect};
    } catch (...) {
      return {};
    }
  }

  struct Made {
    zelvora::EngineJSON scene;
    WorkspaceCardMorphNode::Image image;
    std::exception_ptr error;
    bool done = false;
  };

  const std::shared_ptr<const AloneNode> chain_;
  const std::vector<State> states_;
  const double imageScale_;
  std::unique_ptr<std::atomic<bool>[]> claimed_;
  std::atomic<bool> abandoned_{false};
  std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<Made> made_;
};

// Held by the destination's nodes: once they have all gone, the pool makes no more of the scenes.
struct TargetScenesHold {
  explicit TargetScenesHold(std::shared_ptr<TargetScenes> held) : scenes(std::move(held)) {}
  TargetScenesHold(const TargetScenesHold&) = delete;
  TargetScenesHold& operator=(const TargetScenesHold&) = delete;
  ~TargetScenesHold() { scenes->abandon(); }
  const std::shared_ptr<TargetScenes> scenes;
};

}  // namespace

std::vector<WorkspaceCardMorphNode> chainDynamicsCardMorphTargets(const ChainCanvasSnapshot& chain, const NativeChainCanvasStyle& style,
                                                                  const NativeChainCanvasPresentation& presentation,
                                                                  const std::vector<QRectF>& circleRects, bool madeAhead,
                                                                  double imageScale) {
  if (circleRects.size() != chain.nodes.size()) throw std::invalid_argument("A circle for each state of the chain.");
  auto shared = std::make_shared<const AloneNode>(aloneChain(chain, style, presentation));
  std::vector<TargetScenes::State> states;
  states.reserve(chain.nodes.size());
  for (std::size_t i = 0; i < chain.nodes.size(); ++i) {
    const ChainCanvasSnapshot::Node& node = chain.nodes[i];
    const QRectF& circle = circleRects[i];
    // The box the scene is fitted to fails here as it would when painted.
    const double r = shared->snapshot.nodeRadius;
    (void)CanvasViewport({node.x - r, node.y - r, node.x + r, node.y + r}, {circle.width(), circle.height()});
    TargetScenes::State state{node, std::nullopt, circle.size()};
    if (const auto found = presentation.nodeAnnotations.find(node.id); found != presentation.nodeAnnotations.end()) state.annotation = *found;
    states.push_back(std::move(state));
  }
  auto scenes = std::make_shared<TargetScenes>(std::move(shared), std::move(states), madeAhead && std::isfinite(imageScale) ? imageScale : 0);
  const auto hold = std::make_shared<const TargetScenesHold>(scenes);
  std::vector<WorkspaceCardMorphNode> result;
  result.reserve(scenes->size());
  for (std::size_t i = 0; i < scenes->size(); ++i) {
    const QSizeF circle = scenes->state(i).size;
    result.push_back({scenes->state(i).node.id, circleRects[i], zelvora::EngineJSON(), [hold, i, circle](QSizeF size) {
                        const bool atCircle = size.width() == circle.width() && size.height() == circle.height();
                        return atCircle ? hold->scenes->take(i) : hold->scenes->make(i, size);
                      },
                      [hold, i](double scale) { return hold->scenes->takeImage(i, scale); }});
  }
  if (madeAhead) {
    CanvasPoolWork::pool().start([scenes] {
      for (std::size_t i = 0; i < scenes->size() && !scenes->abandoned(); ++i) scenes->run(i, true);
    });
  }
  return result;
}

std::vector<WorkspaceCardMorphNode> chainDynamicsCardMorphNodes(const NativeChainGraph& graph,
                                                                const std::vector<ChainCanvasSnapshot::Node>& nodes,
                                                                const CanvasViewport& viewport, const QWidget* source,
                                                                const QWidget* target, const NativeChainCanvasStyle& style,
                                                                const NativeChainCanvasPresentation& presentation, double radius) {
  std::vector<WorkspaceCardMorphNode> result;
  result.reserve(nodes.size());
  for (const ChainCanvasSnapshot::Node& node : nodes) {
    const ChainPoint center = viewport.viewPoint({node.x, node.y});
    const QRectF circle(center.x - radius, center.y - radius, 2 * radius, 2 * radius);
    const QRectF rect = WorkspaceCardMorphRegistry::convertRect(circle, source, target);
    result.push_back(graph.morphDestination(node.id, style, presentation, rect));
  }
  return result;
}
