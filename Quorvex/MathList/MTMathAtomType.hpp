#pragma once
// The classes of math atoms (TeX's atom types) and the small enumerations that atoms carry: font
// and text styles, line styles, strikes, box alignment and the numerator alignment of fractions.
// The enumerations are open: any value of the underlying type may be stored.

#include <cstddef>
#include <cstdint>
#include <string>

enum MTMathAtomType : std::uint64_t {
  kMTMathAtomOrdinary = 1,
  kMTMathAtomNumber = 2,
  kMTMathAtomVariable = 3,
  kMTMathAtomLargeOperator = 4,
  kMTMathAtomBinaryOperator = 5,
  kMTMathAtomUnaryOperator = 6,
  kMTMathAtomRelation = 7,
  kMTMathAtomOpen = 8,
  kMTMathAtomClose = 9,
  kMTMathAtomFraction = 10,
  kMTMathAtomRadical = 11,
  kMTMathAtomPunctuation = 12,
  kMTMathAtomPlaceholder = 13,
  kMTMathAtomInner = 14,
  kMTMathAtomUnderline = 15,
  kMTMathAtomOverline = 16,
  kMTMathAtomAccent = 17,
  kMTMathAtomStack = 18,
  kMTMathAtomText = 19,
  kMTMathAtomBox = 20,
  kMTMathAtomOrdGroup = 21,
  kMTMathAtomMacro = 22,
  kMTMathAtomBoundary = 101,
  kMTMathAtomSpace = 201,
  kMTMathAtomStyle = 202,
  kMTMathAtomColor = 203,
  kMTMathAtomColorbox = 204,
  kMTMathAtomTable = 1001,
};

// The printed name of a type ("Large Operator", "Ord Group"); values without a name print as
// "Ordinary".
std::u16string MTMathAtomTypeName(MTMathAtomType type);

enum MTFontStyle : std::uint64_t {
  kMTFontStyleDefault = 0,
  kMTFontStyleRoman = 1,
  kMTFontStyleBold = 2,
  kMTFontStyleCaligraphic = 3,
  kMTFontStyleTypewriter = 4,
  kMTFontStyleItalic = 5,
  kMTFontStyleSansSerif = 6,
  kMTFontStyleFraktur = 7,
  kMTFontStyleBlackboard = 8,
  kMTFontStyleBoldItalic = 9,
};

enum MTTextStyle : std::uint64_t {
  kMTTextStyleRoman = 0,
  kMTTextStyleBold = 1,
  kMTTextStyleItalic = 2,
  kMTTextStyleSansSerif = 3,
  kMTTextStyleTypewriter = 4,
};

enum MTLineStyle : std::uint32_t {
  kMTLineStyleDisplay = 0,
  kMTLineStyleText = 1,
  kMTLineStyleScript = 2,
  kMTLineStyleScriptScript = 3,
  kMTLineStyleInherit = 0xFFFFFFFFu,  // the style of the surroundings
};

enum MTStrikeStyle : std::uint64_t {
  kMTStrikeStyleNone = 0,
  kMTStrikeStyleCancel = 1,
  kMTStrikeStyleBCancel = 2,
  kMTStrikeStyleXCancel = 3,
  kMTStrikeStyleSout = 4,
};

enum MTBoxHAlign : std::uint64_t {
  kMTBoxHAlignLeft = 0,
  kMTBoxHAlignCenter = 1,
  kMTBoxHAlignRight = 2,
};

enum MTNumeratorAlignment : std::uint64_t {
  kMTNumeratorAlignmentCenter = 0,
  kMTNumeratorAlignmentLeft = 1,
  kMTNumeratorAlignmentRight = 2,
};

// A run of positions: the positions a finalized atom stands for, or a run of atoms of one list.
struct MTRange {
  std::size_t location = 0;
  std::size_t length = 0;
  friend bool operator==(const MTRange&, const MTRange&) = default;
};
