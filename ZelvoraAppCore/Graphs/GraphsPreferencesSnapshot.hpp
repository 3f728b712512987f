#pragma once

#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The graphs workspace's view settings that outlive a window: edge labels, self-loops, the bow of
// polar edges, the canvas frame, automatic fitting and four colours.
struct GraphsPreferencesSnapshot {
  // "show" or "hide".
  std::string edgeLabelDisplay = "show";
  // "show", "dim" or "hide".
  std::string selfLoopDisplay = "show";
  // From 0 to 1.
  double polarEdgeCurveStrength = 0.55;
  // "on" or "off".
  std::string canvasFrame = "off";
  // "on" or "off".
  std::string autoFit = "on";
  // Each empty (no colour chosen) or a normalised colour.
  std::string edgeColor;
  std::string nodeColor;
  std::string nodeFillColor;
  std::string textColor;

  // The nine members under the field names. Throws EngineJSON::EncodingError for a curve
  // strength that is not finite.
  EngineJSON jsonValue() const;
  // The strict form of the workspace draft: all nine members with their types, values taken as
  // they are. Throws EngineJSON::DecodingError naming the member below path.
  static GraphsPreferencesSnapshot fromJSON(const EngineJSON& value, const std::string& path = "");

  friend bool operator==(const GraphsPreferencesSnapshot&, const GraphsPreferencesSnapshot&) = default;
};

} // namespace zelvora
