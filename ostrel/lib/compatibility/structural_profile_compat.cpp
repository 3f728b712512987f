/*
 * Writes what recognition finds about a chain as a profile document, and reads such a document
 * back as suggestions for a later request. `build` collects the certificates from the structural
 * context and the archetype matches. `portable` and `conductance_candidate` first require the
 * document's kernel signature to equal the chain's, then turn state ids back into indices and drop
 * what does not parse. The field names and family strings written on one side are those looked up
 * on the other, so the two sides have to change together.
 */
#include "compatibility/structural_profile_compat.hpp"

#include <algorithm>
#include <climits>
#include <type_traits>
#include <variant>
#include <string>
#include <utility>
#include <vector>

#include "analysis/archetypes.hpp"
#include "analysis/birth_death_certificate.hpp"
#include "analysis/hypercube_walk_certificate.hpp"
#include "analysis/kernel_signature.hpp"
#include "compatibility/analysis_compat.hpp"
#include "compatibility/archetypes_compat.hpp"

namespace Structural_profile_compat {

namespace {

namespace cv = Canonical_value;
namespace ac = Analysis_compat;
namespace sc = Structural_certificate;
using cv::t;

// Keeps the order of the indices, because for a path, a cycle or a birth-death order the sequence
// itself is the certificate.
t ids(const Validated_chain::t& chain, const std::vector<int>& indices) {
  cv::Array out;
  for (int i : indices) out.items.push_back(ac::state_id(chain, i));
  return out;
}

// The family tag goes in front of the payload; `conductance_candidate` chooses its case by that
// tag.
t entry(const char* family, ac::fields payload) {
  cv::Object out{{{"family", cv::string(family)}}};
  for (auto& f : payload) out.fields.push_back(std::move(f));
  return out;
}

// The hypercube labelling of the matches: a hypercube support and a hypercube walk of the same
// dimension that check out against the chain.
std::optional<sc::hypercube_walk_certificate> hypercube_of_matches(const Validated_chain::t& chain,
                                                                   const std::vector<Archetypes::match>& matches) {
  const Archetypes::Hypercube* support = nullptr;
  const Archetypes::Hypercube_random_walk* walk = nullptr;
  // One pass picks out both kinds, and the last match of each kind wins. The pointers look into
  // `matches`, so they hold only as long as the caller's list does.
  for (const auto& m : matches) {
    if (const auto* s = std::get_if<Archetypes::Hypercube_support>(&m)) support = &s->hypercube;
    if (const auto* w = std::get_if<Archetypes::Hypercube_random_walk>(&m)) walk = w;
  }
  if (!support || !walk || support->dimension != walk->dimension) return std::nullopt;
  return sc::validate_hypercube_walk(chain, *support, walk->holding_probability);
}

// Each family writes exactly the state lists and parameters that `conductance_candidate` needs to
// rebuild the same alternative.
t conductance_entry(const Validated_chain::t& chain, const std::optional<sc::conductance_family>& family) {
  if (!family) return ac::null_value();
  return std::visit(
      [&](const auto& f) -> t {
        using T = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<T, sc::Conductance_hypercube>) {
          return entry("hypercube", {{"dimension", ac::count(f.hypercube.dimension)},
                                     {"holding", cv::rational(f.holding)},
                                     {"labels", Archetypes_compat::hypercube_labels(f.hypercube)}});
        } else if constexpr (std::is_same_v<T, sc::Conductance_complete_graph>) {
          return entry("complete_graph", {{"holding", cv::rational(f.holding)}});
        } else if constexpr (std::is_same_v<T, sc::Conductance_star>) {
          return entry("star", {{"center", ac::state_id(chain, f.center)},
                                {"leaves", ids(chain, f.leaves)},
                                {"holding", cv::rational(f.holding)}});
        } else if constexpr (std::is_same_v<T, sc::Conductance_cycle>) {
          return entry("cycle", {{"order", ids(chain, f.order)}, {"holding", cv::rational(f.holding)}});
        } else if constexpr (std::is_same_v<T, sc::Conductance_deterministic_cycle>) {
          return entry("deterministic_cycle", {{"cycle", ids(chain, f.cycle)}});
        } else {
          // The last alternative is asserted, so that a family added to the variant stops the
          // build here until it has an entry of its own.
          static_assert(std::is_same_v<T, sc::Conductance_birth_death>);
          return entry("birth_death", {{"order", ids(chain, f.order)}});
        }
      },
      *family);
}

// ---- Reading a returned profile -------------------------------------------------------------

// The certificates of a profile bound to the chain, or nothing when it is not bound.
std::optional<std::vector<cv::field>> bound_certificates(const Validated_chain::t& chain, const t& value) {
  if (!value.is<cv::Object>() || !cv::object_field("profileVersion", value)) return std::nullopt;
  const t* signature = cv::object_field("kernelSignature", value);
  const auto* text = signature ? signature->as<cv::String>() : nullptr;
  // Orders, labels and holding probabilities describe one kernel only, so a different signature
  // drops the whole profile before any entry is read.
  if (!text || text->value != sc::kernel_signature(chain)) return std::nullopt;
  const t* certificates = cv::object_field("certificates", value);
  if (const auto* o = certificates ? certificates->as<cv::Object>() : nullptr) return o->fields;
  // A bound profile without a certificates Object gives an empty list, which leads to no hints;
  // nothing is kept for a profile that is not bound.
  return std::vector<cv::field>{};
}

// Lets lookups be chained: a null from an outer lookup comes out as null again, so callers test
// only the final result.
const t* member(const t* object, const char* name) { return object ? cv::object_field(name, *object) : nullptr; }

// A value that is no String, a text that is no state id and an id the chain does not have all give
// nothing, so callers need not tell them apart.
std::optional<int> index(const Validated_chain::t& chain, const t* value) {
  const auto* text = value ? value->as<cv::String>() : nullptr;
  if (!text) return std::nullopt;
  const auto id = State_id::of_string(text->value);
  const auto i = id ? Validated_chain::index_of(chain, *id) : std::nullopt;
  if (!i) return std::nullopt;
  return static_cast<int>(*i);
}

// All or nothing: one unknown id drops the whole list, since an order with a state left out would
// describe another structure. An empty Array gives an empty list, not nothing.
std::optional<std::vector<int>> indices(const Validated_chain::t& chain, const t* value) {
  const auto* items = value ? value->as<cv::Array>() : nullptr;
  if (!items) return std::nullopt;
  std::vector<int> out;
  for (const t& item : items->items) {
    auto i = index(chain, &item);
    if (!i) return std::nullopt;
    out.push_back(*i);
  }
  return out;
}

std::optional<Exact_rational::t> rational_member(const t* object, const char* name) {
  const t* v = member(object, name);
  return v ? ac::rational(*v) : std::nullopt;
}

// An Array of Arrays of state ids; nothing when any id names no state.
std::optional<std::vector<std::vector<int>>> cycles_hint(const Validated_chain::t& chain, const t* value) {
  const auto* items = value ? value->as<cv::Array>() : nullptr;
  if (!items) return std::nullopt;
  std::vector<std::vector<int>> out;
  for (const t& cycle : items->items) {
    auto members = indices(chain, &cycle);
    if (!members) return std::nullopt;
    out.push_back(std::move(*members));
  }
  return out;
}

// The largest dimension accepted from a document. It is far inside the int range, which the cast
// in `hypercube_hint` relies on.
inline constexpr int max_hint_dimension = 61;

// A hypercube record from a dimension and (id, label) pairs in the given order. The origin and
// its neighbours follow the labels; the edge count d·2^(d−1) is held at the int range.
std::optional<Archetypes::Hypercube> hypercube_hint(const Validated_chain::t& chain, const t* entry) {
  const t* dimension = member(entry, "dimension");
  const auto* d = dimension ? dimension->as<cv::Number>() : nullptr;
  if (!d || d->value.kind != cv::number::Finite) return std::nullopt;
  const double dv = d->value.finite;
  // The range is tested before the cast, because converting a double outside the int range is
  // undefined. The cast and comparison then refuse fractions: 3.5 becomes 3, which differs from
  // 3.5, while 3.0 passes.
  if (dv < 1 || dv > max_hint_dimension || static_cast<double>(static_cast<int>(dv)) != dv) return std::nullopt;
  const int dim = static_cast<int>(dv);
  const t* labels = member(entry, "labels");
  const auto* items = labels ? labels->as<cv::Array>() : nullptr;
  if (!items) return std::nullopt;
  Archetypes::Hypercube h;
  h.dimension = dim;
  std::vector<std::pair<std::size_t, int>> neighbours;  // (position of the one "1", state)
  for (const t& item : items->items) {
    const t* id = member(&item, "stateId");
    const t* label = member(&item, "label");
    const auto* id_text = id ? id->as<cv::String>() : nullptr;
    const auto* label_text = label ? label->as<cv::String>() : nullptr;
    if (!id_text || !label_text) return std::nullopt;
    const auto state = index(chain, id);
    if (!state) return std::nullopt;
    h.labels.emplace_back(id_text->value, label_text->value);
    const std::string& l = label_text->value;
    // The number of ones is the distance from the all-zero corner. With labels 00, 10, 01 and 11,
    // the state of 00 is the origin, and the neighbours are kept as (0, state of 10) and (1, state
    // of 01); 11 has two ones and is neither.
    const auto ones = std::count(l.begin(), l.end(), '1');
    if (ones == 0) h.origin = *state;
    if (ones == 1) neighbours.emplace_back(l.find('1'), *state);
  }
  // Sorting by the position of the one makes entry k of a full labelling the neighbour across
  // coordinate k, whatever order the document lists the labels in.
  std::stable_sort(neighbours.begin(), neighbours.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& n : neighbours) h.origin_neighbors.push_back(n.second);
  // Dimension 3 gives 3·4 = 12 edges. At 27 the product is 1811939328, which still fits a 32-bit
  // int; at 28 it would be 3758096384, so from there on the count is INT_MAX. The test comes
  // before the multiplication because signed overflow is undefined.
  h.edge_count = dim <= 27 ? dim * (1 << (dim - 1)) : INT_MAX;
  return h;
}

}  // namespace

