#pragma once
// The one comparison of route costs every router uses: costs are rounded to a grid of
// 1e-7 × max(1, scale) before they are compared, so that costs equal up to rounding noise tie
// and fall to the routers' own tie-breaks.

namespace Vannic::Route_cost {

// −1, 0 or +1 as a lies below, on or above b after rounding. A NaN equals a NaN and lies
// below every number.
int compare(double scale, double a, double b);

}  // namespace Vannic::Route_cost
