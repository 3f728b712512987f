#pragma once
// JSON values of the performance report: numbers written in full precision (reading back to the
// same double), integers as integers. A number that is not finite cannot be written and throws.

#include <cstdint>
#include <string>

#include "Chain/ChainValue.hpp"

namespace NativePerformanceJSON {

// Throws std::invalid_argument for a number that is not finite.
ChainValue number(double value);
ChainValue integer(std::int64_t value);
ChainValue text(std::string value);

}  // namespace NativePerformanceJSON
