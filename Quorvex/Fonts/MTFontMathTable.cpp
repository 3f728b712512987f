/*
 * Answers layout queries from a parsed MATH property list, turning design units into points at the
 * font's size. The main constructor checks the version and the extender parts once; the queries
 * afterwards treat missing or mistyped entries as zero, absent or the glyph itself instead of
 * raising. Entries are keyed by glyph name, so lookups go through the font to turn glyph ids into
 * names and back.
 */
#include "Fonts/MTFontMathTable.hpp"

#include "Fonts/MTFont.hpp"
#include "Support/MTException.hpp"

namespace {

// Null, missing and non-numeric values all read as 0. Reals lose their fraction, and anything
// outside 32 bits is clamped, so the narrowing cast cannot wrap.
std::int32_t designUnits(const MTPropertyList* value) {
  const std::optional<std::int64_t> units = value ? value->integerValue() : std::nullopt;
  if (!units) return 0;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(*units, INT32_MIN, INT32_MAX));
}

// Builds text for the version error only. A number loses its padding zeros and then a bare point:
// 1.5 prints as "1.500000" and becomes "1.5", while 2 goes from "2.000000" through "2." to "2".
std::string versionText(const MTPropertyList* version) {
  if (!version) return "(null)";
  if (const std::string* text = version->string()) return *text;
  if (const auto number = version->doubleValue()) {
    std::string text = std::to_string(*number);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
  }
  return "(unreadable)";
}

}  // namespace

// The font must already have its face and size when it is passed in, because both are read in the
// initializer list. The null check has to come before the first member lookup.
MTFontMathTable::MTFontMathTable(const MTFont& font, std::shared_ptr<const MTPropertyList> mathTable)
    : font_(font), unitsPerEm_(font.ctFont().unitsPerEm()), fontSize_(font.fontSize()), mathTable_(std::move(mathTable)) {
  MTException::require(mathTable_ != nullptr, "Invalid parameter not satisfying: mathTable");
  const MTPropertyList* version = mathTable_->member("version");
  // The version must be the string "1.4"; a numeric 1.4 is refused as well.
  if (!version || !version->string() || *version->string() != "1.4")
    throw MTException(MTException::Kind::internalInconsistency, "Invalid version of math table plist: " + versionText(version));
  validateGlyphAssemblies();
}

MTFontMathTable::MTFontMathTable(const MTFont& font, const MTFontMathTable& checked)
    : font_(font), unitsPerEm_(font.ctFont().unitsPerEm()), fontSize_(font.fontSize()), mathTable_(checked.mathTable_) {}

void MTFontMathTable::validateGlyphAssemblies() const {
  for (const char* table : {"v_assembly", "h_assembly"}) {
    const MTPropertyList* assemblies = mathTable_->member(table);
    // Assembly tables are optional, so an absent or mistyped one is skipped, as is an entry
    // without a parts array.
    if (!assemblies || !assemblies->dictionary()) continue;
    for (const auto& [name, assembly] : *assemblies->dictionary()) {
      const MTPropertyList* parts = assembly.member("parts");
      if (!parts || !parts->array()) continue;
      for (const MTPropertyList& part : *parts->array()) {
        const MTPropertyList* extender = part.member("extender");
        // Uses the same truncating conversion as getGlyphAssemblyFromTable, so what is checked is
        // what gets used: an extender advance of 0.5 becomes 0 and is rejected. Parts that are not
        // extenders may have any advance.
        const std::int32_t advance = designUnits(part.member("advance"));
        if (extender && extender->isTrue() && advance <= 0)
          throw MTException(MTException::Kind::internalInconsistency,
                            "Glyph assembly for '" + name + "' has an extender part with non-positive advance (" +
                                std::to_string(advance) + "); this would hang the renderer.");
      }
    }
  }
}

// At 20 points with 1000 units per em, a constant of 250 gives 20 * 250 / 1000 = 5 points.
double MTFontMathTable::constantFromTable(const std::string& key) const {
  const MTPropertyList* constants = mathTable_->member("constants");
  return fontUnitsToPt(designUnits(constants ? constants->member(key) : nullptr));
}

double MTFontMathTable::percentFromTable(const std::string& key) const {
  const MTPropertyList* constants = mathTable_->member("constants");
  const MTPropertyList* value = constants ? constants->member(key) : nullptr;
  // Unlike constantFromTable, this keeps a fractional value: 70.5 yields about 0.705. The font
  // size plays no part.
  const float percent = static_cast<float>(value ? value->doubleValue().value_or(0) : 0);
  return static_cast<double>(percent / 100.0f);
}

