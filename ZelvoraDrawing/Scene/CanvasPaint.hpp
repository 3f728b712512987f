#pragma once
// One node of a canvas scene's paint tree: a "group", "path", "text" or "radialGradient", as it
// came from JSON. Selector strings are not checked here; command preparation interprets them.
// Equality is field by field (numbers numerically: 0 equals −0, NaN equals nothing).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Scene/CanvasHeldOptional.hpp"
#include "Scene/CanvasPathReveal.hpp"

struct CanvasPaint {
  // The outlines of `paths`; "subtract" draws only outside them, any other operation only inside.
  struct Clip {
    std::string operation;
    std::vector<CanvasPaint> paths;
    friend bool operator==(const Clip&, const Clip&) = default;
  };
  // One line of text: its origin in the paint's coordinates and a rotation in degrees.
  struct Glyph {
    std::string text;
    double x = 0;
    double y = 0;
    double rotation = 0;
    friend bool operator==(const Glyph&, const Glyph&) = default;
  };
  struct GradientStop {
    double offset = 0;
    std::vector<double> color;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
  };
  // A glow: per stage, blur the drawing, tint the blur with the flood colour and put the drawing
  // back on top.
  struct Filter {
    struct Region {
      double x = 0;
      double y = 0;
      double width = 0;
      double height = 0;
      friend bool operator==(const Region&, const Region&) = default;
    };
    struct Stage {
      double standardDeviation = 0;
      std::vector<double> flood;
      friend bool operator==(const Stage&, const Stage&) = default;
    };
    std::string kind;
    std::string cacheID;
    bool enabled = false;
    Region region;
    std::vector<Stage> stages;

    bool isValid() const;
    friend bool operator==(const Filter&, const Filter&) = default;
  };

  std::string kind;
  std::optional<std::vector<CanvasPaint>> children;
  std::optional<double> opacity;
  std::optional<std::vector<Clip>> clips;
  std::optional<std::string> path;
  std::optional<std::vector<double>> transform;
  std::optional<std::vector<double>> fill;
  std::optional<std::vector<double>> stroke;
  std::optional<double> strokeWidth;
  std::optional<std::string> fillRule;
  std::optional<std::string> lineCap;
  std::optional<std::string> lineJoin;
  std::optional<double> miterLimit;
  std::optional<std::vector<double>> dash;
  std::optional<double> dashOffset;
  std::optional<bool> nonScalingStroke;
  std::optional<std::string> fontFamily;
  std::optional<double> fontSize;
  std::optional<std::string> fontWeight;
  std::optional<std::string> fontStyle;
  std::optional<std::vector<Glyph>> glyphs;
  std::optional<std::vector<double>> gradientCenter;
  std::optional<double> gradientRadius;
  std::optional<std::vector<GradientStop>> gradientStops;
  // Set on few paints, and larger than any other field: kept apart, so that the rest do not carry them.
  CanvasHeldOptional<Filter> filter;
  CanvasHeldOptional<CanvasPathReveal> reveal;

  // The paint's own reveal, then those of its children in order, depth first.
  std::vector<CanvasPathReveal> pathReveals() const;

  friend bool operator==(const CanvasPaint&, const CanvasPaint&) = default;
};

std::size_t hashValue(const CanvasPaint& paint);

template <>
struct std::hash<CanvasPaint> {
  std::size_t operator()(const CanvasPaint& paint) const noexcept { return hashValue(paint); }
};
