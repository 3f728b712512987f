#pragma once
// A run's configuration handed to a rapidjson handler as the events of its canonical value, the
// same events `Canonical_value::write(value_of_configuration(c))` hands it, without making the
// value: a create answers with its run's configuration, which lists every transition, and the
// value of a chain of millions of edges would take gigabytes beside the run. A handler that
// takes values as text (`raw_values`) is handed each list as its items' texts instead, the text
// those events write: a million-state chain's lists are millions of such items.

#include <rapidjson/rapidjson.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "simulation/simulator.hpp"
#include "simulation_worker/canonical_events.hpp"

namespace Configuration_events {

// The chain's distinct weights, each as its two decimal texts.
using weight_texts = std::vector<std::pair<std::string, std::string>>;

inline weight_texts texts_of_weights(const Simulator::configuration& c) {
  weight_texts weights;
  weights.reserve(c.transitions.weights.size());
  for (const auto& q : c.transitions.weights) weights.emplace_back(q.num().get_str(), q.den().get_str());
  return weights;
}

// The events of one item of each list: a state ID, a transition, a starting probability.
template <class Handler>
void write_state_id(const Simulator::configuration& c, std::size_t i, Handler& h) {
  Canonical_events::writer<Handler>(h).scalar("string", c.state_ids[i].text());
}

template <class Handler>
void write_probability_field(const std::pair<std::string, std::string>& weight, Canonical_events::writer<Handler>& out) {
  out.field_start("probability");
  out.rational(weight.first, weight.second);
  out.field_end();
}

template <class Handler>
void write_string_field(std::string_view name, std::string_view text, Canonical_events::writer<Handler>& out) {
  out.field_start(name);
  out.scalar("string", text);
  out.field_end();
}

template <class Handler>
void write_transition(const Simulator::configuration& c, std::size_t e, const weight_texts& weights, Handler& h) {
  Canonical_events::writer<Handler> out(h);
  const Simulator::edge_table& edges = c.transitions;
  out.object_start();
  write_string_field("edgeId", edges.id(e), out);
  write_string_field("fromStateId", c.state_ids[edges.from[e]].text(), out);
  write_string_field("toStateId", c.state_ids[edges.to[e]].text(), out);
  write_probability_field(weights[edges.weight[e]], out);
  out.object_end(4);
}

template <class Handler>
void write_start_entry(const Simulator::configuration& c, std::size_t i, const weight_texts& weights, Handler& h) {
  Canonical_events::writer<Handler> out(h);
  out.object_start();
  write_string_field("stateId", c.state_ids[i].text(), out);
  write_probability_field(weights[c.initial_weights[i]], out);
  out.object_end(2);
}

// The same items as texts, appended to `out`.
class item_text {
 public:
  void state_id(const Simulator::configuration& c, std::size_t i) {
    text_ += std::string_view(R"({"$type":"string","value":)");
    quoted(c.state_ids[i].text());
    text_ += '}';
  }
  void transition(const Simulator::configuration& c, std::size_t e, const weight_texts& weights) {
    const Simulator::edge_table& edges = c.transitions;
    text_ += std::string_view(R"({"$type":"object","fields":[["edgeId",{"$type":"string","value":)");
    quoted(edges.id(e));
    text_ += std::string_view(R"(}],["fromStateId",{"$type":"string","value":)");
    quoted(c.state_ids[edges.from[e]].text());
    text_ += std::string_view(R"(}],["toStateId",{"$type":"string","value":)");
    quoted(c.state_ids[edges.to[e]].text());
    text_ += std::string_view("}],");
    probability(weights[edges.weight[e]]);
    text_ += std::string_view("]}");
  }
  void start_entry(const Simulator::configuration& c, std::size_t i, const weight_texts& weights) {
    text_ += std::string_view(R"({"$type":"object","fields":[["stateId",{"$type":"string","value":)");
    quoted(c.state_ids[i].text());
    text_ += std::string_view("}],");
    probability(weights[c.initial_weights[i]]);
    text_ += std::string_view("]}");
  }
  // A run's visit count of state i, as a snapshot lists it.
  void visit_count(const Simulator::configuration& c, std::size_t i, const Visit_counts::t& visits) {
    text_ += std::string_view(R"({"$type":"object","fields":[["stateId",{"$type":"string","value":)");
    quoted(c.state_ids[i].text());
    text_ += std::string_view(R"(}],["count",{"$type":"bigint","value":")");
    if (const auto word = visits.word(i)) {
      char digits[24];
      text_.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, *word).ptr - digits));
    } else {
      text_ += visits.count(i).get_str();
    }
    text_ += std::string_view(R"("}]]})");
  }
  // The comma between two items of a list.
  void separator() { text_ += ','; }
  std::string_view text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  void probability(const std::pair<std::string, std::string>& weight) {
    text_ += std::string_view(R"(["probability",{"$type":"rational","numerator":)");
    quoted(weight.first);
    text_ += std::string_view(R"(,"denominator":)");
    quoted(weight.second);
    text_ += std::string_view("}]");
  }
  // A string as the handlers write it: as it stands, or escaped by rapidjson's own writer.
  void quoted(std::string_view s) {
    // Without a branch per byte, so that the compiler checks the text in a few vector steps.
    unsigned char escaped_byte = 0;
    for (const char c : s) {
      const auto byte = static_cast<unsigned char>(c);
      escaped_byte |= static_cast<unsigned char>((byte < 0x20) | (c == '"') | (c == '\\'));
    }
    if (!escaped_byte) {
      text_ += '"';
      text_ += s;
      text_ += '"';
      return;
    }
    rapidjson::StringBuffer escaped;
    rapidjson::Writer<rapidjson::StringBuffer> writer(escaped);
    writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    text_.append(escaped.GetString(), escaped.GetSize());
  }

  std::string text_;
};

