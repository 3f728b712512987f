// Scripts, fractions and radicals.
#include <cmath>

#include "Display/MTGlyphDisplay.hpp"
#include "MathList/MTFraction.hpp"
#include "Support/MTException.hpp"
#include "Typesetter/MTTypesetter.hpp"

// Expects the pen at the right edge of the base, so the base must be placed first. Adds one or two
// script displays to displayAtoms_ and moves the pen past the wider plus the font's space after
// scripts. delta moves a superscript to the right, and only when there is a subscript as well.
void MTTypesetter::makeScripts(const MTMathAtom& atom, const MTDisplayPtr& display, std::size_t index, double delta) {
  MTException::require(atom.subScript() || atom.superScript(), "atom.subScript || atom.superScript");
  display->hasScript = true;
  double superScriptBase = 0, subScriptBase = 0;
  // A text line leaves both bases at 0, so its scripts follow the font's standard shifts. Any
  // other display hangs them from its own box: with an ascent of 20 and a drop of 4 the
  // superscript's baseline is at least 16 up, which keeps it near the top of a tall fraction. The
  // drops come from the font at script size.
  if (!dynamic_cast<MTCTLineDisplay*>(display.get())) {
    const auto scriptFont = font_->copyFontWithSize(getStyleSize(scriptStyle(), *font_));
    const auto& scriptTable = scriptFont->mathTable();
    superScriptBase = display->ascent() - scriptTable.superscriptBaselineDropMax();
    subScriptBase = display->descent() + scriptTable.subscriptBaselineDropMin();
  }
  const double spaceAfterScript = table().spaceAfterScript();
  if (!atom.superScript()) {
    const auto subScript =
        typesetScript(atom.subScript(), subscriptCramped(), MTMathListDisplay::kMTLinePositionSubscript, index);
    // The last term keeps the subscript's top from rising above the font's limit: an ascent of 9
    // with a limit of 5 needs a shift of at least 4.
    const double down = std::max({subScriptBase, table().subscriptShiftDown(),
                                  subScript->ascent() - table().subscriptTopMax()});
    subScript->setPosition({currentPosition_.x(), currentPosition_.y() - down});
    displayAtoms_.push_back(subScript);
    currentPosition_.rx() += subScript->width() + spaceAfterScript;
    return;
  }
  const auto superScript =
      typesetScript(atom.superScript(), superScriptCramped(), MTMathListDisplay::kMTLinePositionSuperscript, index);
  // The last term keeps the superscript's bottom at or above the font's minimum height, however
  // deep its contents.
  double up = std::max({superScriptBase, superScriptShiftUp(), superScript->descent() + table().superscriptBottomMin()});
  if (!atom.subScript()) {
    superScript->setPosition({currentPosition_.x(), currentPosition_.y() + up});
    displayAtoms_.push_back(superScript);
    currentPosition_.rx() += superScript->width() + spaceAfterScript;
    return;
  }
  const auto subScript =
      typesetScript(atom.subScript(), subscriptCramped(), MTMathListDisplay::kMTLinePositionSubscript, index);
  // The limit on the subscript's top is left out here, as the gap between the two scripts governs
  // instead.
  double down = std::max(subScriptBase, table().subscriptShiftDown());
  const double gap = (up - superScript->descent()) - (subScript->ascent() - down);
  // The subscript first drops by the whole shortfall. If the superscript's bottom is still below
  // its limit, both then rise by the same lift, which leaves the gap intact. With up 8, descent 1,
  // subscript ascent 6 and down 3 the gap is 4; for a minimum of 5 down becomes 4, and with a
  // limit of 7.5 both rise 0.5, to up 8.5 and down 3.5.
  if (gap < table().subSuperscriptGapMin()) {
    down += table().subSuperscriptGapMin() - gap;
    const double lift = table().superscriptBottomMaxWithSubscript() - (up - superScript->descent());
    if (lift > 0) {
      up += lift;
      down -= lift;
    }
  }
  superScript->setPosition({currentPosition_.x() + delta, currentPosition_.y() + up});
  subScript->setPosition({currentPosition_.x(), currentPosition_.y() - down});
  displayAtoms_.push_back(superScript);
  displayAtoms_.push_back(subScript);
  currentPosition_.rx() += std::max(superScript->width() + delta, subScript->width()) + spaceAfterScript;
}

