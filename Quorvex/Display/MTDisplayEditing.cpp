// Editing over the display tree: which list position lies nearest a point, where the caret for a
// position stands, the box a selection covers, the caret's size and slot, highlighting and the
// grey slots of empty branches. Each display answers in the space its position is given in.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Display/MTCTLineDisplay.hpp"
#include "Display/MTFractionDisplay.hpp"
#include "Display/MTInnerDisplay.hpp"
#include "Display/MTMathListDisplay.hpp"
#include "Display/MTRadicalDisplay.hpp"
#include "Support/MTComposedCharacters.hpp"
#include "Support/MTException.hpp"
#include "Support/MTUnicode.hpp"

namespace {

// Shown in error text as location and length, so {4, 3} covers atoms 4, 5 and 6.
std::string rangeText(MTRange range) { return "{" + std::to_string(range.location) + ", " + std::to_string(range.length) + "}"; }
std::size_t rangeEnd(MTRange range) { return range.location + range.length; }
// The end is excluded: for {2, 3}, positions 2, 3 and 4 are in range and 5 is not. Callers that
// accept the position after the last atom therefore test rangeEnd separately, before this.
bool inRange(std::uint64_t index, MTRange range) { return index >= range.location && index < rangeEnd(range); }

// Distance from a point to a rectangle: the horizontal and vertical gaps added, 0 inside.
double distance(QPointF point, const QRectF& rect) {
  // At most one horizontal and one vertical gap is non-zero. A point 3 left of the box and 4 below
  // it is 7 away, not 5; the result is only compared with other distances.
  double dx = 0, dy = 0;
  if (point.x() < rect.left()) dx = rect.left() - point.x();
  else if (point.x() > rect.right()) dx = point.x() - rect.right();
  // With y growing upwards, top() is the lower edge of a box (y − descent) and bottom() the upper
  // one.
  if (point.y() < rect.top()) dy = rect.top() - point.y();
  else if (point.y() > rect.bottom()) dy = point.y() - rect.bottom();
  return dx + dy;
}

// A position inside a branch of the atom at location; none when the branch gave none.
MTMathListIndexPtr branchPosition(std::size_t location, MTMathListSubIndexType type, MTMathListIndexPtr inside) {
  // Passing the absence on lets an empty branch answer "no position" instead of an index with
  // nothing inside it.
  if (!inside) return nullptr;
  return MTMathListIndex::indexAtLocation(location, std::move(inside), type);
}

// A nucleus position counts as lying on the atom itself, so it is not unwrapped on the way down.
bool isBranchPosition(const MTMathListIndex& index) {
  return index.subIndexType != kMTSubIndexTypeNone && index.subIndexType != kMTSubIndexTypeNucleus;
}

// What a forwarded call passes down: the sub-index for a branch, the index itself otherwise.
MTMathListIndexPtr forwardedIndex(const MTMathListIndexPtr& index) {
  return isBranchPosition(*index) ? index->subIndex : index;
}

// The list is held by reference, so the pointer named must outlive the call; the callers pass
// their own members.
struct Branch {
  const MTMathListDisplayPtr& list;
  MTMathListSubIndexType type;
};

// A fraction or radical: outside it (2 points of tolerance) the positions around it; inside, the
// position in the nearer branch, the second one on a tie or when the first is absent.
MTMathListIndexPtr constructIndexNearPoint(const MTDisplay& construct, Branch first, Branch second, QPointF point) {
  // With the construct at x 10, width 20 and range {3, 1}, a point at x 7.9 gives position 3, one
  // at 32.1 gives 4, and anything from 8 to 32 goes into a branch.
  const MTRange range = construct.range;
  if (point.x() < construct.position().x() - 2) return MTMathListIndex::level0Index(range.location);
  if (point.x() > construct.position().x() + construct.width() + 2) return MTMathListIndex::level0Index(rangeEnd(range));
  // The null test comes first so that an absent first branch is never measured. The second branch
  // is not tested and must exist.
  const bool firstNearer =
      first.list && distance(point, first.list->displayBounds()) < distance(point, second.list->displayBounds());
  const Branch& nearer = firstNearer ? first : second;
  return branchPosition(range.location, nearer.type, nearer.list->closestIndexToPoint(point));
}

// Fractions and radicals place and colour only the positions around them.
void requirePlainIndex(const MTMathListIndexPtr& index) {
  // A null index fails the check as well, so callers can use the index afterwards without testing
  // it.
  MTRequireFatal(index && index->subIndexType == kMTSubIndexTypeNone, "index.subIndexType == kMTSubIndexTypeNone");
}

// Goes through the virtual ascent, descent and width, so a display that computes its size from its
// children gives its current box. The rectangle's y is the lower edge.
QRectF boxOf(const MTDisplay& display) {
  return {display.position().x(), display.position().y() - display.descent(), display.width(),
          display.ascent() + display.descent()};
}

}  // namespace

