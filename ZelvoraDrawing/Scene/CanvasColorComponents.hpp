#pragma once
// A colour in the scene's colour form: exactly four finite numbers [red, green, blue, alpha] in
// sRGB, not premultiplied, taken as they stand; anything else is no colour.

#include <QColor>

#include <optional>
#include <vector>

std::optional<QColor> colorFromComponents(const std::vector<double>& components);
std::optional<QColor> colorFromComponents(const std::optional<std::vector<double>>& components);
