#pragma once
// A node of the display tree the typesetter makes of a math list: a box with a baseline position,
// ascent, descent, advance and ink extent, in points, y growing upwards. Drawing fills the local
// background; subclasses put their ink over it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include "MathList/MTMathAtomType.hpp"
#include "MathList/MTMathListIndex.hpp"
#include "MathList/MTMathListRange.hpp"

// "No index": the largest signed value.
inline constexpr std::size_t MTNotFound = static_cast<std::size_t>(INT64_MAX);
// The caret position of an index the display cannot place.
inline const QPointF MTNoCaretPosition(-1, -1);

class MTDisplay;
using MTDisplayPtr = std::shared_ptr<MTDisplay>;

class MTDisplay {
 public:
  MTDisplay() = default;
  MTDisplay(const MTDisplay&) = delete;
  MTDisplay& operator=(const MTDisplay&) = delete;
  virtual ~MTDisplay() = default;

  virtual void draw(QPainter& painter) const;
  // (x, y − descent, width, ascent + descent) in the parent's space.
  virtual QRectF displayBounds() const;
  virtual double inkWidth() const;

  virtual double ascent() const { return ascent_; }
  virtual double descent() const { return descent_; }
  virtual double width() const { return width_; }
  void setAscent(double ascent) { ascent_ = ascent; }
  void setDescent(double descent) { descent_ = descent; }
  void setWidth(double width) { width_ = width; }

  QPointF position() const { return position_; }
  virtual void setPosition(QPointF position) { position_ = position; }
  const std::optional<QColor>& textColor() const { return textColor_; }
  virtual void setTextColor(const std::optional<QColor>& color) { textColor_ = color; }

  // Editing: list positions and their geometry, in the space the display's position is given in.
  // Displays that typeset no editable list answer nothing: no index, no caret position (-1, -1),
  // no rectangle, size 0.
  virtual MTMathListIndexPtr closestIndexToPoint(QPointF point) const;
  virtual QPointF caretPositionForIndex(const MTMathListIndexPtr& index) const;
  virtual void highlightCharacterAtIndex(const MTMathListIndexPtr& index, const QColor& color);
  virtual void highlightWithColor(const QColor& color);
  // The box a selected range covers; absent for nothing (and for an empty range).
  virtual std::optional<QRectF> selectionBoundsForRange(const MTMathListRange& range) const;
  // Hides placeholder glyphs and marks empty slots grey, except the slot the index is in.
  virtual void updateEmptySlotsWithActiveIndex(const MTMathListIndexPtr& index);
  virtual double caretFontSizeForIndex(const MTMathListIndexPtr& index) const;
  // The slot the caret fills at the index (y up); the zero rectangle for none.
  virtual QRectF caretSlotBoundsForIndex(const MTMathListIndexPtr& index) const;

  bool hasScript = false;
  std::optional<QColor> localTextColor;
  std::optional<QColor> localBackgroundColor;
  double inkMaxX = 0;
  MTRange range;

 protected:
  double ascent_ = 0;
  double descent_ = 0;
  double width_ = 0;
  QPointF position_;
  std::optional<QColor> textColor_;
};

// Displays that can be moved down from their baseline (glyphs centred on the math axis).
class DownShift {
 public:
  virtual ~DownShift() = default;
  double shiftDown() const { return shiftDown_; }
  void setShiftDown(double shiftDown) { shiftDown_ = shiftDown; }

 protected:
  double shiftDown_ = 0;
};

// The right edge of the child's ink in the space of a parent at x.
inline double MTInkEdge(const MTDisplay& child, double x) { return child.position().x() - x + child.inkWidth(); }
