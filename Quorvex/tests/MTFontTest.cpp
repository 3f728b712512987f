/*
 * Checks the bundled math fonts, their metric tables and the faces beneath them. Expected values
 * come from three places: literals, HarfBuzz reading the same font file, and objects built anew to
 * compare with shared or reused ones. Most fonts come from one process-wide manager whose cache
 * outlives a single test, so the first size asked for under a name matters to whatever runs later.
 * Copies made from a font are checked both for what they carry over and for leaving their source
 * as it was.
 */
#include <gtest/gtest.h>

#include <hb-ot.h>
#include <hb.h>

#include "Fonts/MTFont.hpp"
#include "Fonts/MTFontManager.hpp"
#include "QuorvexTestSupport.hpp"

namespace mt_font_test {
namespace {

using namespace QuorvexTest;

// Returns a reference to the shared manager, so fonts cached by one test are still there for the
// next one in the same process.
MTFontManager& manager() { return MTFontManager::fontManager(); }

// The size asked for first is the one kept. Here 20 is cached and comes back as the same pointer,
// while 14 is copied from it on each call. No name, or an unknown one, gives null.
TEST(MTFontTest, ManagerCachesTheFirstSizeOfEachName) {
  EXPECT_EQ(manager().fontWithName(std::nullopt, 20), nullptr);
  EXPECT_EQ(manager().fontWithName("no-such-math", 20), nullptr);
  const auto book = manager().fontWithName("newcm-math-book", 20);
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(manager().fontWithName("newcm-math-book", 20), book);
  const auto small = manager().fontWithName("newcm-math-book", 14);
  EXPECT_NE(small, book);
  // The earlier copy is still held in small, so a new object cannot land on its address and the
  // pointers differ only if a second copy was really made.
  EXPECT_NE(manager().fontWithName("newcm-math-book", 14), small);
  EXPECT_EQ(small->fontSize(), 14);
  EXPECT_EQ(small->mathTable().fontSize(), 14);
  // The raw table does not depend on size, so both sizes hold the same object; only the conversion
  // to points differs.
  EXPECT_EQ(small->rawMathTable(), book->rawMathTable());
  // Asking for 14 in between must not push the 20-point font out of the cache.
  EXPECT_EQ(manager().fontWithName("newcm-math-book", 20)->fontSize(), 20);
}

TEST(MTFontTest, CompanionItalics) {
  const auto standard = manager().defaultFont();
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(standard->fontSize(), 20);
  EXPECT_EQ(standard->ctFont().postScriptName(), "LatinModernMath-Regular");
  struct Case {
    const char* font;
    const char* companion;
  };
  // No installed face carries the PostScript names asked for, so the bundled italic stands in.
  const Case cases[] = {{"latinmodern-math", "LMRoman10-Italic"}, {"newcm-math-bold", "LMRoman10-BoldItalic"},
                        {"xits-math", "LMRoman10-Italic"},        {"firamath", "LMRoman10-Italic"}};
  // The companion is chosen by the weight of the math font: the bold one gets the bold italic, the
  // other three the regular italic. It is also made at the size of its math font.
  for (const Case& c : cases) {
    const auto font = manager().fontWithName(c.font, 20);
    ASSERT_NE(font, nullptr) << c.font;
    EXPECT_EQ(font->mathitCTFont().postScriptName(), c.companion) << c.font;
    EXPECT_EQ(font->mathitCTFont().size(), 20);
  }
}

TEST(MTFontTest, Copies) {
  const auto standard = manager().defaultFont();
  const auto scaled = standard->copyFontWithScriptScale(0.9, 0.81);
  // The ratio is compared exactly, so the expected value is a float quotient widened to double.
  // 90.0f / 100.0f widens to about 0.89999998, which is not equal to the double 0.9.
  EXPECT_EQ(scaled->mathTable().scriptScaleDown(), static_cast<double>(90.0f / 100.0f));
  EXPECT_EQ(scaled->mathTable().scriptScriptScaleDown(), static_cast<double>(81.0f / 100.0f));
  // Rescaling works on the copy's own table; the default font, shared through the manager, keeps
  // its 70 percent.
  EXPECT_EQ(standard->mathTable().scriptScaleDown(), static_cast<double>(70.0f / 100.0f));
  // Each pair breaks a different part of the condition: 0.6 is larger than 0.5, 1.2 is above 1,
  // and 0.0 is not above 0.
  for (const auto& [scale, small] : {std::pair{0.5, 0.6}, std::pair{1.2, 0.5}, std::pair{0.0, 0.0}})
    EXPECT_EQ(raised([&] { standard->copyFontWithScriptScale(scale, small); }).message(),
              "Invalid parameter not satisfying: scale > 0 && scale <= 1 && smallScale > 0 && smallScale <= scale");

  // The editor numerals use the font's own face at the font's size. A later resize has to carry
  // that optional face along and resize it together with the companion italic, here from 20 to 30,
  // while the source font stays without one.
  const auto editor = standard->copyFontUsingMathFontEditorNumerals();
  ASSERT_TRUE(editor->editorNumeralCTFont().has_value());
  EXPECT_TRUE(editor->editorNumeralCTFont()->sameFace(standard->ctFont()));
  EXPECT_EQ(editor->editorNumeralCTFont()->size(), 20);
  const auto larger = editor->copyFontWithSize(30);
  EXPECT_EQ(larger->editorNumeralCTFont()->size(), 30);
  EXPECT_EQ(larger->mathitCTFont().size(), 30);
  EXPECT_FALSE(standard->editorNumeralCTFont().has_value());
}

// A copy at another size shares its face's checked table: what it reads equals a table made anew
// for the copy, and a copy with a table of its own is still checked.
TEST(MTFontTest, CopiesReadTheirTableAtTheirOwnSize) {
  const auto standard = manager().defaultFont();
  const std::uint16_t paren = standard->getGlyphWithName("parenleft");
  const std::uint16_t arrow = standard->getGlyphWithName("arrowright");
  ASSERT_NE(paren, 0);
  // Flattens an assembly into rows of doubles so that two of them can be compared with ==. A
  // missing assembly turns into no rows, which is why the loop below also checks that the shared
  // result is not empty: two missing ones would otherwise count as equal.
  const auto parts = [](const std::optional<std::vector<MTGlyphPart>>& assembly) {
    std::vector<std::vector<double>> rows;
    for (const MTGlyphPart& part : assembly.value_or(std::vector<MTGlyphPart>{}))
      rows.push_back({double(part.isExtender), double(part.glyph), part.fullAdvance, part.startConnectorLength,
                      part.endConnectorLength});
    return rows;
  };
  // Fractional sizes are included because the comparisons are exact: the shared table has to reach
  // the very same doubles as a table built for that size, not merely close ones.
  for (const double size : {7.0, 13.5, 20.0, 33.396}) {
    const auto sized = standard->copyFontWithSize(size);
    // The second copy is made from an already resized font, so sharing is checked across two steps
    // of copying and not just one.
    for (const auto& copy : {sized, sized->copyFontUsingMathFontEditorNumerals()}) {
      const MTFontMathTable& shared = copy->mathTable();
      // Built directly from the copy and its raw data, this table goes through the constructor's
      // checks and serves as the reference for the shared one.
      const MTFontMathTable anew(*copy, copy->rawMathTable());
      EXPECT_EQ(copy->rawMathTable(), standard->rawMathTable());
      EXPECT_EQ(shared.fontSize(), size);
      EXPECT_EQ(shared.unitsPerEm(), anew.unitsPerEm());
      EXPECT_EQ(shared.axisHeight(), anew.axisHeight()) << size;
      EXPECT_EQ(shared.fractionRuleThickness(), anew.fractionRuleThickness()) << size;
      EXPECT_EQ(shared.scriptScaleDown(), anew.scriptScaleDown()) << size;
      EXPECT_EQ(shared.getItalicCorrection(arrow), anew.getItalicCorrection(arrow)) << size;
      EXPECT_EQ(shared.getTopAccentAdjustment(arrow), anew.getTopAccentAdjustment(arrow)) << size;
      EXPECT_EQ(shared.getVerticalVariantsForGlyph(paren), anew.getVerticalVariantsForGlyph(paren)) << size;
      EXPECT_FALSE(parts(shared.getVerticalGlyphAssemblyForGlyph(paren)).empty());
      EXPECT_EQ(parts(shared.getVerticalGlyphAssemblyForGlyph(paren)), parts(anew.getVerticalGlyphAssemblyForGlyph(paren))) << size;
    }
  }
  // A table of its own goes with its copies.
  const auto scaled = standard->copyFontWithScriptScale(0.9, 0.81)->copyFontWithSize(10);
  EXPECT_EQ(scaled->mathTable().scriptScaleDown(), static_cast<double>(90.0f / 100.0f));
  EXPECT_EQ(scaled->mathTable().fontSize(), 10);
}

// The exported tables carry what HarfBuzz reads from the font itself.
TEST(MTFontTest, ExportedTablesMatchTheFont) {
  const auto font = manager().fontWithName("latinmodern-math", 20);
  const std::filesystem::path file = MTFont::fontBundle() / "fonts" / "latinmodern-math.otf";
  hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
  hb_face_t* face = hb_face_create(blob, 0);
  // A new HarfBuzz font has its scale set to the units per em, so the values it returns are in
  // font units. Each is passed through fontUnitsToPt before it is compared with the table, which
  // answers in points.
  hb_font_t* hb = hb_font_create(face);
  const MTFontMathTable& table = font->mathTable();
  EXPECT_EQ(table.unitsPerEm(), hb_face_get_upem(face));
  EXPECT_EQ(table.axisHeight(), table.fontUnitsToPt(hb_ot_math_get_constant(hb, HB_OT_MATH_CONSTANT_AXIS_HEIGHT)));
  EXPECT_EQ(table.fractionRuleThickness(),
            table.fontUnitsToPt(hb_ot_math_get_constant(hb, HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS)));
  EXPECT_EQ(table.fractionNumeratorDisplayStyleGapMin(),
            table.fontUnitsToPt(hb_ot_math_get_constant(hb, HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN)));
  // Top to bottom is the direction of vertical assemblies, the ones used for tall delimiters.
  EXPECT_EQ(table.minConnectorOverlap(), table.fontUnitsToPt(hb_ot_math_get_min_connector_overlap(hb, HB_DIRECTION_TTB)));
  EXPECT_GT(table.axisHeight(), 0);

  hb_codepoint_t paren = 0;
  ASSERT_TRUE(hb_font_get_nominal_glyph(hb, '(', &paren));
  // HarfBuzz holds glyph ids in 32 bits and the table in 16. The cast loses nothing, since glyph
  // ids in an OpenType font of this kind fit in 16 bits.
  const auto glyph = static_cast<std::uint16_t>(paren);
  const std::vector<std::uint16_t> variants = table.getVerticalVariantsForGlyph(glyph);
  std::vector<hb_ot_math_glyph_variant_t> expected(64);
  // On entry count is the room in the buffer, on return the number of variants written. A list
  // longer than 64 would be cut off and the size check would then fail.
  unsigned count = 64;
  hb_ot_math_get_glyph_variants(hb, paren, HB_DIRECTION_TTB, 0, &count, expected.data());
  ASSERT_EQ(variants.size(), count);
  for (unsigned i = 0; i < count; ++i) EXPECT_EQ(variants[i], expected[i].glyph);
  // The parenthesis has a larger variant, so the lookup must move on from the glyph it was given.
  EXPECT_NE(table.getLargerGlyph(glyph), glyph);
  const auto assembly = table.getVerticalGlyphAssemblyForGlyph(glyph);
  ASSERT_TRUE(assembly.has_value());
  EXPECT_TRUE(std::any_of(assembly->begin(), assembly->end(), [](const MTGlyphPart& p) { return p.isExtender; }));

  hb_codepoint_t f = 0;
  ASSERT_TRUE(hb_font_get_nominal_glyph(hb, 0x1D453, &f));  // mathematical italic f
  EXPECT_EQ(table.getItalicCorrection(static_cast<std::uint16_t>(f)),
            table.fontUnitsToPt(hb_ot_math_get_glyph_italics_correction(hb, f)));
  EXPECT_EQ(table.getTopAccentAdjustment(static_cast<std::uint16_t>(f)),
            table.fontUnitsToPt(hb_ot_math_get_glyph_top_accent_attachment(hb, f)));
  // The font holds its own reference to the face and the face to the blob, so each call here
  // releases just the reference this test created.
  hb_font_destroy(hb);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}

// Glyph metrics agree with HarfBuzz's reading of the same file.
TEST(MTFontTest, GlyphMetrics) {
  const auto font = manager().fontWithName("texgyretermes-math", 20);
  const MTFontFace& face = font->ctFont();
  hb_blob_t* blob = hb_blob_create_from_file((MTFont::fontBundle() / "fonts" / "texgyretermes-math.otf").c_str());
  hb_face_t* hbFace = hb_face_create(blob, 0);
  hb_font_t* hb = hb_font_create(hbFace);
  // Points per font unit at 20 points; with 1000 units per em this would be 0.02.
  const double scale = 20.0 / hb_face_get_upem(hbFace);
  hb_font_extents_t extents;
  hb_font_get_h_extents(hb, &extents);
  EXPECT_DOUBLE_EQ(face.ascent(), extents.ascender * scale);
  // HarfBuzz gives the descender as a negative number below the baseline, while the face reports a
  // positive depth, hence the sign change.
  EXPECT_DOUBLE_EQ(face.descent(), -extents.descender * scale);
  // The last character lies beyond U+FFFF, so the loop uses char32_t; a 16-bit unit could not hold
  // it.
  for (const char32_t c : {U'x', U'(', U'\u2211', U'\U0001D465'}) {
    hb_codepoint_t expected = 0;
    ASSERT_TRUE(hb_font_get_nominal_glyph(hb, c, &expected));
    const std::uint16_t glyph = face.glyphForCharacter(c);
    EXPECT_EQ(glyph, expected);
    hb_glyph_extents_t box;
    ASSERT_TRUE(hb_font_get_glyph_extents(hb, expected, &box));
    const MTFontFace::Rect rect = face.boundingRect(glyph);
    EXPECT_NEAR(rect.x, box.x_bearing * scale, 1e-9);
    // HarfBuzz measures a box from its top edge with a negative height, the face from its bottom
    // edge with a positive one. A top of 700 and a height of -900 match a rect with y -200 and
    // height 900, so the top edges are compared as y plus height.
    EXPECT_NEAR(rect.y + rect.height, box.y_bearing * scale, 1e-9);
    EXPECT_NEAR(rect.width, box.width * scale, 1e-9);
    EXPECT_NEAR(rect.height, -box.height * scale, 1e-9);
    EXPECT_DOUBLE_EQ(face.advance(glyph), hb_font_get_glyph_h_advance(hb, expected) * scale);
  }
  // This private-use code point has no glyph in the font, and the lookup answers 0, the id of the
  // missing glyph.
  EXPECT_EQ(face.glyphForCharacter(U'\U0010FFFD'), 0);
  EXPECT_EQ(face.boundingRect(face.glyphForCharacter(U' ')), MTFontFace::Rect{});
  hb_font_destroy(hb);
  hb_face_destroy(hbFace);
  hb_blob_destroy(blob);
}

// A face answers every shape, box and outline as a face just opened does, whatever it answered
// before at other sizes, alternates and texts.
TEST(MTFontTest, AFaceUsedBeforeAnswersAsANewOne) {
  const std::filesystem::path file = MTFont::fontBundle() / "fonts" / "latinmodern-math.otf";
  struct Case {
    std::u16string text;
    std::uint8_t alternate;
    double size;
  };
  const std::u16string longText(80, u'x');
  // Neighbouring cases repeat a text with another alternate or size, so a result remembered under
  // too few of these keys would show up as a mismatch. The empty text and the 80-character one
  // cover both ends of the length range.
  const std::vector<Case> cases{{u"0", 0, 20}, {u"0", 1, 20}, {u"0", 2, 14}, {u"0", 0, 14},  {u"0.25", 0, 20},
                                {u"\u2211", 0, 20}, {u"ff", 0, 11}, {u"", 0, 20}, {longText, 0, 20}, {longText, 0, 9}};
  const std::optional<MTFontFace> used = MTFontFace::fromFile(file, 20);
  ASSERT_TRUE(used.has_value());
  // The first round asks while earlier cases have touched the face only in part; the second
  // repeats every question after all of them have been answered once.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      // The resized face comes from the one long-lived face, while the reference is opened from
      // the file again for each case.
      const MTFontFace sized = used->withSize(c.size);
      const std::optional<MTFontFace> fresh = MTFontFace::fromFile(file, c.size);
      ASSERT_TRUE(fresh.has_value());
      const auto shaped = sized.shape(c.text, c.alternate);
      const auto expected = fresh->shape(c.text, c.alternate);
      // A fatal check, because the loop below indexes both lists with the same counter.
      ASSERT_EQ(shaped.size(), expected.size()) << text(c.text);
      for (std::size_t i = 0; i < shaped.size(); ++i) {
        EXPECT_EQ(shaped[i].glyph, expected[i].glyph);
        EXPECT_EQ(shaped[i].cluster, expected[i].cluster);
        EXPECT_EQ(shaped[i].advance, expected[i].advance);
        EXPECT_EQ(shaped[i].xOffset, expected[i].xOffset);
        EXPECT_EQ(shaped[i].yOffset, expected[i].yOffset);
        EXPECT_EQ(sized.boundingRect(shaped[i].glyph), fresh->boundingRect(expected[i].glyph));
        EXPECT_TRUE(sized.outline(shaped[i].glyph) == fresh->outline(expected[i].glyph)) << text(c.text);
      }
    }
  }
  // A glyph without ink has no box, the second time too.
  const std::uint16_t space = used->glyphForCharacter(U' ');
  EXPECT_EQ(used->boundingRect(space), MTFontFace::Rect{});
  EXPECT_EQ(used->boundingRect(space), MTFontFace::Rect{});
}

