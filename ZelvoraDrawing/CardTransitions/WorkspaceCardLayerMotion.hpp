#pragma once
// The two animation recipes of the card morph's images. The model value is set to the end value
// first, so nothing jumps when an animation ends.

#include <QPointF>

#include <string>

class WorkspaceCardMorphLayer;

namespace WorkspaceCardLayerMotion {

// Position, uniform scale and opacity together over the flight's 0.62 s, under the keys
// "flight-position", "flight-scale" and "flight-opacity".
void fly(WorkspaceCardMorphLayer& layer, QPointF from, QPointF to, double fromScale, double toScale, double fromOpacity,
         double toOpacity);
void fade(WorkspaceCardMorphLayer& layer, const std::string& key, double fromOpacity, double toOpacity, double duration);

}  // namespace WorkspaceCardLayerMotion
