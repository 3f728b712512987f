#pragma once

#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// One exact weight prepared for display: its LaTeX and whether it is shown rounded.
struct ChainMatrixWeight {
  std::string latex;
  bool approximate = false;

  // {"approximate", "latex"}.
  EngineJSON jsonValue() const;
  // Both members required. Throws EngineJSON::DecodingError.
  static ChainMatrixWeight fromJSON(const EngineJSON& value);

  friend bool operator==(const ChainMatrixWeight&, const ChainMatrixWeight&) = default;
};

} // namespace zelvora
