#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// One saved graph of the local library, or a sample of the graph catalogue.
struct GraphsLibraryEntry {
  // A lower-case UUID text for entries the store creates; samples keep the catalogue's id.
  std::string id;
  std::string name;
  // The comparison key of the name: trimmed and lower-cased when saved.
  std::string nameKey;
  // The graph text of the saved graph.
  std::string text;
  bool weighted = false;
  // The live edge sample of a random preset and the node ids it belongs to; absent otherwise.
  std::optional<EngineJSON> builder;
  // 1 when created, one more at each update.
  std::int64_t revision = 1;
  std::string createdAt;
  std::string updatedAt;

  // Reads a record of the library file, or a sample made into one: "nameKey" defaults to the name
  // lower-cased, a missing or null "builder" is none, "revision" must be at least 1. Any other
  // shape throws GraphLibraryError "invalid_graph" "Local graph entry is invalid.".
  static GraphsLibraryEntry fromRecord(const EngineJSON& value);
  // The record form: all nine keys, "builder" null when absent.
  EngineJSON recordValue() const;

  // The form kept inside documents and drafts: "builder" left out when absent, every other key
  // required. Throws EngineJSON::DecodingError naming the member at path.
  static GraphsLibraryEntry fromJSON(const EngineJSON& value, const std::string& path = "");
  EngineJSON jsonValue() const;

  // Texts compare under Unicode canonical equivalence.
  friend bool operator==(const GraphsLibraryEntry& lhs, const GraphsLibraryEntry& rhs);
};

} // namespace zelvora
