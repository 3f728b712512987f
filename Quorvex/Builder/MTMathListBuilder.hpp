#pragma once
// Reads LaTeX math into a math list and writes a math list back as LaTeX that reads the same.
//
// The reader is a recursive-descent parser over the UTF-16 units of its input. One builder parses
// one string once; bad LaTeX never raises: the first error is kept and the parse answers null.
// Nesting is bounded (150 active list levels), so hostile input cannot exhaust the stack.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Builder/MTParseError.hpp"
#include "MathList/MTMathAtom.hpp"
#include "Support/MTComposedCharacters.hpp"

class MTInner;
struct MTEnvProperties;

class MTMathListBuilder {
 public:
  explicit MTMathListBuilder(std::u16string_view string);

  // The list, or null when parsing failed (the error is stored when asked for).
  static MTMathListPtr buildFromString(std::u16string_view string, MTParseError* error = nullptr);
  // The list of a piece of a larger formula, read as though `enclosingLevels` list levels held it,
  // so that its nesting is bounded as it would be in place.
  static MTMathListPtr buildEnclosedFromString(std::u16string_view string, std::int64_t enclosingLevels,
                                               MTParseError* error = nullptr);
  // A built-in macro template, where "#1" to "#9" are parameters; null when it fails.
  static MTMathListPtr buildTemplate(std::u16string_view templateString);
  // "right", "over", "atop", "choose", "brack", "brace", the backslash (the command "\\"), "cr", "end".
  static const std::unordered_set<std::u16string>& stopCommands();

  // Parses the whole input once.
  MTMathListPtr build();
  const std::optional<MTParseError>& error() const { return error_; }

  // The LaTeX of a list (empty for null): each atom's own form, its font-style wrapper (shared by
  // neighbours of one style) and its scripts, always braced, superscript first.
  static std::u16string mathListToString(const MTMathListPtr& list);
  // The delimiter of a boundary atom as written after "\left" or "\right"; empty for an atom
  // that is not a boundary or a glyph without a name.
  static std::u16string delimToString(const MTMathAtom& delimiter);
  // Space amounts in mu with a command of their own.
  static const std::map<int, std::u16string>& spaceToCommands();
  // Line styles 0 to 3 and their command names.
  static const std::map<MTLineStyle, std::u16string>& styleToCommands();

 private:
  struct TextSegment {
    std::u16string text;
    bool isSpace = false;  // a "\," (3 mu)
  };

  // The reader.
  bool hasCharacters() const { return currentChar_ < chars_.size(); }
  char16_t getNextCharacter();
  void unlookCharacter();
  std::u16string readCommand();
  std::u16string readString();
  std::optional<std::u16string> peekCommand();
  void skipSpaces();
  bool expectCharacter(char16_t ch);
  void setError(MTParseErrorCode code, std::u16string message);

  // The grammar.
  MTMathListPtr buildInternal(bool oneCharOnly, char16_t stopChar = 0);
  MTMathListPtr requiredArgumentWithError(MTParseErrorCode code);
  MTMathAtomPtr romanUnicodeTextAt(std::size_t index, bool singleCharacter);
  MTMathAtomPtr romanEscapeMerge(const MTMathAtomPtr& atom, const std::u16string& command);
  MTMathListPtr stopCommand(const std::u16string& command, const MTMathListPtr& list, char16_t stopChar, bool oneChar);
  bool applyModifier(const std::u16string& modifier, const MTMathAtomPtr& atom);
  MTMathAtomPtr textItem(MTTextStyle style);

  // Commands and their arguments.
  MTMathAtomPtr atomForCommand(const std::u16string& command);
  MTMathAtomPtr macroAtomForCommand(const std::u16string& command);
  MTMathAtomPtr fractionForCommand(const std::u16string& command);
  MTMathAtomPtr leftForCommand();
  MTMathAtomPtr stackForCommand(const std::u16string& command);
  MTMathAtomPtr boxForCommand(const std::u16string& command);
  std::optional<std::u16string> readTextArgumentWithSegments(std::vector<TextSegment>* segments);
  std::optional<std::u16string> readUnbracedTextTokenStartingWith(char16_t first);
  void skipTextArgumentSpaces();
  std::optional<std::u16string> readColor();
  std::optional<double> readDimensionIntoMu(bool allowEm, const std::u16string& command);
  std::optional<std::u16string> readDelimiter();
  MTMathAtomPtr getBoundaryAtom(const std::u16string& command);
  std::optional<std::u16string> readEnvironment();
  std::optional<std::u16string> readEnvironmentArgument(const std::u16string& environment);
  bool interpretArrayColumnSpec(std::u16string_view spec, std::vector<std::int64_t>& alignments,
                                std::vector<std::int64_t>& verticalLines);
  // Absent when no "[" follows; otherwise the alignment, or absent content with an error recorded.
  bool readOptionalAlignment(MTNumeratorAlignment& alignment);
  MTMathAtomPtr buildTable(const std::optional<std::u16string>& environment, const std::optional<std::u16string>& argument,
                           const MTMathListPtr& firstList, bool newRow);
  bool recordHorizontalLine();

  std::u16string chars_;
  std::size_t currentChar_ = 0;
  MTComposedCharacters composed_;
  std::shared_ptr<MTInner> currentInnerAtom_;
  std::shared_ptr<MTEnvProperties> currentEnv_;
  MTFontStyle currentFontStyle_ = kMTFontStyleDefault;
  std::int64_t recursionDepth_ = 0;
  bool templateMode_ = false;
  bool groupWasTransformedByStopCommand_ = false;
  std::optional<MTParseError> error_;
};
