#include "chain/topology.hpp"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace Topology {

namespace {

std::size_t checked(std::size_t w, std::size_t n) {
  if (w >= n) throw std::out_of_range("Topology: successor outside the state range");
  return w;
}

}  // namespace

std::vector<state_list> strongly_connected_components(const adjacency_lists& adjacency) {
  struct frame {
    std::size_t state;
    std::optional<std::size_t> parent;
    std::size_t next = 0;
    const state_list* successors;
  };
  std::size_t n = adjacency.size();
  std::vector<long> index(n, -1), lowlink(n, 0);
  std::vector<bool> on_stack(n, false);
  state_list stack;
  std::vector<frame> frames;
  long next_index = 0;
  std::vector<state_list> result;

  auto push = [&](std::size_t v, std::optional<std::size_t> parent) {
    index[v] = lowlink[v] = next_index++;
    stack.push_back(v);
    on_stack[v] = true;
    frames.push_back(frame{v, parent, 0, &adjacency[v]});
  };

  for (std::size_t root = 0; root < n; ++root) {
    if (index[root] != -1) continue;
    push(root, std::nullopt);
    while (!frames.empty()) {
      frame& f = frames.back();
      if (f.next < f.successors->size()) {
        std::size_t w = checked((*f.successors)[f.next++], n);
        std::size_t v = f.state;
        if (index[w] == -1)
          push(w, v);  // invalidates f
        else if (on_stack[w])
          lowlink[v] = std::min(lowlink[v], index[w]);
        continue;
      }
      frame done = f;
      frames.pop_back();
      std::size_t v = done.state;
      if (done.parent) lowlink[*done.parent] = std::min(lowlink[*done.parent], lowlink[v]);
      if (lowlink[v] == index[v]) {
        state_list component;
        std::size_t w;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = false;
          component.push_back(w);
        } while (w != v);
        result.push_back(std::move(component));
      }
    }
  }
  return result;
}

t::t(const adjacency_lists& adjacency) : t(copy_adjacency(adjacency)) {}

t::t(adjacency_lists&& adjacency) : successors_(std::move(adjacency)) {
  std::size_t n = successors_.size();
  predecessors_.resize(n);
  for (std::size_t v = 0; v < n; ++v)
    for (std::size_t w : successors_[v]) predecessors_.at(checked(w, n)).push_back(v);
  components_ = strongly_connected_components(successors_);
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
    if (closed) closed_.push_back(c);
  }
}

t of_adjacency(const adjacency_lists& adjacency) { return t(adjacency); }

adjacency_lists adjacency(const t& topology) { return topology.successors(); }
std::size_t state_count(const t& topology) { return topology.successors().size(); }
const state_list& out_neighbors(const t& topology, std::size_t v) {
  return topology.successors().at(v);
}
adjacency_lists reverse_adjacency(const t& topology) { return topology.predecessors(); }
std::vector<state_list> components(const t& topology) { return topology.component_list(); }
std::vector<std::size_t> component_by_state(const t& topology) { return topology.component_of(); }
std::vector<state_list> closed_components(const t& topology) { return topology.closed_list(); }

bool component_is_closed(const t& topology, std::span<const std::size_t> component) {
  return component_is_closed_from(topology.successors(), component);
}

bool component_is_closed_from(const adjacency_lists& adjacency,
                              std::span<const std::size_t> component) {
  std::vector<bool> member(adjacency.size(), false);
  for (std::size_t v : component) member.at(v) = true;
  for (std::size_t v : component)
    for (std::size_t w : adjacency[v])
      if (!member.at(w)) return false;
  return true;
}

std::vector<bool> reverse_reachable(const std::vector<bool>* blocked, const t& topology,
                                    std::span<const std::size_t> targets) {
  std::size_t n = state_count(topology);
  std::vector<bool> visited(n, false);
  auto is_blocked = [&](std::size_t v) { return blocked && (*blocked)[v]; };
  std::deque<std::size_t> queue;
  for (std::size_t target : targets)
    if (!visited.at(target)) {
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

long gcd(long a, long b) {
  while (b != 0) {
    long r = a % b;
    a = b;
    b = r;
  }
  return a < 0 ? -a : a;
}

std::optional<long> communicating_class_period(const t& topology,
                                               std::span<const std::size_t> members) {
  if (members.empty()) return std::nullopt;
  const adjacency_lists& succ = topology.successors();
  std::size_t n = succ.size();
  // Breadth-first levels of the members only (−1 until reached), so a class costs its own size.
  std::unordered_map<std::size_t, long> level(members.size());
  for (std::size_t v : members) {
    if (v >= n) throw std::out_of_range("Topology: class member outside the state range");
    level.emplace(v, -1);
  }
  std::size_t root = members.front();
  level[root] = 0;
  std::deque<std::size_t> queue{root};
  while (!queue.empty()) {
    std::size_t u = queue.front();
    queue.pop_front();
    for (std::size_t w : succ[u]) {
      auto found = level.find(w);
      if (found != level.end() && found->second == -1) {
        found->second = level[u] + 1;
        queue.push_back(w);
      }
    }
  }
  long g = 0;
  for (std::size_t u : members)
    for (std::size_t w : succ[u]) {
      auto found = level.find(w);
      if (found != level.end()) {
        long d = level[u] + 1 - found->second;
        g = gcd(g, d < 0 ? -d : d);
      }
    }
  if (g == 0) return std::nullopt;
  return g;
}

Result::t<state_list> normalize_state_ids(std::span<const State_id::t> state_ids,
                                          std::span<const std::string> requested) {
  if (requested.empty())
    return Result::error(std::string("State IDs must contain at least one state."));
  std::unordered_set<std::string> wanted(requested.begin(), requested.end());
  std::unordered_map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < state_ids.size(); ++i) position[state_ids[i].text()] = i;
  for (const std::string& id : requested)
    if (id.empty() || !position.contains(id))
      return Result::error(std::string("State IDs must identify graph states."));
  state_list out;
  for (std::size_t i = 0; i < state_ids.size(); ++i)
    if (wanted.contains(state_ids[i].text())) out.push_back(i);
  return out;
}

adjacency_lists copy_adjacency(const adjacency_lists& adjacency) { return adjacency; }

}  // namespace Topology