// Displays that typeset no editable list.

MTMathListIndexPtr MTDisplay::closestIndexToPoint(QPointF) const { return nullptr; }
// MTMathListDisplay compares a child's answer with this exact value to tell "cannot place" from a
// real point.
QPointF MTDisplay::caretPositionForIndex(const MTMathListIndexPtr&) const { return MTNoCaretPosition; }
void MTDisplay::highlightCharacterAtIndex(const MTMathListIndexPtr&, const QColor&) {}
void MTDisplay::highlightWithColor(const QColor&) {}
std::optional<QRectF> MTDisplay::selectionBoundsForRange(const MTMathListRange&) const { return std::nullopt; }
void MTDisplay::updateEmptySlotsWithActiveIndex(const MTMathListIndexPtr&) {}
double MTDisplay::caretFontSizeForIndex(const MTMathListIndexPtr&) const { return 0; }
// The zero height is what MTMathListDisplay reads as "no slot".
QRectF MTDisplay::caretSlotBoundsForIndex(const MTMathListIndexPtr&) const { return {}; }

// A line of text.

std::size_t MTCTLineDisplay::mathListIndexToStringIndex(std::size_t atomIndex) const {
  // The position after the last atom is refused, since no atom starts there; caretPositionForIndex
  // deals with it before calling. With nuclei of lengths 1, 2 and 1, atom 2 starts at string index
  // 3.
  MTException::require(atomIndex < atoms_.size(),
                       "Index " + std::to_string(atomIndex) + " not in range " + std::to_string(atoms_.size()));
  std::size_t offset = 0;
  for (std::size_t i = 0; i < atomIndex; ++i) offset += atoms_[i]->nucleus().size();
  return offset;
}

// The inverse of mathListIndexToStringIndex, rounding up: a string index inside a nucleus gives
// the atom after it. With nuclei of lengths 1, 2 and 1, string index 2 falls inside atom 1 and
// returns 2.
std::size_t MTCTLineDisplay::convertToMathListIndex(std::size_t stringIndex) const {
  std::size_t offset = 0;
  for (std::size_t i = 0; i < atoms_.size(); ++i) {
    if (offset >= stringIndex) return i;
    offset += atoms_[i]->nucleus().size();
  }
  // Reached when no atom starts at or after the string index. It may then equal the full length, 4
  // for the lengths above, which gives the position after the last atom.
  MTException::require(offset >= stringIndex, "StrIndex should not be more than the len covered");
  return atoms_.size();
}

MTMathListIndexPtr MTCTLineDisplay::closestIndexToPoint(QPointF point) const {
  // Only x counts, measured from the line's left edge; choosing a line by height is the enclosing
  // list's work.
  const auto stringIndex = line_.stringIndexForPosition(point.x() - position_.x());
  if (!stringIndex) return nullptr;
  const std::size_t index = convertToMathListIndex(*stringIndex);
  // The end position, equal to the range's length, is allowed here.
  MTException::require(index <= range.length, "Returned index out of range: " + std::to_string(*stringIndex) + ", range (" +
                                                  std::to_string(range.location) + ", " + std::to_string(range.length) + ")");
  // The line counts its atoms from 0 while the list counts from range.location: in a line with
  // range {4, 3}, atom 2 is list position 6.
  return MTMathListIndex::level0Index(range.location + index);
}

