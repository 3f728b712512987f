/*
 * Builds balanced search trees from nodes or JSON and applies one operation at a time to them,
 * without touching the input tree. An operation first descends to its key; a change is then made
 * on a private working copy, and the ids whose subtrees may have altered are rebalanced one after
 * another. The working copy and its height table must move together, because each height is
 * computed from the stored heights of the children. The changed tree is finally rebuilt through
 * full validation and its heights compared with the maintained ones, so a repair that went wrong
 * surfaces as a Failure instead of a result.
 */
#include "trees/avl.hpp"

#include <algorithm>

#include "errors.hpp"

namespace Vannic::Avl {

namespace {

using Search_tree_edit::side;

[[noreturn]] void refuse(std::string message) { throw Invalid_argument(std::move(message)); }

// The working state of a change: the search-tree working copy plus the stored heights.
class change {
 public:
  change(const t& tree, Trace::t& trace)
      : copy_(tree.root(), tree.nodes(), trace), heights_(tree.heights()), trace_(trace) {}

  Search_tree_edit::working_copy<node>& copy() { return copy_; }
  std::unordered_map<std::string, int>& heights() { return heights_; }

  // A missing child counts as height 0, which gives a leaf height 1. An id without a stored height
  // makes at() throw, so a new node needs its entry before any ancestor is updated.
  int height_of(const std::optional<std::string>& id) const { return id ? heights_.at(*id) : 0; }

  // Relies on both children's stored heights being current already, hence the bottom-up order of
  // all callers. An unchanged height leaves no event in the trace.
  void update_height(const std::string& id) {
    const node& n = copy_.node(id);
    int fresh = std::max(height_of(n.left), height_of(n.right)) + 1;
    int& stored = heights_[id];
    if (fresh == stored) return;
    trace_.emit("update-height").string("nodeId", id).integer("before", stored).integer("after", fresh);
    stored = fresh;
  }

  // The factor is left minus right: heights 3 and 1 give 2, meaning left-heavy. It reads stored
  // heights only, so update_height has to come first for anything that changed below.
  int check_balance(const std::string& id) {
    const node& n = copy_.node(id);
    int left = height_of(n.left);
    int right = height_of(n.right);
    trace_.emit("check-balance")
        .string("nodeId", id)
        .integer("leftHeight", left)
        .integer("rightHeight", right)
        .integer("balanceFactor", left - right);
    return left - right;
  }

  void rotate(side direction, const std::string& pivot) {
    std::string promoted = copy_.rotate(direction, pivot);
    // After the rotation the pivot is a child of the promoted node, so its height must be settled
    // before the promoted node's is derived from it.
    update_height(pivot);
    update_height(promoted);
  }

  // Repairs one node, assuming everything beneath it is balanced and has current heights. Example:
  // balance 2 with a left child at -1 is the left-right case, so the child is rotated left and
  // then the node right. With the child at 1 or 0, the single right rotation is enough.
  void rebalance(const std::string& id) {
    update_height(id);
    int balance = check_balance(id);
    if (balance >= -1 && balance <= 1) return;
    side heavy_side = balance >= 2 ? side::left : side::right;
    const std::optional<std::string> heavy = copy_.child_of(id, heavy_side);
    // A factor of 2 or more in either direction implies a child on that side, so this only fires
    // if links and heights disagree.
    if (!heavy) throw Failure("AVL repair without a heavy child");
    int child_balance = check_balance(*heavy);
    // The heavy child leans the other way: a double rotation.
    bool inner = heavy_side == side::left ? child_balance < 0 : child_balance > 0;
    const char* name = heavy_side == side::left ? (inner ? "left-right" : "left-left")
                                                : (inner ? "right-left" : "right-right");
    trace_.emit("repair")
        .string("nodeId", id)
        .integer("balanceFactor", balance)
        .string("heavyChildId", *heavy)
        .integer("childBalanceFactor", child_balance)
        .string("case", name);
    // The inner rotation turns the bent shape into a straight one; rotating the node alone would
    // only move the excess height to the other side.
    if (inner) rotate(heavy_side, *heavy);
    rotate(Search_tree_edit::opposite(heavy_side), id);
  }

