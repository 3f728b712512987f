// Character runs and the spacing between neighbouring atoms.
#include <QtGlobal>
#include <cmath>

#include "Support/MTComposedCharacters.hpp"
#include "Support/MTException.hpp"
#include "Support/MTUnicode.hpp"
#include "Typesetter/MTTypesetter.hpp"

namespace {

// Space kinds: 0 none, 1 thin, 2 thin but not in scripts, 3 medium but not in scripts, 4 thick but
// not in scripts, -1 a pair that cannot occur.
constexpr int kInvalid = -1;
// The row is the left atom and the column the right one. The radical has a row but no column,
// since on the right it must be looked up as ordinary. An ordinary atom before a binary operator
// reads row 0, column 2, which is 3, a medium space.
constexpr int interElementSpaces[9][8] = {
    // Ordinary, Large Op, Binary, Relation, Open, Close, Punct, Fraction/Inner on the right
    {0, 1, 3, 4, 0, 0, 0, 2},                                      // Ordinary
    {1, 1, kInvalid, 4, 0, 0, 0, 2},                               // Large Operator
    {3, 3, kInvalid, kInvalid, 3, kInvalid, kInvalid, 3},          // Binary Operator
    {4, 4, kInvalid, 0, 4, 0, 0, 4},                               // Relation
    {0, 0, kInvalid, 0, 0, 0, 0, 0},                               // Open
    {0, 1, 3, 4, 0, 0, 0, 2},                                      // Close
    {2, 2, kInvalid, 2, 2, 2, 2, 2},                               // Punctuation
    {2, 1, 3, 4, 2, 0, 2, 2},                                      // Fraction/Inner
    {3, 2, 3, 4, 0, 0, 0, 2},                                      // Radical
};

// The size counts too, because advances and corrections scale with it.
bool sameFont(const MTFontFace& a, const MTFontFace& b) { return a.sameFace(b) && a.size() == b.size(); }

// Joins a surrogate pair into one code point and returns a lone unit as it is. D835 DC65 gives
// 0x10000 + (0x35 << 10) + 0x65 = 0x1D465. The index must lie inside the text.
char32_t codePointAt(std::u16string_view text, std::size_t index) {
  const char16_t unit = text[index];
  if (unit >= 0xD800 && unit < 0xDC00 && index + 1 < text.size() && text[index + 1] >= 0xDC00 && text[index + 1] < 0xE000) {
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[index + 1] - 0xDC00);
  }
  return unit;
}

// The glyph of every code point of the text in the face, or nothing when one has none.
std::optional<std::vector<std::uint16_t>> glyphsFor(const MTFontFace& face, std::u16string_view text) {
  std::vector<std::uint16_t> glyphs;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = codePointAt(text, i);
    const std::uint16_t glyph = face.glyphForCharacter(c);
    if (glyph == 0) return std::nullopt;
    glyphs.push_back(glyph);
    // A code point above 0xFFFF took two units, so both are stepped over.
    i += c > 0xFFFF ? 2 : 1;
  }
  return glyphs;
}

// ′ ″ ‴ ‵ ‶ ‷ ⁗
bool isPrime(char16_t c) { return (c >= 0x2032 && c <= 0x2037) || c == 0x2057; }

// Only ASCII letters and digits and the capital Greek range qualify. Characters stored as
// surrogate pairs never match, so they keep their font.
bool isRoutable(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
         (c >= 0x0391 && c <= 0x03A9);
}

}  // namespace

