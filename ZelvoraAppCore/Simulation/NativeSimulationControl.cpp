/*
 * Supplies the fallbacks for a control that does not override them: one state's row is searched
 * out of the whole return-time comparison, and no graph is reported as the configured chain.
 */
#include "Simulation/NativeSimulationControl.hpp"

#include "Engine/ChainCanonicalCodec.hpp"

namespace zelvora {

std::optional<EngineJSON> NativeSimulationControl::returnTimeRow(std::int64_t step, bool atCursor, std::string_view stateID) {
  const EngineJSON comparison = returnTimeComparison(step, atCursor);
  // A comparison in the canonical tagged form is decoded first.
  const EngineJSON document = comparison.member("$type") != nullptr ? ChainCanonicalCodec::decode(comparison) : comparison;
  const EngineJSON* values = document.member("values");
  if (values == nullptr || values->arrayPayload() == nullptr) return std::nullopt;
  // The first matching row is returned as a copy, since `document` ends here.
  for (const EngineJSON& row : *values->arrayPayload())
    if (row.memberIsString("stateId", stateID)) return row;
  return std::nullopt;
}

std::optional<std::string> NativeSimulationControl::configuredKernelSignature(const EngineJSON&) const { return std::nullopt; }

} // namespace zelvora
