#pragma once
// A parse error: the code says what went wrong and the message is the English sentence shown to
// the user. Errors of the "ParseError" domain come from the LaTeX parser and from the factory's
// table builders.

#include <cstdint>
#include <string>

enum MTParseErrorCode : std::uint64_t {
  kMTParseErrorUnbalancedBraces = 1,
  kMTParseErrorBadCommand = 2,
  kMTParseErrorCharacterExpected = 3,
  kMTParseErrorDelimiterMissing = 4,
  kMTParseErrorDelimiterInvalid = 5,
  kMTParseErrorRightMissing = 6,
  kMTParseErrorLeftMissing = 7,
  kMTParseErrorEnvironmentInvalid = 8,
  kMTParseErrorBeginMissing = 10,
  kMTParseErrorEndMissing = 11,
  kMTParseErrorColumnCount = 12,
  kMTParseErrorInternal = 13,
  kMTParseErrorLimitsMisplaced = 14,
  kMTParseErrorNestingTooDeep = 15,
  kMTParseErrorUnknownCharacter = 16,
  kMTParseErrorColumnSpecMissing = 17,
  kMTParseErrorColumnSpecInvalid = 18,
  kMTParseErrorMacroArgumentMissing = 19,
};

struct MTParseError {
  static constexpr const char16_t* domain = u"ParseError";

  MTParseErrorCode code = kMTParseErrorInternal;
  std::u16string message;  // the localized description

  friend bool operator==(const MTParseError&, const MTParseError&) = default;
};
