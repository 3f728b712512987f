/*
 * Rebuilds the nested objects and arrays that a compact graph stands for. One pass over the
 * recorded member order fills the result, and the shared node and edge layouts fix the field order
 * inside each item. Positions and weight numbers turn back into texts by plain indexing, with no
 * search by name.
 */
#include "compatibility/graph_argument.hpp"

#include "compatibility/canonical_value.hpp"

namespace {

const char* member_name(Graph_argument::member m) {
  switch (m) {
    case Graph_argument::member::nodes: return "nodes";
    case Graph_argument::member::edges: return "edges";
    case Graph_argument::member::mode: return "mode";
  }
  return "";
}

}  // namespace

Canonical_value::t Graph_argument::expanded() const {
  namespace cv = Canonical_value;
  const data& g = *graph_;
  const auto text = [](std::string_view s) -> cv::t { return cv::String{std::string(s)}; };
  cv::Object out;
  for (const member m : g.members) {
    cv::t value;
    if (m == member::mode) {
      value = text(g.mode);
    } else if (m == member::nodes) {
      cv::Array nodes;
      nodes.items.reserve(g.node_count());
      for (std::size_t i = 0; i < g.node_count(); ++i) {
        cv::Object node;
        for (const node_field f : g.node_layout) {
          if (f == node_field::id) node.fields.emplace_back("id", text(g.node_ids[i]));
          else node.fields.emplace_back("name", text(g.node_names[i]));
        }
        nodes.items.emplace_back(std::move(node));
      }
      value = std::move(nodes);
    } else {
      cv::Array edges;
      edges.items.reserve(g.edge_count);
      for (std::size_t k = 0; k < g.edge_count; ++k) {
        cv::Object edge;
        // Only columns named in the layout are read: a field the edges lack has no entries, so
        // indexing its column would run out of range.
        for (const edge_field f : g.edge_layout) {
          switch (f) {
            case edge_field::id: edge.fields.emplace_back("id", text(g.edge_ids[k])); break;
            // With 3 nodes, end 1 reads node_ids[1] and end 4 reads extra_ends[1], so an end that
            // matches no node still comes back as its own text.
            case edge_field::from: edge.fields.emplace_back("from", text(g.end_text(g.from[k]))); break;
            case edge_field::to: edge.fields.emplace_back("to", text(g.end_text(g.to[k]))); break;
            case edge_field::weight: edge.fields.emplace_back("weight", text(g.weights[g.weight[k]])); break;
          }
        }
        edges.items.emplace_back(std::move(edge));
      }
      value = std::move(edges);
    }
    out.fields.emplace_back(member_name(m), std::move(value));
  }
  return out;
}
