/*
 * Builds, checks and edits red-black trees, recording the steps of a run as trace events. `run`
 * descends to the key, then for an insert or a found delete makes a `change`, whose working copy
 * takes the pointer and colour steps while the input tree stays as it was. `insert_node` and
 * `delete_node` first make the plain search-tree edit, then move upwards from it to restore the
 * colour rules. The edited records go back through `create`, so a result passes the same checks as
 * a tree read from JSON.
 */
#include "trees/red_black.hpp"

#include "errors.hpp"

namespace Vannic::Red_black {

namespace {

using Search_tree_edit::link;
using Search_tree_edit::opposite;
using Search_tree_edit::side;
using Search_tree_edit::side_name;

// Reports bad input or a bad request; a broken invariant in the middle of a repair throws
// `Failure` instead.
[[noreturn]] void refuse(std::string message) { throw Invalid_argument(std::move(message)); }

// The working copy of a change with the colour steps on top of the pointer steps.
class change {
 public:
  change(const t& tree, Trace::t& trace) : copy_(tree.root(), tree.nodes(), trace), trace_(trace) {}

  Search_tree_edit::working_copy<node>& copy() { return copy_; }

  // An absent node is black.
  color color_of(const std::optional<std::string>& id) const { return id ? copy_.node(*id).color : color::black; }
  bool is_red(const std::optional<std::string>& id) const { return color_of(id) == color::red; }

  // Does nothing, and emits nothing, for an absent node or one that already has the colour, so
  // repairs can call it unconditionally and the trace shows real changes only.
  void recolor(const std::optional<std::string>& id, color c) {
    if (!id || copy_.node(*id).color == c) return;
    node updated = copy_.node(*id);
    color before = updated.color;
    updated.color = c;
    copy_.store(std::move(updated));
    trace_.emit("recolor").string("nodeId", *id).string("before", color_name(before)).string("after", color_name(c));
  }

  std::optional<std::string> child(const std::string& id, side s) const { return copy_.child_of(id, s); }

  void insertion_repair(const char* name, const std::string& z, const std::string& p, const std::string& g,
                        side parent_side, const std::optional<std::string>& uncle) {
    trace_.emit("insertion-repair")
        .string("case", name)
        .string("nodeId", z)
        .string("parentId", p)
        .string("grandparentId", g)
        .string("parentSide", side_name(parent_side))
        .optional("uncleId", uncle);
  }

  // Near and far are seen from the deficit: the near child of sibling `w` is on side `s`, the far
  // child on the other. Call this before the case recolours or rotates, since it reads the
  // children from the working copy.
  void deletion_repair(const char* name, const std::optional<std::string>& x, const std::string& p, side s,
                       const std::string& w) {
    trace_.emit("deletion-repair")
        .string("case", name)
        .optional("replacementId", x)
        .string("parentId", p)
        .string("side", side_name(s))
        .string("siblingId", w)
        .optional("nearId", child(w, s))
        .optional("farId", child(w, opposite(s)));
  }

  void black_deficit(const std::optional<std::string>& x, const link& place) {
    auto e = trace_.emit("black-deficit");
    e.optional("replacementId", x).optional("parentId", place.parent);
    place_side(e, place);
  }

  // A root position still carries the default direction `left`, which means nothing there, so the
  // side is written as null.
  static void place_side(Trace::event& e, const link& place) {
    if (place.parent) {
      e.string("side", side_name(place.direction));
    } else {
      e.null("side");
    }
  }

