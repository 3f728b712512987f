/*
 * Numbers the cuts of a family so that a rank and a set of states convert into each other without
 * listing the family. fromCatalog validates the catalogue and fixes the kind, its parameters and
 * the total; cutIndices and candidateRank then walk the same numbering in opposite directions.
 * Their branches must stay in step: a change to the order of ranks in one needs the same change in
 * the other. The public cut and rank methods check the input and translate names to indices, and
 * sampleRanks draws a rank from a count alone.
 */
#include "Chain/ChainConductanceCuts.hpp"

#include <algorithm>
#include <cmath>

#include "Chain/ChainSafeInteger.hpp"
#include "ExactValues/BigInteger.hpp"
#include "Text/CLocaleNumber.hpp"
#include "Text/UnicodeText.hpp"

namespace {

// Merges one lambda per catalogue kind into a single visitor. std::visit must be able to call it
// for every alternative, so a kind added to the variant without a branch here fails to compile.
template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};

using Indices = std::vector<std::size_t>;

// A JSON number whose whole literal reads, in the C locale, as an integral value of a signed
// 64-bit integer ("3", "3.0" and "3e0" all give 3).
std::optional<std::int64_t> integerValue(const ChainValue* value) {
  // A missing member arrives as a null pointer and ends as nothing, so callers can pass the result
  // of find straight in.
  const std::string* literal = value ? value->numberLiteral() : nullptr;
  const auto x = literal ? CLocaleNumber::parseDouble(*literal) : std::nullopt;
  // 2^63 is exactly representable; every double below it converts without overflow.
  if (!x || !std::isfinite(*x) || std::trunc(*x) != *x || *x < -0x1p63 || *x >= 0x1p63) return std::nullopt;
  return static_cast<std::int64_t>(*x);
}

// One element that is not an integer rejects the whole list; an empty array is a valid empty list.
std::optional<std::vector<std::int64_t>> integerList(const ChainValue* value) {
  const ChainValue::Array* array = value ? value->arrayValue() : nullptr;
  if (!array) return std::nullopt;
  std::vector<std::int64_t> list;
  list.reserve(array->size());
  for (const ChainValue& element : *array) {
    const auto integer = integerValue(&element);
    if (!integer) return std::nullopt;
    list.push_back(*integer);
  }
  return list;
}

// Elements in 0..n-1, pairwise distinct.
std::optional<Indices> indexList(const ChainValue* value, std::size_t n) {
  const auto list = integerList(value);
  if (!list) return std::nullopt;
  std::vector<bool> seen(n, false);
  Indices indices;
  indices.reserve(list->size());
  for (std::int64_t i : *list) {
    // The sign is tested before the cast to unsigned, and the range before seen is indexed.
    if (i < 0 || static_cast<std::uint64_t>(i) >= n || seen[static_cast<std::size_t>(i)]) return std::nullopt;
    seen[static_cast<std::size_t>(i)] = true;
    indices.push_back(static_cast<std::size_t>(i));
  }
  return indices;
}

std::optional<Indices> permutation(const ChainValue* value, std::size_t n) {
  auto order = indexList(value, n);
  // n distinct indices below n must be all of them, so the size test is enough to prove a
  // permutation.
  if (!order || order->size() != n) return std::nullopt;
  return order;
}

// Non-negative integers of at most `limit` each.
std::optional<Indices> boundedList(const ChainValue* value, std::int64_t limit) {
  const auto list = integerList(value);
  if (!list) return std::nullopt;
  Indices result;
  for (std::int64_t x : *list) {
    if (x < 0 || x > limit) return std::nullopt;
    result.push_back(static_cast<std::size_t>(x));
  }
  return result;
}

// Lengths in 1..n-1, strictly increasing.
std::optional<Indices> lengthList(const ChainValue* value, std::size_t n) {
  auto list = boundedList(value, static_cast<std::int64_t>(n) - 1);
  if (!list) return std::nullopt;
  // Strict growth makes each length unique, so position finds one answer, and makes the last of
  // any leading group the longest, which the "ends" checks rely on.
  for (std::size_t i = 0; i < list->size(); ++i)
    if ((*list)[i] == 0 || (i > 0 && (*list)[i] <= (*list)[i - 1])) return std::nullopt;
  return list;
}

