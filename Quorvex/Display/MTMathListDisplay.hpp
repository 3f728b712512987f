#pragma once
// One level of the display tree: displays placed relative to the list's own position.

#include <utility>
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
  // Draws the sub-displays that meet the painter's clip (all of them without one).
  void draw(QPainter& painter) const override;

  // The first `count` sub-displays follow one another without overlapping, top to bottom (a
  // table's rows) or left to right (a row's cells). A paint then finds those that meet its clip by
  // bisection instead of visiting every one; `overhang` is the room left for ink beyond their boxes.
  enum class Sequence : std::uint8_t { none, downward, rightward };
  void setSequence(Sequence sequence, std::size_t count, double overhang);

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
  // The index range [first, last) of the sequence that can reach the painter's clip.
  std::pair<std::size_t, std::size_t> sequenceInClip(const QPainter& painter) const;

  std::vector<MTDisplayPtr> subDisplays_;
  Sequence sequence_ = Sequence::none;
  std::size_t sequenceCount_ = 0;
  double overhang_ = 0;
};
using MTMathListDisplayPtr = std::shared_ptr<MTMathListDisplay>;
