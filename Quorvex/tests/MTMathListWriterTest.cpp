/*
 * Compares the LaTeX written for hand-built lists and boundary atoms with exact strings. The first
 * test covers scripts and font style wrappers, the second delimiters and a few entries of the
 * space and style command tables.
 */
#include <gtest/gtest.h>

#include "Builder/MTMathListBuilder.hpp"
#include "Factory/MTMathAtomFactory.hpp"
#include "QuorvexTestSupport.hpp"

namespace mt_math_list_writer_test {
namespace {

using namespace QuorvexTest;

MTMathAtomPtr styled(const char16_t* nucleus, MTFontStyle style) {
  MTMathAtomPtr a = atom(kMTMathAtomVariable, nucleus);
  a->setFontStyle(style);
  return a;
}

TEST(MTMathListWriterTest, ScriptsAndStyleWrappers) {
  const MTMathAtomPtr x = atom(kMTMathAtomVariable, u"x");
  x->setSubScript(list({atom(kMTMathAtomNumber, u"1")}));
  x->setSuperScript(list({atom(kMTMathAtomNumber, u"2")}));
  const MTMathAtomPtr alpha = MTMathAtomFactory::atomForLatexSymbolName(u"alpha");
  alpha->setSuperScript(list({atom(kMTMathAtomNumber, u"2")}));
  // The script belongs to the bold atom, so it is written inside the wrapper, as \mathbf{x^{2}}.
  const MTMathAtomPtr boldX = styled(u"x", kMTFontStyleBold);
  boldX->setSuperScript(list({atom(kMTMathAtomNumber, u"2")}));
  const MTMathAtomPtr emptyScript = atom(kMTMathAtomVariable, u"x");
  emptyScript->setSuperScript(list({}));

  struct Case {
    MTMathListPtr list;
    std::u16string latex;
  };
  // The superscript comes out first even though x had its subscript set first. Neighbours of one
  // style share a wrapper, a change of style closes it, and a symbol command is followed by a
  // space. An empty script still prints its braces, while an empty or null list prints nothing.
  const Case cases[] = {
      {list({x}), u"x^{2}_{1}"},
      {list({alpha}), u"\\alpha ^{2}"},
      {list({styled(u"a", kMTFontStyleRoman), styled(u"b", kMTFontStyleRoman), atom(kMTMathAtomVariable, u"c")}),
       u"\\mathrm{ab}c"},
      {list({styled(u"x", kMTFontStyleBoldItalic)}), u"\\bm{x}"},
      {list({boldX}), u"\\mathbf{x^{2}}"},
      {list({styled(u"a", kMTFontStyleRoman), styled(u"b", kMTFontStyleBold)}), u"\\mathrm{a}\\mathbf{b}"},
      {list({styled(u"a", MTFontStyle(12))}), u"\\mathnormal{a}"},
      {list({emptyScript}), u"x^{}"},
      {list({}), u""},
      {nullptr, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(MTMathListBuilder::mathListToString(c.list), c.latex);
}

TEST(MTMathListWriterTest, Delimiters) {
  struct Case {
    MTMathAtomPtr atom;
    std::u16string latex;
  };
  // An empty nucleus is the null delimiter and prints as a dot. A boundary whose nucleus is no
  // known delimiter, or an atom of another type, gives an empty string.
  const Case cases[] = {
      {atom(kMTMathAtomBoundary, u"("), u"("},
      {atom(kMTMathAtomBoundary, u""), u"."},
      {atom(kMTMathAtomBoundary, u"\u2016"), u"\\|"},
      {atom(kMTMathAtomBoundary, u"{"), u"\\{"},
      {atom(kMTMathAtomBoundary, u"\u27E8"), u"<"},
      {atom(kMTMathAtomBoundary, u"|"), u"|"},
      {atom(kMTMathAtomBoundary, u"\\"), u"\\\\"},
      {atom(kMTMathAtomBoundary, u"\u2308"), u"\\lceil"},
      {atom(kMTMathAtomBoundary, u"x"), u""},
      {atom(kMTMathAtomOrdinary, u"("), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(MTMathListBuilder::delimToString(*c.atom), c.latex);
  // The table is keyed by width in mu and has no command for 9; the key −3 gives the negative thin
  // space.
  EXPECT_EQ(MTMathListBuilder::spaceToCommands().count(9), 0u);
  EXPECT_EQ(MTMathListBuilder::spaceToCommands().at(-3), u"!");
  EXPECT_EQ(MTMathListBuilder::styleToCommands().at(kMTLineStyleScriptScript), u"scriptscriptstyle");
}

}  // namespace
}  // namespace mt_math_list_writer_test
