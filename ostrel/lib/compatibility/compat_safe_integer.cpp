/*
 * Reads canonical numbers as exact nonnegative integers, keeping the original number beside the
 * integer so that it can be handed back unchanged.
 */
#include "compatibility/compat_safe_integer.hpp"

#include <cmath>

namespace Compat_safe_integer {

std::optional<t> nonnegative_integer(const Canonical_value::t& v) {
  const auto* n = v.as<Canonical_value::Number>();
  if (n == nullptr) return std::nullopt;
  using Canonical_value::number;
  // Negative zero has its own kind, so the Finite test below would refuse it.
  if (n->value.kind == number::Negative_zero) return t{n->value, mpz_class(0)};
  if (n->value.kind != number::Finite) return std::nullopt;
  double d = n->value.finite;
  if (d < 0 || std::trunc(d) != d) return std::nullopt;
  // Here d is finite and integral, so the conversion is exact; 2.5 was refused above because trunc
  // gives 2.
  return t{n->value, mpz_class(d)};
}

std::optional<t> nonnegative(const Canonical_value::t& v) {
  auto r = nonnegative_integer(v);
  if (r && r->integer > max_safe) return std::nullopt;
  return r;
}

t of_int(long long n) {
  return t{Canonical_value::number::of_double(static_cast<double>(n)), mpz_class(static_cast<long>(n))};
}

long long to_int(const t& r) { return r.integer.get_si(); }

Canonical_value::t to_value(const t& r) { return Canonical_value::Number{r.number}; }

}  // namespace Compat_safe_integer
