/*
 * Reads 2-3 trees from JSON, checks them, and searches, inserts or deletes while recording each
 * step in a trace. `run` first descends the unchanged input tree, noting the child taken at each
 * node. Insertion and deletion then work on a `change`, a copy whose mutators emit their own
 * events, and walk the noted path back up to split, borrow or merge. `finish` sends the edited
 * nodes through `validated`, the same gate that parsed input passes. Events are emitted as the
 * work proceeds, so moving a call also changes the trace.
 */
#include "trees/two_three.hpp"

#include "trees/bst.hpp"
#include "errors.hpp"

namespace Vannic::Two_three {

namespace {

[[noreturn]] void refuse(std::string message) { throw Invalid_argument(std::move(message)); }

// GMP's `cmp` promises only the sign of its result, while the trace records the number itself;
// this pins it to -1, 0 or 1.
int sign(int c) { return (c > 0) - (c < 0); }

// A position equal to the size appends; anything beyond it is a broken invariant, not bad input.
template <class T>
std::vector<T> insert_at(std::vector<T> list, std::size_t position, T value) {
  if (position > list.size()) throw Failure("2-3 insertion slot");
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), std::move(value));
  return list;
}

// The position must name an existing element, since there is no check here.
template <class T>
std::vector<T> erase_at(std::vector<T> list, std::size_t position) {
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
  return list;
}

Json::Value location_json(const std::string& node_id, std::size_t slot, const std::string& key_id,
                               Allocator& allocator) {
  Json::Value object(rapidjson::kObjectType);
  object.AddMember("nodeId", Json::string(node_id, allocator), allocator);
  object.AddMember("slot", static_cast<std::int64_t>(slot), allocator);
  object.AddMember("keyId", Json::string(key_id, allocator), allocator);
  return object;
}

// One level of the way down: the node left and which of its children was taken. Repairs on the way
// up use the index as the slot in the parent.
struct step {
  std::string node_id;
  std::size_t child_index;
};

// At most one of the two places is set: the first for a found key, the second for a missing one.
// Both stay empty for a tree without a root.
struct descent {
  // The found entry's node and slot.
  std::optional<std::pair<std::string, std::size_t>> location;
  // Where a missing key would go: a leaf and a slot.
  std::optional<std::pair<std::string, std::size_t>> insertion_point;
  std::vector<step> path;  // the most recent step last
};

// Compares the key with each entry from the left until it is equal or smaller, then takes the
// child before that entry. With entries 10 and 20, key 15 gives orderings 1 and -1 and child 1;
// key 25 gives 1 and 1 and child 2.
descent descend(const t& tree, const mpz_class& key, Trace::t& trace) {
  descent d;
  std::optional<std::string> current = tree.root();
  const std::string key_text = key.get_str();
  while (current && !d.location) {
    const node& n = tree.find(*current);
    // The default stands when the key exceeds every entry: the last child, or in a leaf the slot
    // after the last entry.
    std::size_t child_index = n.entries.size();
    for (std::size_t i = 0; i < n.entries.size(); ++i) {
      int ordering = sign(cmp(key, n.entries[i].key));
      trace.emit("compare")
          .string("nodeId", n.id)
          .integer("slot", static_cast<std::int64_t>(i))
          .json("entry", entry_json(n.entries[i], trace.allocator()))
          .string("key", key_text)
          .integer("ordering", ordering);
      if (ordering == 0) {
        d.location = {{n.id, i}};
        break;
      }
      if (ordering < 0) {
        child_index = i;
        break;
      }
    }
    if (d.location) break;
    if (n.children.empty()) {
      // In a leaf the child index doubles as the slot that keeps the entries sorted.
      d.insertion_point = {{n.id, child_index}};
      break;
    }
    const std::string& next = n.children[child_index];
    trace.emit("follow")
        .string("fromId", n.id)
        .integer("childIndex", static_cast<std::int64_t>(child_index))
        .string("toId", next);
    // Only nodes that were left downwards are recorded; the node where the descent ends is not on
    // the path, so the last step is its parent.
    d.path.push_back({n.id, child_index});
    current = next;
  }
  if (d.location) {
    const node& n = tree.find(d.location->first);
    trace.emit("located").json(
        "location", location_json(n.id, d.location->second, n.entries[d.location->second].id, trace.allocator()));
  } else {
    trace.emit("located").null("location");
  }
  return d;
}

