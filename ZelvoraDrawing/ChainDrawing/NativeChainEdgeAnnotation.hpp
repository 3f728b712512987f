#pragma once
// The decoration of one edge on a chain canvas: a colour in place of its own, how far it moves
// towards the style's transition highlight, and a factor on its opacity. Plain value, no Qt.

#include <optional>

#include "Scene/CanvasColor.hpp"

struct NativeChainEdgeAnnotation {
  std::optional<CanvasColor> color;
  double intensity = 0;
  double opacity = 1;

  friend bool operator==(const NativeChainEdgeAnnotation&, const NativeChainEdgeAnnotation&) = default;
};
