/*
 * Keeps items in an array heap and runs build, peek, insert and extract on copies of it, recording
 * each step. Every ordering decision goes through one priority function, used both by the sifts
 * and by the validation that each new heap must pass. Sifts work in place on a vector they only
 * refer to, and that vector is moved into validation once sifting is over. Each item carries a
 * unique stamp below the heap's next sequence number, so two different items never tie and the
 * order in which they leave is fully determined.
 */
#include "trees/binary_heap.hpp"

#include "trees/bst.hpp"
#include "errors.hpp"

namespace Vannic::Binary_heap {

namespace {

[[noreturn]] void refuse(std::string message) { throw Invalid_argument(std::move(message)); }

// GMP's cmp promises only the sign of its result, not its size, so it is reduced to -1, 0 or 1
// before it is negated or written to the trace.
int sign(int c) { return (c > 0) - (c < 0); }

// Checks the ids of items in order: nonempty and unique.
void check_ids(const std::vector<std::string>& ids) {
  std::unordered_set<std::string> seen;
  seen.reserve(ids.size());
  for (const std::string& id : ids) {
    if (id.empty()) refuse("heap item IDs must be nonempty");
    if (!seen.insert(id).second) refuse("duplicate heap item ID: " + id);
  }
}

std::string text(const mpz_class& n) { return n.get_str(); }

// The sifts over a working array, every step traced.
class sifter {
 public:
  // Holds references to the items and the trace, so both must outlive it, and no sift may follow
  // once the vector has been moved away.
  sifter(heap_mode mode, std::vector<item>& items, Trace::t& trace) : mode_(mode), items_(items), trace_(trace) {}

  // A negative result means the item at l belongs above the item at r. Every call adds an event,
  // so calling it once more than needed changes the recorded run.
  int compare_at(std::size_t l, std::size_t r) {
    priority_t p = priority(mode_, items_[l], items_[r]);
    auto& allocator = trace_.allocator();
    trace_.emit("compare")
        .integer("leftIndex", static_cast<std::int64_t>(l))
        .integer("rightIndex", static_cast<std::int64_t>(r))
        .json("leftItem", item_json(items_[l], allocator))
        .json("rightItem", item_json(items_[r], allocator))
        .integer("keyOrdering", p.key_ordering)
        .integer("sequenceOrdering", p.sequence_ordering)
        .integer("ordering", p.ordering);
    return p.ordering;
  }

  void swap(std::size_t l, std::size_t r) {
    auto& allocator = trace_.allocator();
    // Emitted before the exchange, so the event shows the items in the slots they are about to
    // leave.
    trace_.emit("swap")
        .integer("leftIndex", static_cast<std::int64_t>(l))
        .integer("rightIndex", static_cast<std::int64_t>(r))
        .json("leftItem", item_json(items_[l], allocator))
        .json("rightItem", item_json(items_[r], allocator));
    std::swap(items_[l], items_[r]);
  }

  // Requires a valid index and a heap that is in order apart from this item. An item at index 4 is
  // compared with its parent at 1, then with the root at 0, and stops as soon as it does not
  // belong above the parent.
  void sift_up(std::size_t i) {
    start("up", i);
    std::size_t c = i;
    // The root has no parent, and (0 - 1) / 2 would wrap around in unsigned arithmetic.
    while (c > 0) {
      std::size_t p = (c - 1) / 2;
      if (compare_at(c, p) >= 0) break;
      swap(c, p);
      c = p;
    }
    finish(c);
  }

  // Requires a valid index whose child subtrees are already heaps. The item sinks along the better
  // child until neither child belongs above it.
  void sift_down(std::size_t i) {
    start("down", i);
    std::size_t n = items_.size();
    std::size_t c = i;
    // Only the first n / 2 slots have a child. With 5 items these are slots 0 and 1; slot 2 would
    // have its left child at 5, past the end.
    while (c < n / 2) {
      std::size_t left = 2 * c + 1;
      std::size_t right = left + 1;
      std::size_t best = left;
      // The last parent may have a left child only, so the right one is checked for existence
      // before it is compared.
      if (right < n && compare_at(right, left) < 0) best = right;
      trace_.emit("select-child")
          .integer("parentIndex", static_cast<std::int64_t>(c))
          .integer("childIndex", static_cast<std::int64_t>(best))
          .string("parentId", items_[c].id)
          .string("childId", items_[best].id);
      if (compare_at(best, c) >= 0) break;
      swap(c, best);
      c = best;
    }
    finish(c);
  }