// Each certificate starts as null and is replaced only when its structure is found, so the
// document has the same keys for every chain.
t build(const Validated_chain::t& chain) {
  const auto context = Structural_context::create(chain);
  const auto matches = Archetypes::recognize(chain);

  t permutation = ac::null_value();
  if (auto c = Structural_context::request_deterministic_permutation(nullptr, context)) {
    cv::Array cycles;
    for (const auto& cycle : c->cycles) cycles.items.push_back(ids(chain, cycle));
    permutation = entry("deterministic_permutation", {{"cycles", std::move(cycles)}});
  }
  t birth_death = ac::null_value();
  if (auto c = Structural_context::request_birth_death(nullptr, context)) {
    // The irreducible flag is derived from the certificate for readers of the document; `portable`
    // takes back only the order.
    birth_death = entry("birth_death", {{"order", ids(chain, c->order)},
                                        {"irreducible", ac::boolean(sc::irreducible_birth_death(*c).has_value())}});
  }
  t walk = ac::null_value();
  if (auto c = Structural_context::request_reversible_random_walk(nullptr, context)) {
    walk = entry("reversible_random_walk",
                 {{"holding", cv::rational(c->holding)},
                  {"regularDegree", c->regular_degree ? ac::count(*c->regular_degree) : ac::null_value()}});
  }
  t hypercube = ac::null_value();
  if (auto c = hypercube_of_matches(chain, matches)) {
    hypercube = entry("hypercube", {{"dimension", ac::count(c->hypercube.dimension)},
                                    {"holding", cv::rational(c->holding)},
                                    {"labels", Archetypes_compat::hypercube_labels(c->hypercube)}});
  }
  // Written for readers of the document: `portable` makes no hint from the retention.
  t refresh = ac::null_value();
  if (auto c = Structural_context::request_rank_one_refresh(nullptr, context)) {
    refresh = entry("rank_one_refresh", {{"retention", cv::rational(c->retention)}});
  }
  // Works from the matches already found, as the hypercube entry and the list of matches do, so
  // that one recognition serves all three.
  t conductance = conductance_entry(chain, sc::conductance_structure_from_matches(chain, matches).family);

  return ac::success("success", {{"profileVersion", cv::string(profile_version)},
                                 {"kernelSignature", cv::string(sc::kernel_signature(chain))},
                                 {"stateIds", ac::chain_state_ids(chain)},
                                 {"certificates", cv::Object{{{"deterministicPermutation", std::move(permutation)},
                                                              {"birthDeath", std::move(birth_death)},
                                                              {"reversibleRandomWalk", std::move(walk)},
                                                              {"hypercube", std::move(hypercube)},
                                                              {"rankOneRefresh", std::move(refresh)},
                                                              {"conductanceStructure", std::move(conductance)}}}},
                                 {"matches", Archetypes_compat::match_values(chain, matches)}});
}

