#include "exact_cover.hpp"

#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/ulong_extras.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "modular_cover.hpp"

namespace Exact_cover {

namespace {

// The residues gathered so far, combined into one residue modulo their primes' product.
class residues {
 public:
  residues() {
    fmpz_init(residue_);
    fmpz_init_set_ui(modulus_, 1);
  }
  ~residues() {
    fmpz_clear(residue_);
    fmpz_clear(modulus_);
  }
  residues(const residues&) = delete;
  residues& operator=(const residues&) = delete;

  void add(mp_limb_t prime, mp_limb_t residue) {
    fmpz_CRT_ui(residue_, residue_, modulus_, residue, prime, 0);
    fmpz_mul_ui(modulus_, modulus_, prime);
  }
  std::size_t modulus_bits() const { return fmpz_bits(modulus_); }

  // The fraction of smallest height with this residue, when the modulus is large enough.
  std::optional<mpq_class> reconstruct() const {
    fmpq_t q;
    fmpq_init(q);
    std::optional<mpq_class> out;
    if (fmpq_reconstruct_fmpz(q, residue_, modulus_)) {
      out.emplace();
      fmpq_get_mpq(out->get_mpq_t(), q);
    }
    fmpq_clear(q);
    return out;
  }

 private:
  fmpz_t residue_, modulus_;
};

// The primes just above 2^62, skipping those that make some system singular.
class prime_source {
 public:
  explicit prime_source(const Cover_orbits::t& orbits, const options& how) : orbits_(orbits), how_(how) {}

  // The next usable prime, the cover time modulo it and the seconds that took.
  struct image {
    mp_limb_t prime, residue;
    double seconds;
  };
  image next() {
    for (;;) {
      prime_ = n_nextprime(prime_, 1);
      const auto start = std::chrono::steady_clock::now();
      const auto residue = Modular_cover::cover_time(orbits_, prime_, how_.threads);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (residue) return {prime_, *residue, seconds};
      if (how_.log) how_.log("prime " + std::to_string(prime_) + " divides a determinant: skipped");
    }
  }

 private:
  const Cover_orbits::t& orbits_;
  const options& how_;
  mp_limb_t prime_ = UWORD(1) << 62;
};

bool agrees(const mpq_class& candidate, mp_limb_t prime, mp_limb_t residue) {
  const mp_limb_t denominator = mpz_fdiv_ui(candidate.get_den_mpz_t(), prime);
  if (denominator == 0) return false;
  const mp_limb_t numerator = mpz_fdiv_ui(candidate.get_num_mpz_t(), prime);
  return n_mulmod2_preinv(numerator, n_invmod(denominator, prime), prime, n_preinvert_limb(prime)) == residue;
}

}  // namespace

mpq_class cover_time(const Cover_orbits::t& orbits, const options& how) {
  prime_source primes(orbits, how);
  residues gathered;
  std::size_t used = 0;
  std::size_t next_attempt = 1;
  auto absorb = [&](const prime_source::image& image) {
    gathered.add(image.prime, image.residue);
    ++used;
    if (how.log) {
      char line[96];
      std::snprintf(line, sizeof line, "prime %zu: %.2f s, modulus %zu bits", used, image.seconds,
                    gathered.modulus_bits());
      how.log(line);
    }
  };
  for (;;) {
    absorb(primes.next());
    if (used < next_attempt) continue;
    // Attempts grow geometrically, so reconstruction costs a fraction of the modular work.
    next_attempt = used + 1 + used / 8;
    const auto candidate = gathered.reconstruct();
    if (!candidate) continue;
    bool confirmed = true;
    for (unsigned c = 0; c < how.confirmations; ++c) {
      const auto check = primes.next();
      confirmed = confirmed && agrees(*candidate, check.prime, check.residue);
      absorb(check);
    }
    if (confirmed) return *candidate;
  }
}

}  // namespace Exact_cover
