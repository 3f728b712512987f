// Large operators, accents, over- and underlines, and stacks.
#include <QtGlobal>

#include <optional>

#include "Display/MTAccentDisplay.hpp"
#include "Display/MTGlyphDisplay.hpp"
#include "Display/MTLargeOpLimitsDisplay.hpp"
#include "Display/MTLineDisplay.hpp"
#include "Display/MTStackDisplay.hpp"
#include "MathList/MTAccent.hpp"
#include "MathList/MTLargeOperator.hpp"
#include "MathList/MTMathStack.hpp"
#include "MathList/MTOverLine.hpp"
#include "MathList/MTUnderLine.hpp"
#include "Support/MTComposedCharacters.hpp"
#include "Support/MTException.hpp"
#include "Support/MTUnicode.hpp"
#include "Typesetter/MTTypesetter.hpp"

namespace {

// The start of the last user-perceived character of the text.
std::size_t lastCharacter(std::u16string_view text) {
  // Working back from the last code unit finds the whole sequence it belongs to, so a base letter
  // followed by combining marks yields the index of the letter. The 0 for empty text is no valid
  // index; callers rule out empty text themselves.
  return text.empty() ? 0 : MTComposedCharacters(text).sequenceAt(text.size() - 1).location;
}

// The width an accent over a lone character may span: the character's advance. The italic
// correction its run adds after it leans out past the letter's top, where no accent reaches; TeX
// leaves it out of an accented character too.
double accentedWidth(const MTMathListDisplay& accentee) {
  // An accentee that is not one line of glyph runs has no last letter to measure and falls back to
  // its full width.
  if (accentee.subDisplays().size() != 1) return accentee.width();
  const auto* line = dynamic_cast<const MTCTLineDisplay*>(accentee.subDisplays().front().get());
  if (!line || line->line().runs().empty() || line->line().runs().back().glyphs.empty()) return accentee.width();
  const auto& run = line->line().runs().back();
  return line->position().x() + run.positions.back().x() + run.font.advance(run.glyphs.back());
}

// A glyph stretched over or under a base is stacked by its ink. Its box is the ink's, also where
// the ink keeps clear of the baseline: a brace drawn for the top of a formula starts half an em
// above its own baseline, and a box that reached down to the baseline would add that half em to
// the gap between the brace and what it spans.
void fitToInk(MTDisplay& display, const MTFontFace& face, const std::vector<std::uint16_t>& glyphs) {
  // The bounds start unset rather than at 0, which would pull the baseline into the box. Ink from
  // 5 to 7 above the baseline gives ascent 7 and descent -5, a box 2 high.
  std::optional<double> top, bottom;
  for (std::uint16_t glyph : glyphs) {
    const auto box = face.boundingRect(glyph);
    if (box.width <= 0 && box.height <= 0) continue;
    top = std::max(top.value_or(box.y + box.height), box.y + box.height);
    bottom = std::min(bottom.value_or(box.y), box.y);
  }
  // With no ink at all the display keeps the ascent and descent it already had.
  if (!top) return;
  display.setAscent(*top);
  display.setDescent(-*bottom);
}

// Horizontal brackets over or under a formula: ⎴ ⎵ ⏜ ⏝ ⏞ ⏟ ⏠ ⏡.
bool isHorizontalBracket(const MTMathStackConstruction* construction) {
  // A stack side that is absent arrives here as null and counts as no bracket.
  if (!construction || construction->kind() != kMTStackConstructionGlyph || !construction->glyph()) return false;
  const std::u16string& glyph = *construction->glyph();
  if (glyph.size() != 1) return false;
  return glyph[0] == 0x23B4 || glyph[0] == 0x23B5 || (glyph[0] >= 0x23DC && glyph[0] <= 0x23E1);
}

}  // namespace

