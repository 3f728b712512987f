#include "analysis/hypercube_quotient.hpp"

#include <algorithm>

namespace Hypercube_quotient {

mpz_class binomial(long n, long k) {
  const long m = std::min(k, n - k);
  mpz_class c = 1;
  for (long i = 1; i <= m; ++i) {
    c *= n - m + i;
    mpz_divexact_ui(c.get_mpz_t(), c.get_mpz_t(), static_cast<unsigned long>(i));
  }
  return c;
}

std::optional<int> hamming_distance(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return std::nullopt;
  int distance = 0;
  for (std::size_t k = 0; k < a.size(); ++k) distance += a[k] != b[k];
  return distance;
}

std::optional<std::pair<int, int>> two_boundary_class(std::string_view a, std::string_view b,
                                                      std::string_view v) {
  if (a.size() != b.size() || a.size() != v.size()) return std::nullopt;
  auto bit = [](char c) { return c == '0' || c == '1'; };
  bool valid = true;
  int i = 0, j = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (!bit(a[k]) || !bit(b[k]) || !bit(v[k])) {
      valid = false;
      continue;
    }
    if (a[k] == b[k]) {
      j += v[k] != a[k];
    } else {
      i += v[k] != a[k];
    }
  }
  if (!valid) return std::nullopt;
  return std::pair{i, j};
}

}  // namespace Hypercube_quotient
