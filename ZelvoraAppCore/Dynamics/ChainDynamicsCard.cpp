/*
 * Reads a catalogue card from a record object and writes it back under the same member names.
 * Every member is asked for as required, so the defaults in the struct do not stand in for one
 * that is absent.
 */
#include "Dynamics/ChainDynamicsCard.hpp"

namespace zelvora {

ChainDynamicsCard ChainDynamicsCard::readJSON(const RecordJSON::ObjectReader& reader) {
  return ChainDynamicsCard{
      .cardKey = reader.required<std::string>("cardKey"),
      .sectionKey = reader.required<std::string>("sectionKey"),
      .sectionLabel = reader.required<std::string>("sectionLabel"),
      .sectionIsLive = reader.required<bool>("sectionIsLive"),
      .sectionOrder = reader.required<std::int64_t>("sectionOrder"),
      .name = reader.required<std::string>("name"),
      .text = reader.required<std::string>("text"),
      .status = reader.required<std::string>("status"),
      .sortOrder = reader.required<std::int64_t>("sortOrder"),
  };
}

// A member name changed here has to change in readJSON as well, or written cards no longer read
// back.
void ChainDynamicsCard::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("cardKey", cardKey);
  writer.field("sectionKey", sectionKey);
  writer.field("sectionLabel", sectionLabel);
  writer.field("sectionIsLive", sectionIsLive);
  writer.field("sectionOrder", sectionOrder);
  writer.field("name", name);
  writer.field("text", text);
  writer.field("status", status);
  writer.field("sortOrder", sortOrder);
}

} // namespace zelvora
