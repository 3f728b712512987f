#pragma once
// A built-in macro: how many arguments it takes and the LaTeX template in which "#1" to "#9"
// stand for them.

#include <cstdint>
#include <string>

struct MTMacroDefinition {
  std::uint64_t argumentCount = 0;
  std::u16string templateString;
};
