#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// What a save submits to the chain library.
struct ChainLibraryInput {
  std::string name;
  std::string nameKey;
  std::string text;
  std::string probabilityDisplay;
  // The number of nodes of the parsed chain: checked, never stored.
  std::int64_t nodeCount = 0;
  std::optional<EngineJSON> dynamicsMetadata;
  std::optional<EngineJSON> graphCoupling;

  // The JSON form: the field names as keys, absent JSON fields left out.
  EngineJSON jsonValue() const;
  // Throws EngineJSON::DecodingError.
  static ChainLibraryInput fromJSON(const EngineJSON& value);

  friend bool operator==(const ChainLibraryInput&, const ChainLibraryInput&) = default;
};

} // namespace zelvora
