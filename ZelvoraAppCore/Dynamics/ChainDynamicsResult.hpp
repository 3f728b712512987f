/*
 * Declares the record that carries one calculation's outcome: a list of rows in several
 * renderings, a message and status, and optional details that only some results have. Both types
 * read and write themselves through the record layer and compare by value.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Learning/RecordJSON.hpp"
#include "Learning/ReferenceContentNode.hpp"
#include "Tools/NativeMathPresentation.hpp"

namespace zelvora {

// The presented result of one calculation.
struct ChainDynamicsResult {
  // One result line; its identity is its id.
  struct Row {
    std::string id;
    std::string label;
    std::string latex;
    std::string text;
    std::optional<NativeMathPresentation> nativeMath;
    std::optional<EngineJSON> exactDetails;
    // A path.
    std::optional<std::string> exactValueURL;
    std::optional<std::vector<std::string>> wrappedLatex;

    static Row readJSON(const RecordJSON::ObjectReader& reader);
    void writeJSON(RecordJSON::ObjectWriter& writer) const;
    // Equality compares each member, not the id alone: two rows with the same id but different
    // text are unequal.
    friend bool operator==(const Row&, const Row&) = default;
  };

  std::vector<Row> rows;
  std::string message;
  std::string status;
  bool fractionAllowed = false;
  // An absent list and an empty one are different states here, and they compare as unequal.
  std::optional<std::vector<std::string>> cutStateIDs;
  std::optional<std::vector<std::string>> vectorStateIDs;
  std::optional<std::vector<std::string>> zeroMassStateIDs;
  std::optional<bool> canCycle;
  // Decimal digits, possibly beyond 64 bits.
  std::optional<std::string> minimizerCount;
  // Held as text, like the count above.
  std::optional<std::string> cutRank;
  std::optional<std::vector<ReferenceContentNode>> messageInlines;

  static ChainDynamicsResult readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;
  friend bool operator==(const ChainDynamicsResult&, const ChainDynamicsResult&) = default;
};

} // namespace zelvora
