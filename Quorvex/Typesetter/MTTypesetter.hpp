#pragma once
// Turns a math list into a tree of displays: walks the atoms left to right with a pen on the
// baseline, gathers runs of characters into shaped text lines, builds a display for every
// structured atom with the TeX rules and the font's MATH constants, and spaces neighbouring atoms
// by their classes. Nested lists are typeset by fresh typesetters, so the result is a tree.
// A typesetter lives for one list.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Display/MTAttributedString.hpp"
#include "Display/MTCTLineDisplay.hpp"
#include "Display/MTFractionDisplay.hpp"
#include "Display/MTGlyphConstructionDisplay.hpp"
#include "Display/MTHorizontalGlyphAssemblyDisplay.hpp"
#include "Display/MTMathListDisplay.hpp"
#include "Display/MTRadicalDisplay.hpp"
#include "Fonts/MTFont.hpp"
#include "MathList/MTMathAtom.hpp"
#include "MathList/MTMathList.hpp"

class MTAccent;
class MTFraction;
class MTInner;
class MTLargeDelimiter;
class MTLargeOperator;
class MTMathStack;
class MTMathStackConstruction;
class MTMathTable;
class MTOverLine;
class MTUnderLine;

class MTTypesetter {
 public:
  using FontPtr = std::shared_ptr<MTFont>;

  // Typesets a finalized copy of the list, neither cramped nor spaced. An absent font raises.
  static MTMathListDisplayPtr createLineForMathList(const MTMathListPtr& list, const FontPtr& font, MTLineStyle style);
  // Typesets a list that is already finalized.
  static MTMathListDisplayPtr createLineForMathList(const MTMathListPtr& list, const FontPtr& font, MTLineStyle style,
                                                    bool cramped, bool spaced = false);
  // Numbers and variables take their styled letters and become ordinary, unary operators become
  // ordinary, and consecutive ordinary atoms of one font style are fused.
  static std::vector<MTMathAtomPtr> preprocessMathList(const MTMathList& list);
  static double getStyleSize(MTLineStyle style, const MTFont& font);
  static QColor placeholderColor();

  MTTypesetter(FontPtr font, MTLineStyle style, bool cramped, bool spaced);

  void setStyle(MTLineStyle style);
  void createDisplayAtoms(const std::vector<MTMathAtomPtr>& atoms);
  MTLineStyle scriptStyle() const;
  bool subscriptCramped() const { return true; }
  bool superScriptCramped() const { return cramped_; }

  MTLineStyle style() const { return style_; }
  const FontPtr& styleFont() const { return styleFont_; }
  const std::vector<MTDisplayPtr>& displayAtoms() const { return displayAtoms_; }
  QPointF currentPosition() const { return currentPosition_; }
  const MTAttributedString& currentLine() const { return currentLine_; }

  // Character runs and inter-element spacing.
  int getSpacingInMu(int kind) const;
  double getInterElementSpace(MTMathAtomType left, MTMathAtomType right) const;
  void addInterElementSpace(const MTMathAtomPtr& previous, MTMathAtomType currentType);
  std::shared_ptr<MTCTLineDisplay> addDisplayLine();
  void applyMathitFontToRoutableCharactersInRange(MTRange range);
  const MTFontFace& faceInCurrentLineAtIndex(std::size_t index) const;
  double italicCorrectionInCurrentLineAtIndex(std::size_t index) const;
  void applyItalicCorrectionsInRange(MTRange range, const MTMathAtom& atom);

  // Scripts, fractions and radicals.
  void makeScripts(const MTMathAtom& atom, const MTDisplayPtr& display, std::size_t index, double delta);
  double superScriptShiftUp() const;
  double numeratorShiftUp(bool hasRule) const;
  double numeratorGapMin() const;
  double denominatorShiftDown(bool hasRule) const;
  double denominatorGapMin() const;
  double stackGapMin() const;
  double fractionDelimiterHeight() const;
  double radicalVerticalGap() const;
  MTLineStyle fractionStyle() const;
  MTLineStyle lineStyleForFractionStyle(std::uint64_t styleOverride) const;
  MTDisplayPtr makeFraction(MTFraction& fraction);
  MTMathListDisplayPtr addDelimitersToFractionDisplay(const std::shared_ptr<MTFractionDisplay>& display,
                                                      const MTFraction& fraction);
  MTDisplayPtr getRadicalGlyphWithHeight(double height) const;
  std::shared_ptr<MTRadicalDisplay> makeRadical(const MTMathListPtr& radicand, MTRange range);

  // Large operators, accents, bars and stacks.
  MTDisplayPtr makeLargeOp(const std::shared_ptr<MTLargeOperator>& op);
  MTDisplayPtr addLimitsToDisplay(const MTDisplayPtr& display, const MTLargeOperator& op, double delta);
  double upperLimitGapFor(const MTDisplay& upperLimit) const;
  double lowerLimitGapFor(const MTDisplay& lowerLimit) const;
  MTDisplayPtr makeUnderline(const MTUnderLine& underline);
  MTDisplayPtr makeOverline(const MTOverLine& overline);
  bool isSingleCharAccentee(const MTAccent& accent) const;
  double getSkew(const MTAccent& accent, double accenteeWidth, std::uint16_t accentGlyph) const;
  struct GlyphMetrics {
    double ascent = 0, descent = 0, width = 0;
  };
  std::uint16_t findVariantGlyph(std::uint16_t glyph, double maxWidth, GlyphMetrics& metrics) const;
  MTDisplayPtr makeAccent(MTAccent& accent);
  std::uint16_t findStretchyVariantGlyph(std::uint16_t glyph, double minWidth, GlyphMetrics& metrics) const;
  MTDisplayPtr buildHorizontalExtensibleDisplay(const MTMathStackConstruction& construction, double width,
                                                MTRange range) const;
  MTDisplayPtr buildStackConstruction(const MTMathStackConstruction* construction, double width, int role,
                                      MTRange range) const;
  MTDisplayPtr makeStack(const MTMathStack& stack);

