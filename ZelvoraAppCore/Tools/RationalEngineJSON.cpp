/*
 * Builds a tagged object whose two number parts travel as strings, so digits of any length pass
 * through without a numeric type.
 */
#include "Tools/RationalEngineJSON.hpp"

namespace zelvora {

EngineJSON rationalEngineJSON(std::string_view numerator, std::string_view denominator) {
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("rational")},
                                       {"numerator", EngineJSON(numerator)},
                                       {"denominator", EngineJSON(denominator)}});
}

} // namespace zelvora
