#pragma once
// The symmetry group of the d-cube (d <= 5) acting on sets of its vertices, held as bit masks
// (vertex x is bit x). An element maps vertex x to sigma(x xor a): a translation a followed by a
// permutation sigma of the coordinates; the group has 2^d d! elements.

#include <array>
#include <cstdint>
#include <vector>

namespace Cube_symmetry {

using mask = std::uint32_t;

// A set's orbit representative and one element taking the set onto it.
struct canonical {
  mask representative = 0;
  unsigned translation = 0;
  unsigned permutation = 0;
};

class t {
 public:
  explicit t(int dimension);

  int dimension() const { return dimension_; }
  unsigned vertex_count() const { return 1u << dimension_; }
  std::size_t order() const { return permutations_.size() * vertex_count(); }

  // The image of one vertex, or of a whole set, under the element (translation, permutation).
  unsigned vertex_image(unsigned vertex, unsigned translation, unsigned permutation) const;
  mask set_image(mask set, unsigned translation, unsigned permutation) const;

  // The orbit representative of a non-empty set other than the whole cube: the largest image
  // when the set holds at most half the vertices, the smallest otherwise. Either way some member
  // (or non-member) goes to the all-ones vertex, which every permutation fixes, so only those
  // translations are tried.
  canonical canonicalize(mask set) const;

 private:
  mask translate(mask set, unsigned translation) const;
  mask permute(mask set, unsigned permutation) const;

  int dimension_;
  mask full_;
  std::vector<std::array<unsigned, 5>> permutations_;  // coordinate i goes to permutations_[p][i]
  // Per permutation, the image of each byte of a mask at each of its four positions.
  std::vector<std::array<std::array<mask, 256>, 4>> byte_images_;
};

}  // namespace Cube_symmetry