// A nucleus of one UTF-16 unit becomes a glyph centred on the math axis; anything longer is set as
// a line of text on the baseline. Both routes leave the pen alone until addLimitsToDisplay, which
// moves it past the result.
MTDisplayPtr MTTypesetter::makeLargeOp(const std::shared_ptr<MTLargeOperator>& atom) {
  const MTLargeOperator& op = *atom;
  // The same test decides in addLimitsToDisplay whether scripts go above and below. The two must
  // agree, because the width is reduced further down only for scripts set at the side.
  const bool limits = op.limits && style_ == kMTLineStyleDisplay;
  if (op.nucleus().size() == 1) {
    std::uint16_t glyph = findGlyphForCharacterAtIndex(0, op.nucleus());
    if (style_ == kMTLineStyleDisplay && glyph != 0) glyph = table().getLargerGlyph(glyph);
    // Read after the larger glyph is chosen, since the correction belongs to the glyph that is
    // drawn.
    const double delta = table().getItalicCorrection(glyph);
    auto display = std::make_shared<MTGlyphDisplay>(glyph, op.indexRange(), styleFont_);
    const auto metrics = glyphMetrics(glyph);
    display->setAscent(metrics.ascent);
    display->setDescent(metrics.descent);
    display->setWidth(metrics.width);
    // The pen later advances by this width, so it stands one italic correction further left when
    // makeScripts is called. The correction itself is passed along as delta.
    if (!limits && op.subScript()) display->setWidth(display->width() - delta);
    // Moves the middle of the glyph onto the axis. Ascent 10 and descent 2 put the middle at 4;
    // with the axis at 2.5 the glyph goes down by 1.5.
    display->setShiftDown((metrics.ascent - metrics.descent) / 2 - table().axisHeight());
    display->setPosition(currentPosition_);
    return addLimitsToDisplay(display, op, delta);
  }
  MTTextAttributes attributes;
  attributes.font = face();
  const MTAttributedString text(op.nucleus(), attributes);
  auto display = std::make_shared<MTCTLineDisplay>(text, currentPosition_, op.indexRange(), styleFont_,
                                                   std::vector<MTMathAtomPtr>{atom});
  return addLimitsToDisplay(display, op, 0);
}

// Handles three cases: no scripts, scripts at the side, and limits above and below. The display
// must already stand at the pen, because the first two cases return it without placing it again.
MTDisplayPtr MTTypesetter::addLimitsToDisplay(const MTDisplayPtr& display, const MTLargeOperator& op, double delta) {
  if (!op.subScript() && !op.superScript()) {
    currentPosition_.rx() += display->width();
    return display;
  }
  if (!op.limits || style_ != kMTLineStyleDisplay) {
    currentPosition_.rx() += display->width();
    makeScripts(op, display, op.indexRange().location, delta);
    return display;
  }
  const auto upper = op.superScript() ? typeset(op.superScript(), scriptStyle(), superScriptCramped()) : nullptr;
  const auto lower = op.subScript() ? typeset(op.subScript(), scriptStyle(), subscriptCramped()) : nullptr;
  MTException::require(upper || lower, "Atleast one of superscript or subscript should have been present.");
  auto limits = std::make_shared<MTLargeOpLimitsDisplay>(display, upper, lower, delta / 2, 0);
  if (upper) limits->setUpperLimitGap(upperLimitGapFor(*upper));
  if (lower) limits->setLowerLimitGap(lowerLimitGapFor(*lower));
  limits->setPosition(currentPosition_);
  limits->range = op.indexRange();
  // The pen passes the whole construction, whose width may be set by a limit instead of the
  // operator.
  currentPosition_.rx() += limits->width();
  return limits;
}

// The font sets a least gap and a least rise of the limit's baseline. The rise is the gap plus the
// limit's descent, so the larger demand wins: with gap 2 and rise 3, a descent of 0.5 gives 2.5,
// while a descent of 2 gives 2. Stacks and their labels use this rule too.
double MTTypesetter::upperLimitGapFor(const MTDisplay& upperLimit) const {
  return std::max(table().upperLimitGapMin(), table().upperLimitBaselineRiseMin() - upperLimit.descent());
}

// Mirrors the upper rule with the limit's ascent: a least gap of 2, a baseline drop of 10 and an
// ascent of 7 give a gap of 3.
double MTTypesetter::lowerLimitGapFor(const MTDisplay& lowerLimit) const {
  return std::max(table().lowerLimitGapMin(), table().lowerLimitBaselineDropMin() - lowerLimit.ascent());
}

MTDisplayPtr MTTypesetter::makeUnderline(const MTUnderLine& underline) {
  const auto inner = typeset(underline.innerList, style_, cramped_);
  auto display = std::make_shared<MTLineDisplay>(inner, currentPosition_, underline.indexRange());
  // Negative because the rule lies under the baseline: a descent of 2 and a gap of 1.5 give -3.5.
  display->lineShiftUp = -(inner->descent() + table().underbarVerticalGap());
  display->lineThickness = table().underbarRuleThickness();
  display->setAscent(inner->ascent());
  // The descent takes in the gap, the rule and the extra descender, so whatever is stacked below
  // keeps clear of the rule.
  display->setDescent(inner->descent() + table().underbarVerticalGap() + table().underbarRuleThickness() +
                      table().underbarExtraDescender());
  display->setWidth(inner->width());
  return display;
}

