#pragma once
// The cover time of the walk on the d-cube modulo one word-size prime, over the visited-set
// orbits: the expected remaining time T(v, S) solves, for every set S on its own,
//   d T(v, S) - sum over neighbours u in S of T(u, S) = d + sum over neighbours u outside S of T(u, S + u),
// whose right side is known once the larger sets are done.

#include <flint/flint.h>

#include <optional>

#include "cover_orbits.hpp"

namespace Modular_cover {

// T(v, {v}) modulo `prime`, or nothing when some set's system is singular modulo it (the
// prime divides a determinant; another prime will do). `threads` split each level's sets.
std::optional<mp_limb_t> cover_time(const Cover_orbits::t& orbits, mp_limb_t prime, unsigned threads = 1);

}  // namespace Modular_cover
