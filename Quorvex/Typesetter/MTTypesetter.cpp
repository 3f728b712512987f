/*
 * Turns one math list into a finished line: preprocessing restyles and fuses the atoms, a
 * typesetter made for that list walks them in order, and the displays it gathers are wrapped in an
 * MTMathListDisplay. Characters wait in currentLine_ until an atom that needs its own display
 * flushes them, so displays join displayAtoms_ in reading order. The usual order for such an atom
 * is flush, space against the previous atom, build, move the pen past it, then set its scripts
 * from the new pen position. Nested lists enter again through typeset with the unscaled font_ and
 * a style, while style_ and styleFont_ hold the size now in force.
 */
#include "Typesetter/MTTypesetter.hpp"

#include "Display/MTMathBoxDisplay.hpp"
#include "Display/MTTextDisplay.hpp"
#include "Fonts/MTFontManager.hpp"
#include "MathList/MTAccent.hpp"
#include "MathList/MTColoredAtom.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTLargeDelimiter.hpp"
#include "MathList/MTLargeOperator.hpp"
#include "MathList/MTMathBox.hpp"
#include "MathList/MTMathGroup.hpp"
#include "MathList/MTMathSpace.hpp"
#include "MathList/MTMathStack.hpp"
#include "MathList/MTMathStyle.hpp"
#include "MathList/MTMathTable.hpp"
#include "MathList/MTOverLine.hpp"
#include "MathList/MTRadical.hpp"
#include "MathList/MTTextAtom.hpp"
#include "MathList/MTUnderLine.hpp"
#include "Support/MTException.hpp"
#include "Support/MTHexColor.hpp"
#include "Typesetter/MTStyledLetters.hpp"

// Finalizes only here, at the outermost list; nested lists go straight to the longer overload. A
// null list stays null and gives a line with no displays.
MTMathListDisplayPtr MTTypesetter::createLineForMathList(const MTMathListPtr& list, const FontPtr& font,
                                                         MTLineStyle style) {
  return createLineForMathList(list ? list->finalized() : nullptr, font, style, false, false);
}

// The font is checked before the constructor reads its size. A null or empty list still returns a
// line, with a default range.
MTMathListDisplayPtr MTTypesetter::createLineForMathList(const MTMathListPtr& list, const FontPtr& font,
                                                         MTLineStyle style, bool cramped, bool spaced) {
  MTException::require(font != nullptr, "Invalid parameter not satisfying: font");
  const auto atoms = list ? preprocessMathList(*list) : std::vector<MTMathAtomPtr>{};
  MTTypesetter typesetter(font, style, cramped, spaced);
  typesetter.createDisplayAtoms(atoms);
  MTRange range;
  // The range comes from the list, not from the preprocessed atoms, whose count shrinks when they
  // are fused. With a last atom at location 4 and length 2 it is {0, 6}.
  if (list && !list->atoms().empty()) {
    const MTRange last = list->atoms().back()->indexRange();
    range = {0, last.location + last.length};
  }
  auto line = std::make_shared<MTMathListDisplay>(typesetter.displayAtoms_, range);
  // A space atom moves the pen without adding a display, so a trailing space is known only from
  // the pen. The larger of the two widths keeps it.
  line->setWidth(std::max(line->width(), typesetter.currentPosition_.x()));
  return line;
}

