/*
 * Reads and writes a list of problem records as a JSON object whose single key is "problems".
 * Decoding goes through the RecordJSON codec to readJSON, so one bad record fails the whole
 * fixture.
 */
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "Learning/ProblemRecord.hpp"
#include "Learning/RecordHasher.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// A captured list of problem records.
struct ProblemUIFixture {
  std::vector<ProblemRecord> problems;

  // Decodes a fixture from JSON bytes; EngineJSON::DecodingError on failure.
  static ProblemUIFixture decode(std::string_view bytes) { return RecordJSON::decode<ProblemUIFixture>(bytes); }

  static ProblemUIFixture readJSON(const RecordJSON::ObjectReader& reader) {
    return ProblemUIFixture{reader.required<std::vector<ProblemRecord>>("problems")};
  }
  void writeJSON(RecordJSON::ObjectWriter& writer) const { writer.field("problems", problems); }

  // Hashes the list's length and then its records in order, so equal fixtures hash alike.
  std::size_t hashValue() const {
    RecordHasher hasher;
    hasher.add(problems);
    return hasher.value();
  }
  friend bool operator==(const ProblemUIFixture&, const ProblemUIFixture&) = default;
};

} // namespace zelvora
