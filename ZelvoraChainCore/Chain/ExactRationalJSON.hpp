#pragma once
// The JSON form of an exact rational: {"numerator": "-3", "denominator": "2"}, both strings.

#include "Chain/ChainValue.hpp"
#include "ExactValues/ExactRational.hpp"

namespace ExactRationalJSON {

ChainValue encode(const ExactRational& value);

// Other members are ignored. A missing member, or one that is not a string, throws
// ChainJSONDecodingError; the texts then go through ExactRational::fromTexts, whose
// ExactRational::Failure (invalidInteger, zeroDenominator) reaches the caller unchanged.
ExactRational decode(const ChainValue& json);

}  // namespace ExactRationalJSON
