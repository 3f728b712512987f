/*
 * Compiles a scene paint into a drawing command with a constant, shared payload. The paint is
 * checked, its path parsed or its text laid out, and the result is wrapped from the inside out:
 * first the filter, then a group for opacity and clips. Children of a group take the same route.
 * Bounds are measured only when first asked for and then kept in the payload.
 */
#include "Scene/CanvasCommand.hpp"

#include <QPainterPath>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Scene/CanvasColorComponents.hpp"
#include "Scene/CanvasPaintTransform.hpp"
#include "Scene/CanvasPreparationCache.hpp"
#include "Scene/CanvasRectUnion.hpp"
#include "Scene/CanvasSceneError.hpp"
#include "Scene/SVGPath.hpp"
#include "Text/CLocaleNumber.hpp"

CanvasCommand::CanvasCommand(Group group) : payload_(std::make_shared<const Payload>(std::move(group))) {}
CanvasCommand::CanvasCommand(Path path) : payload_(std::make_shared<const Payload>(std::move(path))) {}
CanvasCommand::CanvasCommand(Text text) : payload_(std::make_shared<const Payload>(std::move(text))) {}
CanvasCommand::CanvasCommand(RadialGradient gradient) : payload_(std::make_shared<const Payload>(std::move(gradient))) {}
CanvasCommand::CanvasCommand(Filtered filtered)
    : payload_(std::make_shared<const Payload>(std::make_unique<const Filtered>(std::move(filtered)))) {}

namespace {

// An absent list gives no clips, just like an empty one. The order is kept, and malformed path
// data in a clip throws from here.
std::vector<CanvasClip> clipsOf(const CanvasPaint& paint) {
  std::vector<CanvasClip> clips;
  if (paint.clips) {
    for (const CanvasPaint::Clip& clip : *paint.clips) clips.emplace_back(clip);
  }
  return clips;
}

CanvasCommand radialGradient(const CanvasPaint& paint, const QTransform& transform) {
  const auto invalid = [] { return CanvasSceneError::invalidGeometry(); };
  if (!paint.gradientCenter || paint.gradientCenter->size() != 2) throw invalid();
  const double cx = (*paint.gradientCenter)[0], cy = (*paint.gradientCenter)[1];
  if (!std::isfinite(cx) || !std::isfinite(cy)) throw invalid();
  if (!paint.gradientRadius || !std::isfinite(*paint.gradientRadius) || !(*paint.gradientRadius > 0)) throw invalid();
  if (!paint.gradientStops || paint.gradientStops->size() < 2) throw invalid();
  QGradientStops stops;
  double previous = 0;
  for (const CanvasPaint::GradientStop& stop : *paint.gradientStops) {
    if (!std::isfinite(stop.offset) || stop.offset < 0 || stop.offset > 1) throw invalid();
    const std::optional<QColor> color = colorFromComponents(stop.color);
    if (!color) throw invalid();
    // Offsets may repeat but not fall: 0, 0.5, 0.5, 1 is accepted, 0, 0.6, 0.4 throws.
    if (!stops.isEmpty() && previous > stop.offset) throw invalid();
    previous = stop.offset;
    stops.append({stop.offset, *color});
  }
  // Centre and radius stay in the paint's own coordinates; the transform travels beside them and
  // is applied later, as in the bounds below.
  return CanvasCommand::RadialGradient{{cx, cy}, *paint.gradientRadius, stops, transform};
}

// The lines laid out so far, by font, size and text: a chain's labels repeat a few texts hundreds
// of times. Preparations on several threads share them; a line is never changed once made, and its
// outline's bounds are worked out before it is shared, so that readers only read.
std::shared_ptr<const CanvasTextLine> sharedLine(const QString& text, const QFont& font, double size) {
  static std::mutex mutex;
  static std::unordered_map<QString, std::shared_ptr<const CanvasTextLine>> lines;
  // Seventeen significant digits tell any two different doubles apart, so sizes that differ only
  // slightly do not share a line.
  const QString key = font.key() + '\n' + QString::number(size, 'g', 17) + '\n' + text;
  {
    // The lock is released before the layout, so slow work does not hold up other threads. Two
    // threads may then lay out the same line at once; the emplace at the end keeps the first and
    // gives it to both.
    const std::lock_guard lock(mutex);
    if (const auto found = lines.find(key); found != lines.end()) return found->second;
  }
  std::shared_ptr<const CanvasTextLine> line = CanvasTextLine::make(text, font, size);
  // QPainterPath computes these rectangles on first request and caches them inside itself, even
  // through a const reference. The calls are made for that effect, though their results are
  // dropped.
  line->outline().boundingRect();
  line->outline().controlPointRect();
  for (const CanvasTextLine::Run& run : line->runs()) {
    run.outline.boundingRect();
    run.outline.controlPointRect();
  }
  const std::lock_guard lock(mutex);
  // A full table is emptied as a whole. Commands still using a line keep it alive through their
  // own shared pointer.
  if (lines.size() >= 4096) lines.clear();
  return lines.emplace(key, std::move(line)).first->second;
}

CanvasCommand text(const CanvasPaint& paint, const QTransform& transform) {
  const QFont font = CanvasCommand::textFont(paint);
  const double size = paint.fontSize.value_or(16);
  CanvasCommand::Text text;
  text.transform = transform;
  const std::optional<QColor> fill = colorFromComponents(paint.fill);
  // Text without a fill gets a fully transparent foreground, so a stroke alone can still show.
  text.foreground = fill.value_or(QColor::fromRgbF(0, 0, 0, 0));
  const std::optional<QColor> stroke = colorFromComponents(paint.stroke);
  const double width = paint.strokeWidth.value_or(1);
  if (stroke && width != 0) {
    text.strokeColor = stroke;
    text.strokeWidth = std::abs(width);
  }
  if (paint.glyphs) {
    // Each character is a glyph of its own: one that comes again shares the first one's line
    // without a look in the shared lines (a long name repeats a few letters many thousand times).
    std::unordered_map<std::string, std::shared_ptr<const CanvasTextLine>> lines;
    for (const CanvasPaint::Glyph& glyph : *paint.glyphs) {
      auto line = lines.find(glyph.text);
      if (line == lines.end()) line = lines.emplace(glyph.text, sharedLine(QString::fromStdString(glyph.text), font, size)).first;
      // The laid-out line is shared; position and rotation belong to each occurrence.
      text.glyphs.push_back({line->second, glyph.x, glyph.y, glyph.rotation});
    }
  }
  const bool visibleStroke = stroke && stroke->alphaF() > 0;
  text.hasVisibleInk = (fill && fill->alphaF() > 0) || visibleStroke;
  // A stroke lies half on each side of the outline, so a width of 3 adds 1.5 all round.
  text.strokeExpansion = visibleStroke ? std::max(width, 0.0) * 0.5 : 0;
  return text;
}

}  // namespace