MTDisplayPtr MTTypesetter::makeOverline(const MTOverLine& overline) {
  // Content under a rule is set cramped whatever the surrounding state, as TeX does; the underline
  // passes the current state on instead.
  const auto inner = typeset(overline.innerList, style_, true);
  auto display = std::make_shared<MTLineDisplay>(inner, currentPosition_, overline.indexRange());
  display->lineShiftUp = inner->ascent() + table().overbarVerticalGap();
  display->lineThickness = table().overbarRuleThickness();
  // Ascent 7, gap 1.5, rule 0.4 and extra ascender 0.4 add up to 9.3.
  display->setAscent(inner->ascent() + table().overbarVerticalGap() + table().overbarRuleThickness() +
                     table().overbarExtraAscender());
  display->setDescent(inner->descent());
  display->setWidth(inner->width());
  return display;
}

// Scripts on the inner atom make the answer false. makeAccent relies on asking before it moves the
// accent's scripts inside.
bool MTTypesetter::isSingleCharAccentee(const MTAccent& accent) const {
  if (!accent.innerList || accent.innerList->atoms().size() != 1) return false;
  const auto& inner = accent.innerList->atoms().front();
  return MTUnicode::unicodeLength(inner->nucleus()) == 1 && !inner->subScript() && !inner->superScript();
}

// Returns how far right the accent's origin goes so that both attachment points meet. An accentee
// attached at 3 and an accent attached at 2 give 1; an accent attached at 5 gives -2, which starts
// it left of the base.
double MTTypesetter::getSkew(const MTAccent& accent, double accenteeWidth, std::uint16_t accentGlyph) const {
  if (accent.nucleus().empty()) return 0;
  // Longer or scripted accentees have no single glyph to ask the font about, so the accent goes
  // over their middle.
  double attachment = accenteeWidth / 2;
  if (isSingleCharAccentee(accent)) {
    const std::u16string& nucleus = accent.innerList->atoms().front()->nucleus();
    attachment = table().getTopAccentAdjustment(findGlyphForCharacterAtIndex(lastCharacter(nucleus), nucleus));
  }
  return attachment - table().getTopAccentAdjustment(accentGlyph);
}

// Picks the last variant whose ink ends within maxWidth and reports its metrics through the
// reference. The loop stops at the first one too wide, so the variants have to run from narrow to
// wide: right edges 4, 7 and 11 with a limit of 8 give the second. If even the first is too wide,
// it is used anyway.
std::uint16_t MTTypesetter::findVariantGlyph(std::uint16_t glyph, double maxWidth, GlyphMetrics& metrics) const {
  const auto variants = table().getHorizontalVariantsForGlyph(glyph);
  MTException::require(!variants.empty(), "A glyph is always it's own variant, so number of variants should be > 0");
  std::uint16_t chosen = variants.front();
  for (std::uint16_t variant : variants) {
    const auto box = face().boundingRect(variant);
    if (box.x + box.width > maxWidth) break;
    chosen = variant;
  }
  metrics = glyphMetrics(chosen);
  return chosen;
}

