#include "Shell/NativePerformanceJSON.hpp"

#include <cmath>
#include <stdexcept>

namespace NativePerformanceJSON {

ChainValue number(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("A performance report number is not finite.");
  return ChainValue::number(ChainValue::numberText(value));
}

ChainValue integer(std::int64_t value) { return ChainValue::number(std::to_string(value)); }

ChainValue text(std::string value) { return ChainValue::string(std::move(value)); }

}  // namespace NativePerformanceJSON
