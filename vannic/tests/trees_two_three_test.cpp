/*
 * Feeds 2-3 tree requests, written as JSON text, to `execute` and the shared table checkers, and
 * compares traces, result documents and error messages with exact strings. The builders nest: node
 * texts go into a tree, the tree goes into a request. The random test leaves JSON out and calls
 * `run` directly, handing the tree from one step to the next while a std::map keeps the same keys.
 * A separate recursive walk then checks the shape of that tree and lists its keys for comparison
 * with the map.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "trees/two_three.hpp"
#include "trees_support.hpp"

namespace Vannic::trees_two_three_test {

using trees_test::execute;
using trees_test::steps;

namespace {

// A node: keys are written as entries with the id "e<key>"; children by id.
std::string node(const char* id, std::initializer_list<int> keys, std::initializer_list<const char*> children = {}) {
  // Without a third argument the children array is empty, which makes the node a leaf: node("a",
  // {10}) gives {"id":"a","entries":[{"id":"e10","key":"10"}],"children":[]}.
  std::string s = std::string(R"({"id":")") + id + R"(","entries":[)";
  bool first = true;
  for (int k : keys) {
    // The key is written as a JSON string, not a number. Because the entry ID is derived from the
    // key, repeating a key also repeats an ID, so a test that needs misordered keys with distinct
    // IDs of its own choosing has to spell out its entries.
    s += std::string(first ? "" : ",") + R"({"id":"e)" + std::to_string(k) + R"(","key":")" + std::to_string(k) + "\"}";
    first = false;
  }
  s += R"(],"children":[)";
  first = true;
  for (const char* c : children) {
    s += std::string(first ? "" : ",") + "\"" + c + "\"";
    first = false;
  }
  return s + "]}";
}

// With `next` null the nextNodeSequence member is left out of the text and the reader has to work
// out the counter itself. Expected result trees must therefore pass `next`, since the program
// writes the member.
std::string tree(const char* root, std::initializer_list<std::string> nodes, const char* next = nullptr) {
  return trees_test::tree(root, nodes, next ? R"(,"nextNodeSequence":")" + std::string(next) + "\"" : "");
}

// `rest` is raw JSON members without a leading comma, and it must not be empty because a comma is
// put before it. For instance, operation "search" with rest "key":"1" ends the request in
// ,"key":"1"}.
std::string request(const std::string& operation, const std::string& tree, const std::string& rest) {
  return R"({"operation":"trees.two-three.)" + operation + R"(","tree":)" + tree + "," + rest + "}";
}

// Shared by the search and the delete that find 20 in the root of `r20`.
const std::string located_r0 = R"({"nodeId":"r","slot":0,"keyId":"e20"})";

// Pairs a request with its complete trace in short form, so an added, lost or reordered step
// fails. An entry reads id:key, and a compare step ends with the sign of the sought key against
// the entry: "compare a 0 e10:10 15 1" says that 15 is greater than the 10 in slot 0 of a.
TEST(TwoThreeRun, ReproducesEveryStep) {
  // With one key in every node, this tree makes a single deletion run the whole repair. Removing
  // 20 moves its successor 30 up from m, which empties m; l has no key to spare, so l, the
  // separator 30 and m merge into l[10,30]. That empties r, and l becomes the root.
  const std::string r20 = tree("r", {node("r", {20}, {"l", "m"}), node("l", {10}), node("m", {30})});
  // In the first case 15 overfills a to [10,15,20]. The split keeps 10 in a, moves 20 to the new
  // n0 and promotes 15; as a was the root, an empty n1 is added first to receive it. Among the
  // deletions, an emptied leaf borrows through the parent when its sibling holds two keys and
  // merges when the sibling holds one. With single-key siblings on both sides, as when 30 leaves m
  // between l and s, the merge goes to the left.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {request("insert", tree("a", {node("a", {10, 20})}), R"("key":"15","keyId":"e15")"),
       {"compare a 0 e10:10 15 1", "compare a 1 e20:20 15 -1", "located null", "insert-entry a 1 e15:15",
        "update-node a[10,20] a[10,15,20]", "advance-node-sequence 0 1 n0", "split a a n0 e15:15",
        "update-node a[10,15,20] a[10]", "add-node n0[20]", "advance-node-sequence 1 2 n1", "add-node n1[]",
        "promote a n1 0 n0 e15:15", "update-node n1[] n1[15]", "set-root a n1", "stop"}},
      {request("insert", tree(nullptr, {}), R"("key":"5","keyId":"k")"),
       {"located null", "advance-node-sequence 0 1 n0", "insert-entry n0 0 k:5", "add-node n0[5]", "set-root null n0",
        "stop"}},
      {request("insert", tree(nullptr, {}, "7"), R"("key":"5","keyId":"k")"),
       {"located null", "advance-node-sequence 7 8 n7", "insert-entry n7 0 k:5", "add-node n7[5]", "set-root null n7",
        "stop"}},
      // A split that promotes into a parent with room.
      {request("insert", tree("r", {node("r", {20}, {"l", "m"}), node("l", {5, 10}), node("m", {30})}),
               R"("key":"7","keyId":"e7")"),
       {"compare r 0 e20:20 7 -1", "follow r 0 l", "compare l 0 e5:5 7 1", "compare l 1 e10:10 7 -1", "located null",
        "insert-entry l 1 e7:7", "update-node l[5,10] l[5,7,10]", "advance-node-sequence 0 1 n0", "split l l n0 e7:7",
        "update-node l[5,7,10] l[5]", "add-node n0[10]", "promote l r 0 n0 e7:7", "update-node r[20] r[7,20]", "stop"}},
      {request("search", r20, R"("key":"20")"), {"compare r 0 e20:20 20 0", "located " + located_r0, "stop"}},
      {request("search", tree("r", {node("r", {10, 30}, {"a", "b", "c"}), node("a", {5}), node("b", {20}), node("c", {40})}),
               R"("key":"25")"),
       {"compare r 0 e10:10 25 1", "compare r 1 e30:30 25 -1", "follow r 1 b", "compare b 0 e20:20 25 1",
        "located null", "stop"}},
      {request("search", tree(nullptr, {}), R"("key":"1")"), {"located null", "stop"}},
      {request("delete", r20, R"("key":"20")"),
       {"compare r 0 e20:20 20 0", "located " + located_r0, "follow r 1 m", "examine-successor m",
        "select-successor m r 0 e30:30", "delete-entry r 0 e20:20", "update-node r[20] r[30]", "update-node m[30] m[]",
        "underflow m", "merge l m r 0 e30:30", "update-node l[10] l[10,30]", "remove-node m[]", "update-node r[30] r[]",
        "underflow r", "collapse-root r l", "set-root r l", "remove-node r[]", "stop"}},
      {request("delete", tree("r", {node("r", {20}, {"l", "m"}), node("l", {10}), node("m", {30, 40})}), R"("key":"10")"),
       {"compare r 0 e20:20 10 -1", "follow r 0 l", "compare l 0 e10:10 10 0",
        R"(located {"nodeId":"l","slot":0,"keyId":"e10"})", "delete-entry l 0 e10:10", "update-node l[10] l[]",
        "underflow l", "borrow right l m r 0 e20:20 e30:30 null", "update-node m[30,40] m[40]", "update-node l[] l[20]",
        "update-node r[20] r[30]", "stop"}},
      {request("delete", tree("r", {node("r", {20}, {"l", "m"}), node("l", {5, 10}), node("m", {30})}), R"("key":"30")"),
       {"compare r 0 e20:20 30 1", "follow r 1 m", "compare m 0 e30:30 30 0",
        R"(located {"nodeId":"m","slot":0,"keyId":"e30"})", "delete-entry m 0 e30:30", "update-node m[30] m[]",
        "underflow m", "borrow left m l r 0 e20:20 e10:10 null", "update-node l[5,10] l[5]", "update-node m[] m[20]",
        "update-node r[20] r[10]", "stop"}},
      {request("delete",
               tree("r", {node("r", {20, 40}, {"l", "m", "s"}), node("l", {10}), node("m", {30}), node("s", {50})}),
               R"("key":"30")"),
       {"compare r 0 e20:20 30 1", "compare r 1 e40:40 30 -1", "follow r 1 m", "compare m 0 e30:30 30 0",
        R"(located {"nodeId":"m","slot":0,"keyId":"e30"})", "delete-entry m 0 e30:30", "update-node m[30] m[]",
        "underflow m", "merge l m r 0 e20:20", "update-node l[10] l[10,20]", "remove-node m[]",
        "update-node r[20,40] r[40]", "stop"}},
      {request("delete", tree("a", {node("a", {1})}, "3"), R"("key":"1")"),
       {"compare a 0 e1:1 1 0", R"(located {"nodeId":"a","slot":0,"keyId":"e1"})", "delete-entry a 0 e1:1",
        "update-node a[1] a[]", "underflow a", "collapse-root a null", "set-root a null", "remove-node a[]", "stop"}},
      {request("delete", r20, R"("key":"25")"),
       {"compare r 0 e20:20 25 1", "follow r 1 m", "compare m 0 e30:30 25 -1", "located null", "stop"}},
  };
  trees_test::expect_traces(cases);
}

// The traces above use a short form; here the JSON members themselves are pinned. The comparison
// is on text, so member order counts as well as values.
TEST(TwoThreeRun, WritesTheRunDocument) {
  auto a = execute(request("insert", tree("a", {node("a", {10, 20})}), R"("key":"15","keyId":"e15")"));
  ASSERT_EQ(a.error, "");
  // The request gives key before keyId, while the document writes keyId first.
  EXPECT_EQ(trees_test::compact(a.value()["input"]["parameters"]), R"({"keyId":"e15","key":"15"})");
  // The request carried no counter, so numbering began at 0; the split took n0 and the new root
  // n1, which leaves "2" as the next number.
  EXPECT_EQ(trees_test::compact(a.value()["result"]),
            R"({"found":true,"keyId":"e15","tree":)" +
                tree("n1", {node("a", {10}), node("n0", {20}), node("n1", {15}, {"a", "n0"})}, "2") + "}");
  // Index 6 is the split in the step list for this same insertion in ReproducesEveryStep, counted
  // from 0. A step inserted before it would shift this index and the 11 below.
  EXPECT_EQ(trees_test::compact(a.value()["trace"][6]),
            R"({"kind":"split","nodeId":"a","leftId":"a","rightId":"n0","promoted":{"id":"e15","key":"15"}})");
  EXPECT_EQ(trees_test::compact(a.value()["trace"][11]),
            R"({"kind":"promote","fromId":"a","parentId":"n1","slot":0,"rightId":"n0","entry":{"id":"e15","key":"15"}})");

  auto d = execute(request("delete", tree("a", {node("a", {1})}, "3"), R"("key":"1")"));
  // Deleting the last key leaves a null root and no nodes, but the counter stays at 3 instead of
  // starting over, so numbers already passed are not handed out again.
  EXPECT_EQ(trees_test::compact(d.value()["result"]), R"({"found":true,"keyId":"e1","tree":)" + tree(nullptr, {}, "3") + "}");
  auto borrow = execute(request("delete", tree("r", {node("r", {20}, {"l", "m"}), node("l", {10}), node("m", {30, 40})}),
                                R"("key":"10")"));
  // Shows what the short "borrow right l m r 0 e20:20 e30:30 null" stands for: separator 20 goes
  // down into l and 30 replaces it in r. childId is null because l and m are leaves, so no subtree
  // changes parent with the key.
  EXPECT_EQ(trees_test::compact(borrow.value()["trace"][7]),
            R"({"kind":"borrow","direction":"right","nodeId":"l","siblingId":"m","parentId":"r","separatorSlot":0,)"
            R"("separator":{"id":"e20","key":"20"},"replacement":{"id":"e30","key":"30"},"childId":null})");
}

// Each text pins the exact message, and where a tree breaks several rules it also pins which check
// speaks first.
TEST(TwoThreeRead, RefusesBrokenTrees) {
  // Some cases depend on the order of checks. Node a with keys 5,5 has e5 twice, so the ID check
  // answers before the ordering check, and the ordering case uses IDs x and y to get past it. In
  // the last case b and c are each other's child: both have exactly one parent, so the
  // multiple-parents check passes and only their being out of reach of root a gives them away.
  const std::vector<std::pair<std::string, std::string>> broken = {
      {R"({"nodes":[]})", "2-3 rootId must be null or a nonempty string"},
      {R"({"rootId":"","nodes":[]})", "2-3 rootId must be null or a nonempty string"},
      {R"({"rootId":null,"nodes":{}})", "2-3 nodes must be an array"},
      {R"({"rootId":"a","nodes":[{"id":"a","entries":{}}]})", "2-3 entries must be an array"},
      {R"({"rootId":"a","nodes":[{"id":"a","entries":[{"id":"x","key":"1"}]}]})", "2-3 children must be an array"},
      {R"({"rootId":"a","nodes":[{"id":"a","entries":[{"id":"x","key":"1"}],"children":["b",""]}]})",
       "2-3 children must contain nonempty IDs"},
      {R"({"rootId":"a","nodes":[{"id":"a","entries":[{"id":"x","key":"1.5"}],"children":[]}]})",
       "BST keys must be decimal integer strings"},
      {R"({"rootId":"a","nodes":[{"entries":[],"children":[]}]})", "id must be a string"},
      {R"({"rootId":null,"nodes":[],"nextNodeSequence":4})", "2-3 nextNodeSequence must be an integer string"},
      {R"({"rootId":null,"nodes":[],"nextNodeSequence":null})", "2-3 nextNodeSequence must be an integer string"},
      {tree("n4", {node("n4", {1}, {"w", "v"}), node("w", {0}), node("v", {2})}, "3"),
       "2-3 nextNodeSequence is below an existing generated node ID"},
      {tree("a", {node("", {1})}), "2-3 node IDs must be nonempty"},
      {tree("a", {node("a", {1}), node("a", {2})}), "duplicate 2-3 node ID: a"},
      {tree("a", {node("a", {1, 2, 3})}), "2-3 nodes require one or two keys"},
      {tree("a", {node("a", {})}), "2-3 nodes require one or two keys"},
      {tree("a", {node("a", {5}, {"b", "c", "d"}), node("b", {1}), node("c", {6}), node("d", {7})}),
       "2-3 child count must equal key count plus one"},
      {tree("a", {node("a", {5}, {"b", "c"}), node("b", {1}), node("c", {5})}), "duplicate 2-3 key ID: e5"},
      {tree("a", {node("a", {5, 5})}), "duplicate 2-3 key ID: e5"},
      {tree("a", {R"({"id":"a","entries":[{"id":"x","key":"5"},{"id":"y","key":"4"}],"children":[]})"}),
       "2-3 node keys must be strictly increasing"},
      {tree("a", {node("a", {5}, {"b", "zz"}), node("b", {1})}), "unknown 2-3 child/root ID: zz"},
      {tree("a", {node("a", {5}, {"b", "b"}), node("b", {1})}), "2-3 node has multiple parents: b"},
      {tree(nullptr, {node("a", {5})}), "nonempty 2-3 tree requires a root"},
      {tree("q", {node("a", {5})}), "unknown 2-3 child/root ID: q"},
      {tree("a", {node("a", {5}, {"b", "a"}), node("b", {1})}), "2-3 root must not have a parent"},
      {tree("r", {node("r", {10}, {"l", "m"}), node("l", {12}), node("m", {20})}), "2-3 ancestor ordering violation: l"},
      {tree("r", {node("r", {10}, {"l", "m"}), node("l", {5}), node("m", {20}, {"x", "y"}), node("x", {15}),
                  node("y", {25})}),
       "2-3 leaves must have equal depth"},
      {tree("a", {node("a", {5}), node("b", {6})}), "2-3 tree contains disconnected nodes or cycles"},
      {tree("a", {node("a", {5}), node("b", {6}, {"c", "x"}), node("c", {1}, {"b", "y"}), node("x", {7}),
                  node("y", {2})}),
       "2-3 tree contains disconnected nodes or cycles"},
  };
  for (const auto& [text, message] : broken) {
    SCOPED_TRACE(text);
    // The operation and key are valid, so the refusal has to come from reading the tree.
    EXPECT_EQ(execute(request("search", text, R"("key":"1")")).error, message);
  }
}

// The counter must lie above the number of every generated-looking ID, that is "n" followed by a
// decimal number without leading zeros.
TEST(TwoThreeRead, CountsGeneratedIds) {
  // n4 makes the lowest allowed counter 5; a missing counter is filled in with that, and a larger
  // 9 is kept. "n04" and "n" do not have the generated form, so they leave the counter at 0,
  // whereas n0 does and raises it to 1.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {tree("n4", {node("n4", {1}, {"w", "v"}), node("w", {0}), node("v", {2})}), "5"},
      {tree("n4", {node("n4", {1}, {"w", "v"}), node("w", {0}), node("v", {2})}, "9"), "9"},
      {tree("n04", {node("n04", {1})}), "0"},
      {tree("n", {node("n", {1})}), "0"},
      {tree("n0", {node("n0", {1})}), "1"},
      {tree("n12", {node("n12", {1})}), "13"},
      {tree(nullptr, {}), "0"},
  };
  for (const auto& [text, next] : cases) {
    SCOPED_TRACE(text);
    auto a = execute(request("search", text, R"("key":"1")"));
    ASSERT_EQ(a.error, "");
    // Read from the echoed input, where the counter appears even though most of these requests
    // left it out. Whether key 1 is found makes no difference, since a search that misses is not
    // an error.
    EXPECT_EQ(std::string(a.value()["input"]["tree"]["nextNodeSequence"].GetString()), next);
  }
}

TEST(TwoThreeRun, RefusesBadInsertions) {
  const std::string one = tree("a", {node("a", {1})});
  // The third case breaks two rules, as both key 1 and ID e1 are taken, and the ID is reported.
  // The first case uses a fresh ID so that the check on the key itself is reached.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {request("insert", one, R"("key":"1","keyId":"new")"), "2-3 insertion key already exists"},
      {request("insert", one, R"("key":"2","keyId":"")"), "2-3 insertion key ID must be nonempty"},
      {request("insert", one, R"("key":"1","keyId":"e1")"), "duplicate 2-3 key ID: e1"},
      {request("insert", one, R"("key":"2")"), "keyId must be a string"},
      {R"({"operation":"trees.two-three.insert","key":"2","keyId":"x"})", "tree must be an object"},
  };
  trees_test::expect_refusals(cases);
}

// Checks node fill, equal leaf depth and order from scratch; returns the in-order keys.
std::vector<long> check_two_three(const Vannic::Two_three::t& tree) {
  std::vector<long> keys;
  // Set by the first leaf the walk reaches; later leaves must match it, so no expected depth has
  // to be passed in.
  std::optional<int> leaf_depth;
  // The lambda calls itself through this std::function, so it has to capture `walk` by reference:
  // the object is not yet initialised when the lambda is built.
  std::function<void(const std::string&, int)> walk = [&](const std::string& id, int depth) {
    const auto& n = tree.find(id);
    EXPECT_TRUE(n.entries.size() == 1 || n.entries.size() == 2) << id;
    if (n.children.empty()) {
      if (!leaf_depth) leaf_depth = depth;
      EXPECT_EQ(depth, *leaf_depth) << id;
      // get_si narrows the big integer key to a long, which loses nothing for the small keys used
      // here.
      for (const auto& e : n.entries) keys.push_back(e.key.get_si());
      return;
    }
    EXPECT_EQ(n.children.size(), n.entries.size() + 1) << id;
    // There is one more child than there are entries, so the bound check skips the key after the
    // last child. Keys 10,20 over children x,y,z are visited as x, 10, y, 20, z. No sorting takes
    // place, so a misplaced key shows up in the returned list.
    for (std::size_t i = 0; i < n.children.size(); ++i) {
      walk(n.children[i], depth + 1);
      if (i < n.entries.size()) keys.push_back(n.entries[i].key.get_si());
    }
  };
  if (tree.root()) walk(*tree.root(), 0);
  // Not an equality: deletions can remove the node with the highest number while the counter stays
  // where it was.
  EXPECT_GE(tree.next_node_sequence(), Vannic::Two_three::minimum_counter(tree.nodes()));
  return keys;
}

TEST(TwoThreeRun, RandomOperationsKeepFillDepthAndOrder) {
  using namespace Vannic::Two_three;
  // The seed is fixed and the draws use the raw engine with %, whose sequence the C++ standard
  // fixes, so a failing step comes back on every platform.
  std::mt19937 random(2023);
  for (int round = 0; round < 8; ++round) {
    t tree = create(std::nullopt, {});
    std::map<long, std::string> model;
    for (int step = 0; step < 80; ++step) {
      // Eighty steps over sixty keys make repeats likely, so keys get removed and inserted again.
      long key = static_cast<long>(random() % 60);
      operation op = Vannic::Two_three::remove{key};
      // A key already in the model stays a removal, because inserting it would be refused. An
      // absent key is inserted about three times in five and otherwise removed, which exercises
      // deletion of a missing key. Round and step in the ID keep it unique.
      if (random() % 5 < 3 && !model.contains(key)) op = insert{"k" + std::to_string(round) + "_" + std::to_string(step), key};
      auto r = run(tree, op);
      if (const auto* i = std::get_if<insert>(&op)) {
        model[key] = i->key_id;
      } else {
        ASSERT_EQ(r.outcome.found, model.contains(key));
        if (r.outcome.found) {
          // model[key] would add an empty entry for an absent key; the check that `found` agrees
          // with the model rules that out. The lookup also has to come before the erase below.
          ASSERT_EQ(r.outcome.key_id, model[key]);
        }
        model.erase(key);
      }
      tree = r.outcome.tree;
      std::vector<long> expected;
      for (const auto& entry : model) expected.push_back(entry.first);
      // std::map iterates in ascending order, so this one comparison catches lost, extra, repeated
      // and misplaced keys after every step.
      ASSERT_EQ(check_two_three(tree), expected);
    }
  }
}

}  // namespace
}  // namespace Vannic::trees_two_three_test
