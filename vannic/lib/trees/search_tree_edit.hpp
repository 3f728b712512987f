#pragma once
// What the binary search trees (plain, AVL, red-black) share when they run an operation: the
// traced descent, the traced successor search, and a working copy of the tree whose pointer
// changes (set child, replace, transplant, rotate) each emit their own events. The input tree
// is never touched; the working copy holds copies of its node records.

#include <gmpxx.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "errors.hpp"
#include "trees/trace.hpp"

namespace Vannic::Search_tree_edit {

enum class side { left, right };

inline side opposite(side s) { return s == side::left ? side::right : side::left; }
inline const char* side_name(side s) { return s == side::left ? "left" : "right"; }

template <class Node>
std::optional<std::string>& child(Node& n, side s) {
  return s == side::left ? n.left : n.right;
}
template <class Node>
const std::optional<std::string>& child(const Node& n, side s) {
  return s == side::left ? n.left : n.right;
}

// The operation of a search-tree run, with its key.
struct search {
  mpz_class key;
};
struct insert {
  std::string node_id;
  mpz_class key;
};
struct remove {
  mpz_class key;
};
using operation = std::variant<search, insert, remove>;

inline const mpz_class& key_of(const operation& op) {
  return std::visit([](const auto& o) -> const mpz_class& { return o.key; }, op);
}
// The algorithm name of the operation in a family ("trees.bst", "trees.avl", ...).
inline std::string algorithm_name(std::string_view family, const operation& op) {
  static constexpr const char* verbs[] = {".search", ".insert", ".delete"};
  return std::string(family) + verbs[op.index()];
}

// The outcome of a run: whether the key was found (or inserted), the node concerned and the
// tree after the operation.
template <class Tree>
struct result {
  bool found = false;
  std::optional<std::string> node_id;
  Tree tree;
};

template <class Tree>
struct run_record {
  std::string algorithm;
  Tree input;
  operation op;
  result<Tree> outcome;
  Trace::t trace;
};

// {"rootId", "nodes"} with every node written by `encode`.
template <class Node, class Encode>
Json::Value tree_json(const std::optional<std::string>& root, const std::vector<Node>& nodes, Encode&& encode,
                      Trace::Allocator& allocator) {
  Json::Value object = Json::Object(allocator).add("rootId", root).take();
  object.AddMember("nodes", Json::array_of(nodes, allocator, encode), allocator);
  return object;
}

// {"nodeId", "key"} for insert, {"key"} otherwise.
Json::Value parameters_json(const operation& op, Trace::Allocator& allocator);

// The run document {"algorithm", "input": {"tree", "parameters"}, "result": {"found", "nodeId",
// "tree"}, "trace"} of a search-tree run, given its trees already encoded.
Json::Value run_json(std::string_view algorithm, Json::Value input_tree, const operation& op, bool found,
                          const std::optional<std::string>& node_id, Json::Value result_tree,
                          const Trace::t& trace, Trace::Allocator& allocator);

inline int sign(int c) { return (c > 0) - (c < 0); }

// The place of a node: the root position (no parent) or a side of a parent.
struct link {
  std::optional<std::string> parent;
  side direction = side::left;
};

struct descent {
  std::optional<std::string> found;
  // Where the found node sits, or where a missing key would be attached.
  link last;
  // The nodes the descent stepped away from, the deepest first; the found node is not on it.
  std::vector<std::string> path;
};

// Walks from the root towards `key`, emitting "compare" and "follow" for every step and
// "located" at the end. `node_of` maps an id to its record.
template <class Node, class Lookup>
descent descend(const std::optional<std::string>& root, const mpz_class& key, Lookup node_of,
                Trace::t& trace) {
  descent d;
  std::optional<std::string> current = root;
  const std::string key_text = key.get_str();
  while (current && !d.found) {
    const Node& n = node_of(*current);
    int ordering = sign(cmp(key, n.key));
    trace.emit("compare")
        .string("nodeId", n.id)
        .string("nodeKey", n.key.get_str())
        .string("key", key_text)
        .integer("ordering", ordering);
    if (ordering == 0) {
      d.found = n.id;
      break;
    }
    side s = ordering > 0 ? side::right : side::left;
    const std::optional<std::string>& next = child(n, s);
    trace.emit("follow").string("fromId", n.id).string("direction", side_name(s)).optional("toId", next);
    d.last = link{n.id, s};
    d.path.push_back(n.id);
    current = next;
  }
  std::reverse(d.path.begin(), d.path.end());
  trace.emit("located").optional("nodeId", d.found);
  return d;
}

struct successor {
  std::string id;
  // The nodes the search stepped away from, the topmost (the right child) first.
  std::vector<std::string> passed;
};

// The leftmost node of the subtree at `right_child`, emitting "examine-successor" for every
// node reached, "follow" for every step left and "select-successor" at the end.
template <class Node, class Lookup>
successor find_successor(const std::string& right_child, Lookup node_of, Trace::t& trace) {
  successor s{right_child, {}};
  while (true) {
    trace.emit("examine-successor").string("nodeId", s.id);
    const Node& n = node_of(s.id);
    if (!n.left) break;
    trace.emit("follow").string("fromId", n.id).string("direction", "left").string("toId", *n.left);
    s.passed.push_back(s.id);
    s.id = *n.left;
  }
  trace.emit("select-successor").string("nodeId", s.id);
  return s;
}

template <class Node>
class working_copy {
 public:
  working_copy(const std::optional<std::string>& root, const std::vector<Node>& nodes, Trace::t& trace)
      : root_(root), trace_(trace) {
    nodes_.reserve(nodes.size());
    parents_.reserve(nodes.size());
    for (const Node& n : nodes) nodes_.emplace(n.id, n);
    for (const Node& n : nodes) {
      if (n.left) parents_[*n.left] = {n.id, side::left};
      if (n.right) parents_[*n.right] = {n.id, side::right};
    }
  }

