/*
 * Writes an operator as its symbol command when the factory has a name for it, and otherwise as an
 * \operatorname form with the nucleus escaped.
 */
#include "MathList/MTLargeOperator.hpp"

#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTTextAtom.hpp"

MTLargeOperator::MTLargeOperator(std::u16string value, bool limits)
    : MTMathAtom(kMTMathAtomLargeOperator, std::move(value)), limits(limits) {}

void MTLargeOperator::appendLaTeXToString(std::u16string& out) const {
  if (const auto name = MTMathAtomFactory::latexSymbolNameForAtom(*this)) {
    out += u"\\" + *name + u" ";
    // The factory's atom for the name shows the default limits; a modifier is written only when
    // this atom differs.
    const auto known = std::dynamic_pointer_cast<MTLargeOperator>(MTMathAtomFactory::atomForLatexSymbolName(*name));
    if (known && known->limits != limits) out += limits ? u"\\limits " : u"\\nolimits ";
    return;
  }
  out += limits ? u"\\operatorname*{" : u"\\operatorname{";
  MTTextAtom::appendEscaped(out, nucleus());
  out += u"}";
}
