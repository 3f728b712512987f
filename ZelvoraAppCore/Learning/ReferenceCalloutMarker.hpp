#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvora {

// One line read as a callout marker, such as ‘[example number="3"]’ or ‘[/contrast]’.
struct ReferenceCalloutMarker {
  bool isClosing = false;
  std::string name;  // "example", "aside", "note-red", "shaded" or "contrast"
  std::string title;
  std::string label;
  std::optional<std::string> number;
  std::string width = "full";    // "fit" or "full"
  std::string formula = "auto";  // "auto" or "centered"

  // The marker a trimmed line spells, or nothing.
  static std::optional<ReferenceCalloutMarker> parse(std::string_view trimmedLine);

  friend bool operator==(const ReferenceCalloutMarker&, const ReferenceCalloutMarker&) = default;
};

} // namespace zelvora
