#pragma once
// Nonnegative integer arguments that arrive as canonical numbers: the number as it came (so a
// result can echo it) and its exact value.

#include <gmpxx.h>

#include <optional>

#include "compatibility/canonical_value.hpp"

namespace Compat_safe_integer {

// 2^53 - 1, the largest integer a double holds exactly.
inline constexpr long max_safe = 9007199254740991L;

struct t {
  Canonical_value::number number;
  mpz_class integer;
};

// NegativeZero or an integral finite number >= 0; nothing otherwise (Bigint included).
std::optional<t> nonnegative_integer(const Canonical_value::t& v);
// As `nonnegative_integer`, at most 2^53 - 1.
std::optional<t> nonnegative(const Canonical_value::t& v);
t of_int(long long n);
inline const mpz_class& integer(const t& r) { return r.integer; }
long long to_int(const t& r);
Canonical_value::t to_value(const t& r);

}  // namespace Compat_safe_integer