// The working copy of a changing operation; every change emits its event.
class change {
 public:
  // Copies the nodes, so the input tree stays intact for the run document. The trace is held by
  // reference and must outlive this object.
  change(const t& tree, Trace::t& trace) : root_(tree.root()), counter_(tree.next_node_sequence()), trace_(trace) {
    nodes_.reserve(tree.nodes().size() + 2);
    for (const node& n : tree.nodes()) nodes_.emplace(n.id, n);
  }

  // The reference stays valid while other nodes are added or removed, but shows later edits of
  // this one. Callers that need the old state take a copy.
  const node& get(const std::string& id) const {
    auto it = nodes_.find(id);
    if (it == nodes_.end()) throw Failure("2-3 working copy: unknown node " + id);
    return it->second;
  }

  // Replaces the stored node with the same id, which must exist. An identical node leaves no
  // event, so callers may pass a node without checking whether it changed.
  void edit(node n) {
    node& stored = nodes_.at(n.id);
    if (stored == n) return;
    trace_.emit("update-node")
        .json("before", node_json(stored, trace_.allocator()))
        .json("after", node_json(n, trace_.allocator()));
    stored = std::move(n);
  }

  // The id is also noted in `added_`, because the hash map keeps no order and `finish` needs one.
  void add(node n) {
    trace_.emit("add-node").json("node", node_json(n, trace_.allocator()));
    added_.push_back(n.id);
    nodes_.insert_or_assign(n.id, std::move(n));
  }

  // The event must come first, as it encodes the node that is about to be erased.
  void remove(const std::string& id) {
    trace_.emit("remove-node").json("node", node_json(get(id), trace_.allocator()));
    nodes_.erase(id);
  }

  void set_root(const std::optional<std::string>& id) {
    if (root_ == id) return;
    trace_.emit("set-root").optional("before", root_).optional("after", id);
    root_ = id;
  }

  // Takes the next generated id: counter 5 yields "n5" and leaves 6. A validated tree's counter
  // lies above all its generated ids, so a collision means a broken invariant.
  std::string allocate() {
    std::string id = "n" + counter_.get_str();
    if (nodes_.contains(id)) throw Failure("2-3 allocator collision");
    mpz_class before = counter_;
    counter_ += 1;
    trace_.emit("advance-node-sequence")
        .string("before", before.get_str())
        .string("after", counter_.get_str())
        .string("allocatedId", id);
    return id;
  }

  // The input nodes in order with their current values, then the added ones; removed left out.
  t finish(const t& input) const {
    std::vector<node> out;
    out.reserve(input.nodes().size() + added_.size());
    for (const node& n : input.nodes()) {
      if (auto it = nodes_.find(n.id); it != nodes_.end()) out.push_back(it->second);
    }
    for (const std::string& id : added_) {
      if (auto it = nodes_.find(id); it != nodes_.end()) out.push_back(it->second);
    }
    // Checks the whole result again, so a mistake in a split or merge surfaces as a refusal and
    // not as a malformed tree.
    return validated(root_, std::move(out), counter_);
  }

 private:
  std::unordered_map<std::string, node> nodes_;
  std::optional<std::string> root_;
  mpz_class counter_;
  std::vector<std::string> added_;
  Trace::t& trace_;
};