 private:
  Search_tree_edit::working_copy<node> copy_;
  Trace::t& trace_;
};

// Adds the node red, which leaves black heights alone and can only put a red node under a red
// parent or at the root. Example: under black 10 with red left child 5, insert 7. The uncle is
// absent, hence black, and 7 is an inner child, so 5 is rotated left; then 7 turns black, 10 turns
// red and 10 is rotated right, leaving black 7 over red 5 and 10.
void insert_node(change& state, const insert& op, const link& place, Trace::t& trace) {
  auto& copy = state.copy();
  node fresh{op.node_id, op.key, std::nullopt, std::nullopt, color::red};
  copy.add(fresh);
  // The value is moved into the event, not copied, so it has to be built with the trace's own
  // allocator.
  trace.emit("add-node").json("node", node_to_json(fresh, trace.allocator()));
  copy.replace(place, fresh.id);

  std::string z = fresh.id;
  while (true) {
    auto parent = copy.parent_of(z);
    if (!parent || !state.is_red(parent->first)) break;
    std::string p = parent->first;
    auto grand = copy.parent_of(p);
    // A validated tree has a black root, so a red parent is never the root and a grandparent must
    // exist.
    if (!grand) throw Failure("red-black insertion: red parent without a parent");
    auto [g, parent_side] = *grand;
    std::optional<std::string> uncle = state.child(g, opposite(parent_side));
    if (state.is_red(uncle)) {
      state.insertion_repair("red-uncle", z, p, g, parent_side, uncle);
      state.recolor(p, color::black);
      state.recolor(uncle, color::black);
      state.recolor(g, color::red);
      // Making `g` red keeps the black count of its paths but may clash with a red parent above,
      // so the check restarts from `g`.
      z = g;
      continue;
    }
    if (parent->second != parent_side) {
      state.insertion_repair("inner-child", z, p, g, parent_side, uncle);
      // Rotating the old parent down makes it the outer child, so it becomes `z`. The parent and
      // grandparent are read again below because the rotation has changed them.
      z = p;
      copy.rotate(parent_side, z);
    }
    auto parent2 = copy.parent_of(z);
    if (!parent2) throw Failure("red-black insertion: outer child without a parent");
    std::string p2 = parent2->first;
    auto grand2 = copy.parent_of(p2);
    if (!grand2) throw Failure("red-black insertion: outer child without a grandparent");
    auto [g2, parent_side2] = *grand2;
    state.insertion_repair("outer-child", z, p2, g2, parent_side2, state.child(g2, opposite(parent_side2)));
    state.recolor(p2, color::black);
    state.recolor(g2, color::red);
    copy.rotate(opposite(parent_side2), g2);
    break;
  }
  // Emitted on every insertion, even when the root is already black, and before the recolouring so
  // that `before` holds the old colour. The root can be red here after an insert into an empty
  // tree or a red-uncle step that reached it.
  trace.emit("ensure-black-root")
      .optional("rootId", copy.root())
      .string("before", color_name(state.color_of(copy.root())));
  state.recolor(copy.root(), color::black);
}

// Removes the node, then repairs the missing black if a black position was vacated. Example: black
// 2 over black 1 and 3, delete 1. `x` is absent and `place` is the left of 2; sibling 3 has no red
// child, so it turns red and the deficit moves to 2, which is the root and absorbs it.
void delete_node(change& state, const std::string& z_id, Trace::t& trace) {
  auto& copy = state.copy();
  // A copy, because the record is erased by `take` but its links, colour and JSON are still
  // needed.
  const node z = copy.node(z_id);
  std::string vacated = z.id;
  color former = z.color;
  std::optional<std::string> x;
  link place;
  if (!z.left || !z.right) {
    x = z.left ? z.left : z.right;
    // Read before the transplant. `x` may be absent and then has no parent entry, so `place` is
    // what tells the repair where the deficit sits.
    place = copy.link_of(z.id);
    copy.transplant(z.id, x);
  } else {
    auto lookup = [&](const std::string& id) -> const node& { return copy.node(id); };
    auto s = Search_tree_edit::find_successor<node>(*z.right, lookup, trace);
    vacated = s.id;
    former = copy.node(s.id).color;
    x = copy.node(s.id).right;
    if (s.passed.empty()) {
      // The successor is the direct right child of `z` and keeps its own right subtree when it
      // moves up, so the deficit lies beneath the successor itself.
      place = link{s.id, side::right};
    } else {
      place = copy.link_of(s.id);
      copy.transplant(s.id, x);
      copy.set_child(s.id, side::right, z.right);
    }
    copy.transplant(z.id, s.id);
    copy.set_child(s.id, side::left, z.left);
    // The successor takes over the colour of `z`, so nothing changes in black count at that
    // position; the colour that is lost is the successor's old one, saved in `former`.
    state.recolor(s.id, z.color);
  }
  copy.take(z.id);
  trace.emit("remove-node").json("node", node_to_json(z, trace.allocator()));
  {
    auto e = trace.emit("deletion-start");
    e.string("vacatedNodeId", vacated)
        .string("originalColor", color_name(former))
        .optional("replacementId", x)
        .optional("parentId", place.parent);
    change::place_side(e, place);
  }
  // Losing a red node lowers no black height, so no repair is needed.
  if (former == color::red) return;

  state.black_deficit(x, place);
  bool resolved = false;
  // Paths through `x` are one black node short. A red `x`, or one at the root, ends the loop and
  // is settled below; an absent `x` equals an absent root when the last node was deleted.
  while (x != copy.root() && !state.is_red(x)) {
    if (!place.parent) throw Failure("red-black deletion: deficit without a parent");
    std::string p = *place.parent;
    side s = place.direction;
    std::optional<std::string> w = state.child(p, opposite(s));
    if (!w) throw Failure("red-black deletion: deficit without a sibling");
    if (state.is_red(w)) {
      state.deletion_repair("red-sibling", x, p, s, *w);
      state.recolor(w, color::black);
      state.recolor(p, color::red);
      copy.rotate(s, p);
      // The new sibling is a child of the old red one and therefore black, which the remaining
      // cases rely on. `p` is still the parent of `x`, so `place` stays valid.
      w = state.child(p, opposite(s));
      if (!w) throw Failure("red-black deletion: deficit without a sibling");
    }
    if (!state.is_red(state.child(*w, s)) && !state.is_red(state.child(*w, opposite(s)))) {
      state.deletion_repair("black-sibling-black-children", x, p, s, *w);
      state.recolor(w, color::red);
      // With the sibling red, both sides of `p` are now equally short, so the deficit moves up to
      // `p`. If `p` is red the loop ends and `p` is made black.
      x = p;
      place = copy.link_of(p);
      state.black_deficit(x, place);
      continue;
    }
    if (!state.is_red(state.child(*w, opposite(s)))) {
      state.deletion_repair("near-red-far-black", x, p, s, *w);
      state.recolor(state.child(*w, s), color::black);
      state.recolor(w, color::red);
      copy.rotate(opposite(s), *w);
      // The former near child is now the sibling, black, with the old sibling as its red far
      // child, which is the far-red case.
      w = state.child(p, opposite(s));
      if (!w) throw Failure("red-black deletion: deficit without a sibling");
    }
    state.deletion_repair("far-red", x, p, s, *w);
    // The sibling must take the colour of `p` before `p` is made black, so that the top of the
    // rotated subtree keeps its colour.
    state.recolor(w, state.color_of(p));
    state.recolor(p, color::black);
    state.recolor(state.child(*w, opposite(s)), color::black);
    copy.rotate(s, p);
    trace.emit("resolve-deficit").optional("replacementId", x).string("parentId", p).string("side", side_name(s));
    resolved = true;
    break;
  }
  if (!resolved) {
    trace.emit("absorb-deficit")
        .optional("replacementId", x)
        .boolean("atRoot", x == copy.root())
        .string("before", color_name(state.color_of(x)));
    state.recolor(x, color::black);
  }
}

}  // namespace

const node& t::find(const std::string& id) const {
  auto it = index_.find(id);
  if (it == index_.end()) refuse("unknown red-black node: " + id);
  return nodes_[it->second];
}

// The shape is validated first, because the walk below follows child ids with no check for cycles
// and `at` throws on an unknown id.
t create(std::optional<std::string> root, std::vector<node> nodes) {
  std::vector<Bst::node> shape;
  shape.reserve(nodes.size());
  for (const node& n : nodes) shape.push_back({n.id, n.key, n.left, n.right});
  Bst::create(root, std::move(shape));

  t tree;
  tree.index_.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) tree.index_.emplace(nodes[i].id, i);
  auto find = [&](const std::string& id) -> const node& { return nodes[tree.index_.at(id)]; };
  auto red = [&](const std::optional<std::string>& id) { return id && find(*id).color == color::red; };
  if (red(root)) refuse("red-black root must be black");

