/*
 * Keeps a sub-formula with its optional boundary atoms and writes it in two notations, a debugging
 * text and LaTeX. The setters check a boundary's type and then store the caller's own atom, so
 * later changes to that atom show here. Copying is split: the copy constructor duplicates the
 * boundaries, and transformLists() replaces the lists.
 */
#include "MathList/MTInner.hpp"

#include "Builder/MTMathListBuilder.hpp"
#include "MathList/MTMathList.hpp"
#include "Support/MTException.hpp"

MTInner::MTInner() : MTMathAtom(kMTMathAtomInner, u"") {}

// Boundaries are atoms, which a list transform does not reach, so they are copied here; innerList
// stays shared until copy() or finalized() runs transformLists() on the clone.
MTInner::MTInner(const MTInner& other)
    : MTMathAtom(other),
      innerList(other.innerList),
      leftBoundary_(other.leftBoundary_ ? other.leftBoundary_->copy() : nullptr),
      rightBoundary_(other.rightBoundary_ ? other.rightBoundary_->copy() : nullptr) {}

void MTInner::setLeftBoundary(MTMathAtomPtr boundary) {
  if (boundary && boundary->type() != kMTMathAtomBoundary)
    throw MTException(MTException::Kind::error, "Left boundary must be of type kMTMathAtomBoundary");
  leftBoundary_ = std::move(boundary);
}

void MTInner::setRightBoundary(MTMathAtomPtr boundary) {
  if (boundary && boundary->type() != kMTMathAtomBoundary)
    throw MTException(MTException::Kind::error, "Right boundary must be of type kMTMathAtomBoundary");
  rightBoundary_ = std::move(boundary);
}

void MTInner::transformLists(const ListTransform& transform) {
  MTMathAtom::transformLists(transform);
  innerList = transform(innerList);
}

std::u16string MTInner::stringValue() const {
  std::u16string text = u"\\inner";
  if (leftBoundary_) text += u"[" + leftBoundary_->nucleus() + u"]";
  text += u"{" + (innerList ? innerList->stringValue() : u"") + u"}";
  if (rightBoundary_) text += u"[" + rightBoundary_->nucleus() + u"]";
  return text + scriptsStringValue();
}

void MTInner::appendLaTeXToString(std::u16string& out) const {
  const std::u16string inner = MTMathListBuilder::mathListToString(innerList);
  if (!leftBoundary_ && !rightBoundary_) {
    out += u"{" + inner + u"}";
    return;
  }
  // A missing side is written as ".", which keeps \left and \right paired: a left boundary alone
  // ends in "\right. ".
  out += u"\\left" + (leftBoundary_ ? MTMathListBuilder::delimToString(*leftBoundary_) : u".") + u" ";
  out += inner;
  out += u"\\right" + (rightBoundary_ ? MTMathListBuilder::delimToString(*rightBoundary_) : u".") + u" ";
}
