#pragma once
// A colour text of exactly "#" and six hexadecimal digits (letters in either case) as an opaque
// canvas colour; any other text gives none.

#include "Scene/CanvasColor.hpp"

#include <optional>
#include <string_view>

std::optional<CanvasColor> canvasColorFromHex(std::string_view text);
