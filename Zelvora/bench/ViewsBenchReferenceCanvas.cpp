/*
 * Copies a snapshot into its own nodes, edges and neighbour lists once, then paints from those on
 * each repaint. Two transforms place everything: base_ is the fixed first viewport, y flipped, and
 * view_ gathers the pans and zooms in widget pixels after it. The mouse handlers change only view_
 * and the drag state, then ask for a repaint, so the stored geometry stays as built.
 */
#include "ViewsBenchReferenceCanvas.hpp"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <map>
#include <numbers>

namespace {

// Widths in graph units; the painter multiplies them by the current scale.
constexpr double edgeWidth = 0.055;
constexpr double outlineWidth = 0.055;
const QColor background(255, 255, 255), grid(230, 232, 236), ink(40, 44, 52), fill(250, 250, 252), walkerColour(230, 90, 40);

QPointF pointOf(ChainPoint p) { return {p.x, p.y}; }

// A cubic or an arc that lacks any of its optional parts falls through to a straight line, so an
// edge always has a path to its end.
QPainterPath pathOf(const ChainEdgeGeometry& g) {
  QPainterPath path(pointOf(g.start));
  if (g.kind == "cubic" && g.c1 && g.c2) {
    path.cubicTo(pointOf(*g.c1), pointOf(*g.c2), pointOf(g.end));
  } else if (g.kind == "arc" && g.center && g.radius && g.startAngle && g.sweepAngle) {
    const double r = *g.radius;
    // Qt's angles run counter-clockwise in a y-down frame; the path lives in y-up graph units.
    path.arcTo(QRectF(g.center->x - r, g.center->y - r, 2 * r, 2 * r), -*g.startAngle * 180 / std::numbers::pi,
               -*g.sweepAngle * 180 / std::numbers::pi);
  } else {
    path.lineTo(pointOf(g.end));
  }
  return path;
}

// One font a pixel size, made once, with its metrics.
struct SizedFont {
  QFont font;
  QFontMetricsF metrics;
};

// Sizes are rounded to whole pixels and kept at 1 or more: 12.6 and 13.4 share the font of 13.
// That bounds how many fonts a zoom can make. The returned reference stays good, since a std::map
// does not move its entries when others are added.
const SizedFont& fontOfPixels(double pixels) {
  static std::map<int, SizedFont> fonts;
  const int size = std::max(1, static_cast<int>(std::lround(pixels)));
  auto found = fonts.find(size);
  if (found == fonts.end()) {
    QFont font("Helvetica");
    font.setPixelSize(size);
    found = fonts.emplace(size, SizedFont{font, QFontMetricsF(font)}).first;
  }
  return found->second;
}

// The text centred on the point.
void drawCentred(QPainter& painter, QPointF centre, const QString& text, const SizedFont& font) {
  if (painter.font() != font.font) painter.setFont(font.font);
  const double width = font.metrics.horizontalAdvance(text);
  // drawText wants the baseline, not the middle: with an ascent of 10 and a descent of 3 it lies
  // 3.5 pixels below the centre.
  painter.drawText(QPointF(centre.x() - width / 2, centre.y() + (font.metrics.ascent() - font.metrics.descent()) / 2), text);
}

}  // namespace

ViewsBenchReferenceCanvas::ViewsBenchReferenceCanvas(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport) {
  // Qt then does not clear the widget before a paint, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  resize(static_cast<int>(viewport.size().width), static_cast<int>(viewport.size().height));
  const ChainPoint origin = viewport.viewPoint({0, 0});
  const double s = viewport.scale();
  // The negative scale turns y-up graph units into y-down pixels. At scale 40 with the origin at
  // (300, 200), the graph point (1, 2) lands on (340, 120).
  base_ = QTransform(s, 0, 0, -s, origin.x, origin.y);
  radius_ = snapshot.nodeRadius;
  std::map<std::string, std::size_t> index;
  for (const ChainCanvasSnapshot::Node& node : snapshot.nodes) {
    index[node.id] = nodes_.size();
    nodes_.push_back({{node.x, node.y}, QString::fromStdString(node.name), node.fontSize});
  }
  successors_.resize(nodes_.size());
  for (const ChainCanvasSnapshot::Edge& edge : snapshot.edges) {
    Edge e{pathOf(edge.geometry), pointOf(edge.geometry.end), {}, {}};
    // The arrowhead points along the last 3% of the path, so on a curve it follows the curve's end
    // and not the line between the two states.
    const QPointF before = e.path.pointAtPercent(0.97);
    e.direction = e.tip - before;
    const ChainCanvasSnapshot::Label& l = edge.label;
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
      if (l.lines[i].empty()) continue;
      // A line without its own offset gets 0. Empty lines are skipped, but i still counts them, so
      // the others keep their own offsets.
      e.labels.push_back({QString::fromStdString(l.lines[i]), {l.x, l.y},
                          {i < l.lineXs.size() ? l.lineXs[i] : 0, i < l.lineYs.size() ? l.lineYs[i] : 0}, l.arc ? 0 : l.rotation,
                          l.fontSize});
    }
    edges_.push_back(std::move(e));
    const auto from = index.find(edge.from), to = index.find(edge.to);
    // Loops and edges with an unknown end are still drawn but give no neighbour, so a walker that
    // follows this list always moves to another state.
    if (from != index.end() && to != index.end() && from->second != to->second) successors_[from->second].push_back(to->second);
  }
}

QPoint ViewsBenchReferenceCanvas::nodePoint(std::size_t i) const { return base_.map(nodes_[i].center).toPoint(); }

