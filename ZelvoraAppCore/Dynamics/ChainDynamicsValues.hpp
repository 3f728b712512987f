#pragma once

#include <string>

#include "ExactValues/ExactRational.hpp"

namespace zelvora::ChainDynamicsValues {

// "5" for a whole value, else \frac{n}{d} with the sign inside the numerator: \frac{-1}{2}.
std::string fractionLatex(const ExactRational& value);

} // namespace zelvora::ChainDynamicsValues
