#pragma once
// The chain families with closed forms for conductance: hypercube walks, walks on complete
// graphs, stars and cycles, deterministic cycles and birth-death chains. The family is chosen
// from the archetype matches by a fixed priority, and a family supplied from outside is
// accepted only after its exact check against the chain.

#include <optional>
#include <variant>
#include <vector>

#include "analysis/archetypes.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"

namespace Structural_certificate {

struct Conductance_hypercube {
  Archetypes::Hypercube hypercube;
  Exact_rational::t holding;
  bool operator==(const Conductance_hypercube&) const = default;
};
struct Conductance_complete_graph {
  Exact_rational::t holding;
  bool operator==(const Conductance_complete_graph&) const = default;
};
struct Conductance_star {
  int center = 0;
  std::vector<int> leaves;
  Exact_rational::t holding;
  bool operator==(const Conductance_star&) const = default;
};
struct Conductance_cycle {
  std::vector<int> order;  // every state, in cyclic order
  Exact_rational::t holding;
  bool operator==(const Conductance_cycle&) const = default;
};
struct Conductance_deterministic_cycle {
  std::vector<int> cycle;
  bool operator==(const Conductance_deterministic_cycle&) const = default;
};
struct Conductance_birth_death {
  std::vector<int> order;
  bool operator==(const Conductance_birth_death&) const = default;
};

using conductance_family =
    std::variant<Conductance_hypercube, Conductance_complete_graph, Conductance_star,
                 Conductance_cycle, Conductance_deterministic_cycle, Conductance_birth_death>;

struct conductance_structure {
  Validated_chain::t chain;
  std::optional<conductance_family> family;  // none when no family applies
};

std::optional<conductance_family> conductance_family_from_matches(
    const Validated_chain::t& chain, const std::vector<Archetypes::match>& matches);
conductance_structure conductance_structure_from_matches(const Validated_chain::t& chain,
                                                         const std::vector<Archetypes::match>& matches);
conductance_structure prove_conductance_structure(const Validated_chain::t& chain);

// The states around a cycle support, from the smallest id toward its smaller-id neighbour.
// std::runtime_error when the support is not a cycle.
std::vector<int> cycle_order(const Validated_chain::t& chain);

bool validate_complete_graph(const Validated_chain::t& chain, const Exact_rational::t& h);
bool validate_star(const Validated_chain::t& chain, int center, const std::vector<int>& leaves,
                   const Exact_rational::t& h);
bool validate_cycle(const Validated_chain::t& chain, const std::vector<int>& order,
                    const Exact_rational::t& h);
bool validate_deterministic_cycle(const Validated_chain::t& chain, const std::vector<int>& cycle);
bool validate_conductance_birth_death(const Validated_chain::t& chain, const std::vector<int>& order);
std::optional<conductance_structure> validate_conductance_family(const Validated_chain::t& chain,
                                                                 const conductance_family& family);

}  // namespace Structural_certificate