 private:
  void start(const char* direction, std::size_t i) {
    trace_.emit("sift")
        .string("direction", direction)
        .integer("index", static_cast<std::int64_t>(i))
        .string("itemId", items_[i].id);
  }

  void finish(std::size_t c) {
    trace_.emit("finish-sift").integer("index", static_cast<std::int64_t>(c)).string("itemId", items_[c].id);
  }

  heap_mode mode_;
  std::vector<item>& items_;
  Trace::t& trace_;
};

const char* algorithm_of(const operation& op) {
  // Indexed by the alternative held in the variant, so this list must keep the order peek, insert,
  // extract_root.
  static constexpr const char* names[] = {"trees.binary-heap.peek", "trees.binary-heap.insert",
                                          "trees.binary-heap.extract-root"};
  return names[op.index()];
}

void observe_root(const std::vector<item>& items, Trace::t& trace) {
  trace.emit("observe-root").json("item", items.empty() ? Json::Value(rapidjson::kNullType)
                                                        : item_json(items.front(), trace.allocator()));
}

}  // namespace

heap_mode mode_of_string(std::string_view text) {
  if (text == "min") return heap_mode::min;
  if (text == "max") return heap_mode::max;
  refuse("heap mode must be min or max");
}

// Only the key comparison is reversed for a max heap. Keys 7 and 3 give key ordering 1, which
// becomes -1 in max mode, so 7 goes above. With equal keys the lower stamp goes first in both
// modes, which keeps them first-in, first-out.
priority_t priority(heap_mode mode, const item& a, const item& b) {
  int key_ordering = sign(cmp(a.key, b.key));
  int sequence_ordering = sign(cmp(a.sequence, b.sequence));
  int ordering = key_ordering == 0 ? sequence_ordering
                                   : (mode == heap_mode::min ? key_ordering : -key_ordering);
  return {key_ordering, sequence_ordering, ordering};
}

// Checks everything a heap promises and never reorders: items out of heap order are refused, not
// sifted.
t validated(heap_mode mode, std::vector<item> items, mpz_class next_sequence) {
  if (next_sequence < 0) refuse("heap nextSequence must be nonnegative");
  t heap;
  heap.ids_.reserve(items.size());
  std::unordered_set<std::string> sequences;
  sequences.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const item& it = items[i];
    if (it.id.empty()) refuse("heap item IDs must be nonempty");
    if (!heap.ids_.insert(it.id).second) refuse("duplicate heap item ID: " + it.id);
    // Stamps below the next number guarantee that the next insertion gets one that is still
    // unused.
    if (it.sequence < 0 || it.sequence >= next_sequence) {
      refuse("heap sequences must be nonnegative and below nextSequence");
    }
    // Stamps are arbitrary-size integers, so their decimal text serves as the hash key.
    if (!sequences.insert(text(it.sequence)).second) refuse("duplicate heap insertion sequence");
    // Comparing each item with its parent covers the whole heap; the item at 5, for instance, is
    // held against the one at 2. A positive ordering means the parent belongs below its child.
    if (i > 0 && priority(mode, items[(i - 1) / 2], it).ordering > 0) refuse("heap ordering violation: " + it.id);
  }
  heap.mode_ = mode;
  heap.items_ = std::move(items);
  heap.next_sequence_ = std::move(next_sequence);
  return heap;
}

namespace {

// The position becomes the stamp, so among equal keys the entry listed earlier leaves first.
std::vector<item> stamped(const std::vector<entry>& entries) {
  std::vector<item> items;
  items.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    items.push_back({entries[i].id, entries[i].key, mpz_class(static_cast<unsigned long>(i))});
  }
  return items;
}

std::vector<std::string> ids_of(const std::vector<entry>& entries) {
  std::vector<std::string> ids;
  ids.reserve(entries.size());
  for (const entry& e : entries) ids.push_back(e.id);
  return ids;
}

entry entry_of_json(const Json::Value& element) {
  entry e;
  e.key = Bst::key_of_string(Bst::string("key", element));
  e.id = Bst::string("id", element);
  return e;
}

}  // namespace

