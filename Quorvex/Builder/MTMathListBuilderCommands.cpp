// The command handlers of MTMathListBuilder and the readers of their arguments: text, colours,
// dimensions, delimiters, environments and tables.
#include <algorithm>
#include <charconv>
#include <string>

#include "Builder/MTMathListBuilder.hpp"
#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTAccent.hpp"
#include "MathList/MTEnvProperties.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTLargeDelimiter.hpp"
#include "MathList/MTLargeOperator.hpp"
#include "MathList/MTMacroAtom.hpp"
#include "MathList/MTMathBox.hpp"
#include "MathList/MTMathColor.hpp"
#include "MathList/MTMathColorbox.hpp"
#include "MathList/MTMathList.hpp"
#include "MathList/MTMathSpace.hpp"
#include "MathList/MTMathStack.hpp"
#include "MathList/MTMathTable.hpp"
#include "MathList/MTOverLine.hpp"
#include "MathList/MTRadical.hpp"
#include "MathList/MTTextAtom.hpp"
#include "MathList/MTUnderLine.hpp"
#include "Support/MTUnicode.hpp"

namespace {

// One row of settings for boxForCommand, which copies the fields into an MTMathBox. The entries
// are positional and fields left out take the defaults below.
struct BoxCommand {
  // The first three say which dimensions of the content the box retains; drawChild says whether
  // the content is shown. \hphantom, for instance, keeps the width alone and draws nothing.
  bool keepWidth, keepHeight, keepDepth, drawChild;
  MTBoxHAlign hAlign = kMTBoxHAlignLeft;
  MTStrikeStyle strike = kMTStrikeStyleNone;
  bool synthParen = false;  // the content is "(" and no argument is read
  bool acceptsTB = false;   // takes an optional [t] or [b]
};

// \smash is the entry that takes an option, and \mathstrut the one that reads no argument. Several
// names share the same settings, as \llap and \mathllap do.
const std::map<std::u16string, BoxCommand>& boxCommands() {
  static const std::map<std::u16string, BoxCommand> table = {
      {u"phantom", {true, true, true, false}},
      {u"hphantom", {true, false, false, false}},
      {u"vphantom", {false, true, true, false}},
      {u"mathstrut", {false, true, true, false, kMTBoxHAlignLeft, kMTStrikeStyleNone, true}},
      {u"smash", {true, false, false, true, kMTBoxHAlignLeft, kMTStrikeStyleNone, false, true}},
      {u"llap", {false, true, true, true, kMTBoxHAlignRight}},
      {u"mathllap", {false, true, true, true, kMTBoxHAlignRight}},
      {u"rlap", {false, true, true, true, kMTBoxHAlignLeft}},
      {u"mathrlap", {false, true, true, true, kMTBoxHAlignLeft}},
      {u"clap", {false, true, true, true, kMTBoxHAlignCenter}},
      {u"mathclap", {false, true, true, true, kMTBoxHAlignCenter}},
      {u"cancel", {true, true, true, true, kMTBoxHAlignLeft, kMTStrikeStyleCancel}},
      {u"bcancel", {true, true, true, true, kMTBoxHAlignLeft, kMTStrikeStyleBCancel}},
      {u"xcancel", {true, true, true, true, kMTBoxHAlignLeft, kMTStrikeStyleXCancel}},
      {u"sout", {true, true, true, true, kMTBoxHAlignLeft, kMTStrikeStyleSout}},
  };
  return table;
}

struct LargeDelimiterCommand {
  MTMathAtomType mathClass;
  std::uint64_t size;
};

const std::map<std::u16string, LargeDelimiterCommand>& largeDelimiterCommands() {
  // Built once by combining four words with four suffixes into 16 names: "bigl" is an opening
  // delimiter of size 1, "Biggm" a relation of size 4.
  static const std::map<std::u16string, LargeDelimiterCommand> table = [] {
    std::map<std::u16string, LargeDelimiterCommand> commands;
    const std::pair<const char16_t*, std::uint64_t> sizes[] = {{u"big", 1}, {u"Big", 2}, {u"bigg", 3}, {u"Bigg", 4}};
    const std::pair<const char16_t*, MTMathAtomType> classes[] = {
        {u"", kMTMathAtomOrdinary}, {u"l", kMTMathAtomOpen}, {u"r", kMTMathAtomClose}, {u"m", kMTMathAtomRelation}};
    for (const auto& [word, size] : sizes)
      for (const auto& [suffix, mathClass] : classes) commands[std::u16string(word) + suffix] = {mathClass, size};
    return commands;
  }();
  return table;
}

// Settings for fractionForCommand. A null delimiter leaves the one that the new MTFraction already
// has.
struct FractionCommand {
  bool hasRule;
  // Copied unchanged into styleOverride.
  std::uint64_t style;
  const char16_t* leftDelim = nullptr;
  const char16_t* rightDelim = nullptr;
  bool continued = false;
  bool acceptsAlign = false;
};

const std::map<std::u16string, FractionCommand>& fractionMacroCommands() {
  static const std::map<std::u16string, FractionCommand> table = {
      {u"frac", {true, 0}},
      {u"dfrac", {true, 1}},
      {u"tfrac", {true, 2}},
      {u"binom", {false, 0, u"(", u")"}},
      {u"dbinom", {false, 1, u"(", u")"}},
      {u"tbinom", {false, 2, u"(", u")"}},
      {u"cfrac", {true, 1, nullptr, nullptr, true, true}},
  };
  return table;
}

// Spacing commands and whether they take "em" besides "mu".
const std::map<std::u16string, bool>& spacingCommands() {
  static const std::map<std::u16string, bool> table = {{u"kern", true},   {u"hspace", true}, {u"hskip", true},
                                                       {u"mkern", false}, {u"mskip", false}, {u"mspace", false}};
  return table;
}

// These environments read a braced argument between the name and the body, and buildTable later
// checks the body against it.
bool takesArgument(const std::u16string& environment) { return environment == u"alignedat" || environment == u"array"; }

// A table without a name has no environment value, which compares unequal to "array", so \hline is
// refused there too.
bool allowsHorizontalLines(const std::optional<std::u16string>& environment) { return environment == u"array"; }

bool isHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Blanks inside the text are kept, and a text of blanks alone becomes empty.
std::u16string trimmedOfWhitespaceAndNewlines(std::u16string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && MTUnicode::isWhitespaceOrNewline(text[begin])) ++begin;
  while (end > begin && MTUnicode::isWhitespaceOrNewline(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

// Shared by three failures: no opening brace, no closing brace, and an argument that is not a
// positive whole number.
const std::u16string alignedatMessage = u"alignedat requires a numeric argument, e.g. \\begin{alignedat}{2}";

// Twice a decimal number written without leading zeros, digit by digit.
std::u16string doubledDecimal(const std::u16string& digits) {
  std::u16string doubled(digits.size(), u'0');
  int carry = 0;
  // Runs from the last digit to the first; testing before the decrement keeps the unsigned index
  // from wrapping. For "75", 5 gives 0 with carry 1, then 7 gives 15, so 5 with carry 1, and the
  // result is "150".
  for (std::size_t i = digits.size(); i-- > 0;) {
    const int sum = 2 * (digits[i] - u'0') + carry;
    doubled[i] = static_cast<char16_t>(u'0' + sum % 10);
    carry = sum / 10;
  }
  // The carry is at most 1, since 2 * 9 + 1 is 19, so a single leading "1" is enough.
  return carry != 0 ? u"1" + doubled : doubled;
}

}  // namespace

// Registered symbols are looked up first and win over the handlers below. A handler starts right
// after the command name and consumes its own arguments; a name that none of them knows is an
// error.
MTMathAtomPtr MTMathListBuilder::atomForCommand(const std::u16string& command) {
  if (MTMathAtomPtr symbol = MTMathAtomFactory::atomForLatexSymbolName(command)) return symbol;
  if (command == u"operatorname") {
    bool limits = false;
    // The star must follow the name directly, as no blanks are skipped before it.
    if (hasCharacters() && chars_[currentChar_] == u'*') {
      ++currentChar_;
      limits = true;
    }
    // Without a segment list the reader cannot split the text at "\,", so that escape must pass
    // the test for escapable characters instead.
    const std::optional<std::u16string> text = readTextArgumentWithSegments(nullptr);
    if (!text) return nullptr;
    return MTMathAtomFactory::operatorWithName(*text, limits);
  }
  if (command == u"boxed") {
    auto box = std::make_shared<MTMathBox>();
    box->drawChild = box->keepDepth = box->keepHeight = box->keepWidth = box->drawFrame = true;
    // An empty place after \boxed is an error, unlike after an accent or \overline, where
    // buildInternal(true) may give an empty list.
    box->innerList = requiredArgumentWithError(kMTParseErrorCharacterExpected);
    return box->innerList ? box : nullptr;
  }
  if (const auto delimiter = largeDelimiterCommands().find(command); delimiter != largeDelimiterCommands().end()) {
    const MTMathAtomPtr boundary = getBoundaryAtom(command);
    if (!boundary) return nullptr;
    // The nucleus of the boundary atom is the glyph; class and size come from the table, so
    // "\bigl(" and "\bigr(" differ in class alone.
    return std::make_shared<MTLargeDelimiter>(boundary->nucleus(), delimiter->second.mathClass, delimiter->second.size);
  }
  if (fractionMacroCommands().count(command)) return fractionForCommand(command);
  if (std::shared_ptr<MTAccent> accent = MTMathAtomFactory::accentWithName(command)) {
    // A failed argument is stored as it is; the main loop sees error_ before it reads further, or
    // build() does at the end of input.
    accent->innerList = buildInternal(true);
    return accent;
  }
  if (command == u"sqrt") {
    auto radical = std::make_shared<MTRadical>();
    if (hasCharacters()) {
      // The "[" must follow directly. In "\sqrt[3]{x}" the degree list ends at "]" and consumes
      // it; another character is put back to start the radicand.
      if (getNextCharacter() == u'[')
        radical->degree = buildInternal(false, u']');
      else
        unlookCharacter();
    }
    radical->radicand = buildInternal(true);
    return radical;
  }
  if (command == u"left") return leftForCommand();
  if (command == u"overline") {
    auto over = std::make_shared<MTOverLine>();
    over->innerList = buildInternal(true);
    return over;
  }
  if (command == u"underline") {
    auto under = std::make_shared<MTUnderLine>();
    under->innerList = buildInternal(true);
    return under;
  }
  // stackForCommand repeats this lookup and dereferences it, so it must not be called for a name
  // that fails here.
  if (MTMathAtomFactory::stackCommandSpec(command)) return stackForCommand(command);
  if (command == u"begin") {
    const std::optional<std::u16string> environment = readEnvironment();
    if (!environment) return nullptr;
    // The environment name goes to buildTable unchecked; the atom factory judges it after the body
    // has been read.
    if (!takesArgument(*environment)) return buildTable(environment, std::nullopt, nullptr, false);
    const std::optional<std::u16string> argument = readEnvironmentArgument(*environment);
    if (!argument) return nullptr;
    return buildTable(environment, argument, nullptr, false);
  }
  if (command == u"color" || command == u"textcolor" || command == u"colorbox") {
    const std::optional<std::u16string> color = readColor();
    if (!color) return nullptr;
    std::shared_ptr<MTColoredAtom> colored;
    // Both kinds are filled through MTColoredAtom, so the command decides the type made here and
    // nothing else.
    if (command == u"colorbox")
      colored = std::make_shared<MTMathColorbox>();
    else
      colored = std::make_shared<MTMathColor>();
    colored->colorString = *color;
    colored->innerList = buildInternal(true);
    return colored;
  }
  if (const auto spacing = spacingCommands().find(command); spacing != spacingCommands().end()) {
    // \hspace* is accepted and gives the same space as \hspace. Blanks are allowed before the
    // star.
    if (command == u"hspace") {
      skipSpaces();
      if (hasCharacters() && chars_[currentChar_] == u'*') ++currentChar_;
    }
    // The table value says whether "em" is accepted for this command.
    const std::optional<double> mu = readDimensionIntoMu(spacing->second, command);
    if (!mu) return nullptr;
    return std::make_shared<MTMathSpace>(*mu);
  }
  if (boxCommands().count(command)) return boxForCommand(command);
  setError(kMTParseErrorBadCommand, u"Invalid command \\" + command);
  return nullptr;
}

// Expects a name from fractionMacroCommands(); at() throws for another one.
MTMathAtomPtr MTMathListBuilder::fractionForCommand(const std::u16string& command) {
  const FractionCommand& entry = fractionMacroCommands().at(command);
  auto fraction = std::make_shared<MTFraction>(entry.hasRule);
  fraction->styleOverride = entry.style;
  if (entry.acceptsAlign) {
    MTNumeratorAlignment alignment = kMTNumeratorAlignmentCenter;
    // A true result says just that a "[" was found, so the error must be tested before the
    // alignment is used.
    if (readOptionalAlignment(alignment)) {
      if (error_) return nullptr;
      fraction->numeratorAlignment = alignment;
    }
  }
  fraction->isContinuedFraction = entry.continued;
  // The two calls must keep this order, as they consume the input one after the other: "\frac12"
  // gives 1 over 2.
  fraction->numerator = buildInternal(true);
  fraction->denominator = buildInternal(true);
  if (entry.leftDelim) fraction->leftDelimiter = entry.leftDelim;
  if (entry.rightDelim) fraction->rightDelimiter = entry.rightDelim;
  return fraction;
}

MTMathAtomPtr MTMathListBuilder::leftForCommand() {
  // Pairs can be nested, and stopCommand finds the atom that a \right closes through
  // currentInnerAtom_, so the outer one is kept aside.
  const std::shared_ptr<MTInner> saved = currentInnerAtom_;
  auto inner = std::make_shared<MTInner>();
  currentInnerAtom_ = inner;
  MTMathAtomPtr left = getBoundaryAtom(u"left");
  if (!left) return nullptr;
  inner->setLeftBoundary(left);
  // Read without a stop character: the list normally ends when stopCommand meets \right and sets
  // the right boundary.
  inner->innerList = buildInternal(false);
  // The list may also end at the end of input, or at "&" or a row end inside a table, and then no
  // boundary has been set.
  if (!inner->rightBoundary()) {
    setError(kMTParseErrorRightMissing, u"Missing \\right");
    return nullptr;
  }
  // From here a \right belongs to the outer pair again: in "\left( \left[ a \right] \right)" the
  // last one must close the "(".
  currentInnerAtom_ = saved;
  return inner;
}

MTMathAtomPtr MTMathListBuilder::stackForCommand(const std::u16string& command) {
  const MTMathStackCommandSpec& spec = *MTMathAtomFactory::stackCommandSpec(command);
  auto stack = std::make_shared<MTMathStack>();
  // Start with the fixed constructions of the command; an annotation argument read below replaces
  // the one on its side.
  stack->over = spec.overConstruction;
  stack->under = spec.underConstruction;
  MTMathListPtr base;
  // The roles follow the order in which the arguments are written, so the same loop serves
  // commands that take the base first or last.
  for (const std::uint64_t role : spec.argRoles) {
    MTMathListPtr argument = buildInternal(true);
    // Both tests are needed, since a level that meets the end of input can return a list along
    // with an error.
    if (error_ || !argument) return nullptr;
    if (role == MTMathStackCommandSpec::base)
      base = stack->innerList = argument;
    else if (role == MTMathStackCommandSpec::overAnnotation)
      stack->over = MTMathStackConstruction::adoptingList(argument);
    else if (role == MTMathStackCommandSpec::underAnnotation)
      stack->under = MTMathStackConstruction::adoptingList(argument);
  }
  // Must follow the loop, because an inherited class depends on the base read there.
  stack->displayClass = spec.inheritsClass ? MTMathAtomFactory::inheritedDisplayClassForBase(base) : spec.displayClass;
  return stack;
}

MTMathAtomPtr MTMathListBuilder::boxForCommand(const std::u16string& command) {
  const BoxCommand& entry = boxCommands().at(command);
  auto box = std::make_shared<MTMathBox>();
  box->keepWidth = entry.keepWidth;
  box->keepHeight = entry.keepHeight;
  box->keepDepth = entry.keepDepth;
  box->drawChild = entry.drawChild;
  box->hAlign = entry.hAlign;
  box->strikeStyle = entry.strike;
  // The box is complete without input, so what follows the command stays for the main loop.
  if (entry.synthParen) {
    box->innerList = MTMathList::mathListWithAtoms({MTMathAtomFactory::atomForCharacter(u'(')});
    return box;
  }
  if (entry.acceptsTB && hasCharacters()) {
    if (getNextCharacter() == u'[') {
      // Searches for the first "]" without parsing, so the option is plain text and not math.
      const std::size_t close = chars_.find(u']', currentChar_);
      if (close == std::u16string::npos) {
        currentChar_ = chars_.size();
        setError(kMTParseErrorCharacterExpected, u"Expected character not found: ]");
        return nullptr;
      }
      // A view into chars_, which does not change during the parse, so it stays valid when
      // currentChar_ moves on.
      std::u16string_view option(chars_.data() + currentChar_, close - currentChar_);
      while (!option.empty() && (option.front() == u' ' || option.front() == u'\t')) option.remove_prefix(1);
      while (!option.empty() && (option.back() == u' ' || option.back() == u'\t')) option.remove_suffix(1);
      currentChar_ = close + 1;
      // "\smash[t]" gives up the height and keeps the depth, "[b]" does the reverse. Another
      // option is consumed and ignored, so both stay given up as in the table.
      if (option == u"t") {
        box->keepHeight = false;
        box->keepDepth = true;
      } else if (option == u"b") {
        box->keepHeight = true;
        box->keepDepth = false;
      }
    } else {
      unlookCharacter();
    }
  }
  box->innerList = buildInternal(true);
  return box;
}

// Null without an error means that the command is no macro. Arguments are read from this input
// first; then the template is parsed by a separate builder, and both go into the macro atom
// unmerged.
MTMathAtomPtr MTMathListBuilder::macroAtomForCommand(const std::u16string& command) {
  const MTMacroDefinition* definition = MTMathAtomFactory::macroDefinitionForCommand(command);
  if (!definition) return nullptr;
  std::vector<MTMathListPtr> arguments;
  for (std::uint64_t i = 0; i < definition->argumentCount; ++i) {
    MTMathListPtr argument = requiredArgumentWithError(kMTParseErrorMacroArgumentMissing);
    if (!argument || error_) return nullptr;
    arguments.push_back(std::move(argument));
  }
  const MTMathListPtr templateExpression = buildTemplate(definition->templateString);
  if (!templateExpression) {
    // The template builder records its error in itself, so without this the caller would see null
    // and no error and go on to try built-in commands.
    setError(kMTParseErrorBadCommand, u"Template for \\" + command + u" failed to parse");
    return nullptr;
  }
  return std::make_shared<MTMacroAtom>(command, arguments, templateExpression);
}

// Unlike skipSpaces this stops at non-ASCII characters, which are valid text and must not be lost.
void MTMathListBuilder::skipTextArgumentSpaces() {
  while (hasCharacters() && MTUnicode::isWhitespaceOrNewline(chars_[currentChar_])) ++currentChar_;
}

// Returns the text after the last split, or the whole text when there was none; earlier pieces are
// in segments. For "{a\,b}" segments holds a and a space entry, and the result is "b". No value
// means that an error is recorded.
std::optional<std::u16string> MTMathListBuilder::readTextArgumentWithSegments(std::vector<TextSegment>* segments) {
  skipTextArgumentSpaces();
  if (!hasCharacters()) {
    setError(kMTParseErrorCharacterExpected, u"Missing argument for \\text*");
    return std::nullopt;
  }
  const char16_t first = getNextCharacter();
  // Without a brace the argument is one token, so segments stays empty.
  if (first != u'{') return readUnbracedTextTokenStartingWith(first);
  const std::u16string& escapable = MTTextAtom::latexEscapableCharacterSet();
  std::u16string text;
  // Counts inner braces, which must balance but do not enter the text: "{a{b}c}" gives "abc". The
  // "}" met at depth 0 closes the argument.
  std::int64_t depth = 0;
  while (hasCharacters()) {
    const char16_t ch = getNextCharacter();
    if (ch == u'{') {
      ++depth;
    } else if (ch == u'}') {
      if (depth == 0) return text;
      --depth;
    } else if (ch == u'$') {
      setError(kMTParseErrorBadCommand, u"$ is not allowed inside \\text*");
      return std::nullopt;
    } else if (ch == u'\\') {
      if (!hasCharacters()) {
        setError(kMTParseErrorUnbalancedBraces, u"Trailing \\ inside \\text*");
        return std::nullopt;
      }
      const char16_t escaped = getNextCharacter();
      if (escaped == u' ') {
        text += u' ';
      } else if (escaped == u',' && segments) {
        // The text so far is stored before the space entry, even when it is empty, and collection
        // starts afresh.
        segments->push_back({text, false});
        segments->push_back({u"", true});
        text.clear();
      } else if (escapable.find(escaped) != std::u16string::npos) {
        // The character enters the text without its backslash. An escaped brace comes through here
        // and so does not change the depth.
        text += escaped;
      } else {
        setError(kMTParseErrorBadCommand, u"Unsupported escape \\" + std::u16string(1, escaped) + u" in \\text* body");
        return std::nullopt;
      }
    } else {
      text += ch;
    }
  }
  // Reached when the input ends before the closing brace; the text collected so far is discarded.
  setError(kMTParseErrorUnbalancedBraces, u"Unmatched { in \\text* body");
  return std::nullopt;
}

// Expects first to be consumed already. It returns the text of one token: a character, an escaped
// character or the nucleus of a symbol command.
std::optional<std::u16string> MTMathListBuilder::readUnbracedTextTokenStartingWith(char16_t first) {
  if (first == u'$') {
    setError(kMTParseErrorBadCommand, u"$ is not allowed inside \\text*");
    return std::nullopt;
  }
  if (first == u'&' || first == u'^' || first == u'_' || first == u'}') {
    // These characters belong to the surrounding math, so the position goes back to them before
    // the error is recorded.
    unlookCharacter();
    setError(kMTParseErrorCharacterExpected, u"Missing argument for \\text*");
    return std::nullopt;
  }
  if (first == u'\\') {
    if (!hasCharacters()) {
      setError(kMTParseErrorUnbalancedBraces, u"Trailing \\ after \\text*");
      return std::nullopt;
    }
    const std::u16string command = readCommand();
    if (command == u" ") return command;
    if (command.size() == 1 && MTTextAtom::latexEscapableCharacterSet().find(command[0]) != std::u16string::npos)
      return command;
    // A symbol serves as text through its nucleus; one with an empty nucleus has nothing to show
    // and is refused.
    if (const MTMathAtomPtr symbol = MTMathAtomFactory::atomForLatexSymbolName(command); symbol && !symbol->nucleus().empty())
      return symbol->nucleus();
    setError(kMTParseErrorBadCommand, u"Unsupported command \\" + command + u" as \\text* argument");
    return std::nullopt;
  }
  std::u16string token(1, first);
  // A high surrogate takes the low one after it, so a character outside the 16-bit range is not
  // cut in half. A unit without its partner is returned alone.
  if (first >= 0xD800 && first <= 0xDBFF && hasCharacters() && chars_[currentChar_] >= 0xDC00 &&
      chars_[currentChar_] <= 0xDFFF)
    token += getNextCharacter();
  return token;
}

std::optional<std::u16string> MTMathListBuilder::readColor() {
  if (!expectCharacter(u'{')) {
    setError(kMTParseErrorCharacterExpected, u"Missing {");
    return std::nullopt;
  }
  skipSpaces();
  const std::size_t start = currentChar_;
  while (hasCharacters() && chars_[currentChar_] != u'}') ++currentChar_;
  const std::u16string color = chars_.substr(start, currentChar_ - start);
  if (!expectCharacter(u'}')) {
    setError(kMTParseErrorCharacterExpected, u"Missing }");
    return std::nullopt;
  }
  // "#" with three or six hex digits, so "#a1b" and "#a1b2c3" pass. Blanks before the "}" count as
  // part of the text, and "{#fff }" fails with length 5.
  bool valid = (color.size() == 4 || color.size() == 7) && color[0] == u'#';
  for (std::size_t i = 1; valid && i < color.size(); ++i) valid = isHexDigit(color[i]);
  if (!valid) {
    setError(kMTParseErrorBadCommand, u"Invalid color: " + color);
    return std::nullopt;
  }
  return color;
}

// Reads a sign, a number and a two-letter unit, with optional braces around them: "-2mu" and
// "{1.5em}" are both accepted. On failure the error names the command passed in.
std::optional<double> MTMathListBuilder::readDimensionIntoMu(bool allowEm, const std::u16string& command) {
  skipSpaces();
  bool braced = false;
  if (hasCharacters() && chars_[currentChar_] == u'{') {
    ++currentChar_;
    braced = true;
  }
  skipSpaces();
  double sign = 1;
  if (hasCharacters() && (chars_[currentChar_] == u'-' || chars_[currentChar_] == u'+')) {
    // Kept apart from the digits because std::from_chars does not accept a leading plus sign.
    sign = chars_[currentChar_] == u'-' ? -1 : 1;
    ++currentChar_;
  }
  std::string number;
  bool digits = false;
  // A second point ends the number: "1.2.3mu" stops after "1.2", and ".3" is then refused as a
  // unit.
  bool point = false;
  while (hasCharacters()) {
    const char16_t c = chars_[currentChar_];
    if (c >= u'0' && c <= u'9') {
      digits = true;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
    number += static_cast<char>(c);
    ++currentChar_;
  }
  double value = 0;
  // An amount too large for a double is no length either.
  if (!digits || std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc()) {
    setError(kMTParseErrorBadCommand, u"\\" + command + u" expects a length");
    return std::nullopt;
  }
  skipSpaces();
  // Near the end of input this gives fewer than two units, and advancing by its real size keeps
  // the position within the input.
  const std::u16string unit = chars_.substr(currentChar_, 2);
  currentChar_ += unit.size();
  double factor = 1;
  if (unit == u"em") {
    if (!allowEm) {
      setError(kMTParseErrorBadCommand, u"\\" + command + u" expects mu units");
      return std::nullopt;
    }
    // One em is 18 mu, so "1.5em" gives 27 and "-0.5em" gives -9.
    factor = 18;
  } else if (unit != u"mu") {
    setError(kMTParseErrorBadCommand, u"\\" + command + u" expects em or mu units, got: " + unit);
    return std::nullopt;
  }
  if (braced && !expectCharacter(u'}')) {
    setError(kMTParseErrorBadCommand, u"\\" + command + u" missing closing brace");
    return std::nullopt;
  }
  return factor * sign * value;
}

std::optional<std::u16string> MTMathListBuilder::readDelimiter() {
  skipSpaces();
  if (!hasCharacters()) return std::nullopt;
  const char16_t ch = getNextCharacter();
  if (ch != u'\\') return std::u16string(1, ch);
  const std::u16string name = readCommand();
  // Without this "\|" and a plain "|" would arrive under the same name. Other commands go by their
  // name without the backslash, and a plain character is its own name.
  return name == u"|" ? u"||" : name;
}

// The command serves for the messages alone. A delimiter missing at the end of input and one the
// factory does not know get different error codes.
MTMathAtomPtr MTMathListBuilder::getBoundaryAtom(const std::u16string& command) {
  const std::optional<std::u16string> name = readDelimiter();
  if (!name) {
    setError(kMTParseErrorDelimiterMissing, u"Missing delimiter for \\" + command);
    return nullptr;
  }
  MTMathAtomPtr boundary = MTMathAtomFactory::boundaryAtomForDelimiterName(*name);
  if (!boundary) setError(kMTParseErrorDelimiterInvalid, u"Invalid delimiter for \\" + command + u": " + *name);
  return boundary;
}

// Used for both \begin and \end. The name consists of ASCII letters, so another character before
// the brace, such as a star, is reported as a missing "}".
std::optional<std::u16string> MTMathListBuilder::readEnvironment() {
  if (!expectCharacter(u'{')) {
    setError(kMTParseErrorCharacterExpected, u"Missing {");
    return std::nullopt;
  }
  skipSpaces();
  std::u16string name = readString();
  if (!expectCharacter(u'}')) {
    setError(kMTParseErrorCharacterExpected, u"Missing }");
    return std::nullopt;
  }
  return name;
}

std::optional<std::u16string> MTMathListBuilder::readEnvironmentArgument(const std::u16string& environment) {
  const bool array = environment == u"array";
  if (!expectCharacter(u'{')) {
    if (array)
      setError(kMTParseErrorColumnSpecMissing, u"array environment requires a column specification");
    else
      setError(kMTParseErrorBadCommand, alignedatMessage);
    return std::nullopt;
  }
  // Everything up to the first "}" is taken as raw text, so the argument cannot hold braces of its
  // own. buildTable checks the contents later.
  const std::size_t start = currentChar_;
  while (hasCharacters() && chars_[currentChar_] != u'}') ++currentChar_;
  const std::u16string argument = chars_.substr(start, currentChar_ - start);
  if (!expectCharacter(u'}')) {
    if (array)
      setError(kMTParseErrorColumnSpecInvalid, u"array column specification is missing a closing brace");
    else
      setError(kMTParseErrorBadCommand, alignedatMessage);
    return std::nullopt;
  }
  return trimmedOfWhitespaceAndNewlines(argument);
}

bool MTMathListBuilder::interpretArrayColumnSpec(std::u16string_view spec, std::vector<std::int64_t>& alignments,
                                                 std::vector<std::int64_t>& verticalLines) {
  // Line counts belong to the gaps around the columns, so there is one more entry than there are
  // columns. "|c|r" gives the alignments c, r and the counts 1, 1, 0.
  verticalLines.assign(1, 0);
  for (const char16_t c : spec) {
    if (c == u'\t' || c == u'\n' || c == u'\r' || c == u' ') continue;
    if (c == u'l' || c == u'c' || c == u'r') {
      alignments.push_back(c == u'l' ? kMTColumnAlignmentLeft : c == u'c' ? kMTColumnAlignmentCenter : kMTColumnAlignmentRight);
      verticalLines.push_back(0);
    } else if (c == u'|') {
      ++verticalLines.back();
    } else {
      setError(kMTParseErrorColumnSpecInvalid, u"Unsupported array column specifier: " + std::u16string(1, c));
      return false;
    }
  }
  // A specification of bars and blanks alone, such as "||", gets past the loop and is refused
  // here.
  if (alignments.empty()) {
    setError(kMTParseErrorColumnSpecInvalid, u"array environment must declare at least one column");
    return false;
  }
  return true;
}

// Takes exactly "[l]", "[c]" or "[r]" with no blanks. Without a "[" the character is put back,
// alignment is left alone and the numerator can be read next.
bool MTMathListBuilder::readOptionalAlignment(MTNumeratorAlignment& alignment) {
  if (!hasCharacters()) return false;
  if (getNextCharacter() != u'[') {
    unlookCharacter();
    return false;
  }
  const std::u16string unterminated = u"Unterminated optional alignment for \\cfrac";
  if (!hasCharacters()) {
    setError(kMTParseErrorBadCommand, unterminated);
    return true;
  }
  const char16_t letter = getNextCharacter();
  if (letter == u'l') {
    alignment = kMTNumeratorAlignmentLeft;
  } else if (letter == u'c') {
    alignment = kMTNumeratorAlignmentCenter;
  } else if (letter == u'r') {
    alignment = kMTNumeratorAlignmentRight;
  } else {
    setError(kMTParseErrorBadCommand, u"Invalid alignment for \\cfrac: '" + std::u16string(1, letter) + u"' (expected l, c, or r)");
    return true;
  }
  if (!hasCharacters()) {
    setError(kMTParseErrorBadCommand, unterminated);
    return true;
  }
  const char16_t close = getNextCharacter();
  if (close != u']')
    setError(kMTParseErrorBadCommand, u"Expected ']' to close \\cfrac alignment, got '" + std::u16string(1, close) + u"'");
  return true;
}

// Serves \begin with an environment name and no firstList, and a bare "&" or row end with the list
// read before it as first cell. newRow says that a row end, not "&", followed that cell.
MTMathAtomPtr MTMathListBuilder::buildTable(const std::optional<std::u16string>& environment,
                                            const std::optional<std::u16string>& argument, const MTMathListPtr& firstList,
                                            bool newRow) {
  // Tables can be nested in cells; the outer environment returns once this table is done, so that
  // a following "&" or \end belongs to it.
  const std::shared_ptr<MTEnvProperties> saved = currentEnv_;
  auto env = std::make_shared<MTEnvProperties>(environment);
  env->argument = argument;
  currentEnv_ = env;
  MTMathAtomFactory::Rows rows(1);
  std::size_t row = 0;
  std::size_t column = 0;
  if (firstList) {
    rows[0].push_back(firstList);
    column = 1;
    if (newRow) {
      env->numRows = 1;
      rows.emplace_back();
      row = 1;
      column = 0;
    }
  }
  // A pass reads one cell, which ends at "&", a row end, \end or the end of input. "&" leaves no
  // mark, while the other two commands change env.
  while (!env->ended && hasCharacters()) {
    MTMathListPtr cell = buildInternal(false);
    if (!cell) return nullptr;
    if (rows[row].size() <= column) rows[row].resize(column + 1);
    rows[row][column] = cell;
    // stopCommand raised the count while this cell was read, so the cell was the last of its row
    // and the next one starts a new row.
    if (env->numRows > static_cast<std::int64_t>(row)) {
      row = static_cast<std::size_t>(env->numRows);
      if (rows.size() <= row) rows.resize(row + 1);
      rows[row].clear();
      column = 0;
    } else {
      ++column;
    }
  }
  // A table without a name has no \end and simply runs to the end of input.
  if (environment && !env->ended) {
    setError(kMTParseErrorEndMissing, u"Missing \\end");
    return nullptr;
  }
  if (environment == u"array" && !rows.empty()) {
    bool hasAtoms = false;
    for (const MTMathListPtr& cell : rows.back()) hasAtoms = hasAtoms || (cell && !cell->atoms().empty());
    if (!hasAtoms) rows.pop_back();
  }
  if (environment == u"alignedat") {
    const std::u16string digits = argument.value_or(u"");
    const bool allDigits =
        !digits.empty() && std::ranges::all_of(digits, [](char16_t c) { return c >= u'0' && c <= u'9'; });
    // Leading zeros do not count; the value may be longer than any integer type holds.
    const std::u16string value = allDigits ? digits.substr(std::min(digits.find_first_not_of(u'0'), digits.size()))
                                           : std::u16string();
    // Empty for a missing or non-numeric argument and also for "0" or "000", since nothing is left
    // after the leading zeros. "02" becomes "2".
    if (value.empty()) {
      setError(kMTParseErrorBadCommand, alignedatMessage);
      return nullptr;
    }
    std::size_t longest = 0;
    for (const auto& r : rows) longest = std::max(longest, r.size());
    // The columns come in pairs, so "{2}" asks for a longest row of exactly 4 cells. The numbers
    // are compared as decimal text, so a long argument cannot overflow.
    if (doubledDecimal(value) != MTUnicode::decimal(static_cast<std::int64_t>(longest))) {
      setError(kMTParseErrorColumnCount, u"alignedat declares {" + value + u"} (" + doubledDecimal(value) +
                                             u" columns) but a row has " +
                                             MTUnicode::decimal(static_cast<std::int64_t>(longest)) + u" columns");
      return nullptr;
    }
  }
  MTMathAtomPtr table;
  MTParseError factoryError;
  if (environment == u"array") {
    std::vector<std::int64_t> alignments;
    std::vector<std::int64_t> verticalLines;
    // The specification is read after the body, so an error inside a cell is reported before one
    // in the column letters.
    if (!interpretArrayColumnSpec(argument.value_or(u""), alignments, verticalLines)) return nullptr;
    table = MTMathAtomFactory::arrayTableWithAlignments(alignments, verticalLines, env->hLines, rows, &factoryError);
  } else {
    table = MTMathAtomFactory::tableWithEnvironment(environment, rows, &factoryError);
  }
  // The factory's own error is passed on when it gave no table and nothing was recorded earlier.
  if (table || error_)
    currentEnv_ = saved;
  else
    setError(factoryError.code, factoryError.message);
  return table;
}

bool MTMathListBuilder::recordHorizontalLine() {
  if (!currentEnv_ || !allowsHorizontalLines(currentEnv_->envName)) {
    setError(kMTParseErrorBadCommand, u"\\hline is only valid inside an array environment");
    return false;
  }
  const auto boundary = static_cast<std::size_t>(currentEnv_->numRows);
  // Rows without a line in between are filled with zero.
  if (currentEnv_->hLines.size() <= boundary) currentEnv_->hLines.resize(boundary + 1, 0);
  ++currentEnv_->hLines[boundary];
  return true;
}