// The style is one step down from the current one, and the index ties the script to its atom in
// the list.
MTMathListDisplayPtr MTTypesetter::typesetScript(const MTMathListPtr& list, bool cramped, std::uint32_t type,
                                                 std::size_t index) const {
  auto script = typeset(list, scriptStyle(), cramped);
  script->type = type;
  script->index = index;
  return script;
}

double MTTypesetter::superScriptShiftUp() const {
  return cramped_ ? table().superscriptShiftUpCramped() : table().superscriptShiftUp();
}

// Without a rule the font's stack constants apply in place of the fraction ones; makeFraction
// treats the result as a starting shift and enlarges it when the parts come too close.
double MTTypesetter::numeratorShiftUp(bool hasRule) const {
  const bool display = style_ == kMTLineStyleDisplay;
  if (hasRule) return display ? table().fractionNumeratorDisplayStyleShiftUp() : table().fractionNumeratorShiftUp();
  return display ? table().stackTopDisplayStyleShiftUp() : table().stackTopShiftUp();
}

double MTTypesetter::numeratorGapMin() const {
  return style_ == kMTLineStyleDisplay ? table().fractionNumeratorDisplayStyleGapMin() : table().fractionNumeratorGapMin();
}

double MTTypesetter::denominatorShiftDown(bool hasRule) const {
  const bool display = style_ == kMTLineStyleDisplay;
  if (hasRule) {
    return display ? table().fractionDenominatorDisplayStyleShiftDown() : table().fractionDenominatorShiftDown();
  }
  return display ? table().stackBottomDisplayStyleShiftDown() : table().stackBottomShiftDown();
}

double MTTypesetter::denominatorGapMin() const {
  return style_ == kMTLineStyleDisplay ? table().fractionDenominatorDisplayStyleGapMin()
                                       : table().fractionDenominatorGapMin();
}

double MTTypesetter::stackGapMin() const {
  return style_ == kMTLineStyleDisplay ? table().stackDisplayStyleGapMin() : table().stackGapMin();
}

double MTTypesetter::fractionDelimiterHeight() const {
  return style_ == kMTLineStyleDisplay ? table().fractionDelimiterDisplayStyleSize() : table().fractionDelimiterSize();
}

double MTTypesetter::radicalVerticalGap() const {
  return style_ == kMTLineStyleDisplay ? table().radicalDisplayStyleVerticalGap() : table().radicalVerticalGap();
}

// Steps to the next value of the enum, which relies on the styles being listed from largest to
// smallest. Script-script stays as it is, since nothing smaller follows.
MTLineStyle MTTypesetter::fractionStyle() const {
  return style_ == kMTLineStyleScriptScript ? kMTLineStyleScriptScript : static_cast<MTLineStyle>(style_ + 1);
}

// Overrides 1 to 4 map to enum values 0 to 3; 0 and anything above 4 keep the current style.
MTLineStyle MTTypesetter::lineStyleForFractionStyle(std::uint64_t styleOverride) const {
  return styleOverride >= 1 && styleOverride <= 4 ? static_cast<MTLineStyle>(styleOverride - 1) : style_;
}

