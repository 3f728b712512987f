/*
 * Checks the count and then each number before narrowing to the floats Qt takes; an absent list
 * gives no colour, like a malformed one.
 */
#include "Scene/CanvasColorComponents.hpp"

#include <cmath>

std::optional<QColor> colorFromComponents(const std::vector<double>& c) {
  if (c.size() != 4) return std::nullopt;
  for (double x : c) {
    if (!std::isfinite(x)) return std::nullopt;
  }
  return QColor::fromRgbF(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), static_cast<float>(c[3]));
}

std::optional<QColor> colorFromComponents(const std::optional<std::vector<double>>& components) {
  if (!components) return std::nullopt;
  return colorFromComponents(*components);
}
