/*
 * Takes a double through its decimal text to an exact decimal, so 0.1 is kept as 0.1 and not as
 * the long binary fraction behind it, and 3.0 becomes the integer 3.
 */
#include "Engine/EngineJSONNumber.hpp"

#include <cmath>

#include "Export/ChainJavaScriptJSON.hpp"

namespace zelvora {

EngineJSON engineJSONNumber(double value) {
  if (!std::isfinite(value)) throw EngineJSON::EncodingError("A number that is not finite has no JSON form.");
  std::optional<ExactDecimal> decimal = ExactDecimal::fromText(ChainJavaScriptJSON::numberText(value));
  if (!decimal) throw EngineJSON::EncodingError("The number has no exact decimal form.");
  if (const auto integer = decimal->int64Value()) return EngineJSON(*integer);
  return EngineJSON(std::move(*decimal));
}

} // namespace zelvora
