/*
 * Counts visits in chunks copied on write: `add` writes through `owned_`, calls `own` when that
 * pointer is null and `carry` when a word wraps to zero, and `count` joins word and carries.
 */
#include "simulation/visit_counts.hpp"

namespace Visit_counts {

t::t(std::size_t states) : states_(states) {
  // Every chunk starts as the same zeros; the first visit in a chunk gives it its own.
  const auto zeros = std::make_shared<chunk>();
  zeros->fill(0);
  // Rounds up, so 1025 states take two chunks.
  chunks_.assign((states + chunk_mask) >> chunk_bits, zeros);
  owned_.assign(chunks_.size(), nullptr);
}

t::t(const t& other)
    : states_(other.states_), chunks_(other.chunks_), owned_(other.owned_.size(), nullptr), carries_(other.carries_) {
  // The source drops its pointers too, or its next `add` would write into a chunk the copy now
  // shares.
  other.owned_.assign(other.owned_.size(), nullptr);
}

t& t::operator=(const t& other) {
  if (this != &other) *this = t(other);
  return *this;
}

t::chunk* t::own(std::size_t c) {
  // A chunk whose other holders have gone is kept without copying.
  if (chunks_[c].use_count() != 1) chunks_[c] = std::make_shared<chunk>(*chunks_[c]);
  return owned_[c] = chunks_[c].get();
}

mpz_class t::count(std::size_t state) const {
  const std::uint64_t low = (*chunks_[state >> chunk_bits])[state & chunk_mask];
  mpz_class out(static_cast<unsigned long>(low >> 32));
  out <<= 32;
  out += static_cast<unsigned long>(low & 0xffffffffULL);
  if (carries_) {
    const auto it = carries_->find(state);
    if (it != carries_->end()) out += it->second << 64;
  }
  return out;
}

// Copies may share the map, so a changed one replaces it.
void t::carry(std::size_t state) {
  auto carries = carries_ ? std::make_shared<std::map<std::size_t, mpz_class>>(*carries_)
                          : std::make_shared<std::map<std::size_t, mpz_class>>();
  (*carries)[state] += 1;
  carries_ = std::move(carries);
}

}  // namespace Visit_counts
