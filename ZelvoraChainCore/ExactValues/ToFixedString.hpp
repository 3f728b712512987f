#pragma once
// Number.prototype.toFixed of ECMA-262, computed from the exact binary value of the double.

#include <string>

// Fixed-point text of x with `digits` fraction digits (0 to 100). Non-finite values give "0.00";
// magnitudes of 1e21 and more give the exponent form ("1e+21", "-1.5e+22").
std::string toFixedString(double x, int digits);
