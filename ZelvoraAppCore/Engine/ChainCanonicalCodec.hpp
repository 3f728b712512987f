#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "Engine/ChainSourceError.hpp"
#include "Engine/EngineJSON.hpp"
#include "ExactValues/ExactRational.hpp"

namespace zelvora {

// Converts between application values and the engines' canonical tagged values: objects whose
// member $type names the kind of value. Stateless; every operation is a pure function.
class ChainCanonicalCodec {
public:
  // The tagged form of an application value. With preservingTaggedValues, an object that
  // already is a tagged rational, bigint, number or undefined is checked and kept (a rational
  // normalised) instead of being encoded as an object; throws only for such values.
  static EngineJSON encode(const EngineJSON& value, bool preservingTaggedValues);

  // Checks a tagged value from an engine, member by member, and returns the application value.
  // Throws ChainSourceError with the first check that fails.
  static EngineJSON decode(const EngineJSON& value);

  // The canonical rational of the normalised fraction; throws ExactRational::Failure.
  static EngineJSON rationalValue(std::string_view numeratorText, std::string_view denominatorText);

  // The canonical object of already encoded members, in the given order.
  static EngineJSON objectValue(std::vector<std::pair<std::string, EngineJSON>> members);

  // The exact rational of a value (nothing is zero); throws ChainSourceError or
  // ExactRational::Failure.
  static ExactRational exactRational(const EngineJSON* value);

  // The integer that a decimal integer text (-?(0|[1-9][0-9]*)) denotes, or nothing.
  static std::optional<mpz_class> isDecimalIntegerText(std::string_view text);
};

} // namespace zelvora
