#pragma once
// A run's configuration handed to a rapidjson handler as the events of its canonical value, the
// same events `Canonical_value::write(value_of_configuration(c))` hands it, without making the
// value: a create answers with its run's configuration, which lists every transition, and the
// value of a chain of millions of edges would take gigabytes beside the run.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "simulation/simulator.hpp"
#include "simulation_worker/canonical_events.hpp"

namespace Configuration_events {

template <class Handler>
void write(const Simulator::configuration& c, Handler& h) {
  Canonical_events::writer<Handler> out(h);
  // The chain's distinct weights, each written as its two decimal texts.
  std::vector<std::pair<std::string, std::string>> weights;
  weights.reserve(c.transitions.weights.size());
  for (const auto& q : c.transitions.weights) weights.emplace_back(q.num().get_str(), q.den().get_str());
  const auto scalar_field = [&](std::string_view name, std::string_view tag, std::string_view value) {
    out.field_start(name);
    out.scalar(tag, value);
    out.field_end();
  };
  const auto probability_field = [&](std::uint32_t weight) {
    out.field_start("probability");
    out.rational(weights[weight].first, weights[weight].second);
    out.field_end();
  };

  out.object_start();
  scalar_field("seed", "bigint", c.seed.get_str());
  scalar_field("rngAlgorithm", "string", c.rng_algorithm);
  out.field_start("stateIds");
  out.array_start();
  for (const auto& id : c.state_ids) out.scalar("string", id.text());
  out.array_end(c.state_ids.size());
  out.field_end();
  out.field_start("transitions");
  out.array_start();
  const Simulator::edge_table& edges = c.transitions;
  for (std::size_t e = 0; e < edges.size(); ++e) {
    out.object_start();
    scalar_field("edgeId", "string", edges.id(e));
    scalar_field("fromStateId", "string", c.state_ids[edges.from[e]].text());
    scalar_field("toStateId", "string", c.state_ids[edges.to[e]].text());
    probability_field(edges.weight[e]);
    out.object_end(4);
  }
  out.array_end(edges.size());
  out.field_end();
  out.field_start("startingDistribution");
  out.array_start();
  for (std::size_t i = 0; i < c.state_ids.size(); ++i) {
    out.object_start();
    scalar_field("stateId", "string", c.state_ids[i].text());
    probability_field(c.initial_weights[i]);
    out.object_end(2);
  }
  out.array_end(c.state_ids.size());
  out.field_end();
  out.object_end(5);
}

}  // namespace Configuration_events
