#pragma once

#include <optional>
#include <string>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The verdict on a card's inputs for a chain.
struct ChainDynamicsValidation {
  bool canCalculate = false;
  // Shown while the inputs cannot be calculated.
  std::string message;
  std::optional<bool> fractionAllowed;
  std::optional<bool> canUseDistribution;

  static ChainDynamicsValidation readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;
};

} // namespace zelvora
