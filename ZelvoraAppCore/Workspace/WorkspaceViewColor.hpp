#pragma once

#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// One colour text as a workspace's colour parser reads it.
struct WorkspaceViewColor {
  // The colour as the workspace stores it; "" when the text is not a colour.
  std::string normalized;
  // "#" and six hexadecimal digits; "" when the text is not a colour.
  std::string hex;
  // The text names the colour rather than giving its digits.
  bool isName = false;

  // A typed colour read by the named-colour table: a colour name (normalized to its canonical
  // name) or six hexadecimal digits. Never fails.
  static WorkspaceViewColor named(const std::string& text);

  // All three members required. Throws EngineJSON::DecodingError.
  static WorkspaceViewColor fromJSON(const EngineJSON& value);

  friend bool operator==(const WorkspaceViewColor&, const WorkspaceViewColor&) = default;
};

} // namespace zelvora
