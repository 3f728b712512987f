#pragma once
// A paint turned into a typed drawing command with ready Qt objects (a parsed path, colours, laid
// out text lines, gradient stops, a transform) and no strings left to interpret. Payloads are
// shared and immutable: copying a command shares them.

#include <QColor>
#include <QFont>
#include <QGradientStops>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "Scene/CanvasClip.hpp"
#include "Scene/CanvasHeldOptional.hpp"
#include "Scene/CanvasPaint.hpp"
#include "Scene/CanvasStroke.hpp"
#include "Text/CanvasTextLine.hpp"

class CanvasPreparationCache;

class CanvasCommand {
 public:
  struct Group;
  struct Path;
  struct Text;
  struct RadialGradient;
  struct Filtered;

  CanvasCommand(Group group);
  CanvasCommand(Path path);
  CanvasCommand(Text text);
  CanvasCommand(RadialGradient gradient);
  CanvasCommand(Filtered filtered);

  // The conversion; children go through the cache, or are converted directly without one. Throws
  // CanvasSceneError or SVGPath::ParseError.
  static CanvasCommand make(const CanvasPaint& paint, CanvasPreparationCache* cache);
  // The font of a text paint: family (first of the list, "Helvetica" when none), size, bold from a
  // weight ≥ 600 or "bold", italic from "italic" or "oblique".
  static QFont textFont(const CanvasPaint& paint);

  // The scene-space area the command can mark; nothing when it marks nothing.
  std::optional<QRectF> bounds() const;

  template <typename Case>
  const Case* as() const;
  // The same payload object (a command reused from a cache shares it).
  bool sharesPayload(const CanvasCommand& other) const { return payload_ == other.payload_; }
  // Hashing and equality by payload object, for what is made from a command and kept while the
  // command is: a payload is never changed, so the same payload makes the same thing.
  struct PayloadHash {
    std::size_t operator()(const CanvasCommand& command) const noexcept { return std::hash<const void*>{}(command.payload_.get()); }
  };
  struct SamePayload {
    bool operator()(const CanvasCommand& a, const CanvasCommand& b) const noexcept { return a.sharesPayload(b); }
  };

 private:
  struct Payload;
  std::optional<QRectF> measuredBounds() const;
  std::shared_ptr<const Payload> payload_;
};

struct CanvasCommand::Group {
  double opacity = 1;
  std::vector<CanvasClip> clips;
  std::vector<CanvasCommand> children;
};

struct CanvasCommand::Path {
  QPainterPath geometry;
  QTransform transform;
  std::optional<QColor> fill;
  bool evenOdd = false;
  CanvasStroke stroke;
  CanvasHeldOptional<CanvasPathReveal> reveal;
};

struct CanvasCommand::Text {
  struct Glyph {
    std::shared_ptr<const CanvasTextLine> line;
    double x = 0;
    double y = 0;
    double rotation = 0;
  };
  QTransform transform;
  std::vector<Glyph> glyphs;
  // The ink: the fill colour (transparent without a usable fill) and, when stroked, the stroke
  // colour and width (> 0).
  QColor foreground;
  std::optional<QColor> strokeColor;
  double strokeWidth = 0;
  bool hasVisibleInk = false;
  // Half the stroke width when the text is stroked visibly, else 0.
  double strokeExpansion = 0;
};

struct CanvasCommand::RadialGradient {
  QPointF center;
  double radius = 0;
  QGradientStops stops;
  QTransform transform;
};

struct CanvasCommand::Filtered {
  CanvasPaint::Filter filter;
  // The paint without its opacity, clips and filter: the key of the filter's raster.
  CanvasPaint source;
  CanvasCommand command;
};

// A filtered command, rare, keeps its source paint, several times the size of any other case: it
// is held apart so that every payload is not made that large.
struct CanvasCommand::Payload : std::variant<Group, Path, Text, RadialGradient, std::unique_ptr<const Filtered>> {
  using variant::variant;
  // The bounds, worked out the first time they are asked for (a stroke's outline is costly, and a
  // command's bounds are asked for where it is prepared, again where its group's layer is made and
  // where it is culled), on whichever thread asks first.
  mutable std::once_flag boundsOnce;
  mutable std::optional<QRectF> bounds;
};

template <typename Case>
const Case* CanvasCommand::as() const {
  const auto* cases = static_cast<const std::variant<Group, Path, Text, RadialGradient, std::unique_ptr<const Filtered>>*>(payload_.get());
  if constexpr (std::is_same_v<Case, Filtered>) {
    const auto* filtered = std::get_if<std::unique_ptr<const Filtered>>(cases);
    return filtered != nullptr ? filtered->get() : nullptr;
  } else {
    return std::get_if<Case>(cases);
  }
}

// A command with the area it can mark.
struct CanvasPreparedCommand {
  CanvasCommand command;
  std::optional<QRectF> bounds;
};