// Bit i stands for state i, so the order of the list does not matter: {0, 2} and {2, 0} both give
// 5.
mpz_class membershipMask(const Indices& indices) {
  mpz_class mask;
  for (std::size_t i : indices) mpz_setbit(mask.get_mpz_t(), i);
  return mask;
}

mpz_class binomial(std::size_t a, std::size_t k) {
  if (k > a) return 0;
  // Uses C(a, k) = C(a, a - k) to shorten the loop.
  k = std::min(k, a - k);
  mpz_class result = 1;
  for (std::size_t i = 1; i <= k; ++i) {
    // Multiplying before dividing keeps each step whole, since the value after step i is C(a - k +
    // i, i). For C(5, 2) it runs 4, then 4 * 5 / 2 = 10.
    result *= static_cast<unsigned long>(a - k + i);
    mpz_divexact_ui(result.get_mpz_t(), result.get_mpz_t(), static_cast<unsigned long>(i));
  }
  return result;
}

// C·x/y, the division exact.
void scale(mpz_class& c, std::size_t x, std::size_t y) {
  // The product has to come first: mpz_divexact_ui gives a correct result only when the divisor
  // divides evenly.
  c *= static_cast<unsigned long>(x);
  mpz_divexact_ui(c.get_mpz_t(), c.get_mpz_t(), static_cast<unsigned long>(y));
}

std::optional<std::size_t> position(const Indices& list, std::size_t value) {
  const auto found = std::find(list.begin(), list.end(), value);
  if (found == list.end()) return std::nullopt;
  return static_cast<std::size_t>(found - list.begin());
}

// Adds the first count entries, which is the offset of block number count when blocks of these
// sizes lie one after another.
std::size_t sum(const Indices& list, std::size_t count) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) total += list[i];
  return total;
}

}  // namespace

ChainConductanceCuts::ChainConductanceCuts(Kind kind, std::vector<std::string> states, mpz_class total)
    : kind_(std::move(kind)), states_(std::move(states)), total_(std::move(total)) {
  // fromCatalog has already refused names that are equal in NFC form, so emplace drops none of
  // them.
  for (std::size_t i = 0; i < states_.size(); ++i) stateIndex_.emplace(UnicodeText::nfc(states_[i]), i);
}