// Works in the fraction's own style, which may differ from the list's, and switches back before
// returning. The result already carries the pen position, so the caller only appends it.
MTDisplayPtr MTTypesetter::makeFraction(MTFraction& fraction) {
  const MTLineStyle outerStyle = style_;
  if (fraction.styleOverride != 0) {
    const MTLineStyle forced = lineStyleForFractionStyle(fraction.styleOverride);
    if (forced != style_) setStyle(forced);
  }
  // Read after the override, so the parts shrink from the forced style and not from the
  // surrounding one.
  const MTLineStyle partStyle = fractionStyle();
  const auto numerator = typeset(fraction.numerator, partStyle, false);
  const auto denominator = typeset(fraction.denominator, partStyle, true);
  // Gives both parts a minimum height and depth, 17 and 7 at size 20, so that the levels of a
  // continued fraction look even. It must come before the gaps below, which measure these boxes.
  if (fraction.isContinuedFraction) {
    const double size = styleFont_->fontSize();
    for (const auto& part : {numerator, denominator}) {
      part->setAscent(std::max(part->ascent(), 0.85 * size));
      part->setDescent(std::max(part->descent(), 0.35 * size));
    }
  }
  const bool rule = fraction.hasRule();
  double up = numeratorShiftUp(rule), down = denominatorShiftDown(rule);
  const double barPosition = table().axisHeight();
  const double barThickness = rule ? table().fractionRuleThickness() : 0;
  if (rule) {
    // Measures from the numerator's bottom to the top edge of the bar. With up 7, descent 2, axis
    // 2.5 and thickness 1 the gap is 2; a minimum of 3 raises up to 8. The denominator is treated
    // the same way from the lower edge.
    const double numeratorGap = (up - numerator->descent()) - (barPosition + barThickness / 2);
    if (numeratorGap < numeratorGapMin()) up += numeratorGapMin() - numeratorGap;
    const double denominatorGap = (barPosition - barThickness / 2) - (denominator->ascent() - down);
    if (denominatorGap < denominatorGapMin()) down += denominatorGapMin() - denominatorGap;
  } else {
    const double gap = (up - numerator->descent()) - (denominator->ascent() - down);
    // With no bar to measure from, the two parts share the shortfall: a gap of 4 against a minimum
    // of 6 moves each by 1.
    if (gap < stackGapMin()) {
      up += (stackGapMin() - gap) / 2;
      down += (stackGapMin() - gap) / 2;
    }
  }
  auto display = std::make_shared<MTFractionDisplay>(numerator, denominator, currentPosition_, fraction.indexRange());
  display->numeratorAlignment = fraction.numeratorAlignment;
  display->setNumeratorUp(up);
  display->setDenominatorDown(down);
  display->lineThickness = barThickness;
  display->linePosition = barPosition;
  // A delimiter that is set but empty counts here too: it draws nothing, yet it turns off the
  // editor layout below.
  const bool delimited = fraction.leftDelimiter || fraction.rightDelimiter;
  if (styleFont_->editorNumeralCTFont() && rule && !delimited) {
    // The editor's layout: a 1-point bar on the axis, both parts at least as tall as the numerals.
    const auto partFont = font_->copyFontWithSize(getStyleSize(partStyle, *font_));
    if (const auto& numerals = partFont->editorNumeralCTFont()) {
      const double size = partFont->fontSize(), a = numerals->ascent(), e = numerals->descent();
      // Rounded down to a 64th of a point: size 14 gives 1.390625 rather than 1.4.
      const double pad = std::floor(size * 0.1 * 64) / 64;
      for (const auto& part : {numerator, denominator}) {
        // Splits the part's font size in the numerals' own proportions: ascent 15 and descent 5 at
        // size 20 give minimums of 15 and 5. If the two sum to zero, the whole size goes to the
        // ascent.
        const double minimumAscent = a + e > 0 ? size * a / (a + e) : size;
        part->setAscent(std::max(part->ascent(), minimumAscent));
        part->setDescent(std::max(part->descent(), size - minimumAscent));
        // The contents move right by one pad while the width grows by two, which leaves equal room
        // on both sides.
        for (const auto& sub : part->subDisplays()) sub->setPosition(sub->position() + QPointF(pad, 0));
        part->setWidth(part->width() + 2 * pad);
        part->editorInlinePadding = pad;
      }
      display->editorHorizontalPadding = std::floor(size * 0.2 * 64) / 64;
      // Replaces the shifts worked out above. The 0.5 is half of the 1-point bar: the numerator's
      // box rests on the bar's top edge, and the denominator's begins one pad below its lower
      // edge. Both read the boxes after they were enlarged, so these lines must follow the loop.
      display->setNumeratorUp(table().axisHeight() + 0.5 + numerator->descent());
      display->setDenominatorDown(pad + denominator->ascent() - table().axisHeight() + 0.5);
      denominator->setDescent(denominator->descent() + pad);
      display->lineThickness = 1;
    }
  }
  MTDisplayPtr result = display;
  if (delimited) result = addDelimitersToFractionDisplay(display, fraction);
  if (fraction.isContinuedFraction) {
    const double mu = table().muUnit();
    // Puts 3 mu on either side of the fraction. Its position becomes relative to the wrapper,
    // which takes over the pen position; keeping the old one would count the pen twice.
    result->setPosition({3 * mu, 0});
    auto wrapper = std::make_shared<MTMathListDisplay>(std::vector<MTDisplayPtr>{result}, fraction.indexRange());
    wrapper->setPosition(currentPosition_);
    wrapper->setAscent(result->ascent());
    wrapper->setDescent(result->descent());
    wrapper->setWidth(result->width() + 6 * mu);
    result = wrapper;
  }
  // Runs last because the delimiter height and mu unit above belong to the fraction's style.
  // Without it the atoms after the fraction would keep the forced size.
  if (style_ != outerStyle) setStyle(outerStyle);
  return result;
}

