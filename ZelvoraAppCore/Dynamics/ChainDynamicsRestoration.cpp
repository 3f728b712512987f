/*
 * Reads and writes a restored card as a JSON record; the inputs and the recalculate flag are
 * required, while the engine value may be absent.
 */
#include "Dynamics/ChainDynamicsRestoration.hpp"

namespace zelvora {

ChainDynamicsRestoration ChainDynamicsRestoration::readJSON(const RecordJSON::ObjectReader& reader) {
  return ChainDynamicsRestoration{reader.required<ChainDynamicsInputs>("inputs"), reader.optional<EngineJSON>("value"),
                                  reader.required<bool>("recalculate")};
}

void ChainDynamicsRestoration::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("inputs", inputs);
  writer.optionalField("value", value);
  writer.field("recalculate", recalculate);
}

} // namespace zelvora
