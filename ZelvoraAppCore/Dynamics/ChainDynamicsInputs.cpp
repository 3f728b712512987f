/*
 * Maps the inputs of a dynamics card to and from a JSON record under matching field names, so a
 * renamed or added field has to change in both methods.
 */
#include "Dynamics/ChainDynamicsInputs.hpp"

namespace zelvora {

using IDs = std::vector<std::string>;

ChainDynamicsInputs ChainDynamicsInputs::readJSON(const RecordJSON::ObjectReader& reader) {
  // Designated initialisers must follow the declaration order of the struct. Text is taken as it
  // stands: an unknown display or stateOrder is not refused here.
  return ChainDynamicsInputs{
      .startStateID = reader.optional<std::string>("startStateID"),
      .targetStateIDs = reader.required<IDs>("targetStateIDs"),
      .setAStateIDs = reader.required<IDs>("setAStateIDs"),
      .setBStateIDs = reader.required<IDs>("setBStateIDs"),
      .escapeSetStateIDs = reader.required<IDs>("escapeSetStateIDs"),
      .stepsText = reader.required<std::string>("stepsText"),
      .epsilonText = reader.required<std::string>("epsilonText"),
      .display = reader.required<std::string>("display"),
      .stateOrder = reader.required<std::string>("stateOrder"),
      .useStartingDistribution = reader.required<bool>("useStartingDistribution"),
      .startingDistribution = reader.optional<EngineJSON>("startingDistribution"),
  };
}

// Only startStateID and startingDistribution are optional when read back, so the other fields are
// written unconditionally, even when a list or text is empty.
void ChainDynamicsInputs::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.optionalField("startStateID", startStateID);
  writer.field("targetStateIDs", targetStateIDs);
  writer.field("setAStateIDs", setAStateIDs);
  writer.field("setBStateIDs", setBStateIDs);
  writer.field("escapeSetStateIDs", escapeSetStateIDs);
  writer.field("stepsText", stepsText);
  writer.field("epsilonText", epsilonText);
  writer.field("display", display);
  writer.field("stateOrder", stateOrder);
  writer.field("useStartingDistribution", useStartingDistribution);
  writer.optionalField("startingDistribution", startingDistribution);
}

} // namespace zelvora
