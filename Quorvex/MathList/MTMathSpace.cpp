/*
 * Writes a space as LaTeX, by a named command if the table has one for the amount, else as \mkern.
 */
#include "MathList/MTMathSpace.hpp"

#include <cmath>

#include "Builder/MTMathListBuilder.hpp"
#include "Support/MTUnicode.hpp"

MTMathSpace::MTMathSpace(double space) : MTMathAtom(kMTMathAtomSpace, u""), space_(space) {}

void MTMathSpace::appendLaTeXToString(std::u16string& out) const {
  // The bound keeps the cast to int in range; 2.5 goes straight to \mkern.
  if (std::trunc(space_) == space_ && std::abs(space_) < 1e9) {
    const auto& commands = MTMathListBuilder::spaceToCommands();
    if (const auto found = commands.find(static_cast<int>(space_)); found != commands.end()) {
      out += u"\\" + found->second + u" ";
      return;
    }
  }
  out += u"\\mkern" + MTUnicode::fixed1(space_) + u"mu";
}
