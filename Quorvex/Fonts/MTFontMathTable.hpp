#pragma once
// The OpenType MATH data of one math font at one point size, read from the property list beside the
// font file: layout constants in points, size variants and glyph assemblies for stretching,
// italic corrections and top-accent attachments. Immutable once made.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Fonts/MTGlyphPart.hpp"
#include "Fonts/MTPropertyList.hpp"

class MTFont;

class MTFontMathTable {
 public:
  // Checks the version ("1.4") and that no assembly repeats an extender without advance; raises an
  // internal inconsistency otherwise. The table refers back to the font, which owns it.
  MTFontMathTable(const MTFont& font, std::shared_ptr<const MTPropertyList> mathTable);
  // The same table for another font (another size of the same face): the property list was
  // checked when `checked` was made and is immutable, so it is not walked again. Typesetting copies
  // the font at every change of style, once per cell of a table.
  MTFontMathTable(const MTFont& font, const MTFontMathTable& checked);

  std::uint64_t unitsPerEm() const { return unitsPerEm_; }
  double fontSize() const { return fontSize_; }
  const MTPropertyList& mathTable() const { return *mathTable_; }

  double fontUnitsToPt(std::int32_t units) const { return fontSize_ * units / static_cast<double>(unitsPerEm_); }
  // One eighteenth of the font size.
  double muUnit() const { return fontSize_ / 18; }
  // The constant in points (its integer value in design units); 0 when missing.
  double constantFromTable(const std::string& key) const;
  // The constant as a single-precision percentage, widened: 70 reads 0.699999988…
  double percentFromTable(const std::string& key) const;

