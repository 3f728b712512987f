#pragma once
// How often a run has been in each of its states, 0 for a state never visited. The counts are
// kept in chunks that copies of a run share until one of them counts a visit in that chunk, so a
// run taken as a value and stepped on costs its steps and the chunks they touch, not its states.
// A count is a machine word until it wraps; a wrap is carried, exactly, beside it.

#include <gmpxx.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Visit_counts {

class t {
 public:
  explicit t(std::size_t states);
  // A copy shares every chunk: from then on neither counts in one without copying it first.
  t(const t& other);
  t& operator=(const t& other);
  t(t&&) noexcept = default;
  t& operator=(t&&) noexcept = default;

  void add(std::size_t state) {
    chunk* counts = owned_[state >> chunk_bits];
    if (!counts) counts = own(state >> chunk_bits);
    if (++(*counts)[state & chunk_mask] == 0) carry(state);
  }

  mpz_class count(std::size_t state) const;
  // The count as a machine word, when it has never wrapped (always, in practice).
  std::optional<std::uint64_t> word(std::size_t state) const {
    if (carries_ && carries_->count(state)) return std::nullopt;
    return (*chunks_[state >> chunk_bits])[state & chunk_mask];
  }
  std::size_t size() const { return states_; }
  // The memory the counts of `states` states take once no chunk is shared.
  static std::uint64_t most_bytes(std::size_t states) {
    return ((states + chunk_mask) >> chunk_bits) * (sizeof(chunk) + sizeof(std::shared_ptr<chunk>) + sizeof(chunk*));
  }

 private:
  static constexpr unsigned chunk_bits = 10;
  static constexpr std::size_t chunk_mask = (std::size_t{1} << chunk_bits) - 1;
  using chunk = std::array<std::uint64_t, std::size_t{1} << chunk_bits>;

  chunk* own(std::size_t c);
  void carry(std::size_t state);

  std::size_t states_ = 0;
  std::vector<std::shared_ptr<chunk>> chunks_;
  // The chunks no copy shares, as plain pointers (null for a shared one), for a step's count.
  mutable std::vector<chunk*> owned_;
  // Multiples of 2^64 a count has wrapped past, by state; shared like the chunks.
  std::shared_ptr<const std::map<std::size_t, mpz_class>> carries_;
};

}  // namespace Visit_counts