// Changes the atoms of the list in place and returns pointers to them, so the caller's list sees
// the new nuclei and types. The type is rewritten before the fusing test below, which lets a digit
// join the letter before it.
std::vector<MTMathAtomPtr> MTTypesetter::preprocessMathList(const MTMathList& list) {
  std::vector<MTMathAtomPtr> result;
  MTMathAtomPtr previous;
  for (const auto& atom : list.atoms()) {
    if (atom->type() == kMTMathAtomNumber || atom->type() == kMTMathAtomVariable) {
      atom->setNucleus(MTStyledLetters::changeFont(atom->nucleus(), atom->fontStyle()));
      atom->setType(kMTMathAtomOrdinary);
    } else if (atom->type() == kMTMathAtomUnaryOperator) {
      atom->setType(kMTMathAtomOrdinary);
    }
    // An atom with scripts takes no more letters, since its scripts must follow its own last
    // character. Large delimiters stay apart because createDisplayAtoms builds a separate glyph
    // for each.
    if (atom->type() == kMTMathAtomOrdinary && previous && previous->type() == kMTMathAtomOrdinary &&
        !previous->subScript() && !previous->superScript() && previous->fontStyle() == atom->fontStyle() &&
        !dynamic_cast<MTLargeDelimiter*>(previous.get()) && !dynamic_cast<MTLargeDelimiter*>(atom.get())) {
      previous->fuse(atom);
      // previous stays on the atom that absorbed this one, so a longer run gathers into its first
      // atom.
      continue;
    }
    result.push_back(atom);
    previous = atom;
  }
  return result;
}

// Display and text style share the full size; with a font of 20 and a script scale of 0.7, script
// gives 14. Callers pass the base font, not styleFont_, so sizes in nested scripts do not shrink
// twice.
double MTTypesetter::getStyleSize(MTLineStyle style, const MTFont& font) {
  const double size = font.fontSize();
  switch (style) {
    case kMTLineStyleScript:
      return size * font.mathTable().scriptScaleDown();
    case kMTLineStyleScriptScript:
      return size * font.mathTable().scriptScriptScaleDown();
    case kMTLineStyleInherit:
      MTException::require(false, "getStyleSize: requires a resolved style, not kMTLineStyleInherit");
      return size;
    default:
      return size;
  }
}

QColor MTTypesetter::placeholderColor() { return QColor(0, 0, 255); }

// The font must not be null, as setStyle reads it at once to derive styleFont_.
MTTypesetter::MTTypesetter(FontPtr font, MTLineStyle style, bool cramped, bool spaced)
    : font_(std::move(font)), cramped_(cramped), spaced_(spaced) {
  setStyle(style);
}

// The one place where style_ and styleFont_ change, so they stay in step: table() and face() read
// their constants and glyphs from styleFont_.
void MTTypesetter::setStyle(MTLineStyle style) {
  style_ = style;
  // A style at the font's own size is set in the font itself, which nothing changes once it is
  // typesetting: a large table made a copy for each of its cells.
  const double size = getStyleSize(style, *font_);
  styleFont_ = size == font_->fontSize() ? font_ : font_->copyFontWithSize(size);
}

// Display and text lead to script; both script styles lead to script-script, where the shrinking
// ends.
MTLineStyle MTTypesetter::scriptStyle() const {
  return style_ == kMTLineStyleScript || style_ == kMTLineStyleScriptScript ? kMTLineStyleScriptScript
                                                                             : kMTLineStyleScript;
}

// Has to run before the pen moves for another display or the style changes, so that waiting
// characters take their place first.
void MTTypesetter::flush() {
  if (!currentLine_.empty()) addDisplayLine();
}

// For displays that do not know the pen yet. Fractions and radicals are given it when built and go
// straight to appendDisplay.
void MTTypesetter::placeDisplay(const MTDisplayPtr& display) {
  display->setPosition(currentPosition_);
  appendDisplay(display);
}

// Leaves the pen at the right edge of the display, which is where makeScripts starts.
void MTTypesetter::appendDisplay(const MTDisplayPtr& display) {
  currentPosition_.rx() += display->width();
  displayAtoms_.push_back(display);
}

