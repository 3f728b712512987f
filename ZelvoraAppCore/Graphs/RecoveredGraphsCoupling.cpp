/*
 * Wraps the conversion of an edge sample so that any standard exception, from the value conversion
 * or the sample's reader, ends as an empty sample.
 */
#include "Graphs/RecoveredGraphsCoupling.hpp"

#include "Engine/ChainValueConversion.hpp"

namespace zelvora {

RecoveredGraphsCoupling RecoveredGraphsCoupling::fromJSON(const EngineJSON& value) {
  try {
    return {GraphsCoupling::fromJSON(chainValueFromEngineJSON(value))};
  } catch (const std::exception&) {
    return {};
  }
}

EngineJSON RecoveredGraphsCoupling::jsonValue() const {
  return wrappedValue ? engineJSONFromChainValue(wrappedValue->jsonValue()) : EngineJSON();
}

} // namespace zelvora
