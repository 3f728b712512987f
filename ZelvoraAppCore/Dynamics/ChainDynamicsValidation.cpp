/*
 * Converts a validation verdict to and from its JSON record.
 */
#include "Dynamics/ChainDynamicsValidation.hpp"

namespace zelvora {

// The values are matched by position, so they must keep the struct's order; swapping the two
// optional booleans would compile and exchange their meanings.
ChainDynamicsValidation ChainDynamicsValidation::readJSON(const RecordJSON::ObjectReader& reader) {
  return ChainDynamicsValidation{reader.required<bool>("canCalculate"), reader.required<std::string>("message"),
                                 reader.optional<bool>("fractionAllowed"), reader.optional<bool>("canUseDistribution")};
}

void ChainDynamicsValidation::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("canCalculate", canCalculate);
  writer.field("message", message);
  writer.optionalField("fractionAllowed", fractionAllowed);
  writer.optionalField("canUseDistribution", canUseDistribution);
}

} // namespace zelvora