void MTTypesetter::createDisplayAtoms(const std::vector<MTMathAtomPtr>& atoms) {
  MTMathAtomPtr previous;
  std::optional<MTMathAtomType> lastType;
  for (const auto& atom : atoms) {
    // A copy taken before spaceAs can rewrite the atom, so the choices below still see the type
    // the atom came with.
    const MTMathAtomType type = atom->type();
    const auto scripts = [&](const MTDisplayPtr& display) {
      if (atom->subScript() || atom->superScript()) makeScripts(*atom, display, atom->indexRange().location, 0);
    };
    // Spaces before the atom as the type, and the atom counts as that type from now on.
    const auto spaceAs = [&](MTMathAtomType spacedType) {
      addInterElementSpace(previous, spacedType);
      atom->setType(spacedType);
    };
    const bool largeDelimiter = dynamic_cast<MTLargeDelimiter*>(atom.get()) != nullptr;
    switch (type) {
      case kMTMathAtomOrdinary:
      case kMTMathAtomBinaryOperator:
      case kMTMathAtomRelation:
      case kMTMathAtomOpen:
      case kMTMathAtomClose:
      case kMTMathAtomPunctuation:
      case kMTMathAtomPlaceholder:
        if (!largeDelimiter) {
          addAtomToCurrentLine(atom, previous);
        } else {
          flush();
          addInterElementSpace(previous, type);
          const auto display = makeLargeDelimiter(static_cast<const MTLargeDelimiter&>(*atom));
          placeDisplay(display);
          scripts(display);
        }
        break;
      case kMTMathAtomLargeOperator: {
        flush();
        addInterElementSpace(previous, type);
        // The pen is not moved and no scripts are set here, so both are up to makeLargeOp.
        displayAtoms_.push_back(makeLargeOp(std::static_pointer_cast<MTLargeOperator>(atom)));
        break;
      }
      case kMTMathAtomFraction: {
        flush();
        addInterElementSpace(previous, type);
        const auto display = makeFraction(static_cast<MTFraction&>(*atom));
        appendDisplay(display);
        scripts(display);
        break;
      }
      case kMTMathAtomRadical: {
        flush();
        // Spaced on its left like an ordinary atom, yet the atom keeps its radical type, and that
        // is what the next atom is spaced against.
        addInterElementSpace(previous, kMTMathAtomOrdinary);
        const auto& radical = static_cast<const MTRadical&>(*atom);
        const auto display = makeRadical(radical.radicand, atom->indexRange());
        // The degree is set in script-script whatever the current style, and before appendDisplay,
        // so that the pen moves by the final width.
        if (radical.degree) display->setDegree(typeset(radical.degree, kMTLineStyleScriptScript, false), table());
        appendDisplay(display);
        scripts(display);
        break;
      }
      case kMTMathAtomInner: {
        flush();
        addInterElementSpace(previous, type);
        const auto display = makeInner(static_cast<const MTInner&>(*atom), atom->indexRange().location);
        placeDisplay(display);
        scripts(display);
        break;
      }
      case kMTMathAtomUnderline:
      case kMTMathAtomOverline:
      case kMTMathAtomAccent: {
        flush();
        spaceAs(kMTMathAtomOrdinary);
        const auto display = type == kMTMathAtomUnderline ? makeUnderline(static_cast<const MTUnderLine&>(*atom))
                             : type == kMTMathAtomOverline ? makeOverline(static_cast<const MTOverLine&>(*atom))
                                                           : makeAccent(static_cast<MTAccent&>(*atom));
        appendDisplay(display);
        scripts(display);
        break;
      }
      case kMTMathAtomStack: {
        flush();
        const auto& stack = static_cast<const MTMathStack&>(*atom);
        spaceAs(stack.displayClass);
        const auto display = makeStack(stack);
        // makeStackLabels places the stack and moves the pen itself, so this branch must not
        // append the display too.
        if (takesLabels(stack) && (atom->subScript() || atom->superScript())) {
          makeStackLabels(*atom, display);
        } else {
          appendDisplay(display);
          scripts(display);
        }
        break;
      }
      case kMTMathAtomText: {
        flush();
        addInterElementSpace(previous, type);
        const auto display = makeTextDisplay(*atom);
        placeDisplay(display);
        scripts(display);
        break;
      }
      case kMTMathAtomBox: {
        flush();
        spaceAs(kMTMathAtomOrdinary);
        const auto display = makeBox(*atom);
        placeDisplay(display);
        scripts(display);
        break;
      }
      case kMTMathAtomOrdGroup: {
        flush();
        spaceAs(kMTMathAtomOrdinary);
        const auto display = typeset(static_cast<const MTMathGroup&>(*atom).innerList, style_, false);
        placeDisplay(display);
        scripts(display);
        break;
      }
      case kMTMathAtomSpace:
        flush();
        // The unit belongs to the current style, so the same space is narrower in a script.
        // Leaving by continue keeps previous, and the atoms on either side of the space still get
        // their own class spacing.
        currentPosition_.rx() += static_cast<const MTMathSpace&>(*atom).space() * table().muUnit();
        continue;
      case kMTMathAtomStyle:
        flush();
        // Holds for the rest of this list only, as a nested list has its own typesetter. The flush
        // comes first so that characters already gathered are set in the old style.
        setStyle(static_cast<const MTMathStyle&>(*atom).style());
        continue;
      case kMTMathAtomColor:
      case kMTMathAtomColorbox: {
        flush();
        addInterElementSpace(previous, type);
        const auto& colored = static_cast<const MTColoredAtom&>(*atom);
        const auto display = typeset(colored.innerList, style_, false);
        (type == kMTMathAtomColor ? display->localTextColor : display->localBackgroundColor) =
            colorFromHexString(colored.colorString);
        placeDisplay(display);
        break;
      }
      case kMTMathAtomTable: {
        flush();
        // Counts as an inner atom for both neighbours, since the rewritten type is also the one
        // the next atom sees.
        spaceAs(kMTMathAtomInner);
        appendDisplay(makeTable(static_cast<const MTMathTable&>(*atom)));
        break;
      }
      case kMTMathAtomNumber:
      case kMTMathAtomVariable:
      case kMTMathAtomUnaryOperator:
      case kMTMathAtomMacro:
        throw MTException(MTException::Kind::internalInconsistency,
                          "These types should never show here as they are removed by preprocessing.");
      case kMTMathAtomBoundary:
        throw MTException(MTException::Kind::internalInconsistency,
                          "A boundary atom should never be inside a mathlist.");
      default:
        break;
    }
    previous = atom;
    lastType = atom->type();
  }
  flush();
  // lastType is the type after any rewriting, and trailing space or style atoms leave it alone.
  // The gap before an imagined closing atom goes into the width of the last display; the pen stays
  // where it is.
  if (spaced_ && lastType && !displayAtoms_.empty()) {
    auto& last = displayAtoms_.back();
    last->setWidth(last->width() + getInterElementSpace(*lastType, kMTMathAtomClose));
  }
}

