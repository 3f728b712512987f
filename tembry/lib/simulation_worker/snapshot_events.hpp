#pragma once
// A run's snapshot handed to a rapidjson handler as the events of its canonical value, the
// same events `Canonical_value::write(value_of_snapshot(Simulator::snapshot(run)))` hands it,
// without making the snapshot or its value: a state's entry costs its few dozen bytes of text.
// Every advance answers with its run's snapshot, whose visit counts list every state.

#include <charconv>
#include <functional>
#include <string_view>

#include "compatibility/canonical_value.hpp"
#include "simulation/simulator.hpp"
#include "simulation_worker/canonical_events.hpp"
#include "simulation_worker/configuration_events.hpp"
#include "simulation_worker/simulation_worker_api.hpp"

namespace Snapshot_events {

template <class Handler>
void write(const Simulator::t& run, Handler& h) {
  Canonical_events::writer<Handler> out(h);
  const auto scalar_field = [&](std::string_view name, std::string_view tag, std::string_view value) {
    out.field_start(name);
    out.scalar(tag, value);
    out.field_end();
  };
  const Simulator::configuration& c = *run.configuration;
  out.object_start();
  scalar_field("time", "bigint", run.time.get_str());
  scalar_field("initialStateId", "string", c.state_ids[run.initial_index].text());
  scalar_field("currentStateId", "string", c.state_ids[run.current_index].text());
  out.field_start("lastTransition");
  if (const auto last = Simulator::last_event(run))
    Canonical_value::write(Simulation_worker_api::value_of_transition(*last), h);
  else
    out.null();
  out.field_end();
  out.field_start("visitCounts");
  out.array_start();
  const std::size_t states = c.state_ids.size();
  if constexpr (requires { h.raw_values(states, rapidjson::kObjectType, [](const std::function<void(std::string_view)>&) {}); }) {
    // As texts, a block of states at a time: a large chain's counts are tens of megabytes.
    h.raw_values(states, rapidjson::kObjectType, [&](const std::function<void(std::string_view)>& put) {
      Configuration_events::list_text(
          states, [&](Configuration_events::item_text& t, std::size_t i) { t.visit_count(c, i, run.visits); }, put);
    });
  } else {
    char digits[24];
    for (std::size_t i = 0; i < states; ++i) {
      out.object_start();
      scalar_field("stateId", "string", c.state_ids[i].text());
      if (const auto word = run.visits.word(i)) {
        const auto end = std::to_chars(digits, digits + sizeof digits, *word).ptr;
        scalar_field("count", "bigint", std::string_view(digits, static_cast<std::size_t>(end - digits)));
      } else {
        scalar_field("count", "bigint", run.visits.count(i).get_str());
      }
      out.object_end(2);
    }
  }
  out.array_end(states);
  out.field_end();
  out.object_end(5);
}

}  // namespace Snapshot_events