  std::unordered_map<std::string, int> black_height;
  // An absent child counts as 1 and each black node adds 1. Black 2 over red 1 and 3: both leaves
  // give 1, so they match, and the root gives 2.
  auto height_of = [&](const std::optional<std::string>& id) { return id ? black_height.at(*id) : 1; };
  std::vector<std::pair<std::string, bool>> stack;
  if (root) stack.emplace_back(*root, false);
  while (!stack.empty()) {
    auto [id, expanded] = stack.back();
    stack.pop_back();
    const node& n = find(id);
    if (!expanded) {
      // The node goes back beneath its children, so both heights are known when it is popped a
      // second time.
      stack.emplace_back(id, true);
      if (n.right) stack.emplace_back(*n.right, false);
      if (n.left) stack.emplace_back(*n.left, false);
      continue;
    }
    if (n.color == color::red && (red(n.left) || red(n.right))) refuse("red-black red parent/child violation: " + id);
    if (height_of(n.left) != height_of(n.right)) refuse("red-black unequal black height: " + id);
    black_height[id] = height_of(n.left) + (n.color == color::black ? 1 : 0);
  }
  // Moved only now, since the lambdas above read `root` and `nodes` in place.
  tree.root_ = std::move(root);
  tree.nodes_ = std::move(nodes);
  return tree;
}