// Checks every range and index that the later methods use without testing again, so a new kind
// needs its full validation here. The total is computed from the kind's own parameters and
// compared with the expected count at the end.
std::optional<ChainConductanceCuts> ChainConductanceCuts::fromCatalog(const ChainValue& catalog, std::string_view expectedCount,
                                                                      const std::vector<std::string>& states) {
  const auto expected = BigInteger::decimalInteger(expectedCount);
  if (!expected || *expected <= 0) return std::nullopt;
  const ChainObject* members = catalog.objectValue();
  if (!members || states.size() < 2) return std::nullopt;
  {
    std::unordered_map<std::string, std::size_t> names;
    for (const std::string& name : states)
      if (name.empty() || !names.emplace(UnicodeText::nfc(name), 0).second) return std::nullopt;
  }
  const std::size_t n = states.size();
  const ChainValue* kindMember = members->find("kind");
  const std::string* kindName = kindMember ? kindMember->stringValue() : nullptr;
  if (!kindName) return std::nullopt;

  std::optional<Kind> kind;
  mpz_class total;
  if (*kindName == "subsets") {
    const ChainValue* list = members->find("subsets");
    if (!list || !list->arrayValue()) return std::nullopt;
    Subsets subsets;
    for (const ChainValue& element : *list->arrayValue()) {
      auto indices = indexList(&element, n);
      // Neither the empty set nor the full set of states is a cut.
      if (!indices || indices->empty() || indices->size() > n - 1) return std::nullopt;
      // The mask is taken before the indices are moved into the list. A repeated set overwrites
      // its entry, which leaves the map smaller than the list and is caught after the loop.
      subsets.positions[membershipMask(*indices)] = subsets.lists.size();
      subsets.lists.push_back(std::move(*indices));
    }
    if (subsets.positions.size() != subsets.lists.size()) return std::nullopt;
    total = static_cast<unsigned long>(subsets.lists.size());
    kind = std::move(subsets);
  } else if (*kindName == "masks") {
    const ChainValue* list = members->find("masks");
    if (!list || !list->arrayValue()) return std::nullopt;
    mpz_class all;
    mpz_setbit(all.get_mpz_t(), n);
    // all is now 2^n - 1, the mask of the full set; requiring 1 <= mask < all shuts out the empty
    // and the full set.
    all -= 1;
    Masks masks;
    for (const ChainValue& element : *list->arrayValue()) {
      const auto m = integerValue(&element);
      if (!m || *m < 1 || *m > maxSafeInteger) return std::nullopt;
      const mpz_class mask = static_cast<long>(*m);
      if (mask >= all || !masks.positions.emplace(mask, masks.masks.size()).second) return std::nullopt;
      masks.masks.push_back(mask);
    }
    total = static_cast<unsigned long>(masks.masks.size());
    kind = std::move(masks);
  } else if (*kindName == "fixed_size") {
    const auto k = integerValue(members->find("size"));
    if (!k || *k < 1 || static_cast<std::uint64_t>(*k) > n - 1) return std::nullopt;
    // Only the size is stored; the C(n, k) cuts are worked out from their ranks when asked for.
    total = binomial(n, static_cast<std::size_t>(*k));
    kind = Fixed{static_cast<std::size_t>(*k)};
  } else if (*kindName == "star") {
    const auto center = integerValue(members->find("center"));
    auto leaves = indexList(members->find("leaves"), n);
    // n - 1 distinct leaves without the center are exactly the other states.
    if (!center || *center < 0 || static_cast<std::uint64_t>(*center) >= n || !leaves || leaves->size() != n - 1 ||
        position(*leaves, static_cast<std::size_t>(*center)))
      return std::nullopt;
    // Sets the total to 2^(n - 1): the center alone plus the non-empty leaf sets. With 3 leaves
    // that is 1 + 7 = 8.
    mpz_setbit(total.get_mpz_t(), n - 1);
    kind = Star{static_cast<std::size_t>(*center), std::move(*leaves)};
  } else if (*kindName == "intervals") {
    auto order = permutation(members->find("order"), n);
    const auto length = integerValue(members->find("length"));
    if (!order || !length || *length < 1 || static_cast<std::uint64_t>(*length) > n - 1) return std::nullopt;
    // One interval starts at each position of the cyclic order, so there are n whatever the
    // length.
    total = static_cast<unsigned long>(n);
    kind = Intervals{std::move(*order), static_cast<std::size_t>(*length)};
  } else if (*kindName == "ends") {
    // Cuts are built from a prefix and a suffix of one order. Prefix i is also joined with the
    // first unionCounts[i] suffixes, and complementCounts[i] tells whether the states between
    // prefix i and the longest of those suffixes form a cut as well.
    auto order = permutation(members->find("order"), n);
    auto prefixes = lengthList(members->find("prefixLengths"), n);
    auto suffixes = lengthList(members->find("suffixLengths"), n);
    if (!order || !prefixes || !suffixes) return std::nullopt;
    const std::size_t p = prefixes->size();
    const std::size_t s = suffixes->size();
    auto unions = boundedList(members->find("unionCounts"), static_cast<std::int64_t>(s));
    auto complements = boundedList(members->find("complementCounts"), 1);
    if (!unions || !complements || unions->size() != p || complements->size() != p) return std::nullopt;
    for (std::size_t i = 0; i < p; ++i) {
      const std::size_t u = (*unions)[i];
      // Only the longest joined suffix needs the test. Leaving at least one state between the two
      // ends keeps the union short of the full set and its complement from being empty.
      if (u >= 1 && (*prefixes)[i] + (*suffixes)[u - 1] > n - 1) return std::nullopt;
      // A complement is taken from the last union, and cutIndices reads suffix unionCounts[i] - 1,
      // which would wrap around at 0.
      if ((*complements)[i] == 1 && u == 0) return std::nullopt;
    }
    total = static_cast<unsigned long>(p + s + sum(*unions, p) + sum(*complements, p));
    kind = Ends{std::move(*order), std::move(*prefixes), std::move(*suffixes), std::move(*unions), std::move(*complements)};
  } else {
    return std::nullopt;
  }
  // The expected count is positive, so this also refuses a family with no cuts.
  if (total != *expected) return std::nullopt;
  return ChainConductanceCuts(std::move(*kind), states, std::move(total));
}