// The texts of a list's `count` items, each made by `item(text, i)`, joined by commas and handed
// to `put` a block at a time, in order. A long list's blocks are made by a few threads side by
// side, the caller's among them, each handing its block to `put` itself in its turn: a
// million-state chain's lists are gigabytes of text, which one thread makes more slowly than a
// pipe takes it. A block is small enough to stay in its maker's cache until it is put, and each
// maker's text keeps its memory from block to block, so no block's bytes are new pages.
template <class Item>
void list_text(std::size_t count, const Item& item, const std::function<void(std::string_view)>& put) {
  constexpr std::size_t block = std::size_t{1} << 11;
  constexpr std::size_t makers = 4;
  const auto make = [&item, count](item_text& text, std::size_t first) {
    text.clear();
    for (std::size_t i = first; i < std::min(count, first + block); ++i) {
      if (i > 0) text.separator();
      item(text, i);
    }
  };
  if (count <= block) {
    item_text text;
    make(text, 0);
    return put(text.text());
  }
  const std::size_t blocks = (count + block - 1) / block;
  std::mutex mutex;
  std::condition_variable turned;
  std::size_t turn = 0;  // the block to be put next
  std::exception_ptr failure;
  // The makers begin once it is known how many there are: a thread the system refuses leaves
  // its blocks to the others.
  std::size_t team = 0;
  const auto work = [&](std::size_t first_block) {
    {
      std::unique_lock lock(mutex);
      turned.wait(lock, [&] { return team != 0; });
    }
    item_text text;
    for (std::size_t b = first_block; b < blocks; b += team) {
      try {
        make(text, b * block);
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
      }
      {
        std::unique_lock lock(mutex);
        turned.wait(lock, [&] { return turn == b || failure; });
        if (failure) break;
      }
      // Only the block whose turn it is gets here, so `put` is called by one thread at a time.
      try {
        put(text.text());
      } catch (...) {
        std::lock_guard lock(mutex);
        failure = std::current_exception();
      }
      std::lock_guard lock(mutex);
      ++turn;
      turned.notify_all();
      if (failure) break;
    }
    std::lock_guard lock(mutex);
    turned.notify_all();
  };
  std::vector<std::thread> others;
  others.reserve(makers - 1);
  try {
    for (std::size_t m = 1; m < std::min(makers, blocks); ++m) others.emplace_back(work, m);
  } catch (const std::system_error&) {
  }
  {
    std::lock_guard lock(mutex);
    team = others.size() + 1;
  }
  turned.notify_all();
  work(0);
  for (std::thread& other : others) other.join();
  if (failure) std::rethrow_exception(failure);
}

template <class Handler>
void write(const Simulator::configuration& c, Handler& h) {
  Canonical_events::writer<Handler> out(h);
  const weight_texts weights = texts_of_weights(c);
  const auto scalar_field = [&](std::string_view name, std::string_view tag, std::string_view value) {
    out.field_start(name);
    out.scalar(tag, value);
    out.field_end();
  };
  // A list's items as their events, or as one run of texts when the handler takes that.
  const auto list = [&](std::string_view name, std::size_t count, auto&& as_events, auto&& as_text) {
    out.field_start(name);
    out.array_start();
    if constexpr (requires { h.raw_values(count, rapidjson::kObjectType, [](const std::function<void(std::string_view)>&) {}); }) {
      h.raw_values(count, rapidjson::kObjectType,
                   [&](const std::function<void(std::string_view)>& put) { list_text(count, as_text, put); });
    } else {
      for (std::size_t i = 0; i < count; ++i) as_events(i);
    }
    out.array_end(count);
    out.field_end();
  };

  out.object_start();
  scalar_field("seed", "bigint", c.seed.get_str());
  scalar_field("rngAlgorithm", "string", c.rng_algorithm);
  list("stateIds", c.state_ids.size(), [&](std::size_t i) { write_state_id(c, i, h); },
       [&](item_text& t, std::size_t i) { t.state_id(c, i); });
  list("transitions", c.transitions.size(), [&](std::size_t e) { write_transition(c, e, weights, h); },
       [&](item_text& t, std::size_t e) { t.transition(c, e, weights); });
  list("startingDistribution", c.state_ids.size(), [&](std::size_t i) { write_start_entry(c, i, weights, h); },
       [&](item_text& t, std::size_t i) { t.start_entry(c, i, weights); });
  out.object_end(5);
}

}  // namespace Configuration_events