 private:
  Search_tree_edit::working_copy<node> copy_;
  // Copied from the input tree, whose own heights stay as they were while this map follows the
  // edits.
  std::unordered_map<std::string, int> heights_;
  Trace::t& trace_;
};

}  // namespace

// Bst::create settles links and key order first, so the walk below can follow every reference. For
// a chain a, b, c of right children the heights come out as c = 1 and b = 2, then a has 0 against
// 2 and is refused.
t create(std::optional<std::string> root, std::vector<node> nodes) {
  t avl;
  avl.tree_ = Bst::create(std::move(root), std::move(nodes));
  const Bst::t& tree = avl.tree_;
  avl.heights_.reserve(tree.nodes().size());
  auto height_of = [&](const std::optional<std::string>& id) { return id ? avl.heights_.at(*id) : 0; };
  // Postorder with an explicit stack: left subtree, right subtree, then the node.
  std::vector<std::pair<std::string, bool>> stack;
  if (tree.root()) stack.emplace_back(*tree.root(), false);
  while (!stack.empty()) {
    auto [id, expanded] = stack.back();
    stack.pop_back();
    const node& n = tree.find(id);
    if (!expanded) {
      // Pushed back beneath its children, the node comes up again only when both subtrees have
      // their heights. Pushing right before left makes the left subtree finish first.
      stack.emplace_back(id, true);
      if (n.right) stack.emplace_back(*n.right, false);
      if (n.left) stack.emplace_back(*n.left, false);
      continue;
    }
    int left = height_of(n.left);
    int right = height_of(n.right);
    if (left - right > 1 || left - right < -1) refuse("AVL balance violation: " + id);
    avl.heights_[id] = std::max(left, right) + 1;
  }
  return avl;
}

t of_json(const Json::Value& value) {
  Bst::t tree = Bst::of_json(value);
  return Avl::create(tree.root(), tree.nodes());
}

Json::Value node_json(const node& n, int height, Allocator& allocator) {
  Json::Value object = Bst::node_to_json(n, allocator);
  object.AddMember("height", height, allocator);
  return object;
}

Json::Value tree_to_json(const t& tree, Allocator& allocator) {
  return Search_tree_edit::tree_json(
      tree.root(), tree.nodes(), [&](const node& n) { return node_json(n, tree.height(n.id), allocator); }, allocator);
}

run_t run(const t& tree, const operation& op) {
  // The id checks come before the descent; whether the key is taken is known only after it.
  if (const auto* i = std::get_if<insert>(&op)) {
    if (i->node_id.empty()) refuse("AVL insertion ID must be nonempty");
    if (tree.contains_id(i->node_id)) refuse("duplicate AVL node ID: " + i->node_id);
  }
  Trace::t trace;
  auto lookup = [&](const std::string& id) -> const node& { return tree.find(id); };
  Search_tree_edit::descent d = Search_tree_edit::descend<node>(tree.root(), Search_tree_edit::key_of(op), lookup, trace);

  // This stands as the answer for a search and for a removal whose key is absent: the tree is
  // returned unchanged.
  result outcome{d.found.has_value(), d.found, tree};
  if (std::holds_alternative<insert>(op) && d.found) refuse("AVL insertion key already exists");
  if (std::holds_alternative<insert>(op) || (std::holds_alternative<remove>(op) && d.found)) {
    change state(tree, trace);
    auto& copy = state.copy();
    std::optional<std::string> appended;
    std::vector<std::string> retrace;
    if (const auto* i = std::get_if<insert>(&op)) {
      node fresh{i->node_id, i->key, std::nullopt, std::nullopt};
      copy.add(fresh);
      // The parent's rebalance looks this height up, so it must be stored before the retrace
      // starts.
      state.heights()[fresh.id] = 1;
      trace.emit("add-node").json("node", node_json(fresh, 1, trace.allocator()));
      copy.replace(d.last, fresh.id);
      appended = fresh.id;
      retrace = d.path;
    } else {
      // Taken by value, because the unlinking and the take below alter the working copy it comes
      // from.
      const node removed = copy.node(*d.found);
      // Retrace from the deepest node that changed: the successor's former parents, then the
      // successor itself, then the path above the removed node.
      if (auto s = Search_tree_edit::unlink(copy, removed, trace)) {
        retrace.assign(s->passed.rbegin(), s->passed.rend());
        retrace.push_back(s->id);
      }
      retrace.insert(retrace.end(), d.path.begin(), d.path.end());
      // Still the height from the input tree, since unlinking edits links and not this table; it
      // is read before the entry is erased so that the event can report it.
      int height = state.heights().at(removed.id);
      copy.take(removed.id);
      state.heights().erase(removed.id);
      trace.emit("remove-node").json("node", node_json(removed, height, trace.allocator()));
    }
    // Order matters here: each id relies on the heights and balance that the ids before it have
    // just restored.
    for (const std::string& id : retrace) state.rebalance(id);
    t fresh = Avl::create(copy.root(), copy.result_nodes(tree.nodes(), appended));
    for (const node& n : fresh.nodes()) {
      if (fresh.height(n.id) != state.heights().at(n.id)) throw Failure("AVL repair produced inconsistent heights");
    }
    // An insertion reports the new node's id and counts as found, although its descent found
    // nothing; a removal reports the id that was removed.
    outcome = result{true, appended ? appended : d.found, std::move(fresh)};
  }
  trace.emit("stop");
  return run_t{Search_tree_edit::algorithm_name("trees.avl", op), tree, op, std::move(outcome), std::move(trace)};
}

Json::Value to_json(const run_t& run, Allocator& allocator) {
  return Search_tree_edit::run_json(run.algorithm, tree_to_json(run.input, allocator), run.op, run.outcome.found,
                                    run.outcome.node_id, tree_to_json(run.outcome.tree, allocator), run.trace,
                                    allocator);
}

}  // namespace Vannic::Avl