// Puts the entry into its leaf, then splits upwards while a node holds three entries. The key must
// be absent: with a root present, `d.insertion_point` is dereferenced unchecked, and `run` refuses
// found keys beforehand.
void insert_entry(change& copy, const t& tree, descent d, const entry& e, Trace::t& trace) {
  auto placed = [&](const std::string& id, std::size_t slot) {
    trace.emit("insert-entry")
        .string("nodeId", id)
        .integer("slot", static_cast<std::int64_t>(slot))
        .json("entry", entry_json(e, trace.allocator()));
  };
  // The first entry of an empty tree becomes a root that is also a leaf; no split can follow.
  if (!tree.root()) {
    std::string id = copy.allocate();
    placed(id, 0);
    copy.add(node{id, {e}, {}});
    copy.set_root(id);
    return;
  }
  auto [leaf_id, slot] = *d.insertion_point;
  placed(leaf_id, slot);
  node leaf = copy.get(leaf_id);
  leaf.entries = insert_at(leaf.entries, slot, e);
  // The working copy may hold three entries for a moment here, which `validated` would refuse; the
  // loop below restores the limit.
  copy.edit(leaf);

  std::string current = leaf_id;
  // Each round splits one node and moves to its parent. It ends at a parent with room, or with a
  // new root. Entries 10, 15, 20 leave 10 in place, send 15 up and put 20 in a new right node.
  while (copy.get(current).entries.size() == 3) {
    node full = copy.get(current);
    // An overfull inner node has just gained a child along with its third entry, so it has four,
    // shared two and two; a leaf has none.
    if (!full.children.empty() && full.children.size() != 4) throw Failure("2-3 split child count");
    const entry middle = full.entries[1];
    std::string right_id = copy.allocate();
    trace.emit("split")
        .string("nodeId", full.id)
        .string("leftId", full.id)
        .string("rightId", right_id)
        .json("promoted", entry_json(middle, trace.allocator()));
    std::vector<std::string> left_children, right_children;
    if (!full.children.empty()) {
      left_children = {full.children[0], full.children[1]};
      right_children = {full.children[2], full.children[3]};
    }
    node right{right_id, {full.entries[2]}, right_children};
    // The left half keeps the old id, so the parent's link to it stays right and only the right
    // half needs a new link.
    copy.edit(node{full.id, {full.entries[0]}, left_children});
    copy.add(right);
    auto promote = [&](const std::string& parent, std::size_t s) {
      trace.emit("promote")
          .string("fromId", full.id)
          .string("parentId", parent)
          .integer("slot", static_cast<std::int64_t>(s))
          .string("rightId", right_id)
          .json("entry", entry_json(middle, trace.allocator()));
    };
    if (d.path.empty()) {
      std::string root_id = copy.allocate();
      // The new root starts with no entries and one child, so that it exists in the trace before
      // the "promote" event names it. The edit after that event completes it.
      copy.add(node{root_id, {}, {full.id}});
      promote(root_id, 0);
      copy.edit(node{root_id, {middle}, {full.id, right_id}});
      copy.set_root(root_id);
      break;
    }
    step up = d.path.back();
    d.path.pop_back();
    promote(up.node_id, up.child_index);
    node parent = copy.get(up.node_id);
    // The split child sat at `child_index`, so the promoted entry takes that slot and the right
    // half the child place after it. For child 1 of entries 10 and 40, a promoted 20 gives 10, 20,
    // 40 and the new child becomes number 2.
    parent.entries = insert_at(parent.entries, up.child_index, middle);
    parent.children = insert_at(parent.children, up.child_index + 1, right_id);
    copy.edit(parent);
    current = up.node_id;
  }
}

void delete_entry_event(Trace::t& trace, const std::string& id, std::size_t slot, const entry& e) {
  trace.emit("delete-entry")
      .string("nodeId", id)
      .integer("slot", static_cast<std::int64_t>(slot))
      .json("entry", entry_json(e, trace.allocator()));
}

