#pragma once

#include <optional>

#include "Dynamics/ChainDynamicsInputs.hpp"
#include "Engine/EngineJSON.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// A card rebuilt from stored metadata.
struct ChainDynamicsRestoration {
  ChainDynamicsInputs inputs;
  // The engine value rebuilt from the metadata, when there is one.
  std::optional<EngineJSON> value;
  // Calculate the card again instead of showing `value`.
  bool recalculate = false;

  static ChainDynamicsRestoration readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;
};

} // namespace zelvora