QPointF MTCTLineDisplay::caretPositionForIndex(const MTMathListIndexPtr& index) const {
  if (!index) return MTNoCaretPosition;
  // Nucleus positions are refused too; MTMathListDisplay turns them into plain ones before asking
  // a line.
  MTException::require(index->subIndexType == kMTSubIndexTypeNone, "Index in a CTLineDisplay cannot have sub indexes.");
  double offset = 0;
  // No atom starts at the end, so the line's width stands in for a string offset. With range {4,
  // 3}, position 7 takes this branch and position 5 looks up atom 1.
  if (index->atomIndex == rangeEnd(range)) {
    offset = width_;
  } else {
    MTException::require(inRange(index->atomIndex, range),
                         "Index " + MTUnicode::toUTF8(index->description()) + " not in range " + rangeText(range));
    offset = line_.offsetForStringIndex(mathListIndexToStringIndex(index->atomIndex - range.location));
  }
  return {position_.x() + offset, position_.y()};
}

void MTCTLineDisplay::highlightWithColor(const QColor& color) {
  // The text is changed on a copy and stored through setAttributedString, as in the other two
  // methods here that recolour a line.
  MTAttributedString recoloured = attributedString_;
  recoloured.setForegroundColor({0, recoloured.length()}, color);
  setAttributedString(recoloured);
}

void MTCTLineDisplay::highlightCharacterAtIndex(const MTMathListIndexPtr& index, const QColor& color) {
  // The index is dereferenced at once, so it must not be null, and the end position fails because
  // there is no character there.
  MTRequireFatal(inRange(index->atomIndex, range), "NSLocationInRange(index.atomIndex, self.range)");
  MTRequireFatal(index->subIndexType == kMTSubIndexTypeNone || index->subIndexType == kMTSubIndexTypeNucleus,
                 "index.subIndexType == kMTSubIndexTypeNone || index.subIndexType == kMTSubIndexTypeNucleus");
  MTException::require(index->subIndexType != kMTSubIndexTypeNucleus, "Nucleus highlighting not supported yet");
  // The character is counted in code points, a surrogate pair being one.
  const std::u16string& text = attributedString_.string();
  // Walks the UTF-16 text, two units for a surrogate pair. If the text is one pair followed by x,
  // position 1 of the range arrives at unit 2.
  std::size_t wanted = index->atomIndex - range.location, unit = 0;
  while (wanted > 0 && unit < text.size()) {
    const bool pair = text[unit] >= 0xD800 && text[unit] < 0xDC00 && unit + 1 < text.size() &&
                      text[unit + 1] >= 0xDC00 && text[unit + 1] < 0xE000;
    unit += pair ? 2 : 1;
    --wanted;
  }
  // The walk stops at the end of the text when there are too few characters, and that is treated
  // as an error rather than colouring nothing.
  MTRequireFatal(unit < text.size(), "charIndex != NSNotFound");
  // The colour covers the whole span returned for this unit, which can be longer than the unit
  // itself.
  const MTUnicode::Span character = MTComposedCharacters(text).sequenceAt(unit);
  MTAttributedString recoloured = attributedString_;
  recoloured.setForegroundColor({character.location, character.length}, color);
  setAttributedString(recoloured);
}