// Wraps the body in a property list whose root is a dictionary. A body that does not parse is
// recorded as a non-fatal failure and replaced by an empty dictionary, because a fatal assertion
// cannot be used in a function that returns a value.
std::shared_ptr<const MTPropertyList> plist(const std::string& body) {
  std::optional<MTPropertyList> parsed = MTPropertyList::parse("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>");
  EXPECT_TRUE(parsed.has_value()) << body;
  return std::make_shared<const MTPropertyList>(parsed.value_or(MTPropertyList(MTPropertyList::Dictionary{})));
}

TEST(MTFontTest, TableChecksAndConversions) {
  const auto font = manager().defaultFont();  // 20 points, 1000 units per em
  struct Refused {
    std::string body;
    std::string message;
  };
  // The version has to be the string 1.4: the same number as a real is refused, and a missing one
  // is reported as (null). The last entry passes the version check and fails on an extender that
  // adds no length, since repeating it could never reach a target height or width.
  const Refused refused[] = {
      {"<key>version</key><string>1.3</string>", "Invalid version of math table plist: 1.3"},
      {"<key>version</key><real>1.4</real>", "Invalid version of math table plist: 1.4"},
      {"", "Invalid version of math table plist: (null)"},
      {"<key>version</key><string>1.4</string><key>h_assembly</key><dict><key>arrowright</key><dict><key>parts</key><array>"
       "<dict><key>glyph</key><string>arrowright</string><key>advance</key><integer>0</integer>"
       "<key>extender</key><true/></dict></array></dict></dict>",
       "Glyph assembly for 'arrowright' has an extender part with non-positive advance (0); this would hang the renderer."},
  };
  for (const Refused& r : refused) EXPECT_EQ(raised([&] { MTFontMathTable(*font, plist(r.body)); }).message(), r.message);

  const MTFontMathTable table(*font, plist("<key>version</key><string>1.4</string><key>constants</key><dict>"
                                           "<key>AxisHeight</key><integer>250</integer><key>MathLeading</key><real>12.7</real>"
                                           "<key>ScriptPercentScaleDown</key><integer>70</integer></dict>"
                                           "<key>v_variants</key><dict><key>x</key><array><string>x</string><string>y</string>"
                                           "</array></dict>"));
  // 250 units at 20 points and 1000 units per em make 250 * 20 / 1000 = 5.
  EXPECT_EQ(table.axisHeight(), 5);
  // Constants are read as whole units, so 12.7 counts as 12 and gives 0.24 points.
  EXPECT_EQ(table.mathLeading(), 20.0 * 12 / 1000);
  EXPECT_EQ(table.muUnit(), 20.0 / 18);
  EXPECT_EQ(table.scriptScaleDown(), static_cast<double>(0.7f));
  // A constant absent from the dictionary reads as 0 instead of failing.
  EXPECT_EQ(table.subscriptShiftDown(), 0);
  // The property list above holds no entry for this size, so it comes from the font size alone: 20
  // * 1.01 = 20.2.
  EXPECT_EQ(table.fractionDelimiterSize(), 20 * 1.01);
  EXPECT_EQ(font->copyFontWithSize(10)->mathTable().fractionDelimiterDisplayStyleSize(), 10 * 2.39);

  const std::uint16_t gx = font->getGlyphWithName("x");
  const std::uint16_t gy = font->getGlyphWithName("y");
  const std::uint16_t gz = font->getGlyphWithName("z");
  ASSERT_NE(gx, 0);
  EXPECT_EQ(table.getLargerGlyph(gx), gy);
  // z appears in none of the dictionaries, so the rest checks the fallbacks: it is its own single
  // variant and its own larger glyph, its accent sits at half the advance, its italic correction
  // is 0, and it has no assembly.
  EXPECT_EQ(table.getVerticalVariantsForGlyph(gz), std::vector<std::uint16_t>{gz});
  EXPECT_EQ(table.getLargerGlyph(gz), gz);
  EXPECT_EQ(table.getTopAccentAdjustment(gz), font->ctFont().advance(gz) / 2);
  EXPECT_EQ(table.getItalicCorrection(gz), 0);
  EXPECT_FALSE(table.getHorizontalGlyphAssemblyForGlyph(gz).has_value());
}

}  // namespace
}  // namespace mt_font_test
