/*
 * Implements the common atom: creation by type, copying, finalizing, fusing and writing. copy()
 * and finalized() follow one path: the virtual clone() makes a copy of the right class that still
 * shares its scripts, then the virtual transformLists() replaces the lists in that copy by
 * duplicates or finalized forms. A subclass with sub-lists has to extend transformLists() or copy
 * them while cloning, or its copies go on sharing them with the source. fuse() merges atoms into
 * one and keeps the pieces.
 */
#include "MathList/MTMathAtom.hpp"

#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTAccent.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTLargeOperator.hpp"
#include "MathList/MTMathBox.hpp"
#include "MathList/MTMathColor.hpp"
#include "MathList/MTMathColorbox.hpp"
#include "MathList/MTMathGroup.hpp"
#include "MathList/MTMathList.hpp"
#include "MathList/MTMathSpace.hpp"
#include "MathList/MTMathStack.hpp"
#include "MathList/MTOverLine.hpp"
#include "MathList/MTRadical.hpp"
#include "MathList/MTTextAtom.hpp"
#include "MathList/MTUnderLine.hpp"
#include "Support/MTException.hpp"
#include "Support/MTUnicode.hpp"

std::u16string MTMathAtomTypeName(MTMathAtomType type) {
  switch (type) {
    case kMTMathAtomOrdinary: return u"Ordinary";
    case kMTMathAtomNumber: return u"Number";
    case kMTMathAtomVariable: return u"Variable";
    case kMTMathAtomLargeOperator: return u"Large Operator";
    case kMTMathAtomBinaryOperator: return u"Binary Operator";
    case kMTMathAtomUnaryOperator: return u"Unary Operator";
    case kMTMathAtomRelation: return u"Relation";
    case kMTMathAtomOpen: return u"Open";
    case kMTMathAtomClose: return u"Close";
    case kMTMathAtomFraction: return u"Fraction";
    case kMTMathAtomRadical: return u"Radical";
    case kMTMathAtomPunctuation: return u"Punctuation";
    case kMTMathAtomPlaceholder: return u"Placeholder";
    case kMTMathAtomInner: return u"Inner";
    case kMTMathAtomUnderline: return u"Underline";
    case kMTMathAtomOverline: return u"Overline";
    case kMTMathAtomAccent: return u"Accent";
    case kMTMathAtomStack: return u"Stack";
    case kMTMathAtomText: return u"Text";
    case kMTMathAtomBox: return u"Box";
    case kMTMathAtomOrdGroup: return u"Ord Group";
    case kMTMathAtomMacro: return u"Macro";
    case kMTMathAtomBoundary: return u"Boundary";
    case kMTMathAtomSpace: return u"Space";
    case kMTMathAtomStyle: return u"Style";
    case kMTMathAtomColor: return u"Color";
    case kMTMathAtomColorbox: return u"Colorbox";
    case kMTMathAtomTable: return u"Table";
  }
  return u"Ordinary";
}

MTMathListPtr MTCopyList(const MTMathListPtr& list) { return list ? list->copy() : nullptr; }

MTMathListPtr MTFinalizeList(const MTMathListPtr& list) { return list ? list->finalized() : nullptr; }

MTMathAtom::MTMathAtom(MTMathAtomType type, std::u16string nucleus) : type_(type), nucleus_(std::move(nucleus)) {}

// fusedAtoms_ is left out, so the snapshot that fuse() takes through copy() carries no run of its
// own.
MTMathAtom::MTMathAtom(const MTMathAtom& other)
    : type_(other.type_),
      nucleus_(other.nucleus_),
      superScript_(other.superScript_),
      subScript_(other.subScript_),
      fontStyle_(other.fontStyle_),
      indexRange_(other.indexRange_) {}

MTMathAtomPtr MTMathAtom::atomWithType(MTMathAtomType type, const std::optional<std::u16string>& value) {
  // A missing value becomes an empty text; structured types such as fraction or radical ignore the
  // value.
  const std::u16string text = value.value_or(u"");
  switch (type) {
    case kMTMathAtomLargeOperator: return std::make_shared<MTLargeOperator>(text, true);
    case kMTMathAtomFraction: return std::make_shared<MTFraction>(true);
    case kMTMathAtomRadical: return std::make_shared<MTRadical>();
    case kMTMathAtomPlaceholder: return std::make_shared<MTMathAtom>(kMTMathAtomPlaceholder, u"\u25A1");
    case kMTMathAtomInner: return std::make_shared<MTInner>();
    case kMTMathAtomUnderline: return std::make_shared<MTUnderLine>();
    case kMTMathAtomOverline: return std::make_shared<MTOverLine>();
    case kMTMathAtomAccent: return std::make_shared<MTAccent>(text);
    case kMTMathAtomStack: return std::make_shared<MTMathStack>();
    case kMTMathAtomText: return std::make_shared<MTTextAtom>(text, kMTTextStyleRoman);
    case kMTMathAtomBox: return std::make_shared<MTMathBox>();
    case kMTMathAtomOrdGroup: return std::make_shared<MTMathGroup>();
    case kMTMathAtomMacro:
      throw MTException(MTException::Kind::invalidMethod,
                        "A macro atom cannot be created by type. Use "
                        "-[MTMacroAtom initWithCommand:arguments:templateExpression:] instead.");
    case kMTMathAtomSpace: return std::make_shared<MTMathSpace>(0);
    case kMTMathAtomColor: return std::make_shared<MTMathColor>();
    case kMTMathAtomColorbox: return std::make_shared<MTMathColorbox>();
    // Boundary, style and table types land here too and become plain atoms of that type.
    default: return std::make_shared<MTMathAtom>(type, text);
  }
}