// Restores a node that lost its last entry. `path` must lead from the root to the parent of
// `current`. A borrow or a root collapse ends the work; a merge takes an entry from the parent,
// which may then be empty in turn.
void repair(change& copy, std::string current, std::vector<step> path, Trace::t& trace) {
  auto& allocator = trace.allocator();
  // A node that still has an entry needs nothing, so deleting from a two-entry leaf ends here at
  // once.
  while (copy.get(current).entries.empty()) {
    trace.emit("underflow").string("nodeId", current);
    const node n = copy.get(current);
    if (path.empty()) {
      // An empty root has one child left after a merge below it, or none if it was a leaf. The
      // child becomes the root and all leaves rise one level together; without a child the tree
      // becomes empty.
      if (n.children.size() > 1) throw Failure("2-3 empty root children");
      std::optional<std::string> replacement;
      if (!n.children.empty()) replacement = n.children[0];
      trace.emit("collapse-root").string("removedRootId", n.id).optional("replacementId", replacement);
      // The root moves first, so it never names a node already removed.
      copy.set_root(replacement);
      copy.remove(n.id);
      return;
    }
    step up = path.back();
    path.pop_back();
    node q = copy.get(up.node_id);
    const std::size_t s = up.child_index;
    std::optional<node> left, right;
    // Copies, not references: the edits below change the stored siblings while the old values are
    // still being read.
    if (s > 0) left = copy.get(q.children[s - 1]);
    if (s + 1 < q.children.size()) right = copy.get(q.children[s + 1]);

    auto borrow = [&](const char* direction, const node& sibling, std::size_t separator_slot, const entry& replacement,
                      const std::optional<std::string>& moved_child) {
      trace.emit("borrow")
          .string("direction", direction)
          .string("nodeId", n.id)
          .string("siblingId", sibling.id)
          .string("parentId", q.id)
          .integer("separatorSlot", static_cast<std::int64_t>(separator_slot))
          .json("separator", entry_json(q.entries[separator_slot], allocator))
          .json("replacement", entry_json(replacement, allocator))
          .optional("childId", moved_child);
    };
    // Rotates through the parent, left sibling first. With left 5 and 10 and separator 20, the
    // node receives 20, the parent 10, and the left keeps 5. The parent's entry count does not
    // change, so the repair ends here.
    if (left && left->entries.size() == 2) {
      const entry separator = q.entries[s - 1];
      const entry lifted = left->entries[1];
      std::optional<std::string> moved;
      if (!left->children.empty()) moved = left->children.back();
      // Emitted before any edit, since the event reads the old separator out of `q`.
      borrow("left", *left, s - 1, lifted, moved);
      node l = *left;
      l.entries = {l.entries[0]};
      if (moved) l.children.pop_back();
      copy.edit(l);
      node m = n;
      m.entries = {separator};
      // The moved child's keys lie between the lifted entry and the old separator, so it goes in
      // front of the node's own child.
      if (moved) m.children.insert(m.children.begin(), *moved);
      copy.edit(m);
      q.entries[s - 1] = lifted;
      copy.edit(q);
      return;
    }
    // The mirror case: with separator 20 and right 30 and 40, the node receives 20, the parent 30,
    // and the right keeps 40. The moved child goes last, as its keys lie above the separator.
    if (right && right->entries.size() == 2) {
      const entry separator = q.entries[s];
      const entry lifted = right->entries[0];
      std::optional<std::string> moved;
      if (!right->children.empty()) moved = right->children.front();
      borrow("right", *right, s, lifted, moved);
      node r = *right;
      r.entries = {r.entries[1]};
      if (moved) r.children.erase(r.children.begin());
      copy.edit(r);
      node m = n;
      m.entries = {separator};
      if (moved) m.children.push_back(*moved);
      copy.edit(m);
      q.entries[s] = lifted;
      copy.edit(q);
      return;
    }
    // An inner node has at least two children, so a child without any sibling can only come from a
    // broken invariant.
    if (!left && !right) throw Failure("2-3 underflow without sibling");
    // Neither sibling can spare an entry, so one side is empty and the other holds one; with the
    // separator that makes exactly two. The lower node survives and the upper one is removed,
    // whichever of them is empty.
    const node& lower = left ? *left : n;
    const node& upper = left ? n : *right;
    const std::size_t slot = left ? s - 1 : s;
    const entry separator = q.entries[slot];
    trace.emit("merge")
        .string("leftId", lower.id)
        .string("rightId", upper.id)
        .string("parentId", q.id)
        .integer("separatorSlot", static_cast<std::int64_t>(slot))
        .json("separator", entry_json(separator, allocator));
    // Key order is lower, separator, upper. An empty inner node brings one child and its sibling
    // two, which gives the three children that two entries need.
    node merged = lower;
    merged.entries.push_back(separator);
    merged.entries.insert(merged.entries.end(), upper.entries.begin(), upper.entries.end());
    merged.children.insert(merged.children.end(), upper.children.begin(), upper.children.end());
    std::string removed_id = upper.id;
    copy.edit(merged);
    copy.remove(removed_id);
    // The separator and the link just after it go together, keeping children at entries plus one.
    // For entries 20 and 40 with slot 0, the parent keeps 40 and loses child 1.
    q.entries = erase_at(q.entries, slot);
    q.children = erase_at(q.children, slot + 1);
    copy.edit(q);
    current = q.id;
  }
}

