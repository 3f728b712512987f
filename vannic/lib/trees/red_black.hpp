#pragma once
// Red-black trees: binary search trees whose nodes carry a colour, checked for a black root,
// no red node with a red child and equal black heights; search, insert with the bottom-up
// repair, and delete with the black-deficit repair, every step an event of the trace.


#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "trees/bst.hpp"

namespace Vannic::Red_black {

using Allocator = Trace::Allocator;
using Search_tree_edit::insert;
using Search_tree_edit::operation;
using Search_tree_edit::remove;
using Search_tree_edit::search;

enum class color { red, black };
inline const char* color_name(color c) { return c == color::red ? "red" : "black"; }

struct node {
  std::string id;
  Bst::key_type key;
  std::optional<std::string> left;
  std::optional<std::string> right;
  Red_black::color color = color::black;

  bool operator==(const node&) const = default;
};

class t {
 public:
  const std::optional<std::string>& root() const { return root_; }
  const std::vector<node>& nodes() const { return nodes_; }
  bool contains_id(const std::string& id) const { return index_.contains(id); }
  // Fails with "unknown red-black node: " when the tree has no such node.
  const node& find(const std::string& id) const;

 private:
  friend t create(std::optional<std::string> root, std::vector<node> nodes);
  std::optional<std::string> root_;
  std::vector<node> nodes_;
  std::unordered_map<std::string, std::size_t> index_;
};

// The search-tree validation, then the colour rules.
t create(std::optional<std::string> root, std::vector<node> nodes);
t of_json(const Json::Value& value);

Json::Value node_to_json(const node& n, Allocator& allocator);
Json::Value tree_to_json(const t& tree, Allocator& allocator);

using result = Search_tree_edit::result<t>;
using run_t = Search_tree_edit::run_record<t>;

run_t run(const t& tree, const operation& op);
Json::Value to_json(const run_t& run, Allocator& allocator);

}  // namespace Vannic::Red_black