// Roman text can come from the math font when the font asks for it; other styles use a text font
// at the current style's size, so text in a script shrinks too.
MTDisplayPtr MTTypesetter::makeTextDisplay(const MTMathAtom& atom) const {
  const auto& text = static_cast<const MTTextAtom&>(atom);
  const MTFontFace font = text.textStyle == kMTTextStyleRoman && styleFont_->usesMathFontForRomanText
                              ? face()
                              : MTFontManager::textCTFontForStyle(text.textStyle, styleFont_->fontSize(),
                                                                  styleFont_->usesBoldTextFonts);
  return std::make_shared<MTTextDisplay>(text.text(), text.textStyle, font, atom.indexRange());
}

MTDisplayPtr MTTypesetter::makeBox(const MTMathAtom& atom) const {
  const auto& box = static_cast<const MTMathBox&>(atom);
  // Framed contents are set in display style even inside a script; without a frame they follow the
  // surroundings.
  const auto content = typeset(box.innerList, box.drawFrame ? kMTLineStyleDisplay : style_, false);
  auto display = std::make_shared<MTMathBoxDisplay>(content, box.keepWidth, box.keepHeight, box.keepDepth,
                                                    box.drawChild, box.hAlign, box.strikeStyle,
                                                    table().fractionRuleThickness(), 0.55 * table().accentBaseHeight(),
                                                    atom.indexRange());
  // The padding follows the current style's font size: 6 at size 20.
  if (box.drawFrame) display->setFramePadding(0.3 * styleFont_->fontSize(), table().fractionRuleThickness());
  return display;
}