// Needs 0 <= rank < total. The branches index their lists directly, and cut and rank both test the
// range before calling.
ChainConductanceCuts::Indices ChainConductanceCuts::cutIndices(const mpz_class& rank) const {
  const std::size_t n = states_.size();
  return std::visit(
      Overloaded{
          [&](const Subsets& subsets) { return subsets.lists[rank.get_ui()]; },
          [&](const Masks& masks) {
            Indices indices;
            const mpz_class& mask = masks.masks[rank.get_ui()];
            for (std::size_t i = 0; i < n; ++i)
              if (mpz_tstbit(mask.get_mpz_t(), i)) indices.push_back(i);
            return indices;
          },
          [&](const Fixed& fixed) {
            Indices indices;
            mpz_class r = rank;
            std::size_t m = fixed.size;
            // Ranks follow the lexicographic order of the sorted index sets. c counts the sets
            // that contain state i among those still possible. For n = 4 and size 2, c is 3: ranks
            // 0 to 2 contain state 0, ranks 3 and 4 start at state 1, and rank 5 is {2, 3}.
            mpz_class c = binomial(n - 1, m - 1);
            for (std::size_t i = 0; i < n && m > 0; ++i) {
              if (r < c) {
                indices.push_back(i);
                // Stops before the update, which would divide by 0 when the last member is state n
                // - 1.
                if (m == 1) break;
                scale(c, m - 1, n - 1 - i);
                --m;
              } else {
                // Skips the sets that contain state i. Rank 4 of n = 4, size 2 drops to 1 here
                // with c = 3 * 2 / 3 = 2, then takes state 1, passes state 2 and takes state 3,
                // giving {1, 3}.
                r -= c;
                scale(c, n - i - m, n - 1 - i);
              }
            }
            return indices;
          },
          [&](const Star& star) {
            // Rank 0 stands for the center because as a bit pattern it would be the empty leaf
            // set. From 1 on, bit j selects leaf j, so rank 5 is leaves 0 and 2.
            if (sgn(rank) == 0) return Indices{star.center};
            Indices indices;
            for (std::size_t j = 0; j < star.leaves.size(); ++j)
              if (mpz_tstbit(rank.get_mpz_t(), j)) indices.push_back(star.leaves[j]);
            return indices;
          },
          [&](const Intervals& intervals) {
            Indices indices;
            const std::size_t r = rank.get_ui();
            // The modulo wraps past the end of the order: with n = 5 and length 2, rank 4 takes
            // positions 4 and 0.
            for (std::size_t t = 0; t < intervals.length; ++t) indices.push_back(intervals.order[(r + t) % n]);
            return indices;
          },
          [&](const Ends& ends) {
            const std::size_t p = ends.prefixLengths.size();
            const std::size_t s = ends.suffixLengths.size();
            // Ranks run through four blocks: prefixes, suffixes, unions grouped by prefix, then
            // complements. r is reduced by the size of each block passed.
            std::size_t r = rank.get_ui();
            // Positions [from, to) of the order, and optionally the suffix of length `suffix`.
            auto positions = [&](std::size_t from, std::size_t to, std::size_t suffix) {
              Indices indices;
              for (std::size_t k = from; k < to; ++k) indices.push_back(ends.order[k]);
              for (std::size_t k = n - suffix; k < n; ++k) indices.push_back(ends.order[k]);
              return indices;
            };
            if (r < p) return positions(0, ends.prefixLengths[r], 0);
            r -= p;
            if (r < s) return positions(0, 0, ends.suffixLengths[r]);
            r -= s;
            // Take 5 states, prefix and suffix lengths {1, 2}, union counts {1, 2} and complement
            // counts {0, 1}, so 2 + 2 + 3 + 1 = 8 cuts. Rank 6 enters with r = 2, drops to 1 after
            // prefix 0, and gives the first two and last two positions.
            for (std::size_t i = 0; i < p; ++i) {
              if (r < ends.unionCounts[i]) return positions(0, ends.prefixLengths[i], ends.suffixLengths[r]);
              r -= ends.unionCounts[i];
            }
            for (std::size_t i = 0; i < p; ++i) {
              if (ends.complementCounts[i] == 0) continue;
              if (r == 0) {
                // The last union of a prefix uses its longest suffix, since the lengths increase.
                // In the example above, rank 7 gives positions 2 to n - 2 = 3, end excluded: the
                // middle state alone.
                const std::size_t longest = ends.suffixLengths[ends.unionCounts[i] - 1];
                return positions(ends.prefixLengths[i], n - longest, 0);
              }
              --r;
            }
            return Indices{};  // unreachable below the total
          },
      },
      kind_);
}

