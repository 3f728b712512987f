#pragma once
// The view that draws a card morph above a calculator surface, so that the widgets beneath can
// relayout while it runs: images of the card's preview nodes fly from the card to the panel's
// graph (or back), the graph's edges are revealed, its nodes fade in over the landed images, and
// on the way back a card-shaped plate covers the card while the catalogue fades in. It paints the
// images itself; every rectangle it takes is in its own coordinates (it is the registry's root).
// Main thread only.

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CardTransitions/WorkspaceCardMorphDestination.hpp"
#include "CardTransitions/WorkspaceCardMorphLayer.hpp"
#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"
#include "CardTransitions/WorkspaceCardTransitionMapping.hpp"

class CanvasSceneView;

class WorkspaceCardMorphView : public QWidget {
 public:
  WorkspaceCardMorphView(const QRect& frame, QColor cardBackground, QColor cardBorder, QWidget* parent = nullptr);
  ~WorkspaceCardMorphView() override;

  QColor cardBackground() const { return cardBackground_; }
  QColor cardBorder() const { return cardBorder_; }
  void setCardBackground(QColor color) { cardBackground_ = color; }
  void setCardBorder(QColor color) { cardBorder_ = color; }

  // Removes everything the morph added.
  void clearMorph();
  // Flies one image per source node: matched ones glide and resize onto their graph node, the
  // others shrink to 72 % in place while fading out (reversed: back, and growing while fading in).
  // A destination's edges on their way from the pool are drawn there once they come, out of sight,
  // for the reveal to show. Throws the errors of a node's repaint or image.
  void flyNodes(const WorkspaceCardMorphRegistry::Source& source, const WorkspaceCardMorphDestination& destination,
                const WorkspaceCardTransitionMapping& mapping, bool reverse);
  // Reveals the graph's edges and fades its nodes in (0.22 s for matched ones, 0.42 s for the
  // rest), lands the flown images, and returns how long all that takes in seconds. The edges of a
  // scene of more than denseRevealItems paints are not revealed one by one but shown whole, drawn
  // once. Throws the scene view's errors.
  static constexpr std::size_t denseRevealItems = 2048;
  double revealDestination(const WorkspaceCardMorphDestination& destination,
                           const std::vector<WorkspaceCardTransitionMapping::Match>& matches,
                           const std::vector<std::string>& enteringNodeIDs);
  // Fades out the flown images still visible.
  void landNodes();
  // A plate in the card's colours over the card, fading out while the catalogue comes back.
  void showCardPlate(const QRectF& cardRect);
  // The node's scene rendered once at the window's scale, centred on the rectangle, invisible.
  // Throws the scene view's errors, or invalidGeometry "Dynamics retained node image".
  std::shared_ptr<WorkspaceCardMorphLayer> makeRetainedNode(const zelvora::EngineJSON& scene, const QRectF& rect);
  // The window's pixels a point, at which the nodes' images are made.
  double pixelScale() const;

  const std::vector<std::shared_ptr<WorkspaceCardMorphLayer>>& proxies() const { return proxies_; }
  const std::vector<std::shared_ptr<WorkspaceCardMorphLayer>>& targetNodes() const { return targetNodes_; }
  const std::vector<QPointer<CanvasSceneView>>& targetPainters() const { return targetPainters_; }
  bool hasCardPlate() const { return card_.has_value(); }
  // The plate's fade, for tests that step it.
  QVariantAnimation* cardPlateAnimation() const { return card_ ? card_->fade.get() : nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Overlay;
  struct CardPlate {
    QRectF rect;
    std::unique_ptr<QVariantAnimation> fade;
  };

  void adopt(const std::shared_ptr<WorkspaceCardMorphLayer>& layer);
  // A node's image of `imageRect` (in the scene's points) centred on `rect`, invisible.
  static std::shared_ptr<WorkspaceCardMorphLayer> retainedNode(const QImage& image, const QRectF& imageRect, const QRectF& rect);
  // A hidden painter of the edges at `graphRect`: the prepared scene where given, else `edges`.
  // Throws the scene view's errors.
  CanvasSceneView* edgesPainter(const QRectF& graphRect, std::optional<CanvasPreparedScene> prepared, const CanvasScene& edges);
  void paintTargetNodes(QPainter& painter) const;

  QColor cardBackground_;
  QColor cardBorder_;
  std::vector<std::shared_ptr<WorkspaceCardMorphLayer>> proxies_;
  std::vector<std::shared_ptr<WorkspaceCardMorphLayer>> targetNodes_;
  std::vector<QPointer<CanvasSceneView>> targetPainters_;
  // The edges of the destination flown to, on their way from the pool, and once come, their
  // painter, its raster begun on the pool (or what making it threw).
  struct EdgesAhead {
    std::shared_ptr<WorkspaceCardMorphEdges> edges;
    QPointer<CanvasSceneView> painter;
    std::exception_ptr error;
  };
  std::optional<EdgesAhead> edgesAhead_;
  std::optional<CardPlate> card_;
  // Paints the revealed graph nodes above the edge painters.
  Overlay* overlay_;
};