// Deletes the located entry and returns its id; `d.location` must be set. Entries leave the tree
// only at a leaf, so an entry of an inner node is overwritten by its successor, which is then
// taken out of its leaf.
std::string delete_key(change& copy, descent d, Trace::t& trace) {
  auto [x_id, i] = *d.location;
  node x = copy.get(x_id);
  const entry removed = x.entries[i];
  if (x.children.empty()) {
    delete_entry_event(trace, x.id, i, removed);
    x.entries = erase_at(x.entries, i);
    copy.edit(x);
    repair(copy, x.id, std::move(d.path), trace);
    return removed.id;
  }
  // The successor is the smallest key above the entry: one step into the child on its right, then
  // the first child down to a leaf.
  std::string c = x.children[i + 1];
  trace.emit("follow").string("fromId", x.id).integer("childIndex", static_cast<std::int64_t>(i + 1)).string("toId", c);
  // The path to `x` is extended down to the successor's leaf, because the repair starts there and
  // may climb past `x`.
  d.path.push_back({x.id, i + 1});
  while (true) {
    trace.emit("examine-successor").string("nodeId", c);
    const node& n = copy.get(c);
    if (n.children.empty()) break;
    trace.emit("follow").string("fromId", c).integer("childIndex", 0).string("toId", n.children[0]);
    d.path.push_back({c, 0});
    c = n.children[0];
  }
  // `x` has children and so is not this leaf; editing `x` below cannot make this copy stale.
  node leaf = copy.get(c);
  const entry successor = leaf.entries[0];
  trace.emit("select-successor")
      .string("fromId", leaf.id)
      .string("targetId", x.id)
      .integer("targetSlot", static_cast<std::int64_t>(i))
      .json("entry", entry_json(successor, trace.allocator()));
  delete_entry_event(trace, x.id, i, removed);
  // The whole entry moves, its id along with its key. Until the leaf is edited, the working copy
  // holds it twice.
  x.entries[i] = successor;
  copy.edit(x);
  leaf.entries = erase_at(leaf.entries, 0);
  copy.edit(leaf);
  // Starts at the leaf, the only node that became shorter; `x` kept its number of entries.
  repair(copy, leaf.id, std::move(d.path), trace);
  return removed.id;
}

}  // namespace

const node& t::find(const std::string& id) const {
  auto it = index_.find(id);
  if (it == index_.end()) refuse("unknown 2-3 node: " + id);
  return nodes_[it->second];
}

// Accepts only the spelling that `allocate` produces: "n0" gives 0 and "n12" gives 12, while "n",
// "n07" and "n1a" give none. The number may be of any size.
std::optional<mpz_class> generated_sequence(std::string_view id) {
  if (id.size() < 2 || id[0] != 'n') return std::nullopt;
  std::string_view digits = id.substr(1);
  if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return mpz_class(std::string(digits), 10);
}

// Ids that are not generated ones are skipped: "n0", "n3" and "x" give 4.
mpz_class minimum_counter(const std::vector<node>& nodes) {
  mpz_class counter = 0;
  for (const node& n : nodes) {
    if (auto number = generated_sequence(n.id); number && *number >= counter) counter = *number + 1;
  }
  return counter;
}

