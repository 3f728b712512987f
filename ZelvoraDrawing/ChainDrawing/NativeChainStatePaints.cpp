// The paints of one state (circle, name, target ring, probability ring, start marker, minigraph
// halo), the preview marks of visited states, the walker, and the circle and arc paths they use.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Canvas/ChainCanvasProducer.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "Text/Utf8.hpp"
#include "ChainDrawing/NativeChainPaintSupport.hpp"

namespace NativeChainGeometry {

using namespace NativeChainPaintSupport;

namespace {

constexpr double outlinedStateWidth = 0.08;
constexpr double inertOpacity = 0.35;
// Blur widths as fractions of the viewport scale, from the tightest to the widest; at scale 100
// they are 5, 14 and 30.
constexpr std::array<double, 3> haloDeviations{0.05, 0.14, 0.3};
constexpr double probabilityRingRadius = 0.49;
constexpr double previewMarkRadius = 0.49;

const NativeChainNodeAnnotation& annotationOf(const NativeChainCanvasPresentation& presentation, const std::string& id) {
  // Static because the function returns a reference: states without an annotation share this
  // default one, which outlives the call.
  static const NativeChainNodeAnnotation none;
  const auto found = presentation.nodeAnnotations.find(id);
  return found == presentation.nodeAnnotations.end() ? none : found->second;
}

// A name shrinks to fit its state, and past a dozen or so letters it could no longer be read at that
// size (100,000 letters draw nothing at all): it is drawn at the size that fits this many letters,
// cut short with an ellipsis.
constexpr std::size_t legibleLetters = 16;

struct StateLabel {
  std::string text;
  double fontSize = 0;
};

// Picks the text and size to draw. A name whose size is not below the legible limit is kept whole.
// A smaller one is cut: 20 plain letters become the first 15 and an ellipsis, 16 characters in
// all, drawn at the limit size.
StateLabel stateLabel(const ChainCanvasSnapshot::Node& node) {
  // Measured once, on the first call, with a row of the wide letter m.
  static const double legible = ChainCanvasProducer::nodeFontSize(std::string(legibleLetters, 'm'));
  if (!(node.fontSize < legible)) return {node.name, node.fontSize};
  std::size_t at = 0;
  // Steps by whole decoded characters while counting bytes, so the cut cannot fall inside a
  // multi-byte one.
  for (std::size_t letters = 0; letters + 1 < legibleLetters && at < node.name.size(); ++letters) at += Utf8::decode(node.name, at).length;
  // The name ended within 15 letters, so there is nothing to cut and it keeps its own small size.
  if (at >= node.name.size()) return {node.name, node.fontSize};
  return {node.name.substr(0, at) + "\u2026", legible};
}

struct StateColours {
  CanvasColor stroke, fill, text;
};

// The first matching condition wins: checker, moving, selected, pending, then the plain colours.
// The annotation is applied afterwards and can override any of them.
StateColours stateColours(const ChainCanvasSnapshot::Node& node, const NativeChainCanvasStyle& style,
                          const NativeChainCanvasPresentation& p, const NativeChainNodeAnnotation& annotation) {
  const CanvasColor base = style.surfaceColor();
  StateColours c;
  if (p.checkerNodeID == node.id) {
    c.stroke = p.checkerIsGood ? style.success : style.error;
    c = {c.stroke, mix(c.stroke, base, 0.1), c.stroke};
  } else if (p.movingNodeID == node.id) {
    c = {style.error, mix(style.error, base, 0.12), style.error};
  } else if (p.selectedNodeID == node.id) {
    c = {style.accent, mix(style.accent, base, 0.1), style.text};
  } else if (p.pendingNodeID == node.id) {
    c = {style.info, style.nodeFillColor(), style.text};
  } else {
    c = {style.nodeColor(), style.nodeFillColor(), style.text};
  }
  if (annotation.textColor) c.text = *annotation.textColor;
  // A role replaces all three colours, including a text colour the annotation set just above.
  if (annotation.role) {
    switch (*annotation.role) {
      case NativeChainNodeAnnotation::Role::splittingStart:
        c = {style.success, mix(style.success, base, 0.1), style.success};
        break;
      case NativeChainNodeAnnotation::Role::splittingSetA:
        c = {style.splittingSetA, mix(style.splittingSetA, base, 0.12), style.splittingSetA};
        break;
      case NativeChainNodeAnnotation::Role::splittingSetB:
        c = {style.splittingSetB, mix(style.splittingSetB, base, 0.12), style.splittingSetB};
        break;
    }
  }
  return c;
}

// The halo filter every drawn state carries while a minigraph highlight with halo is on.
CanvasPaint::Filter haloFilter(const std::string& id, bool enabled, ChainPoint c, double r, double scale,
                               const NativeChainCanvasStyle& style) {
  const std::vector<double>& opacities = style.minigraphHaloOpacities;
  // Each of the three blur stages below takes its own opacity, so the list must hold exactly three
  // values.
  if (opacities.size() != 3 || !std::all_of(opacities.begin(), opacities.end(), isUnit)) invalid("minigraph halo opacity");
  // The region reaches five radii from the centre on each side, leaving room for the blur: a state
  // of radius 20 at (100, 100) gets the square from (0, 0) to (200, 200).
  CanvasPaint::Filter filter{.kind = "gaussianFloodMerge", .cacheID = "minigraph-node:" + id, .enabled = enabled,
                             .region = {c.x - 5 * r, c.y - 5 * r, 10 * r, 10 * r}};
  const CanvasColor& halo = style.minigraphHaloColor;
  for (std::size_t i = 0; i < 3; ++i) {
    filter.stages.push_back({haloDeviations[i] * scale, {halo.red, halo.green, halo.blue, opacities[i]}});
  }
  return filter;
}

}  // namespace

// Drawn as two half circles, left to right and back, because a single SVG arc whose ends coincide
// draws nothing.
std::string circlePath(ChainPoint c, double r) {
  const std::string radii = " A " + number(r) + " " + number(r) + " 0 1 0 ";
  const std::string left = point({c.x - r, c.y});
  return "M " + left + radii + point({c.x + r, c.y}) + radii + left + " Z";
}

// Angles are in radians and sweep is expected to be positive; with y pointing down the arc runs
// clockwise.
std::string arcPath(ChainPoint c, double r, double start, double sweep) {
  const ChainPoint p0{c.x + r * std::cos(start), c.y + r * std::sin(start)};
  const std::string radii = " A " + number(r) + " " + number(r) + " 0 ";
  // A full turn would end where it starts and vanish as a single arc, so it is split in two at the
  // opposite point.
  if (sweep >= 2 * std::numbers::pi) {
    const ChainPoint opposite{c.x - r * std::cos(start), c.y - r * std::sin(start)};
    return "M " + point(p0) + radii + "1 1 " + point(opposite) + radii + "1 1 " + point(p0);
  }
  const ChainPoint p1{c.x + r * std::cos(start + sweep), c.y + r * std::sin(start + sweep)};
  // The large-arc flag chooses the longer way round: a sweep of 1.5 pi needs 1, one of 0.5 pi
  // needs 0.
  return "M " + point(p0) + radii + (sweep > std::numbers::pi ? "1" : "0") + " 1 " + point(p1);
}

std::vector<Paint> walkerPaints(ChainPoint center, double scale, std::optional<double> haloIntensity, double walkerScale,
                                double brightness, const NativeChainCanvasStyle& style) {
  if (!std::isfinite(walkerScale) || !(walkerScale > 0) || !std::isfinite(brightness) || brightness < 0) invalid("walker presentation");
  const CanvasColor& accent = style.accent;
  // Brightness multiplies the colour channels and is capped at 1, so 0.8 at brightness 1.5 gives 1
  // and not 1.2. Alpha is left alone.
  const CanvasColor colour{std::min(accent.red * brightness, 1.0), std::min(accent.green * brightness, 1.0),
                           std::min(accent.blue * brightness, 1.0), accent.alpha};
  std::vector<Paint> paints;
  if (haloIntensity) {
    if (!isUnit(*haloIntensity)) invalid("walker halo intensity");
    // Pairs of offset along the radius and alpha factor. The centre stays clear up to 0.57 and the
    // peak is at 0.68. At scale 100 the halo's radius is 58, so the peak lies at about 39.4, just
    // inside the ring at 40.5.
    static constexpr std::array<std::pair<double, double>, 6> stops{
        {{0, 0}, {0.57, 0}, {0.68, 0.72}, {0.76, 0.42}, {0.86, 0.16}, {1, 0}}};
    Paint halo{.kind = "radialGradient"};
    halo.opacity = *haloIntensity;
    halo.gradientCenter = std::vector<double>{center.x, center.y};
    halo.gradientRadius = 0.58 * scale * walkerScale;
    halo.gradientStops.emplace();
    for (const auto& [offset, factor] : stops) {
      halo.gradientStops->push_back({offset, {colour.red, colour.green, colour.blue, colour.alpha * factor}});
    }
    paints.push_back(std::move(halo));
  }
  Paint ring = pathPaint(circlePath(center, 0.405 * scale * walkerScale));
  ring.stroke = colour.components();
  ring.strokeWidth = 2.5;
  ring.opacity = 0.94;
  paints.push_back(std::move(ring));
  return paints;
}

// Builds one group holding the circle, the name and whichever rings and marker the annotation asks
// for. It may also append a bare disc for the state to `discs`, which the caller owns.
std::optional<Paint> statePaint(const ChainCanvasSnapshot& snapshot, const ChainCanvasSnapshot::Node& node, const CanvasViewport& viewport,
                                const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& p,
                                std::vector<Paint>& discs) {
  // Returns before anything is appended, so a hidden state leaves no disc either.
  if (p.hiddenNodeIDs.contains(node.id)) return std::nullopt;
  const double s = viewport.scale();
  const ChainPoint c = viewport.viewPoint({node.x, node.y});
  // The circle never shrinks below the smallest radius when zoomed out. The rings further down
  // scale directly and do not follow this floor.
  const double r = std::max(snapshot.nodeRadius * s, smallestStateRadius);
  const bool highlighted = p.minigraphHighlightIDs && p.minigraphHighlightIDs->contains(node.id);
  const NativeChainNodeAnnotation& annotation = annotationOf(p, node.id);
  if (!isUnit(annotation.opacity)) invalid("node opacity");

  const StateColours colours = stateColours(node, style, p, annotation);
  CanvasColor stroke = colours.stroke;
  double width = stateOutlineWidth;
  // An outlined state takes precedence over the highlight, and the highlight over the annotation's
  // own stroke colour, which is read only when neither applies.
  if (annotation.outlined) {
    stroke = {1, 1, 1, 1};
    width = outlinedStateWidth;
  } else if (highlighted) {
    stroke = style.minigraphHighlightStroke.value_or(colours.stroke);
    width = style.minigraphHighlightWidth();
  } else {
    stroke = annotation.strokeColor.value_or(colours.stroke);
  }

  Paint circle = pathPaint(circlePath(c, r));
  circle.fill = colours.fill.components();
  circle.stroke = stroke.components();
  circle.strokeWidth = lineWidth(width, s);
  // While a highlight is on, each state that will show adds a disc, highlighted or not. An inert
  // state counts even at opacity 0, since its group is drawn at the inert opacity instead.
  if (p.minigraphHighlightIDs && !p.minigraphHighlightIDs->empty() && (annotation.opacity > 0 || annotation.isInert)) {
    // Copied before the halo filter is attached, so the disc carries none.
    Paint disc = circle;
    // Fully transparent parts are dropped, and a disc left with neither fill nor a stroke of some
    // width is not added.
    if (colours.fill.alpha <= 0) disc.fill.reset();
    if (stroke.alpha <= 0) disc.stroke.reset();
    if (disc.fill || (disc.stroke && *disc.strokeWidth > 0)) discs.push_back(std::move(disc));
  }
  if (p.minigraphHighlightIDs && p.minigraphHighlightUsesHalo) circle.filter = haloFilter(node.id, highlighted, c, r, s, style);

  std::vector<Paint> children;
  children.push_back(std::move(circle));
  const StateLabel label = stateLabel(node);
  children.push_back(textPaint(label.text, c, label.fontSize * s, colours.text, 0, true));
  if (annotation.targetRingOpacity) {
    if (!isUnit(*annotation.targetRingOpacity) || !std::isfinite(annotation.targetRingRadius) || !(annotation.targetRingRadius > 0)) {
      invalid("target ring");
    }
    Paint ring = pathPaint(circlePath(c, annotation.targetRingRadius * s));
    ring.stroke = style.targetRing.components();
    // The width and dashes are fixed, so zooming changes the ring's radius but not its line.
    ring.strokeWidth = 1.5;
    ring.dash = std::vector<double>{3, 3};
    ring.opacity = *annotation.targetRingOpacity;
    children.push_back(std::move(ring));
  }
  if (annotation.probability) {
    const double probability = *annotation.probability;
    if (!isUnit(probability) || !std::isfinite(annotation.probabilityStartDegrees)) invalid("probability ring");
    const double rho = probabilityRingRadius * s;
    const std::vector<double> colour = style.annotationTextColor().components();
    // The faint full circle is the track, and the arc for the probability comes after it in the
    // group. At probability 0 the track stands alone.
    Paint track = pathPaint(circlePath(c, rho));
    track.stroke = colour;
    track.strokeWidth = 2.0;
    track.opacity = 0.2;
    children.push_back(std::move(track));
    if (probability > 0) {
      // Start 0 is the top of the ring; the arc runs clockwise on screen.
      const double start = annotation.probabilityStartDegrees * std::numbers::pi / 180 - std::numbers::pi / 2;
      Paint arc = pathPaint(arcPath(c, rho, start, 2 * std::numbers::pi * probability));
      arc.stroke = colour;
      arc.strokeWidth = 2.0;
      children.push_back(std::move(arc));
    }
  }
  if (annotation.showStartMarker) {
    // Uses the walker's own paints at size and brightness 1, so the start marker looks like an
    // unscaled walker.
    for (Paint& marker : walkerPaints(c, s, annotation.startMarkerHaloIntensity, 1, 1, style)) children.push_back(std::move(marker));
  }

  Paint group{.kind = "group"};
  // Inert replaces the annotation's opacity and is not multiplied with it. Set on the group, it
  // fades the name, rings and marker along with the circle.
  group.opacity = annotation.isInert ? inertOpacity : annotation.opacity;
  group.children = std::move(children);
  return group;
}

std::vector<Paint> previewMarkPaints(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                                     const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& p) {
  std::vector<Paint> marks;
  for (const ChainCanvasSnapshot::Node& node : snapshot.nodes) {
    const NativeChainNodeAnnotation& annotation = annotationOf(p, node.id);
    // Three cases: unset draws no mark, true draws a solid one, and false a faint dashed one.
    if (!annotation.previewVisited) continue;
    Paint mark = pathPaint(circlePath(viewport.viewPoint({node.x, node.y}), previewMarkRadius * viewport.scale()));
    mark.stroke = style.annotationTextColor().components();
    mark.strokeWidth = 1.5;
    if (*annotation.previewVisited) {
      mark.opacity = 1;
    } else {
      mark.dash = std::vector<double>{3, 3};
      mark.opacity = 0.35;
    }
    marks.push_back(std::move(mark));
  }
  return marks;
}

}  // namespace NativeChainGeometry
