#pragma once
// Global minimum cut by Karger's random contraction, repeated for a number of attempts, the
// lightest cut kept. The randomness is a byte stream derived from the caller's seed with MD5,
// so a request always gives the same run. Edges are drawn in proportion to their tickets: one
// each, or proportional to their exact weights.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "mfmc/cut.hpp"

namespace Vannic::Karger {

enum class Objective { edge_count, edge_weight };

struct Parameters {
  Objective objective;
  std::string seed;
  std::int64_t attempt_count;
};

// Block k of the stream is MD5(seed ‖ 0x00 ‖ k in decimal); bytes are taken from the blocks in
// order.
class Random_stream {
 public:
  explicit Random_stream(std::string seed) : seed_(std::move(seed)) {}
  unsigned byte();
  // Uniform in [0, bound): whole bytes, big-endian, masked to the bits of bound − 1, drawn
  // again when too large. A bound of 1 takes no byte.
  mpz_class below(const mpz_class& bound);

 private:
  std::string seed_;
  std::uint64_t counter_ = 0;
  std::array<unsigned char, 16> block_{};
  std::size_t length_ = 0, position_ = 0;
};

struct Result {
  Cut::t cut;
  std::int64_t winning_attempt;
};

namespace Event {
struct Start_attempt { std::int64_t attempt; };
struct Contract {
  std::int64_t attempt;
  int selected;
  std::vector<int> first, second, merged;  // vertex order
  std::vector<int> removed;                // edge order, the selected edge among them
};
struct Finish_attempt { std::int64_t attempt; Cut::t cut; };
struct Stop {};
}  // namespace Event

using Event_t = std::variant<Event::Start_attempt, Event::Contract, Event::Finish_attempt, Event::Stop>;

struct Run : Algorithm_run::t<Algorithm_run::Graph_input<Parameters>, Result, Event_t> {
  std::vector<int> self_loops;  // edge order; listed in every start-attempt event
};

// Every attempt lists every vertex in its cut and every edge that is no loop once, among the
// edges its contractions remove or in its cut; so the trace grows with the attempts times the
// graph, and an attempt costs about what its events take to write. A request whose trace must
// pass `Algorithm_run::max_trace_bytes` is refused before the work, any other once its trace
// reaches the bound.
std::string trace_refusal();
// The least size of the request's trace: each identifier where it must be written, and at least
// one byte for each number.
std::uint64_t least_trace_bytes(const Graph::t& graph, std::int64_t attempt_count);

// Both refuse, in this order: a directed graph, fewer than two vertices, an empty seed, a count
// below one, a weight that is not positive, a disconnected graph; the stream then a trace
// beyond `limit`.
// The run with its whole trace, for callers that keep it.
Run run(const Graph::t& graph, Objective objective, const std::string& seed, std::int64_t attempt_count);
// The run with its trace written as it is made; input and result are made in `allocator`.
Algorithm_run::Streamed stream(const Graph::t& graph, Objective objective, const std::string& seed, std::int64_t attempt_count,
                               Json::Allocator& allocator, std::uint64_t limit = Algorithm_run::max_trace_bytes);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Karger
