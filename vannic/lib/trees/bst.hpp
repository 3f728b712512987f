#pragma once
// Binary search trees as they cross the protocol: exact integer keys, immutable node records
// naming their children by id, the validation every tree passes before and after an operation,
// and the three operations (search, insert, delete) with their event traces.

#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "trees/search_tree_edit.hpp"
#include "trees/trace.hpp"

namespace Vannic::Bst {

using Allocator = Trace::Allocator;

// A tree key: an exact integer of any size. Prints as canonical decimal (`key.get_str()`).
using key_type = mpz_class;

// Reads a decimal integer with an optional sign; the only way any tree or heap reads a key.
key_type key_of_string(std::string_view text);

struct node {
  std::string id;
  key_type key;
  std::optional<std::string> left;
  std::optional<std::string> right;

  bool operator==(const node&) const = default;
};

// A validated tree. Immutable: operations build new trees through `create`.
class t {
 public:
  const std::optional<std::string>& root() const { return root_; }
  // The nodes in document order (or the order an operation produced).
  const std::vector<node>& nodes() const { return nodes_; }
  bool contains_id(const std::string& id) const { return index_.contains(id); }
  // Fails with "unknown BST node: " when the tree has no such node.
  const node& find(const std::string& id) const;

 private:
  friend t create(std::optional<std::string> root, std::vector<node> nodes);
  std::optional<std::string> root_;
  std::vector<node> nodes_;
  std::unordered_map<std::string, std::size_t> index_;
};

t create(std::optional<std::string> root, std::vector<node> nodes);
t of_json(const Json::Value& value);

inline const node& node_of(const t& tree, const std::string& id) { return tree.find(id); }

Json::Value node_to_json(const node& n, Allocator& allocator);
Json::Value tree_to_json(const t& tree, Allocator& allocator);

// Member readers shared by the tree and heap readers (members looked up with `Json::member`).
// The member's string; fails with `name` + " must be a string" (the empty string is accepted).
std::string string(const char* name, const Json::Value& object);
// None for JSON null, the string for a nonempty string; anything else (a missing member too)
// fails with `name` + " must be null or a nonempty string".
std::optional<std::string> reference(const char* name, const Json::Value& object);

using Search_tree_edit::insert;
using Search_tree_edit::operation;
using Search_tree_edit::remove;
using Search_tree_edit::search;

using result = Search_tree_edit::result<t>;
using run_t = Search_tree_edit::run_record<t>;

run_t run(const t& tree, const operation& op);
Json::Value to_json(const run_t& run, Allocator& allocator);

}  // namespace Vannic::Bst
