/*
 * Turns a prepared command tree into painter calls by recursion: draw() sets up the painter and
 * picks the routine for the command's kind, and groups and filtered commands call back into draw()
 * for what they hold. The routines change the painter's transform and clip freely and may return
 * early, because draw() wraps them in save and restore. The filter cache and the reveal state are
 * handed down unchanged, so a path deep in a group still finds its running reveal.
 */
#include "Drawing/CanvasCommandDrawing.hpp"

#include <QRadialGradient>

#include <algorithm>
#include <cmath>

#include "Drawing/CanvasFilterCache.hpp"
#include "Drawing/CanvasTransparencyLayer.hpp"

namespace CanvasCommandDrawing {

namespace {

void drawGroup(const CanvasCommand& command, const CanvasCommand::Group& group, QPainter& painter, CanvasFilterCache& cache,
               const CanvasRevealState* reveal) {
  // Written as a negation so that a NaN opacity also draws nothing.
  if (!(group.opacity > 0)) return;
  // Each clip intersects those before it, and all are set before the children or their layer are
  // drawn.
  for (const CanvasClip& clip : group.clips) applyClip(painter, clip);
  const auto children = [&](QPainter& target) {
    for (const CanvasCommand& child : group.children) draw(child, target, cache, reveal);
  };
  // Fading each child by itself would let overlaps show: two at 0.5 would cover 0.75 where they
  // cross.
  if (group.opacity < 1) {
    CanvasTransparencyLayer::draw(painter, group.opacity, children, command.bounds());
  } else {
    children(painter);
  }
}

void drawPathCommand(const CanvasCommand::Path& p, QPainter& painter, const CanvasRevealState* reveal) {
  std::optional<CanvasRevealDash> revealDash;
  if (reveal && p.reveal && reveal->active && !reveal->active->empty()) {
    const bool marker = p.reveal->kind == CanvasPathReveal::Kind::marker;
    const auto found = reveal->active->find({p.reveal->id, marker ? "marker" : "stroke"});
    if (found != reveal->active->end()) {
      const CanvasPathReveal& running = found->second.reveal;
      if (running.kind == CanvasPathReveal::Kind::marker) {
        // A marker reveal uncovers the path from its left edge: at 0.5 with a marker 80 wide, a
        // strip 40 wide shows. At 0 or below the path is left out altogether.
        const double v = running.progress(reveal->elapsed, reveal->duration);
        if (v <= 0) return;
        QPainterPath uncovered;
        uncovered.addRect(0, 0, v * running.markerWidth, running.markerHeight);
        // The painter does not have the path's transform yet, so the strip is mapped by hand.
        painter.setClipPath(p.transform.map(uncovered), Qt::IntersectClip);
      } else {
        double progress = reveal->elapsed / reveal->duration;
        // The comparison also sends NaN to 0, as when elapsed and duration are both 0.
        progress = progress >= 0 ? std::min(progress, 1.0) : 0;
        // The phase runs from one path length down to 0, or from one up to two in reverse. For a
        // length of 200 at progress 0.25 that is 150, or 250 in reverse.
        const double phase = running.reverse ? (1 + progress) * running.pathLength : (1 - progress) * running.pathLength;
        revealDash = CanvasRevealDash{found->second.dash, phase};
      }
    }
  }
  if (p.stroke.nonScaling) {
    // Mapping the geometry instead of the painter keeps the path's transform off the pen: under a
    // scale of 3, a width of 2 stays 2 rather than becoming 6.
    drawPath(p.transform.map(p.geometry), p.fill, p.evenOdd, p.stroke, revealDash, painter);
  } else {
    painter.setTransform(p.transform, true);
    drawPath(p.geometry, p.fill, p.evenOdd, p.stroke, revealDash, painter);
  }
}

void drawText(const CanvasCommand::Text& text, QPainter& painter) {
  painter.setTransform(text.transform, true);
  for (const CanvasCommand::Text::Glyph& glyph : text.glyphs) {
    // Saved per glyph, so that one glyph's shift and rotation do not carry over to the next.
    painter.save();
    painter.translate(glyph.x, glyph.y);
    painter.rotate(glyph.rotation);
    painter.fillPath(glyph.line->outline(), text.foreground);
    if (text.strokeColor) painter.strokePath(glyph.line->outline(), QPen(*text.strokeColor, text.strokeWidth));
    painter.restore();
  }
}

void drawRadialGradient(const CanvasCommand::RadialGradient& r, QPainter& painter) {
  painter.setTransform(r.transform, true);
  QPainterPath disc;
  disc.addEllipse(r.center, r.radius, r.radius);
  QRadialGradient gradient(r.center, r.radius);
  gradient.setStops(r.stops);
  gradient.setSpread(QGradient::PadSpread);
  painter.fillPath(disc, gradient);
}

void drawFiltered(const CanvasCommand::Filtered& f, QPainter& painter, CanvasFilterCache& cache, const CanvasRevealState* reveal) {
  const QTransform t = painter.worldTransform();
  // The longer of the two transformed axes counts, in device pixels: scales of 2 and 3 on a
  // display of ratio 2 give 6.
  const double scale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22())) * painter.device()->devicePixelRatioF();
  const std::optional<CanvasFilterCache::Raster> raster = cache.raster(f.filter, f.source, f.command, scale);
  // Without a raster the command is drawn unfiltered, and not clipped to the filter's region.
  if (!raster) {
    draw(f.command, painter, cache, reveal);
    return;
  }
  painter.setClipRect(QRectF(f.filter.region.x, f.filter.region.y, f.filter.region.width, f.filter.region.height), Qt::IntersectClip);
  painter.drawImage(raster->region, raster->image);
}

}  // namespace

