#pragma once
// Letters and digits take their font style as characters of the Unicode Mathematical
// Alphanumeric Symbols block (italic, bold, script, fraktur, double-struck...), which the math
// font draws directly.

#include <string>
#include <string_view>

#include "MathList/MTMathAtomType.hpp"

namespace MTStyledLetters {

// Each UTF-16 unit of the text converted by the style's mapping. Styles outside 0 to 9 raise
// "Invalid style".
std::u16string changeFont(std::u16string_view text, MTFontStyle style);

}  // namespace MTStyledLetters