void ViewsBenchReferenceCanvas::setWalker(std::optional<std::size_t> node) {
  walker_ = node;
  update();
}

// The point is taken back to graph units, so radius_ needs no scaling at any zoom. Where circles
// overlap, the lowest index wins.
std::optional<std::size_t> ViewsBenchReferenceCanvas::nodeAt(QPointF point) const {
  const QPointF g = graphToView().inverted().map(point);
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const QPointF d = nodes_[i].center - g;
    if (std::hypot(d.x(), d.y()) <= radius_) return i;
  }
  return std::nullopt;
}

void ViewsBenchReferenceCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), background);
  const QTransform t = graphToView();
  // The pixels per graph unit now, for pens, fonts and radii, which are not mapped by t. The flip
  // makes the determinant negative, hence the abs: a base scale of 40 zoomed by 1.5 gives 60.
  const double s = std::sqrt(std::abs(t.determinant()));
  // mapRect returns a normalised rectangle, so top is below bottom in value even though the
  // transform flips y, and the grid loops can count upwards.
  const QRectF visible = t.inverted().mapRect(QRectF(rect()));

  painter.setPen(QPen(grid, 1));
  // Lines fall on whole graph units. The floor starts at or just before the visible edge, and the
  // pen stays one pixel wide at any zoom.
  for (double x = std::floor(visible.left()); x <= visible.right(); ++x) painter.drawLine(t.map(QLineF(x, visible.top(), x, visible.bottom())));
  for (double y = std::floor(visible.top()); y <= visible.bottom(); ++y) painter.drawLine(t.map(QLineF(visible.left(), y, visible.right(), y)));

  painter.setPen(QPen(ink, edgeWidth * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  for (const Edge& edge : edges_) painter.drawPath(t.map(edge.path));
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  for (const Edge& edge : edges_) {
    const double length = std::hypot(edge.direction.x(), edge.direction.y());
    // A path of no length has no direction; dividing by it would give NaN corners. The negated
    // test also turns away a NaN length.
    if (!(length > 0)) continue;
    const QPointF u = edge.direction / length, n(-u.y(), u.x());
    // The head is 0.22 units long and 0.275 wide at its back, built in graph units and then mapped
    // corner by corner.
    const double head = 4 * edgeWidth, half = 2.5 * edgeWidth;
    const QPointF tip = edge.tip, back = tip - head * u;
    const QPointF triangle[3] = {t.map(tip), t.map(back + half * n), t.map(back - half * n)};
    painter.drawPolygon(triangle, 3);
  }
  painter.setPen(ink);
  for (const Edge& edge : edges_) {
    for (const Label& label : edge.labels) {
      // The offset is only scaled, not mapped, so its y runs down the screen while the anchor's
      // runs up the graph.
      const QPointF anchor = t.map(label.anchor), at(label.offset.x() * s, label.offset.y() * s);
      if (label.rotation == 0) {
        drawCentred(painter, anchor + at, label.text, fontOfPixels(label.fontSize * s));
        continue;
      }
      painter.save();
      // With the origin moved to the anchor before the turn, the offset turns with the text. The
      // restore keeps this from reaching the next label.
      painter.translate(anchor);
      painter.rotate(label.rotation);
      drawCentred(painter, at, label.text, fontOfPixels(label.fontSize * s));
      painter.restore();
    }
  }
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& node = nodes_[i];
    QPointF c = t.map(node.center);
    // Only the circle and its name follow the pointer. The node's stored centre is untouched, so
    // it is drawn back there after the release.
    if (dragged_ == i && pressed_) c = dragPoint_;
    painter.setPen(QPen(ink, outlineWidth * s));
    painter.setBrush(fill);
    painter.drawEllipse(c, radius_ * s, radius_ * s);
    drawCentred(painter, c, node.name, fontOfPixels(node.fontSize * s));
  }
  // setWalker takes any index, so the bound is checked here before it is used.
  if (walker_ && *walker_ < nodes_.size()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(walkerColour);
    painter.drawEllipse(t.map(nodes_[*walker_].center), 0.6 * radius_ * s, 0.6 * radius_ * s);
  }
}

void ViewsBenchReferenceCanvas::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->position();
  dragPoint_ = event->position();
  // A pan is worked out from this saved view and the whole distance since the press, so rounding
  // does not build up from move to move.
  pressedView_ = view_;
  dragged_ = nodeAt(event->position());
}

void ViewsBenchReferenceCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  dragPoint_ = event->position();
  if (!dragged_) {
    const QPointF d = event->position() - *pressed_;
    // Qt applies the left factor first, so the shift comes after the zoom and is in pixels: the
    // picture keeps pace with the pointer at any scale.
    view_ = pressedView_ * QTransform::fromTranslate(d.x(), d.y());
  }
  update();
}

void ViewsBenchReferenceCanvas::mouseReleaseEvent(QMouseEvent*) {
  pressed_.reset();
  dragged_.reset();
  update();
}

void ViewsBenchReferenceCanvas::wheelEvent(QWheelEvent* event) {
  // One notch (120) gives exp(0.112), about 1.12, and a notch back about 0.89. The exponential
  // makes equal turns up and down cancel.
  const double factor = std::exp(0.007 * event->angleDelta().y() / 120.0 * 16);
  const QPointF p = event->position();
  // Moves the pointer's position to the origin, scales, and moves it back, so the graph point
  // under the pointer stays there.
  view_ = view_ * QTransform::fromTranslate(-p.x(), -p.y()) * QTransform::fromScale(factor, factor) * QTransform::fromTranslate(p.x(), p.y());
  update();
}
