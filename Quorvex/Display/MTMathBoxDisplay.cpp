/*
 * Wraps a child list in a box whose reported size may differ from the child's. The constructor
 * zeroes the dimensions that are not kept, and setFramePadding later replaces them with the
 * child's size plus a border. Both then place the child, which shares the box's coordinate space.
 * Drawing goes from child to frame to strike, and the last two follow the reported box rather than
 * the child.
 */
#include "Display/MTMathBoxDisplay.hpp"

#include <QPainterPath>
#include <QPen>

MTMathBoxDisplay::MTMathBoxDisplay(MTMathListDisplayPtr child, bool keepWidth, bool keepHeight, bool keepDepth,
                                   bool drawChild, MTBoxHAlign hAlign, MTStrikeStyle strikeStyle,
                                   double strikeThickness, double strikeVerticalOffset, MTRange range)
    : drawChild(drawChild),
      keepWidth(keepWidth),
      child(std::move(child)),
      hAlign(hAlign),
      strikeStyle(strikeStyle),
      strikeThickness(strikeThickness),
      strikeVerticalOffset(strikeVerticalOffset) {
  this->range = range;
  width_ = keepWidth ? this->child->width() : 0;
  ascent_ = keepHeight ? this->child->ascent() : 0;
  descent_ = keepDepth ? this->child->descent() : 0;
  updateChildPosition();
}

void MTMathBoxDisplay::setFramePadding(double padding, double ruleThickness) {
  framePadding = padding;
  frameRuleThickness = ruleThickness;
  // Built from the child's own size, not from the current box, so repeated calls do not pile up. A
  // child 20 wide with padding 3 and rule 1 gives 20 + 2 * 4 = 28.
  width_ = child->width() + 2 * (padding + ruleThickness);
  ascent_ = child->ascent() + padding + ruleThickness;
  descent_ = child->descent() + padding + ruleThickness;
  updateChildPosition();
}

void MTMathBoxDisplay::updateChildPosition() {
  double offset = 0;
  if (keepWidth) {
    // Steps past the left rule and padding; 0 as long as no frame is set.
    offset = framePadding + frameRuleThickness;
  } else if (hAlign == kMTBoxHAlignCenter) {
    // The box has no width here, so the child hangs about the position itself. A child 20 wide
    // starts at -10 when centred, at -20 when right-aligned, and at 0 otherwise.
    offset = -child->width() / 2;
  } else if (hAlign == kMTBoxHAlignRight) {
    offset = -child->width();
  }
  child->setPosition({position_.x() + offset, position_.y()});
}

std::vector<QPointF> MTMathBoxDisplay::strikeSegmentPoints() const {
  const double x = position_.x(), y = position_.y(), w = width(), a = ascent(), d = descent();
  // y grows upward, so y - d is the bottom of the box and y + a its top.
  const QPointF rising[] = {{x, y - d}, {x + w, y + a}};
  const QPointF falling[] = {{x, y + a}, {x + w, y - d}};
  switch (strikeStyle) {
    case kMTStrikeStyleCancel:
      return {rising[0], rising[1]};
    case kMTStrikeStyleBCancel:
      return {falling[0], falling[1]};
    case kMTStrikeStyleXCancel:
      return {rising[0], rising[1], falling[0], falling[1]};
    case kMTStrikeStyleSout:
      return {{x, y + strikeVerticalOffset}, {x + w, y + strikeVerticalOffset}};
    default:
      // An empty result tells draw() that there is nothing to strike.
      return {};
  }
}

void MTMathBoxDisplay::setPosition(QPointF position) {
  position_ = position;
  updateChildPosition();
}

void MTMathBoxDisplay::setTextColor(const std::optional<QColor>& color) {
  MTDisplay::setTextColor(color);
  child->setTextColor(color);
}

void MTMathBoxDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  // Hides the frame and the strike along with the child; the reported size stays.
  if (!drawChild) return;
  child->draw(painter);
  const QColor ink = textColor_ ? *textColor_ : painter.pen().color();
  if (frameRuleThickness > 0) {
    painter.save();
    QPen pen(ink);
    pen.setWidthF(frameRuleThickness);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double t = frameRuleThickness;
    // A pen paints half its width to either side of the path, so the rectangle is inset by t / 2
    // to keep the rule inside the box. For a width of 28 and t = 1 it runs from 0.5 to 27.5.
    painter.drawRect(QRectF(position_.x() + t / 2, position_.y() - descent() + t / 2, width() - t,
                            ascent() + descent() - t));
    painter.restore();
  }
  const auto points = strikeSegmentPoints();
  if (!points.empty()) {
    painter.save();
    QPainterPath path;
    // Points come in pairs, and moveTo keeps one segment from being joined to the next.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
      path.moveTo(points[i]);
      path.lineTo(points[i + 1]);
    }
    QPen pen(ink);
    pen.setWidthF(strikeThickness);
    painter.strokePath(path, pen);
    painter.restore();
  }
}
