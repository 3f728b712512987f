#pragma once
// One level of the display tree: displays placed relative to the list's own position.

#include <vector>

#include "Display/MTDisplay.hpp"

class MTMathListDisplay : public MTDisplay {
 public:
  enum LineType : std::uint32_t { kMTLinePositionRegular = 0, kMTLinePositionSubscript = 1, kMTLinePositionSuperscript = 2 };

  MTMathListDisplay(std::vector<MTDisplayPtr> displays, MTRange range);

  // Ascent, descent, advance and ink edge from the sub-displays, none below 0.
  void recomputeDimensions();

  const std::vector<MTDisplayPtr>& subDisplays() const { return subDisplays_; }
  std::size_t index = MTNotFound;  // for a script line: the atom that carries it
  std::uint32_t type = kMTLinePositionRegular;
  double editorInlinePadding = 0;

  // Each sub-display keeps its own local colour.
  void setTextColor(const std::optional<QColor>& color) override;
  void draw(QPainter& painter) const override;

  MTMathListIndexPtr closestIndexToPoint(QPointF point) const override;
  QPointF caretPositionForIndex(const MTMathListIndexPtr& index) const override;
  void highlightCharacterAtIndex(const MTMathListIndexPtr& index, const QColor& color) override;
  void highlightWithColor(const QColor& color) override;
  void updateEmptySlotsWithActiveIndex(const MTMathListIndexPtr& index) override;
  std::optional<QRectF> selectionBoundsForRange(const MTMathListRange& range) const override;
  double caretFontSizeForIndex(const MTMathListIndexPtr& index) const override;
  QRectF caretSlotBoundsForIndex(const MTMathListIndexPtr& index) const override;
  // The sub-display that holds the position: a script line, a construct's branch list or the
  // display of the atom; null when none does.
  MTDisplayPtr subAtomForIndex(const MTMathListIndexPtr& index) const;

 private:
  std::vector<MTDisplayPtr> subDisplays_;
};
using MTMathListDisplayPtr = std::shared_ptr<MTMathListDisplay>;