// With n entries stamped 0 to n - 1, the next free stamp is n. The entries must already be in heap
// order; build is the way in for unordered ones.
t create(heap_mode mode, const std::vector<entry>& entries) {
  return validated(mode, stamped(entries), mpz_class(static_cast<unsigned long>(entries.size())));
}

std::vector<entry> entries_of_json(const Json::Value& value) {
  if (!value.IsArray()) refuse("heap items must be an array");
  std::vector<entry> entries;
  entries.reserve(value.Size());
  for (const Json::Value& element : value.GetArray()) entries.push_back(entry_of_json(element));
  return entries;
}

// Accepts two forms: plain items without any sequence or nextSequence, which are stamped by
// position, and the canonical form carrying both. A mixture is refused.
t of_json(const Json::Value& value) {
  heap_mode mode = mode_of_string(Bst::string("mode", value));
  const Json::Value* array = Json::member(value, "items");
  if (!array || !array->IsArray()) refuse("heap items must be an array");
  // Read for both forms, so a bad key or id is reported before the form is decided. The canonical
  // branch then uses only whether the list is empty.
  std::vector<entry> entries = entries_of_json(*array);

  bool any_sequence = false;
  for (const Json::Value& element : array->GetArray()) any_sequence = any_sequence || Json::member(element, "sequence");
  const Json::Value* next = Json::member(value, "nextSequence");
  if (!any_sequence && !next) {
    // Run ahead of create so that an empty or duplicate id anywhere in the list is reported before
    // an ordering violation.
    check_ids(ids_of(entries));
    return create(mode, entries);
  }
  // An empty canonical heap has no item to show a sequence, so nextSequence alone is enough there.
  if (!next || !next->IsString() || (!any_sequence && !entries.empty())) {
    refuse("canonical heaps require sequence on every item and nextSequence");
  }
  mpz_class next_sequence = Bst::key_of_string(std::string_view(next->GetString(), next->GetStringLength()));
  std::vector<item> items;
  items.reserve(entries.size());
  for (const Json::Value& element : array->GetArray()) {
    item it;
    // Once one item has a sequence, an item lacking it fails here, since the member must be a
    // string.
    it.sequence = Bst::key_of_string(Bst::string("sequence", element));
    it.key = Bst::key_of_string(Bst::string("key", element));
    it.id = Bst::string("id", element);
    items.push_back(std::move(it));
  }
  return validated(mode, std::move(items), std::move(next_sequence));
}

Json::Value entry_json(const entry& e, Allocator& allocator) {
  Json::Value object(rapidjson::kObjectType);
  object.AddMember("id", Json::string(e.id, allocator), allocator);
  object.AddMember("key", Json::string(text(e.key), allocator), allocator);
  return object;
}

Json::Value item_json(const item& i, Allocator& allocator) {
  Json::Value object(rapidjson::kObjectType);
  object.AddMember("id", Json::string(i.id, allocator), allocator);
  object.AddMember("key", Json::string(text(i.key), allocator), allocator);
  object.AddMember("sequence", Json::string(text(i.sequence), allocator), allocator);
  return object;
}

Json::Value heap_to_json(const t& heap, Allocator& allocator) {
  Json::Value object(rapidjson::kObjectType);
  // StringRef stores the pointer without copying, which is fine for mode_name because it returns
  // string literals.
  object.AddMember("mode", rapidjson::StringRef(mode_name(heap.mode())), allocator);
  Json::Value items(rapidjson::kArrayType);
  for (const item& i : heap.items()) items.PushBack(item_json(i, allocator), allocator);
  object.AddMember("items", items, allocator);
  // Numbers are written as decimal strings because they can exceed what a JSON reader holds
  // exactly.
  object.AddMember("nextSequence", Json::string(text(heap.next_sequence()), allocator), allocator);
  return object;
}

// Turns entries in any order into a heap. Ids are checked first, so nothing is sifted for input
// that would be refused for its ids.
run_t build(heap_mode mode, const std::vector<entry>& entries) {
  check_ids(ids_of(entries));
  std::vector<item> items = stamped(entries);
  Trace::t trace;
  trace.emit("begin-build").integer("itemCount", static_cast<std::int64_t>(items.size()));
  sifter s(mode, items, trace);
  // Runs from the last parent down to the root, so both subtrees of a slot are heaps when it is
  // sifted. Five items sift slot 1, then slot 0; with none or one the loop does not run. The
  // decrement inside the condition keeps the unsigned index from wrapping.
  for (std::size_t i = items.size() / 2; i-- > 0;) s.sift_down(i);
  t heap = validated(mode, std::move(items), mpz_class(static_cast<unsigned long>(entries.size())));
  trace.emit("stop");
  return run_t{"trees.binary-heap.build", build_input{mode, entries}, result{std::nullopt, std::move(heap)},
               std::move(trace)};
}

