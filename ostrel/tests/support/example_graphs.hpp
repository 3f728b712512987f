#pragma once
// The example chains of the analysis operations as graph arguments, and helpers to run an
// operation through the dispatcher and read a path inside its result document.
//
//   t doc = run("MarkovChainAnalysis.analyzeChain", {example("C2")});
//   EXPECT_EQ(show(at(doc, {"positiveReturnTimes", "0", "value"})), "3");

#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../support.hpp"

namespace test_support {

// One transition: from, to, weight text ("1/2").
struct arc {
  std::string from, to, weight;
};

// A directed graph argument with these node ids (in this order) and one edge per arc.
inline t graph(const std::vector<std::string>& ids, const std::vector<arc>& arcs) {
  Canonical_value::Array nodes, edges;
  for (const auto& id : ids) nodes.items.push_back(Obj({{"id", S(id)}}));
  int k = 0;
  for (const auto& a : arcs) {
    edges.items.push_back(Obj({{"id", S("e" + std::to_string(k++))},
                               {"from", S(a.from)},
                               {"to", S(a.to)},
                               {"weight", S(a.weight)}}));
  }
  return Obj({{"nodes", std::move(nodes)}, {"edges", std::move(edges)}, {"mode", S("directed")}});
}

// The uniform walk on an undirected graph given by its edges.
inline t uniform_walk(const std::vector<std::string>& ids, const std::vector<std::pair<std::string, std::string>>& links) {
  std::map<std::string, int> degree;
  for (const auto& [a, b] : links) ++degree[a], ++degree[b];
  std::vector<arc> arcs;
  for (const auto& [a, b] : links) {
    arcs.push_back({a, b, "1/" + std::to_string(degree[a])});
    arcs.push_back({b, a, "1/" + std::to_string(degree[b])});
  }
  return graph(ids, arcs);
}

// The lazy walk on the d-cube holding h and flipping each coordinate with (1 − h)/d; state ids
// are the labels "00…0" … "11…1".
inline t hypercube_walk(int d, const std::string& holding, const std::string& flip) {
  std::vector<std::string> ids;
  for (int x = 0; x < (1 << d); ++x) {
    std::string label;
    for (int k = d - 1; k >= 0; --k) label += ((x >> k) & 1) ? '1' : '0';
    ids.push_back(label);
  }
  std::vector<arc> arcs;
  for (const auto& id : ids) {
    arcs.push_back({id, id, holding});
    for (int k = 0; k < d; ++k) {
      std::string other = id;
      other[static_cast<std::size_t>(k)] = id[static_cast<std::size_t>(k)] == '0' ? '1' : '0';
      arcs.push_back({id, other, flip});
    }
  }
  return graph(ids, arcs);
}

// C2, FL, GR, G4, BD3, K3, DC3, DC4, Q2, Q3, HT, ES, RT, KC, CO, CD, and ONE (a single state
// with its loop).
inline t example(const std::string& name) {
  static const std::map<std::string, t> examples = {
      {"C2", graph({"a", "b"}, {{"a", "a", "1/2"}, {"a", "b", "1/2"}, {"b", "a", "1/4"}, {"b", "b", "3/4"}})},
      {"FL", graph({"a", "b"}, {{"a", "b", "1"}, {"b", "a", "1"}})},
      {"GR", graph({"l", "m", "r"}, {{"l", "l", "1"}, {"m", "l", "1/2"}, {"m", "r", "1/2"}, {"r", "r", "1"}})},
      {"G4", graph({"g0", "g1", "g2", "g3"}, {{"g0", "g0", "1"},
                                              {"g1", "g0", "1/3"},
                                              {"g1", "g2", "2/3"},
                                              {"g2", "g1", "1/3"},
                                              {"g2", "g3", "2/3"},
                                              {"g3", "g3", "1"}})},
      {"BD3", graph({"a", "b", "c"}, {{"a", "a", "1/2"},
                                      {"a", "b", "1/2"},
                                      {"b", "a", "1/4"},
                                      {"b", "b", "1/2"},
                                      {"b", "c", "1/4"},
                                      {"c", "b", "1/2"},
                                      {"c", "c", "1/2"}})},
      {"K3", graph({"a", "b", "c"}, {{"a", "b", "1/2"},
                                     {"a", "c", "1/2"},
                                     {"b", "a", "1/2"},
                                     {"b", "c", "1/2"},
                                     {"c", "a", "1/2"},
                                     {"c", "b", "1/2"}})},
      {"DC3", graph({"a", "b", "c"}, {{"a", "b", "1"}, {"b", "c", "1"}, {"c", "a", "1"}})},
      {"DC4", graph({"a", "b", "c", "d"}, {{"a", "b", "1"}, {"b", "c", "1"}, {"c", "d", "1"}, {"d", "a", "1"}})},
      {"Q2", graph({"a", "b", "c", "d"}, {{"a", "a", "1/2"}, {"a", "b", "1/4"}, {"a", "d", "1/4"},
                                          {"b", "b", "1/2"}, {"b", "a", "1/4"}, {"b", "c", "1/4"},
                                          {"c", "c", "1/2"}, {"c", "b", "1/4"}, {"c", "d", "1/4"},
                                          {"d", "d", "1/2"}, {"d", "c", "1/4"}, {"d", "a", "1/4"}})},
      {"Q3", hypercube_walk(3, "1/3", "2/9")},
      {"HT", graph({"s", "A", "B", "C"}, {{"s", "A", "1"},
                                          {"A", "s", "1/2"},
                                          {"A", "B", "1/2"},
                                          {"B", "A", "1/2"},
                                          {"B", "C", "1/2"},
                                          {"C", "C", "1"}})},
      {"ES", graph({"A", "B", "C", "T"},
                   {{"A", "B", "1"}, {"B", "C", "1"}, {"C", "A", "1/2"}, {"C", "T", "1/2"}, {"T", "T", "1"}})},
      {"RT", graph({"s", "a", "b", "c"},
                   {{"s", "a", "1"}, {"a", "s", "1/2"}, {"a", "b", "1/2"}, {"b", "c", "1"}, {"c", "s", "1"}})},
      {"KC", graph({"a", "b", "c", "d"}, {{"a", "c", "1"},
                                          {"b", "c", "1/2"},
                                          {"b", "d", "1/2"},
                                          {"c", "a", "1/3"},
                                          {"c", "b", "1/3"},
                                          {"c", "d", "1/3"},
                                          {"d", "b", "1/2"},
                                          {"d", "c", "1/2"}})},
      {"CO", graph({"A", "B", "C", "D", "E"},
                   {{"A", "C", "1"}, {"B", "C", "1"}, {"C", "D", "1"}, {"D", "E", "1"}, {"E", "C", "1"}})},
      {"CD", uniform_walk({"a", "b", "c", "d", "e", "f", "g", "h", "i"},
                          {{"a", "b"}, {"a", "c"}, {"a", "d"}, {"a", "e"}, {"b", "c"}, {"b", "d"}, {"b", "e"},
                           {"c", "d"}, {"c", "e"}, {"d", "e"}, {"f", "g"}, {"f", "h"}, {"f", "i"}, {"g", "h"},
                           {"g", "i"}, {"h", "i"}, {"a", "f"}})},
      {"ONE", graph({"a"}, {{"a", "a", "1"}})},
  };
  auto found = examples.find(name);
  if (found == examples.end()) throw std::out_of_range("no example chain " + name);
  return found->second;
}

// The result of an operation called through the dispatcher (compatibility errors propagate).
inline t run(const std::string& operation, std::vector<t> args) {
  Callback_runtime::t runtime;
  return Canonical_value::settled(Compat_dispatch::invoke(runtime, operation, args));
}

// The value at a path of field names and array positions ("0", "1", ...); Undefined when the
// path leads nowhere.
inline t at(const t& doc, const std::vector<std::string>& path) {
  const t* v = &doc;
  for (const auto& step : path) {
    if (const auto* a = v->as<Canonical_value::Array>()) {
      std::size_t i = std::stoul(step);
      if (i >= a->items.size()) return U();
      v = &a->items[i];
    } else if (const t* f = Canonical_value::object_field(step, *v)) {
      v = f;
    } else {
      return U();
    }
  }
  return *v;
}

// The field names of an Object, in order, joined with commas.
inline std::string keys(const t& doc) {
  std::string out;
  if (const auto* o = doc.as<Canonical_value::Object>()) {
    for (const auto& [name, value] : o->fields) out += (out.empty() ? "" : ",") + name;
  }
  return out;
}

}  // namespace test_support
