#pragma once
// A drawing for a canvas, written down as a value: where it lies, what is behind it, whether it
// is shown, how it is clipped, blurred and faded, and its paints (drawn first to last). Its JSON
// form is what CanvasSceneJSON reads and writes.

#include <optional>
#include <vector>

#include "Scene/CanvasPaint.hpp"

struct CanvasScene {
  struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const Frame&, const Frame&) = default;
  };

  Frame frame;
  std::optional<std::vector<double>> background;
  bool visible = true;
  std::optional<std::vector<CanvasPaint::Clip>> clips;
  std::optional<double> blurRadius;
  std::optional<double> opacity;
  std::optional<std::vector<CanvasPaint>> items;

  friend bool operator==(const CanvasScene&, const CanvasScene&) = default;
};