// The only function that fills a `t`, so a tree's invariants rest on it. It checks each node
// alone, then the links, then the root, and last walks from the root for key ranges and leaf
// depth. The earlier steps make the later lookups by id certain to succeed.
t validated(std::optional<std::string> root, std::vector<node> nodes, mpz_class next_node_sequence) {
  // With a node "n4", a counter of 4 is refused and 5 accepted. The minimum is never below 0, so a
  // negative counter is refused too.
  if (next_node_sequence < minimum_counter(nodes)) refuse("2-3 nextNodeSequence is below an existing generated node ID");
  t tree;
  tree.index_.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const node& n = nodes[i];
    if (n.id.empty()) refuse("2-3 node IDs must be nonempty");
    // The index stores positions, not pointers; they still hold after the vector is moved into the
    // tree.
    if (!tree.index_.emplace(n.id, i).second) refuse("duplicate 2-3 node ID: " + n.id);
    if (n.entries.empty() || n.entries.size() > 2) refuse("2-3 nodes require one or two keys");
    if (!n.children.empty() && n.children.size() != n.entries.size() + 1) {
      refuse("2-3 child count must equal key count plus one");
    }
    for (std::size_t k = 0; k < n.entries.size(); ++k) {
      const entry& e = n.entries[k];
      if (e.id.empty()) refuse("2-3 key IDs must be nonempty");
      if (!tree.key_ids_.insert(e.id).second) refuse("duplicate 2-3 key ID: " + e.id);
      if (k > 0 && e.key <= n.entries[k - 1].key) refuse("2-3 node keys must be strictly increasing");
    }
  }
  std::unordered_set<std::string> children;
  for (const node& n : nodes) {
    for (const std::string& child : n.children) {
      if (!tree.index_.contains(child)) refuse("unknown 2-3 child/root ID: " + child);
      // One parent per node also rules out the same child listed twice in one node.
      if (!children.insert(child).second) refuse("2-3 node has multiple parents: " + child);
    }
  }
  if (!root && !nodes.empty()) refuse("nonempty 2-3 tree requires a root");
  if (root) {
    if (!tree.index_.contains(*root)) refuse("unknown 2-3 child/root ID: " + *root);
    if (children.contains(*root)) refuse("2-3 root must not have a parent");
  }

  // A node still to be visited, with the open key range its ancestors leave it; a null bound means
  // unlimited. The bounds point at keys inside `nodes`, which must not be moved until the walk is
  // over.
  struct frame {
    std::size_t position;
    const mpz_class* lower;
    const mpz_class* upper;
    std::size_t depth;
  };
  std::vector<frame> stack;
  std::vector<bool> visited(nodes.size(), false);
  std::size_t visited_count = 0;
  std::optional<std::size_t> leaf_depth;
  if (root) stack.push_back({tree.index_.at(*root), nullptr, nullptr, 0});
  while (!stack.empty()) {
    frame f = stack.back();
    stack.pop_back();
    if (visited[f.position]) refuse("2-3 tree contains a cycle");
    visited[f.position] = true;
    ++visited_count;
    const node& n = nodes[f.position];
    for (const entry& e : n.entries) {
      // Equal keys fail as well, which makes keys unique across the whole tree and not just within
      // a node.
      if ((f.lower && e.key <= *f.lower) || (f.upper && e.key >= *f.upper)) {
        refuse("2-3 ancestor ordering violation: " + n.id);
      }
    }
    if (n.children.empty()) {
      // The first leaf reached sets the depth that the others must match.
      if (!leaf_depth) leaf_depth = f.depth;
      if (*leaf_depth != f.depth) refuse("2-3 leaves must have equal depth");
      continue;
    }
    for (std::size_t c = 0; c < n.children.size(); ++c) {
      // Child `c` lies between entries `c - 1` and `c`, and the outer children inherit the node's
      // own bounds. Under entries 10 and 20, child 0 gets the upper bound 10, child 1 the range 10
      // to 20, child 2 the lower bound 20.
      const mpz_class* lower = c == 0 ? f.lower : &n.entries[c - 1].key;
      const mpz_class* upper = c == n.entries.size() ? f.upper : &n.entries[c].key;
      stack.push_back({tree.index_.at(n.children[c]), lower, upper, f.depth + 1});
    }
  }
  // A ring of nodes that are each other's parents cannot be reached from a parentless root, so it
  // shows only in the count: a root plus two such nodes gives 1 visited of 3.
  if (visited_count != nodes.size()) refuse("2-3 tree contains disconnected nodes or cycles");

  tree.root_ = std::move(root);
  tree.nodes_ = std::move(nodes);
  tree.next_node_sequence_ = std::move(next_node_sequence);
  return tree;
}

