/*
 * Validates binary search trees given as flat node lists that refer to each other by id, converts
 * them to and from JSON, and runs search, insert and remove on them. A tree comes into being
 * through create, which proves its shape and key order before handing it over. Changes follow the
 * same path: a descent finds the place, a working copy is relinked, and its nodes go through
 * create again. The input tree is left as it was and returned alongside the outcome and the trace.
 */
#include "trees/bst.hpp"

#include <unordered_set>

#include "trees/search_tree_edit.hpp"
#include "errors.hpp"

namespace Vannic::Bst {

namespace {

[[noreturn]] void refuse(std::string message) { throw Invalid_argument(std::move(message)); }

}  // namespace

// Accepts an optional sign followed by at least one decimal digit, of any length. A lone "-" is
// refused because nothing follows the sign, and "+007" reads as 7.
key_type key_of_string(std::string_view text) {
  std::size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (start >= text.size()) refuse("BST keys must be decimal integer strings");
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') refuse("BST keys must be decimal integer strings");
  }
  // GMP reads a minus sign but not a plus sign.
  std::string digits(text[0] == '+' ? text.substr(1) : text);
  key_type key;
  if (key.set_str(digits, 10) != 0) refuse("invalid BST integer key");
  return key;
}

const node& t::find(const std::string& id) const {
  auto it = index_.find(id);
  if (it == index_.end()) refuse("unknown BST node: " + id);
  // A reference into the tree's own storage, valid only while that tree lives.
  return nodes_[it->second];
}

// Works in stages that build on each other: ids are indexed, references are resolved, and only
// then is the tree walked to check keys. Any violation throws before a tree is returned.
t create(std::optional<std::string> root, std::vector<node> nodes) {
  t tree;
  tree.index_.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::string& id = nodes[i].id;
    if (id.empty()) refuse("BST node IDs must be nonempty");
    // The index stores positions, which stay correct because the vector is later moved as a whole
    // and never reordered.
    if (!tree.index_.emplace(id, i).second) refuse("duplicate BST node ID: " + id);
  }
  std::unordered_set<std::string> children;
  children.reserve(nodes.size());
  for (const node& n : nodes) {
    for (const auto* reference : {&n.left, &n.right}) {
      if (!*reference) continue;
      if (!tree.index_.contains(**reference)) refuse("unknown BST node reference: " + **reference);
      // Each node may be referred to once. This also catches a node that names the same child on
      // both sides.
      if (!children.insert(**reference).second) refuse("BST node has multiple parents: " + **reference);
    }
  }
  if (!root && !nodes.empty()) refuse("nonempty BST requires a root");
  if (root) {
    if (!tree.index_.contains(*root)) refuse("unknown BST node reference: " + *root);
    if (children.contains(*root)) refuse("BST root must not have a parent");
  }

  // A node still to visit, with the exclusive limits set by its ancestors; a null pointer means no
  // limit. The limits point at keys inside the node vector, so it must not be moved until the walk
  // is done.
  struct entry {
    std::size_t position;
    const key_type* lower;
    const key_type* upper;
  };
  std::vector<entry> stack;
  std::vector<bool> visited(nodes.size(), false);
  std::size_t visited_count = 0;
  if (root) stack.push_back({tree.index_.at(*root), nullptr, nullptr});
  while (!stack.empty()) {
    entry e = stack.back();
    stack.pop_back();
    if (visited[e.position]) refuse("BST contains a cycle");
    visited[e.position] = true;
    ++visited_count;
    const node& n = nodes[e.position];
    // Limits come from all ancestors, not just the parent. Under root 10, a left child 5 may hold
    // only keys between 5 and 10 on its right, so 12 is refused there although it exceeds 5. Equal
    // keys are refused as well.
    if ((e.lower && n.key <= *e.lower) || (e.upper && n.key >= *e.upper)) {
      refuse("BST violates strict key ordering: " + n.id);
    }
    // Going right raises the lower limit to this key and keeps the upper one; going left does the
    // reverse. The left child is pushed last and so visited first.
    if (n.right) stack.push_back({tree.index_.at(*n.right), &n.key, e.upper});
    if (n.left) stack.push_back({tree.index_.at(*n.left), e.lower, &n.key});
  }
  // A ring such as a and b naming each other as children gives each a single parent and passes the
  // reference checks, but the walk from the root never reaches it, so the count falls short.
  if (visited_count != nodes.size()) refuse("BST contains disconnected nodes or cycles");

  tree.root_ = std::move(root);
  tree.nodes_ = std::move(nodes);
  return tree;
}

