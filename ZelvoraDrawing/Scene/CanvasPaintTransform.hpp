#pragma once

#include <QTransform>

#include "Scene/CanvasPaint.hpp"

// The paint's transform [a, b, c, d, tx, ty] from its coordinates to the scene's; any other number
// of values, or none, is the identity.
inline QTransform paintTransform(const CanvasPaint& paint) {
  if (!paint.transform || paint.transform->size() != 6) return {};
  const std::vector<double>& t = *paint.transform;
  return {t[0], t[1], t[2], t[3], t[4], t[5]};
}
