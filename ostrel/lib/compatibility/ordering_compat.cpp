/*
 * Orders two states by name, then by index. comparison_result extracts both names with name_text,
 * tries a primary numeric English collation, then the default one, and falls back to the index
 * difference when both call the names equal. compare_names reduces that to a sign, while invoke
 * returns the unreduced number as a canonical value.
 */
#include "compatibility/ordering_compat.hpp"

#include <cmath>

#include "collation/english_collation.hpp"
#include "compatibility/compat_dispatch.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/weight_compat.hpp"

namespace Ordering_compat {

using namespace Canonical_value;

// These first kinds count as nameless and compare as empty text; an object whose name is missing,
// null or undefined does too.
std::string name_text(const t& v) {
  if (v.is<Null>() || v.is<Undefined>() || v.is<Rational>() || v.is<Rational_with_coprime_proof>() ||
      v.is<Array>()) {
    return "";
  }
  if (const Object* o = v.as<Object>()) {
    const t* name = object_field("name", o->fields);
    if (name == nullptr || name->is<Null>() || name->is<Undefined>()) return "";
    return Weight_compat::value_string(*name);
  }
  return Weight_compat::value_string(v);
}

double index(const t& v) {
  const t* field = object_field("index", v);
  const Number* n = field == nullptr ? nullptr : field->as<Number>();
  if (n == nullptr) return 0;
  if (n->value.kind == number::Negative_zero) return -0.0;
  // A fraction such as 2.5 counts as 0, as does a missing or non-numeric index.
  if (n->value.kind == number::Finite && std::trunc(n->value.finite) == n->value.finite) return n->value.finite;
  return 0;
}

double comparison_result(const t& a, const t& b) {
  std::string na = name_text(a), nb = name_text(b);
  int c = English_collation::compare_primary_numeric_en(na, nb);
  if (c != 0) return c < 0 ? -1 : 1;
  c = English_collation::compare_default_en(na, nb);
  if (c != 0) return c < 0 ? -1 : 1;
  // Indices 3 and 7 give -4, not -1; the size is kept.
  return index(a) - index(b);
}

int compare_names(const t& a, const t& b) {
  double r = comparison_result(a, b);
  return (r > 0) - (r < 0);
}

Canonical_value::t number_value(double d) { return Number{number::of_double(d)}; }

Canonical_value::t invoke(const std::string& name, const std::vector<t>& args) {
  if (name != "MarkovChainAnalysis.compareStateNames") {
    Compat_error::raise_range("Unknown Stage-2 ordering operation: " + name);
  }
  return number_value(comparison_result(Compat_dispatch::argument(args, 0), Compat_dispatch::argument(args, 1)));
}

}  // namespace Ordering_compat
