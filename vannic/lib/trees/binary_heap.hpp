#pragma once
// The array binary heap behind the heap operations: min or max order on exact integer keys,
// ties broken by insertion stamp so that equal keys leave first-in, first-out; build, peek,
// insert and extract-root with every comparison, child selection and exchange traced.

#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "trees/trace.hpp"

namespace Vannic::Binary_heap {

using Allocator = Trace::Allocator;

enum class heap_mode { min, max };
heap_mode mode_of_string(std::string_view text);
inline const char* mode_name(heap_mode m) { return m == heap_mode::min ? "min" : "max"; }

struct entry {
  std::string id;
  mpz_class key;
};

struct item {
  std::string id;
  mpz_class key;
  mpz_class sequence;  // the insertion stamp

  bool operator==(const item&) const = default;
};

struct priority_t {
  int key_ordering;
  int sequence_ordering;
  // Negative when the first item belongs above the second.
  int ordering;
};
priority_t priority(heap_mode mode, const item& a, const item& b);

// A validated heap: items in heap order (children of i at 2i+1 and 2i+2).
class t {
 public:
  heap_mode mode() const { return mode_; }
  const std::vector<item>& items() const { return items_; }
  const mpz_class& next_sequence() const { return next_sequence_; }
  bool contains_id(const std::string& id) const { return ids_.contains(id); }

 private:
  friend t validated(heap_mode mode, std::vector<item> items, mpz_class next_sequence);
  heap_mode mode_ = heap_mode::min;
  std::vector<item> items_;
  mpz_class next_sequence_;
  std::unordered_set<std::string> ids_;
};

t validated(heap_mode mode, std::vector<item> items, mpz_class next_sequence);
// Entries already in heap order, stamped 0, 1, 2, ... by position.
t create(heap_mode mode, const std::vector<entry>& entries);
t of_json(const Json::Value& value);
std::vector<entry> entries_of_json(const Json::Value& value);

Json::Value entry_json(const entry& e, Allocator& allocator);
Json::Value item_json(const item& i, Allocator& allocator);
Json::Value heap_to_json(const t& heap, Allocator& allocator);

struct peek {};
struct insert {
  entry new_entry;
};
struct extract_root {};
using operation = std::variant<peek, insert, extract_root>;

struct build_input {
  heap_mode mode;
  std::vector<entry> entries;
};
struct operation_input {
  t heap;
  operation op;
};

struct result {
  // The item concerned (peeked, inserted or extracted); none for build and for an empty heap.
  std::optional<item> concerned;
  t heap;
};

struct run_t {
  std::string algorithm;
  std::variant<build_input, operation_input> input;
  result outcome;
  Trace::t trace;
};

run_t build(heap_mode mode, const std::vector<entry>& entries);
run_t run(const t& heap, const operation& op);
Json::Value to_json(const run_t& run, Allocator& allocator);

}  // namespace Vannic::Binary_heap
