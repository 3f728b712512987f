/*
 * Finds short ways to write an exact rational: a denominator as a prime power or a product of
 * primes, scientific notation, or a simple nearby fraction with a small correction. invoke picks
 * the operation by name; rational and its numerator variant turn a canonical value into an integer
 * pair, and the arithmetic is done on big integers. compact_power is shared by the prime-power,
 * reciprocal and nearby operations, where a Null result means that no such form was found.
 */
#include "compatibility/format_compat.hpp"

#include <cmath>

#include "compatibility/compat_dispatch.hpp"
#include "compatibility/compat_error.hpp"

namespace Format_compat {

using namespace Canonical_value;

namespace {

const char* const places_message = "Decimal places must be a nonnegative integer.";
const char* const digits_message = "Significant digits must be a positive integer.";
constexpr long native_limit = 4611686018427387903L;  // 2^62 - 1

// The range test has to come before the conversion to a machine integer; the caller's message is
// reused, so a count that is too large reads like an invalid one.
long long native(const std::string& message, const Compat_safe_integer::t& r) {
  if (r.integer > native_limit) Compat_error::raise_error(message);
  return Compat_safe_integer::to_int(r);
}

mpz_class power_of_ten(unsigned long k) {
  mpz_class z;
  mpz_ui_pow_ui(z.get_mpz_t(), 10, k);
  return z;
}

std::size_t decimal_length(const mpz_class& z) { return z.get_str().size(); }

}  // namespace

const std::vector<long>& primes() {
  static const std::vector<long> table = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41,
                                          43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97};
  return table;
}

Canonical_value::t number(long n) { return number_of(static_cast<double>(n)); }

pair rational(const t& v) {
  // Undefined and null are caught first to give their own texts. An object's two integers are
  // taken as they stand: 2/4 stays 2/4, so the operations cannot count on lowest terms.
  if (v.is<Undefined>()) Compat_error::raise_type("Cannot read properties of undefined (reading 'denominator')");
  if (v.is<Null>()) Compat_error::raise_type("Cannot read properties of null (reading 'denominator')");
  if (const Rational* q = v.as<Rational>()) return {q->value.num(), q->value.den()};
  if (const Object* o = v.as<Object>()) {
    const t* n = object_field("numerator", o->fields);
    const t* d = object_field("denominator", o->fields);
    if (n == nullptr || d == nullptr || !n->is<Bigint>() || !d->is<Bigint>()) {
      Compat_error::raise_type("Cannot read properties of undefined");
    }
    return {n->as<Bigint>()->value, d->as<Bigint>()->value};
  }
  Compat_error::raise_type("Cannot mix BigInt and other types, use explicit conversions");
}

// Differs from rational only in the field named by the undefined and null errors.
pair rational_numerator_reader(const t& v) {
  if (v.is<Undefined>()) Compat_error::raise_type("Cannot read properties of undefined (reading 'numerator')");
  if (v.is<Null>()) Compat_error::raise_type("Cannot read properties of null (reading 'numerator')");
  return rational(v);
}

std::optional<prime_power> compact_power(const mpz_class& d) {
  // Only exponents of 2 or more over a single prime of the table count: 8 gives 2^3, while 2, 12
  // and 101^2 give nothing.
  if (d <= 1) return std::nullopt;
  mpz_class rest;
  for (long p : primes()) {
    mpz_class prime(p);
    // mpz_remove divides out every factor p at once, so a huge power costs little.
    long k = static_cast<long>(mpz_remove(rest.get_mpz_t(), d.get_mpz_t(), prime.get_mpz_t()));
    if (rest == 1 && k >= 2) return prime_power{p, k};
  }
  return std::nullopt;
}

t compact_power_value(const pair& q) {
  auto power = compact_power(q.second);
  if (!power) return Null{};
  return Object{{{"numerator", Bigint{q.first}}, {"base", number(power->first)}, {"exponent", number(power->second)}}};
}