// The result is never empty, since a missing or empty list yields the glyph itself. Order follows
// the table, and an entry that is not a string becomes glyph 0 instead of being dropped, so
// positions still match the list.
std::vector<std::uint16_t> MTFontMathTable::getVariantsForGlyph(std::uint16_t glyph, const char* table) const {
  const MTPropertyList* variants = mathTable_->member(table);
  const MTPropertyList* list = variants ? variants->member(font_.getGlyphName(glyph)) : nullptr;
  if (!list || !list->array() || list->array()->empty()) return {glyph};
  std::vector<std::uint16_t> glyphs;
  for (const MTPropertyList& name : *list->array())
    glyphs.push_back(name.string() ? font_.getGlyphWithName(*name.string()) : 0);
  return glyphs;
}

std::vector<std::uint16_t> MTFontMathTable::getVerticalVariantsForGlyph(std::uint16_t glyph) const {
  return getVariantsForGlyph(glyph, "v_variants");
}

std::vector<std::uint16_t> MTFontMathTable::getHorizontalVariantsForGlyph(std::uint16_t glyph) const {
  return getVariantsForGlyph(glyph, "h_variants");
}

// Compares names rather than ids, because a variant list may start with the glyph itself. With the
// list A, A.big, A.bigger, glyph A gives A.big; so does A.bigger if its own list starts with
// A.big.
std::uint16_t MTFontMathTable::getLargerGlyph(std::uint16_t glyph) const {
  const std::string name = font_.getGlyphName(glyph);
  const MTPropertyList* variants = mathTable_->member("v_variants");
  const MTPropertyList* list = variants ? variants->member(name) : nullptr;
  if (!list || !list->array()) return glyph;
  for (const MTPropertyList& variant : *list->array())
    if (variant.string() && *variant.string() != name) return font_.getGlyphWithName(*variant.string());
  return glyph;
}

double MTFontMathTable::getItalicCorrection(std::uint16_t glyph) const {
  const MTPropertyList* italic = mathTable_->member("italic");
  return fontUnitsToPt(designUnits(italic ? italic->member(font_.getGlyphName(glyph)) : nullptr));
}

double MTFontMathTable::getTopAccentAdjustment(std::uint16_t glyph) const {
  const MTPropertyList* accents = mathTable_->member("accents");
  // The fallback depends on the entry being absent, not on its value: an entry of 0 puts the
  // attachment point at 0, while no entry uses half the advance.
  if (const MTPropertyList* value = accents ? accents->member(font_.getGlyphName(glyph)) : nullptr)
    return fontUnitsToPt(designUnits(value));
  return font_.ctFont().advance(glyph) / 2;
}

// An absent result means there is no parts array; an empty array gives an empty vector, so callers
// must tell the two apart. Parts keep the table's order, and their lengths are scaled to points on
// each call.
std::optional<std::vector<MTGlyphPart>> MTFontMathTable::getGlyphAssemblyFromTable(const char* table,
                                                                                   std::uint16_t glyph) const {
  const MTPropertyList* assemblies = mathTable_->member(table);
  const MTPropertyList* entry = assemblies ? assemblies->member(font_.getGlyphName(glyph)) : nullptr;
  const MTPropertyList* parts = entry ? entry->member("parts") : nullptr;
  if (!parts || !parts->array()) return std::nullopt;
  std::vector<MTGlyphPart> result;
  for (const MTPropertyList& part : *parts->array()) {
    MTGlyphPart piece;
    piece.fullAdvance = fontUnitsToPt(designUnits(part.member("advance")));
    piece.endConnectorLength = fontUnitsToPt(designUnits(part.member("endConnector")));
    piece.startConnectorLength = fontUnitsToPt(designUnits(part.member("startConnector")));
    const MTPropertyList* extender = part.member("extender");
    // Only a boolean true marks an extender, the same test as in validateGlyphAssemblies; an
    // integer 1 leaves the part unrepeatable.
    piece.isExtender = extender && extender->isTrue();
    const MTPropertyList* name = part.member("glyph");
    piece.glyph = name && name->string() ? font_.getGlyphWithName(*name->string()) : 0;
    result.push_back(piece);
  }
  return result;
}

std::optional<std::vector<MTGlyphPart>> MTFontMathTable::getVerticalGlyphAssemblyForGlyph(std::uint16_t glyph) const {
  return getGlyphAssemblyFromTable("v_assembly", glyph);
}

std::optional<std::vector<MTGlyphPart>> MTFontMathTable::getHorizontalGlyphAssemblyForGlyph(std::uint16_t glyph) const {
  return getGlyphAssemblyFromTable("h_assembly", glyph);
}
