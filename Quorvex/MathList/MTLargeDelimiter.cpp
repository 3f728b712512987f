/*
 * Checks and writes a delimiter of fixed size, spelling its command from a size word, a class
 * letter and the delimiter itself.
 */
#include "MathList/MTLargeDelimiter.hpp"

#include "Builder/MTMathListBuilder.hpp"
#include "Support/MTException.hpp"

namespace {

// Runs inside the base initializer, so a refused class stops construction before the atom exists.
MTMathAtomType checkedClass(MTMathAtomType mathClass) {
  MTException::require(mathClass == kMTMathAtomOrdinary || mathClass == kMTMathAtomOpen ||
                           mathClass == kMTMathAtomClose || mathClass == kMTMathAtomRelation,
                       "Large delimiter math class must be Ordinary, Open, Close, or Relation");
  return mathClass;
}

}  // namespace

MTLargeDelimiter::MTLargeDelimiter(std::u16string nucleus, MTMathAtomType mathClass, std::uint64_t size)
    : MTMathAtom(checkedClass(mathClass), std::move(nucleus)), delimiterSize_(size) {
  MTException::require(size >= 1 && size <= 4, "Large delimiter size must be in the range 1\u20264");
}

void MTLargeDelimiter::appendLaTeXToString(std::u16string& out) const {
  static const char16_t* const sizeWords[] = {u"big", u"Big", u"bigg", u"Bigg"};
  std::u16string suffix;
  switch (type()) {
    case kMTMathAtomOrdinary: break;
    case kMTMathAtomRelation: suffix = u"m"; break;
    case kMTMathAtomOpen: suffix = u"l"; break;
    case kMTMathAtomClose: suffix = u"r"; break;
    // Reachable because the inherited setType() can change the class after the constructor's
    // check.
    default:
      throw MTException(MTException::Kind::internalInconsistency,
                        "Unsupported large delimiter class " + std::to_string(type()));
  }
  const MTMathAtom boundary(kMTMathAtomBoundary, nucleus());
  // Sizes 1 to 4 index words 0 to 3: size 3 with class Open gives "bigg" plus "l", so "\biggl"
  // before the delimiter.
  out += u"\\" + std::u16string(sizeWords[delimiterSize_ - 1]) + suffix + MTMathListBuilder::delimToString(boundary);
}