  const std::optional<std::string>& root() const { return root_; }
  const Node& node(const std::string& id) const {
    auto it = nodes_.find(id);
    if (it == nodes_.end()) throw Failure("search tree edit: unknown node " + id);
    return it->second;
  }
  const std::optional<std::string>& child_of(const std::string& id, side s) const { return child(node(id), s); }
  void store(Node n) { nodes_.insert_or_assign(n.id, std::move(n)); }
  void add(Node n) { store(std::move(n)); }
  // Removes a node from the copy and returns its current record.
  Node take(const std::string& id) {
    Node n = node(id);
    nodes_.erase(id);
    parents_.erase(id);
    return n;
  }

  // The node's parent entry, or the root position.
  link link_of(const std::string& id) const {
    auto it = parents_.find(id);
    if (it == parents_.end()) return link{};
    return link{it->second.first, it->second.second};
  }
  std::optional<std::pair<std::string, side>> parent_of(const std::string& id) const {
    auto it = parents_.find(id);
    if (it == parents_.end()) return std::nullopt;
    return it->second;
  }

  void set_child(const std::string& parent, side s, const std::optional<std::string>& new_child) {
    Node updated = node(parent);
    std::optional<std::string>& slot = child(updated, s);
    if (slot == new_child) return;
    std::optional<std::string> before = slot;
    if (before) {
      auto it = parents_.find(*before);
      if (it != parents_.end() && it->second.first == parent && it->second.second == s) parents_.erase(it);
    }
    if (new_child) parents_[*new_child] = {parent, s};
    slot = new_child;
    store(std::move(updated));
    trace_.emit("set-child")
        .string("nodeId", parent)
        .string("direction", side_name(s))
        .optional("before", before)
        .optional("after", new_child);
  }

  void replace(const link& place, const std::optional<std::string>& new_child) {
    if (place.parent) {
      set_child(*place.parent, place.direction, new_child);
      return;
    }
    if (root_ == new_child) return;
    std::optional<std::string> before = root_;
    root_ = new_child;
    if (new_child) parents_.erase(*new_child);
    trace_.emit("set-root").optional("before", before).optional("after", new_child);
  }

  void transplant(const std::string& removed, const std::optional<std::string>& replacement) {
    link place = link_of(removed);
    trace_.emit("transplant").string("removedNodeId", removed).optional("replacementNodeId", replacement);
    replace(place, replacement);
  }

  // Lifts the pivot's child opposite `direction` above the pivot; returns the promoted id.
  std::string rotate(side direction, const std::string& pivot) {
    const std::optional<std::string> promoted = child_of(pivot, opposite(direction));
    if (!promoted) throw Failure("search tree edit: rotation without a promoted child");
    link place = link_of(pivot);
    std::optional<std::string> inner = child_of(*promoted, direction);
    trace_.emit("rotate")
        .string("direction", side_name(direction))
        .string("pivotId", pivot)
        .string("promotedId", *promoted);
    set_child(pivot, opposite(direction), inner);
    set_child(*promoted, direction, pivot);
    replace(place, *promoted);
    return *promoted;
  }

  // The input nodes in their order with their current records, without those taken, then
  // `appended` (an inserted node) last.
  std::vector<Node> result_nodes(const std::vector<Node>& input, const std::optional<std::string>& appended) const {
    std::vector<Node> out;
    out.reserve(input.size() + 1);
    for (const Node& n : input) {
      auto it = nodes_.find(n.id);
      if (it != nodes_.end()) out.push_back(it->second);
    }
    if (appended) out.push_back(node(*appended));
    return out;
  }

  Trace::t& trace() { return trace_; }

 private:
  std::unordered_map<std::string, Node> nodes_;
  std::unordered_map<std::string, std::pair<std::string, side>> parents_;
  std::optional<std::string> root_;
  Trace::t& trace_;
};

// Takes a node out of its place as a plain search tree does: a node with at most one child gives
// its place to that child, a node with two children to its in-order successor, found by a traced
// search whose result is returned. The node's own record is left as it was.
template <class Node>
std::optional<successor> unlink(working_copy<Node>& copy, const Node& removed, Trace::t& trace) {
  if (!removed.left || !removed.right) {
    copy.transplant(removed.id, removed.left ? removed.left : removed.right);
    return std::nullopt;
  }
  auto lookup = [&](const std::string& id) -> const Node& { return copy.node(id); };
  successor s = find_successor<Node>(*removed.right, lookup, trace);
  if (!s.passed.empty()) {
    copy.transplant(s.id, copy.node(s.id).right);
    copy.set_child(s.id, side::right, removed.right);
  }
  copy.transplant(removed.id, s.id);
  copy.set_child(s.id, side::left, removed.left);
  return s;
}

}  // namespace Vannic::Search_tree_edit
