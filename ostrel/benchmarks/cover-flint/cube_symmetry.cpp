/*
 * Applies cube symmetries to whole vertex sets with a few word operations and picks one
 * representative per orbit. The constructor lists the coordinate permutations and uses
 * `vertex_image` to tabulate what each does to every byte of a mask. `canonicalize` then
 * translates a set once per candidate vertex and runs it through all the permutations by table
 * lookup, keeping the best mask and the element that gave it.
 */
#include "cube_symmetry.hpp"

#include <algorithm>
#include <bit>
#include <numeric>
#include <stdexcept>

namespace Cube_symmetry {

namespace {

// Bits whose vertex has coordinate j clear, for the block swaps of a translation.
constexpr std::array<mask, 5> low_halves = {0x55555555u, 0x33333333u, 0x0F0F0F0Fu, 0x00FF00FFu, 0x0000FFFFu};

}  // namespace

t::t(int dimension) : dimension_(dimension) {
  if (dimension < 1 || dimension > 5) throw std::invalid_argument("the cube's dimension must lie between 1 and 5");
  // Shifting a 32-bit mask by 32 is undefined, so the 5-cube is handled apart. For dimension 3 the
  // mask is 0xFF.
  full_ = vertex_count() == 32 ? ~mask{0} : (mask{1} << vertex_count()) - 1;
  std::array<unsigned, 5> coordinates{};
  std::iota(coordinates.begin(), coordinates.begin() + dimension, 0u);
  // Starting from ascending order makes the loop visit all d! arrangements, with the identity at
  // index 0.
  do {
    permutations_.push_back(coordinates);
  } while (std::next_permutation(coordinates.begin(), coordinates.begin() + dimension));
  byte_images_.resize(permutations_.size());
  for (unsigned p = 0; p < permutations_.size(); ++p) {
    for (unsigned position = 0; position < 4; ++position) {
      for (unsigned byte = 0; byte < 256; ++byte) {
        mask out = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
          const unsigned vertex = position * 8 + bit;
          if ((byte >> bit & 1u) && vertex < vertex_count()) out |= mask{1} << vertex_image(vertex, 0, p);
        }
        byte_images_[p][position][byte] = out;
      }
    }
  }
}

unsigned t::vertex_image(unsigned vertex, unsigned translation, unsigned permutation) const {
  const unsigned moved = vertex ^ translation;
  unsigned out = 0;
  for (int i = 0; i < dimension_; ++i) {
    if (moved >> i & 1u) out |= 1u << permutations_[permutation][static_cast<std::size_t>(i)];
  }
  return out;
}

mask t::set_image(mask set, unsigned translation, unsigned permutation) const {
  return permute(translate(set, translation), permutation);
}

mask t::translate(mask set, unsigned translation) const {
  for (int j = 0; j < dimension_; ++j) {
    if (translation >> j & 1u) {
      const unsigned width = 1u << j;
      const mask low = low_halves[static_cast<std::size_t>(j)];
      // Swaps neighbouring blocks of `width` bits, which flips coordinate j in every vertex at
      // once. With j = 1, the set {1, 2} = 0b0110 becomes 0b1001 = {3, 0}.
      set = ((set & low) << width) | ((set >> width) & low);
    }
  }
  return set;
}

mask t::permute(mask set, unsigned permutation) const {
  const auto& bytes = byte_images_[permutation];
  // A permutation is one-to-one, so the images of the four bytes never overlap and can be joined
  // by OR.
  return bytes[0][set & 0xFFu] | bytes[1][set >> 8 & 0xFFu] | bytes[2][set >> 16 & 0xFFu] | bytes[3][set >> 24];
}

canonical t::canonicalize(mask set) const {
  // Symmetries keep a set's size, so all sets of an orbit take the same branch. At most 16
  // candidates remain on the 5-cube, giving 16 * 120 = 1920 images to compare instead of 3840.
  const bool small = 2 * static_cast<unsigned>(std::popcount(set)) <= vertex_count();
  const unsigned top = vertex_count() - 1;
  // The vertices that may go to the all-ones vertex: members for the largest image,
  // non-members for the smallest.
  mask candidates = small ? set : ~set & full_;
  canonical best;
  best.representative = small ? 0 : full_;
  const auto order = static_cast<unsigned>(permutations_.size());
  while (candidates != 0) {
    const auto v = static_cast<unsigned>(std::countr_zero(candidates));
    candidates &= candidates - 1;
    // Sends v to the all-ones vertex: for d = 3 and v = 2, a = 5 and 2 ^ 5 = 7.
    const unsigned a = v ^ top;
    const mask moved = translate(set, a);
    for (unsigned p = 0; p < order; ++p) {
      const mask m = permute(moved, p);
      // The strict comparison keeps the first of several elements that give the same mask.
      if (small ? m > best.representative : m < best.representative) best = {m, a, p};
    }
  }
  return best;
}

}  // namespace Cube_symmetry