void MTCTLineDisplay::updateEmptySlotsWithActiveIndex(const MTMathListIndexPtr& index) {
  MTAttributedString hidden = attributedString_;
  std::size_t offset = 0;
  // Starting from false for a line without atoms keeps such a line from being marked as an empty
  // slot.
  bool allPlaceholders = !atoms_.empty();
  for (const auto& atom : atoms_) {
    const std::size_t length = atom->nucleus().size();
    if (atom->type() == kMTMathAtomPlaceholder) {
      // A placeholder whose units would run past the end of the text is left alone, so the colour
      // range stays inside the string.
      if (offset + length <= hidden.length()) hidden.setForegroundColor({offset, length}, QColor(Qt::transparent));
    } else {
      allPlaceholders = false;
    }
    offset += length;
  }
  setAttributedString(hidden);
  // A null index means the caret is elsewhere. A line holding just a placeholder turns grey then,
  // and loses the grey when an index arrives; the reset also clears a mark left by an earlier
  // call.
  if (allPlaceholders && !index) {
    localBackgroundColor = QColor::fromRgbF(0, 0, 0, 0.2f);
  } else {
    localBackgroundColor.reset();
  }
}

double MTCTLineDisplay::caretFontSizeForIndex(const MTMathListIndexPtr&) const {
  // The first character's font speaks for the whole line whatever the index; 0 means there is no
  // text or no font to ask.
  if (attributedString_.empty() || !attributedString_.attributesAt(0).font) return 0;
  return attributedString_.attributesAt(0).font->size();
}

QRectF MTCTLineDisplay::caretSlotBoundsForIndex(const MTMathListIndexPtr&) const {
  if (!attributedString_.empty() && attributedString_.attributesAt(0).font) {
    const MTFontFace& font = *attributedString_.attributesAt(0).font;
    const double size = font.size(), a = font.ascent(), d = font.descent();
    // The slot is one font size high, split at the baseline in the ratio of ascent to descent.
    // With size 20, ascent 15 and descent 5 it starts 5 below the baseline and ends 15 above. The
    // test on a + d also prevents a division by zero.
    if (size > 0 && a + d > 0) return {position_.x(), position_.y() - size * d / (a + d), width_, size};
  }
  // Without a usable font the line's own box serves as the slot.
  return boxOf(*this);
}

// A fraction.

MTMathListDisplayPtr MTFractionDisplay::subAtomForIndexType(MTMathListSubIndexType type) const {
  // MTMathListDisplay::subAtomForIndex passes just these two types; any other one is an error.
  if (type == kMTSubIndexTypeNumerator) return numerator_;
  if (type == kMTSubIndexTypeDenominator) return denominator_;
  MTException::require(false, "Not a fraction subtype " + std::to_string(type));
  return nullptr;
}

MTMathListIndexPtr MTFractionDisplay::closestIndexToPoint(QPointF point) const {
  // The order matters on a tie, where the second branch, the denominator, wins.
  return constructIndexNearPoint(*this, {numerator_, kMTSubIndexTypeNumerator}, {denominator_, kMTSubIndexTypeDenominator},
                                 point);
}

QPointF MTFractionDisplay::caretPositionForIndex(const MTMathListIndexPtr& index) const {
  requirePlainIndex(index);
  // A fraction covers one atom, so the only plain index a list forwards to it is the one before
  // it. The position after it belongs to the next display or to the list's end.
  return position_;
}

void MTFractionDisplay::highlightCharacterAtIndex(const MTMathListIndexPtr& index, const QColor& color) {
  requirePlainIndex(index);
  highlightWithColor(color);
}

// The rule is not affected: draw strokes it in textColor_.
void MTFractionDisplay::highlightWithColor(const QColor& color) {
  numerator_->highlightWithColor(color);
  denominator_->highlightWithColor(color);
}

// The index is ignored and both branches are told the caret is elsewhere. When it is in one of
// them, the enclosing list updates that branch again afterwards.
void MTFractionDisplay::updateEmptySlotsWithActiveIndex(const MTMathListIndexPtr&) {
  numerator_->updateEmptySlotsWithActiveIndex(nullptr);
  denominator_->updateEmptySlotsWithActiveIndex(nullptr);
}

