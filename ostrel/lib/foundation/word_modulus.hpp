#pragma once
// Arithmetic modulo an odd prime below 2^62, values kept in Montgomery form (x·2^64 mod p): a
// product costs two word multiplications and a shift instead of a 128-bit division. Also the
// word-size primes themselves, proven by a Miller–Rabin test whose bases decide every number
// below 2^64.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>

class Word_modulus {
 public:
  explicit Word_modulus(std::uint64_t p);

  std::uint64_t prime() const { return p_; }
  // x < p into Montgomery form and back.
  std::uint64_t to(std::uint64_t x) const { return mul(x, r2_); }
  std::uint64_t from(std::uint64_t x) const { return reduce(x); }
  // z mod p, in Montgomery form.
  std::uint64_t of(const mpz_class& z) const { return to(mpz_fdiv_ui(z.get_mpz_t(), p_)); }
  std::uint64_t one() const { return r1_; }

  std::uint64_t mul(std::uint64_t a, std::uint64_t b) const {
    return reduce(static_cast<unsigned __int128>(a) * b);
  }
  std::uint64_t add(std::uint64_t a, std::uint64_t b) const {
    const std::uint64_t s = a + b;
    return s >= p_ ? s - p_ : s;
  }
  std::uint64_t sub(std::uint64_t a, std::uint64_t b) const { return a >= b ? a - b : a + p_ - b; }
  // a^-1 for a ≠ 0, both in Montgomery form.
  std::uint64_t inverse(std::uint64_t a) const;

  // The k-th prime below 2^62 counting down from it (k = 0 is the largest); made once a process.
  static std::uint64_t prime_below_2_62(std::size_t k);

 private:
  // t·2^-64 mod p for t < p·2^64.
  std::uint64_t reduce(unsigned __int128 t) const {
    const std::uint64_t m = static_cast<std::uint64_t>(t) * minus_inverse_;
    const std::uint64_t u = static_cast<std::uint64_t>((t + static_cast<unsigned __int128>(m) * p_) >> 64);
    return u >= p_ ? u - p_ : u;
  }

  std::uint64_t p_;
  std::uint64_t minus_inverse_;  // −p^-1 mod 2^64
  std::uint64_t r1_;             // 2^64 mod p: one in Montgomery form
  std::uint64_t r2_;             // 2^128 mod p
  std::uint64_t r3_;             // 2^192 mod p
};
