/*
 * Turns the box's flags into one LaTeX command and wraps the inner list in it, for the debugging
 * text as for LaTeX. The flags can be set freely, so latexCommand() settles combinations by order:
 * frame, strike, phantom, smash, then lap.
 */
#include "MathList/MTMathBox.hpp"

#include "Builder/MTMathListBuilder.hpp"
#include "MathList/MTMathList.hpp"
#include "Support/MTException.hpp"

MTMathBox::MTMathBox() : MTMathAtom(kMTMathAtomBox, u"") {}

void MTMathBox::transformLists(const ListTransform& transform) {
  MTMathAtom::transformLists(transform);
  innerList = transform(innerList);
}

std::u16string MTMathBox::latexCommand() const {
  if (drawFrame) return u"\\boxed";
  switch (strikeStyle) {
    case kMTStrikeStyleNone: break;
    case kMTStrikeStyleCancel: return u"\\cancel";
    case kMTStrikeStyleBCancel: return u"\\bcancel";
    case kMTStrikeStyleXCancel: return u"\\xcancel";
    case kMTStrikeStyleSout: return u"\\sout";
    default:
      throw MTException(MTException::Kind::internalInconsistency,
                        "Unknown MTStrikeStyle " + std::to_string(strikeStyle));
  }
  if (!drawChild) {
    if (keepWidth && keepHeight && keepDepth) return u"\\phantom";
    // Width alone gives \hphantom; height and depth without width give \vphantom.
    return keepWidth ? u"\\hphantom" : u"\\vphantom";
  }
  if (keepWidth) {
    if (!keepHeight && !keepDepth) return u"\\smash";
    // The option names the side that is flattened: depth kept and height dropped gives "[t]".
    if (keepDepth && !keepHeight) return u"\\smash[t]";
    return u"\\smash[b]";
  }
  // The width is not kept from here on, so the alignment picks the lap.
  if (hAlign == kMTBoxHAlignRight) return u"\\llap";
  if (hAlign == kMTBoxHAlignCenter) return u"\\clap";
  return u"\\rlap";
}

std::u16string MTMathBox::stringValue() const {
  return latexCommand() + u"{" + (innerList ? innerList->stringValue() : u"") + u"}";
}

void MTMathBox::appendLaTeXToString(std::u16string& out) const {
  out += latexCommand() + u"{" + MTMathListBuilder::mathListToString(innerList) + u"}";
}