std::string string(const char* name, const Json::Value& object) {
  const Json::Value* value = Json::member(object, name);
  if (!value || !value->IsString()) refuse(std::string(name) + " must be a string");
  // Passing the length keeps any zero characters inside the JSON string.
  return std::string(value->GetString(), value->GetStringLength());
}

// Null means no child or no root, but the member must be present: leaving it out is refused, as is
// an empty string.
std::optional<std::string> reference(const char* name, const Json::Value& object) {
  const Json::Value* value = Json::member(object, name);
  if (value && value->IsNull()) return std::nullopt;
  if (!value || !value->IsString() || value->GetStringLength() == 0) {
    refuse(std::string(name) + " must be null or a nonempty string");
  }
  return std::string(value->GetString(), value->GetStringLength());
}

t of_json(const Json::Value& value) {
  std::optional<std::string> root = reference("rootId", value);
  const Json::Value* items = Json::member(value, "nodes");
  if (!items || !items->IsArray()) refuse("BST nodes must be an array");
  std::vector<node> nodes;
  nodes.reserve(items->Size());
  for (const Json::Value& item : items->GetArray()) {
    node n;
    n.right = reference("rightId", item);
    n.left = reference("leftId", item);
    n.key = key_of_string(string("key", item));
    n.id = string("id", item);
    nodes.push_back(std::move(n));
  }
  return create(std::move(root), std::move(nodes));
}

Json::Value node_to_json(const node& n, Allocator& allocator) {
  Json::Value object(rapidjson::kObjectType);
  object.AddMember("id", Json::string(n.id, allocator), allocator);
  // Written as a string so that a key of any size survives, in the form key_of_string reads back.
  object.AddMember("key", Json::string(n.key.get_str(), allocator), allocator);
  object.AddMember("leftId", Trace::optional_value(n.left, allocator), allocator);
  object.AddMember("rightId", Trace::optional_value(n.right, allocator), allocator);
  return object;
}

Json::Value tree_to_json(const t& tree, Allocator& allocator) {
  return Search_tree_edit::tree_json(
      tree.root(), tree.nodes(), [&](const node& n) { return node_to_json(n, allocator); }, allocator);
}

run_t run(const t& tree, const operation& op) {
  if (const auto* i = std::get_if<insert>(&op)) {
    if (i->node_id.empty()) refuse("BST insertion ID must be nonempty");
    if (tree.contains_id(i->node_id)) refuse("duplicate BST node ID: " + i->node_id);
  }
  const key_type& key = Search_tree_edit::key_of(op);
  Trace::t trace;
  auto lookup = [&](const std::string& id) -> const node& { return tree.find(id); };
  Search_tree_edit::descent d = Search_tree_edit::descend<node>(tree.root(), key, lookup, trace);

  // The answer for a search, and for removing an absent key, with the tree unchanged.
  result outcome{d.found.has_value(), d.found, tree};
  if (std::holds_alternative<insert>(op) && d.found) refuse("BST insertion key already exists");
  if (std::holds_alternative<insert>(op) || (std::holds_alternative<remove>(op) && d.found)) {
    Search_tree_edit::working_copy<node> copy(tree.root(), tree.nodes(), trace);
    std::optional<std::string> appended;
    if (const auto* i = std::get_if<insert>(&op)) {
      node fresh{i->node_id, i->key, std::nullopt, std::nullopt};
      copy.add(fresh);
      trace.emit("add-node").json("node", node_to_json(fresh, trace.allocator()));
      // The fresh node has to be in the working copy already when the place where the descent
      // ended is pointed at it.
      copy.replace(d.last, fresh.id);
      appended = fresh.id;
    } else {
      // A copy, because the node is about to leave the working copy while its contents are still
      // needed for the event.
      const node removed = copy.node(*d.found);
      Search_tree_edit::unlink(copy, removed, trace);
      copy.take(removed.id);
      trace.emit("remove-node").json("node", node_to_json(removed, trace.allocator()));
    }
    // Passing through create checks the edited nodes as strictly as outside input. The id reported
    // is the new node's for an insertion and the removed one's otherwise.
    outcome = result{true, appended ? appended : d.found, create(copy.root(), copy.result_nodes(tree.nodes(), appended))};
  }
  trace.emit("stop");
  return run_t{Search_tree_edit::algorithm_name("trees.bst", op), tree, op, std::move(outcome), std::move(trace)};
}

Json::Value to_json(const run_t& run, Allocator& allocator) {
  return Search_tree_edit::run_json(run.algorithm, tree_to_json(run.input, allocator), run.op, run.outcome.found,
                                    run.outcome.node_id, tree_to_json(run.outcome.tree, allocator), run.trace,
                                    allocator);
}

}  // namespace Vannic::Bst
