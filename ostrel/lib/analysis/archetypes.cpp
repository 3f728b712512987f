/*
 * Turns a validated chain into the list of well-known families it belongs to, and holds the id
 * ordering and support-graph helpers those tests share. `recognize` first derives common facts (id
 * texts, the loop-free graph of positive transitions, its two-way closure, degrees, absorbing
 * states, closed classes), then hands them to one test after another and appends a record for each
 * success. Wherever a choice among states has to be made, it goes through an order on the ids'
 * UTF-16 units, so renumbering the states does not change it. The graph helpers pass plain index
 * lists around, and the symmetry test needs those lists to be increasing.
 */
#include "analysis/archetypes.hpp"

#include <algorithm>
#include <deque>

#include "chain/validated_chain.hpp"

namespace Archetypes {

namespace {

// Code points above 0xFFFF become a surrogate pair. For 0x1F600, v is 0xF600, its upper bits 0x3D
// give 0xD83D and its low ten bits 0x200 give 0xDE00.
void push_code_point(std::vector<std::uint16_t>& units, std::uint32_t c) {
  if (c <= 0xFFFF) {
    units.push_back(static_cast<std::uint16_t>(c));
    return;
  }
  std::uint32_t v = c - 0x10000;
  units.push_back(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
  units.push_back(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
}

}  // namespace

// The lead byte and the number of bytes left choose the branch; the top bits of the following
// bytes are masked off without being looked at.
std::vector<std::uint16_t> utf16_units(std::string_view id) {
  std::vector<std::uint16_t> units;
  // No branch yields more units than it consumes bytes (four bytes give at most two units), so
  // this one reservation suffices.
  units.reserve(id.size());
  std::size_t i = 0;
  // The step through unsigned char matters where char is signed: byte 0xC3 would otherwise widen
  // to 0xFFFFFFC3 and miss its branch.
  auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(id[k])); };
  while (i < id.size()) {
    std::uint32_t b = byte(i);
    std::size_t left = id.size() - i - 1;
    if (b < 0x80) {
      push_code_point(units, b);
      i += 1;
    } else if ((b & 0xE0) == 0xC0 && left >= 1) {
      // Bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
      push_code_point(units, ((b & 0x1F) << 6) | (byte(i + 1) & 0x3F));
      i += 2;
    } else if ((b & 0xF0) == 0xE0 && left >= 2) {
      push_code_point(units, ((b & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F));
      i += 3;
    } else if ((b & 0xF8) == 0xF0 && left >= 3) {
      push_code_point(units, ((b & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) |
                                 ((byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F));
      i += 4;
    } else {
      // A lone byte E9 yields the unit 0xE9, just as the pair C3 A9 does, so two different texts
      // can order as equals.
      push_code_point(units, b);
      i += 1;
    }
  }
  return units;
}

// This is not byte order: U+FFFD sorts before U+10000 by UTF-8 bytes, but here U+10000 comes
// first, because its leading unit 0xD800 is below 0xFFFD.
int compare_state_id(std::string_view a, std::string_view b) {
  auto ua = utf16_units(a);
  auto ub = utf16_units(b);
  auto c = std::lexicographical_compare_three_way(ua.begin(), ua.end(), ub.begin(), ub.end());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::vector<std::string> state_id_texts(const Validated_chain::t& chain) {
  std::vector<std::string> ids;
  for (const auto& id : Validated_chain::state_ids(chain)) ids.push_back(State_id::to_string(id));
  return ids;
}

std::vector<int> all_states(std::size_t n) {
  std::vector<int> states(n);
  for (std::size_t i = 0; i < n; ++i) states[i] = static_cast<int>(i);
  return states;
}

// `indices` may be any subset of the states. The sort is stable, so states whose ids order as
// equals keep the order in which they came in.
std::vector<int> sorted_indices(const std::vector<std::string>& ids, std::vector<int> indices) {
  // ASCII texts order by their bytes as by their UTF-16 units: no need to decode them.
  const auto ascii = [&](int i) {
    return std::all_of(ids[i].begin(), ids[i].end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  if (std::all_of(indices.begin(), indices.end(), ascii)) {
    std::stable_sort(indices.begin(), indices.end(), [&](int x, int y) { return ids[x] < ids[y]; });
    return indices;
  }
  // Units are decoded once before the sort, not inside its comparator, and only for the listed
  // states. A separate flag marks what is done, since an empty id also has empty units.
  std::vector<std::vector<std::uint16_t>> units(ids.size());
  std::vector<bool> decoded(ids.size(), false);
  for (int i : indices) {
    if (!decoded[i]) {
      units[i] = utf16_units(ids[i]);
      decoded[i] = true;
    }
  }
  std::stable_sort(indices.begin(), indices.end(),
                   [&](int x, int y) { return units[x] < units[y]; });
  return indices;
}

// Ranks are dense, starting at 0: ids "b", "a", "b" sort as states 1, 0, 2 and get ranks 1, 0, 1.
std::vector<std::uint32_t> id_ranks(const std::vector<std::string>& ids) {
  std::vector<int> order = sorted_indices(ids, all_states(ids.size()));
  std::vector<std::uint32_t> ranks(ids.size());
  const bool ascii = std::all_of(ids.begin(), ids.end(), [](const std::string& id) {
    return std::all_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  });
  std::uint32_t rank = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::string& id = ids[static_cast<std::size_t>(order[k])];
    // Only texts that decode alike order as equals (a lone byte and the character it names).
    if (k > 0) {
      const std::string& before = ids[static_cast<std::size_t>(order[k - 1])];
      // Differing ASCII texts always decode differently, so a plain comparison is enough there;
      // other texts must be compared by their units, or ids that order as equals would get
      // different ranks.
      if (ascii ? before != id : compare_state_id(before, id) != 0) ++rank;
    }
    ranks[static_cast<std::size_t>(order[k])] = rank;
  }
  return ranks;
}

std::vector<int> sorted_by_rank(const std::vector<std::uint32_t>& ranks, std::vector<int> indices) {
  std::stable_sort(indices.begin(), indices.end(), [&](int x, int y) {
    return ranks[static_cast<std::size_t>(x)] < ranks[static_cast<std::size_t>(y)];
  });
  return indices;
}

// Neighbours are appended in the order `nonzeros` yields the columns. `support_symmetric`
// binary-searches these lists, so that order must be increasing.
Adjacency positive_adjacency(const Rows& rows, bool keep_self_loops) {
  Adjacency a(rows.order());
  for (std::size_t i = 0; i < rows.order(); ++i) {
    for (const auto& [j, x] : rows.nonzeros(i)) {
      if (i == j && !keep_self_loops) continue;
      if (Exact_rational::sign(*x) > 0) a[i].push_back(static_cast<int>(j));
    }
  }
  return a;
}

Adjacency weak_adjacency(const Adjacency& a) {
  Adjacency w(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int j : a[i]) {
      if (static_cast<std::size_t>(j) == i) continue;
      w[i].push_back(j);
      w[j].push_back(static_cast<int>(i));
    }
  }
  // A pair linked both ways is entered twice on each side, once per direction; sorting and
  // removing repeats leaves one entry and restores the increasing order.
  for (auto& list : w) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  return w;
}

bool support_symmetric(const Adjacency& a) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int j : a[i]) {
      if (!std::binary_search(a[j].begin(), a[j].end(), static_cast<int>(i))) return false;
    }
  }
  return true;
}

std::vector<int> bfs(const Adjacency& a, int source) {
  // -1 also serves as the "not seen yet" mark. A state gets its distance when it is queued, so it
  // enters the queue only once.
  std::vector<int> distance(a.size(), -1);
  std::deque<int> queue{source};
  distance[source] = 0;
  while (!queue.empty()) {
    int v = queue.front();
    queue.pop_front();
    for (int w : a[v]) {
      if (distance[w] < 0) {
        distance[w] = distance[v] + 1;
        queue.push_back(w);
      }
    }
  }
  return distance;
}

// Edges are followed in their own direction only, so on a one-way graph this does not show that
// state 0 can be reached back. It means connectedness proper only together with
// `support_symmetric`.
bool connected(const Adjacency& a) {
  if (a.empty()) return false;
  auto distance = bfs(a, 0);
  return std::none_of(distance.begin(), distance.end(), [](int d) { return d < 0; });
}

int edge_count(const Adjacency& a) {
  std::size_t total = 0;
  for (const auto& list : a) total += list.size();
  return static_cast<int>(total / 2);
}

bool is_absorbing(const Rows& rows, int i) {
  const auto row = rows.nonzeros(static_cast<std::size_t>(i));
  // The size test comes first, so `front` is not called on an empty row.
  return row.size() == 1 && row.front().column == static_cast<std::size_t>(i) && Exact_rational::is_one(*row.front().value);
}

Classes closed_classes(const Validated_chain::t& chain, const std::vector<std::string>& ids) {
  Classes classes;
  for (const auto& component : Topology::closed_components(Validated_chain::topology(chain))) {
    // Sorting each class here puts its smallest id in front, which the ordering of the classes
    // below relies on.
    classes.push_back(sorted_indices(ids, std::vector<int>(component.begin(), component.end())));
  }
  std::vector<std::vector<std::uint16_t>> first_units;
  for (const auto& c : classes) first_units.push_back(utf16_units(ids[c.front()]));
  std::vector<int> order(classes.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
  // Indices are sorted rather than the classes, so that `first_units` stays aligned with
  // `classes`; each class is then moved out exactly once.
  std::stable_sort(order.begin(), order.end(),
                   [&](int x, int y) { return first_units[x] < first_units[y]; });
  Classes sorted;
  for (int k : order) sorted.push_back(std::move(classes[k]));
  return sorted;
}

// Families are not exclusive, so one chain can give several matches: a symmetric triangle is both
// a cycle and a complete graph. Their order in the result is the order of the tests below.
std::vector<match> recognize(const Validated_chain::t& chain) {
  const Rows& rows = Validated_chain::matrix(chain);
  const auto ids = state_id_texts(chain);
  const int n = static_cast<int>(rows.order());
  const Adjacency a = positive_adjacency(rows, false);
  const Adjacency w = weak_adjacency(a);
  const bool symmetric = support_symmetric(a);
  const bool is_connected = connected(a);
  std::vector<int> degrees;
  for (const auto& list : a) degrees.push_back(static_cast<int>(list.size()));
  auto every_degree = [&](int d) {
    return std::all_of(degrees.begin(), degrees.end(), [d](int k) { return k == d; });
  };
  std::vector<int> absorbing;
  for (int i = 0; i < n; ++i) {
    if (is_absorbing(rows, i)) absorbing.push_back(i);
  }
  const Classes closed = closed_classes(chain, ids);

  std::vector<match> matches;
  if (!absorbing.empty()) matches.push_back(Absorbing_structure{sorted_indices(ids, absorbing), closed});
  if (closed.size() > 1) matches.push_back(Multiple_closed_classes{closed});
  if (auto cycles = deterministic_permutation(rows, ids)) {
    const bool single = cycles->size() == 1;
    matches.push_back(Deterministic_permutation{*cycles});
    if (single) matches.push_back(Deterministic_cycle{cycles->front()});
  }
  const auto walk = random_walk(rows, a);
  if (walk) {
    // Equal outgoing counts alone do not make a walk regular; the support must also be symmetric.
    // A one-way 3-cycle has count 1 everywhere and is still not regular.
    const bool regular = symmetric && every_degree(degrees[0]);
    matches.push_back(
        Simple_random_walk{walk->lazy, symmetric, walk->holding_probability, degrees, regular});
  }
  if (symmetric && n >= 2) {
    if (auto order = infer_path(a, ids)) matches.push_back(Path_support{*order});
  }
  // Connectedness is needed besides degree 2: two separate triangles also have degree 2
  // everywhere.
  if (symmetric && n >= 3 && is_connected && every_degree(2)) matches.push_back(Cycle_support{});
  // No connectedness test is needed, since n - 1 neighbours without self loops already reach every
  // other state.
  if (symmetric && n >= 2 && every_degree(n - 1)) matches.push_back(Complete_graph_support{});
  // With two states each would be both centre and leaf, hence at least three.
  if (symmetric && n >= 3 && is_connected) {
    std::vector<int> centers, leaves;
    for (int i = 0; i < n; ++i) {
      if (degrees[i] == n - 1) centers.push_back(i);
      if (degrees[i] == 1) leaves.push_back(i);
    }
    if (centers.size() == 1 && static_cast<int>(leaves.size()) == n - 1) {
      matches.push_back(Star_support{centers[0], leaves});
    }
  }
  // The two-way closure `w` is passed, not `a`: a step into an absorbing end has no step back, yet
  // must count as a link.
  if (auto chain_order = birth_death(rows, w, ids)) {
    matches.push_back(Birth_death_chain{chain_order->state_order, chain_order->steps});
    if (auto ruin = gamblers_ruin(rows, chain_order->state_order)) {
      matches.push_back(Gamblers_ruin{chain_order->state_order, ruin->first, ruin->second,
                                      ruin->first == ruin->second});
    }
  }
  const auto cube = recognize_hypercube(a, ids);
  if (cube) matches.push_back(Hypercube_support{*cube});
  if (cube && walk) {
    matches.push_back(Hypercube_random_walk{walk->lazy, cube->dimension, walk->holding_probability});
    // Half the mass stays put and the other half is shared by the `dimension` neighbours, so each
    // flip gets 1/(2·dimension): 1/6 in dimension 3.
    if (walk->lazy && walk->holding_probability == Exact_rational::make_exn(1, 2)) {
      matches.push_back(
          Half_lazy_hypercube_kernel{cube->dimension, Exact_rational::make_exn(1, 2 * cube->dimension)});
    }
  }
  if (auto heads = consecutive_heads(rows, absorbing)) matches.push_back(*heads);
  if (auto sides = recognize_complete_bipartite_support(a, ids)) {
    matches.push_back(Complete_bipartite_support{*sides});
  }
  if (auto grid = recognize_rectangular_grid_support(a, ids)) {
    matches.push_back(Rectangular_grid_support{*grid});
  }
  return matches;
}

}  // namespace Archetypes
