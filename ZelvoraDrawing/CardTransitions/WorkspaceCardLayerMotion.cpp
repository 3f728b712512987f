/*
 * Starts animations on a layer that already holds their end values, so callers need no finishing
 * step.
 */
#include "CardTransitions/WorkspaceCardLayerMotion.hpp"

#include "CardTransitions/WorkspaceCardMorphLayer.hpp"
#include "CardTransitions/WorkspaceCardMorphTiming.hpp"

namespace WorkspaceCardLayerMotion {

void fly(WorkspaceCardMorphLayer& layer, QPointF from, QPointF to, double fromScale, double toScale, double fromOpacity,
         double toOpacity) {
  using Property = WorkspaceCardMorphLayer::Property;
  layer.setPosition(to);
  layer.setScale(toScale);
  layer.setOpacity(toOpacity);
  const double duration = WorkspaceCardMorphTiming::flightDuration;
  // One duration for all three, so the layer arrives, reaches its size and finishes fading
  // together.
  layer.animate("flight-position", Property::position, from, to, duration);
  layer.animate("flight-scale", Property::scale, fromScale, toScale, duration);
  layer.animate("flight-opacity", Property::opacity, fromOpacity, toOpacity, duration);
}

// Both recipes set the layer's opacity, so the later call decides the value it rests at.
void fade(WorkspaceCardMorphLayer& layer, const std::string& key, double fromOpacity, double toOpacity, double duration) {
  layer.setOpacity(toOpacity);
  layer.animate(key, WorkspaceCardMorphLayer::Property::opacity, fromOpacity, toOpacity, duration);
}

}  // namespace WorkspaceCardLayerMotion