  // Delimiters, inner lists and glyph construction.
  std::uint16_t findGlyphForCharacterAtIndex(std::size_t index, std::u16string_view string) const;
  std::uint16_t findGlyph(std::uint16_t glyph, double height, bool allowShortfall, GlyphMetrics& metrics) const;
  // Lays out an assembly for the target length; the glyphs, their offsets and the total length.
  struct Assembly {
    std::vector<std::uint16_t> glyphs;
    std::vector<double> offsets;
    double total = 0;
  };
  Assembly constructGlyphWithParts(const std::vector<MTGlyphPart>& parts, double target) const;
  std::shared_ptr<MTGlyphConstructionDisplay> constructGlyph(std::uint16_t glyph, double height) const;
  std::shared_ptr<MTHorizontalGlyphAssemblyDisplay> constructHorizontalGlyph(std::uint16_t glyph, double width,
                                                                             MTRange range) const;
  // The delimiter for `height`, centred on the axis. When no size variant reaches `cover`, an
  // assembly is built for the larger of the two: it can be made any length, so it never falls
  // short of what it encloses.
  MTDisplayPtr findGlyphForBoundary(std::u16string_view delimiter, double height, double cover = 0) const;
  double targetHeightForLargeDelimiterSize(std::uint64_t size) const;
  MTDisplayPtr makeLargeDelimiter(const MTLargeDelimiter& delimiter);
  MTDisplayPtr makeInner(const MTInner& inner, std::size_t index);

  // Tables.
  MTDisplayPtr makeTable(const MTMathTable& table);
  MTLineStyle cellStyleForTable(const MTMathTable& table) const;

 private:
  // The row or column of the spacing table for the type, or raises for a type it has no place for.
  static std::size_t getInterElementSpaceArrayIndexForType(MTMathAtomType type, bool row);
  void flush();
  void placeDisplay(const MTDisplayPtr& display);
  void appendDisplay(const MTDisplayPtr& display);
  void addAtomToCurrentLine(const MTMathAtomPtr& atom, const MTMathAtomPtr& previous);
  MTDisplayPtr makeTextDisplay(const MTMathAtom& atom) const;
  MTDisplayPtr makeBox(const MTMathAtom& atom) const;
  // A script of the atom at the list index, tagged as its superscript or subscript line.
  MTMathListDisplayPtr typesetScript(const MTMathListPtr& list, bool cramped, std::uint32_t type,
                                     std::size_t index) const;
  // A stack under or over a horizontal brace takes its scripts as labels, as \overbrace{…}^{…}
  // does in TeX: centred above and below it at the limit gaps, not beside it like a power.
  static bool takesLabels(const MTMathStack& stack);
  // Places the stack display and its labels from the pen, and moves the pen past the widest.
  void makeStackLabels(const MTMathAtom& atom, const MTDisplayPtr& stack);
  // Nested lists (scripts, branches, degrees, groups, colours, box contents) came finalized with
  // the list that holds them; finalizing one again would drop the separate digits of its numbers,
  // which the editor needs as caret stops.
  MTMathListDisplayPtr typeset(const MTMathListPtr& list, MTLineStyle style, bool cramped) const {
    return createLineForMathList(list, font_, style, cramped);
  }
  const MTFontMathTable& table() const { return styleFont_->mathTable(); }
  const MTFontFace& face() const { return styleFont_->ctFont(); }
  GlyphMetrics glyphMetrics(std::uint16_t glyph) const;

  // Table layout steps.
  std::vector<std::vector<MTMathListDisplayPtr>> typesetCells(const MTMathTable& table,
                                                              std::vector<double>& columnWidths) const;
  std::vector<double> columnOffsetsForTable(const MTMathTable& table, const std::vector<double>& columnWidths,
                                            double thickness, double cellMuUnit,
                                            std::vector<std::vector<double>>& vRuleXs, double& contentWidth) const;
  MTMathListDisplayPtr makeRowWithColumns(const std::vector<MTMathListDisplayPtr>& cells, const MTMathTable& table,
                                          const std::vector<double>& columnWidths,
                                          const std::vector<double>& columnOffsets) const;
  void positionRows(const std::vector<MTMathListDisplayPtr>& rows, const MTMathTable& table) const;
  std::vector<MTDisplayPtr> makeRuleDisplaysForTable(const MTMathTable& table,
                                                     const std::vector<MTMathListDisplayPtr>& rows,
                                                     const std::vector<std::vector<double>>& vRuleXs,
                                                     double contentWidth, double thickness) const;

  FontPtr font_;
  std::vector<MTDisplayPtr> displayAtoms_;
  QPointF currentPosition_;
  MTAttributedString currentLine_;
  std::vector<MTMathAtomPtr> currentAtoms_;
  MTRange currentLineIndexRange_{MTNotFound, MTNotFound};
  MTLineStyle style_ = kMTLineStyleDisplay;
  FontPtr styleFont_;
  bool cramped_;
  bool spaced_;
};
