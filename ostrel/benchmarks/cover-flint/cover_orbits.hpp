#pragma once
// The visited sets a walk on the d-cube can have, up to the cube's symmetries, level by level
// (level k holds the connected k-vertex sets). Each set keeps, for every edge leaving it, where
// the walk lands: the orbit of the enlarged set and the image of the new vertex in that orbit's
// representative. This is all the solver needs; it never looks at the group again.

#include <cstdint>
#include <vector>

#include "cube_symmetry.hpp"

namespace Cover_orbits {

using Cube_symmetry::mask;

// A step out of a set: to vertex `vertex` of orbit `orbit` on the next level.
struct exit {
  std::uint32_t orbit;
  std::uint8_t vertex;
};

struct level {
  std::vector<mask> sets;                    // orbit representatives
  std::vector<std::uint32_t> exit_offsets;   // sets.size() + 1 offsets into exits
  // For set s, its exits in the order of its members (ascending), then of the coordinates.
  std::vector<exit> exits;
};

struct t {
  int dimension = 0;
  // levels[k] holds the sets of k + 1 vertices; the last level is the whole cube.
  std::vector<level> levels;
};

t enumerate(const Cube_symmetry::t& group);

// Number of orbits over all levels.
std::size_t orbit_count(const t& orbits);

}  // namespace Cover_orbits
