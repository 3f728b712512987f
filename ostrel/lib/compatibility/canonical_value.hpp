#pragma once
// Canonical values: the tagged data model of every argument and result on the protocols.
// Exact rationals and big integers travel without loss, numbers have one text per double
// (NaN, the infinities and negative zero included), null and undefined stay apart, objects and
// arrays keep their order.

#include <gmpxx.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "compatibility/graph_argument.hpp"
#include "compatibility/json_text.hpp"
#include "compatibility/streamed_value.hpp"
#include "foundation/exact_rational.hpp"
#include "foundation/result.hpp"

namespace Canonical_value {

// The number payload: four special values, or a finite double.
struct number {
  enum kind_t { NaN, Infinity, Negative_infinity, Negative_zero, Finite };
  kind_t kind = Finite;
  double finite = 0;  // meaningful for Finite only

  // The case of a double: NaN, an infinity, -0.0 (by its bits) or Finite.
  static number of_double(double d);
  double to_double() const;
  friend bool operator==(const number&, const number&);
};

struct t;
using field = std::pair<std::string, t>;

struct Null {};
struct Undefined {};
struct Boolean { bool value; };
struct String { std::string value; };
struct Number { number value; };
struct Bigint { mpz_class value; };
struct Rational { Exact_rational::t value; };
// Large and rare (matrix powers from the native kernel): the three texts are kept apart and
// shared by copies, so that they do not widen every value.
class Rational_with_coprime_proof {
 public:
  Rational_with_coprime_proof(std::string numerator, std::string denominator, std::string coprime_inverse)
      : texts_(std::make_shared<const texts>(
            texts{std::move(numerator), std::move(denominator), std::move(coprime_inverse)})) {}
  const std::string& numerator() const { return texts_->numerator; }
  const std::string& denominator() const { return texts_->denominator; }
  const std::string& coprime_inverse() const { return texts_->coprime_inverse; }

 private:
  struct texts {
    std::string numerator, denominator, coprime_inverse;
  };
  std::shared_ptr<const texts> texts_;
};
struct Array { std::vector<t> items; };
struct Object { std::vector<field> fields; };

// A graph argument read straight off a request line (`Graph_argument`) stands for the Object it
// expands to: only the analyses that build their chain from it take it as it is, and every other
// use of it is the use of that Object. A large result made as it is written (`Streamed_value`)
// stands likewise for the value it describes.
using variant = std::variant<Null, Undefined, Boolean, String, Number, Bigint, Rational,
                             Rational_with_coprime_proof, Array, Object, Graph_argument, Streamed_value>;

struct t {
  variant v;

  t() : v(Undefined{}) {}
  template <class C, class = std::enable_if_t<!std::is_same_v<std::decay_t<C>, t>>>
  t(C&& c) : v(std::forward<C>(c)) {}

  template <class C> const C* as() const { return std::get_if<C>(&v); }
  template <class C> bool is() const { return std::holds_alternative<C>(v); }
};

// Shorthands for building values.
t string(std::string_view s);
t number_of(double d);  // Number of a double, by `number::of_double`
t rational(const Exact_rational::t& q);
t bigint(const mpz_class& z);

// Deepest Array/Object nesting accepted by `of_json`.
inline constexpr int max_depth = 256;

std::string number_text(const number& n);

// Hands the value's canonical JSON to a rapidjson handler as events: a writer writes its text
// without a document being built, a document builds it (`to_json`).
template <class Handler>
void write(const t& v, Handler& h);

Json_text::value to_json(const t& v, Json_text::allocator& a);
Result::t<t> of_json(const Json_text::value& json);
// The scalar payloads as `of_json` reads them from their texts, with its messages.
Result::t<t> number_of_text(std::string_view text);
Result::t<t> bigint_of_text(std::string_view text);
Result::t<t> rational_of_texts(std::string_view numerator, std::string_view denominator);

bool equal(const t& a, const t& b);
// The same value with each streamed part (`Streamed_value`) made into the value it stands for,
// for a reader that walks a result's Arrays and Objects.
t settled(const t& v);
// The first field with that name.
const t* object_field(std::string_view name, const std::vector<field>& fields);
// Same, on any value: nothing unless it is an Object.
const t* object_field(std::string_view name, const t& v);
bool decimal_integer(std::string_view text);

std::string normalize_exponent(const std::string& s);
std::string shortest_roundtrip(double d);
std::string fixed_of_scientific(const std::string& s);
std::string default_finite_number_string(double d);

// The handler's events of the shapes a streamed value's source describes: the same events
// `write` hands it for the canonical value they make.
template <class Handler>
class handler_emitter final : public Streamed_value::emitter {
 public:
  explicit handler_emitter(Handler& h) : h_(h) {}

