#pragma once
// JSON text and number text exactly as the JavaScript standard defines them: JSON.parse followed
// by JSON.stringify, and Number::toString with radix 10.

#include <exception>
#include <string>
#include <string_view>

namespace ChainJavaScriptJSON {

// The one failure of `normalize`; it carries no message and no position.
struct InvalidJSON : std::exception {
  const char* what() const noexcept override { return "InvalidJSON"; }
};

// Nesting deeper than this fails with InvalidJSON instead of exhausting the stack.
inline constexpr int maxNestingDepth = 512;

// One JSON document written back compactly: numbers in their canonical text (an overflowing
// number becomes null), strings escaped as JSON.stringify does, object members with array-index
// keys first in ascending order and then in order of first appearance (a repeated key keeps its
// first place and takes its last value). Throws InvalidJSON.
std::string normalize(std::string_view text);

// "NaN", "Infinity", "-Infinity", "0" for either zero, else the shortest round-trip digits laid
// out as the standard does (0.000001, 1e-7, 123456789012345680000, 1e+21).
std::string numberText(double x);

}  // namespace ChainJavaScriptJSON
