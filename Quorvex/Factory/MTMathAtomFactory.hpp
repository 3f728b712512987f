#pragma once
// The engine's vocabulary: the symbol commands with their aliases and reverse names, the atoms of
// plain characters, accents, delimiters, font and text styles, macros, stack commands and the
// environments that tables are set up for. Command names are kept without the backslash. Tables
// are built once per process on first use; afterwards lookups only read (registering symbols or
// macros must not run while other threads read).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Builder/MTParseError.hpp"
#include "Factory/MTMacroDefinition.hpp"
#include "Factory/MTMathStackCommandSpec.hpp"
#include "MathList/MTMathAtom.hpp"

class MTAccent;
class MTFraction;
class MTLargeOperator;
class MTMathStack;
class MTRadical;

class MTMathAtomFactory {
 public:
  MTMathAtomFactory() = delete;

  using Names = std::unordered_map<std::u16string, std::u16string>;
  // Nucleus, then atom type, to command name.
  using ReverseSymbolTable = std::unordered_map<std::u16string, std::map<MTMathAtomType, std::u16string>>;
  using Rows = std::vector<std::vector<MTMathListPtr>>;

  // Ready-made atoms.
  static MTMathAtomPtr times();
  static MTMathAtomPtr divide();
  static MTMathAtomPtr placeholder();
  static std::shared_ptr<MTFraction> placeholderFraction();
  static std::shared_ptr<MTRadical> placeholderRadical();
  static std::shared_ptr<MTRadical> placeholderSquareRoot();
  static std::shared_ptr<MTLargeOperator> operatorWithName(const std::u16string& name, bool limits);
  // The fraction holds the given lists themselves.
  static std::shared_ptr<MTFraction> fractionWithNumerator(MTMathListPtr numerator, MTMathListPtr denominator);
  static std::shared_ptr<MTFraction> fractionWithNumeratorStr(std::u16string_view numerator, std::u16string_view denominator);

  // The atom of one typed or parsed UTF-16 unit, or null ("-" is the minus sign, ":" the ratio
  // sign; outside printable ASCII only ϵ has an atom).
  static MTMathAtomPtr atomForCharacter(char16_t ch);
  // The atoms of the units that have one, in order.
  static MTMathListPtr mathListForCharacters(std::u16string_view chars);

  // Symbols. Lookups hand out copies, never the stored atoms.
  static MTMathAtomPtr atomForLatexSymbolName(const std::u16string& symbolName);
  // The shortest (then alphabetically first) name of a symbol with the atom's nucleus and type; a
  // unary operator falls back to the binary operator's name.
  static std::optional<std::u16string> latexSymbolNameForAtom(const MTMathAtom& atom);
  static void addLatexSymbol(const std::u16string& name, const MTMathAtomPtr& atom);
  static std::vector<std::u16string> supportedLatexSymbolNames();
  static const std::unordered_map<std::u16string, MTMathAtomPtr>& supportedLatexSymbols();
  static const Names& aliases();
  static const ReverseSymbolTable& textToLatexSymbolNames();

  // Accents, delimiters, font and text styles.
  static const Names& accents();
  static const Names& accentValueToName();
  static const Names& delimiters();
  static const Names& delimValueToName();
  static const std::unordered_map<std::u16string, MTFontStyle>& fontStyles();
  static const std::unordered_map<std::u16string, MTTextStyle>& textStyles();
  static std::shared_ptr<MTAccent> accentWithName(const std::u16string& name);
  static std::optional<std::u16string> accentName(const MTAccent& accent);
  static MTMathAtomPtr boundaryAtomForDelimiterName(const std::u16string& name);
  static std::optional<std::u16string> delimiterNameForBoundaryAtom(const MTMathAtom& boundary);
  static std::optional<MTFontStyle> fontStyleWithName(const std::u16string& name);
  static std::u16string fontNameForStyle(MTFontStyle style);
  static std::optional<MTTextStyle> textStyleWithName(const std::u16string& name);
  // Internal inconsistency above kMTTextStyleTypewriter.
  static std::u16string commandNameForTextStyle(MTTextStyle style);

  // Macros and stack commands.
  static const std::unordered_map<std::u16string, MTMacroDefinition>& macros();
  static const MTMacroDefinition* macroDefinitionForCommand(const std::u16string& name);
  // Registers or replaces a macro; more than 9 arguments, or a template that refers to a
  // missing one, is an internal inconsistency.
  static void addMacro(const std::u16string& name, std::uint64_t argumentCount, const std::u16string& templateString);
  // False when a "#" (not last) is not followed by a digit 1 to argumentCount.
  static bool templateReferencesOnlyArgumentsUpTo(std::u16string_view templateString, std::uint64_t argumentCount);
  static const std::unordered_map<std::u16string, MTMathStackCommandSpec>& stackCommands();
  static const MTMathStackCommandSpec* stackCommandSpec(const std::u16string& name);
  static std::shared_ptr<MTMathStack> stackAtomForCommand(const std::u16string& name);
  // The type of a lone binary operator or relation, else Ordinary.
  static MTMathAtomType inheritedDisplayClassForBase(const MTMathListPtr& base);
  static const Names& stackCommandReverseTable();
  static std::optional<std::u16string> stackCommandForStack(const MTMathStack& stack);

  // Environments. Both answer null on failure and store the error when one is asked for.
  static MTMathAtomPtr tableWithEnvironment(const std::optional<std::u16string>& environment, const Rows& rows,
                                            MTParseError* error);
  static MTMathAtomPtr arrayTableWithAlignments(const std::vector<std::int64_t>& alignments,
                                                const std::optional<std::vector<std::int64_t>>& verticalLines,
                                                const std::optional<std::vector<std::int64_t>>& horizontalLines,
                                                const Rows& rows, MTParseError* error);

  // The rule shared by every reverse table: the shorter name wins, then the one that does not
  // compare greater.
  static bool reverseNamePrefers(const std::u16string& candidate, const std::u16string* stored);
};