// Measures the bare accentee, chooses and places the accent over it, and only then brings in
// scripts. The atom is not const because its scripts may move to the accented character.
MTDisplayPtr MTTypesetter::makeAccent(MTAccent& accent) {
  auto accentee = typeset(accent.innerList, style_, true);
  if (accent.nucleus().empty()) {
    accentee->setPosition(currentPosition_);
    return accentee;
  }
  const std::uint16_t glyph = findGlyphForCharacterAtIndex(lastCharacter(accent.nucleus()), accent.nucleus());
  const double width = accentee->width();
  GlyphMetrics metrics;
  const std::uint16_t variant =
      findVariantGlyph(glyph, isSingleCharAccentee(accent) ? accentedWidth(*accentee) : width, metrics);
  // Accents are drawn to fit a base up to accentBaseHeight, and only the excess lifts them. With a
  // base height of 4.5, an ascent of 9 raises the accent by 4.5 and an ascent of 3 leaves it at 0.
  const double delta = std::min(accentee->ascent(), table().accentBaseHeight());
  const double skew = getSkew(accent, width, variant);
  auto accentDisplay = std::make_shared<MTGlyphDisplay>(variant, accent.indexRange(), styleFont_);
  accentDisplay->setAscent(metrics.ascent);
  accentDisplay->setDescent(metrics.descent);
  accentDisplay->setWidth(metrics.width);
  const double accentY = accentee->ascent() - delta;
  accentDisplay->setPosition({skew, accentY});
  if (isSingleCharAccentee(accent) && (accent.subScript() || accent.superScript())) {
    // The scripts go beside the accented character, under the accent's reach.
    const auto& inner = accent.innerList->atoms().front();
    inner->setSuperScript(accent.superScript());
    inner->setSubScript(accent.subScript());
    accent.setSuperScript(nullptr);
    accent.setSubScript(nullptr);
    // The first accentee was built without the scripts, so it is typeset again. The accent keeps
    // the place worked out from the bare character, and the scripts do not pull it aside.
    accentee = typeset(accent.innerList, style_, cramped_);
  }
  auto display = std::make_shared<MTAccentDisplay>(accentDisplay, accentee, accent.indexRange());
  // An accent wider than its base sticks out on the sides without pushing the neighbours away.
  display->setWidth(accentee->width());
  display->setDescent(accentee->descent());
  display->setAscent(std::max(accentee->ascent(), accentY + metrics.ascent));
  display->setPosition(currentPosition_);
  return display;
}

// Unlike findVariantGlyph this looks for enough width: the first variant whose advance reaches
// minWidth. Advances 10, 20 and 30 with 15 wanted give 20. With 40 wanted the last one is returned
// although it falls short, so the caller has to check metrics.width.
std::uint16_t MTTypesetter::findStretchyVariantGlyph(std::uint16_t glyph, double minWidth,
                                                     GlyphMetrics& metrics) const {
  const auto variants = table().getHorizontalVariantsForGlyph(glyph);
  MTException::require(!variants.empty(), "A glyph is always its own variant, so numVariants should be > 0");
  std::uint16_t chosen = variants.back();
  for (std::uint16_t variant : variants) {
    if (face().advance(variant) >= minWidth) {
      chosen = variant;
      break;
    }
  }
  metrics = glyphMetrics(chosen);
  return chosen;
}

// Tries a ready-made variant first, then an assembly from parts if the variant is too narrow, and
// settles for that variant if no assembly can be made. Null means there is no glyph to draw.
MTDisplayPtr MTTypesetter::buildHorizontalExtensibleDisplay(const MTMathStackConstruction& construction,
                                                            double width, MTRange range) const {
  if (!construction.glyph()) return nullptr;
  const std::u16string& text = *construction.glyph();
  const std::uint16_t glyph = text.empty() ? 0 : findGlyphForCharacterAtIndex(lastCharacter(text), text);
  if (glyph == 0) return nullptr;
  GlyphMetrics metrics;
  const std::uint16_t variant = findStretchyVariantGlyph(glyph, width, metrics);
  if (metrics.width < width) {
    if (auto assembled = constructHorizontalGlyph(glyph, width, range)) {
      fitToInk(*assembled, face(), assembled->glyphs());
      return assembled;
    }
  }
  auto display = std::make_shared<MTGlyphDisplay>(variant, range, styleFont_);
  // Set before fitToInk, which leaves these values standing for a glyph without ink.
  display->setAscent(metrics.ascent);
  display->setDescent(metrics.descent);
  display->setWidth(metrics.width);
  fitToInk(*display, face(), {variant});
  return display;
}

// Null stands for a side with nothing to draw, and makeStack checks for it. The role is 1 for the
// lower side, and matters only for a list, where it selects the cramping.
MTDisplayPtr MTTypesetter::buildStackConstruction(const MTMathStackConstruction* construction, double width, int role,
                                                  MTRange range) const {
  if (!construction) return nullptr;
  switch (construction->kind()) {
    case kMTStackConstructionGlyph:
      return buildHorizontalExtensibleDisplay(*construction, width, range);
    case kMTStackConstructionMathList:
      return typeset(construction->list(), scriptStyle(), role == 1 ? subscriptCramped() : superScriptCramped());
    case kMTStackConstructionRule:
      // Not built yet: the stack goes without this construction.
      qWarning("Rule construction not yet implemented (reserved for \\overline migration).");
      return nullptr;
    default:
      return nullptr;
  }
}

