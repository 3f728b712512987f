/*
 * Holds a list of sub-displays placed relative to the list's own origin, so moving the list leaves
 * them untouched and draw translates the painter instead. Dimensions are gathered once and cached.
 * A leading run of sub-displays may be declared an ordered sequence, which lets draw skip those
 * outside the clip; the remainder is drawn regardless.
 */
#include "Display/MTMathListDisplay.hpp"

#include <algorithm>

MTMathListDisplay::MTMathListDisplay(std::vector<MTDisplayPtr> displays, MTRange range)
    : subDisplays_(std::move(displays)) {
  this->range = range;
  // A sub-display that is moved or resized afterwards needs another call, as the totals are
  // stored.
  recomputeDimensions();
}

void MTMathListDisplay::recomputeDimensions() {
  double ascent = 0, descent = 0, width = 0, ink = 0;
  for (const auto& display : subDisplays_) {
    const QPointF at = display->position();
    // y grows upward: a sub-display at y 5 with ascent 7 and descent 2 reaches 12 above the
    // baseline and adds nothing below it.
    ascent = std::max(ascent, at.y() + display->ascent());
    descent = std::max(descent, display->descent() - at.y());
    width = std::max(width, at.x() + display->width());
    ink = std::max(ink, at.x() + display->inkWidth());
  }
  ascent_ = ascent;
  descent_ = descent;
  width_ = width;
  inkMaxX = ink;
}

void MTMathListDisplay::setTextColor(const std::optional<QColor>& color) {
  MTDisplay::setTextColor(color);
  for (const auto& display : subDisplays_) display->setTextColor(display->localTextColor ? display->localTextColor : color);
}

void MTMathListDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  painter.save();
  painter.translate(position_);
  const auto [first, last] = sequenceInClip(painter);
  for (std::size_t i = first; i < last; ++i) subDisplays_[i]->draw(painter);
  // Starts where the sequence ends. Without a sequence the count is 0, so this loop draws the
  // whole list.
  for (std::size_t i = sequenceCount_; i < subDisplays_.size(); ++i) subDisplays_[i]->draw(painter);
  painter.restore();
}

void MTMathListDisplay::setSequence(Sequence sequence, std::size_t count, double overhang) {
  sequence_ = sequence;
  sequenceCount_ = std::min(count, subDisplays_.size());
  overhang_ = std::max(overhang, 0.0);
  // Ink past a cell's advance is known; the search goes by advances and leaves room for the widest.
  if (sequence == Sequence::rightward) {
    double beyond = 0;
    // Read once, here: call setSequence again if the cells' widths or ink change.
    for (std::size_t i = 0; i < sequenceCount_; ++i)
      beyond = std::max(beyond, subDisplays_[i]->inkWidth() - subDisplays_[i]->width());
    overhang_ += beyond;
  }
}

std::pair<std::size_t, std::size_t> MTMathListDisplay::sequenceInClip(const QPainter& painter) const {
  if (sequence_ == Sequence::none || !painter.hasClipping()) return {0, sequenceCount_};
  // In the list's own space, y up.
  const QRectF clip = painter.clipBoundingRect().adjusted(-overhang_, -overhang_, overhang_, overhang_);
  const auto begin = subDisplays_.begin(), end = begin + static_cast<std::ptrdiff_t>(sequenceCount_);
  std::vector<MTDisplayPtr>::const_iterator first, last;
  if (sequence_ == Sequence::downward) {
    // The clip's bottom() is its larger y, thus its upper edge here. This skips rows lying wholly
    // above it; the next search stops at the first row wholly below. Rows at 0, -12, -24 and -40
    // with ascent 6 and descent 4, and a clip from -30 to -10, give {1, 3}. Both searches rely on
    // the rows being in order.
    first = std::partition_point(begin, end, [&](const MTDisplayPtr& row) { return row->position().y() - row->descent() > clip.bottom(); });
    last = std::partition_point(first, end, [&](const MTDisplayPtr& row) { return row->position().y() + row->ascent() >= clip.top(); });
  } else {
    first = std::partition_point(begin, end, [&](const MTDisplayPtr& cell) { return cell->position().x() + cell->width() < clip.left(); });
    last = std::partition_point(first, end, [&](const MTDisplayPtr& cell) { return cell->position().x() <= clip.right(); });
  }
  return {static_cast<std::size_t>(first - begin), static_cast<std::size_t>(last - begin)};
}
