/*
 * Grows the visited sets one vertex at a time, from a single vertex to the whole cube, and keeps
 * one representative per symmetry orbit. Each level is built only from the representatives of the
 * level before it, with a hash map that turns a canonical mask into its position on the new level.
 * The exits are written flat, one per leaving edge, in the order in which the modular solver reads
 * them back.
 */
#include "cover_orbits.hpp"

#include <array>
#include <bit>
#include <unordered_map>

namespace Cover_orbits {

t enumerate(const Cube_symmetry::t& group) {
  t out;
  out.dimension = group.dimension();
  const unsigned n = group.vertex_count();
  const int d = group.dimension();
  out.levels.resize(n);
  // Translations carry any vertex to any other, so the one-vertex sets form a single orbit.
  out.levels[0].sets.push_back(group.canonicalize(1).representative);
  for (unsigned k = 1; k < n; ++k) {
    level& here = out.levels[k - 1];
    level& next = out.levels[k];
    std::unordered_map<mask, std::uint32_t> index;
    const bool last = k + 1 == n;
    here.exit_offsets.reserve(here.sets.size() + 1);
    here.exit_offsets.push_back(0);
    for (const mask set : here.sets) {
      // One canonical form per new vertex, however many edges reach it.
      std::array<exit, 32> landing{};
      mask seen = 0;
      for (mask members = set; members != 0; members &= members - 1) {
        const auto v = static_cast<unsigned>(std::countr_zero(members));
        for (int i = 0; i < d; ++i) {
          const unsigned u = v ^ (1u << i);
          if (set >> u & 1u) continue;
          if (!(seen >> u & 1u)) {
            seen |= mask{1} << u;
            const mask grown = set | mask{1} << u;
            // Every symmetry maps the whole cube onto itself, so the last level has one set and u
            // keeps its own number.
            if (last) {
              if (next.sets.empty()) next.sets.push_back(grown);
              landing[u] = {0, static_cast<std::uint8_t>(u)};
            } else {
              const auto c = group.canonicalize(grown);
              const auto [it, inserted] = index.try_emplace(c.representative, static_cast<std::uint32_t>(next.sets.size()));
              if (inserted) next.sets.push_back(c.representative);
              landing[u] = {it->second, static_cast<std::uint8_t>(group.vertex_image(u, c.translation, c.permutation))};
            }
          }
          // Stored once per edge, even when u was seen before. In the 2-cube the set {0, 1, 2}
          // gets two equal exits to vertex 3, one from 1 and one from 2.
          here.exits.push_back(landing[u]);
        }
      }
      here.exit_offsets.push_back(static_cast<std::uint32_t>(here.exits.size()));
    }
  }
  out.levels[n - 1].exit_offsets = {0};
  return out;
}

std::size_t orbit_count(const t& orbits) {
  std::size_t total = 0;
  for (const auto& l : orbits.levels) total += l.sets.size();
  return total;
}

}  // namespace Cover_orbits
