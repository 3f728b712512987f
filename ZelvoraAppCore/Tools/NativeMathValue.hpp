#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// One value to typeset, possibly copyable. Its JSON form is stored by the dynamics results:
// {"latex", "prefixLatex"?, "exactCopy"?, "tooltip"?}, absent fields left out.
struct NativeMathValue {
  std::string latex;
  std::optional<std::string> prefixLatex;
  // The plain text that copying the value puts on the clipboard.
  std::optional<std::string> exactCopy;
  std::optional<std::string> tooltip;

  EngineJSON jsonValue() const;
  // Throws EngineJSON::DecodingError naming the member's path below path.
  static NativeMathValue fromJSON(const EngineJSON& value, const std::string& path = "");

  std::size_t hashValue() const;
  friend bool operator==(const NativeMathValue&, const NativeMathValue&) = default;
};

} // namespace zelvora

template <> struct std::hash<zelvora::NativeMathValue> {
  std::size_t operator()(const zelvora::NativeMathValue& value) const noexcept { return value.hashValue(); }
};
