#pragma once
// A long request line read as its bytes arrive, never held whole: the reader's events build the
// request's document, except that a create's configuration of the usual shape (the one the
// application writes) is taken straight into the compact parts a run is made of. The usual
// shape: the request's first "arguments" holds exactly one canonical Object whose fields are
// "stateIds", "transitions", "startingDistribution" and "seed" in that order, each value and
// member in the order the application writes them, every state ID nonempty and unique, every
// edge ID nonempty, every transition's ends among the states, the start's entries in the states'
// order, every rational and bigint a valid canonical one. At the first event outside it, what
// was taken is handed to the document as the events it came from, and the rest of the line
// follows there: the document is then the one a whole-line parse makes, and the request is
// answered from it as any other line is.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "compatibility/json_text.hpp"
#include "simulation/simulator.hpp"

namespace Create_request_reader {

// A rational as the line spelled it, and its value.
struct spelling {
  std::string numerator, denominator;
  bool denominator_first = false;
  Exact_rational::t value;
};

// Each state's outgoing probabilities, summed as the transitions are read: in machine words
// while a sum fits them, exactly from then on. The reading thread has time to spare while a
// long line arrives; the sums take it there, not between the line's end and its answer.
class row_sums {
 public:
  void start(std::size_t states) { words_.assign(states, {0, 1}); }
  void add(std::uint32_t state, const Exact_rational::t& q);
  // Whether every state's sum is exactly one.
  bool each_one() const;

 private:
  std::vector<std::pair<std::uint64_t, std::uint64_t>> words_;  // a/b, or b = 0 once held exactly
  std::unordered_map<std::uint32_t, mpq_class> exact_;
};

// A configuration of the usual shape, as it was read.
struct configuration {
  std::vector<State_id::t> state_ids;
  // The transitions, in order: identities one after another, ends as state positions, and
  // probabilities as positions among `spellings`, which the start's probabilities share.
  std::string edge_ids;
  std::vector<std::uint32_t> edge_id_ends;
  std::vector<std::uint32_t> from, to, weight;
  std::vector<std::uint32_t> start;
  std::vector<spelling> spellings;
  std::string seed;
  row_sums sums;

  std::size_t edge_count() const { return from.size(); }
  std::string_view edge_id(std::size_t e) const {
    const std::size_t begin = e == 0 ? 0 : edge_id_ends[e - 1];
    return std::string_view(edge_ids).substr(begin, edge_id_ends[e] - begin);
  }
};

// The canonical Object the configuration was read from.
Canonical_value::t to_canonical(const configuration& c);

// A piece of a line's bytes. Whoever read it may have found already where in it its first line
// feed and first zero byte are (`scanned`; npos where there is none), which then need no search.
struct piece {
  std::string_view bytes;
  bool scanned = false;
  std::size_t feed = std::string_view::npos, zero = std::string_view::npos;
};

// The bytes of one line, handed over by `more` a piece at a time (an empty piece at the end of
// the input; a piece stays readable until the next is asked for). The line ends at its first
// line feed, which is not part of it.
class line_stream {
 public:
  using Ch = char;
  explicit line_stream(std::function<piece()> more) : more_(std::move(more)) {}

  Ch Peek() { return at_ != end_ ? *at_ : refill(); }
  Ch Take() {
    const Ch c = Peek();
    if (at_ != end_) ++at_;
    return c;
  }
  std::size_t Tell() const { return base_ + static_cast<std::size_t>(at_ - begin_); }
  // Written only by an in-place reader, which this stream is not for.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

  // Passes over the rest of the line, up to its line feed or the end of the input.
  void finish();
  // The offset of the line's first zero byte, among the bytes passed so far.
  std::optional<std::size_t> first_zero() const { return first_zero_; }
  // What the last piece held after the line's line feed.
  std::string_view after() const { return after_; }
  // The bytes of the line already here and not yet read; `skip` passes over the first of them.
  std::string_view ahead() const { return std::string_view(at_, static_cast<std::size_t>(end_ - at_)); }
  void skip(std::size_t bytes) { at_ += bytes; }

 private:
  Ch refill();

  std::function<piece()> more_;
  const char* begin_ = nullptr;
  const char* at_ = nullptr;
  const char* end_ = nullptr;
  std::size_t base_ = 0;  // the offset of begin_ in the line
  bool ended_ = false;
  std::optional<std::size_t> first_zero_;
  std::string_view after_;
};

struct result {
  // The message of a line that is no JSON, as a whole-line parse words it.
  std::optional<std::string> error;
  // The configuration the request's first "arguments" holds alone, when it was read compactly;
  // the document's "arguments" is then an empty array.
  std::optional<configuration> compact;
};

// Reads the line `input` gives into `request`.
result read(line_stream& input, Json_text::document& request);

}  // namespace Create_request_reader