// A radical.

MTMathListDisplayPtr MTRadicalDisplay::subAtomForIndexType(MTMathListSubIndexType type) const {
  if (type == kMTSubIndexTypeRadicand) return radicand_;
  // May be null for a radical without a degree, which the callers take as "no display at this
  // index".
  if (type == kMTSubIndexTypeDegree) return degree_;
  MTException::require(false, "Not a radical subtype " + std::to_string(type));
  return nullptr;
}

MTMathListIndexPtr MTRadicalDisplay::closestIndexToPoint(QPointF point) const {
  // The degree goes first because constructIndexNearPoint accepts an absent list only in that
  // place.
  return constructIndexNearPoint(*this, {degree_, kMTSubIndexTypeDegree}, {radicand_, kMTSubIndexTypeRadicand}, point);
}

QPointF MTRadicalDisplay::caretPositionForIndex(const MTMathListIndexPtr& index) const {
  requirePlainIndex(index);
  return position_;
}

void MTRadicalDisplay::highlightCharacterAtIndex(const MTMathListIndexPtr& index, const QColor& color) {
  requirePlainIndex(index);
  // The radical is one atom of its list, so highlighting it means recolouring its contents.
  highlightWithColor(color);
}

// The degree keeps its colour.
void MTRadicalDisplay::highlightWithColor(const QColor& color) { radicand_->highlightWithColor(color); }

void MTRadicalDisplay::updateEmptySlotsWithActiveIndex(const MTMathListIndexPtr&) {
  // As for a fraction, the branch with the caret is corrected by the enclosing list after this
  // call.
  radicand_->updateEmptySlotsWithActiveIndex(nullptr);
  if (degree_) degree_->updateEmptySlotsWithActiveIndex(nullptr);
}

// A delimited group.

MTMathListIndexPtr MTInnerDisplay::closestIndexToPoint(QPointF point) const {
  // Unlike fractions and radicals, a group has no tolerance at its sides: a point just outside
  // already gives the position before or after it.
  if (point.x() < position_.x()) return MTMathListIndex::level0Index(range.location);
  if (point.x() > position_.x() + width()) return MTMathListIndex::level0Index(rangeEnd(range));
  return branchPosition(range.location, kMTSubIndexTypeInner, inner ? inner->closestIndexToPoint(point) : nullptr);
}

QPointF MTInnerDisplay::caretPositionForIndex(const MTMathListIndexPtr& index) const {
  if (!index) return MTNoCaretPosition;
  if (index->subIndexType == kMTSubIndexTypeInner) return inner ? inner->caretPositionForIndex(index->subIndex) : QPointF();
  // An index other than the group's own location is taken as the position after it, at the right
  // edge.
  if (index->atomIndex == range.location) return position_;
  return {position_.x() + width(), position_.y()};
}

void MTInnerDisplay::highlightCharacterAtIndex(const MTMathListIndexPtr& index, const QColor& color) {
  if (!inner) return;
  // Only an index into the content selects one character; a null or plain index means the whole
  // group and recolours the content list.
  if (index && index->subIndexType == kMTSubIndexTypeInner) {
    inner->highlightCharacterAtIndex(index->subIndex, color);
  } else {
    inner->highlightWithColor(color);
  }
}

void MTInnerDisplay::highlightWithColor(const QColor& color) {
  if (inner) inner->highlightWithColor(color);
}

void MTInnerDisplay::updateEmptySlotsWithActiveIndex(const MTMathListIndexPtr& index) {
  if (inner) inner->updateEmptySlotsWithActiveIndex(index);
}

// A list.