  double fractionNumeratorDisplayStyleShiftUp() const { return constantFromTable("FractionNumeratorDisplayStyleShiftUp"); }
  double fractionNumeratorShiftUp() const { return constantFromTable("FractionNumeratorShiftUp"); }
  double fractionDenominatorDisplayStyleShiftDown() const { return constantFromTable("FractionDenominatorDisplayStyleShiftDown"); }
  double fractionDenominatorShiftDown() const { return constantFromTable("FractionDenominatorShiftDown"); }
  double fractionNumeratorGapMin() const { return constantFromTable("FractionNumeratorGapMin"); }
  double fractionDenominatorGapMin() const { return constantFromTable("FractionDenominatorGapMin"); }
  double fractionRuleThickness() const { return constantFromTable("FractionRuleThickness"); }
  double skewedFractionHorizontalGap() const { return constantFromTable("SkewedFractionHorizontalGap"); }
  double skewedFractionVerticalGap() const { return constantFromTable("SkewedFractionVerticalGap"); }
  double superscriptShiftUp() const { return constantFromTable("SuperscriptShiftUp"); }
  double superscriptShiftUpCramped() const { return constantFromTable("SuperscriptShiftUpCramped"); }
  double subscriptShiftDown() const { return constantFromTable("SubscriptShiftDown"); }
  double superscriptBaselineDropMax() const { return constantFromTable("SuperscriptBaselineDropMax"); }
  double subscriptBaselineDropMin() const { return constantFromTable("SubscriptBaselineDropMin"); }
  double superscriptBottomMin() const { return constantFromTable("SuperscriptBottomMin"); }
  double subscriptTopMax() const { return constantFromTable("SubscriptTopMax"); }
  double subSuperscriptGapMin() const { return constantFromTable("SubSuperscriptGapMin"); }
  double superscriptBottomMaxWithSubscript() const { return constantFromTable("SuperscriptBottomMaxWithSubscript"); }
  double spaceAfterScript() const { return constantFromTable("SpaceAfterScript"); }
  double radicalRuleThickness() const { return constantFromTable("RadicalRuleThickness"); }
  double radicalExtraAscender() const { return constantFromTable("RadicalExtraAscender"); }
  double radicalVerticalGap() const { return constantFromTable("RadicalVerticalGap"); }
  double radicalDisplayStyleVerticalGap() const { return constantFromTable("RadicalDisplayStyleVerticalGap"); }
  double radicalKernBeforeDegree() const { return constantFromTable("RadicalKernBeforeDegree"); }
  double radicalKernAfterDegree() const { return constantFromTable("RadicalKernAfterDegree"); }
  double upperLimitGapMin() const { return constantFromTable("UpperLimitGapMin"); }
  double upperLimitBaselineRiseMin() const { return constantFromTable("UpperLimitBaselineRiseMin"); }
  double lowerLimitGapMin() const { return constantFromTable("LowerLimitGapMin"); }
  double lowerLimitBaselineDropMin() const { return constantFromTable("LowerLimitBaselineDropMin"); }
  double axisHeight() const { return constantFromTable("AxisHeight"); }
  double mathLeading() const { return constantFromTable("MathLeading"); }
  double delimitedSubFormulaMinHeight() const { return constantFromTable("DelimitedSubFormulaMinHeight"); }
  double accentBaseHeight() const { return constantFromTable("AccentBaseHeight"); }
  double flattenedAccentBaseHeight() const { return constantFromTable("FlattenedAccentBaseHeight"); }
  double displayOperatorMinHeight() const { return constantFromTable("DisplayOperatorMinHeight"); }
  double overbarExtraAscender() const { return constantFromTable("OverbarExtraAscender"); }
  double overbarRuleThickness() const { return constantFromTable("OverbarRuleThickness"); }
  double overbarVerticalGap() const { return constantFromTable("OverbarVerticalGap"); }
  double underbarExtraDescender() const { return constantFromTable("UnderbarExtraDescender"); }
  double underbarRuleThickness() const { return constantFromTable("UnderbarRuleThickness"); }
  double underbarVerticalGap() const { return constantFromTable("UnderbarVerticalGap"); }
  double stackBottomDisplayStyleShiftDown() const { return constantFromTable("StackBottomDisplayStyleShiftDown"); }
  double stackBottomShiftDown() const { return constantFromTable("StackBottomShiftDown"); }
  double stackDisplayStyleGapMin() const { return constantFromTable("StackDisplayStyleGapMin"); }
  double stackGapMin() const { return constantFromTable("StackGapMin"); }
  double stackTopDisplayStyleShiftUp() const { return constantFromTable("StackTopDisplayStyleShiftUp"); }
  double stackTopShiftUp() const { return constantFromTable("StackTopShiftUp"); }
  double stretchStackBottomShiftDown() const { return constantFromTable("StretchStackBottomShiftDown"); }
  double stretchStackGapAboveMin() const { return constantFromTable("StretchStackGapAboveMin"); }
  double stretchStackGapBelowMin() const { return constantFromTable("StretchStackGapBelowMin"); }
  double stretchStackTopShiftUp() const { return constantFromTable("StretchStackTopShiftUp"); }
  double minConnectorOverlap() const { return constantFromTable("MinConnectorOverlap"); }
  double fractionNumeratorDisplayStyleGapMin() const { return constantFromTable("FractionNumDisplayStyleGapMin"); }
  double fractionDenominatorDisplayStyleGapMin() const { return constantFromTable("FractionDenomDisplayStyleGapMin"); }
  double scriptScaleDown() const { return percentFromTable("ScriptPercentScaleDown"); }
  double scriptScriptScaleDown() const { return percentFromTable("ScriptScriptPercentScaleDown"); }
  double radicalDegreeBottomRaisePercent() const { return percentFromTable("RadicalDegreeBottomRaisePercent"); }
  double fractionDelimiterSize() const { return fontSize_ * 1.01; }
  double fractionDelimiterDisplayStyleSize() const { return fontSize_ * 2.39; }
  double limitExtraAscenderDescender() const { return 0; }

  // Size variants, smallest first; a glyph without variants has only itself.
  std::vector<std::uint16_t> getVerticalVariantsForGlyph(std::uint16_t glyph) const;
  std::vector<std::uint16_t> getHorizontalVariantsForGlyph(std::uint16_t glyph) const;
  // The first vertical variant other than the glyph, or the glyph itself.
  std::uint16_t getLargerGlyph(std::uint16_t glyph) const;
  double getItalicCorrection(std::uint16_t glyph) const;
  // The attachment point, or half the glyph's advance.
  double getTopAccentAdjustment(std::uint16_t glyph) const;
  // The parts, bottom (left) first; absent for a glyph without an assembly.
  std::optional<std::vector<MTGlyphPart>> getVerticalGlyphAssemblyForGlyph(std::uint16_t glyph) const;
  std::optional<std::vector<MTGlyphPart>> getHorizontalGlyphAssemblyForGlyph(std::uint16_t glyph) const;

 private:
  std::vector<std::uint16_t> getVariantsForGlyph(std::uint16_t glyph, const char* table) const;
  std::optional<std::vector<MTGlyphPart>> getGlyphAssemblyFromTable(const char* table, std::uint16_t glyph) const;
  void validateGlyphAssemblies() const;

  const MTFont& font_;
  std::uint64_t unitsPerEm_;
  double fontSize_;
  std::shared_ptr<const MTPropertyList> mathTable_;
};
