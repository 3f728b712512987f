#pragma once

#include <string_view>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// {"$type": "rational", "numerator", "denominator"} with the two texts exactly as given: no
// parsing, reduction or sign handling.
EngineJSON rationalEngineJSON(std::string_view numerator, std::string_view denominator);

} // namespace zelvora