// Uses only the first family of a comma-separated list, without its quotes: 'Times New Roman',
// serif gives Times New Roman. Empty pieces are skipped, and a list of nothing but commas leaves
// Helvetica.
QFont CanvasCommand::textFont(const CanvasPaint& paint) {
  QString family = "Helvetica";
  if (paint.fontFamily) {
    const QStringList pieces = QString::fromStdString(*paint.fontFamily).split(',', Qt::SkipEmptyParts);
    if (!pieces.isEmpty()) {
      QString first = pieces.first().trimmed();
      while (!first.isEmpty() && (first.front() == '"' || first.front() == '\'')) first.remove(0, 1);
      while (!first.isEmpty() && (first.back() == '"' || first.back() == '\'')) first.chop(1);
      family = first;
    }
  }
  QFont font(family);
  // Written as a test for greater than zero so that NaN falls back to 16 as well as zero and
  // negative sizes.
  font.setPointSizeF(paint.fontSize.value_or(16) > 0 ? paint.fontSize.value_or(16) : 16);
  const std::string weight = paint.fontWeight.value_or("400");
  const std::optional<double> number = CLocaleNumber::parseDouble(weight);
  // A numeric weight is bold from 600 up, so "500" is not. Among words only "bold" counts.
  font.setBold(number ? *number >= 600 : weight == "bold");
  font.setItalic(paint.fontStyle == "italic" || paint.fontStyle == "oblique");
  return font;
}

