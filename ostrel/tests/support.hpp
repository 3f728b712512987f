#pragma once
// Small helpers for the engine's tests: building canonical values tersely, showing results
// compactly, running operations through the dispatcher and running the real program.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compatibility/callback_runtime.hpp"
#include "compatibility/canonical_value.hpp"
#include "compatibility/compat_dispatch.hpp"
#include "compatibility/compat_error.hpp"

namespace test_support {

using Canonical_value::t;

inline t U() { return Canonical_value::Undefined{}; }
inline t N() { return Canonical_value::Null{}; }
inline t B(bool b) { return Canonical_value::Boolean{b}; }
inline t S(const std::string& s) { return Canonical_value::String{s}; }
inline t Z(const char* z) { return Canonical_value::Bigint{mpz_class(z)}; }
inline t Q(const char* text) {
  mpq_class v(text);
  v.canonicalize();
  return Canonical_value::Rational{Exact_rational::t::of_canonical(v)};
}
// A Number from its canonical text ("NaN", "-0", "0.5", "1e+21").
inline t Num(const std::string& text) {
  Json_text::document d;
  d.Parse(("{\"$type\":\"number\",\"value\":\"" + text + "\"}").c_str());
  auto r = Canonical_value::of_json(d);
  if (!r) {
    std::fprintf(stderr, "not a canonical number text: %s\n", text.c_str());
    std::abort();
  }
  return r.value();
}
inline t Arr(std::initializer_list<t> items) { return Canonical_value::Array{std::vector<t>(items)}; }
inline t Obj(std::initializer_list<std::pair<const char*, t>> fields) {
  Canonical_value::Object o;
  for (const auto& [n, v] : fields) o.fields.emplace_back(n, v);
  return o;
}

// 1/2 for rationals, 5n for big integers, #0.5 for numbers, "x" for strings.
inline std::string show(const t& v) {
  using namespace Canonical_value;
  if (v.is<Null>()) return "null";
  if (v.is<Undefined>()) return "undefined";
  if (auto b = v.as<Boolean>()) return b->value ? "true" : "false";
  if (auto s = v.as<String>()) return "\"" + s->value + "\"";
  if (auto n = v.as<Number>()) return "#" + number_text(n->value);
  if (auto z = v.as<Bigint>()) return z->value.get_str() + "n";
  if (auto q = v.as<Rational>()) return Exact_rational::to_weight_text(q->value);
  if (auto p = v.as<Rational_with_coprime_proof>()) return p->numerator() + "/" + p->denominator() + "!" + p->coprime_inverse();
  std::string out;
  if (auto a = v.as<Array>()) {
    for (const auto& item : a->items) out += (out.empty() ? "" : ",") + show(item);
    return "[" + out + "]";
  }
  for (const auto& [name, item] : v.as<Object>()->fields) out += (out.empty() ? "" : ",") + name + ":" + show(item);
  return "{" + out + "}";
}

// The result shown, or "Name: message" for a compatibility error.
inline std::string call(const std::string& operation, std::vector<t> args) {
  Callback_runtime::t runtime;
  try {
    return show(Canonical_value::settled(Compat_dispatch::invoke(runtime, operation, args)));
  } catch (const Compat_error::Raised& e) {
    return e.error.name.value_or("?") + ": " + e.error.message;
  }
}

// One operation call and its expected result as `call` shows it.
struct op_case {
  std::string operation;
  std::vector<t> args;
  std::string expected;
};

// Runs each case through the dispatcher with the name prefix put in front of its operation.
inline void run_cases(const std::string& prefix, const std::vector<op_case>& cases);

struct process_result {
  int status;
  std::string out, err;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs build/bin/<program> with the arguments and the given standard input.
inline process_result run_program(const std::string& program, const std::string& arguments, const std::string& input) {
  const char* bin = std::getenv("ZELVORA_BIN");
  std::string dir = bin ? bin : "build/bin";
  char pattern[] = "/tmp/ostrel-test-XXXXXX";
  std::string base = mkdtemp(pattern);
  { std::ofstream(base + "/in", std::ios::binary) << input; }
  std::string command = "'" + dir + "/" + program + "' " + arguments + " < " + base + "/in > " + base + "/out 2> " +
                        base + "/err";
  int status = std::system(command.c_str());
  process_result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(base + "/out"), read_file(base + "/err")};
  std::system(("rm -rf " + base).c_str());
  return r;
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) out.push_back(line);
  return out;
}

}  // namespace test_support

#include <gtest/gtest.h>

inline void test_support::run_cases(const std::string& prefix, const std::vector<op_case>& cases) {
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += show(a) + " ";
    EXPECT_EQ(call(prefix + c.operation, c.args), c.expected) << c.operation << " " << shown;
  }
}
