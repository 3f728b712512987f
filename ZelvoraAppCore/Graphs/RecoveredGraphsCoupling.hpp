#pragma once

#include <optional>

#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsCoupling.hpp"

namespace zelvora {

// The live edge sample as a stored state keeps it: a damaged sample reads as none, so it never
// costs the record around it.
struct RecoveredGraphsCoupling {
  std::optional<GraphsCoupling> wrappedValue;

  // Never throws: a value that is no valid sample, null included, gives none.
  static RecoveredGraphsCoupling fromJSON(const EngineJSON& value);
  // The sample's own object, or null.
  EngineJSON jsonValue() const;

  friend bool operator==(const RecoveredGraphsCoupling&, const RecoveredGraphsCoupling&) = default;
};

} // namespace zelvora
