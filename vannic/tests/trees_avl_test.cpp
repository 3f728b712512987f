/*
 * Checks AVL search, insertion and deletion against exact step traces, exact output documents,
 * refusal messages and a sorted map. The first three kinds send request text through the shared
 * tree helpers; the random test calls the engine directly and feeds each resulting tree into the
 * next run. Balance factors are left height minus right height, so a positive one leans left, and
 * an empty subtree has height 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "trees/avl.hpp"
#include "trees_support.hpp"

namespace Vannic::trees_avl_test {

using trees_test::execute;
using trees_test::node;
using trees_test::ref;
using trees_test::steps;
using trees_test::tree;

namespace {

std::string request(const std::string& operation, const std::string& tree, const std::string& rest) {
  return R"({"operation":"trees.avl.)" + operation + R"(","tree":)" + tree + "," + rest + "}";
}

TEST(AvlRun, ReproducesEveryStep) {
  // Adding 30 makes a chain 10, 20, 30: a has factor 0 - 2 = -2 and b has -1, so one left rotation
  // lifts b. The height of b is 2 before and after the rotation, which is why just a gets a height
  // event there.
  const std::string right_leaning = tree("a", {node("a", "10", nullptr, "b"), node("b", "20", nullptr, nullptr)});
  // 20 lands right of 10 and left of 30. The factors 2 and -1 have opposite signs, so b first
  // rotates left to lift c, then a rotates right; a single rotation at a would leave the tree
  // unbalanced.
  const std::string left_leaning = tree("a", {node("a", "30", "b", nullptr), node("b", "10", nullptr, nullptr)});
  // Heights are r 3, l 2, s 1, so r starts at factor 1. Deleting 60 brings it to 2 while l is at
  // 0, which counts as left-left. Deleting 50 puts s at the root, where its stored height goes
  // from 1 to 3 before its own factor of 2 is repaired.
  const std::string left_heavy = tree("r", {node("r", "50", "l", "s"), node("l", "30", "x", "y"),
                                            node("x", "20", nullptr, nullptr), node("y", "40", nullptr, nullptr),
                                            node("s", "60", nullptr, nullptr)});
  // In the brief steps, update-height shows the old and new height, check-balance the left height,
  // right height and factor, and set-child the old and new child. The retrace goes upwards and
  // updates a node's height before checking its balance.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {request("insert", right_leaning, R"("key":"30","nodeId":"c")"),
       {"compare a 10 30 1", "follow a right b", "compare b 20 30 1", "follow b right null", "located null",
        "add-node c", "set-child b right null c", "update-height b 1 2", "check-balance b 0 1 -1",
        "update-height a 2 3", "check-balance a 0 2 -2", "check-balance b 0 1 -1", "repair a -2 b -1 right-right",
        "rotate left a b", "set-child a right b null", "set-child b left null a", "set-root a b",
        "update-height a 3 1", "stop"}},
      {request("insert", left_leaning, R"("key":"20","nodeId":"c")"),
       {"compare a 30 20 -1", "follow a left b", "compare b 10 20 1", "follow b right null", "located null",
        "add-node c", "set-child b right null c", "update-height b 1 2", "check-balance b 0 1 -1",
        "update-height a 2 3", "check-balance a 2 0 2", "check-balance b 0 1 -1", "repair a 2 b -1 left-right",
        "rotate left b c", "set-child b right c null", "set-child c left null b", "set-child a left b c",
        "update-height b 2 1", "update-height c 1 2", "rotate right a c", "set-child a left c null",
        "set-child c right null a", "set-root a c", "update-height a 3 1", "stop"}},
      // The heavy child is balanced after the deletion: one rotation.
      {request("delete", left_heavy, R"("key":"60")"),
       {"compare r 50 60 1", "follow r right s", "compare s 60 60 0", "located s", "transplant s null",
        "set-child r right s null", "remove-node s", "check-balance r 2 0 2", "check-balance l 1 1 0",
        "repair r 2 l 0 left-left", "rotate right r l", "set-child r left l y", "set-child l right y r",
        "set-root r l", "update-height r 3 2", "update-height l 2 3", "stop"}},
      // Two children: the successor search, then the retrace from the successor up.
      {request("delete", left_heavy, R"("key":"50")"),
       {"compare r 50 50 0", "located r", "examine-successor s", "select-successor s", "transplant r s",
        "set-root r s", "set-child s left null l", "remove-node r", "update-height s 1 3", "check-balance s 2 0 2",
        "check-balance l 1 1 0", "repair s 2 l 0 left-left", "rotate right s l", "set-child s left l y",
        "set-child l right y s", "set-root s l", "update-height s 3 2", "update-height l 2 3", "stop"}},
      {request("insert", R"({"rootId":null,"nodes":[]})", R"("key":"5","nodeId":"z")"),
       {"located null", "add-node z", "set-root null z", "stop"}},
      {request("delete", tree("r", {node("r", "1", nullptr, nullptr)}), R"("key":"1")"),
       {"compare r 1 1 0", "located r", "transplant r null", "set-root r null", "remove-node r", "stop"}},
      {request("search", left_heavy, R"("key":"40")"),
       {"compare r 50 40 -1", "follow r left l", "compare l 30 40 1", "follow l right y", "compare y 40 40 0",
        "located y", "stop"}},
      // A stored height that does not change gives a balance check and no height event.
      {request("insert", left_heavy, R"("key":"70","nodeId":"z")"),
       {"compare r 50 70 1", "follow r right s", "compare s 60 70 1", "follow s right null", "located null",
        "add-node z", "set-child s right null z", "update-height s 1 2", "check-balance s 0 1 -1",
        "check-balance r 2 2 0", "stop"}},
  };
  trees_test::expect_traces(cases);
}

TEST(AvlRun, PrintsComputedHeights) {
  // The height 7 given for a and the missing one for b do not matter: the printed input shows 2
  // and 1, worked out from the links.
  auto a = execute(request("insert",
                           R"({"rootId":"a","nodes":[{"id":"a","key":"10","leftId":null,"rightId":"b","height":7},)"
                           R"({"id":"b","key":"20","leftId":null,"rightId":null}]})",
                           R"("key":"30","nodeId":"c")"));
  ASSERT_EQ(a.error, "");
  EXPECT_EQ(trees_test::compact(a.value()["input"]["tree"]),
            R"({"rootId":"a","nodes":[{"id":"a","key":"10","leftId":null,"rightId":"b","height":2},)"
            R"({"id":"b","key":"20","leftId":null,"rightId":null,"height":1}]})");
  EXPECT_EQ(trees_test::compact(a.value()["result"]["tree"]),
            R"({"rootId":"b","nodes":[{"id":"a","key":"10","leftId":null,"rightId":null,"height":1},)"
            R"({"id":"b","key":"20","leftId":"a","rightId":"c","height":2},)"
            R"({"id":"c","key":"30","leftId":null,"rightId":null,"height":1}]})");
  // The indexes match the first case of ReproducesEveryStep, which inserts the same key into the
  // same tree: 5 adds the node, 8 checks b, 12 repairs a and 13 rotates.
  EXPECT_EQ(trees_test::compact(a.value()["trace"][5]),
            R"({"kind":"add-node","node":{"id":"c","key":"30","leftId":null,"rightId":null,"height":1}})");
  EXPECT_EQ(trees_test::compact(a.value()["trace"][8]),
            R"({"kind":"check-balance","nodeId":"b","leftHeight":0,"rightHeight":1,"balanceFactor":-1})");
  EXPECT_EQ(trees_test::compact(a.value()["trace"][12]),
            R"({"kind":"repair","nodeId":"a","balanceFactor":-2,"heavyChildId":"b","childBalanceFactor":-1,"case":"right-right"})");
  EXPECT_EQ(trees_test::compact(a.value()["trace"][13]),
            R"({"kind":"rotate","direction":"left","pivotId":"a","promotedId":"b"})");
}

TEST(AvlRun, RefusesBadRequests) {
  // With heights 4, 3, 2, 1 both a (0 - 3) and b (0 - 2) break the limit; the lower one, b, is
  // reported.
  const std::string chain4 = tree("a", {node("a", "1", nullptr, "b"), node("b", "2", nullptr, "c"),
                                        node("c", "3", nullptr, "d"), node("d", "4", nullptr, nullptr)});
  const std::string chain3 = tree("a", {node("a", "1", nullptr, "b"), node("b", "2", nullptr, "c"),
                                        node("c", "3", nullptr, nullptr)});
  // +1 is read as the number 1, so it collides with the existing key although the text differs.
  const std::string one = tree("a", {node("a", "1", nullptr, nullptr)});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {request("search", chain4, R"("key":"1")"), "AVL balance violation: b"},
      {request("search", chain3, R"("key":"1")"), "AVL balance violation: a"},
      {request("search", R"({"rootId":null,"nodes":"x"})", R"("key":"1")"), "BST nodes must be an array"},
      {request("insert", one, R"("key":"2","nodeId":"")"), "AVL insertion ID must be nonempty"},
      {request("insert", one, R"("key":"2","nodeId":"a")"), "duplicate AVL node ID: a"},
      {request("insert", one, R"("key":"+1","nodeId":"b")"), "AVL insertion key already exists"},
  };
  trees_test::expect_refusals(cases);
}

// Checks order, balance and the stored heights of a tree from scratch; returns its in-order keys.
std::vector<int> check_avl(const Vannic::Avl::t& avl) {
  std::vector<int> keys;
  // A std::function, because the walk calls itself. It returns the height of the subtree: 0 when
  // empty, 1 for a leaf.
  std::function<int(const std::optional<std::string>&)> walk = [&](const std::optional<std::string>& id) -> int {
    if (!id) return 0;
    const auto& n = avl.find(*id);
    int left = walk(n.left);
    // Pushed between the two subtrees, so the keys come out ascending when the tree is ordered;
    // the caller makes that comparison.
    keys.push_back(static_cast<int>(n.key.get_si()));
    int right = walk(n.right);
    EXPECT_LE(std::abs(left - right), 1) << *id;
    int height = std::max(left, right) + 1;
    EXPECT_EQ(avl.height(*id), height) << *id;
    return height;
  };
  walk(avl.root());
  return keys;
}

// The seed is fixed and the draws use plain remainders, so each run of the test takes the same
// steps.
TEST(AvlRun, RandomOperationsKeepOrderBalanceAndHeights) {
  std::mt19937 random(77);
  for (int round = 0; round < 8; ++round) {
    Vannic::Avl::t avl = Vannic::Avl::create(std::nullopt, {});
    std::map<int, std::string> model;
    int next_id = 0;
    for (int step = 0; step < 80; ++step) {
      int key = static_cast<int>(random() % 50);
      Vannic::Avl::operation op = Vannic::Avl::remove{key};
      // Three draws in five ask for an insertion, which goes ahead if the key is absent. Otherwise
      // the step is a removal, at times of a key that is not there. Ids come from a counter and
      // are not reused after a removal.
      if (random() % 5 < 3 && !model.contains(key)) op = Vannic::Avl::insert{"k" + std::to_string(next_id++), key};
      auto run = Vannic::Avl::run(avl, op);
      if (const auto* i = std::get_if<Vannic::Avl::insert>(&op)) {
        model[key] = i->node_id;
      } else {
        // The macro evaluates its arguments once, so this one line both updates the model and
        // tells whether the key was in it.
        ASSERT_EQ(run.outcome.found, model.erase(key) == 1);
      }
      avl = run.outcome.tree;
      std::vector<int> expected;
      for (const auto& entry : model) expected.push_back(entry.first);
      ASSERT_EQ(check_avl(avl), expected);
    }
  }
}

}  // namespace
}  // namespace Vannic::trees_avl_test
