#pragma once
// The ink of a formula or math field. Formula views draw it with the palette's ink, secondary ink
// or muted colour; the math editor maps it to its own text colours.

#include <optional>
#include <string_view>

#include "Kit/ZelvoraPalette.hpp"

enum class ZelvoraMathForeground { primary, secondary, muted };

// "primary", "secondary", "muted".
std::string_view rawValue(ZelvoraMathForeground foreground);
// The case of that exact raw value; absent for any other text.
std::optional<ZelvoraMathForeground> zelvoraMathForegroundFromRawValue(std::string_view raw);
// The palette colour formula views draw the ink with.
ZelvoraAppearanceColor zelvoraMathForegroundInk(ZelvoraMathForeground foreground);
