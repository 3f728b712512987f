/*
 * Runs a tree or heap operation by name and returns its encoded run document. `execute` finds the
 * name in the table and calls the runner stored there. A runner reads the request's members,
 * builds the input structure and the operation, and hands both to the unit's `run` and `to_json`.
 * The members are read in a fixed order, so that order decides which refusal a request with
 * several bad members gets. The table is the only shared state and is not changed after it is
 * built.
 */
#include "trees/tree_operations.hpp"

#include <functional>
#include <string>
#include <unordered_map>

#include "trees/avl.hpp"
#include "trees/binary_heap.hpp"
#include "trees/bst.hpp"
#include "trees/red_black.hpp"
#include "trees/two_three.hpp"
#include "trees/tree_failure.hpp"

namespace Vannic::Tree_operations {

namespace {

using Runner = std::function<rapidjson::Value(const rapidjson::Value&, Trace::Allocator&)>;

// The result points into `request`, so the request must outlive it. A missing member and one of
// another type get the same refusal.
const rapidjson::Value& document(const rapidjson::Value& request, const char* name) {
  const rapidjson::Value* value = Bst::member(request, name);
  if (!value || !value->IsObject()) throw Invalid_argument(std::string(name) + " must be an object");
  return *value;
}

Bst::key_type key(const rapidjson::Value& request) { return Bst::key_of_string(Bst::string("key", request)); }

// Unscoped on purpose of use: the names serve as plain arguments of `search_tree` and convert to
// the `int` template argument of `two_three`.
enum verb { search, insert, remove };

// Search trees read "tree", then "key", then for insert "nodeId".
template <class Tree, class Run>
rapidjson::Value search_tree(const rapidjson::Value& request, Trace::Allocator& allocator, verb v,
                             Tree (*read)(const rapidjson::Value&),
                             Run (*run)(const Tree&, const Search_tree_edit::operation&),
                             rapidjson::Value (*encode)(const Run&, Trace::Allocator&)) {
  // The tree is parsed before the key is looked at, so a bad tree is reported even when the key is
  // bad too.
  Tree tree = read(document(request, "tree"));
  Bst::key_type k = key(request);
  // Starts as a search and is replaced for the other two verbs; "nodeId" is read for an insert
  // alone, so its absence does not matter to a search or removal.
  Search_tree_edit::operation op = Search_tree_edit::search{k};
  if (v == insert) op = Search_tree_edit::insert{Bst::string("nodeId", request), k};
  if (v == remove) op = Search_tree_edit::remove{k};
  return encode(run(tree, op), allocator);
}

// The mode is settled before the items are looked up. Only missing items are refused here; a value
// of another type goes on to `entries_of_json`.
rapidjson::Value heap_build(const rapidjson::Value& request, Trace::Allocator& allocator) {
  const rapidjson::Value* mode = Bst::member(request, "mode");
  if (!mode || !mode->IsString()) throw Invalid_argument("heap mode must be a string");
  // Passing the length keeps a NUL character inside the string from cutting the mode short.
  Binary_heap::heap_mode m = Binary_heap::mode_of_string(std::string_view(mode->GetString(), mode->GetStringLength()));
  const rapidjson::Value* items = Bst::member(request, "items");
  if (!items) throw Invalid_argument("heap items must be an array");
  return Binary_heap::to_json(Binary_heap::build(m, Binary_heap::entries_of_json(*items)), allocator);
}

// Heap operations read "heap", then for insert "key" and "itemId".
template <class Operation>
rapidjson::Value heap_operation(const rapidjson::Value& request, Trace::Allocator& allocator) {
  Binary_heap::t heap = Binary_heap::of_json(document(request, "heap"));
  // The default-built operation is complete for those that take no parameters; only an insert is
  // filled in below.
  Binary_heap::operation op = Operation{};
  if constexpr (std::is_same_v<Operation, Binary_heap::insert>) {
    // The key gets a line of its own because braces evaluate left to right: read inside them,
    // "itemId" would come first and win when both members are bad.
    Bst::key_type k = key(request);
    op = Binary_heap::insert{{Bst::string("itemId", request), k}};
  }
  return Binary_heap::to_json(Binary_heap::run(heap, op), allocator);
}

// 2-3 trees read "tree", then "key", then for insert "keyId".
template <int Verb>
rapidjson::Value two_three(const rapidjson::Value& request, Trace::Allocator& allocator) {
  Two_three::t tree = Two_three::of_json(document(request, "tree"));
  Bst::key_type k = key(request);
  Two_three::operation op = Two_three::search{k};
  // `Verb` is a template argument, so each table entry gets its own function with the signature of
  // `Runner`, and "keyId" is read only in the insert one.
  if constexpr (Verb == insert) op = Two_three::insert{Bst::string("keyId", request), k};
  if constexpr (Verb == remove) op = Two_three::remove{k};
  return Two_three::to_json(Two_three::run(tree, op), allocator);
}

// The lambda captures nothing; the unit's three functions are passed as pointers, from which
// `search_tree` deduces its `Tree` and `Run` types.
#define SEARCH_TREE(name, unit, v)                                           \
  {name, [](const rapidjson::Value& request, Trace::Allocator& allocator) { \
     return search_tree(request, allocator, v, unit::of_json, unit::run, unit::to_json); }}

// Built once, on the first call. The keys are views of string literals, which live as long as the
// program, so no key can dangle.
const std::unordered_map<std::string_view, Runner>& table() {
  static const std::unordered_map<std::string_view, Runner> runners = {
      SEARCH_TREE("trees.bst.search", Bst, search),
      SEARCH_TREE("trees.bst.insert", Bst, insert),
      SEARCH_TREE("trees.bst.delete", Bst, remove),
      SEARCH_TREE("trees.avl.search", Avl, search),
      SEARCH_TREE("trees.avl.insert", Avl, insert),
      SEARCH_TREE("trees.avl.delete", Avl, remove),
      SEARCH_TREE("trees.red-black.search", Red_black, search),
      SEARCH_TREE("trees.red-black.insert", Red_black, insert),
      SEARCH_TREE("trees.red-black.delete", Red_black, remove),
      {"trees.two-three.search", two_three<search>},
      {"trees.two-three.insert", two_three<insert>},
      {"trees.two-three.delete", two_three<remove>},
      {"trees.binary-heap.build", heap_build},
      {"trees.binary-heap.peek", heap_operation<Binary_heap::peek>},
      {"trees.binary-heap.insert", heap_operation<Binary_heap::insert>},
      {"trees.binary-heap.extract-root", heap_operation<Binary_heap::extract_root>},
  };
  return runners;
}

#undef SEARCH_TREE

}  // namespace

// Asks the same table as `execute`, so the two agree on which names exist.
bool is_tree_operation(std::string_view operation) { return table().contains(operation); }

rapidjson::Value execute(std::string_view operation, const rapidjson::Value& request, Trace::Allocator& allocator) {
  auto it = table().find(operation);
  // Checked again here, so a caller that skipped `is_tree_operation` gets a refusal instead of a
  // dereferenced end iterator.
  if (it == table().end()) throw Invalid_argument("unsupported operation");
  return it->second(request, allocator);
}

}  // namespace Vannic::Tree_operations
