/*
 * Keeps the base preview's configuration in step with the environment around the widget. Hover and
 * motion come in through refresh(), environment changes through event(). Both go by way of
 * current(), which copies the stored configuration and replaces just its card size, so variant,
 * style and index survive each update.
 */
#include "Dynamics/NativeDynamicsGraphPreview.hpp"

#include <cstring>

#include "Calculate/WorkspaceFeatureCatalogCardSize.hpp"
#include "CardTransitions/ChainDynamicsPreviewSurface.hpp"
#include "CardTransitions/WorkspaceCardMorphEnvironment.hpp"
#include "Environment/WorkspaceEnvironment.hpp"

NativeDynamicsGraphPreview::NativeDynamicsGraphPreview(zelvora::ChainDynamicsPreview::Variant variant, NativeChainCanvasStyle style,
                                                       bool hovered, bool reducedMotion, int variantIndex, QWidget* parent)
    : ChainDynamicsGraphPreview(Configuration{std::move(variant), std::move(style), hovered, reducedMotion,
                                              WorkspaceFeatureCatalogCardSize::of(parent), variantIndex},
                                parent) {}

// Runs before the base destructor, so the surface is stopped while the base part that hands it out
// is still whole.
NativeDynamicsGraphPreview::~NativeDynamicsGraphPreview() { surface()->stop(); }

ChainDynamicsGraphPreview::Configuration NativeDynamicsGraphPreview::current() const {
  Configuration next = configuration();
  next.cardSize = WorkspaceFeatureCatalogCardSize::of(this);
  return next;
}

void NativeDynamicsGraphPreview::refresh(bool hovered, bool reducedMotion) {
  Configuration next = current();
  next.hovered = hovered;
  next.reducedMotion = reducedMotion;
  setConfiguration(std::move(next));
}

bool NativeDynamicsGraphPreview::event(QEvent* event) {
  const bool handled = ChainDynamicsGraphPreview::event(event);
  if (event->type() == WorkspaceEnvironment::Change::type()) {
    const char* key = static_cast<WorkspaceEnvironment::Change*>(event)->key();
    // Keys are compared by their text, so equal keys at different addresses still match.
    const bool relevant = std::strcmp(key, WorkspaceFeatureCatalogCardSize::key) == 0 ||
                          std::strcmp(key, WorkspaceCardMorphEnvironment::registryKey) == 0 ||
                          std::strcmp(key, WorkspaceCardMorphEnvironment::cardIDKey) == 0;
    if (relevant) setConfiguration(current());
  }
  return handled;
}
