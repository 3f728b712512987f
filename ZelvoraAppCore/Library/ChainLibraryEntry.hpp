#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// One saved chain of the local library, or a sample of the catalogue.
struct ChainLibraryEntry {
  // A lower-case UUID text for entries the store creates; samples keep the catalogue's id.
  std::string id;
  std::string name;
  // The comparison key of the name, formed by whoever submitted it.
  std::string nameKey;
  // The chain's library document text.
  std::string text;
  // "fraction", "decimal" or "hide".
  std::string probabilityDisplay;
  std::optional<EngineJSON> dynamicsMetadata;
  std::optional<EngineJSON> graphCoupling;
  // 1 when created, one more at each update.
  std::int64_t revision = 1;
  std::string createdAt;
  std::string updatedAt;

  // The entry object as the library file holds it: every key, null for an absent JSON field.
  EngineJSON jsonValue() const;
  // Reads an entry object; a missing or null JSON field is absent. Throws EngineJSON::DecodingError
  // naming the member at path.
  static ChainLibraryEntry fromJSON(const EngineJSON& value, const std::string& path = "");

  // Texts compare under Unicode canonical equivalence.
  friend bool operator==(const ChainLibraryEntry& lhs, const ChainLibraryEntry& rhs);
};

} // namespace zelvora
