#pragma once
// The display choices the snapshot producer takes. The two display texts are normalised by the
// producer, not here.

#include <map>
#include <optional>
#include <string>
#include <variant>

struct ChainCanvasDisplayOptions {
  std::string probabilityDisplay;
  std::string selfLoopDisplay;
  // How strongly edges between neighbouring rays of a polar grid bow; absent for the default.
  std::optional<double> polarEdgeCurveStrength;
  // No probability text at all (for example while curvature is being edited).
  bool suppressesProbabilityLabels = false;

  // "probabilityDisplay" and "selfLoopDisplay", and "polarEdgeCurveStrength" when set.
  std::map<std::string, std::variant<std::string, double>> dictionaryRepresentation() const;

  friend bool operator==(const ChainCanvasDisplayOptions&, const ChainCanvasDisplayOptions&) = default;
};