void applyClip(QPainter& painter, const CanvasClip& clip) {
  QPainterPath path = clip.path;
  path.setFillRule(Qt::WindingFill);
  if (clip.subtract) {
    // The area around the path, the path's own outline cut out of it by the even-odd rule rather
    // than by a boolean subtraction, which follows a curve only approximately: a label's cut-out
    // has the edges a layer's mask gives it.
    QPainterPath area;
    // Points outside the path lie in the rectangle alone, an odd count, and stay; points inside a
    // simple outline count twice and drop out. What the path adds beyond the rectangle is removed
    // by the intersection below.
    area.addRect(CanvasTransparencyLayer::currentClipBounds(painter));
    area.addPath(path);
    area.setFillRule(Qt::OddEvenFill);
    path = area;
  }
  painter.setClipPath(path, Qt::IntersectClip);
}

void draw(const CanvasCommand& command, QPainter& painter, CanvasFilterCache& cache, const CanvasRevealState* reveal) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (const auto* group = command.as<CanvasCommand::Group>()) {
    drawGroup(command, *group, painter, cache, reveal);
  } else if (const auto* path = command.as<CanvasCommand::Path>()) {
    drawPathCommand(*path, painter, reveal);
  } else if (const auto* text = command.as<CanvasCommand::Text>()) {
    drawText(*text, painter);
  } else if (const auto* gradient = command.as<CanvasCommand::RadialGradient>()) {
    drawRadialGradient(*gradient, painter);
  } else if (const auto* filtered = command.as<CanvasCommand::Filtered>()) {
    drawFiltered(*filtered, painter, cache, reveal);
  }
  painter.restore();
}

void drawPath(const QPainterPath& path, const std::optional<QColor>& fill, bool evenOdd, const CanvasStroke& stroke,
              const std::optional<CanvasRevealDash>& revealDash, QPainter& painter) {
  bool stroked = false;
  if (stroke.color) {
    // Width is tested here because a QPen of width 0 would still draw a hairline one pixel wide. A
    // stroke without width leaves just the fill, if there is one.
    if (!fill && !(stroke.width > 0)) return;
    stroked = stroke.width > 0;
  } else if (!fill) {
    return;
  }
  QPainterPath shape = path;
  shape.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
  if (fill) painter.fillPath(shape, *fill);
  if (stroked) {
    // A reveal replaces lengths and phase together, so the stroke's own dashes do not show until
    // it ends.
    const std::vector<double>& lengths = revealDash ? revealDash->lengths : stroke.dash;
    const double phase = revealDash ? revealDash->phase : stroke.dashOffset;
    painter.strokePath(shape, stroke.pen(*stroke.color, lengths, phase));
  }
}

}  // namespace CanvasCommandDrawing
