#pragma once
// The exact Markov chain every analysis reads: states in a fixed order, a transition matrix
// whose rows are exact probability distributions, and its topology. Immutable once created.

#include <cstddef>
#include <memory>
#include <optional>
#include <cstdint>
#include <vector>

#include "chain/raw_graph.hpp"
#include "chain/state_id.hpp"
#include "chain/topology.hpp"
#include "foundation/exact_matrix.hpp"
#include "foundation/result.hpp"

namespace Validated_chain {

// The states' positions by their ids: open addressing over the ids' hashes, a slot holding a
// position in `state_ids` or `no_state`.
struct id_index {
  static constexpr std::uint32_t no_state = 0xffffffffu;
  std::vector<std::uint32_t> slots;
};

struct fields {
  Raw_graph::t raw;
  std::vector<State_id::t> state_ids;
  id_index index;
  Exact_matrix::t matrix;
  Exact_matrix::t stochastic;
  Topology::t topology;
};

// Copies share one immutable chain.
class t {
 public:
  explicit t(fields f) : f_(std::make_shared<const fields>(std::move(f))) {}
  const fields& get() const { return *f_; }

 private:
  std::shared_ptr<const fields> f_;
};

// Errors: "Validated chain state IDs must be unique.", "Validated chain edges must resolve to
// graph states with valid probability weights.", or the stochastic check's message.
// The chain keeps the graph: pass it over (std::move) when the caller no longer needs it.
Result::t<t> create(Raw_graph::t raw);
// The chain `create` makes of a graph that is known to pass its checks, from `matrix`, the
// graph's edges already summed (rows and columns in node order) and found stochastic: for the
// graph reader, which has just made and checked both, so that they are not made twice.
t of_checked(Raw_graph::t raw, Exact_matrix::t matrix);

inline const Raw_graph::t& raw_graph(const t& c) { return c.get().raw; }
inline std::vector<State_id::t> state_ids(const t& c) { return c.get().state_ids; }
inline std::size_t state_count(const t& c) { return c.get().state_ids.size(); }
std::optional<std::size_t> index_of(const t& c, const State_id::t& id);
inline const Exact_matrix::t& matrix(const t& c) { return c.get().matrix; }
inline const Exact_matrix::t& stochastic_matrix(const t& c) { return c.get().stochastic; }
inline const Topology::t& topology(const t& c) { return c.get().topology; }

}  // namespace Validated_chain
