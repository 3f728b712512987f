#pragma once

#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The chain workspace's view choices that outlive a window: how probabilities and self-loops are
// shown, how strongly polar edges bow, the canvas frame, automatic fitting and four colours.
// The value itself enforces nothing; the setters and the stored-text reader keep the value sets.
struct ChainWorkspaceViewPreferencesSnapshot {

  // "fraction", "decimal" or "hide".
  std::string probabilityDisplay = "decimal";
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
  std::string jsonText() const { return jsonValue().encode(); }
  // The strict form inside a larger document: all nine members with their types, values taken as
  // they are. Throws EngineJSON::DecodingError naming the member below path.
  static ChainWorkspaceViewPreferencesSnapshot fromJSON(const EngineJSON& value, const std::string& path = "");

  friend bool operator==(const ChainWorkspaceViewPreferencesSnapshot&, const ChainWorkspaceViewPreferencesSnapshot&) = default;
};

// The lenient reader of the text stored in the user defaults: each field that is missing or not
// one of its values falls back to its default; a legacy Boolean "selfLoopsVisible" still decides
// the self-loop display when no valid one is stored. Never fails.
ChainWorkspaceViewPreferencesSnapshot chainViewPreferencesSnapshot(const std::optional<std::string>& text);

} // namespace zelvora