MTDisplayPtr MTMathListDisplay::subAtomForIndex(const MTMathListIndexPtr& index) const {
  if (!index) return nullptr;
  // Scripts are children of this list, found by the atom they are attached to and by their kind.
  // When there is none the answer is null, never the atom's own display.
  if (index->subIndexType == kMTSubIndexTypeSuperscript || index->subIndexType == kMTSubIndexTypeSubscript) {
    const std::uint32_t wanted =
        index->subIndexType == kMTSubIndexTypeSubscript ? kMTLinePositionSubscript : kMTLinePositionSuperscript;
    for (const auto& display : subDisplays_) {
      const auto* line = dynamic_cast<const MTMathListDisplay*>(display.get());
      if (line && line->index == index->atomIndex && line->type == wanted) return display;
    }
    return nullptr;
  }
  MTDisplayPtr holder;
  for (const auto& display : subDisplays_) {
    // Script lists are passed over because their range counts positions of their own, not of this
    // list. The end position finds no holder either, as inRange excludes it.
    if (!dynamic_cast<const MTMathListDisplay*>(display.get()) && inRange(index->atomIndex, display->range)) {
      holder = display;
      break;
    }
  }
  if (!holder) return nullptr;
  switch (index->subIndexType) {
    case kMTSubIndexTypeNone:
    case kMTSubIndexTypeNucleus: return holder;
    case kMTSubIndexTypeNumerator:
    case kMTSubIndexTypeDenominator:
      // The cast checks that the display really is what the index claims. On a mismatch the call
      // reports it on stderr and answers null, so callers must be ready for that.
      if (const auto* fraction = dynamic_cast<const MTFractionDisplay*>(holder.get())) {
        return fraction->subAtomForIndexType(index->subIndexType);
      }
      std::fprintf(stderr, "No fraction at index: %llu\n", static_cast<unsigned long long>(index->atomIndex));
      return nullptr;
    case kMTSubIndexTypeRadicand:
    case kMTSubIndexTypeDegree:
      if (const auto* radical = dynamic_cast<const MTRadicalDisplay*>(holder.get())) {
        return radical->subAtomForIndexType(index->subIndexType);
      }
      std::fprintf(stderr, "No radical at index: %llu\n", static_cast<unsigned long long>(index->atomIndex));
      return nullptr;
    case kMTSubIndexTypeInner:
      if (const auto* inner = dynamic_cast<const MTInnerDisplay*>(holder.get())) return inner->inner;
      return nullptr;
    default: return nullptr;
  }
}

MTMathListIndexPtr MTMathListDisplay::closestIndexToPoint(QPointF point) const {
  // An empty list has no display to ask; the null becomes "no position" in the branch that holds
  // it.
  if (subDisplays_.empty()) return nullptr;
  // Children are placed relative to this list, so the point is moved into its space before it is
  // compared with them or passed on.
  const QPointF local = point - position_;
  std::vector<const MTDisplayPtr*> candidates;
  const MTDisplayPtr* nearest = nullptr;
  double nearestDistance = 0;
  // One pass gathers the children within 2 points horizontally and the nearest one overall; the
  // strict comparison keeps the earlier child on a tie.
  for (const auto& display : subDisplays_) {
    const QRectF bounds = display->displayBounds();
    if (bounds.left() - 2 <= local.x() && local.x() <= bounds.right() + 2) candidates.push_back(&display);
    const double d = distance(local, bounds);
    if (!nearest || d < nearestDistance) {
      nearest = &display;
      nearestDistance = d;
    }
  }
  // The nearest child stands when several share the column, such as a superscript above a
  // subscript, or when the point falls in a gap between children.
  const MTDisplayPtr* target = nearest;
  if (candidates.empty()) {
    if (local.x() <= -2) return MTMathListIndex::level0Index(range.location);
    if (local.x() >= width() + 2) return MTMathListIndex::level0Index(rangeEnd(range));
  } else if (candidates.size() == 1) {
    const QRectF bounds = (*candidates.front())->displayBounds();
    // Below the right end counts as after the list. With width 50 and the child's lower edge at
    // −5, the point (49, −8) gives the end position.
    if (local.x() >= width() - 2 && local.y() <= bounds.top() - 2) return MTMathListIndex::level0Index(rangeEnd(range));
    target = candidates.front();
  }
  const MTDisplay& display = **target;
  const MTMathListIndexPtr inside = display.closestIndexToPoint(local);
  if (const auto* line = dynamic_cast<const MTMathListDisplay*>(&display)) {
    // A list directly inside a list must be a script attached to an atom, because the answer is
    // built from that atom's index.
    MTException::require(line->type == kMTLinePositionSubscript || line->type == kMTLinePositionSuperscript,
                         "MTLine type regular inside an MTLine - shouldn't happen");
    MTException::require(line->index != MTNotFound, "Index is not set for a subscript/superscript");
    return branchPosition(line->index,
                          line->type == kMTLinePositionSubscript ? kMTSubIndexTypeSubscript : kMTSubIndexTypeSuperscript,
                          inside);
  }
  // Makes the end of the nucleus distinct from the position after the scripts. For a display with
  // range {2, 3}, an answer of 5 becomes atom 4 with nucleus position 1. The test for > 0 keeps
  // the unsigned subtraction from wrapping.
  if (display.hasScript && inside && inside->atomIndex == rangeEnd(display.range) && inside->atomIndex > 0) {
    return MTMathListIndex::indexAtLocation(inside->atomIndex - 1, MTMathListIndex::level0Index(1), kMTSubIndexTypeNucleus);
  }
  return inside;
}

