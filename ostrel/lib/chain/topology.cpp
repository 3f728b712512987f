/*
 * Splits a directed graph into strongly connected components and answers questions about closure,
 * reachability and periods on it. Building a `t` runs the component search first, then marks each
 * state's component, picks out the closed ones and turns the successor lists around into
 * predecessor lists. The search checks every successor index, so the later steps may index by
 * successor freely. Afterwards the queries only read the topology, with working tables of their
 * own.
 */
#include "chain/topology.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace Topology {

namespace {

// Returns the index it has checked, so that it can stand inside a larger expression.
std::size_t checked(std::size_t w, std::size_t n) {
  if (w >= n) throw std::out_of_range("Topology: successor outside the state range");
  return w;
}

}  // namespace

namespace {

template <class Lists>
std::vector<state_list> components_of(const Lists& adjacency) {
  // Positions and indices in 32 bits, and each component made at its size: on a large class the
  // search's own lists are most of the memory a chain's validation takes (a cycle's search runs
  // as deep as it has states).
  // A frame's state's parent is the state of the frame below it.
  struct frame {
    std::uint32_t state;
    // Where to resume in the state's successor list when the search comes back to this frame.
    std::uint32_t next = 0;
  };
  const std::size_t n = adjacency.size();
  // The largest 32-bit value is kept for `unvisited`, so no state may be given it as an index.
  if (n >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("Topology: too many states");
  constexpr std::uint32_t unvisited = std::numeric_limits<std::uint32_t>::max();
  // `index` is the order of discovery; `lowlink` is the smallest index a state is known to lead
  // back to within the open part of the search.
  std::vector<std::uint32_t> index(n, unvisited), lowlink(n, 0);
  std::vector<bool> on_stack(n, false);
  std::vector<std::uint32_t> stack;
  std::vector<frame> frames;
  std::uint32_t next_index = 0;
  std::vector<state_list> result;

  // Opens a state on both stacks. `stack` keeps it until its component is complete, `frames` only
  // until its successors are used up.
  auto push = [&](std::size_t v) {
    index[v] = lowlink[v] = next_index++;
    stack.push_back(static_cast<std::uint32_t>(v));
    on_stack[v] = true;
    frames.push_back(frame{static_cast<std::uint32_t>(v), 0});
  };

  for (std::size_t root = 0; root < n; ++root) {
    if (index[root] != unvisited) continue;
    push(root);
    while (!frames.empty()) {
      frame& f = frames.back();
      const auto successors = adjacency[f.state];
      if (f.next < successors.size()) {
        // The counter moves on before the push below, which may reallocate `frames` and leave `f`
        // dangling. `v` is copied out for the same reason.
        std::size_t w = checked(successors[f.next++], n);
        std::size_t v = f.state;
        if (index[w] == unvisited)
          push(w);  // invalidates f
        else if (on_stack[w])
          lowlink[v] = std::min(lowlink[v], index[w]);
        continue;
      }
      const std::size_t v = f.state;
      frames.pop_back();
      // Does what a recursive search would do on return: the parent takes over the child's
      // lowlink.
      if (!frames.empty()) lowlink[frames.back().state] = std::min(lowlink[frames.back().state], lowlink[v]);
      // A state that leads back to nothing earlier is the first found of its component. For 0→1,
      // 1→2 and 2→1, state 2 gets lowlink 1 and state 1 keeps its index 1, so {2, 1} comes out
      // first and {0} after it.
      if (lowlink[v] == index[v]) {
        // The component is the stack down to v, taken from its top.
        std::size_t bottom = stack.size() - 1;
        while (stack[bottom] != v) --bottom;
        state_list component;
        component.reserve(stack.size() - bottom);
        for (std::size_t k = stack.size(); k-- > bottom;) {
          // Once off the stack, a member can no longer lower the lowlink of a state that reaches
          // it from another component.
          on_stack[stack[k]] = false;
          component.push_back(stack[k]);
        }
        stack.resize(bottom);
        result.push_back(std::move(component));
      }
    }
  }
  return result;
}

}  // namespace

std::vector<state_list> strongly_connected_components(const adjacency_lists& adjacency) { return components_of(adjacency); }

// `starts_` already holds its leading 0, so each list adds only its end: {1, 2}, {} and {0} give
// starts 0, 2, 2, 3.
state_lists::state_lists(const adjacency_lists& lists) {
  starts_.reserve(lists.size() + 1);
  for (const auto& list : lists) {
    items_.insert(items_.end(), list.begin(), list.end());
    starts_.push_back(items_.size());
  }
}

state_lists::state_lists(std::vector<std::size_t> starts, std::vector<std::size_t> items)
    : starts_(std::move(starts)), items_(std::move(items)) {
  // Ascending offsets from 0 to the item count keep every span that `operator[]` makes inside
  // `items_`, which it does not check itself. The test reads the members because the parameters
  // have been moved from.
  if (starts_.empty() || starts_.front() != 0 || starts_.back() != items_.size() ||
      !std::is_sorted(starts_.begin(), starts_.end())) {
    throw std::invalid_argument("Topology.state_lists: offsets that do not part the items");
  }
}

adjacency_lists state_lists::copy() const {
  adjacency_lists out(size());
  for (std::size_t v = 0; v < size(); ++v) out[v].assign((*this)[v].begin(), (*this)[v].end());
  return out;
}

t::t(const adjacency_lists& adjacency) : t(state_lists(adjacency)) {}

t::t(state_lists successors) : successors_(std::move(successors)) {
  std::size_t n = successors_.size();
  // The components first, the predecessors after them: the search's working lists are gone
  // before the predecessors' are made.
  components_ = components_of(successors_);
  component_of_.assign(n, 0);
  for (std::size_t k = 0; k < components_.size(); ++k)
    for (std::size_t v : components_[k]) component_of_[v] = k;
  // A class is closed when no member has a successor in another class.
  for (std::size_t k = 0; k < components_.size(); ++k) {
    const auto& c = components_[k];
    const bool closed = std::all_of(c.begin(), c.end(), [&](std::size_t v) {
      return std::all_of(successors_[v].begin(), successors_[v].end(),
                         [&](std::size_t w) { return component_of_[w] == k; });
    });
    // Closed classes keep the order of `components_`. A state with no successors counts as a
    // closed class of its own.
    if (closed) closed_.push_back(c);
  }
  // The predecessors by counting each state's first, each list in ascending order.
  std::vector<std::size_t> starts(n + 1, 0);
  // Counts go one slot late, so that the running sum turns them into starts. With 0→1, 0→2 and 1→2
  // the counts 0, 0, 1, 2 become the starts 0, 0, 1, 3.
  for (std::size_t v = 0; v < n; ++v)
    for (std::size_t w : successors_[v]) ++starts[checked(w, n) + 1];
  for (std::size_t v = 0; v < n; ++v) starts[v + 1] += starts[v];
  // `fill` is a second copy of the starts that moves on as items are placed, while `starts` stays
  // intact for the result.
  std::vector<std::size_t> items(starts.back()), fill(starts.begin(), starts.end() - 1);
  for (std::size_t v = 0; v < n; ++v)
    for (std::size_t w : successors_[v]) items[fill[w]++] = v;
  predecessors_ = state_lists(std::move(starts), std::move(items));
}

t of_adjacency(const adjacency_lists& adjacency) { return t(adjacency); }

adjacency_lists adjacency(const t& topology) { return topology.successors().copy(); }
std::size_t state_count(const t& topology) { return topology.successors().size(); }
// The span looks into the topology's own storage and is valid only as long as that lives.
std::span<const std::size_t> out_neighbors(const t& topology, std::size_t v) {
  if (v >= topology.successors().size()) throw std::out_of_range("Topology: state outside the state range");
  return topology.successors()[v];
}
adjacency_lists reverse_adjacency(const t& topology) { return topology.predecessors().copy(); }
std::vector<state_list> components(const t& topology) { return topology.component_list(); }
std::vector<std::size_t> component_by_state(const t& topology) { return topology.component_of(); }
std::vector<state_list> closed_components(const t& topology) { return topology.closed_list(); }

namespace {

template <class Lists>
bool closed_in(const Lists& adjacency, std::span<const std::size_t> component) {
  // A membership table makes each successor's test constant time. `at` throws for a member or
  // successor outside the states, and an empty component counts as closed.
  std::vector<bool> member(adjacency.size(), false);
  for (std::size_t v : component) member.at(v) = true;
  for (std::size_t v : component)
    for (std::size_t w : adjacency[v])
      if (!member.at(w)) return false;
  return true;
}

}  // namespace

bool component_is_closed(const t& topology, std::span<const std::size_t> component) {
  return closed_in(topology.successors(), component);
}

bool component_is_closed_from(const adjacency_lists& adjacency, std::span<const std::size_t> component) {
  return closed_in(adjacency, component);
}

std::vector<bool> reverse_reachable(const std::vector<bool>* blocked, const t& topology,
                                    std::span<const std::size_t> targets) {
  std::size_t n = state_count(topology);
  std::vector<bool> visited(n, false);
  // A null `blocked` blocks nothing; otherwise it needs an entry for every state. It is asked
  // about predecessors only, so a blocked target is still marked and searched from.
  auto is_blocked = [&](std::size_t v) { return blocked && (*blocked)[v]; };
  std::deque<std::size_t> queue;
  for (std::size_t target : targets)
    if (!visited.at(target)) {
      // Marked on entering the queue, not on leaving it, so a repeated target or a state reached
      // twice is queued once.
      visited[target] = true;
      queue.push_back(target);
    }
  while (!queue.empty()) {
    std::size_t u = queue.front();
    queue.pop_front();
    for (std::size_t p : topology.predecessors()[u])
      if (!visited[p] && !is_blocked(p)) {
        visited[p] = true;
        queue.push_back(p);
      }
  }
  return visited;
}

// Euclid's algorithm, with gcd(0, x) = |x|, so a running gcd can start from 0.
long gcd(long a, long b) {
  while (b != 0) {
    long r = a % b;
    a = b;
    b = r;
  }
  return a < 0 ? -a : a;
}

namespace {

// The gcd of the cycle lengths through the class's first member, from the breadth-first
// levels that `level(v)` holds for the members (nullptr for any other state).
template <class Level>
std::optional<long> class_period(const state_lists& succ, std::span<const std::size_t> members, const Level& level) {
  // Every member must have level −1 on entry and be reachable from this one inside the class, or a
  // level left at −1 would enter the differences below.
  const std::size_t root = members.front();
  *level(root) = 0;
  std::deque<std::size_t> queue{root};
  while (!queue.empty()) {
    std::size_t u = queue.front();
    queue.pop_front();
    for (std::size_t w : succ[u]) {
      long* found = level(w);
      if (found != nullptr && *found == -1) {
        *found = *level(u) + 1;
        queue.push_back(w);
      }
    }
  }
  long g = 0;
  for (std::size_t u : members)
    for (std::size_t w : succ[u]) {
      if (const long* found = level(w)) {
        // An edge that steps down one level gives 0 and changes nothing. On the cycle 0→1→2→0 the
        // last edge gives 2 + 1 − 0 = 3; an added edge 1→0 gives 2, and the period drops to 1.
        long d = *level(u) + 1 - *found;
        g = gcd(g, d < 0 ? -d : d);
      }
    }
  // Still 0 when no edge inside the class gave a difference, as for a single state without a
  // self-loop; a self-loop gives 1.
  if (g == 0) return std::nullopt;
  return g;
}

}  // namespace

std::optional<long> communicating_class_period(const t& topology,
                                               std::span<const std::size_t> members) {
  if (members.empty()) return std::nullopt;
  const state_lists& succ = topology.successors();
  std::size_t n = succ.size();
  // Checked before the tables are filled, since `levels[v]` and `succ[u]` are not bounds-checked.
  for (std::size_t v : members) {
    if (v >= n) throw std::out_of_range("Topology: class member outside the state range");
  }
  // Breadth-first levels of the members only (−1 until reached, absent outside the class): in a
  // table of the class's own size, or of all states for a class that holds a good part of them.
  if (members.size() >= n / 8) {
    constexpr long outside = -2;
    std::vector<long> levels(n, outside);
    for (std::size_t v : members) levels[v] = -1;
    return class_period(succ, members, [&](std::size_t v) -> long* { return levels[v] == outside ? nullptr : &levels[v]; });
  }
  std::unordered_map<std::size_t, long> levels(members.size());
  for (std::size_t v : members) levels.emplace(v, -1);
  // The search inserts nothing into the map, so the pointers handed out stay valid.
  return class_period(succ, members, [&](std::size_t v) -> long* {
    auto found = levels.find(v);
    return found == levels.end() ? nullptr : &found->second;
  });
}

Result::t<state_list> normalize_state_ids(std::span<const State_id::t> state_ids,
                                          std::span<const std::string> requested) {
  if (requested.empty())
    return Result::error(std::string("State IDs must contain at least one state."));
  std::unordered_set<std::string> wanted(requested.begin(), requested.end());
  std::unordered_map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < state_ids.size(); ++i) position[state_ids[i].text()] = i;
  // One unknown or empty id fails the whole request, before any index is collected.
  for (const std::string& id : requested)
    if (id.empty() || !position.contains(id))
      return Result::error(std::string("State IDs must identify graph states."));
  state_list out;
  // Walking the chain's order, not the request's, makes the result ascending and drops repeats:
  // for states a, b, c the request c, a, c gives 0, 2.
  for (std::size_t i = 0; i < state_ids.size(); ++i)
    if (wanted.contains(state_ids[i].text())) out.push_back(i);
  return out;
}

adjacency_lists copy_adjacency(const adjacency_lists& adjacency) { return adjacency; }

}  // namespace Topology
