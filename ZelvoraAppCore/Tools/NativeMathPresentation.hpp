#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Tools/NativeMathValue.hpp"

namespace zelvora {

// A whole formula with what the formula display needs for its exact-copy regions. JSON form
// {"latex", "rowStretch"?, "cells"?, "value"?}, absent fields left out.
struct NativeMathPresentation {
  std::string latex;
  // The row stretch of a typeset matrix; absent for formulas without rows.
  std::optional<double> rowStretch;
  // The cells of a matrix or vector, row by row.
  std::optional<std::vector<std::vector<NativeMathValue>>> cells;
  // One value the whole formula stands for.
  std::optional<NativeMathValue> value;

  // The text of a matrix written from its cells: each row's cells joined by the column separator,
  // the rows by the row separator, between the prefix and the suffix.
  static constexpr std::string_view matrixPrefix = "\\left[\\;\\begin{matrix}";
  static constexpr std::string_view matrixSuffix = "\\end{matrix}\\;\\right]";
  static constexpr std::string_view matrixColumnSeparator = " & ";
  static constexpr std::string_view matrixRowSeparator = " \\\\ ";

  // Throws EngineJSON::EncodingError for a row stretch that is not finite.
  EngineJSON jsonValue() const;
  // Throws EngineJSON::DecodingError naming the member's path below path.
  static NativeMathPresentation fromJSON(const EngineJSON& value, const std::string& path = "");

  std::size_t hashValue() const;
  friend bool operator==(const NativeMathPresentation&, const NativeMathPresentation&) = default;
};

} // namespace zelvora

template <> struct std::hash<zelvora::NativeMathPresentation> {
  std::size_t operator()(const zelvora::NativeMathPresentation& value) const noexcept { return value.hashValue(); }
};
