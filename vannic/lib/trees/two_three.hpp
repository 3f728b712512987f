#pragma once
// 2-3 search trees as flat documents: nodes of one or two entries naming their children by
// id, generated node ids "n0", "n1", ... drawn from a counter that travels with the tree, and
// search, insertion with splits and deletion with borrowing, merging and root collapse, every
// change an event of the trace.

#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "trees/trace.hpp"

namespace Vannic::Two_three {

using Allocator = Trace::Allocator;

// A key with its client-chosen identifier, unique in the whole tree.
struct entry {
  std::string id;
  mpz_class key;

  bool operator==(const entry&) const = default;
};

struct node {
  std::string id;
  std::vector<entry> entries;         // one or two, keys strictly increasing
  std::vector<std::string> children;  // none for a leaf, else one more than the entries

  bool operator==(const node&) const = default;
};

class t {
 public:
  const std::optional<std::string>& root() const { return root_; }
  const std::vector<node>& nodes() const { return nodes_; }
  const mpz_class& next_node_sequence() const { return next_node_sequence_; }
  bool contains_key_id(const std::string& id) const { return key_ids_.contains(id); }
  // Fails with "unknown 2-3 node: " when the tree has no such node.
  const node& find(const std::string& id) const;

 private:
  friend t validated(std::optional<std::string> root, std::vector<node> nodes, mpz_class next_node_sequence);
  std::optional<std::string> root_;
  std::vector<node> nodes_;
  std::unordered_map<std::string, std::size_t> index_;
  std::unordered_set<std::string> key_ids_;
  mpz_class next_node_sequence_;
};

// The number of a generated id ("n" and canonical decimal digits), or none.
std::optional<mpz_class> generated_sequence(std::string_view id);
// One more than the largest generated number among the nodes, or 0.
mpz_class minimum_counter(const std::vector<node>& nodes);

t validated(std::optional<std::string> root, std::vector<node> nodes, mpz_class next_node_sequence);
t create(std::optional<std::string> root, std::vector<node> nodes);
t of_json(const Json::Value& value);

Json::Value entry_json(const entry& e, Allocator& allocator);
Json::Value node_json(const node& n, Allocator& allocator);
Json::Value tree_to_json(const t& tree, Allocator& allocator);

struct search {
  mpz_class key;
};
struct insert {
  std::string key_id;
  mpz_class key;
};
struct remove {
  mpz_class key;
};
using operation = std::variant<search, insert, remove>;

Json::Value parameters_json(const operation& op, Allocator& allocator);

struct result {
  bool found = false;
  std::optional<std::string> key_id;
  t tree;
};

struct run_t {
  std::string algorithm;
  t input;
  operation op;
  result outcome;
  Trace::t trace;
};

run_t run(const t& tree, const operation& op);
Json::Value to_json(const run_t& run, Allocator& allocator);

}  // namespace Vannic::Two_three