t create(std::optional<std::string> root, std::vector<node> nodes) {
  mpz_class counter = minimum_counter(nodes);
  return validated(std::move(root), std::move(nodes), std::move(counter));
}

// Checks the JSON shape and leaves the tree rules to `validated`. The first bad member met decides
// the message; within a node, entries come before children and the id last.
t of_json(const Json::Value& value) {
  const Json::Value* root_value = Json::member(value, "rootId");
  if (!root_value || !(root_value->IsNull() || (root_value->IsString() && root_value->GetStringLength() > 0))) {
    refuse("2-3 rootId must be null or a nonempty string");
  }
  std::optional<std::string> root;
  if (root_value->IsString()) root = std::string(root_value->GetString(), root_value->GetStringLength());

  const Json::Value* items = Json::member(value, "nodes");
  if (!items || !items->IsArray()) refuse("2-3 nodes must be an array");
  std::vector<node> nodes;
  nodes.reserve(items->Size());
  for (const Json::Value& item : items->GetArray()) {
    node n;
    const Json::Value* entries = Json::member(item, "entries");
    if (!entries || !entries->IsArray()) refuse("2-3 entries must be an array");
    for (const Json::Value& e : entries->GetArray()) {
      // Read ahead of the id, so a bad key is the one reported when both are bad.
      mpz_class key = Bst::key_of_string(Bst::string("key", e));
      n.entries.push_back({Bst::string("id", e), std::move(key)});
    }
    const Json::Value* children = Json::member(item, "children");
    if (!children || !children->IsArray()) refuse("2-3 children must be an array");
    for (const Json::Value& c : children->GetArray()) {
      if (!c.IsString() || c.GetStringLength() == 0) refuse("2-3 children must contain nonempty IDs");
      n.children.emplace_back(c.GetString(), c.GetStringLength());
    }
    n.id = Bst::string("id", item);
    nodes.push_back(std::move(n));
  }
  const Json::Value* next = Json::member(value, "nextNodeSequence");
  // A document without the counter gets the smallest one its node ids allow.
  if (!next) return create(std::move(root), std::move(nodes));
  if (!next->IsString()) refuse("2-3 nextNodeSequence must be an integer string");
  mpz_class counter = Bst::key_of_string(std::string_view(next->GetString(), next->GetStringLength()));
  return validated(std::move(root), std::move(nodes), std::move(counter));
}

Json::Value entry_json(const entry& e, Allocator& allocator) {
  Json::Value object(rapidjson::kObjectType);
  object.AddMember("id", Json::string(e.id, allocator), allocator);
  // Keys are written as decimal strings, since they can exceed what a JSON number holds exactly.
  object.AddMember("key", Json::string(e.key.get_str(), allocator), allocator);
  return object;
}

Json::Value node_json(const node& n, Allocator& allocator) {
  Json::Value object(rapidjson::kObjectType);
  object.AddMember("id", Json::string(n.id, allocator), allocator);
  Json::Value entries(rapidjson::kArrayType);
  for (const entry& e : n.entries) entries.PushBack(entry_json(e, allocator), allocator);
  // RapidJSON moves the array into the object and leaves `entries` null, so it must be complete by
  // now.
  object.AddMember("entries", entries, allocator);
  Json::Value children(rapidjson::kArrayType);
  for (const std::string& c : n.children) children.PushBack(Json::string(c, allocator), allocator);
  object.AddMember("children", children, allocator);
  return object;
}

