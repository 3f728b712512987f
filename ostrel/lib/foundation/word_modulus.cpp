#include "foundation/word_modulus.hpp"

#include <mutex>
#include <vector>

namespace {

std::uint64_t mul_mod(std::uint64_t a, std::uint64_t b, std::uint64_t m) {
  return static_cast<std::uint64_t>(static_cast<unsigned __int128>(a) * b % m);
}

std::uint64_t pow_mod(std::uint64_t a, std::uint64_t e, std::uint64_t m) {
  std::uint64_t r = 1;
  for (a %= m; e != 0; e >>= 1, a = mul_mod(a, a, m))
    if (e & 1) r = mul_mod(r, a, m);
  return r;
}

// Miller–Rabin with the seven bases that decide every odd n < 2^64.
bool is_prime(std::uint64_t n) {
  if (n < 2 || n % 2 == 0) return n == 2;
  std::uint64_t d = n - 1;
  int s = 0;
  for (; d % 2 == 0; d /= 2) ++s;
  for (std::uint64_t base : {2ULL, 325ULL, 9375ULL, 28178ULL, 450775ULL, 9780504ULL, 1795265022ULL}) {
    const std::uint64_t a = base % n;
    if (a == 0) continue;
    std::uint64_t x = pow_mod(a, d, n);
    if (x == 1 || x == n - 1) continue;
    bool composite = true;
    for (int r = 1; r < s && composite; ++r) {
      x = mul_mod(x, x, n);
      if (x == n - 1) composite = false;
    }
    if (composite) return false;
  }
  return true;
}

}  // namespace

Word_modulus::Word_modulus(std::uint64_t p) : p_(p) {
  std::uint64_t inverse = p;  // p·p ≡ 1 mod 8; each step doubles the correct low bits
  for (int i = 0; i < 5; ++i) inverse *= 2 - p * inverse;
  minus_inverse_ = ~inverse + 1;
  r1_ = static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << 64) % p);
  r2_ = mul_mod(r1_, r1_, p);
  r3_ = mul_mod(r2_, r1_, p);
}

std::uint64_t Word_modulus::inverse(std::uint64_t a) const {
  // Extended Euclid on the words (a few times faster than a^(p−2)) gives (a·R)^-1 for
  // a·R = the Montgomery form; times R³ through one reduction that is a^-1·R. The cofactors stay
  // below p in magnitude, so they fit a signed word.
  std::int64_t t0 = 0, t1 = 1;
  std::uint64_t r0 = p_, r1 = a;
  while (r1 != 0) {
    const std::uint64_t q = r0 / r1, r2 = r0 - q * r1;
    const std::int64_t t2 = t0 - static_cast<std::int64_t>(q) * t1;
    r0 = r1;
    r1 = r2;
    t0 = t1;
    t1 = t2;
  }
  const std::uint64_t plain = t0 < 0 ? static_cast<std::uint64_t>(t0 + static_cast<std::int64_t>(p_)) : static_cast<std::uint64_t>(t0);
  return mul(plain, r3_);
}

std::uint64_t Word_modulus::prime_below_2_62(std::size_t k) {
  static std::mutex guard;
  static std::vector<std::uint64_t> primes;
  const std::lock_guard<std::mutex> lock(guard);
  std::uint64_t candidate = primes.empty() ? (std::uint64_t{1} << 62) + 1 : primes.back();
  while (primes.size() <= k) {
    do candidate -= 2;
    while (!is_prime(candidate));
    primes.push_back(candidate);
  }
  return primes[k];
}
