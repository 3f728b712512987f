/*
 * Builds the parameter mark; the index is checked while the nucleus is formed, since '0' plus the
 * index must be a single digit: 3 gives "#3".
 */
#include "MathList/MTMacroParameterAtom.hpp"

#include "Support/MTException.hpp"

namespace {

std::uint64_t checkedIndex(std::uint64_t index) {
  MTException::require(index >= 1 && index <= 9, "Invalid parameter not satisfying: argumentIndex >= 1 && argumentIndex <= 9");
  return index;
}

}  // namespace

MTMacroParameterAtom::MTMacroParameterAtom(std::uint64_t argumentIndex)
    : MTMathAtom(kMTMathAtomOrdinary, u"#" + std::u16string(1, static_cast<char16_t>(u'0' + checkedIndex(argumentIndex)))),
      argumentIndex_(argumentIndex) {}
