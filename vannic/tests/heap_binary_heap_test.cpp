/*
 * Tests the binary heap in two ways: JSON requests whose traces, run documents and error messages
 * are compared as text, and direct calls to build and run checked against a model. The heap is an
 * array in which the parent of index i is at (i - 1) / 2. Each item carries a sequence stamp taken
 * from nextSequence, and between equal keys the lower stamp goes first. An operation hands back
 * its heap in the outcome, and a caller has to carry that heap into the next operation.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "trees/binary_heap.hpp"
#include "trees_support.hpp"

namespace Vannic::heap_binary_heap_test {

using trees_test::execute;
using trees_test::steps;

namespace {

// The heap and rest arguments are raw JSON. The rest argument holds further members without a
// leading comma, which is added only when there are any, so that peek and extract-root requests
// stay valid.
std::string heap_request(const std::string& operation, const std::string& heap, const std::string& rest = "") {
  return R"({"operation":"trees.binary-heap.)" + operation + R"(","heap":)" + heap + (rest.empty() ? "" : ",") + rest +
         "}";
}

// A build request has mode and items at the top level, not inside a heap object as the other
// operations do. The mode is quoted here, while items must already be a JSON array text.
std::string build_request(const std::string& mode, const std::string& items) {
  return R"({"operation":"trees.binary-heap.build","mode":")" + mode + R"(","items":)" + items + "}";
}

// Traces are compared in a short form. A compare line gives the two indexes, the two ids, then the
// ordering by key, by stamp and overall. The overall value is the key ordering unless that is 0,
// as in "compare 1 0 b a 0 1 1", where equal keys leave the stamp to decide and the later b stays
// below a.
TEST(BinaryHeapRun, ReproducesEveryStep) {
  // A min-heap with no stamps written, so its items take their positions 0 to 4 as stamps and the
  // next insertion gets 5. The root a has children b (3) and c (2), and b has children d (5) and e
  // (4).
  const std::string five = R"({"mode":"min","items":[{"id":"a","key":"1"},{"id":"b","key":"3"},)"
                           R"({"id":"c","key":"2"},{"id":"d","key":"5"},{"id":"e","key":"4"}]})";
  // Building 3, 1, 2 sifts down from index 0 only, the one item with children. The two children
  // are compared first, y (1) wins over z (2), then y is compared with x (3) and they swap; x now
  // has no child, so the sift ends at index 1. With a single child there is nothing to choose
  // between, and select-child comes without a compare before it. Builds of no items or one item do
  // no sift at all.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {build_request("min", R"([{"id":"x","key":"3"},{"id":"y","key":"1"},{"id":"z","key":"2"}])"),
       {"begin-build 3", "sift down 0 x", "compare 2 1 z y 1 1 1", "select-child 0 1 x y", "compare 1 0 y x -1 1 -1",
        "swap 0 1 x y", "finish-sift 1 x", "stop"}},
      {build_request("max", R"([{"id":"a","key":"5"},{"id":"b","key":"5"}])"),
       {"begin-build 2", "sift down 0 a", "select-child 0 1 a b", "compare 1 0 b a 0 1 1", "finish-sift 0 a", "stop"}},
      {build_request("max", "[]"), {"begin-build 0", "stop"}},
      {build_request("min", R"([{"id":"a","key":"9"}])"), {"begin-build 1", "stop"}},
      {heap_request("insert", R"({"mode":"min","items":[]})", R"("key":"4","itemId":"x")"),
       {"append 0 x", "advance-sequence 0 1", "sift up 0 x", "finish-sift 0 x", "stop"}},
      {heap_request("insert", R"({"mode":"min","items":[{"id":"a","key":"5"}]})", R"("key":"5","itemId":"b")"),
       {"append 1 b", "advance-sequence 1 2", "sift up 1 b", "compare 1 0 b a 0 1 1", "finish-sift 1 b", "stop"}},
      {heap_request("insert", five, R"("key":"0","itemId":"z")"),
       {"append 5 z", "advance-sequence 5 6", "sift up 5 z", "compare 5 2 z c -1 1 -1", "swap 5 2 z c",
        "compare 2 0 z a -1 1 -1", "swap 2 0 z a", "finish-sift 0 z", "stop"}},
      {heap_request("extract-root", five),
       {"observe-root a", "swap 0 4 a e", "remove-last 4 a", "sift down 0 e", "compare 2 1 c b -1 1 -1",
        "select-child 0 2 e c", "compare 2 0 c e -1 -1 -1", "swap 0 2 e c", "finish-sift 2 e", "stop"}},
      {heap_request("extract-root", R"({"mode":"max","items":[{"id":"a","key":"1"}]})"),
       {"observe-root a", "remove-last 0 a", "stop"}},
      {heap_request("extract-root", R"({"mode":"max","items":[{"id":"a","key":"2"},{"id":"b","key":"1"}]})"),
       {"observe-root a", "swap 0 1 a b", "remove-last 1 a", "sift down 0 b", "finish-sift 0 b", "stop"}},
      {heap_request("extract-root", R"({"mode":"max","items":[]})"), {"observe-root null", "stop"}},
      {heap_request("peek", five), {"observe-root a", "stop"}},
      {heap_request("peek", R"({"mode":"min","items":[]})"), {"observe-root null", "stop"}},
  };
  // In the insertion into five, z starts at index 5, whose parent is 2, then moves to 2 and to 0,
  // where the sift ends without a further compare. Extraction swaps the root with the last item
  // before removing it, so no gap is left in the array; a heap of one item needs neither the swap
  // nor the sift, and an empty heap observes a null root and stops.
  trees_test::expect_traces(cases);
}

TEST(BinaryHeapRun, WritesTheRunDocuments) {
  auto built = execute(build_request("min", R"([{"id":"x","key":"3"},{"id":"y","key":"01"}])"));
  // ASSERT ends the test here on an error, before value() is read on the next line.
  ASSERT_EQ(built.error, "");
  // The key "01" is echoed as "1". The input shows no stamps, because build assigns them by input
  // position: x gets 0 and y gets 1, and both keep them when they swap.
  EXPECT_EQ(trees_test::compact(built.value()),
            R"({"algorithm":"trees.binary-heap.build",)"
            R"("input":{"mode":"min","items":[{"id":"x","key":"3"},{"id":"y","key":"1"}],"parameters":{}},)"
            R"("result":{"heap":{"mode":"min","items":[{"id":"y","key":"1","sequence":"1"},)"
            R"({"id":"x","key":"3","sequence":"0"}],"nextSequence":"2"}},)"
            R"("trace":[{"kind":"begin-build","itemCount":2},)"
            R"({"kind":"sift","direction":"down","index":0,"itemId":"x"},)"
            R"({"kind":"select-child","parentIndex":0,"childIndex":1,"parentId":"x","childId":"y"},)"
            R"({"kind":"compare","leftIndex":1,"rightIndex":0,"leftItem":{"id":"y","key":"1","sequence":"1"},)"
            R"("rightItem":{"id":"x","key":"3","sequence":"0"},"keyOrdering":-1,"sequenceOrdering":1,"ordering":-1},)"
            R"({"kind":"swap","leftIndex":0,"rightIndex":1,"leftItem":{"id":"x","key":"3","sequence":"0"},)"
            R"("rightItem":{"id":"y","key":"1","sequence":"1"}},)"
            R"({"kind":"finish-sift","index":1,"itemId":"x"},{"kind":"stop"}]})");

  // This heap is in canonical form, with its own stamps and nextSequence. Gaps are allowed: the
  // only stamp is 4, yet the new item takes 9 and the counter moves to 10.
  auto inserted = execute(heap_request("insert", R"({"mode":"max","items":[{"id":"a","key":"7","sequence":"4"}],"nextSequence":"9"})",
                                       R"("key":"2","itemId":"b")"));
  ASSERT_EQ(inserted.error, "");
  EXPECT_EQ(trees_test::compact(inserted.value()["input"]),
            R"({"heap":{"mode":"max","items":[{"id":"a","key":"7","sequence":"4"}],"nextSequence":"9"},)"
            R"("parameters":{"itemId":"b","key":"2"}})");
  EXPECT_EQ(trees_test::compact(inserted.value()["result"]),
            R"({"found":true,"item":{"id":"b","key":"2","sequence":"9"},"heap":{"mode":"max","items":[)"
            R"({"id":"a","key":"7","sequence":"4"},{"id":"b","key":"2","sequence":"9"}],"nextSequence":"10"}})");
  // The append event already shows the new item with stamp 9, and the counter advances only in the
  // event after it.
  EXPECT_EQ(trees_test::compact(inserted.value()["trace"][0]),
            R"({"kind":"append","index":1,"item":{"id":"b","key":"2","sequence":"9"}})");
  EXPECT_EQ(trees_test::compact(inserted.value()["trace"][1]), R"({"kind":"advance-sequence","before":"9","after":"10"})");

  auto extracted = execute(heap_request("extract-root", R"({"mode":"min","items":[{"id":"a","key":"1"}]})"));
  // The counter stays at 1 although the heap is now empty, so a later insertion into this heap
  // does not get stamp 0 again.
  EXPECT_EQ(trees_test::compact(extracted.value()["result"]),
            R"({"found":true,"item":{"id":"a","key":"1","sequence":"0"},)"
            R"("heap":{"mode":"min","items":[],"nextSequence":"1"}})");
  auto empty = execute(heap_request("peek", R"({"mode":"min","items":[]})"));
  // Looking at an empty heap is an answer with found false and a null item, not an error.
  EXPECT_EQ(trees_test::compact(empty.value()["result"]),
            R"({"found":false,"item":null,"heap":{"mode":"min","items":[],"nextSequence":"0"}})");
}

TEST(BinaryHeapRead, RefusesBadDocuments) {
  // A heap comes either with no stamps and no nextSequence, or with a stamp on each item and
  // nextSequence as a string; a mix of the two is refused. Stamps must be distinct, at least 0 and
  // below nextSequence, so stamp 2 with nextSequence 2 fails. A heap ordering violation names the
  // child, here b with key 1 under a parent with key 5 in a min-heap.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {heap_request("peek", "[]"), "heap must be an object"},
      {R"({"operation":"trees.binary-heap.peek"})", "heap must be an object"},
      {heap_request("peek", R"({"items":[]})"), "mode must be a string"},
      {heap_request("peek", R"({"mode":"MIN","items":[]})"), "heap mode must be min or max"},
      {heap_request("peek", R"({"mode":"min"})"), "heap items must be an array"},
      {heap_request("peek", R"({"mode":"min","items":[{"id":"a","key":1}]})"), "key must be a string"},
      {heap_request("peek", R"({"mode":"min","items":[{"key":"1"}]})"), "id must be a string"},
      {heap_request("peek", R"({"mode":"min","items":[{"id":"a","key":"1"}],"nextSequence":"1"})"),
       "canonical heaps require sequence on every item and nextSequence"},
      {heap_request("peek", R"({"mode":"min","items":[{"id":"a","key":"1","sequence":"0"}]})"),
       "canonical heaps require sequence on every item and nextSequence"},
      {heap_request("peek", R"({"mode":"min","items":[{"id":"a","key":"1","sequence":"0"}],"nextSequence":1})"),
       "canonical heaps require sequence on every item and nextSequence"},
      {heap_request("peek", R"({"mode":"min","items":[{"id":"a","key":"1","sequence":"0"},{"id":"b","key":"2"}],)"
                            R"("nextSequence":"2"})"),
       "sequence must be a string"},
      {heap_request("peek", R"({"mode":"min","items":[],"nextSequence":"-1"})"), "heap nextSequence must be nonnegative"},
      {heap_request("peek", R"({"mode":"min","items":[{"id":"a","key":"1","sequence":"2"}],"nextSequence":"2"})"),
       "heap sequences must be nonnegative and below nextSequence"},
      {heap_request("peek", R"({"mode":"min","items":[{"id":"a","key":"1","sequence":"1"},)"
                            R"({"id":"b","key":"2","sequence":"1"}],"nextSequence":"2"})"),
       "duplicate heap insertion sequence"},
      {heap_request("peek", R"({"mode":"min","items":[{"id":"a","key":"5"},{"id":"b","key":"1"}]})"),
       "heap ordering violation: b"},
      // The positional form checks every id before the heap order.
      {heap_request("peek", R"({"mode":"min","items":[{"id":"a","key":"5"},{"id":"b","key":"1"},{"id":"a","key":"7"}]})"),
       "duplicate heap item ID: a"},
      {heap_request("peek", R"({"mode":"min","items":[{"id":"","key":"5"}]})"), "heap item IDs must be nonempty"},
      {heap_request("insert", R"({"mode":"min","items":[{"id":"a","key":"5"}]})", R"("key":"1","itemId":"")"),
       "heap insertion ID must be nonempty"},
      {heap_request("insert", R"({"mode":"min","items":[{"id":"a","key":"5"}]})", R"("key":"1","itemId":"a")"),
       "duplicate heap item ID: a"},
      {heap_request("insert", R"({"mode":"min","items":[]})", R"("itemId":"a")"), "key must be a string"},
      {heap_request("insert", R"({"mode":"min","items":[]})", R"("key":"1.5","itemId":"a")"),
       "BST keys must be decimal integer strings"},
      {heap_request("insert", R"({"mode":"min","items":[]})", R"("key":"1")"), "itemId must be a string"},
      {R"({"operation":"trees.binary-heap.build","items":[]})", "heap mode must be a string"},
      {R"({"operation":"trees.binary-heap.build","mode":"least","items":[]})", "heap mode must be min or max"},
      {R"({"operation":"trees.binary-heap.build","mode":"min"})", "heap items must be an array"},
      {build_request("min", "{}"), "heap items must be an array"},
      {build_request("min", R"([{"id":"a","key":"1"},{"id":"a","key":"2"}])"), "duplicate heap item ID: a"},
  };
  trees_test::expect_refusals(cases);
  // An empty heap may have a counter above 0, which is the state extraction leaves behind when it
  // takes the last item.
  EXPECT_EQ(execute(heap_request("peek", R"({"mode":"min","items":[],"nextSequence":"4"})")).error, "");
}

// Heap order from scratch: no child above its parent by key, then by insertion stamp.
void check_heap_order(const Vannic::Binary_heap::t& heap) {
  const auto& items = heap.items();
  for (std::size_t i = 1; i < items.size(); ++i) {
    // Index 0 has no parent, so the loop starts at 1. Integer division maps 1 and 2 to 0, and 5 to
    // 2.
    const auto& parent = items[(i - 1) / 2];
    const auto& child = items[i];
    int by_key = cmp(parent.key, child.key);
    // The sign is flipped for a max-heap so that a negative value means the parent comes first in
    // both modes: parent 5 over child 3 compares positive and becomes negative.
    if (heap.mode() == Vannic::Binary_heap::heap_mode::max) by_key = -by_key;
    // Equal keys with equal stamps fail as well, since stamps must be distinct. A failed ASSERT
    // leaves only this helper; the test that called it runs on and is reported as failed.
    ASSERT_TRUE(by_key < 0 || (by_key == 0 && parent.sequence < child.sequence)) << child.id;
  }
}

TEST(BinaryHeapRun, RandomOperationsKeepHeapOrderAndLeaveFirstInFirstOut) {
  using namespace Vannic::Binary_heap;
  // The fixed seed gives the same operations on every run, so a failure can be repeated.
  std::mt19937 random(9001);
  for (int round = 0; round < 8; ++round) {
    heap_mode mode = round % 2 ? heap_mode::max : heap_mode::min;
    std::vector<entry> entries;
    // Between 0 and 11 entries, so a round can also start from an empty heap.
    for (int i = 0, n = static_cast<int>(random() % 12); i < n; ++i) {
      // Only six different keys are used, which makes ties frequent and so tests the order by
      // stamp.
      entries.push_back({"b" + std::to_string(i), static_cast<long>(random() % 6)});
    }
    t heap = build(mode, entries).outcome.heap;
    check_heap_order(heap);
    // The model orders by priority: key (inverted for max), then insertion stamp.
    std::set<std::pair<long, long>> model;
    for (const auto& it : heap.items()) {
      // Negating the keys for a max-heap keeps the next item to leave at the beginning of the set:
      // keys 5 and 3 are stored as -5 and -3, and -5 sorts first.
      model.insert({mode == heap_mode::min ? it.key.get_si() : -it.key.get_si(), it.sequence.get_si()});
    }
    for (int step = 0; step < 60; ++step) {
      if (random() % 2) {
        long key = static_cast<long>(random() % 6);
        // Ids made from "i" and the step cannot clash with the "b" ids of the build or with each
        // other, so no insertion is refused as a duplicate.
        auto r = run(heap, insert{{"i" + std::to_string(step), key}});
        // The stamp comes from the item that the run returns, so the model does not need a counter
        // of its own.
        model.insert({mode == heap_mode::min ? key : -key, r.outcome.concerned->sequence.get_si()});
        heap = r.outcome.heap;
      } else {
        auto r = run(heap, extract_root{});
        // Extraction from an empty heap must return no item. This has to hold before the next
        // lines read through concerned and begin().
        ASSERT_EQ(r.outcome.concerned.has_value(), !model.empty());
        if (!model.empty()) {
          // Comparing stamps is enough to identify the item, since no two items in a heap share
          // one. Among equal keys the set puts the lowest stamp first, which is the first-in,
          // first-out rule.
          ASSERT_EQ(r.outcome.concerned->sequence.get_si(), model.begin()->second);
          model.erase(model.begin());
        }
        heap = r.outcome.heap;
      }
      // An item lost or doubled would leave the heap order intact, so the size is compared as
      // well.
      ASSERT_EQ(heap.items().size(), model.size());
      check_heap_order(heap);
    }
  }
}

}  // namespace
}  // namespace Vannic::heap_binary_heap_test
