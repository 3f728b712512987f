#pragma once

#include <ostream>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// Lets GoogleTest show values as their JSON text.
inline void PrintTo(const EngineJSON& value, std::ostream* stream) {
  try {
    *stream << value.encode();
  } catch (const EngineJSON::EncodingError&) {
    *stream << "<not valid UTF-8>";
  }
}

} // namespace zelvora