QPointF MTMathListDisplay::caretPositionForIndex(const MTMathListIndexPtr& index) const {
  if (!index) return MTNoCaretPosition;
  // Must precede the range test, which would reject the end position. An empty list is served here
  // too, its only position being its end.
  if (index->atomIndex == rangeEnd(range)) return QPointF(width() - editorInlinePadding, 0) + position_;
  if (!inRange(index->atomIndex, range)) return MTNoCaretPosition;
  const MTDisplayPtr holder = subAtomForIndex(index);
  QPointF position;
  if (holder) {
    // Undoes the nucleus form made by closestIndexToPoint: atom 4 with nucleus position 1 becomes
    // plain position 5, which a line ending there accepts as its end.
    if (index->subIndexType == kMTSubIndexTypeNucleus) {
      position = holder->caretPositionForIndex(
          MTMathListIndex::level0Index(index->atomIndex + (index->subIndex ? index->subIndex->atomIndex : 0)));
    } else {
      position = holder->caretPositionForIndex(forwardedIndex(index));
    }
  }
  // The "no caret" value must go up untranslated; moved by a list at (10, 0) it would read (9, −1)
  // and pass for a real point.
  if (position == MTNoCaretPosition) return position;
  return position + position_;
}

void MTMathListDisplay::highlightCharacterAtIndex(const MTMathListIndexPtr& index, const QColor& color) {
  // The end position is rejected as well, since no character stands there.
  if (!index || !inRange(index->atomIndex, range)) return;
  if (const MTDisplayPtr holder = subAtomForIndex(index)) holder->highlightCharacterAtIndex(forwardedIndex(index), color);
}

void MTMathListDisplay::highlightWithColor(const QColor& color) {
  for (const auto& display : subDisplays_) display->highlightWithColor(color);
}