std::vector<std::string> ChainConductanceCuts::cut(std::string_view rankText) const {
  const auto r = BigInteger::decimalInteger(rankText);
  // This test is what lets cutIndices index without checks.
  if (!r || sgn(*r) < 0 || *r >= total_) throw ChainGraphError("Conductance cut rank is out of range.");
  Indices indices = cutIndices(*r);
  // Star and interval cuts come out in the order of their own lists, so sorting is what puts the
  // names in state order.
  std::sort(indices.begin(), indices.end());
  std::vector<std::string> names;
  names.reserve(indices.size());
  for (std::size_t i : indices) names.push_back(states_[i]);
  return names;
}

std::optional<mpz_class> ChainConductanceCuts::maskRank(const Indices& sorted,
                                                        const std::map<mpz_class, std::size_t>& positions) const {
  const auto found = positions.find(membershipMask(sorted));
  if (found == positions.end()) return std::nullopt;
  return mpz_class(static_cast<unsigned long>(found->second));
}

// Inverts cutIndices on the assumption that the set is a cut. Some branches look only at the size
// or the edges of the set and may return a rank for a set that is none, so rank rebuilds the cut
// to confirm it. Expects distinct indices below n.
std::optional<mpz_class> ChainConductanceCuts::candidateRank(const Indices& sorted) const {
  const std::size_t n = states_.size();
  std::vector<bool> member(n, false);
  for (std::size_t i : sorted) member[i] = true;
  return std::visit(
      Overloaded{
          [&](const Subsets& subsets) { return maskRank(sorted, subsets.positions); },
          [&](const Masks& masks) { return maskRank(sorted, masks.positions); },
          [&](const Fixed& fixed) -> std::optional<mpz_class> {
            if (sorted.size() != fixed.size) return std::nullopt;
            mpz_class r;
            std::size_t m = fixed.size;
            mpz_class c = binomial(n - 1, m - 1);
            for (std::size_t i = 0; i < n && m > 0; ++i) {
              if (member[i]) {
                if (m == 1) break;
                scale(c, m - 1, n - 1 - i);
                --m;
              } else {
                // Adds the count of sets that contain the skipped state, as all of them rank
                // earlier. For {1, 3} with n = 4 it adds 3 for state 0 and 1 for state 2, giving
                // 4.
                r += c;
                scale(c, n - i - m, n - 1 - i);
              }
            }
            return r;
          },
          [&](const Star& star) -> std::optional<mpz_class> {
            if (sorted.size() == 1 && sorted[0] == star.center) return mpz_class(0);
            if (sorted.empty() || member[star.center]) return std::nullopt;
            mpz_class r;
            for (std::size_t j = 0; j < star.leaves.size(); ++j)
              if (member[star.leaves[j]]) mpz_setbit(r.get_mpz_t(), j);
            return r;
          },
          [&](const Intervals& intervals) -> std::optional<mpz_class> {
            if (sorted.size() != intervals.length) return std::nullopt;
            // The start is a member whose cyclic predecessor is not one; adding n - 1 instead of
            // subtracting 1 avoids unsigned wrap-around at i = 0. The set of positions 0 and 2
            // with length 2 also yields 0 here, and is refused when rank compares it with
            // positions 0 and 1.
            for (std::size_t i = 0; i < n; ++i)
              if (member[intervals.order[i]] && !member[intervals.order[(i + n - 1) % n]])
                return mpz_class(static_cast<unsigned long>(i));
            return std::nullopt;
          },
          [&](const Ends& ends) -> std::optional<mpz_class> {
            const std::size_t p = ends.prefixLengths.size();
            const std::size_t s = ends.suffixLengths.size();
            auto in = [&](std::size_t k) { return member[ends.order[k]]; };
            // Counts how many positions in a row, from the chosen end of the order, share the
            // given membership.
            auto run = [&](bool value, bool fromEnd) {
              std::size_t length = 0;
              while (length < n && in(fromEnd ? n - 1 - length : length) == value) ++length;
              return length;
            };
            std::size_t r = 0;
            // The two end positions decide the block: first only is a prefix, both a union, last
            // only a suffix, neither a complement.
            if (in(0)) {
              const auto i = position(ends.prefixLengths, run(true, false));
              if (!i) return std::nullopt;
              if (!in(n - 1)) {
                r = *i;
              } else {
                const auto j = position(ends.suffixLengths, run(true, true));
                // Prefix i is joined only with its first unionCounts[i] suffixes.
                if (!j || *j >= ends.unionCounts[*i]) return std::nullopt;
                r = p + s + sum(ends.unionCounts, *i) + *j;
              }
            } else if (in(n - 1)) {
              const auto j = position(ends.suffixLengths, n - run(false, false));
              if (!j) return std::nullopt;
              r = p + *j;
            } else {
              const auto i = position(ends.prefixLengths, run(false, false));
              const auto j = position(ends.suffixLengths, run(false, true));
              // The gaps on both sides must be prefix i and the longest suffix joined with it, as
              // no other pair has its complement listed.
              if (!i || !j || ends.complementCounts[*i] != 1 || ends.unionCounts[*i] != *j + 1) return std::nullopt;
              // The counts are 0 or 1, so the last sum is the number of complements listed before
              // this one.
              r = p + s + sum(ends.unionCounts, p) + sum(ends.complementCounts, *i);
            }
            return mpz_class(static_cast<unsigned long>(r));
          },
      },
      kind_);
}