// Each hint is read on its own, so one that does not parse leaves its option unset while the
// others still count. Options with nothing set therefore mean a bound profile without usable
// hints, which differs from the empty result of an unbound one.
std::optional<Structural_context::options> portable(const Validated_chain::t& chain, const t& value) {
  const auto certificates = bound_certificates(chain, value);
  if (!certificates) return std::nullopt;
  // Looks into the local `certificates`, which has to outlive the pointers taken from it.
  auto entry_of = [&](const char* name) { return cv::object_field(name, *certificates); };

  Structural_context::options out;
  out.cycles_hint = cycles_hint(chain, member(entry_of("deterministicPermutation"), "cycles"));
  if (auto order = indices(chain, member(entry_of("birthDeath"), "order"))) out.order_hint = std::move(*order);
  if (auto holding = rational_member(entry_of("reversibleRandomWalk"), "holding")) out.holding_hint = *holding;
  const t* hypercube = entry_of("hypercube");
  if (auto record = hypercube_hint(chain, hypercube)) {
    // The labelling is useful only together with its holding probability, as the check of a
    // hypercube walk takes both; without a readable holding the record is dropped.
    if (auto holding = rational_member(hypercube, "holding")) out.hypercube_hint = std::make_pair(*record, *holding);
  }
  return out;
}

