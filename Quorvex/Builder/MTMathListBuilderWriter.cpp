// The LaTeX writer of MTMathListBuilder.
#include "Builder/MTMathListBuilder.hpp"
#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTMathList.hpp"

// Writes a math list back as LaTeX, atom by atom, with the delimiter, space and style names kept
// in the helpers below. Neighbouring atoms of one font style share a group, which is closed before
// another opens, so font groups never nest within a list: two styled atoms a, b and a default c
// give \name{ab}c. Scripts recurse and start again from the default style, so they write their own
// font command even inside an open group. A null list gives an empty string.
std::u16string MTMathListBuilder::mathListToString(const MTMathListPtr& list) {
  std::u16string out;
  if (!list) return out;
  MTFontStyle current = kMTFontStyleDefault;
  for (const MTMathAtomPtr& atom : list->atoms()) {
    if (atom->fontStyle() != current) {
      if (current != kMTFontStyleDefault) out += u"}";
      if (atom->fontStyle() != kMTFontStyleDefault)
        out += u"\\" + MTMathAtomFactory::fontNameForStyle(atom->fontStyle()) + u"{";
      current = atom->fontStyle();
    }
    atom->appendLaTeXToString(out);
    if (atom->superScript()) out += u"^{" + mathListToString(atom->superScript()) + u"}";
    if (atom->subScript()) out += u"_{" + mathListToString(atom->subScript()) + u"}";
  }
  if (current != kMTFontStyleDefault) out += u"}";
  return out;
}

std::u16string MTMathListBuilder::delimToString(const MTMathAtom& delimiter) {
  const auto name = MTMathAtomFactory::delimiterNameForBoundaryAtom(delimiter);
  if (!name) return u"";
  static const std::u16string plain[] = {u"(", u")", u"[", u"]", u"<", u">", u"|", u".", u"/"};
  for (const std::u16string& p : plain)
    if (*name == p) return *name;
  // The bare name would read as two single bars, and the general rule below would give \|| with
  // one bar too many.
  if (*name == u"||") return u"\\|";
  return u"\\" + *name;
}

// The names carry no backslash, unlike the result of delimToString.
const std::map<int, std::u16string>& MTMathListBuilder::spaceToCommands() {
  static const std::map<int, std::u16string> table = {
      {3, u","}, {4, u">"}, {5, u";"}, {-3, u"!"}, {-4, u"negmedspace"}, {-5, u"negthickspace"}, {18, u"quad"}, {36, u"qquad"},
  };
  return table;
}

const std::map<MTLineStyle, std::u16string>& MTMathListBuilder::styleToCommands() {
  static const std::map<MTLineStyle, std::u16string> table = {
      {kMTLineStyleDisplay, u"displaystyle"},
      {kMTLineStyleText, u"textstyle"},
      {kMTLineStyleScript, u"scriptstyle"},
      {kMTLineStyleScriptScript, u"scriptscriptstyle"},
  };
  return table;
}