Json::Value tree_to_json(const t& tree, Allocator& allocator) {
  Json::Value object(rapidjson::kObjectType);
  object.AddMember("rootId", Trace::optional_value(tree.root(), allocator), allocator);
  Json::Value nodes(rapidjson::kArrayType);
  for (const node& n : tree.nodes()) nodes.PushBack(node_json(n, allocator), allocator);
  object.AddMember("nodes", nodes, allocator);
  object.AddMember("nextNodeSequence", Json::string(tree.next_node_sequence().get_str(), allocator), allocator);
  return object;
}

Json::Value parameters_json(const operation& op, Allocator& allocator) {
  Json::Value object(rapidjson::kObjectType);
  if (const auto* i = std::get_if<insert>(&op)) {
    object.AddMember("keyId", Json::string(i->key_id, allocator), allocator);
  }
  // The three operations each have a `key`. The explicit reference return type avoids a copy and
  // points into `op`.
  const mpz_class& key = std::visit([](const auto& o) -> const mpz_class& { return o.key; }, op);
  object.AddMember("key", Json::string(key.get_str(), allocator), allocator);
  return object;
}

// Searches first for all three operations, then changes a copy if there is something to change.
// Deleting a missing key is no error: it answers `found` false with the input tree.
run_t run(const t& tree, const operation& op) {
  // Indexed by the variant's `index()`, so the order must match that of the alternatives in
  // `operation`.
  static constexpr const char* names[] = {"trees.two-three.search", "trees.two-three.insert",
                                          "trees.two-three.delete"};
  if (const auto* i = std::get_if<insert>(&op)) {
    // The id is checked before the descent, so a duplicate id is refused even when the key exists
    // as well.
    if (i->key_id.empty()) refuse("2-3 insertion key ID must be nonempty");
    if (tree.contains_key_id(i->key_id)) refuse("duplicate 2-3 key ID: " + i->key_id);
  }
  const mpz_class& key = std::visit([](const auto& o) -> const mpz_class& { return o.key; }, op);
  Trace::t trace;
  descent d = descend(tree, key, trace);
  result outcome{false, std::nullopt, tree};
  if (d.location) {
    const node& n = tree.find(d.location->first);
    outcome = result{true, n.entries[d.location->second].id, tree};
  }
  if (const auto* i = std::get_if<insert>(&op)) {
    // Must precede `insert_entry`, which relies on the key having no place in the tree yet.
    if (d.location) refuse("2-3 insertion key already exists");
    change copy(tree, trace);
    insert_entry(copy, tree, std::move(d), entry{i->key_id, i->key}, trace);
    outcome = result{true, i->key_id, copy.finish(tree)};
  } else if (std::holds_alternative<remove>(op) && d.location) {
    change copy(tree, trace);
    std::string removed = delete_key(copy, std::move(d), trace);
    outcome = result{true, removed, copy.finish(tree)};
  }
  trace.emit("stop");
  // The run holds its own copies of the input and the operation, so it can be encoded after the
  // caller's are gone.
  return run_t{names[op.index()], tree, op, std::move(outcome), std::move(trace)};
}

Json::Value to_json(const run_t& run, Allocator& allocator) {
  Json::Value input(rapidjson::kObjectType);
  input.AddMember("tree", tree_to_json(run.input, allocator), allocator);
  input.AddMember("parameters", parameters_json(run.op, allocator), allocator);
  Json::Value result(rapidjson::kObjectType);
  result.AddMember("found", run.outcome.found, allocator);
  result.AddMember("keyId", Trace::optional_value(run.outcome.key_id, allocator), allocator);
  result.AddMember("tree", tree_to_json(run.outcome.tree, allocator), allocator);
  return Trace::run_document(run.algorithm, std::move(input), std::move(result), run.trace, allocator);
}

}  // namespace Vannic::Two_three
