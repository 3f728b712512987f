#include "spanning_tree/prim.hpp"

#include <functional>
#include <queue>

#include "path.hpp"

namespace Vannic::Prim {

Mst::Run run(const Graph::t& graph, const std::string& start_id) {
  Mst::require_undirected(graph);
  const int start = Path::resolve(graph, start_id, "Prim", "start");

  std::vector<bool> in_tree(static_cast<std::size_t>(graph.vertex_count()), false);
  // The frontier holds each candidate edge once, as its place in the edge order.
  const std::vector<int> sorted = Mst::sorted_edges(graph);
  std::vector<int> place(sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) place[static_cast<std::size_t>(sorted[i])] = static_cast<int>(i);
  std::priority_queue<int, std::vector<int>, std::greater<int>> frontier;
  std::vector<int> selected;
  std::vector<Mst::Event_t> trace;
  auto inside = [&](int v) { return in_tree[static_cast<std::size_t>(v)]; };

  auto visit = [&](int v) {
    in_tree[static_cast<std::size_t>(v)] = true;
    trace.push_back(Mst::Event::Visit_vertex{v});
    for (const Graph::Adjacency& entry : graph.outgoing(v)) {
      if (entry.neighbour == v) {
        trace.push_back(Mst::Event::Reject_edge{entry.edge, "self-loop"});
      } else if (!inside(entry.neighbour)) {
        frontier.push(place[static_cast<std::size_t>(entry.edge)]);
        trace.push_back(Mst::Event::Candidate_edge{entry.edge, v, entry.neighbour});
      }
    }
  };
  auto component = [&](int s) {
    trace.push_back(Mst::Event::Start_component{s});
    visit(s);
    while (!frontier.empty()) {
      const int e = sorted[static_cast<std::size_t>(frontier.top())];
      frontier.pop();
      trace.push_back(Mst::Event::Consider_edge{e});
      const Graph::Edge& edge = graph.edge(e);
      if (inside(edge.from) && inside(edge.to)) {
        trace.push_back(Mst::Event::Reject_edge{e, "cycle"});
        continue;
      }
      selected.push_back(e);
      trace.push_back(Mst::Event::Accept_edge{e});
      visit(inside(edge.from) ? edge.to : edge.from);
    }
    trace.push_back(Mst::Event::Finish_component{s});
  };

  component(start);
  for (int v : graph.vertex_order()) {
    if (!inside(v)) component(v);
  }
  trace.push_back(Mst::Event::Stop{});
  return Mst::result(graph, Mst::Kind::prim, start_id, std::move(selected), std::move(trace));
}

}  // namespace Vannic::Prim
