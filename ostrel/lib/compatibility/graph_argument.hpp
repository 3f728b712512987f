#pragma once
// A chain's graph argument as the worker reads it off a request line, before any canonical value
// is made of it: the node ids in one text, each edge as the positions of its ends among the nodes
// (or among the end texts no node has) and of its weight among the distinct weight texts. A
// plain graph ({nodes: [{id, name?}], edges: [{id?, from, to, weight}], mode}, every value a
// string, every node and every edge with the same fields in the same order) then costs a few
// words an edge instead of a canonical object. The canonical value it stands for is made on
// demand (`expanded`), field for field as the reader of canonical values would have made it.
// Copies share the graph.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Canonical_value {
struct t;
}

class Graph_argument {
 public:
  // Texts one after another, each found by its end.
  class texts {
   public:
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const {
      const std::size_t start = i == 0 ? 0 : ends_[i - 1];
      return std::string_view(text_).substr(start, ends_[i] - start);
    }
    void push_back(std::string_view s) {
      text_ += s;
      ends_.push_back(text_.size());
    }

   private:
    std::string text_;
    std::vector<std::size_t> ends_;
  };

  enum class member { nodes, edges, mode };
  enum class node_field { id, name };
  enum class edge_field { id, from, to, weight };

  struct data {
    std::vector<member> members;  // the graph's fields in their order, each once
    std::string mode;
    std::vector<node_field> node_layout;  // every node's fields in their order
    texts node_ids, node_names;
    // Whether every node id is nonempty and no two nodes share one.
    bool node_ids_unique = true;
    std::vector<edge_field> edge_layout;  // every edge's fields in their order
    std::size_t edge_count = 0;
    // Per edge: its ends, below the node count a node's position, else that less the node count
    // among `extra_ends`; its weight among `weights`. The fields an edge lacks have no entries.
    std::vector<std::uint32_t> from, to, weight;
    texts extra_ends, weights, edge_ids;

    std::size_t node_count() const { return node_ids.size(); }
    // The text of an edge end.
    std::string_view end_text(std::uint32_t end) const {
      return end < node_count() ? node_ids[end] : extra_ends[end - node_count()];
    }
  };

  explicit Graph_argument(std::shared_ptr<const data> graph) : graph_(std::move(graph)) {}
  const data& graph() const { return *graph_; }
  // The canonical value this graph stands for.
  Canonical_value::t expanded() const;

 private:
  std::shared_ptr<const data> graph_;
};
