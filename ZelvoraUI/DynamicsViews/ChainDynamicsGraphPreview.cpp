/*
 * One pass, `updateSurface`, pushes the stored configuration to the drawing surface and then looks
 * up the surrounding registry and card id to register it. It runs at construction, after a new
 * configuration and on every show, so it must stay repeatable. The surface is a child that fills
 * the whole preview.
 */
#include "ChainDynamicsGraphPreview.hpp"

#include <QPointer>

#include "CardTransitions/ChainDynamicsPreviewSurface.hpp"
#include "CardTransitions/WorkspaceCardMorphEnvironment.hpp"
#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"

ChainDynamicsGraphPreview::ChainDynamicsGraphPreview(Configuration configuration, QWidget* parent)
    : QWidget(parent), configuration_(std::move(configuration)), surface_(new ChainDynamicsPreviewSurface(this)) {
  updateSurface();
}

void ChainDynamicsGraphPreview::setConfiguration(Configuration configuration) {
  configuration_ = std::move(configuration);
  updateSurface();
}

void ChainDynamicsGraphPreview::updateSurface() {
  const Configuration& c = configuration_;
  surface_->configure(c.variant, c.style, c.hovered, c.reducedMotion,
                      ChainDynamicsPreviewLayoutContext{c.cardSize, devicePixelRatioF()});
  // Looked up afresh on each pass, since the answer depends on where the preview currently sits in
  // the widget tree.
  const QPointer<WorkspaceCardMorphRegistry> registry = WorkspaceCardMorphEnvironment::registry(this);
  surface_->setOnLayoutChanged([registry] {
    if (registry) registry->layoutChanged();
  });
  const std::string cardID = WorkspaceCardMorphEnvironment::cardID(this);
  // Outside a card the surface is still configured and draws; only the registration is skipped.
  if (cardID.empty() || registry == nullptr) return;
  const QPointer<ChainDynamicsPreviewSurface> surface = surface_;
  // The registry may call this after the surface is gone; it then gets an empty node list.
  registry->registerPreview(cardID, c.variantIndex, surface_, [surface](QWidget* root) {
    return surface ? surface->transitionNodes(root) : std::vector<WorkspaceCardMorphNode>{};
  });
}

void ChainDynamicsGraphPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  surface_->setGeometry(rect());
}

void ChainDynamicsGraphPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The environment is known once the preview sits in its card.
  updateSurface();
}