run_t run(const t& heap, const operation& op) {
  Trace::t trace;
  // Starts as the unchanged heap with no item, which is what peek and extract return when the heap
  // is empty.
  result outcome{std::nullopt, heap};
  std::vector<item> items = heap.items();
  sifter s(heap.mode(), items, trace);
  if (std::holds_alternative<peek>(op)) {
    observe_root(items, trace);
    if (!items.empty()) outcome.concerned = items.front();
  } else if (const auto* i = std::get_if<insert>(&op)) {
    const entry& e = i->new_entry;
    if (e.id.empty()) refuse("heap insertion ID must be nonempty");
    if (heap.contains_id(e.id)) refuse("duplicate heap item ID: " + e.id);
    item fresh{e.id, e.key, heap.next_sequence()};
    std::size_t n = items.size();
    items.push_back(fresh);
    trace.emit("append").integer("index", static_cast<std::int64_t>(n)).json("item", item_json(fresh, trace.allocator()));
    // The number moves on with each insertion and extraction does not lower it, so stamps are not
    // reused.
    mpz_class next = heap.next_sequence() + 1;
    trace.emit("advance-sequence").string("before", text(heap.next_sequence())).string("after", text(next));
    // The new item has the highest stamp, so it stops below a parent with an equal key.
    s.sift_up(n);
    outcome = result{fresh, validated(heap.mode(), std::move(items), std::move(next))};
  } else {
    observe_root(items, trace);
    if (!items.empty()) {
      std::size_t n = items.size();
      // Moving the last item to the root lets the old root be popped from the end without shifting
      // the array. A single item needs no exchange.
      if (n > 1) s.swap(0, n - 1);
      item former_root = items.back();
      trace.emit("remove-last")
          .integer("index", static_cast<std::int64_t>(n - 1))
          .json("item", item_json(former_root, trace.allocator()));
      items.pop_back();
      // With a single item the array is empty by now, and a sift would read a root that does not
      // exist.
      if (n > 1) s.sift_down(0);
      outcome = result{former_root, validated(heap.mode(), std::move(items), heap.next_sequence())};
    }
  }
  trace.emit("stop");
  return run_t{algorithm_of(op), operation_input{heap, op}, std::move(outcome), std::move(trace)};
}

// Parameters are filled for insert alone and remain an empty object otherwise. A build result
// carries only the heap, without the found and item members.
Json::Value to_json(const run_t& run, Allocator& allocator) {
  Json::Value input(rapidjson::kObjectType);
  Json::Value parameters(rapidjson::kObjectType);
  Json::Value result(rapidjson::kObjectType);
  if (const auto* b = std::get_if<build_input>(&run.input)) {
    input.AddMember("mode", rapidjson::StringRef(mode_name(b->mode)), allocator);
    Json::Value entries(rapidjson::kArrayType);
    for (const entry& e : b->entries) entries.PushBack(entry_json(e, allocator), allocator);
    input.AddMember("items", entries, allocator);
  } else {
    const auto& o = std::get<operation_input>(run.input);
    input.AddMember("heap", heap_to_json(o.heap, allocator), allocator);
    if (const auto* i = std::get_if<insert>(&o.op)) {
      parameters.AddMember("itemId", Json::string(i->new_entry.id, allocator), allocator);
      parameters.AddMember("key", Json::string(text(i->new_entry.key), allocator), allocator);
    }
    result.AddMember("found", run.outcome.concerned.has_value(), allocator);
    result.AddMember("item", run.outcome.concerned ? item_json(*run.outcome.concerned, allocator)
                                                   : Json::Value(rapidjson::kNullType),
                     allocator);
  }
  input.AddMember("parameters", parameters, allocator);
  result.AddMember("heap", heap_to_json(run.outcome.heap, allocator), allocator);
  return Trace::run_document(run.algorithm, std::move(input), std::move(result), run.trace, allocator);
}

}  // namespace Vannic::Binary_heap