// Maps an atom type to its row or column in interElementSpaces. Types with no class of their own
// there, such as text, colours and placeholders, are spaced as ordinary; a type not listed throws
// instead of reading outside the table.
std::size_t MTTypesetter::getInterElementSpaceArrayIndexForType(MTMathAtomType type, bool row) {
  switch (type) {
    case kMTMathAtomOrdinary:
    case kMTMathAtomPlaceholder:
    case kMTMathAtomText:
    case kMTMathAtomColor:
    case kMTMathAtomColorbox:
      return 0;
    case kMTMathAtomLargeOperator:
      return 1;
    case kMTMathAtomBinaryOperator:
      return 2;
    case kMTMathAtomRelation:
      return 3;
    case kMTMathAtomOpen:
      return 4;
    case kMTMathAtomClose:
      return 5;
    case kMTMathAtomPunctuation:
      return 6;
    case kMTMathAtomFraction:
    case kMTMathAtomInner:
      return 7;
    case kMTMathAtomRadical:
      if (row) return 8;
      throw MTException(MTException::Kind::internalInconsistency,
                        "Interelement space undefined for radical on the right. Treat radical as ordinary.");
    default:
      throw MTException(MTException::Kind::internalInconsistency,
                        "Interelement space undefined for type " + std::to_string(type));
  }
}

// The styles are ordered, so one comparison covers script style and everything smaller. Kind 3 is
// 4 mu in text and 0 in a script, while the thin space of kind 1 stays 3 mu everywhere.
int MTTypesetter::getSpacingInMu(int kind) const {
  const bool scripts = style_ >= kMTLineStyleScript;
  switch (kind) {
    case 0:
      return 0;
    case 1:
      return 3;
    case 2:
      return scripts ? 0 : 3;
    case 3:
      return scripts ? 0 : 4;
    case 4:
      return scripts ? 0 : 5;
    default:
      return -1;
  }
}

double MTTypesetter::getInterElementSpace(MTMathAtomType left, MTMathAtomType right) const {
  const int kind = interElementSpaces[getInterElementSpaceArrayIndexForType(left, true)]
                                     [getInterElementSpaceArrayIndexForType(right, false)];
  if (kind == kInvalid) {
    // A pair the finalized list should not hold; it gets no space and typesetting goes on.
    qWarning("Invalid space between %llu and %llu", static_cast<unsigned long long>(left),
             static_cast<unsigned long long>(right));
    return 0;
  }
  const int mu = getSpacingInMu(kind);
  // A mu is scaled by the font's unit: an ordinary atom before a relation has kind 4, hence 5
  // times muUnit outside scripts.
  return mu > 0 ? mu * table().muUnit() : 0;
}

// Puts the space straight into the pen. Atoms joining a character run get theirs in
// addAtomToCurrentLine instead, where it may have to become kerning.
void MTTypesetter::addInterElementSpace(const MTMathAtomPtr& previous, MTMathAtomType currentType) {
  if (previous) {
    currentPosition_.rx() += getInterElementSpace(previous->type(), currentType);
  } else if (spaced_) {
    currentPosition_.rx() += getInterElementSpace(kMTMathAtomOpen, currentType);
  }
}

