#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Engine/ChainSourceError.hpp"

namespace zelvora::testing {

// A text measure where every character is 0.6 of the font size wide.
inline std::optional<double> fixedWidth(const std::vector<std::string>& lines, double fontSize) {
  std::size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  return static_cast<double>(widest) * fontSize * 0.6;
}

// Calls `operation` and gives the ChainSourceError's message, or "" when it succeeds.
inline std::string sourceError(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ChainSourceError& error) {
    return error.message();
  }
  return "";
}

} // namespace zelvora::testing