  void start_object() override { open("object", "fields"); }
  void field(std::string_view name) override {
    close_field();
    h_.StartArray();
    h_.String(name.data(), static_cast<rapidjson::SizeType>(name.size()), true);
    open_.back().in_field = true;
  }
  void end_object() override {
    close_field();
    close();
  }
  void start_array() override { open("array", "items"); }
  void end_array() override { close(); }
  void string(std::string_view text) override {
    count();
    tag("string");
    key("value");
    h_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()), true);
    h_.EndObject(2);
  }
  void rational(const mpz_class& numerator, const mpz_class& denominator) override {
    count();
    tag("rational");
    key("numerator");
    const std::string n = numerator.get_str(), d = denominator.get_str();
    h_.String(n.data(), static_cast<rapidjson::SizeType>(n.size()), true);
    key("denominator");
    h_.String(d.data(), static_cast<rapidjson::SizeType>(d.size()), true);
    h_.EndObject(3);
  }
  void boolean(bool value) override {
    count();
    tag("boolean");
    key("value");
    h_.Bool(value);
    h_.EndObject(2);
  }
  void value(const t& v) override {
    count();
    write(v, h_);
  }

 private:
  struct level {
    rapidjson::SizeType members = 0;
    bool in_field = false;
  };
  void key(std::string_view name) { h_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()), false); }
  void tag(std::string_view name) {
    h_.StartObject();
    key("$type");
    h_.String(name.data(), static_cast<rapidjson::SizeType>(name.size()), false);
  }
  // A value in the open Array, or the value of the open Object's field.
  void count() {
    if (!open_.empty() && !open_.back().in_field) ++open_.back().members;
  }
  void open(std::string_view type, std::string_view list) {
    count();
    tag(type);
    key(list);
    h_.StartArray();
    open_.push_back({});
  }
  void close_field() {
    if (open_.empty() || !open_.back().in_field) return;
    h_.EndArray(2);
    open_.back().in_field = false;
    ++open_.back().members;
  }
  void close() {
    h_.EndArray(open_.back().members);
    h_.EndObject(2);
    open_.pop_back();
  }

  Handler& h_;
  std::vector<level> open_;
};

template <class Handler>
void write(const t& v, Handler& h) {
  // Keys and tags are literals, which a document may refer to; every other text is copied.
  const auto key = [&](std::string_view name) { h.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()), false); };
  const auto text = [&](std::string_view s) { h.String(s.data(), static_cast<rapidjson::SizeType>(s.size()), true); };
  const auto member = [&](std::string_view name, std::string_view s) {
    key(name);
    text(s);
  };
  const auto tag = [&](std::string_view name) {
    key("$type");
    h.String(name.data(), static_cast<rapidjson::SizeType>(name.size()), false);
  };
  if (const auto* graph = v.as<Graph_argument>()) {
    write(graph->expanded(), h);
    return;
  }
  if (const auto* streamed = v.as<Streamed_value>()) {
    handler_emitter<Handler> events(h);
    streamed->emit(events);
    return;
  }
  h.StartObject();
  rapidjson::SizeType members = 2;
  std::visit(
      [&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, Null>) {
          tag("null");
          members = 1;
        } else if constexpr (std::is_same_v<C, Undefined>) {
          tag("undefined");
          members = 1;
        } else if constexpr (std::is_same_v<C, Boolean>) {
          tag("boolean");
          key("value");
          h.Bool(c.value);
        } else if constexpr (std::is_same_v<C, String>) {
          tag("string");
          member("value", c.value);
        } else if constexpr (std::is_same_v<C, Number>) {
          tag("number");
          member("value", number_text(c.value));
        } else if constexpr (std::is_same_v<C, Bigint>) {
          tag("bigint");
          member("value", c.value.get_str());
        } else if constexpr (std::is_same_v<C, Rational>) {
          tag("rational");
          member("numerator", c.value.num().get_str());
          member("denominator", c.value.den().get_str());
          members = 3;
        } else if constexpr (std::is_same_v<C, Rational_with_coprime_proof>) {
          tag("rational-with-coprime-proof");
          member("numerator", c.numerator());
          member("denominator", c.denominator());
          member("coprimeInverse", c.coprime_inverse());
          members = 4;
        } else if constexpr (std::is_same_v<C, Graph_argument> || std::is_same_v<C, Streamed_value>) {
          // written above, as the value it stands for
        } else if constexpr (std::is_same_v<C, Array>) {
          tag("array");
          key("items");
          h.StartArray();
          for (const t& item : c.items) write(item, h);
          h.EndArray(static_cast<rapidjson::SizeType>(c.items.size()));
        } else {
          tag("object");
          key("fields");
          h.StartArray();
          for (const auto& [name, item] : c.fields) {
            h.StartArray();
            text(name);
            write(item, h);
            h.EndArray(2);
          }
          h.EndArray(static_cast<rapidjson::SizeType>(c.fields.size()));
        }
      },
      v.v);
  h.EndObject(members);
}

}  // namespace Canonical_value