CanvasCommand CanvasCommand::make(const CanvasPaint& paint, CanvasPreparationCache* cache) {
  const QTransform transform = paintTransform(paint);
  const bool filtered = paint.filter && paint.filter->enabled;
  // A filter is checked even when it is switched off, so an invalid one makes the paint fail
  // either way.
  if (paint.filter && (!paint.filter->isValid() || (filtered && !paint.pathReveals().empty()))) {
    throw CanvasSceneError::invalidGeometry();
  }
  if (paint.reveal && (paint.kind != "path" || !paint.reveal->isValid())) throw CanvasSceneError::invalidGeometry();

  std::optional<CanvasCommand> command;
  if (paint.kind == "group") {
    std::vector<CanvasCommand> children;
    if (paint.children) {
      for (const CanvasPaint& child : *paint.children) children.push_back(cache ? cache->prepare(child).command : make(child, nullptr));
    }
    // An unfiltered group carries its own opacity and clips and returns here, so the wrapping at
    // the end cannot apply them twice. A filtered one stays neutral, with opacity 1 and no clips,
    // because both belong outside the filter.
    if (!filtered) return Group{paint.opacity.value_or(1), clipsOf(paint), std::move(children)};
    command = Group{1, {}, std::move(children)};
  } else if (paint.kind == "path") {
    Path path;
    path.geometry = SVGPath::painterPath(paint.path.value_or(""));
    path.transform = transform;
    path.fill = colorFromComponents(paint.fill);
    path.evenOdd = paint.fillRule == "evenodd";
    path.geometry.setFillRule(path.evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    path.stroke = CanvasStroke(paint);
    path.reveal = paint.reveal;
    command = std::move(path);
  } else if (paint.kind == "text") {
    command = text(paint, transform);
  } else if (paint.kind == "radialGradient") {
    command = radialGradient(paint, transform);
  } else {
    throw CanvasSceneError::unknownPaintKind(paint.kind);
  }

  if (filtered) {
    // The source kept with the filter is stripped of what is applied around it. Left in, opacity
    // and clips would count twice when the source is prepared, and the filter would wrap itself
    // again.
    CanvasPaint source = paint;
    source.opacity.reset();
    source.clips.reset();
    source.filter.reset();
    command = Filtered{*paint.filter, std::move(source), *command};
  }
  // A paint with neither opacity nor clips needs no group. A filtered path with opacity 0.5
  // becomes a group at 0.5 holding the filtered command, which holds the path.
  if (!paint.opacity && (!paint.clips || paint.clips->empty())) return *command;
  return Group{paint.opacity.value_or(1), clipsOf(paint), {*command}};
}

namespace {

// Bounds of zero width or height still count.
std::optional<QRectF> boundsOf(const QPainterPath& path) {
  // Qt also calls a path empty when it consists of a single moveTo, so such a path has no bounds.
  if (path.isEmpty()) return std::nullopt;
  return path.boundingRect();
}

// Covers the whole path: the reveal is not considered, and invisible fills and strokes add
// nothing.
std::optional<QRectF> pathBounds(const CanvasCommand::Path& p) {
  if (p.geometry.isEmpty()) return std::nullopt;
  std::optional<QRectF> bounds;
  if (p.fill && p.fill->alphaF() > 0) bounds = boundsOf(p.transform.map(p.geometry));
  const CanvasStroke& s = p.stroke;
  if (s.color && s.color->alphaF() > 0 && s.width > 0) {
    // The order decides whether the width scales. For width 2 under a scale of 3, a non-scaling
    // stroke is outlined after the transform and stays 2 wide; otherwise it is outlined first and
    // becomes 6 wide.
    uniteRect(bounds, boundsOf(s.nonScaling ? s.outline(p.transform.map(p.geometry)) : p.transform.map(s.outline(p.geometry))));
  }
  return bounds;
}

std::optional<QRectF> textBounds(const CanvasCommand::Text& t) {
  if (!t.hasVisibleInk) return std::nullopt;
  std::optional<QRectF> bounds;
  for (const CanvasCommand::Text::Glyph& g : t.glyphs) {
    // Glyphs without ink, such as spaces, must not stretch the bounds.
    if (g.line->outline().isEmpty()) continue;
    const QRectF ink = g.line->outline().boundingRect().adjusted(-t.strokeExpansion, -t.strokeExpansion, t.strokeExpansion, t.strokeExpansion);
    QTransform placement;
    // Qt applies the later call first, so the glyph turns about its own origin and is then moved:
    // with position (10, 0) and rotation 90, ink at (1, 0) lands on (10, 1). The paint's transform
    // follows. The mapped rectangle encloses the turned box, so it can be larger than the ink.
    placement.translate(g.x, g.y);
    placement.rotate(g.rotation);
    uniteRect(bounds, (placement * t.transform).mapRect(ink));
  }
  return bounds;
}

}  // namespace

std::optional<QRectF> CanvasCommand::bounds() const {
  // Threads asking at the same time wait for one measurement and then only read it. If measuring
  // throws, the next call tries again.
  std::call_once(payload_->boundsOnce, [this] { payload_->bounds = measuredBounds(); });
  return payload_->bounds;
}

std::optional<QRectF> CanvasCommand::measuredBounds() const {
  if (const Group* g = as<Group>()) {
    // Written this way round so that a NaN opacity also counts as invisible. The group's clips are
    // not applied, so the bounds can exceed what is finally seen.
    if (!(g->opacity > 0)) return std::nullopt;
    std::optional<QRectF> bounds;
    for (const CanvasCommand& child : g->children) uniteRect(bounds, child.bounds());
    return bounds;
  }
  if (const Path* p = as<Path>()) return pathBounds(*p);
  if (const Text* t = as<Text>()) return textBounds(*t);
  if (const RadialGradient* r = as<RadialGradient>()) {
    QPainterPath circle;
    circle.addEllipse(r->center, r->radius, r->radius);
    // The circle is mapped as a path before it is measured, which keeps the box tight when the
    // transform rotates or skews it.
    return r->transform.map(circle).boundingRect();
  }
  // Reached when no other kind matched, so a new kind of payload needs its own branch above or
  // this pointer would be null. The filter's region is the answer as it stands; the source is not
  // measured.
  const Filtered* f = as<Filtered>();
  return QRectF(f->filter.region.x, f->filter.region.y, f->filter.region.width, f->filter.region.height);
}