// Appends the atom to the open run, stamps fonts on its characters, then adds italic corrections,
// which depend on those fonts. Atoms without scripts leave the run open for the next one; scripts
// close it at once.
void MTTypesetter::addAtomToCurrentLine(const MTMathAtomPtr& atom, const MTMathAtomPtr& previous) {
  if (previous) {
    const double space = getInterElementSpace(previous->type(), atom->type());
    // An empty run has no character to carry kerning, so the space moves the point where the run
    // will start.
    if (currentLine_.empty()) {
      currentPosition_.rx() += space;
    } else if (space > 0) {
      // The space stays inside the run as kerning after its last character.
      currentLine_.addKern(MTComposedCharacters(currentLine_.string()).sequenceAt(currentLine_.length() - 1).location,
                           space);
    }
  }
  const bool editor = styleFont_->editorNumeralCTFont().has_value();
  const bool placeholder = atom->type() == kMTMathAtomPlaceholder;
  MTTextAttributes attributes;
  std::u16string text = atom->nucleus();
  if (placeholder) {
    if (editor) text = u"c";
    attributes.foregroundColor = placeholderColor();
  }
  // Taken before the append, so the range covers just the new characters. Its length comes from
  // text, which for a placeholder may differ from the nucleus.
  const std::size_t start = currentLine_.length();
  currentLine_.append(text, attributes);
  const MTRange range{start, text.size()};
  if (editor && placeholder) {
    currentLine_.setFont(range, *styleFont_->editorNumeralCTFont());
    for (std::size_t i = start; i < start + text.size(); ++i) currentLine_.attributesAt(i).editorNumeralRun = true;
  } else {
    currentLine_.setFont(range, face());
  }
  if (editor && !placeholder) {
    // Rounds down to a 64th: size 20 gives 0.18, or 11.52 sixty-fourths, so the margin is 11/64 =
    // 0.171875.
    const double margin = std::floor(styleFont_->fontSize() * 0.009 * 64) / 64;
    for (std::size_t i = start; i < start + text.size(); ++i) {
      const char16_t c = currentLine_.string()[i];
      if (c != u'.' && (c < u'0' || c > u'9')) continue;
      auto& attributes = currentLine_.attributesAt(i);
      attributes.font = *styleFont_->editorNumeralCTFont();
      attributes.editorNumeralRun = true;
      // A decimal point takes the numeral font but no margin. A digit gets twice the margin as
      // kerning after it and records the single margin in its attributes.
      if (c != u'.') {
        currentLine_.addKern(i, 2 * margin);
        attributes.editorDigitMargin = margin;
      }
    }
  }
  if (style_ >= kMTLineStyleScript) {
    // A math font's prime is the raised mark of 5′ at text size; in a script it takes the
    // alternate drawn for scripts, a full prime that the script's shift puts at letter height.
    for (std::size_t i = start; i < start + text.size(); ++i) {
      if (isPrime(currentLine_.string()[i])) {
        currentLine_.attributesAt(i).scriptAlternate = style_ == kMTLineStyleScript ? 1 : 2;
      }
    }
  }
  if (atom->type() == kMTMathAtomOrdinary && atom->fontStyle() == kMTFontStyleItalic) {
    applyMathitFontToRoutableCharactersInRange(range);
  }
  applyItalicCorrectionsInRange(range, *atom);
  // MTNotFound marks a run with no atoms yet. Later atoms only lengthen the range, which relies on
  // their arriving in list order.
  if (currentLineIndexRange_.location == MTNotFound) {
    currentLineIndexRange_ = atom->indexRange();
  } else {
    currentLineIndexRange_.length += atom->indexRange().length;
  }
  // A fused atom is recorded as the atoms it was made from, so the display refers to those.
  if (atom->fusedAtoms().empty()) {
    currentAtoms_.push_back(atom);
  } else {
    currentAtoms_.insert(currentAtoms_.end(), atom->fusedAtoms().begin(), atom->fusedAtoms().end());
  }
  if (atom->subScript() || atom->superScript()) {
    double delta = 0;
    // An empty nucleus added no character, so the last one in the run, if there is one, belongs to
    // another atom and its correction must not be used.
    if (!atom->nucleus().empty()) {
      delta = italicCorrectionInCurrentLineAtIndex(
          MTComposedCharacters(currentLine_.string()).sequenceAt(currentLine_.length() - 1).location);
    }
    // The correction has to be read before this call, which empties the run.
    const auto line = addDisplayLine();
    // The run left out the last character's correction. A superscript alone gets it here as a
    // shift of the pen; with a subscript present the pen stays put and makeScripts receives the
    // value.
    if (delta > 0 && !atom->subScript()) currentPosition_.rx() += delta;
    makeScripts(*atom, line, atom->indexRange().location + atom->indexRange().length - 1, delta);
  }
}

void MTTypesetter::applyMathitFontToRoutableCharactersInRange(MTRange range) {
  const std::u16string& text = currentLine_.string();
  for (std::size_t i = range.location; i < range.location + range.length && i < text.size(); ++i) {
    if (isRoutable(text[i])) currentLine_.attributesAt(i).font = styleFont_->mathitCTFont();
  }
}

