#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvora {

// A saved-chain directive read from its body, ‘Random walk;probabilities=fraction width=480’.
struct ReferenceSavedChainDirective {
  std::string name;
  std::string probabilityDisplay = "hide"; // "fraction", "decimal" or "hide"
  std::optional<std::int64_t> width;       // 1...900
  std::optional<std::string> error;        // the first validation message

  friend bool operator==(const ReferenceSavedChainDirective&, const ReferenceSavedChainDirective&) = default;
};

} // namespace zelvora