// Lays out left delimiter, fraction and right delimiter from x = 0 and gives the pen position to
// the enclosing display alone. The delimiter height depends on the style, not on how tall the
// fraction is.
MTMathListDisplayPtr MTTypesetter::addDelimitersToFractionDisplay(const std::shared_ptr<MTFractionDisplay>& display,
                                                                  const MTFraction& fraction) {
  MTException::require(fraction.leftDelimiter || fraction.rightDelimiter,
                       "Fraction should have a delimiters to call this function");
  const double height = fractionDelimiterHeight();
  std::vector<MTDisplayPtr> parts;
  double x = 0;
  if (fraction.leftDelimiter && !fraction.leftDelimiter->empty()) {
    auto left = findGlyphForBoundary(*fraction.leftDelimiter, height);
    left->setPosition({0, 0});
    x = left->width();
    parts.push_back(left);
  }
  display->setPosition({x, 0});
  parts.push_back(display);
  if (fraction.rightDelimiter && !fraction.rightDelimiter->empty()) {
    auto right = findGlyphForBoundary(*fraction.rightDelimiter, height);
    right->setPosition({x + display->width(), 0});
    parts.push_back(right);
  }
  auto result = std::make_shared<MTMathListDisplay>(std::move(parts), fraction.indexRange());
  result->setPosition(currentPosition_);
  return result;
}

MTDisplayPtr MTTypesetter::getRadicalGlyphWithHeight(double height) const {
  const std::uint16_t glyph = findGlyphForCharacterAtIndex(0, u"\u221A");
  GlyphMetrics metrics;
  const std::uint16_t variant = findGlyph(glyph, height, true, metrics);
  // Matches the 3% shortfall findGlyph allows, so a variant accepted there is not replaced by an
  // assembly here. If the font has no parts, the largest variant is used even though it is short.
  if (metrics.ascent + metrics.descent < 0.97 * height) {
    if (auto constructed = constructGlyph(glyph, height)) return constructed;
  }
  auto display = std::make_shared<MTGlyphDisplay>(variant, MTRange{MTNotFound, 0}, styleFont_);
  display->setAscent(metrics.ascent);
  display->setDescent(metrics.descent);
  display->setWidth(metrics.width);
  return display;
}

// Sets the radicand cramped, finds a sign for its height, gap and rule, then fits the two
// together. The degree is not included; createDisplayAtoms adds it afterwards.
std::shared_ptr<MTRadicalDisplay> MTTypesetter::makeRadical(const MTMathListPtr& radicand, MTRange range) {
  const auto inner = typeset(radicand, style_, true);
  double clearance = radicalVerticalGap();
  const double rule = table().radicalRuleThickness();
  const double needed = inner->ascent() + inner->descent() + clearance + rule;
  const auto sign = getRadicalGlyphWithHeight(needed);
  const double signHeight = sign->ascent() + sign->descent();
  // Half of a sign's extra height goes above the radicand and the rest hangs below. Ascent 10,
  // descent 2, gap 1.5 and rule 0.5 need 14; a sign of 16 widens the gap to 2.5, so top is 13 and
  // the sign ends 3 below the baseline. A short sign leaves the gap alone.
  if (signHeight > needed) clearance += (signHeight - needed) / 2;
  const double top = inner->ascent() + clearance + rule;
  const double signAscent = sign->ascent();
  // Brings the top of the sign level with the top of the rule, so that the two join. A negative
  // shift raises it, as for a sign of ascent 12 and a top of 13.
  if (auto* shifted = dynamic_cast<DownShift*>(sign.get())) shifted->setShiftDown(signAscent - top);
  auto display = std::make_shared<MTRadicalDisplay>(inner, sign, currentPosition_, range);
  display->setAscent(top + table().radicalExtraAscender());
  display->topKern = table().radicalExtraAscender();
  display->lineThickness = rule;
  // The sign may hang lower than the radicand or end above its bottom, so the deeper of the two
  // counts.
  display->setDescent(std::max(signHeight - top, inner->descent()));
  display->setWidth(sign->width() + inner->width());
  return display;
}