bool MTTypesetter::takesLabels(const MTMathStack& stack) {
  return isHorizontalBracket(stack.over.get()) || isHorizontalBracket(stack.under.get());
}

// Sets the atom's scripts as centred labels over and under the stack. It adds the stack and the
// labels to displayAtoms_ itself and moves the pen, so it must run with the pen still at the
// stack's left edge.
void MTTypesetter::makeStackLabels(const MTMathAtom& atom, const MTDisplayPtr& stack) {
  MTException::require(atom.subScript() || atom.superScript(), "atom.subScript || atom.superScript");
  stack->hasScript = true;
  const std::size_t index = atom.indexRange().location;
  const auto above = atom.superScript() ? typesetScript(atom.superScript(), superScriptCramped(),
                                                        MTMathListDisplay::kMTLinePositionSuperscript, index)
                                        : nullptr;
  const auto below = atom.subScript() ? typesetScript(atom.subScript(), subscriptCramped(),
                                                      MTMathListDisplay::kMTLinePositionSubscript, index)
                                      : nullptr;
  // The widest part sets the width and the others are centred in it: a stack of 20 under a label
  // of 30 moves right by 5, and the pen advances 30.
  const double width = std::max({stack->width(), above ? above->width() : 0.0, below ? below->width() : 0.0});
  const QPointF pen = currentPosition_;
  stack->setPosition({pen.x() + (width - stack->width()) / 2, pen.y()});
  displayAtoms_.push_back(stack);
  if (above) {
    // The label's baseline clears the stack by the gap plus its own descent: 10 + 2 + 1 puts it 13
    // above the pen.
    above->setPosition({pen.x() + (width - above->width()) / 2,
                        pen.y() + stack->ascent() + upperLimitGapFor(*above) + above->descent()});
    displayAtoms_.push_back(above);
  }
  if (below) {
    below->setPosition({pen.x() + (width - below->width()) / 2,
                        pen.y() - stack->descent() - lowerLimitGapFor(*below) - below->ascent()});
    displayAtoms_.push_back(below);
  }
  currentPosition_.rx() += width;
}

// The parts are placed relative to the stack's own origin and only the finished display is put at
// the pen, which is not advanced here.
MTDisplayPtr MTTypesetter::makeStack(const MTMathStack& stack) {
  const auto base = typeset(stack.innerList, style_, cramped_);
  // Taken before the sides are built, because brackets stretch to this width.
  const double baseWidth = base->width();
  const auto over = buildStackConstruction(stack.over.get(), baseWidth, 0, stack.indexRange());
  const auto under = buildStackConstruction(stack.under.get(), baseWidth, 1, stack.indexRange());
  const bool overIsList = stack.over && stack.over->kind() == kMTStackConstructionMathList;
  const bool underIsList = stack.under && stack.under->kind() == kMTStackConstructionMathList;
  // A list is spaced like a limit, by its own descent; a stretched glyph takes the font's fixed
  // stack gap.
  const double gapAbove = over && overIsList ? upperLimitGapFor(*over) : table().stretchStackGapAboveMin();
  const double gapBelow = under && underIsList ? lowerLimitGapFor(*under) : table().stretchStackGapBelowMin();
  const double width = std::max({baseWidth, over ? over->width() : 0.0, under ? under->width() : 0.0});
  base->setPosition({(width - baseWidth) / 2, 0});
  double ascent = base->ascent(), descent = base->descent();
  if (over) {
    // Holds for a bracket whose ink floats above its baseline as well. With base ascent 7, gap 1,
    // bracket ascent 7 and descent -5, its baseline goes to 3, its ink spans 8 to 10, and the
    // stack's ascent becomes 7 + 1 + 2 = 10.
    over->setPosition({(width - over->width()) / 2, gapAbove + base->ascent() + over->descent()});
    ascent += gapAbove + over->ascent() + over->descent();
  }
  if (under) {
    // The upper side turned over: the ascent of the lower part, not its descent, has to clear the
    // base.
    under->setPosition({(width - under->width()) / 2, -(gapBelow + base->descent() + under->ascent())});
    descent += gapBelow + under->ascent() + under->descent();
  }
  auto display = std::make_shared<MTStackDisplay>(base, over, under, stack.indexRange());
  display->setWidth(width);
  display->setAscent(ascent);
  display->setDescent(descent);
  display->setPosition(currentPosition_);
  return display;
}