// Requires that a font was set at the index, so a character appended without one raises an error
// here instead of being measured in the wrong face. The reference points into the run and should
// not be kept while the run changes.
const MTFontFace& MTTypesetter::faceInCurrentLineAtIndex(std::size_t index) const {
  const bool stamped = index < currentLine_.length() && currentLine_.attributesAt(index).font.has_value();
  MTException::require(stamped, "No font stamped at index " + std::to_string(index) + " of '" +
                                    MTUnicode::toUTF8(currentLine_.string()) + "'");
  return *currentLine_.attributesAt(index).font;
}

// Uses the font's math table for the main face and the overhang of the ink for other faces: ink
// ending at 6.5 with an advance of 6 gives 0.5. Editor numerals and characters without a glyph
// give 0.
double MTTypesetter::italicCorrectionInCurrentLineAtIndex(std::size_t index) const {
  const MTFontFace& font = faceInCurrentLineAtIndex(index);
  const auto& numerals = styleFont_->editorNumeralCTFont();
  if (numerals && sameFont(font, *numerals) && currentLine_.attributesAt(index).editorNumeralRun) return 0;
  const auto sequence = MTComposedCharacters(currentLine_.string()).sequenceAt(index);
  const auto glyphs =
      glyphsFor(font, std::u16string_view(currentLine_.string()).substr(sequence.location, sequence.length));
  if (!glyphs || glyphs->empty()) return 0;
  if (sameFont(font, face())) return table().getItalicCorrection(glyphs->front());
  const auto box = font.boundingRect(glyphs->front());
  // Ink that ends inside the advance would give a negative value; it counts as no correction.
  return std::max(0.0, box.x + box.width - font.advance(glyphs->front()));
}

void MTTypesetter::applyItalicCorrectionsInRange(MTRange range, const MTMathAtom& atom) {
  const std::size_t end = std::min(range.location + range.length, currentLine_.length());
  const bool hasScripts = atom.subScript() || atom.superScript();
  const bool slanted = atom.fontStyle() == kMTFontStyleDefault || atom.fontStyle() == kMTFontStyleCaligraphic ||
                       atom.fontStyle() == kMTFontStyleItalic || atom.fontStyle() > kMTFontStyleBlackboard;
  MTComposedCharacters sequences(currentLine_.string());
  for (std::size_t at = range.location; at < end;) {
    const auto sequence = sequences.sequenceAt(at);
    const std::size_t next = sequence.location + sequence.length;
    const bool hasSuccessor = next < end;
    // The last character of an atom with scripts hands its correction to the scripts.
    if (!hasSuccessor && hasScripts) break;
    const MTFontFace& font = faceInCurrentLineAtIndex(sequence.location);
    // A character is corrected at the end of the atom, before a change of font, or when it is
    // slanted in the main face. In a word set wholly in another face only the last letter
    // qualifies, so its inner letters keep their natural spacing.
    const bool corrected = !hasSuccessor || !sameFont(faceInCurrentLineAtIndex(next), font) ||
                           (sameFont(font, face()) && slanted);
    if (corrected) {
      const double correction = italicCorrectionInCurrentLineAtIndex(sequence.location);
      if (correction != 0) currentLine_.addKern(sequence.location, correction);
    }
    at = next;
  }
}

// Turns the open run into a display at the pen and starts a new one. The display takes the pen's
// position before the pen moves on, and text, atoms and range are reset together, so that the next
// atom begins a fresh range.
std::shared_ptr<MTCTLineDisplay> MTTypesetter::addDisplayLine() {
  auto line = std::make_shared<MTCTLineDisplay>(currentLine_, currentPosition_, currentLineIndexRange_, styleFont_,
                                                currentAtoms_);
  displayAtoms_.push_back(line);
  currentPosition_.rx() += line->width();
  currentLine_ = MTAttributedString();
  currentAtoms_.clear();
  currentLineIndexRange_ = {MTNotFound, MTNotFound};
  return line;
}
