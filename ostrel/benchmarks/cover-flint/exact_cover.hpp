#pragma once
// The exact cover time from its images modulo word-size primes: residues are combined by the
// Chinese remainder theorem, a fraction is recovered by rational reconstruction, and it is only
// accepted once further primes, not used to find it, agree with it.

#include <gmpxx.h>

#include <functional>
#include <string>

#include "cover_orbits.hpp"

namespace Exact_cover {

struct options {
  unsigned threads = 1;
  // Fresh primes that must agree with a reconstructed fraction before it is accepted.
  unsigned confirmations = 3;
  // Receives one line per prime (empty: silent).
  std::function<void(const std::string&)> log;
};

mpq_class cover_time(const Cover_orbits::t& orbits, const options& how);

}  // namespace Exact_cover
