/*
 * Keeps what has been established about one chain's structure, with one slot per family of
 * certificates, and records how requests went. Each request function passes request its family's
 * slot and a closure that validates a supplied hint, runs a prover, or does the first and then the
 * second. A caller may carry a discovery trace through several requests: begin_discovery opens it,
 * record appends to it and finish_discovery closes it with a snapshot of the slots. The remaining
 * functions read slot states without starting a proof.
 */
#include "analysis/structural_context.hpp"

#include "foundation/invalid_argument.hpp"

namespace Structural_context {

namespace sc = Structural_certificate;

std::string family_name(family f) {
  // There is no default case, so compilers that warn about unhandled enumerators can point here
  // when a family is added. A value outside the list falls through to the empty name.
  switch (f) {
    case family::Deterministic_permutation: return "deterministic_permutation";
    case family::Birth_death: return "birth_death";
    case family::Reversible_random_walk: return "reversible_random_walk";
    case family::Hypercube_walk: return "hypercube_walk";
    case family::Rank_one_refresh: return "rank_one_refresh";
    case family::Conductance_structure: return "conductance_structure";
  }
  return {};
}

std::string cache_state_name(cache_state s) {
  switch (s) {
    case cache_state::Unknown: return "unknown";
    case cache_state::Negative: return "negative";
    case cache_state::Positive: return "positive";
  }
  return {};
}

std::string outcome_name(outcome o) {
  switch (o) {
    case outcome::Positive_proof: return "positive_proof";
    case outcome::Negative_proof: return "negative_proof";
    case outcome::Positive_cache_hit: return "positive_cache_hit";
    case outcome::Negative_cache_hit: return "negative_cache_hit";
  }
  return {};
}

t create(const Validated_chain::t& chain, options opts) {
  // No prover runs here: the family slots start blank and the work waits for the first request.
  fields f{chain, static_cast<int>(Validated_chain::state_count(chain)), std::move(opts), {}, {}, {}, {}, {}, {}};
  return t(std::move(f));
}

// This compares identity, not content: a separately built chain with equal entries does not match.
bool uses_chain(const t& ctx, const Validated_chain::t& c) { return &chain(ctx).get() == &c.get(); }

discovery begin_discovery(const t& ctx) { return discovery{ctx, {}, false}; }

void record(discovery* trace, const t& ctx, discovery_entry entry) {
  // A null trace means the caller wants no record, so this test comes before the checks that read
  // the trace.
  if (trace == nullptr) return;
  if (trace->finished) throw Invalid_argument("Structural_context: discovery trace is already finished");
  // finish_discovery pairs the entries with the slot states of the trace's own context, so an
  // entry from another context would be reported beside states that do not describe it.
  if (!(trace->context == ctx)) {
    throw Invalid_argument("Structural_context: discovery trace belongs to another context");
  }
  trace->entries.push_back(entry);
}

finished_discovery finish_discovery(discovery& trace, bool early_decision) {
  if (trace.finished) throw Invalid_argument("Structural_context: discovery trace is already finished");
  // Closing is final: after this, both record and a second finish throw. The snapshot covers each
  // family in the list, even one the trace has no entry for.
  trace.finished = true;
  return finished_discovery{trace.entries, cache_states(trace.context), early_decision};
}

std::optional<sc::deterministic_permutation_certificate> request_deterministic_permutation(discovery* trace,
                                                                                         const t& ctx) {
  const auto& hint = ctx.get().opts.cycles_hint;
  return request(trace, ctx, family::Deterministic_permutation, ctx.get().deterministic_permutation,
                 [&](const Validated_chain::t& c) {
                   // A hint is only a shortcut. One that fails validation does not make the answer
                   // negative, because the prover still runs; the birth-death, random-walk and
                   // conductance requests follow the same pattern.
                   if (hint) {
                     if (auto v = sc::validate_deterministic_permutation_cycles(c, *hint)) return v;
                   }
                   return sc::prove_deterministic_permutation(c);
                 });
}

std::optional<sc::birth_death_certificate> request_birth_death(discovery* trace, const t& ctx) {
  const auto& hint = ctx.get().opts.order_hint;
  return request(trace, ctx, family::Birth_death, ctx.get().birth_death, [&](const Validated_chain::t& c) {
    if (hint) {
      if (auto v = sc::birth_death_for_order(c, *hint)) return v;
    }
    return sc::prove_birth_death(c);
  });
}

std::optional<sc::reversible_random_walk_certificate> request_reversible_random_walk(discovery* trace,
                                                                                   const t& ctx) {
  const auto& hint = ctx.get().opts.holding_hint;
  return request(trace, ctx, family::Reversible_random_walk, ctx.get().reversible_random_walk,
                 [&](const Validated_chain::t& c) {
                   if (hint) {
                     if (auto v = sc::validate_reversible_random_walk_holding(c, *hint)) return v;
                   }
                   return sc::prove_reversible_random_walk(c);
                 });
}

std::optional<sc::hypercube_walk_certificate> request_hypercube_walk(discovery* trace, const t& ctx) {
  const auto& hint = ctx.get().opts.hypercube_hint;
  return request(trace, ctx, family::Hypercube_walk, ctx.get().hypercube_walk,
                 [&](const Validated_chain::t& c) -> std::optional<sc::hypercube_walk_certificate> {
                   // No prover stands behind this family, so an empty result means that no hint
                   // was given or that it failed validation, not that the chain is no hypercube
                   // walk.
                   if (!hint) return std::nullopt;
                   return sc::validate_hypercube_walk(c, hint->first, hint->second);
                 });
}

std::optional<sc::rank_one_refresh_certificate> request_rank_one_refresh(discovery* trace, const t& ctx) {
  return request(trace, ctx, family::Rank_one_refresh, ctx.get().rank_one_refresh,
                 [](const Validated_chain::t& c) { return sc::prove_rank_one_refresh(c); });
}

std::optional<sc::conductance_structure> request_conductance_structure(
    discovery* trace, const std::optional<sc::conductance_family>& candidate, const t& ctx) {
  // The candidate comes with the call and not from the options, yet the slot is one per context,
  // not one per candidate.
  return request(trace, ctx, family::Conductance_structure, ctx.get().conductance_structure,
                 [&](const Validated_chain::t& c) -> std::optional<sc::conductance_structure> {
                   if (candidate) {
                     if (auto v = sc::validate_conductance_family(c, *candidate)) return v;
                   }
                   return sc::prove_conductance_structure(c);
                 });
}

cache_state family_state(const t& ctx, family f) {
  const fields& x = ctx.get();
  switch (f) {
    case family::Deterministic_permutation: return x.deterministic_permutation.state;
    case family::Birth_death: return x.birth_death.state;
    case family::Reversible_random_walk: return x.reversible_random_walk.state;
    case family::Hypercube_walk: return x.hypercube_walk.state;
    case family::Rank_one_refresh: return x.rank_one_refresh.state;
    case family::Conductance_structure: return x.conductance_structure.state;
  }
  return cache_state::Unknown;
}

std::vector<std::pair<family, cache_state>> cache_states(const t& ctx) {
  std::vector<std::pair<family, cache_state>> out;
  for (family f : families) out.emplace_back(f, family_state(ctx, f));
  return out;
}

bool hypercube_available(const t& ctx) {
  const fields& x = ctx.get();
  // Tells whether a request is worth making, without making it. An unknown slot counts only with a
  // hint, since the request could not succeed without one; a negative slot gives false even if a
  // hint exists. True is therefore no proof, as the hint may still be rejected.
  return x.hypercube_walk.state == cache_state::Positive ||
         (x.hypercube_walk.state == cache_state::Unknown && x.opts.hypercube_hint.has_value());
}

}  // namespace Structural_context