std::optional<QRectF> MTMathListDisplay::selectionBoundsForRange(const MTMathListRange& selection) const {
  if (selection.length() == 0 || !selection.start()) return std::nullopt;
  const MTMathListIndexPtr& start = selection.start();
  // A selection inside a branch is handed to that branch with the same length, and its box is
  // moved back into the space of this list's parent.
  if (start->subIndex && start->subIndexType != kMTSubIndexTypeNucleus) {
    const MTDisplayPtr holder = subAtomForIndex(start);
    if (!holder) return std::nullopt;
    const auto inside = holder->selectionBoundsForRange(MTMathListRange(start->subIndex, selection.length()));
    if (!inside) return std::nullopt;
    return inside->translated(position_);
  }
  const std::size_t location = start->atomIndex, end = start->atomIndex + selection.length();
  std::optional<QRectF> united;
  // The first box is taken as it is, so the optional stays absent if no child is touched.
  const auto unite = [&](const QRectF& rect) { united = united ? united->united(rect) : rect; };
  for (const auto& display : subDisplays_) {
    if (const auto* line = dynamic_cast<const MTMathListDisplay*>(display.get())) {
      // A script is selected together with the atom it is attached to, always as a whole.
      if (line->index >= location && line->index < end) unite(boxOf(*display));
      continue;
    }
    // Cuts the selection down to the child's own atoms: positions 1 to 5 over a child with range
    // {3, 4} leave 3 to 5. No overlap gives from >= to.
    const std::size_t from = std::max(location, display->range.location);
    const std::size_t to = std::min(end, rangeEnd(display->range));
    if (from >= to) continue;
    // Only text can be partly selected, between the carets at both ends; other displays count
    // whole. The minimum and absolute value keep the width from going negative if the carets come
    // in reverse order.
    if (dynamic_cast<const MTCTLineDisplay*>(display.get())) {
      const double a = display->caretPositionForIndex(MTMathListIndex::level0Index(from)).x();
      const double b = display->caretPositionForIndex(MTMathListIndex::level0Index(to)).x();
      const QRectF box = boxOf(*display);
      unite({std::min(a, b), box.y(), std::abs(b - a), box.height()});
    } else {
      unite(boxOf(*display));
    }
  }
  if (!united) return std::nullopt;
  return united->translated(position_);
}

void MTMathListDisplay::updateEmptySlotsWithActiveIndex(const MTMathListIndexPtr& index) {
  // May be a child of this list or a branch inside one, such as a numerator; the two cases are
  // updated differently below.
  const MTDisplayPtr active = index ? subAtomForIndex(index) : nullptr;
  const MTMathListIndexPtr passed = active ? forwardedIndex(index) : nullptr;
  bool activeIsChild = false;
  for (const auto& display : subDisplays_) {
    if (display == active) {
      activeIsChild = true;
      display->updateEmptySlotsWithActiveIndex(passed);
    } else {
      display->updateEmptySlotsWithActiveIndex(nullptr);
    }
  }
  // Must follow the loop. With the caret in a numerator, the fraction is the child and the loop
  // marks both its branches as inactive; this call then takes the grey off the numerator.
  if (active && !activeIsChild) active->updateEmptySlotsWithActiveIndex(index->subIndex);
}

double MTMathListDisplay::caretFontSizeForIndex(const MTMathListIndexPtr& index) const {
  if (!index) return 0;
  // No display holds the end position, so the size comes from the position before it, or is 0 when
  // there is none.
  if (index->atomIndex == rangeEnd(range)) {
    const MTMathListIndexPtr previous = index->previous();
    return previous ? caretFontSizeForIndex(previous) : 0;
  }
  const MTDisplayPtr holder = subAtomForIndex(index);
  return holder ? holder->caretFontSizeForIndex(forwardedIndex(index)) : 0;
}

QRectF MTMathListDisplay::caretSlotBoundsForIndex(const MTMathListIndexPtr& index) const {
  if (!index) return {};
  MTDisplayPtr holder;
  MTMathListIndexPtr passed;
  // At the end, the slot is that of the last position before it, so the caret keeps the height of
  // what precedes it.
  if (index->atomIndex == rangeEnd(range)) {
    passed = index->previous();
    holder = passed ? subAtomForIndex(passed) : nullptr;
  } else {
    holder = subAtomForIndex(index);
    passed = index;
  }
  if (!holder) return {};
  const QRectF slot = holder->caretSlotBoundsForIndex(forwardedIndex(passed));
  // Returned untranslated, because a moved empty rectangle would no longer be the zero rectangle
  // that stands for no slot.
  if (slot.height() <= 0) return {};
  return slot.translated(position_);
}