MTMathAtomPtr MTMathAtom::clone() const { return cloneAs(*this); }

// MTInner and MTMathBox call this before handling their own list; without the call, the scripts
// would stay shared between copy and source.
void MTMathAtom::transformLists(const ListTransform& transform) {
  superScript_ = transform(superScript_);
  subScript_ = transform(subScript_);
}

MTMathAtomPtr MTMathAtom::copy() const {
  MTMathAtomPtr result = clone();
  result->transformLists(MTCopyList);
  return result;
}

MTMathAtomPtr MTMathAtom::finalized() const {
  MTMathAtomPtr result = clone();
  result->transformLists(MTFinalizeList);
  return result;
}

void MTMathAtom::setSuperScript(MTMathListPtr list) {
  // Types below 101 take scripts: a macro (22) does, a space (201) does not. Null skips the test,
  // so scripts can still be cleared after setType() has moved the atom to a type without them.
  if (list && !scriptsAllowed())
    throw MTException(MTException::Kind::error,
                      "Superscripts not allowed for atom of type " + MTUnicode::toUTF8(MTMathAtomTypeName(type_)));
  superScript_ = std::move(list);
}

void MTMathAtom::setSubScript(MTMathListPtr list) {
  if (list && !scriptsAllowed())
    throw MTException(MTException::Kind::error,
                      "Subscripts not allowed for atom of type " + MTUnicode::toUTF8(MTMathAtomTypeName(type_)));
  subScript_ = std::move(list);
}

// The checks come before any change, so a refused call leaves this atom as it was. Scripts already
// present are refused because they would belong to the middle of the joined nucleus.
void MTMathAtom::fuse(const MTMathAtomPtr& other) {
  MTException::require(!subScript_, "Cannot fuse into an atom which has a subscript: " + MTUnicode::toUTF8(description()));
  MTException::require(!superScript_,
                       "Cannot fuse into an atom which has a superscript: " + MTUnicode::toUTF8(description()));
  MTException::require(other && other->type_ == type_,
                       "Only atoms of the same type can be fused. " + MTUnicode::toUTF8(description()) + ", " +
                           (other ? MTUnicode::toUTF8(other->description()) : std::string("(null)")));
  // Taken before the nucleus grows, and just once: fusing "2" and then "3" into "1" leaves the run
  // "1", "2", "3" and the nucleus "123".
  if (fusedAtoms_.empty()) fusedAtoms_.push_back(copy());
  // An atom that is itself a fusion adds its pieces, not itself, so the run stays flat.
  if (!other->fusedAtoms_.empty())
    fusedAtoms_.insert(fusedAtoms_.end(), other->fusedAtoms_.begin(), other->fusedAtoms_.end());
  else
    fusedAtoms_.push_back(other);
  setNucleus(nucleus_ + other->nucleus_);
  // The location is kept, so the range fits when the other atom's positions directly follow: {4,
  // 1} joined with {5, 1} gives {4, 2}.
  indexRange_.length += other->indexRange_.length;
  // The script lists are shared with the other atom, not copied. Once one is set, a further fuse()
  // into this atom is refused.
  subScript_ = other->subScript_;
  superScript_ = other->superScript_;
}

std::u16string MTMathAtom::scriptsStringValue() const {
  std::u16string text;
  if (superScript_) text += u"^{" + superScript_->stringValue() + u"}";
  if (subScript_) text += u"_{" + subScript_->stringValue() + u"}";
  return text;
}

std::u16string MTMathAtom::stringValue() const { return nucleus_ + scriptsStringValue(); }

std::u16string MTMathAtom::description() const { return MTMathAtomTypeName(type_) + u": " + stringValue(); }

void MTMathAtom::appendLaTeXToString(std::u16string& out) const {
  // The braces give scripts written after them a base of their own, so they do not attach to the
  // preceding atom.
  if (nucleus_.empty()) {
    out += u"{}";
  } else if (nucleus_ == u"\u2236") {
    // The ratio sign and, below, the minus sign become ASCII before the factory is asked, so a
    // symbol name for them is not used.
    out += u":";
  } else if (nucleus_ == u"\u2212") {
    out += u"-";
  } else if (const auto name = MTMathAtomFactory::latexSymbolNameForAtom(*this)) {
    out += u"\\" + *name + u" ";
  } else {
    out += nucleus_;
  }
}
