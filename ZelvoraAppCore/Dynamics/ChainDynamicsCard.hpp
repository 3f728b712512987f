#pragma once

#include <cstdint>
#include <string>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// One card of the dynamics calculator's catalogue; its identity is its card key.
struct ChainDynamicsCard {
  std::string cardKey;
  std::string sectionKey;
  std::string sectionLabel;
  bool sectionIsLive = false;
  std::int64_t sectionOrder = 0;
  std::string name;
  // The card's example chain in chain text.
  std::string text;
  // "live" for a working card; the built-in catalogue also has "coming_soon".
  std::string status;
  std::int64_t sortOrder = 0;

  const std::string& id() const { return cardKey; }
  // A live card in a live section (statuses compare exactly).
  bool isLive() const { return sectionIsLive && status == "live"; }

  static ChainDynamicsCard readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;

  friend bool operator==(const ChainDynamicsCard&, const ChainDynamicsCard&) = default;
};

} // namespace zelvora
