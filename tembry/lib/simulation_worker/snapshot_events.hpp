#pragma once
// A run's snapshot handed to a rapidjson handler as the events of its canonical value, the
// same events `Canonical_value::write(value_of_snapshot(Simulator::snapshot(run)))` hands it,
// without making the snapshot or its value: a state's entry costs its few dozen bytes of text.
// Every advance answers with its run's snapshot, whose visit counts list every state.

#include <charconv>
#include <string_view>

#include "compatibility/canonical_value.hpp"
#include "simulation/simulator.hpp"
#include "simulation_worker/simulation_worker_api.hpp"

namespace Snapshot_events {

template <class Handler>
void write(const Simulator::t& run, Handler& h) {
  const auto key = [&](std::string_view name) { h.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()), false); };
  const auto literal = [&](std::string_view s) { h.String(s.data(), static_cast<rapidjson::SizeType>(s.size()), false); };
  const auto text = [&](std::string_view s) { h.String(s.data(), static_cast<rapidjson::SizeType>(s.size()), true); };
  // {"$type":"<tag>","value":"<text>"}
  const auto scalar = [&](std::string_view tag, std::string_view value) {
    h.StartObject();
    key("$type");
    literal(tag);
    key("value");
    text(value);
    h.EndObject(2);
  };
  const auto field_start = [&](std::string_view name) {
    h.StartArray();
    text(name);
  };
  const auto field_end = [&] { h.EndArray(2); };

  const Simulator::configuration& c = *run.configuration;
  h.StartObject();
  key("$type");
  literal("object");
  key("fields");
  h.StartArray();
  field_start("time");
  scalar("bigint", run.time.get_str());
  field_end();
  field_start("initialStateId");
  scalar("string", c.state_ids[run.initial_index].text());
  field_end();
  field_start("currentStateId");
  scalar("string", c.state_ids[run.current_index].text());
  field_end();
  field_start("lastTransition");
  if (const auto last = Simulator::last_event(run)) {
    Canonical_value::write(Simulation_worker_api::value_of_transition(*last), h);
  } else {
    h.StartObject();
    key("$type");
    literal("null");
    h.EndObject(1);
  }
  field_end();
  field_start("visitCounts");
  h.StartObject();
  key("$type");
  literal("array");
  key("items");
  h.StartArray();
  char digits[24];
  for (std::size_t i = 0; i < c.state_ids.size(); ++i) {
    h.StartObject();
    key("$type");
    literal("object");
    key("fields");
    h.StartArray();
    field_start("stateId");
    scalar("string", c.state_ids[i].text());
    field_end();
    field_start("count");
    if (const auto word = run.visits.word(i)) {
      const auto end = std::to_chars(digits, digits + sizeof digits, *word).ptr;
      scalar("bigint", std::string_view(digits, static_cast<std::size_t>(end - digits)));
    } else {
      scalar("bigint", run.visits.count(i).get_str());
    }
    field_end();
    h.EndArray(2);
    h.EndObject(2);
  }
  h.EndArray(static_cast<rapidjson::SizeType>(c.state_ids.size()));
  h.EndObject(2);
  field_end();
  h.EndArray(5);
  h.EndObject(2);
}

}  // namespace Snapshot_events
