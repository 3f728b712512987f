#pragma once
// The engine's number: an exact rational over GMP in normal form (coprime numerator and
// positive denominator, zero as 0/1). Every weight, probability and matrix entry is one.

#include <gmpxx.h>

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "foundation/result.hpp"

namespace Exact_rational {

class t {
 public:
  t() = default;  // zero
  t(const t&) = default;
  // GMP ends the process when an allocation fails, so moves never throw: containers of
  // rationals move their elements when they grow instead of copying the numbers.
  t(t&& other) noexcept : q_(std::move(other.q_)) {}
  t& operator=(const t&) = default;
  t& operator=(t&& other) noexcept {
    q_ = std::move(other.q_);
    return *this;
  }
  const mpz_class& num() const { return q_.get_num(); }
  const mpz_class& den() const { return q_.get_den(); }
  const mpq_class& gmp() const { return q_; }

  // Wraps a GMP rational that is already canonical.
  static t of_canonical(mpq_class q) { t r; r.q_ = std::move(q); return r; }

  friend t operator+(const t& a, const t& b) { return of_canonical(a.q_ + b.q_); }
  friend t operator-(const t& a, const t& b) { return of_canonical(a.q_ - b.q_); }
  friend t operator*(const t& a, const t& b) { return of_canonical(a.q_ * b.q_); }
  friend t operator-(const t& a) { return of_canonical(-a.q_); }
  t& operator+=(const t& b) { q_ += b.q_; return *this; }
  t& operator-=(const t& b) { q_ -= b.q_; return *this; }
  t& operator*=(const t& b) { q_ *= b.q_; return *this; }
  friend bool operator==(const t& a, const t& b) { return a.q_ == b.q_; }
  friend bool operator<(const t& a, const t& b) { return a.q_ < b.q_; }
  friend bool operator<=(const t& a, const t& b) { return a.q_ <= b.q_; }
  friend bool operator>(const t& a, const t& b) { return a.q_ > b.q_; }
  friend bool operator>=(const t& a, const t& b) { return a.q_ >= b.q_; }

 private:
  mpq_class q_;
};

Result::t<t, Result::No_payload> make(const mpz_class& numerator, const mpz_class& denominator);
// As `make`; a zero denominator is a broken precondition (Invalid_argument).
t make_exn(const mpz_class& numerator, const mpz_class& denominator);

const t& zero();
const t& one();

inline const mpz_class& num(const t& q) { return q.num(); }
inline const mpz_class& den(const t& q) { return q.den(); }

inline t add(const t& a, const t& b) { return a + b; }
inline t sub(const t& a, const t& b) { return a - b; }
inline t mul(const t& a, const t& b) { return a * b; }
// Nothing when b is zero.
std::optional<t> div(const t& a, const t& b);

int compare(const t& a, const t& b);
inline bool equal(const t& a, const t& b) { return a == b; }
// Left-to-right sum from zero.
t sum(std::span<const t> values);

inline int sign(const t& q) { return sgn(q.num()); }
inline bool is_zero(const t& q) { return sgn(q.num()) == 0; }
inline bool is_nonnegative(const t& q) { return sgn(q.num()) >= 0; }
inline bool is_one(const t& q) { return q.den() == 1 && q.num() == 1; }

t of_integer(const mpz_class& z);
// The integer when the denominator is 1.
std::optional<mpz_class> to_z_exact(const t& q);

// Numerator and denominator each rounded to the nearest double, then divided; components
// beyond the double range go through truncated mantissas and ldexp.
double to_float_compat(const t& q);
// "7", "0", "-3/4".
std::string to_weight_text(const t& q);
// (bits of |numerator|, bits of denominator).
std::pair<long, long> max_component_bits(const t& q);
// (m, s) with |z| ≈ |m|·2^s: the top 53 bits of |z| truncated, sign carried by m.
std::pair<double, long> finite_mantissa_and_exponent(const mpz_class& z);
// Binary digits of |z|; 0 for 0.
long bit_length(const mpz_class& z);

// The nearest double to an integer, ties to even; infinity beyond the double range.
double integer_to_double_nearest(const mpz_class& z);

}  // namespace Exact_rational
