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
#include <vector>

namespace Visit_counts {

class t {
 public:
  explicit t(std::size_t states);

  void add(std::size_t state) {
    std::shared_ptr<chunk>& c = chunks_[state >> chunk_bits];
    if (c.use_count() != 1) c = std::make_shared<chunk>(*c);
    if (++(*c)[state & chunk_mask] == 0) carry(state);
  }

  mpz_class count(std::size_t state) const;
  std::size_t size() const { return states_; }

 private:
  static constexpr unsigned chunk_bits = 10;
  static constexpr std::size_t chunk_mask = (std::size_t{1} << chunk_bits) - 1;
  using chunk = std::array<std::uint64_t, std::size_t{1} << chunk_bits>;

  void carry(std::size_t state);

  std::size_t states_ = 0;
  std::vector<std::shared_ptr<chunk>> chunks_;
  // Multiples of 2^64 a count has wrapped past, by state; shared like the chunks.
  std::shared_ptr<const std::map<std::size_t, mpz_class>> carries_;
};

}  // namespace Visit_counts
