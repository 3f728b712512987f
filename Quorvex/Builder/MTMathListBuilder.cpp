// The LaTeX reader of MTMathListBuilder: characters, scripts, primes, groups, styles, command
// resolution and the commands that end a list early.
#include "Builder/MTMathListBuilder.hpp"

#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTEnvProperties.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTLargeOperator.hpp"
#include "MathList/MTMacroParameterAtom.hpp"
#include "MathList/MTMathGroup.hpp"
#include "MathList/MTMathList.hpp"
#include "MathList/MTMathSpace.hpp"
#include "MathList/MTTextAtom.hpp"
#include "Support/MTException.hpp"
#include "Support/MTUnicode.hpp"

namespace {

// buildInternal tests this before it counts its own level, so 150 levels can be open and the call
// for one more fails. A builder started with enclosingLevels of 148 can open two.
constexpr std::int64_t maximumNestingDepth = 150;

// Asked after atomForCharacter has found no atom, so these characters are dropped where others
// raise the unknown-character error. NUL counts as blank here.
bool isMainLoopWhitespace(char16_t ch) {
  return ch == 0 || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u' ';
}

// These names are one character long, so "\,x" reads as the command "," and leaves "x" unread;
// other names are runs of ASCII letters.
bool isSingleCharacterCommand(char16_t ch) {
  static const std::u16string names = u"{}$#%&_| ,>;!\\";
  return names.find(ch) != std::u16string::npos;
}

bool isASCIILetter(char16_t ch) { return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'); }

// The infix fraction words and the delimiters of their fractions.
struct InfixFraction {
  // Both null or both set: stopCommand tests the left one alone before it copies the pair.
  const char16_t* left;
  const char16_t* right;
};
// The keys must also stand in stopCommands(), or requiredArgumentWithError would take such a word
// for the start of an argument.
const std::map<std::u16string, InfixFraction>& infixFractions() {
  static const std::map<std::u16string, InfixFraction> table = {
      {u"over", {nullptr, nullptr}}, {u"atop", {nullptr, nullptr}}, {u"choose", {u"(", u")"}},
      {u"brack", {u"[", u"]"}},      {u"brace", {u"{", u"}"}},
  };
  return table;
}

// Keeps the active list levels counted on every way out of a level.
class DepthGuard {
 public:
  explicit DepthGuard(std::int64_t& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  // A copy would lower the counter a second time for a single increment.
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  std::int64_t& depth_;
};

}  // namespace

// composed_ is built from chars_, not from the parameter, so chars_ must stay declared before
// composed_ in the class.
MTMathListBuilder::MTMathListBuilder(std::u16string_view string) : chars_(string), composed_(chars_) {}

// On success *error is left untouched, so the caller must judge by the returned list.
MTMathListPtr MTMathListBuilder::buildFromString(std::u16string_view string, MTParseError* error) {
  MTMathListBuilder builder(string);
  MTMathListPtr list = builder.build();
  if (!list && error && builder.error_) *error = *builder.error_;
  return list;
}

MTMathListPtr MTMathListBuilder::buildEnclosedFromString(std::u16string_view string, std::int64_t enclosingLevels,
                                                        MTParseError* error) {
  MTMathListBuilder builder(string);
  builder.recursionDepth_ = enclosingLevels;
  MTMathListPtr list = builder.build();
  if (!list && error && builder.error_) *error = *builder.error_;
  return list;
}

// A template gets a builder of its own, whose depth count starts at zero and whose error is
// dropped; the caller sees null and words its own message.
MTMathListPtr MTMathListBuilder::buildTemplate(std::u16string_view templateString) {
  MTMathListBuilder builder(templateString);
  builder.templateMode_ = true;
  return builder.build();
}

const std::unordered_set<std::u16string>& MTMathListBuilder::stopCommands() {
  static const std::unordered_set<std::u16string> names = {u"right", u"over",  u"atop", u"choose", u"brack",
                                                           u"brace", u"\\",    u"cr",   u"end"};
  return names;
}

// The error_ test is needed because buildInternal can return a list although an error is recorded:
// for "{a" the inner level reports the missing brace and still hands back its list.
MTMathListPtr MTMathListBuilder::build() {
  MTMathListPtr list = buildInternal(false);
  if (hasCharacters() && !error_) setError(kMTParseErrorUnbalancedBraces, u"Mismatched braces: " + chars_);
  return error_ ? nullptr : list;
}

// Precondition: input remains. Callers test hasCharacters() first, since running past the end is a
// programming error here and not a LaTeX error.
char16_t MTMathListBuilder::getNextCharacter() {
  MTException::require(hasCharacters(), "Retrieving character at index " + std::to_string(currentChar_) +
                                            " beyond length " + std::to_string(chars_.size()));
  return chars_[currentChar_++];
}

void MTMathListBuilder::unlookCharacter() {
  MTException::require(currentChar_ > 0, "Unlooking when at the first character.");
  --currentChar_;
}

// The result is empty when the next unit is not an ASCII letter. "alpha1" gives "alpha" and leaves
// "1"; a blank after the name is not consumed.
std::u16string MTMathListBuilder::readString() {
  const std::size_t start = currentChar_;
  while (hasCharacters() && isASCIILetter(chars_[currentChar_])) ++currentChar_;
  return chars_.substr(start, currentChar_ - start);
}

// Expects the backslash to be consumed already. The name is empty at the end of input and for
// "\1", where the "1" stays unread.
std::u16string MTMathListBuilder::readCommand() {
  if (!hasCharacters()) return u"";
  const char16_t ch = chars_[currentChar_];
  if (isSingleCharacterCommand(ch)) {
    ++currentChar_;
    return std::u16string(1, ch);
  }
  return readString();
}

// Restores the position, so the caller can still parse the command. No value means that no
// backslash follows; an empty name means that a backslash does, but no readable name after it.
std::optional<std::u16string> MTMathListBuilder::peekCommand() {
  if (!hasCharacters() || chars_[currentChar_] != u'\\') return std::nullopt;
  const std::size_t saved = currentChar_;
  ++currentChar_;
  std::u16string name = readCommand();
  currentChar_ = saved;
  return name;
}

// Skips more than blanks: every unit outside 0x21 to 0x7E goes, non-ASCII letters included. Text
// arguments therefore use skipTextArgumentSpaces instead.
void MTMathListBuilder::skipSpaces() {
  while (hasCharacters() && (chars_[currentChar_] < 0x21 || chars_[currentChar_] > 0x7E)) ++currentChar_;
}

// On a mismatch the character stays unread, but the blanks before it remain skipped.
bool MTMathListBuilder::expectCharacter(char16_t ch) {
  skipSpaces();
  if (hasCharacters() && chars_[currentChar_] == ch) {
    ++currentChar_;
    return true;
  }
  return false;
}

// Later errors are ignored, so an outer handler can report a general failure without hiding the
// precise one recorded deeper down.
void MTMathListBuilder::setError(MTParseErrorCode code, std::u16string message) {
  if (!error_) error_ = MTParseError{code, std::move(message)};
}

// With oneCharOnly the level reads a single item, as for a script or a command argument; with
// stopChar it runs up to that character and consumes it; with neither it ends at the end of input
// or at a command or "&" that closes the list.
MTMathListPtr MTMathListBuilder::buildInternal(bool oneCharOnly, char16_t stopChar) {
  MTException::require(!(oneCharOnly && stopChar), "Cannot set both oneCharOnly and stopChar.");
  if (recursionDepth_ >= maximumNestingDepth) {
    setError(kMTParseErrorNestingTooDeep, u"LaTeX nesting too deep");
    return nullptr;
  }
  const DepthGuard level(recursionDepth_);
  // Cleared on entry, set by stopCommand when an infix fraction replaces the list, and read by the
  // "{" case as soon as its group returns.
  groupWasTransformedByStopCommand_ = false;
  auto list = std::make_shared<MTMathList>();
  MTMathAtomPtr previous;

  // The atom that a superscript (or subscript) of this level attaches to.
  auto scriptTarget = [&](bool superscript) {
    // An atom takes one script of each kind: in "x_1^2" both go to x, while in "x^2^3" the second
    // "^" finds the place taken and falls through to a new empty atom.
    if (previous && !(superscript ? previous->superScript() : previous->subScript()) && previous->scriptsAllowed())
      return previous;
    previous = MTMathAtom::atomWithType(kMTMathAtomOrdinary, u"");
    list->addAtom(previous);
    return previous;
  };
  // Primes do not pass through the common tail of the loop, so they get the current font style
  // here.
  auto styledPrime = [this] {
    MTMathAtomPtr prime = MTMathAtomFactory::atomForLatexSymbolName(u"prime");
    MTException::require(prime != nullptr, "\\prime must be registered");
    prime->setFontStyle(currentFontStyle_);
    return prime;
  };

  while (true) {
    // Tested before error_, so at the end of input the list is returned even when an error stands;
    // build() turns that into null.
    if (!hasCharacters()) {
      if (stopChar == u'}')
        setError(kMTParseErrorUnbalancedBraces, u"Missing closing brace");
      else if (stopChar != 0)
        setError(kMTParseErrorCharacterExpected, u"Expected character not found: " + MTUnicode::decimal(stopChar));
      return list;
    }
    // Stops the level after a nested call has failed. The script cases rely on it, as they store
    // the result of buildInternal without testing it.
    if (error_) return nullptr;
    const char16_t ch = getNextCharacter();
    // The character is put back for the enclosing level: "x_^2" gives x an empty subscript, and
    // the outer loop then reads "^2".
    if (oneCharOnly && (ch == u'^' || ch == u'_' || ch == u'}' || ch == u'&')) {
      unlookCharacter();
      return list;
    }
    // Must come before the switch, where a closing "}" would be reported as mismatched and the "]"
    // of a root degree would be read as ordinary input.
    if (stopChar != 0 && ch == stopChar) return list;

    MTMathAtomPtr atom;
    switch (ch) {
      case u'^':
      case u'_': {
        const bool superscript = ch == u'^';
        const MTMathAtomPtr target = scriptTarget(superscript);
        MTMathListPtr script = buildInternal(true);
        if (superscript)
          target->setSuperScript(std::move(script));
        else
          target->setSubScript(std::move(script));
        continue;
      }
      case u'\'': {
        // As a one-item argument a prime stands for itself: "x^'" puts it in the superscript of x
        // and opens no further script.
        if (oneCharOnly) return MTMathList::mathListWithAtoms({styledPrime()});
        const MTMathAtomPtr target = scriptTarget(true);
        MTMathListPtr primes = MTMathList::mathListWithAtoms({styledPrime()});
        // Primes and a following power share one superscript: "f''^2" gives prime, prime, 2. Left
        // to the main loop, the "^" would find the superscript taken and start an empty atom.
        while (hasCharacters() && chars_[currentChar_] == u'\'') {
          ++currentChar_;
          primes->addAtom(styledPrime());
        }
        if (hasCharacters() && chars_[currentChar_] == u'^') {
          ++currentChar_;
          if (MTMathListPtr power = buildInternal(true)) primes->append(*power);
        }
        target->setSuperScript(primes);
        continue;
      }
      case u'{': {
        MTMathListPtr group = buildInternal(false, u'}');
        if (!group) return nullptr;
        const bool transformed = groupWasTransformedByStopCommand_;
        groupWasTransformedByStopCommand_ = false;
        // Braces around an argument, or around an infix fraction, leave no group atom: the
        // contents of "{a \over b}" go straight into this list. Other braces become an
        // MTMathGroup.
        if (oneCharOnly || transformed) {
          list->append(*group);
          // A script after the braces attaches to the last spliced atom, so "{a \over b}^2" raises
          // the fraction. With an empty group it gets an atom of its own.
          previous = group->atoms().empty() ? nullptr : group->atoms().back();
          if (oneCharOnly) return list;
          continue;
        }
        auto wrapper = std::make_shared<MTMathGroup>();
        wrapper->innerList = group;
        atom = wrapper;
        break;
      }
      case u'}':
        setError(kMTParseErrorUnbalancedBraces, u"Mismatched braces.");
        return nullptr;
      case u'&': {
        // Inside an environment the "&" ends this cell and buildTable goes on with the next one.
        // Outside, the list read so far becomes the first cell of a table without a name.
        if (currentEnv_) return list;
        MTMathAtomPtr table = buildTable(std::nullopt, std::nullopt, list, false);
        return table ? MTMathList::mathListWithAtoms({table}) : std::make_shared<MTMathList>();
      }
      case u'\\': {
        const std::u16string command = readCommand();
        if (command == u"hline") {
          if (!recordHorizontalLine()) return nullptr;
          continue;
        }
        // Null means either "not a stop command" or "failed", and the error_ test that follows
        // tells the two apart.
        if (MTMathListPtr done = stopCommand(command, list, stopChar, oneCharOnly)) return done;
        if (error_) return nullptr;
        if (applyModifier(command, previous)) continue;
        if (const auto textStyle = MTMathAtomFactory::textStyleWithName(command)) {
          MTMathAtomPtr text = textItem(*textStyle);
          if (!text) return nullptr;
          list->addAtom(text);
          previous = text;
          if (oneCharOnly) return list;
          continue;
        }
        if (const auto fontStyle = MTMathAtomFactory::fontStyleWithName(command)) {
          // The style holds for one argument and is put back before the result is tested. The
          // nested level has styled its atoms, so they are spliced in without a wrapper.
          const MTFontStyle saved = currentFontStyle_;
          currentFontStyle_ = *fontStyle;
          MTMathListPtr item = buildInternal(true);
          currentFontStyle_ = saved;
          if (!item) return nullptr;
          list->append(*item);
          previous = item->atoms().empty() ? nullptr : item->atoms().back();
          if (oneCharOnly) return list;
          continue;
        }
        atom = macroAtomForCommand(command);
        // Null without an error means that the name is no macro and may still be a built-in
        // command; null with an error must not go on to atomForCommand.
        if (!atom && error_) return nullptr;
        if (!atom) atom = atomForCommand(command);
        if (atom) atom = romanEscapeMerge(atom, command);
        if (!atom) {
          // Takes effect just when the handler returned null without recording an error, as
          // setError keeps the first one.
          setError(kMTParseErrorInternal, u"Internal error");
          return nullptr;
        }
        break;
      }
      case u'~':
        atom = MTMathAtomFactory::atomForLatexSymbolName(u" ");
        MTException::require(atom != nullptr, "Atom shouldn't be nil");
        break;
      default:
        if (ch == u'#' && templateMode_) {
          // At the end of input the digit becomes 0, which fails the range test below just as "#0"
          // does.
          const char16_t digit = hasCharacters() ? getNextCharacter() : 0;
          if (digit < u'1' || digit > u'9') {
            // A built-in template is malformed: report it instead of stopping the program.
            setError(kMTParseErrorInternal, u"Malformed #N in a built-in macro template");
            return nullptr;
          }
          atom = std::make_shared<MTMacroParameterAtom>(digit - u'0');
          break;
        }
        // Tried before the single-character lookup so that a run of non-ASCII text becomes one
        // atom. The index steps back by one because ch is already consumed.
        atom = romanUnicodeTextAt(currentChar_ - 1, oneCharOnly);
        if (!atom) atom = MTMathAtomFactory::atomForCharacter(ch);
        if (!atom) {
          if (isMainLoopWhitespace(ch)) continue;
          setError(kMTParseErrorUnknownCharacter,
                   u"Unknown character U+" + MTUnicode::hex4(ch) +
                       u" is not a valid LaTeX input character in math mode. Use the corresponding LaTeX command instead.");
          return nullptr;
        }
        break;
    }
    // The tail for newly made atoms; cases that splice a nested list skip it, since those atoms
    // were styled one level down.
    atom->setFontStyle(currentFontStyle_);
    list->addAtom(atom);
    previous = atom;
    if (oneCharOnly) return list;
  }
}

MTMathAtomPtr MTMathListBuilder::textItem(MTTextStyle style) {
  std::vector<TextSegment> segments;
  const std::optional<std::u16string> text = readTextArgumentWithSegments(&segments);
  if (!text) return nullptr;
  if (segments.empty()) return std::make_shared<MTTextAtom>(*text, style);
  // The segments hold what came before the last "\,", so the returned tail is added here: "a\,b"
  // becomes text a, a space of 3 and text b.
  segments.push_back({*text, false});
  auto group = std::make_shared<MTMathGroup>();
  for (const TextSegment& segment : segments) {
    if (segment.isSpace)
      group->innerList->addAtom(std::make_shared<MTMathSpace>(3));
    else
      group->innerList->addAtom(std::make_shared<MTTextAtom>(segment.text, style));
  }
  return group;
}

// Under the roman style an escaped character followed by combining marks ("\%" then U+0301)
// becomes one text atom of the composed sequence.
MTMathAtomPtr MTMathListBuilder::romanEscapeMerge(const MTMathAtomPtr& atom, const std::u16string& command) {
  if (atom->nucleus().empty() || currentFontStyle_ != kMTFontStyleRoman) return atom;
  const bool escaped = command == u"backslash" || command == u" " ||
                       (command.size() == 1 && MTTextAtom::latexEscapableCharacterSet().find(command[0]) != std::u16string::npos);
  if (!escaped) return atom;
  // Blanks are skipped on a copy of the position, so they stay unread unless a merge takes place.
  std::size_t position = currentChar_;
  while (position < chars_.size() && (chars_[position] == u'\t' || chars_[position] == u'\n' ||
                                      chars_[position] == u'\r' || chars_[position] == u' '))
    ++position;
  // Read the sequence over a growing sample of what follows, so a long input is not copied whole.
  const std::u16string& nucleus = atom->nucleus();
  std::size_t sample = 32;
  std::size_t length = 0;
  while (true) {
    const std::u16string text = nucleus + chars_.substr(position, sample);
    MTComposedCharacters sequences(text);
    length = sequences.sequenceAt(0).length;
    // A sequence that fills the whole sample may go on beyond it, so the sample doubles until the
    // sequence ends inside it or the input runs out.
    if (length < text.size() || position + sample >= chars_.size()) {
      if (length <= nucleus.size()) return atom;
      // The nucleus is not part of the input read here, so its length is taken off. For "%" and
      // U+0301 the sequence has length 2 and the position moves by 1.
      currentChar_ = position + length - nucleus.size();
      return std::make_shared<MTTextAtom>(text.substr(0, length), kMTTextStyleRoman);
    }
    sample *= 2;
  }
}

MTMathAtomPtr MTMathListBuilder::romanUnicodeTextAt(std::size_t index, bool singleCharacter) {
  if (currentFontStyle_ != kMTFontStyleRoman) return nullptr;
  const char16_t c = chars_[index];
  // An ASCII character without an atom is left to the main loop, which skips or reports it.
  if (c <= 0x7F && !MTMathAtomFactory::atomForCharacter(c)) return nullptr;
  if (composed_.sequenceAt(index).location != index) return nullptr;
  std::size_t end = index;
  while (end < chars_.size()) {
    const MTUnicode::Span sequence = composed_.sequenceAt(end);
    // One non-ASCII unit is enough: "e" followed by U+0301 joins the run, a plain "e" ends it.
    bool beyondASCII = false;
    for (std::size_t i = sequence.location; i < sequence.location + sequence.length; ++i)
      beyondASCII = beyondASCII || chars_[i] > 0x7F;
    if (!beyondASCII || sequence.length == 0) break;
    end = sequence.location + sequence.length;
    if (singleCharacter) break;
  }
  if (end == index) return nullptr;
  currentChar_ = end;
  return std::make_shared<MTTextAtom>(chars_.substr(index, end - index), kMTTextStyleRoman);
}

// Stricter than buildInternal(true), which would answer an empty list at the end of input or
// before "^". Macros and \boxed use it to insist on an argument.
MTMathListPtr MTMathListBuilder::requiredArgumentWithError(MTParseErrorCode code) {
  skipSpaces();
  if (!hasCharacters()) {
    setError(code, u"Missing required argument at end of input");
    return nullptr;
  }
  const char16_t next = chars_[currentChar_];
  if (next == u'&' || next == u'^' || next == u'_' || next == u'}') {
    setError(code, u"Missing required argument before '" + std::u16string(1, next) + u"'");
    return nullptr;
  }
  if (const auto command = peekCommand(); command && stopCommands().count(*command)) {
    setError(code, u"Missing required argument before \\" + *command);
    return nullptr;
  }
  return buildInternal(true);
}

// True means that the word was a modifier, even when it was misplaced; the recorded error then
// ends the parse. A null atom is allowed, as the cast simply gives null.
bool MTMathListBuilder::applyModifier(const std::u16string& modifier, const MTMathAtomPtr& atom) {
  if (modifier != u"limits" && modifier != u"nolimits") return false;
  if (auto* op = dynamic_cast<MTLargeOperator*>(atom.get()); op && atom->type() == kMTMathAtomLargeOperator)
    op->limits = modifier == u"limits";
  else
    setError(kMTParseErrorLimitsMisplaced, modifier + u" can only be applied to an operator.");
  return true;
}

MTMathListPtr MTMathListBuilder::stopCommand(const std::u16string& command, const MTMathListPtr& list, char16_t stopChar,
                                            bool oneChar) {
  if (command == u"right") {
    if (!currentInnerAtom_) {
      setError(kMTParseErrorLeftMissing, u"Missing \\left");
      return nullptr;
    }
    MTMathAtomPtr boundary = getBoundaryAtom(u"right");
    if (!boundary) return nullptr;
    // leftForCommand looks for this boundary after its list returns and takes its absence as a
    // missing \right.
    currentInnerAtom_->setRightBoundary(boundary);
    return list;
  }
  if (const auto infix = infixFractions().find(command); infix != infixFractions().end()) {
    if (oneChar) {
      setError(kMTParseErrorBadCommand, u"\\" + command + u" cannot be used in a one-character argument; wrap it in braces, e.g. x^{a \\" +
                                            command + u" b}");
      return nullptr;
    }
    auto fraction = std::make_shared<MTFraction>(command == u"over");
    if (infix->second.left) {
      fraction->leftDelimiter = infix->second.left;
      fraction->rightDelimiter = infix->second.right;
    }
    fraction->numerator = list;
    // The denominator inherits the stop character, so in "{a \over b}" it consumes the "}" and
    // this level must not look for it again.
    fraction->denominator = buildInternal(false, stopChar);
    if (error_) return nullptr;
    // Must follow the denominator, because buildInternal clears the flag on entry.
    groupWasTransformedByStopCommand_ = true;
    return MTMathList::mathListWithAtoms({fraction});
  }
  if (command == u"\\" || command == u"cr") {
    if (currentEnv_) {
      // buildTable compares this count with its own row index to learn that the cell just returned
      // was the last of its row.
      ++currentEnv_->numRows;
      return list;
    }
    MTMathAtomPtr table = buildTable(std::nullopt, std::nullopt, list, true);
    return table ? MTMathList::mathListWithAtoms({table}) : nullptr;
  }
  if (command == u"end") {
    if (!currentEnv_) {
      setError(kMTParseErrorBeginMissing, u"Missing \\begin");
      return nullptr;
    }
    const std::optional<std::u16string> name = readEnvironment();
    if (!name) return nullptr;
    if (name == currentEnv_->envName) {
      // Ends the loop of buildTable once the list returned here is stored as the last cell.
      currentEnv_->ended = true;
      return list;
    }
    setError(kMTParseErrorEnvironmentInvalid, u"Begin environment name " + currentEnv_->envName.value_or(u"") +
                                                  u" does not match end name: " + *name);
    return nullptr;
  }
  return nullptr;
}