t compact_factors(const pair& q) {
  // Unlike compact_power, mixed primes and an exponent of 1 are allowed: 12 gives 2^2 and 3^1.
  // rest is divided in place, so whatever is left above 1 has a prime factor beyond the table, as
  // with 202 = 2 * 101, and the answer is Null.
  if (q.second <= 1) return Null{};
  mpz_class rest = q.second;
  Array factors;
  for (long p : primes()) {
    mpz_class prime(p);
    long e = static_cast<long>(mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), prime.get_mpz_t()));
    if (e > 0) factors.items.push_back(Object{{{"base", number(p)}, {"exponent", number(e)}}});
  }
  if (rest != 1) return Null{};
  return factors;
}

// Reads the fields itself instead of calling rational, so a number or string gives Null, not an
// error, and an object's denominator is looked at only once its numerator is known to be 1. 1/8
// gives base 2 and exponent 3; 3/8 and -1/8 give Null.
t reciprocal(const t& v) {
  if (v.is<Undefined>()) Compat_error::raise_type("Cannot read properties of undefined (reading 'numerator')");
  if (v.is<Null>()) Compat_error::raise_type("Cannot read properties of null (reading 'numerator')");
  std::optional<prime_power> power;
  if (const Rational* q = v.as<Rational>()) {
    if (q->value.num() != 1) return Null{};
    power = compact_power(q->value.den());
  } else if (const Object* o = v.as<Object>()) {
    const t* n = object_field("numerator", o->fields);
    if (n == nullptr || !n->is<Bigint>() || n->as<Bigint>()->value != 1) return Null{};
    const t* d = object_field("denominator", o->fields);
    if (d == nullptr || !d->is<Bigint>()) {
      Compat_error::raise_type("Cannot mix BigInt and other types, use explicit conversions");
    }
    power = compact_power(d->as<Bigint>()->value);
  } else {
    return Null{};
  }
  if (!power) return Null{};
  return Object{{{"base", number(power->first)}, {"exponent", number(power->second)}}};
}

Compat_safe_integer::t integer_argument(const std::string& message, const t& v) {
  auto r = Compat_safe_integer::nonnegative_integer(v);
  if (!r) Compat_error::raise_error(message);
  return *r;
}

std::string plain_text(const std::optional<prime_power>& power, const Exact_rational::t& r) {
  // power must belong to r's denominator. 3/8 with power 2^3 gives 3/2^3, without it 3/8, and a
  // denominator of 1 is left out, so 5/1 gives 5.
  if (r.den() == 1) return r.num().get_str();
  if (power) return r.num().get_str() + "/" + std::to_string(power->first) + "^" + std::to_string(power->second);
  return r.num().get_str() + "/" + r.den().get_str();
}

// Tests whether |num/den| is less than half a unit in the last of the given places, by
// cross-multiplying. An exact half does not count: 1/200 at 2 places compares 200 < 200 and fails,
// while 1/201 passes. Callers must rule out num = 0 first, since the shortcut answers false
// without looking at it.
bool correction_rounds_to_zero(const mpz_class& num, const mpz_class& den, long long places) {
  // Once 10^places exceeds the denominator, 2|num|10^places > den: no need to build the power.
  if (places >= static_cast<long long>(mpz_sizeinbase(den.get_mpz_t(), 10))) return false;
  return 2 * abs(num) * power_of_ten(static_cast<unsigned long>(places)) < den;
}

t rounds_zero(const t& value, const t& places) {
  Compat_safe_integer::t p = integer_argument(places_message, places);
  auto [n, d] = rational_numerator_reader(value);
  if (sgn(n) == 0) return Boolean{false};
  return Boolean{correction_rounds_to_zero(n, d, native(places_message, p))};
}

long long significant_digits(const t& v) {
  if (v.is<Undefined>()) return 3;
  Compat_safe_integer::t s = integer_argument(digits_message, v);
  if (s.integer < 1) Compat_error::raise_error(digits_message);
  return native(digits_message, s);
}

