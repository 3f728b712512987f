/*
 * Keeps two lists placed around a common baseline and answers for them as a single atom in
 * editing. Setting a shift or the position places the lists at once, while the public fields are
 * plain values that take effect when next read.
 */
#pragma once
// A numerator over a denominator, with a rule between them unless its thickness is 0.

#include "Display/MTMathListDisplay.hpp"

class MTFractionDisplay : public MTDisplay {
 public:
  // The range must cover exactly one atom.
  MTFractionDisplay(MTMathListDisplayPtr numerator, MTMathListDisplayPtr denominator, QPointF position, MTRange range);

  const MTMathListDisplayPtr& numerator() const { return numerator_; }
  const MTMathListDisplayPtr& denominator() const { return denominator_; }
  double numeratorUp() const { return numeratorUp_; }
  double denominatorDown() const { return denominatorDown_; }
  void setNumeratorUp(double up);
  void setDenominatorDown(double down);
  // Height of the rule above the baseline, added to y when drawing.
  double linePosition = 0;
  double lineThickness = 0;
  // Read when the numerator is placed, so set it before setNumeratorUp or call
  // updateNumeratorPosition afterwards.
  MTNumeratorAlignment numeratorAlignment = kMTNumeratorAlignmentCenter;
  double editorHorizontalPadding = 0;

  double ascent() const override;
  double descent() const override;
  double width() const override;
  double inkWidth() const override;
  void updateNumeratorPosition();
  void updateDenominatorPosition();

  void setPosition(QPointF position) override;
  void setTextColor(const std::optional<QColor>& color) override;
  void draw(QPainter& painter) const override;

  MTMathListIndexPtr closestIndexToPoint(QPointF point) const override;
  QPointF caretPositionForIndex(const MTMathListIndexPtr& index) const override;
  void highlightCharacterAtIndex(const MTMathListIndexPtr& index, const QColor& color) override;
  void highlightWithColor(const QColor& color) override;
  void updateEmptySlotsWithActiveIndex(const MTMathListIndexPtr& index) override;
  // The numerator or the denominator.
  MTMathListDisplayPtr subAtomForIndexType(MTMathListSubIndexType type) const;

 private:
  // Both lists are used without a null test, so neither may be null.
  MTMathListDisplayPtr numerator_;
  MTMathListDisplayPtr denominator_;
  // Both shifts are distances from the baseline, positive upwards here and downwards for the
  // denominator.
  double numeratorUp_ = 0;
  double denominatorDown_ = 0;
};
