/*
 * Reads and writes a presented result and its rows as JSON records, with the same keys in both
 * directions. The result's reader and writer reach the rows through the record layer, which
 * handles them as a vector of `Row`, and the codec below lets a row carry native math the same
 * way.
 */
#include "Dynamics/ChainDynamicsResult.hpp"

namespace zelvora::RecordJSON {

// Native math has its own JSON conversion, and this specialization connects it to the record
// layer. It must stand before the row functions, because a specialization has to be declared
// before the first use that would instantiate it.
template <>
struct Codec<NativeMathPresentation> {
  static NativeMathPresentation read(const EngineJSON& value, const std::string& path) {
    return NativeMathPresentation::fromJSON(value, path);
  }
  // The text is appended, since `out` already holds the part of the record written so far.
  static void write(const NativeMathPresentation& value, std::string& out) { out += value.jsonValue().encode(); }
};

} // namespace zelvora::RecordJSON

namespace zelvora {

using IDs = std::vector<std::string>;

// Designated initializers must follow the order in which the struct declares its members, so
// moving a field in the header means moving it here.
ChainDynamicsResult::Row ChainDynamicsResult::Row::readJSON(const RecordJSON::ObjectReader& reader) {
  return Row{
      .id = reader.required<std::string>("id"),
      .label = reader.required<std::string>("label"),
      .latex = reader.required<std::string>("latex"),
      .text = reader.required<std::string>("text"),
      .nativeMath = reader.optional<NativeMathPresentation>("nativeMath"),
      .exactDetails = reader.optional<EngineJSON>("exactDetails"),
      .exactValueURL = reader.optional<std::string>("exactValueURL"),
      .wrappedLatex = reader.optional<std::vector<std::string>>("wrappedLatex"),
  };
}

// A key spelled differently here than in `readJSON` would still compile, but the row would no
// longer survive a round trip.
void ChainDynamicsResult::Row::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("id", id);
  writer.field("label", label);
  writer.field("latex", latex);
  writer.field("text", text);
  writer.optionalField("nativeMath", nativeMath);
  writer.optionalField("exactDetails", exactDetails);
  writer.optionalField("exactValueURL", exactValueURL);
  writer.optionalField("wrappedLatex", wrappedLatex);
}

// Four members must be present; the rest concern particular kinds of result and may be missing.
ChainDynamicsResult ChainDynamicsResult::readJSON(const RecordJSON::ObjectReader& reader) {
  return ChainDynamicsResult{
      .rows = reader.required<std::vector<Row>>("rows"),
      .message = reader.required<std::string>("message"),
      .status = reader.required<std::string>("status"),
      .fractionAllowed = reader.required<bool>("fractionAllowed"),
      .cutStateIDs = reader.optional<IDs>("cutStateIDs"),
      .vectorStateIDs = reader.optional<IDs>("vectorStateIDs"),
      .zeroMassStateIDs = reader.optional<IDs>("zeroMassStateIDs"),
      .canCycle = reader.optional<bool>("canCycle"),
      .minimizerCount = reader.optional<std::string>("minimizerCount"),
      .cutRank = reader.optional<std::string>("cutRank"),
      .messageInlines = reader.optional<std::vector<ReferenceContentNode>>("messageInlines"),
  };
}

// A new member has to be added here and in the reader together, or it is lost when a result is
// written and read back.
void ChainDynamicsResult::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("rows", rows);
  writer.field("message", message);
  writer.field("status", status);
  writer.field("fractionAllowed", fractionAllowed);
  writer.optionalField("cutStateIDs", cutStateIDs);
  writer.optionalField("vectorStateIDs", vectorStateIDs);
  writer.optionalField("zeroMassStateIDs", zeroMassStateIDs);
  writer.optionalField("canCycle", canCycle);
  writer.optionalField("minimizerCount", minimizerCount);
  writer.optionalField("cutRank", cutRank);
  writer.optionalField("messageInlines", messageInlines);
}

} // namespace zelvora