// Reads only the form of the claim: ids must name states of this chain and parameters must be
// present, but whether the chain really has the family is not tested here. A caller has to treat
// the result as a candidate.
std::optional<sc::conductance_family> conductance_candidate(const Validated_chain::t& chain, const t& value) {
  const auto certificates = bound_certificates(chain, value);
  if (!certificates) return std::nullopt;
  const t* e = cv::object_field("conductanceStructure", *certificates);
  const t* family = member(e, "family");
  const auto* name = family ? family->as<cv::String>() : nullptr;
  if (!name) return std::nullopt;
  const std::string& f = name->value;
  // Read once for every family, but its absence is refused only in the branches that use it: a
  // deterministic cycle and a birth-death order carry no holding probability.
  const auto holding = rational_member(e, "holding");
  if (f == "hypercube") {
    auto record = hypercube_hint(chain, e);
    if (!record || !holding) return std::nullopt;
    return sc::Conductance_hypercube{std::move(*record), *holding};
  }
  if (f == "complete_graph") {
    if (!holding) return std::nullopt;
    return sc::Conductance_complete_graph{*holding};
  }
  if (f == "star") {
    auto center = index(chain, member(e, "center"));
    auto leaves = indices(chain, member(e, "leaves"));
    // The centre, every leaf and the holding must all be readable; a star with only some of them
    // is no candidate.
    if (!center || !leaves || !holding) return std::nullopt;
    return sc::Conductance_star{*center, std::move(*leaves), *holding};
  }
  if (f == "cycle") {
    auto order = indices(chain, member(e, "order"));
    if (!order || !holding) return std::nullopt;
    return sc::Conductance_cycle{std::move(*order), *holding};
  }
  if (f == "deterministic_cycle") {
    auto cycle = indices(chain, member(e, "cycle"));
    if (!cycle) return std::nullopt;
    return sc::Conductance_deterministic_cycle{std::move(*cycle)};
  }
  if (f == "birth_death") {
    auto order = indices(chain, member(e, "order"));
    if (!order) return std::nullopt;
    return sc::Conductance_birth_death{std::move(*order)};
  }
  // A family name outside the cases above ends like a malformed entry, with no candidate.
  return std::nullopt;
}

}  // namespace Structural_profile_compat
