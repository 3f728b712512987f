#pragma once

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// A double as a JSON number: the shortest decimal that reads back to it, an integer when it is
// whole and fits. Throws EngineJSON::EncodingError for infinities and NaN, which JSON cannot hold.
EngineJSON engineJSONNumber(double value);

} // namespace zelvora
