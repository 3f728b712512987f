/*
 * Pins red-black search, insertion, deletion and tree validation by comparing exact events, JSON
 * text and refusal messages. The text helpers build request objects, which go either through the
 * real program, for the step table, or through the in-process worker protocol, for the JSON and
 * refusal checks. The last test skips JSON and drives the tree type directly with random
 * operations, comparing it after each one with a std::map and rechecking the colour rules with a
 * walk of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "trees/red_black.hpp"
#include "trees_support.hpp"

namespace Vannic::trees_red_black_test {

using trees_test::execute;
using trees_test::ref;
using trees_test::steps;
using trees_test::tree;

namespace {

// A node; `c` is "r" for red, "b" for black.
std::string node(const char* id, const char* key, const char* left, const char* right, const char* c) {
  // Ids and keys are pasted in unescaped, so they must not hold quotes or backslashes. A null
  // child pointer becomes a bare JSON null through ref. Only the first character of `c` is read,
  // and anything but 'r' there gives black.
  return std::string(R"({"id":")") + id + R"(","key":")" + key + R"(","leftId":)" + ref(left) +
         R"(,"rightId":)" + ref(right) + R"(,"color":")" + (c[0] == 'r' ? "red" : "black") + "\"}";
}

// Builds a request object from raw JSON: `tree` must be a complete value, while `rest` is bare
// members without braces. `rest` must not be empty, because a comma is always written before it.
// The result has to start with "{", since with_envelope cuts off that first character to put its
// own members in front.
std::string request(const std::string& operation, const std::string& tree, const std::string& rest) {
  return R"({"operation":"trees.red-black.)" + operation + R"(","tree":)" + tree + "," + rest + "}";
}

// Three black nodes, so removing any of them leaves a black deficit, and the sibling has no red
// child to borrow from. Every path from the root to a null passes two black nodes.
const std::string b_a_c = tree("b", {node("b", "20", "a", "c", "b"), node("a", "10", nullptr, nullptr, "b"),
                                     node("c", "30", nullptr, nullptr, "b")});

// Each row pairs a request with the values of its events in member order, names dropped. In
// "compare b 20 5 -1" the node's key comes first, then the sought key, and -1 sends the search
// left. A key written "0030" shows up as 30, so keys are compared as numbers, not as text.
TEST(RedBlackRun, ReproducesEveryStep) {
  // The deletion rows cover the sibling cases and how they chain. With a red sibling d, removing a
  // first recolours d black and b red and rotates left, which makes the black c the new sibling.
  // Recolouring c red then moves the deficit up to b, and as b is now red it absorbs the deficit
  // by turning black. A near red child is likewise first rotated into the far-red case, which ends
  // the repair.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {request("insert",
               tree("b", {node("b", "20", "a", "d", "b"), node("a", "10", nullptr, nullptr, "r"),
                          node("d", "30", nullptr, nullptr, "r")}),
               R"("key":"5","nodeId":"c")"),
       {"compare b 20 5 -1", "follow b left a", "compare a 10 5 -1", "follow a left null", "located null",
        "add-node c", "set-child a left null c", "insertion-repair red-uncle c a b left d", "recolor a red black",
        "recolor d red black", "recolor b black red", "ensure-black-root b red", "recolor b red black", "stop"}},
      {request("insert", tree("b", {node("b", "20", "a", nullptr, "b"), node("a", "10", nullptr, nullptr, "r")}),
               R"("key":"15","nodeId":"c")"),
       {"compare b 20 15 -1", "follow b left a", "compare a 10 15 1", "follow a right null", "located null",
        "add-node c", "set-child a right null c", "insertion-repair inner-child c a b left null", "rotate left a c",
        "set-child a right c null", "set-child c left null a", "set-child b left a c",
        "insertion-repair outer-child a c b left null", "recolor c red black", "recolor b black red",
        "rotate right b c", "set-child b left c null", "set-child c right null b", "set-root b c",
        "ensure-black-root c black", "stop"}},
      {request("delete", b_a_c, R"("key":"10")"),
       {"compare b 20 10 -1", "follow b left a", "compare a 10 10 0", "located a", "transplant a null",
        "set-child b left a null", "remove-node a", "deletion-start a black null b left", "black-deficit null b left",
        "deletion-repair black-sibling-black-children null b left c null null", "recolor c black red",
        "black-deficit b null null", "absorb-deficit b true black", "stop"}},
      {request("delete",
               tree("b", {node("b", "20", "a", "c", "b"), node("a", "10", nullptr, nullptr, "b"),
                          node("c", "30", nullptr, "d", "b"), node("d", "40", nullptr, nullptr, "r")}),
               R"("key":"10")"),
       {"compare b 20 10 -1", "follow b left a", "compare a 10 10 0", "located a", "transplant a null",
        "set-child b left a null", "remove-node a", "deletion-start a black null b left", "black-deficit null b left",
        "deletion-repair far-red null b left c null d", "recolor d red black", "rotate left b c",
        "set-child b right c null", "set-child c left null b", "set-root b c", "resolve-deficit null b left",
        "stop"}},
      {request("delete",
               tree("b", {node("b", "20", "a", "d", "b"), node("a", "10", nullptr, nullptr, "b"),
                          node("d", "40", "c", "e", "r"), node("c", "30", nullptr, nullptr, "b"),
                          node("e", "50", nullptr, nullptr, "b")}),
               R"("key":"10")"),
       {"compare b 20 10 -1", "follow b left a", "compare a 10 10 0", "located a", "transplant a null",
        "set-child b left a null", "remove-node a", "deletion-start a black null b left", "black-deficit null b left",
        "deletion-repair red-sibling null b left d c e", "recolor d red black", "recolor b black red",
        "rotate left b d", "set-child b right d c", "set-child d left c b", "set-root b d",
        "deletion-repair black-sibling-black-children null b left c null null", "recolor c black red",
        "black-deficit b d left", "absorb-deficit b false red", "recolor b red black", "stop"}},
      {request("delete",
               tree("b", {node("b", "20", "a", "d", "b"), node("a", "10", nullptr, nullptr, "b"),
                          node("d", "40", "c", nullptr, "b"), node("c", "30", nullptr, nullptr, "r")}),
               R"("key":"10")"),
       {"compare b 20 10 -1", "follow b left a", "compare a 10 10 0", "located a", "transplant a null",
        "set-child b left a null", "remove-node a", "deletion-start a black null b left", "black-deficit null b left",
        "deletion-repair near-red-far-black null b left d c null", "recolor c red black", "recolor d black red",
        "rotate right d c", "set-child d left c null", "set-child c right null d", "set-child b right d c",
        "deletion-repair far-red null b left c null d", "recolor d red black", "rotate left b c",
        "set-child b right c null", "set-child c left null b", "set-root b c", "resolve-deficit null b left",
        "stop"}},
      // Two children, the successor is the right child: the location is (successor, right).
      {request("delete", b_a_c, R"("key":"20")"),
       {"compare b 20 20 0", "located b", "examine-successor c", "select-successor c", "transplant b c",
        "set-root b c", "set-child c left null a", "remove-node b", "deletion-start c black null c right",
        "black-deficit null c right", "deletion-repair black-sibling-black-children null c right a null null",
        "recolor a black red", "black-deficit c null null", "absorb-deficit c true black", "stop"}},
      {request("delete", tree("b", {node("b", "20", "a", nullptr, "b"), node("a", "10", nullptr, nullptr, "r")}),
               R"("key":"10")"),
       {"compare b 20 10 -1", "follow b left a", "compare a 10 10 0", "located a", "transplant a null",
        "set-child b left a null", "remove-node a", "deletion-start a red null b left", "stop"}},
      {request("delete", tree("b", {node("b", "20", "a", nullptr, "b"), node("a", "10", nullptr, nullptr, "r")}),
               R"("key":"20")"),
       {"compare b 20 20 0", "located b", "transplant b a", "set-root b a", "remove-node b",
        "deletion-start b black a null null", "black-deficit a null null", "absorb-deficit a true red",
        "recolor a red black", "stop"}},
      {request("delete", tree("r", {node("r", "1", nullptr, nullptr, "b")}), R"("key":"1")"),
       {"compare r 1 1 0", "located r", "transplant r null", "set-root r null", "remove-node r",
        "deletion-start r black null null null", "black-deficit null null null", "absorb-deficit null true black",
        "stop"}},
      {request("insert", R"({"rootId":null,"nodes":[]})", R"("key":"1","nodeId":"z")"),
       {"located null", "add-node z", "set-root null z", "ensure-black-root z red", "recolor z red black", "stop"}},
      {request("insert", b_a_c, R"("key":"35","nodeId":"z")"),
       {"compare b 20 35 1", "follow b right c", "compare c 30 35 1", "follow c right null", "located null",
        "add-node z", "set-child c right null z", "ensure-black-root b black", "stop"}},
      {request("search", b_a_c, R"("key":"0030")"),
       {"compare b 20 30 1", "follow b right c", "compare c 30 30 0", "located c", "stop"}},
      {request("delete", R"({"rootId":null,"nodes":[]})", R"("key":"1")"), {"located null", "stop"}},
  };
  // All rows go through one run of the program and answers are matched to rows by position. A
  // refused row ends the comparison, so the rows after it are not checked in that run.
  trees_test::expect_traces(cases);
}

// Checks the full JSON of some events and of a result, including the member names that the step
// table drops. The comparison is on text, so member order counts too.
TEST(RedBlackRun, WritesColoursAndKeepsNodeOrder) {
  // 15 goes left at 20 and right at 10, which makes c an inner child. Two rotations lift c to the
  // root, black, with a and b as red children.
  auto a = execute(request("insert", tree("b", {node("b", "20", "a", nullptr, "b"), node("a", "10", nullptr, nullptr, "r")}),
                           R"("key":"15","nodeId":"c")"));
  ASSERT_EQ(a.error, "");
  // The nodes stay in input order with the new one appended: c comes last although it is now the
  // root.
  EXPECT_EQ(trees_test::compact(a.value()["result"]),
            R"({"found":true,"nodeId":"c","tree":{"rootId":"c","nodes":[)" + node("b", "20", nullptr, nullptr, "r") +
                "," + node("a", "10", nullptr, nullptr, "r") + "," + node("c", "15", "a", "b", "b") + "]}}");
  // Trace indexes count from 0 and match the same request in the step table, where seven search
  // and linking events come before this repair.
  EXPECT_EQ(trees_test::compact(a.value()["trace"][7]),
            R"({"kind":"insertion-repair","case":"inner-child","nodeId":"c","parentId":"a","grandparentId":"b",)"
            R"("parentSide":"left","uncleId":null})");
  // This event appears even when the root is already black; a recolor follows it only when
  // "before" is red.
  EXPECT_EQ(trees_test::compact(a.value()["trace"][19]), R"({"kind":"ensure-black-root","rootId":"c","before":"black"})");

  auto d = execute(request("delete", b_a_c, R"("key":"10")"));
  ASSERT_EQ(d.error, "");
  // The event carries the whole removed node, with its colour and child links, where the step
  // table shows just its id.
  EXPECT_EQ(trees_test::compact(d.value()["trace"][6]),
            R"({"kind":"remove-node","node":)" + node("a", "10", nullptr, nullptr, "b") + "}");
  // The replacement is null here, so the parent and side are what locate the deficit.
  EXPECT_EQ(trees_test::compact(d.value()["trace"][7]),
            R"({"kind":"deletion-start","vacatedNodeId":"a","originalColor":"black","replacementId":null,)"
            R"("parentId":"b","side":"left"})");
  EXPECT_EQ(trees_test::compact(d.value()["trace"][9]),
            R"({"kind":"deletion-repair","case":"black-sibling-black-children","replacementId":null,"parentId":"b",)"
            R"("side":"left","siblingId":"c","nearId":null,"farId":null})");
  EXPECT_EQ(trees_test::compact(d.value()["trace"][10]),
            R"({"kind":"recolor","nodeId":"c","before":"black","after":"red"})");
  // The deficit has moved from the null under b up to b itself. As b is the root and already
  // black, no recolor event follows.
  EXPECT_EQ(trees_test::compact(d.value()["trace"][12]),
            R"({"kind":"absorb-deficit","replacementId":"b","atRoot":true,"before":"black"})");
}

// Most rows break a single rule, so the message shows which check fired. Rows with two faults pin
// the order of the checks: a missing or bad colour is reported before the key "x" or the numeric
// id, and a bad rightId before the key "x". A red pair is reported under its parent, b, not under
// the child c.
TEST(RedBlackRead, RefusesBrokenTrees) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {tree("a", {node("a", "1", nullptr, nullptr, "r")}), "red-black root must be black"},
      {tree("a", {R"({"id":"a","key":"1","leftId":null,"rightId":null,"color":"Black"})"}),
       "red-black color must be red or black"},
      {tree("a", {R"({"id":"a","key":"x","leftId":null,"rightId":null})"}), "color must be a string"},
      {tree("a", {R"({"id":7,"key":"1","leftId":null,"rightId":null,"color":"blue"})"}),
       "red-black color must be red or black"},
      {tree("a", {R"({"id":"a","key":"x","leftId":null,"rightId":5,"color":"red"})"}),
       "rightId must be null or a nonempty string"},
      {R"({"rootId":null,"nodes":null})", "red-black nodes must be an array"},
      {tree("a", {node("a", "3", "b", nullptr, "b"), node("b", "2", "c", nullptr, "r"),
                  node("c", "1", nullptr, nullptr, "r")}),
       "red-black red parent/child violation: b"},
      {tree("a", {node("a", "3", "b", nullptr, "b"), node("b", "2", nullptr, nullptr, "b")}),
       "red-black unequal black height: a"},
      {tree("a", {node("a", "3", "b", nullptr, "b"), node("b", "4", nullptr, nullptr, "r")}),
       "BST violates strict key ordering: b"},
      {tree("a", {node("a", "3", nullptr, nullptr, "b"), node("a", "4", nullptr, nullptr, "b")}),
       "duplicate BST node ID: a"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    // The search itself would be harmless, so the refusal comes from reading the tree.
    EXPECT_EQ(execute(request("search", text, R"("key":"1")")).error, message);
  }
  // The counterpart that must be accepted: red a and c each have two black children, and every
  // path to a null holds two black nodes. Key 1 is not in the tree, and not finding it is no
  // refusal.
  EXPECT_EQ(execute(request("search",
                            tree("b", {node("b", "20", "a", "c", "b"), node("a", "10", "w", "x", "r"),
                                       node("c", "30", "y", "z", "r"), node("w", "5", nullptr, nullptr, "b"),
                                       node("x", "15", nullptr, nullptr, "b"), node("y", "25", nullptr, nullptr, "b"),
                                       node("z", "35", nullptr, nullptr, "b")}),
                            R"("key":"1")"))
                .error,
            "");
}

// The second row breaks two rules, a used id and an existing key, and expects the id message, so
// ids are checked before keys. The third row takes a fresh id to reach the key check.
TEST(RedBlackRun, RefusesBadInsertions) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {request("insert", b_a_c, R"("key":"5","nodeId":"")"), "red-black insertion ID must be nonempty"},
      {request("insert", b_a_c, R"("key":"20","nodeId":"a")"), "duplicate red-black node ID: a"},
      {request("insert", b_a_c, R"("key":"20","nodeId":"n")"), "red-black insertion key already exists"},
      {request("insert", b_a_c, R"("nodeId":"n")"), "key must be a string"},
  };
  trees_test::expect_refusals(cases);
}

// Checks order and the three colour rules from scratch; returns the in-order keys.
std::vector<int> check_red_black(const Vannic::Red_black::t& rb) {
  using Vannic::Red_black::color;
  std::vector<int> keys;
  // Returns the number of black nodes on a path down to a null, counting the null as one: a black
  // leaf gives 2, a red leaf 1. It is a std::function because the lambda calls itself through the
  // captured name. EXPECT is used as ASSERT needs a function returning void.
  std::function<int(const std::optional<std::string>&, bool)> walk = [&](const std::optional<std::string>& id,
                                                                         bool parent_red) -> int {
    if (!id) return 1;
    const auto& n = rb.find(*id);
    bool red = n.color == color::red;
    EXPECT_FALSE(red && parent_red) << *id;
    int left = walk(n.left, red);
    // Pushed between the two recursive calls, which gives ascending keys if the tree is ordered.
    // The narrowing to int is exact for the small keys used here.
    keys.push_back(static_cast<int>(n.key.get_si()));
    int right = walk(n.right, red);
    EXPECT_EQ(left, right) << *id;
    // After a mismatch the left count goes up, so one fault may also be reported at ancestors.
    return left + (red ? 0 : 1);
  };
  // An empty tree has no root to look up; the walk below then returns at once and leaves the key
  // list empty.
  if (rb.root()) {
    EXPECT_EQ(rb.find(*rb.root()).color, color::black);
  }
  walk(rb.root(), false);
  return keys;
}

// The seed is fixed and the values are taken by modulo from the raw generator, so every run
// repeats the same operations. The generator lives outside the loop, so each round gets a
// different sequence.
TEST(RedBlackRun, RandomOperationsKeepOrderAndColourRules) {
  std::mt19937 random(4242);
  for (int round = 0; round < 8; ++round) {
    Vannic::Red_black::t rb = Vannic::Red_black::create(std::nullopt, {});
    std::map<int, std::string> model;
    int next_id = 0;
    for (int step = 0; step < 80; ++step) {
      int key = static_cast<int>(random() % 50);
      Vannic::Red_black::operation op = Vannic::Red_black::remove{key};
      // About three steps in five try to insert. A key already present falls through to removal
      // instead, because inserting it again would be refused. Removing an absent key is allowed
      // and must report found as false.
      if (random() % 5 < 3 && !model.contains(key)) {
        // The counter only grows within a round, so the id of a removed node is not used again.
        op = Vannic::Red_black::insert{"k" + std::to_string(next_id++), key};
      }
      auto run = Vannic::Red_black::run(rb, op);
      if (const auto* i = std::get_if<Vannic::Red_black::insert>(&op)) {
        model[key] = i->node_id;
      } else {
        // The erase both updates the model and gives the expected answer: 1 if the key was
        // present, 0 if not.
        ASSERT_EQ(run.outcome.found, model.erase(key) == 1);
      }
      // The next step must start from the tree this run returned, or it would drift from the
      // model.
      rb = run.outcome.tree;
      std::vector<int> expected;
      for (const auto& entry : model) expected.push_back(entry.first);
      // std::map iterates in ascending key order, so this comparison catches lost, extra and
      // misplaced keys, and ends the test at the first difference.
      ASSERT_EQ(check_red_black(rb), expected);
    }
  }
}

}  // namespace
}  // namespace Vannic::trees_red_black_test
