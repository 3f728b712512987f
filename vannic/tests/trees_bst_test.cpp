/*
 * Checks the plain search tree: the exact steps and documents of its operations, the messages for
 * malformed trees and requests, the reading of keys, a very deep tree, and random operations
 * against a sorted map. Request text carries its whole tree, so nothing has to be kept between
 * requests. The deep and random tests call the engine directly and pass the tree from one run's
 * outcome to the next run.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "trees/bst.hpp"
#include "errors.hpp"
#include "trees_support.hpp"

namespace Vannic::trees_bst_test {

using trees_test::execute;
using trees_test::node;
using trees_test::ref;
using trees_test::steps;
using trees_test::tree;

namespace {

// m(50) with c(20: a 10, e 30) on the left and t(70) on the right, whose left child p(60) has
// the right child q(65).
const std::string sample = R"({"rootId":"m","nodes":[)" + node("m", "50", "c", "t") + "," +
                           node("c", "20", "a", "e") + "," + node("a", "10", nullptr, nullptr) + "," +
                           node("e", "30", nullptr, nullptr) + "," + node("t", "70", "p", nullptr) + "," +
                           node("p", "60", nullptr, "q") + "," + node("q", "65", nullptr, nullptr) + "]}";
const std::string empty = R"({"rootId":null,"nodes":[]})";

std::string request(const std::string& operation, const std::string& tree, const std::string& rest) {
  return R"({"operation":"trees.bst.)" + operation + R"(","tree":)" + tree + "," + rest + "}";
}

// found is the brief text of the result's node id: the new node for an insertion, the removed one
// (not its successor) for a deletion, and the word null when the key is absent.
struct traced_case {
  const char* name;
  std::string request;
  std::vector<std::string> trace;
  const char* found;  // the result's nodeId, or "null"
};

TEST(BstRun, ReproducesEveryStep) {
  // A compare step ends with the sign of the sought key against the node's: 30 against 50 gives -1
  // and goes left. Deleting 50 takes p, the leftmost node in the right subtree of m. Its child q
  // first takes its place under t, then p adopts t, replaces m and adopts c. When the successor is
  // the direct right child, as e is for 20, the first two moves fall away.
  const std::vector<traced_case> cases = {
      {"search 30", request("search", sample, R"("key":"30")"),
       {"compare m 50 30 -1", "follow m left c", "compare c 20 30 1", "follow c right e", "compare e 30 30 0",
        "located e", "stop"},
       "e"},
      {"search 007 finds 7", request("search", R"({"rootId":"s","nodes":[)" + node("s", "7", nullptr, nullptr) + "]}",
                                     R"("key":"007")"),
       {"compare s 7 7 0", "located s", "stop"},
       "s"},
      {"insert x 25", request("insert", sample, R"("key":"25","nodeId":"x")"),
       {"compare m 50 25 -1", "follow m left c", "compare c 20 25 1", "follow c right e", "compare e 30 25 -1",
        "follow e left null", "located null", "add-node x", "set-child e left null x", "stop"},
       "x"},
      {"delete 20, successor is the right child", request("delete", sample, R"("key":"20")"),
       {"compare m 50 20 -1", "follow m left c", "compare c 20 20 0", "located c", "examine-successor e",
        "select-successor e", "transplant c e", "set-child m left c e", "set-child e left null a", "remove-node c",
        "stop"},
       "c"},
      {"delete 50, successor deeper", request("delete", sample, R"("key":"50")"),
       {"compare m 50 50 0", "located m", "examine-successor t", "follow t left p", "examine-successor p",
        "select-successor p", "transplant p q", "set-child t left p q", "set-child p right q t", "transplant m p",
        "set-root m p", "set-child p left null c", "remove-node m", "stop"},
       "m"},
      {"delete a leaf", request("delete", sample, R"("key":"65")"),
       {"compare m 50 65 1", "follow m right t", "compare t 70 65 -1", "follow t left p", "compare p 60 65 1",
        "follow p right q", "compare q 65 65 0", "located q", "transplant q null", "set-child p right q null",
        "remove-node q", "stop"},
       "q"},
      {"delete the root with one child",
       request("delete", R"({"rootId":"r","nodes":[)" + node("r", "1", nullptr, "s") + "," + node("s", "2", nullptr, nullptr) + "]}",
               R"("key":"1")"),
       {"compare r 1 1 0", "located r", "transplant r s", "set-root r s", "remove-node r", "stop"},
       "r"},
      {"delete the only node",
       request("delete", R"({"rootId":"r","nodes":[)" + node("r", "1", nullptr, nullptr) + "]}", R"("key":"1")"),
       {"compare r 1 1 0", "located r", "transplant r null", "set-root r null", "remove-node r", "stop"},
       "r"},
      {"search the empty tree", request("search", empty, R"("key":"1")"), {"located null", "stop"}, "null"},
      {"delete from the empty tree", request("delete", empty, R"("key":"1")"), {"located null", "stop"}, "null"},
      {"delete an absent key", request("delete", sample, R"("key":"55")"),
       {"compare m 50 55 1", "follow m right t", "compare t 70 55 -1", "follow t left p", "compare p 60 55 -1",
        "follow p left null", "located null", "stop"},
       "null"},
      {"insert into the empty tree", request("insert", empty, R"("key":"-3","nodeId":"z")"),
       {"located null", "add-node z", "set-root null z", "stop"},
       "z"},
  };
  std::vector<std::string> requests;
  for (const auto& c : cases) requests.push_back(c.request);
  auto answers = trees_test::ask_program(requests);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_EQ(answers[i].error, "");
    EXPECT_EQ(steps(answers[i].value()["trace"]), cases[i].trace);
    EXPECT_EQ(trees_test::brief(answers[i].value()["result"]["nodeId"]), cases[i].found);
  }
}

// Compared as whole text, so member order counts too. +010 and 007 come back as 10 and 7 in the
// input, the parameters and the steps alike, and the height given with the node is dropped. 7
// against 10 gives -1, so x becomes the left child of r.
TEST(BstRun, WritesTheRunDocument) {
  auto a = execute(request("insert", R"({"rootId":"r","nodes":[{"id":"r","key":"+010","leftId":null,"rightId":null,"height":4}]})",
                           R"("key":"007","nodeId":"x")"));
  ASSERT_EQ(a.error, "");
  EXPECT_EQ(trees_test::compact(a.value()),
            R"({"algorithm":"trees.bst.insert",)"
            R"("input":{"tree":{"rootId":"r","nodes":[{"id":"r","key":"10","leftId":null,"rightId":null}]},)"
            R"("parameters":{"nodeId":"x","key":"7"}},)"
            R"("result":{"found":true,"nodeId":"x","tree":{"rootId":"r","nodes":[)"
            R"({"id":"r","key":"10","leftId":"x","rightId":null},{"id":"x","key":"7","leftId":null,"rightId":null}]}},)"
            R"("trace":[{"kind":"compare","nodeId":"r","nodeKey":"10","key":"7","ordering":-1},)"
            R"({"kind":"follow","fromId":"r","direction":"left","toId":null},{"kind":"located","nodeId":null},)"
            R"({"kind":"add-node","node":{"id":"x","key":"7","leftId":null,"rightId":null}},)"
            R"({"kind":"set-child","nodeId":"r","direction":"left","before":null,"after":"x"},{"kind":"stop"}]})");
}

// Deletion takes m out of the list and leaves the others in their order, so the new root p does
// not move to the front.
TEST(BstRun, ResultKeepsInputOrderWithInsertedNodeLast) {
  auto a = execute(request("delete", sample, R"("key":"50")"));
  ASSERT_EQ(a.error, "");
  const auto& tree = a.value()["result"]["tree"];
  EXPECT_EQ(std::string(tree["rootId"].GetString()), "p");
  std::vector<std::string> ids;
  for (const auto& n : tree["nodes"].GetArray()) ids.push_back(trees_test::brief(n));
  EXPECT_EQ(ids, (std::vector<std::string>{"c", "a", "e", "t", "p", "q"}));
  // p has taken over both children of m, while its former child q now hangs left of t.
  EXPECT_EQ(trees_test::compact(tree["nodes"][4]), node("p", "60", "c", "t"));
  EXPECT_EQ(trees_test::compact(tree["nodes"][3]), node("t", "70", "q", nullptr));
}

// The worker gets the line twice and the loop gets it once, yet the outputs must be equal: with
// --worker the program answers one request and exits with status 0, leaving the second line
// unanswered.
TEST(BstRun, AnswersTheSameInWorkerMode) {
  const std::string line = trees_test::with_envelope(request("delete", sample, R"("key":"50")"));
  auto worker = Vannic::Support::run_program("Vannic", {"--worker"}, line + "\n" + line + "\n");
  auto loop = Vannic::Support::run_program("Vannic", {}, line + "\n");
  EXPECT_EQ(worker.status, 0);
  EXPECT_EQ(worker.out, loop.out);
  EXPECT_EQ(trees_test::read_answer(worker.out.substr(0, worker.out.size() - 1)).error, "");
}

// Some inputs are wrong in two places, which settles what is reported first: rightId is checked
// before leftId, and leftId before the text of the key.
TEST(BstRead, RefusesMalformedTrees) {
  // Links are checked before order. A node that refers to itself, or b and c that refer to each
  // other, have one parent each, so it takes reachability from the root to find them. The order
  // rule covers all ancestors, not just the parent: 5 is rightly left of 20 but lies in the right
  // subtree of 10. Equal keys are refused too, and 007 equals 7.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"rootId":"a","nodes":[]})", "unknown BST node reference: a"},
      {R"({"rootId":null,"nodes":[)" + node("a", "1", nullptr, nullptr) + "]}", "nonempty BST requires a root"},
      {R"({"nodes":[]})", "rootId must be null or a nonempty string"},
      {R"({"rootId":"","nodes":[]})", "rootId must be null or a nonempty string"},
      {R"({"rootId":null,"nodes":{}})", "BST nodes must be an array"},
      {R"({"rootId":"a","nodes":[{"id":"a","key":"1","rightId":null}]})", "leftId must be null or a nonempty string"},
      {R"({"rootId":"a","nodes":[{"id":"a","key":"1","leftId":"","rightId":null}]})",
       "leftId must be null or a nonempty string"},
      {R"({"rootId":"a","nodes":[{"id":"a","key":5,"leftId":null,"rightId":null}]})", "key must be a string"},
      {R"({"rootId":"a","nodes":[{"id":7,"key":"5","leftId":null,"rightId":null}]})", "id must be a string"},
      {R"({"rootId":"a","nodes":[{"id":"a","key":"x","leftId":1,"rightId":2}]})",
       "rightId must be null or a nonempty string"},
      {R"({"rootId":"a","nodes":[{"id":"a","key":"x","leftId":1,"rightId":null}]})",
       "leftId must be null or a nonempty string"},
      {R"({"rootId":"a","nodes":[{"id":"","key":"1","leftId":null,"rightId":null}]})", "BST node IDs must be nonempty"},
      {R"({"rootId":"a","nodes":[)" + node("a", "1", nullptr, nullptr) + "," + node("a", "2", nullptr, nullptr) + "]}",
       "duplicate BST node ID: a"},
      {R"({"rootId":"a","nodes":[)" + node("a", "1", "zz", nullptr) + "]}", "unknown BST node reference: zz"},
      {R"({"rootId":"a","nodes":[)" + node("a", "5", "b", "b") + "," + node("b", "6", nullptr, nullptr) + "]}",
       "BST node has multiple parents: b"},
      {R"({"rootId":"a","nodes":[)" + node("a", "5", nullptr, "a") + "]}", "BST root must not have a parent"},
      {R"({"rootId":"a","nodes":[)" + node("a", "5", nullptr, nullptr) + "," + node("b", "6", nullptr, "b") + "]}",
       "BST contains disconnected nodes or cycles"},
      {R"({"rootId":"a","nodes":[)" + node("a", "5", nullptr, nullptr) + "," + node("b", "6", "c", nullptr) + "," +
           node("c", "7", "b", nullptr) + "]}",
       "BST contains disconnected nodes or cycles"},
      {R"({"rootId":"r","nodes":[)" + node("r", "10", nullptr, "s") + "," + node("s", "20", "t", nullptr) + "," +
           node("t", "5", nullptr, nullptr) + "]}",
       "BST violates strict key ordering: t"},
      {R"({"rootId":"r","nodes":[)" + node("r", "7", "s", nullptr) + "," + node("s", "007", nullptr, nullptr) + "]}",
       "BST violates strict key ordering: s"},
  };
  for (const auto& [tree, message] : cases) {
    SCOPED_TRACE(tree);
    EXPECT_EQ(execute(request("search", tree, R"("key":"1")")).error, message);
  }
}

TEST(BstRead, ParsesKeysAsExactDecimalIntegers) {
  // The value is kept exactly, far beyond 64 bits, and prints without a plus sign, leading zeros
  // or a minus on zero.
  const std::vector<std::pair<std::string, std::string>> accepted = {
      {"+5", "5"}, {"007", "7"}, {"-0", "0"}, {"-12", "-12"},
      {"123456789012345678901234567890123456789012345678901234567890",
       "123456789012345678901234567890123456789012345678901234567890"}};
  for (const auto& [text, canonical] : accepted) EXPECT_EQ(Vannic::Bst::key_of_string(text).get_str(), canonical);
  // None of these is one optional sign followed by decimal digits and nothing else. The leading
  // space needs a check of its own, because GMP's string parser skips white space.
  for (const char* text : {"5.0", "1e3", "0x10", " 5", "", "-", "+", "--5", "+-5", "5_0"}) {
    SCOPED_TRACE(text);
    // The inner catch checks the message and throws again; without that, EXPECT_THROW would see no
    // exception and fail.
    EXPECT_THROW(
        {
          try {
            Vannic::Bst::key_of_string(text);
          } catch (const Vannic::Invalid_argument& e) {
            EXPECT_STREQ(e.what(), "BST keys must be decimal integer strings");
            throw;
          }
        },
        Vannic::Invalid_argument);
  }
}

// Where two things are wrong, the cases settle the order: the tree before the key, the key before
// an empty node id, and a taken id before a taken key, as with q and 20. 020 counts as 20, so it
// is already in the tree.
TEST(BstRun, RefusesBadRequests) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"operation":"trees.bst.search","key":"1"})", "tree must be an object"},
      {R"({"operation":"trees.bst.search","tree":[],"key":"1"})", "tree must be an object"},
      {request("search", R"({"rootId":null,"nodes":7})", R"("key":"x")"), "BST nodes must be an array"},
      {request("insert", empty, R"("key":"x","nodeId":"")"), "BST keys must be decimal integer strings"},
      {request("insert", empty, R"("key":"1")"), "nodeId must be a string"},
      {request("insert", empty, R"("key":"1","nodeId":"")"), "BST insertion ID must be nonempty"},
      {request("insert", sample, R"("key":"20","nodeId":"q")"), "duplicate BST node ID: q"},
      {request("insert", sample, R"("key":"020","nodeId":"new")"), "BST insertion key already exists"},
      // A name of the family that is not an operation is read as a graph operation.
      {R"({"operation":"trees.bst.walk","tree":{"rootId":null,"nodes":[]},"key":"1"})", "graph must be an object"},
  };
  trees_test::expect_refusals(cases);
}

// The depth equals the number of nodes, so a recursive walk would need 30000 nested calls.
TEST(BstRun, DegenerateChainsNeedNoRecursion) {
  // A right-leaning chain of many thousand nodes: validation, descent and deletion are loops.
  const int length = 30000;
  std::vector<Vannic::Bst::node> chain;
  for (int i = 0; i < length; ++i) {
    std::optional<std::string> right;
    if (i + 1 < length) right = "c" + std::to_string(i + 1);
    chain.push_back({"c" + std::to_string(i), i, std::nullopt, right});
  }
  auto tree = Vannic::Bst::create(std::string("c0"), chain);
  // The key is above all the others, so the descent passes the whole chain and the new node
  // becomes the right child of c29999.
  auto inserted = Vannic::Bst::run(tree, Vannic::Bst::insert{"end", length});
  EXPECT_EQ(inserted.outcome.tree.find("c" + std::to_string(length - 1)).right, "end");
  // Key 0 belongs to the root, which has one child, so c1 moves up; 30000 + 1 - 1 leaves 30000
  // nodes.
  auto removed = Vannic::Bst::run(inserted.outcome.tree, Vannic::Bst::remove{0});
  EXPECT_EQ(removed.outcome.tree.root(), "c1");
  EXPECT_EQ(removed.outcome.tree.nodes().size(), static_cast<std::size_t>(length));
}

// In-order keys of a tree, walking the nodes by id.
std::vector<std::string> in_order(const Vannic::Bst::t& tree) {
  std::vector<std::string> keys;
  // Holds the nodes whose left subtree is being walked; when one comes off the top, that subtree
  // is done. For the sample tree the result is 10, 20, 30, 50, 60, 65, 70.
  std::vector<std::string> stack;
  std::optional<std::string> current = tree.root();
  while (current || !stack.empty()) {
    while (current) {
      stack.push_back(*current);
      current = tree.find(*current).left;
    }
    const auto& n = tree.find(stack.back());
    stack.pop_back();
    keys.push_back(n.key.get_str());
    // With no right child, current is empty and the next turn takes the nearest waiting ancestor
    // from the stack.
    current = n.right;
  }
  return keys;
}

TEST(BstRun, RandomOperationsKeepTheSearchTreeOrder) {
  std::mt19937 random(20261217);
  for (int round = 0; round < 8; ++round) {
    Vannic::Bst::t tree = Vannic::Bst::create(std::nullopt, {});
    std::map<int, std::string> model;
    int next_id = 0;
    for (int step = 0; step < 60; ++step) {
      // The remainder is cast before 20 is taken off, since the draw is unsigned and 5 - 20 would
      // wrap. Keys run from -20 to 19.
      int key = static_cast<int>(random() % 40) - 20;
      int choice = static_cast<int>(random() % 3);
      Vannic::Bst::operation op = Vannic::Bst::search{key};
      // An insertion drawn for a key already in the tree stays a search, because the engine
      // refuses duplicate keys.
      if (choice == 0 && !model.contains(key)) op = Vannic::Bst::insert{"n" + std::to_string(next_id++), key};
      if (choice == 1) op = Vannic::Bst::remove{key};
      auto run = Vannic::Bst::run(tree, op);
      bool present = model.contains(key);
      if (std::holds_alternative<Vannic::Bst::insert>(op)) {
        model[key] = std::get<Vannic::Bst::insert>(op).node_id;
      } else {
        EXPECT_EQ(run.outcome.found, present);
        // model[key] would create an entry for an absent key, hence this condition; the erase
        // comes later because the id is still needed here.
        if (present) {
          EXPECT_EQ(run.outcome.node_id, model[key]);
        }
        if (std::holds_alternative<Vannic::Bst::remove>(op)) model.erase(key);
      }
      tree = run.outcome.tree;
      std::vector<std::string> expected;
      // The map sorts the keys as numbers and they turn into text after that, so 9 stays before
      // 10, unlike in text order.
      for (const auto& [k, id] : model) expected.push_back(std::to_string(k));
      ASSERT_EQ(in_order(tree), expected);
      // The result passes the full validation again from its own document.
      rapidjson::Document d;
      // The JSON values live in d's allocator, so d must outlive json.
      rapidjson::Value json = Vannic::Bst::tree_to_json(tree, d.GetAllocator());
      ASSERT_NO_THROW(Vannic::Bst::of_json(json));
    }
  }
}

}  // namespace
}  // namespace Vannic::trees_bst_test
