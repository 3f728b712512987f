#pragma once

#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The last saved text and settings of a working copy.
struct ChainLibraryBaseline {
  std::string text;
  std::string settings;

  EngineJSON jsonValue() const;
  // Throws EngineJSON::DecodingError.
  static ChainLibraryBaseline fromJSON(const EngineJSON& value);

  friend bool operator==(const ChainLibraryBaseline&, const ChainLibraryBaseline&) = default;
};

} // namespace zelvora
