#pragma once
// The decoration of one state on a chain canvas: its part in a splitting question, its opacity,
// rings, outline and colours, a probability ring and the start marker. Plain value, no Qt.

#include <optional>

#include "Scene/CanvasColor.hpp"

struct NativeChainNodeAnnotation {
  enum class Role { splittingStart, splittingSetA, splittingSetB };

  std::optional<Role> role;
  double opacity = 1;
  bool isInert = false;
  std::optional<double> targetRingOpacity;
  double targetRingRadius = 0;
  std::optional<bool> previewVisited;
  bool outlined = false;
  std::optional<CanvasColor> strokeColor;
  std::optional<CanvasColor> textColor;
  std::optional<double> probability;
  double probabilityStartDegrees = 0;
  bool showStartMarker = false;
  std::optional<double> startMarkerHaloIntensity;

  friend bool operator==(const NativeChainNodeAnnotation&, const NativeChainNodeAnnotation&) = default;
};
