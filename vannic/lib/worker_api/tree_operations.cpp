// Search trees and heaps: the operations of this family that are built. Each reads its tree or
// heap document first, then its own members.
#include "errors.hpp"
#include "trees/avl.hpp"
#include "trees/binary_heap.hpp"
#include "trees/bst.hpp"
#include "trees/red_black.hpp"
#include "trees/two_three.hpp"
#include "worker_api/arguments.hpp"
#include "worker_api/operation_table.hpp"

namespace Vannic::Operation_table {

namespace {

// The public operation names say "delete", which C++ reserves as a keyword, so the enumerator is
// remove: "trees.bst.delete" runs bst<remove>.
enum verb { search, insert, remove };

// Reads the member "key" as text and converts it to the key type shared by the search trees, the
// 2-3 trees and heap insertion.
Bst::key_type key(const Request& request) { return Bst::key_of_string(Arguments::string(request.document, "key")); }

// Binary search, AVL and red-black trees: "tree", then "key", then for insert "nodeId".
template <class Tree, class Run, verb Verb>
Json::Value search_tree(const Request& request, Tree (*read)(const Json::Value&),
                        Run (*run)(const Tree&, const Search_tree_edit::operation&),
                        Json::Value (*encode)(const Run&, Json::Allocator&)) {
  // The tree is read before the key, so a request with both wrong is refused for its tree.
  Tree tree = read(Arguments::object(request.document, "tree"));
  Bst::key_type k = key(request);
  // Search is the starting value and stays in place when Verb is search; the two compile-time
  // branches below replace it for the other verbs.
  Search_tree_edit::operation op = Search_tree_edit::search{k};
  // "nodeId" is read only for insert and only after the key; a search or delete request may leave
  // it out.
  if constexpr (Verb == insert) op = Search_tree_edit::insert{Arguments::string(request.document, "nodeId"), k};
  if constexpr (Verb == remove) op = Search_tree_edit::remove{k};
  return encode(run(tree, op), request.allocator);
}

template <verb Verb>
Answer bst(const Request& request) {
  // Verb follows Tree and Run in the template's parameter list and cannot be deduced, so the two
  // types before it must be spelled out as well.
  return search_tree<Bst::t, Bst::run_t, Verb>(request, Bst::of_json, Bst::run, Bst::to_json);
}

template <verb Verb>
Answer avl(const Request& request) {
  return search_tree<Avl::t, Avl::run_t, Verb>(request, Avl::of_json, Avl::run, Avl::to_json);
}

template <verb Verb>
Answer red_black(const Request& request) {
  return search_tree<Red_black::t, Red_black::run_t, Verb>(request, Red_black::of_json, Red_black::run,
                                                            Red_black::to_json);
}

// 2-3 trees: "tree", then "key", then for insert "keyId".
template <verb Verb>
Answer two_three(const Request& request) {
  // Two_three has its own operation type, so this repeats the steps of search_tree instead of
  // calling it. The reading order is the same: tree, key, then the id.
  Two_three::t tree = Two_three::of_json(Arguments::object(request.document, "tree"));
  Bst::key_type k = key(request);
  Two_three::operation op = Two_three::search{k};
  if constexpr (Verb == insert) op = Two_three::insert{Arguments::string(request.document, "keyId"), k};
  if constexpr (Verb == remove) op = Two_three::remove{k};
  return Two_three::to_json(Two_three::run(tree, op), request.allocator);
}

// Build reads "mode", then "items".
Answer heap_build(const Request& request) {
  // A missing mode and a mode that is not text end in the same refusal. The mode is also converted
  // before "items" is looked up, so a missing list is reported only once the mode has been
  // accepted.
  auto mode = Json::as_string(Json::member(request.document, "mode"));
  if (!mode) throw Invalid_argument("heap mode must be a string");
  Binary_heap::heap_mode m = Binary_heap::mode_of_string(*mode);
  const Json::Value* items = Json::member(request.document, "items");
  // Only absence is tested here; a member of whatever type is handed on to entries_of_json.
  if (!items) throw Invalid_argument("heap items must be an array");
  return Binary_heap::to_json(Binary_heap::build(m, Binary_heap::entries_of_json(*items)), request.allocator);
}

// The other heap operations read "heap", then for insert "key" and "itemId".
template <class Operation>
Answer heap(const Request& request) {
  Binary_heap::t h = Binary_heap::of_json(Arguments::object(request.document, "heap"));
  // For peek and extract_root this empty value is the whole operation. For insert it is a
  // placeholder, replaced below.
  Binary_heap::operation op = Operation{};
  if constexpr (std::is_same_v<Operation, Binary_heap::insert>) {
    // The key gets a statement of its own because braces evaluate left to right: read inside them,
    // it would come after "itemId" and change which refusal is reported first.
    Bst::key_type k = key(request);
    op = Binary_heap::insert{{Arguments::string(request.document, "itemId"), k}};
  }
  return Binary_heap::to_json(Binary_heap::run(h, op), request.allocator);
}

// The flag false is what dispatch tests as reads_graph: these operations run without a "graph"
// member and get a null graph pointer, so a handler listed here must not touch the graph.
constexpr Entry tree_entries[] = {
    {"trees.bst.search", false, bst<search>},
    {"trees.bst.insert", false, bst<insert>},
    {"trees.bst.delete", false, bst<remove>},
    {"trees.avl.search", false, avl<search>},
    {"trees.avl.insert", false, avl<insert>},
    {"trees.avl.delete", false, avl<remove>},
    {"trees.binary-heap.build", false, heap_build},
    {"trees.binary-heap.peek", false, heap<Binary_heap::peek>},
    {"trees.binary-heap.insert", false, heap<Binary_heap::insert>},
    {"trees.binary-heap.extract-root", false, heap<Binary_heap::extract_root>},
    {"trees.two-three.search", false, two_three<search>},
    {"trees.two-three.insert", false, two_three<insert>},
    {"trees.two-three.delete", false, two_three<remove>},
    {"trees.red-black.search", false, red_black<search>},
    {"trees.red-black.insert", false, red_black<insert>},
    {"trees.red-black.delete", false, red_black<remove>},
};

}  // namespace

// The span points into a constant array with static lifetime, so callers may keep it.
std::span<const Entry> tree_operations() { return tree_entries; }

}  // namespace Vannic::Operation_table