// Gives the coefficient rounded to s digits, halves away from zero, and the power of ten. For 1/3
// and three digits, e starts at 0, drops to -1 because 1 < 3, sh is 3, and 1000 / 3 gives 333, so
// the result is 3.33 with exponent -1.
t scientific(const t& value, const t& digits) {
  // The digits are read first so that a bad count fails before the value is looked at; they
  // are bounded here so a request cannot ask for an unbounded power of ten.
  if (!digits.is<Undefined>() && integer_argument(digits_message, digits).integer < 1) {
    Compat_error::raise_error(digits_message);
  }
  auto [n, d] = rational_numerator_reader(value);
  if (sgn(n) == 0) return Object{{{"coefficient", string("0")}, {"exponent", number(0)}}};
  if (sgn(d) == 0) Compat_error::raise_range("Division by zero");
  long long s = significant_digits(digits);
  if (s > max_significant_digits) Compat_error::raise_error(digits_message);
  bool negative = sgn(n) < 0;
  mpz_class a = abs(n), b = d;
  // The digit counts alone fix the exponent to within one: it is either this e or e - 1, and the
  // exact comparison below settles which.
  long e = static_cast<long>(decimal_length(a)) - static_cast<long>(decimal_length(b));
  if ((e >= 0 && a < b * power_of_ten(static_cast<unsigned long>(e))) ||
      (e < 0 && a * power_of_ten(static_cast<unsigned long>(-e)) < b)) {
    e -= 1;
  }
  long sh = static_cast<long>(s) - e - 1;
  mpz_class numerator = a, denominator = b;
  if (sh >= 0) numerator *= power_of_ten(static_cast<unsigned long>(sh));
  else denominator *= power_of_ten(static_cast<unsigned long>(-sh));
  mpz_class c, r;
  mpz_tdiv_qr(c.get_mpz_t(), r.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
  if (2 * r >= denominator) c += 1;
  // Rounding up can add a digit. For 9999/10 and three digits c goes from 999 to 1000, which
  // becomes 100 with e raised from 2 to 3, giving 1.00.
  if (c >= power_of_ten(static_cast<unsigned long>(s))) {
    c /= 10;
    e += 1;
  }
  std::string text = c.get_str();
  if (text.size() < static_cast<std::size_t>(s)) text.insert(0, static_cast<std::size_t>(s) - text.size(), '0');
  std::string coefficient = s == 1 ? text : text.substr(0, 1) + "." + text.substr(1, static_cast<std::size_t>(s - 1));
  return Object{{{"coefficient", string((negative ? "-" : "") + coefficient)}, {"exponent", number(e)}}};
}

options nearby_options(const t& o) {
  if (o.is<Null>()) Compat_error::raise_type("Cannot read properties of null (reading 'allowZeroAnchor')");
  options out;
  const Object* object = o.as<Object>();
  if (object == nullptr) return out;
  const t* allow = object_field("allowZeroAnchor", object->fields);
  if (allow != nullptr && allow->is<Boolean>() && !allow->as<Boolean>()->value) out.allow_zero_anchor = false;
  const t* places = object_field("correctionRoundsToZeroAtDecimalPlaces", object->fields);
  if (places != nullptr) {
    // Values other than whole numbers are ignored, but a negative whole number is kept and reaches
    // integer_argument in nearby.
    if (const Number* n = places->as<Number>()) {
      if (n->value.kind == number::Negative_zero ||
          (n->value.kind == number::Finite && std::trunc(n->value.finite) == n->value.finite)) {
        out.correction_places = *places;
      }
    }
  }
  const t* prefer = object_field("preferFirstQualifiedAnchor", object->fields);
  if (prefer != nullptr && prefer->is<Boolean>() && prefer->as<Boolean>()->value) {
    out.prefer_first_qualified_anchor = true;
  }
  return out;
}

// Walks the continued fraction convergents of n/d and picks one as the anchor, with the rest as
// correction. For 1048579/3145728 the convergent 1/3 leaves 1/2^20: its score is 3 + 6 + 3 = 12,
// below the plain length of 15, so it is chosen with direction 1 and power 2^20.
t nearby(const pair& q, const t& options_value) {
  const auto& [n, d] = q;
  if (d == 1 || sgn(n) == 0) return Null{};
  options opts = nearby_options(options_value);
  std::size_t plain_length = decimal_length(n) + 1 + decimal_length(d);

  struct candidate {
    Exact_rational::t anchor, correction;
    std::optional<prime_power> power;
    int direction;
    long score;
  };
  std::optional<candidate> best;
  mpz_class a = n, b = d;
  mpz_class h_back = 0, h = 1, k_back = 1, k = 0;
  while (sgn(b) != 0) {
    mpz_class t_quotient, remainder;
    mpz_tdiv_qr(t_quotient.get_mpz_t(), remainder.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    // The standard recurrence: h/k is the last convergent and h_back/k_back the one before,
    // starting from 1/0 and 0/1. Both pairs must be shifted together at the end of each round.
    mpz_class H = t_quotient * h + h_back, K = t_quotient * k + k_back;
    Exact_rational::t c = Exact_rational::make_exn(H, K);
    // The value itself is the last convergent and cannot be its own anchor. For a pair not in
    // lowest terms this never matches, and the zero delta rules it out instead.
    if (c.num() == n && c.den() == d) break;
    Exact_rational::t delta = Exact_rational::make_exn(n * c.den() - c.num() * d, d * c.den());
    bool qualified = !Exact_rational::is_zero(delta) && (opts.allow_zero_anchor || !Exact_rational::is_zero(c));
    if (qualified && opts.correction_places) {
      long long places = native(places_message, integer_argument(places_message, *opts.correction_places));
      qualified = correction_rounds_to_zero(delta.num(), delta.den(), places);
    }
    if (qualified) {
      int direction = Exact_rational::sign(delta) > 0 ? 1 : -1;
      Exact_rational::t magnitude = direction > 0 ? delta : -delta;
      std::optional<prime_power> power = compact_power(magnitude.den());
      // In this mode the first qualified convergent wins even when it is longer than the plain
      // form; its score of -1 is never compared, as the loop ends here.
      if (opts.prefer_first_qualified_anchor) {
        best = candidate{c, magnitude, power, direction, -1};
        break;
      }
      long score = static_cast<long>(plain_text(std::nullopt, c).size() + plain_text(power, magnitude).size() + 3);
      // Only strictly shorter results count, so on a tie the earlier convergent stays, and a form
      // as long as n/d itself is dropped.
      if (score < static_cast<long>(plain_length) && (!best || score < best->score)) {
        best = candidate{c, magnitude, power, direction, score};
      }
    }
    a = b;
    b = remainder;
    h_back = h;
    h = H;
    k_back = k;
    k = K;
  }
  if (!best) return Null{};
  t power_value = Null{};
  if (best->power) {
    power_value = Object{{{"numerator", Bigint{best->correction.num()}},
                          {"base", number(best->power->first)},
                          {"exponent", number(best->power->second)}}};
  }
  return Object{{{"anchor", Rational{best->anchor}},
                 {"correction", Rational{best->correction}},
                 {"correctionPower", power_value},
                 {"direction", number(best->direction)}}};
}

t invoke(const std::string& name, const arguments& args) {
  const t& value = Compat_dispatch::argument(args, 0);
  const t& second = Compat_dispatch::argument(args, 1);
  if (name == "MarkovChainAnalysis.compactNearbyRationalExpression") return nearby(rational(value), second);
  if (name == "MarkovChainAnalysis.compactPrimeFactorDenominator") return compact_factors(rational(value));
  if (name == "MarkovChainAnalysis.compactPrimePowerDenominator") return compact_power_value(rational(value));
  if (name == "MarkovChainAnalysis.compactReciprocalPrimePower") return reciprocal(value);
  if (name == "MarkovChainAnalysis.rationalRoundsToZeroAtDecimalPlaces") return rounds_zero(value, second);
  if (name == "MarkovChainAnalysis.rationalScientificNotationParts") return scientific(value, second);
  Compat_error::raise_range("Unknown formatting operation: " + name);
}

}  // namespace Format_compat
