#include "Dynamics/ChainDynamicsValues.hpp"

namespace zelvora::ChainDynamicsValues {

std::string fractionLatex(const ExactRational& value) {
  if (value.denominator() == 1) return value.numerator().get_str(10);
  return "\\frac{" + value.numerator().get_str(10) + "}{" + value.denominator().get_str(10) + "}";
}

} // namespace zelvora::ChainDynamicsValues
