#pragma once
// The family of minimum-conductance cuts that the analysis engine describes in a compact
// catalogue, treated as a numbered list: a rank gives the cut's state names, a set of state names
// gives its rank, and a rank can be drawn uniformly at random. Counts and ranks are big integers
// and cross this interface as decimal text, so families far beyond any machine integer (every
// k-subset of n states, every leaf set of a star) are handled without listing them.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "Chain/ChainValue.hpp"

class ChainConductanceCuts {
 public:
  // Gives exactly the asked number of random bytes; may throw.
  using RandomBytes = std::function<std::vector<std::uint8_t>(std::size_t)>;

  // The catalogue, or nothing when it is malformed, its total differs from `expectedCount`, or the
  // states are fewer than 2, repeated or empty. Never throws.
  static std::optional<ChainConductanceCuts> fromCatalog(const ChainValue& catalog, std::string_view expectedCount,
                                                         const std::vector<std::string>& states);

  const std::vector<std::string>& states() const { return states_; }
  std::string totalText() const { return total_.get_str(); }

  // The names of the cut's states in state order. Throws ChainGraphError "Conductance cut rank is
  // out of range.".
  std::vector<std::string> cut(std::string_view rank) const;
  // The rank of exactly that set of states, or nothing when it is not one of the cuts.
  std::optional<std::string> rank(const std::vector<std::string>& names) const;

  // A rank drawn uniformly from 0 to count - 1 by rejection: each draw takes just enough bytes for
  // count - 1 and keeps its bits. Throws ChainGraphError or what the source throws.
  static std::string sampleRanks(std::string_view count, const RandomBytes& randomBytes);

 private:
  using Indices = std::vector<std::size_t>;

  struct Subsets {
    std::vector<Indices> lists;
    std::map<mpz_class, std::size_t> positions;  // membership mask to list position
  };
  struct Masks {
    std::vector<mpz_class> masks;
    std::map<mpz_class, std::size_t> positions;
  };
  struct Fixed {
    std::size_t size;
  };
  struct Star {
    std::size_t center;
    Indices leaves;
  };
  struct Intervals {
    Indices order;
    std::size_t length;
  };
  struct Ends {
    Indices order;
    Indices prefixLengths;
    Indices suffixLengths;
    Indices unionCounts;
    Indices complementCounts;
  };
  using Kind = std::variant<Subsets, Masks, Fixed, Star, Intervals, Ends>;

  ChainConductanceCuts(Kind kind, std::vector<std::string> states, mpz_class total);

  // The state indices of the cut of rank r (0 <= r < total), unsorted.
  Indices cutIndices(const mpz_class& r) const;
  std::optional<mpz_class> candidateRank(const Indices& sorted) const;
  std::optional<mpz_class> maskRank(const Indices& sorted, const std::map<mpz_class, std::size_t>& positions) const;

  Kind kind_;
  std::vector<std::string> states_;
  std::unordered_map<std::string, std::size_t> stateIndex_;  // keyed by the NFC form of each name
  mpz_class total_;
};
