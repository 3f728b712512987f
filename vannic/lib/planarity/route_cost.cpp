/*
 * Turns each cost into a whole number of grid steps, rounding halves up, and compares those
 * numbers once NaNs have been ranked.
 */
#include "planarity/route_cost.hpp"

#include <algorithm>
#include <cmath>

namespace Vannic::Route_cost {

int compare(double scale, double a, double b) {
  const double q = 1e-7 * std::max(1.0, scale);
  const double ka = std::floor(a / q + 0.5);
  const double kb = std::floor(b / q + 0.5);
  const bool na = std::isnan(ka), nb = std::isnan(kb);
  if (na || nb) return na && nb ? 0 : na ? -1 : 1;
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

}  // namespace Vannic::Route_cost
