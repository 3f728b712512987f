#pragma once
// AVL trees: binary search trees of the common tree form whose heights are computed from the
// shape and must be balanced. Insert and delete change the tree as a plain search tree does,
// then retrace bottom-up, updating heights, checking balance factors and rotating, every step
// an event of the trace.


#include <string>
#include <unordered_map>

#include "trees/bst.hpp"

namespace Vannic::Avl {

using Allocator = Trace::Allocator;
using Bst::node;
using Search_tree_edit::insert;
using Search_tree_edit::operation;
using Search_tree_edit::remove;
using Search_tree_edit::search;

// A validated, balanced tree with the height of every node (a leaf has height 1).
class t {
 public:
  const Bst::t& tree() const { return tree_; }
  const std::optional<std::string>& root() const { return tree_.root(); }
  const std::vector<node>& nodes() const { return tree_.nodes(); }
  bool contains_id(const std::string& id) const { return tree_.contains_id(id); }
  const node& find(const std::string& id) const { return tree_.find(id); }
  int height(const std::string& id) const { return heights_.at(id); }
  const std::unordered_map<std::string, int>& heights() const { return heights_; }

 private:
  friend t create(std::optional<std::string> root, std::vector<node> nodes);
  Bst::t tree_;
  std::unordered_map<std::string, int> heights_;
};

// Validates as a search tree, then computes heights; an unbalanced node fails with
// "AVL balance violation: " and the lowest unbalanced node's id.
t create(std::optional<std::string> root, std::vector<node> nodes);
t of_json(const Json::Value& value);

Json::Value node_json(const node& n, int height, Allocator& allocator);
Json::Value tree_to_json(const t& tree, Allocator& allocator);

using result = Search_tree_edit::result<t>;
using run_t = Search_tree_edit::run_record<t>;

run_t run(const t& tree, const operation& op);
Json::Value to_json(const run_t& run, Allocator& allocator);

}  // namespace Vannic::Avl