// Members are read in the order colour, right, left, key, id, so that order decides which error an
// item with several faults reports.
t of_json(const Json::Value& value) {
  std::optional<std::string> root = Bst::reference("rootId", value);
  const Json::Value* items = Json::member(value, "nodes");
  if (!items || !items->IsArray()) refuse("red-black nodes must be an array");
  std::vector<node> nodes;
  nodes.reserve(items->Size());
  for (const Json::Value& item : items->GetArray()) {
    node n;
    std::string c = Bst::string("color", item);
    if (c != "red" && c != "black") refuse("red-black color must be red or black");
    n.color = c == "red" ? color::red : color::black;
    n.right = Bst::reference("rightId", item);
    n.left = Bst::reference("leftId", item);
    n.key = Bst::key_of_string(Bst::string("key", item));
    n.id = Bst::string("id", item);
    nodes.push_back(std::move(n));
  }
  return Red_black::create(std::move(root), std::move(nodes));
}

Json::Value node_to_json(const node& n, Allocator& allocator) {
  Json::Value object = Bst::node_to_json({n.id, n.key, n.left, n.right}, allocator);
  // `color_name` returns string literals, so the JSON may refer to them without a copy.
  object.AddMember("color", rapidjson::StringRef(color_name(n.color)), allocator);
  return object;
}

Json::Value tree_to_json(const t& tree, Allocator& allocator) {
  return Search_tree_edit::tree_json(
      tree.root(), tree.nodes(), [&](const node& n) { return node_to_json(n, allocator); }, allocator);
}

run_t run(const t& tree, const operation& op) {
  if (const auto* i = std::get_if<insert>(&op)) {
    if (i->node_id.empty()) refuse("red-black insertion ID must be nonempty");
    if (tree.contains_id(i->node_id)) refuse("duplicate red-black node ID: " + i->node_id);
  }
  Trace::t trace;
  auto lookup = [&](const std::string& id) -> const node& { return tree.find(id); };
  Search_tree_edit::descent d = Search_tree_edit::descend<node>(tree.root(), Search_tree_edit::key_of(op), lookup, trace);

  // Stands as the result of a search and of a delete whose key is missing: the tree is unchanged.
  result outcome{d.found.has_value(), d.found, tree};
  // Checked only after the descent, which is what finds an equal key.
  if (std::holds_alternative<insert>(op) && d.found) refuse("red-black insertion key already exists");
  if (std::holds_alternative<insert>(op) || (std::holds_alternative<remove>(op) && d.found)) {
    change state(tree, trace);
    std::optional<std::string> appended;
    if (const auto* i = std::get_if<insert>(&op)) {
      insert_node(state, *i, d.last, trace);
      appended = i->node_id;
    } else {
      delete_node(state, *d.found, trace);
    }
    auto& copy = state.copy();
    // Surviving nodes keep their input order and an inserted one comes last; an insert reports
    // `found` as true with its new id.
    outcome = result{true, appended ? appended : d.found,
                     Red_black::create(copy.root(), copy.result_nodes(tree.nodes(), appended))};
  }
  trace.emit("stop");
  return run_t{Search_tree_edit::algorithm_name("trees.red-black", op), tree, op, std::move(outcome), std::move(trace)};
}

Json::Value to_json(const run_t& run, Allocator& allocator) {
  return Search_tree_edit::run_json(run.algorithm, tree_to_json(run.input, allocator), run.op, run.outcome.found,
                                    run.outcome.node_id, tree_to_json(run.outcome.tree, allocator), run.trace,
                                    allocator);
}

}  // namespace Vannic::Red_black
