#pragma once

#include <cstdint>
#include <string>

namespace zelvora {

// An exact rational shown in the exact-value window: the decimal digits of its numerator (with
// "-" for a negative value) and denominator, and their digit counts.
struct WorkspaceExactValueDetails {
  std::string numerator;
  std::string denominator;
  std::int64_t numeratorDigits = 0;
  std::int64_t denominatorDigits = 0;

  // A pretty-printed JSON object with the four members.
  std::string jsonText() const;

  friend bool operator==(const WorkspaceExactValueDetails&, const WorkspaceExactValueDetails&) = default;
};

} // namespace zelvora