// Goes from names to sorted indices, then to a candidate rank, then back to a cut for comparison.
// Unknown names give nothing, and so does an empty list, because no kind admits an empty cut.
std::optional<std::string> ChainConductanceCuts::rank(const std::vector<std::string>& names) const {
  Indices indices;
  indices.reserve(names.size());
  for (const std::string& name : names) {
    const auto found = stateIndex_.find(UnicodeText::nfc(name));
    if (found == stateIndex_.end()) return std::nullopt;
    indices.push_back(found->second);
  }
  std::sort(indices.begin(), indices.end());
  // A state named twice is refused rather than merged, which also keeps the size tests in
  // candidateRank meaningful.
  if (std::adjacent_find(indices.begin(), indices.end()) != indices.end()) return std::nullopt;
  const auto r = candidateRank(indices);
  if (!r) return std::nullopt;
  // Subsets and masks are looked up by their full membership, so a hit is already exact; the other
  // kinds must reproduce the same set.
  if (!std::holds_alternative<Subsets>(kind_) && !std::holds_alternative<Masks>(kind_)) {
    if (sgn(*r) < 0 || *r >= total_) return std::nullopt;
    Indices confirmed = cutIndices(*r);
    std::sort(confirmed.begin(), confirmed.end());
    if (confirmed != indices) return std::nullopt;
  }
  return r->get_str();
}

std::string ChainConductanceCuts::sampleRanks(std::string_view countText, const RandomBytes& randomBytes) {
  const auto count = BigInteger::decimalInteger(countText);
  if (!count || sgn(*count) <= 0) throw ChainGraphError("A positive cut count is required.");
  // The single rank needs no random bytes, so the source is not called.
  if (*count == 1) return "0";
  // For a count of 10 the largest rank is 9, which takes 4 bits, so one byte is drawn and masked
  // to 0..15.
  const long bits = BigInteger::bitLength(*count - 1);
  const auto byteCount = static_cast<std::size_t>((bits + 7) / 8);
  mpz_class mask;
  mpz_setbit(mask.get_mpz_t(), static_cast<mp_bitcnt_t>(bits));
  mask -= 1;
  while (true) {
    const std::vector<std::uint8_t> bytes = randomBytes(byteCount);
    // Fewer bytes would leave the high ranks out of reach, so a wrong length stops the draw.
    if (bytes.size() != byteCount) throw ChainGraphError("Secure random values are unavailable.");
    mpz_class value;
    // Reads the first byte as the most significant: bytes 1 and 2 give 258.
    mpz_import(value.get_mpz_t(), bytes.size(), 1, 1, 1, 0, bytes.data());
    value &= mask;
    // Values from the count up are drawn again, since reducing them modulo the count would favour
    // low ranks. The count exceeds half the masked range, as 10 of 16 does, so a uniform draw is
    // kept more often than not.
    if (value < *count) return value.get_str();
  }
}
