/*
 * Writes a style atom back as its LaTeX command, or as nothing when the builder's map has none for
 * its style.
 */
#include "MathList/MTMathStyle.hpp"

#include "Builder/MTMathListBuilder.hpp"

MTMathStyle::MTMathStyle(MTLineStyle style) : MTMathAtom(kMTMathAtomStyle, u""), style_(style) {}

void MTMathStyle::appendLaTeXToString(std::u16string& out) const {
  const auto& names = MTMathListBuilder::styleToCommands();
  const auto found = names.find(style_);
  // The trailing space ends the command name, so a following letter cannot join it.
  if (found != names.end()) out += u"\\" + found->second + u" ";
}
