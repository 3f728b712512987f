#pragma once
// The certificates of one validated chain, each family proved at most once per operation. A
// request proves the family on first use (or validates a hint handed in from a structural
// profile) and caches the answer, found or not; later requests answer from the cache. Requests
// can be recorded in a discovery trace that the query planner attaches to its plans.
//
// A context is a handle: copies refer to one context, and identity (not contents) tells two
// contexts apart. It is mutable and used by one operation on one thread.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/archetypes.hpp"
#include "analysis/birth_death_certificate.hpp"
#include "analysis/conductance_certificate.hpp"
#include "analysis/hypercube_walk_certificate.hpp"
#include "analysis/permutation_certificate.hpp"
#include "analysis/random_walk_certificate.hpp"
#include "analysis/rank_one_refresh_certificate.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"

namespace Structural_context {

enum class family {
  Deterministic_permutation,
  Birth_death,
  Reversible_random_walk,
  Hypercube_walk,
  Rank_one_refresh,
  Conductance_structure,
};
inline constexpr std::array<family, 6> families = {
    family::Deterministic_permutation, family::Birth_death,     family::Reversible_random_walk,
    family::Hypercube_walk,            family::Rank_one_refresh, family::Conductance_structure};

enum class cache_state { Unknown, Negative, Positive };

enum class outcome { Positive_proof, Negative_proof, Positive_cache_hit, Negative_cache_hit };

std::string family_name(family f);
std::string cache_state_name(cache_state s);
std::string outcome_name(outcome o);

struct options {
  std::optional<std::vector<std::vector<int>>> cycles_hint;
  std::optional<std::vector<int>> order_hint;
  std::optional<Exact_rational::t> holding_hint;
  std::optional<std::pair<Archetypes::Hypercube, Exact_rational::t>> hypercube_hint;
};

// Unknown until the first request; then negative (no value) or positive (the certificate).
template <class C>
struct cache {
  cache_state state = cache_state::Unknown;
  std::optional<C> value;
};

template <class C>
cache_state state_of(const cache<C>& c) { return c.state; }
template <class C>
std::optional<C> cached(const cache<C>& c) { return c.value; }

struct fields {
  Validated_chain::t chain;
  int state_count = 0;
  options opts;
  cache<Structural_certificate::deterministic_permutation_certificate> deterministic_permutation;
  cache<Structural_certificate::birth_death_certificate> birth_death;
  cache<Structural_certificate::reversible_random_walk_certificate> reversible_random_walk;
  cache<Structural_certificate::hypercube_walk_certificate> hypercube_walk;
  cache<Structural_certificate::rank_one_refresh_certificate> rank_one_refresh;
  cache<Structural_certificate::conductance_structure> conductance_structure;
};

class t {
 public:
  explicit t(fields f) : f_(std::make_shared<fields>(std::move(f))) {}
  fields& get() const { return *f_; }
  bool operator==(const t& other) const { return f_ == other.f_; }

 private:
  std::shared_ptr<fields> f_;
};

struct discovery_entry {
  family fam;
  outcome result;
  bool operator==(const discovery_entry&) const = default;
};

// An open trace, begun on one context.
struct discovery {
  t context;
  std::vector<discovery_entry> entries;
  bool finished = false;
};

struct finished_discovery {
  std::vector<discovery_entry> entries;  // oldest first
  std::vector<std::pair<family, cache_state>> states;  // all six families, in family order
  bool early_decision = false;
  bool operator==(const finished_discovery&) const = default;
};

t create(const Validated_chain::t& chain, options opts = {});

inline const Validated_chain::t& chain(const t& ctx) { return ctx.get().chain; }
inline int state_count(const t& ctx) { return ctx.get().state_count; }
inline const options& context_options(const t& ctx) { return ctx.get().opts; }
// True when the context was created for this very chain (the same shared chain, not an equal one).
bool uses_chain(const t& ctx, const Validated_chain::t& chain);

discovery begin_discovery(const t& ctx);
// Invalid_argument when the trace is finished or belongs to another context.
void record(discovery* trace, const t& ctx, discovery_entry entry);
// Invalid_argument when the trace is already finished.
finished_discovery finish_discovery(discovery& trace, bool early_decision);

// The cached request: proves on an unknown cache (writing the cache before recording), answers
// from the cache otherwise.
template <class C, class Prover>
std::optional<C> request(discovery* trace, const t& ctx, family f, cache<C>& c, Prover&& prover) {
  if (c.state == cache_state::Unknown) {
    std::optional<C> found = prover(chain(ctx));
    c.state = found ? cache_state::Positive : cache_state::Negative;
    c.value = found;
    record(trace, ctx, {f, found ? outcome::Positive_proof : outcome::Negative_proof});
    return found;
  }
  if (c.state == cache_state::Negative) {
    record(trace, ctx, {f, outcome::Negative_cache_hit});
    return std::nullopt;
  }
  record(trace, ctx, {f, outcome::Positive_cache_hit});
  return c.value;
}

std::optional<Structural_certificate::deterministic_permutation_certificate>
request_deterministic_permutation(discovery* trace, const t& ctx);
std::optional<Structural_certificate::birth_death_certificate> request_birth_death(discovery* trace,
                                                                                   const t& ctx);
std::optional<Structural_certificate::reversible_random_walk_certificate> request_reversible_random_walk(
    discovery* trace, const t& ctx);
std::optional<Structural_certificate::hypercube_walk_certificate> request_hypercube_walk(discovery* trace,
                                                                                         const t& ctx);
std::optional<Structural_certificate::rank_one_refresh_certificate> request_rank_one_refresh(
    discovery* trace, const t& ctx);
std::optional<Structural_certificate::conductance_structure> request_conductance_structure(
    discovery* trace, const std::optional<Structural_certificate::conductance_family>& candidate,
    const t& ctx);

cache_state family_state(const t& ctx, family f);
std::vector<std::pair<family, cache_state>> cache_states(const t& ctx);
inline auto cached_deterministic_permutation(const t& ctx) { return cached(ctx.get().deterministic_permutation); }
inline auto cached_birth_death(const t& ctx) { return cached(ctx.get().birth_death); }
inline auto cached_reversible_random_walk(const t& ctx) { return cached(ctx.get().reversible_random_walk); }
inline auto cached_hypercube_walk(const t& ctx) { return cached(ctx.get().hypercube_walk); }
inline auto cached_rank_one_refresh(const t& ctx) { return cached(ctx.get().rank_one_refresh); }
inline auto cached_conductance_structure(const t& ctx) { return cached(ctx.get().conductance_structure); }
// The hypercube-walk request can still find a certificate: it is cached, or still unknown with a
// hypercube hint (without a hint it never finds one).
bool hypercube_available(const t& ctx);

}  // namespace Structural_context
