/*
 * Converts canonical values between tagged JSON and memory, compares them, and fixes the one
 * spelling of each finite number. Reading goes through decode, which picks a decoder by tag and
 * recurses for arrays and objects; bad input comes back as a Result error that stops the whole
 * read. Number texts are checked by formatting the parsed double again with
 * default_finite_number_string, which number_text also uses for output, so reading and writing
 * agree. Values that stand for others, such as streamed ones, are expanded where they are
 * compared.
 */
#include "compatibility/canonical_value.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Canonical_value {

namespace {

using Json_text::allocator;
using Json_text::value;

// Succeeds when the whole text is one number within the range of a double: 12x leaves a rest and
// fails, and 1e400 is out of range and fails. The result does not depend on the locale.
bool read_double(std::string_view s, double& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
  return ec == std::errc() && end == s.data() + s.size();
}

// Unlike ==, this tells 0 from -0.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Uses the stored length, so a string with a zero byte inside is kept whole. The view is good for
// as long as the JSON value lives.
std::string_view json_string(const value& v) { return {v.GetString(), v.GetStringLength()}; }

// Declared ahead because it and the decoders for arrays and objects call each other.
Result::t<t> decode(const value& json, int depth);

Result::t<t> decode_number(const value* field) {
  if (field == nullptr || !field->IsString()) {
    return Result::error(std::string("Canonical number values must be nonempty strings."));
  }
  return number_of_text(json_string(*field));
}

Result::t<t> decode_rational(const value& json) {
  const value* n = Json_text::field(json, "numerator");
  const value* d = Json_text::field(json, "denominator");
  if (n == nullptr || d == nullptr || !n->IsString() || !d->IsString()) {
    return Result::error(std::string("Canonical rational components must be decimal integer strings."));
  }
  return rational_of_texts(json_string(*n), json_string(*d));
}

// The first item that fails ends the loop, and its error becomes the error of the array.
Result::t<t> decode_array(const value& json, int depth) {
  const value* items = Json_text::field(json, "items");
  if (items == nullptr || !items->IsArray()) return Result::error(std::string("Canonical array requires items."));
  Array out;
  out.items.reserve(items->Size());
  for (const value& item : items->GetArray()) {
    auto r = decode(item, depth + 1);
    if (!r) return r;
    out.items.push_back(std::move(r).value());
  }
  return t(std::move(out));
}

Result::t<t> decode_object(const value& json, int depth) {
  const value* fields = Json_text::field(json, "fields");
  if (fields == nullptr || !fields->IsArray()) return Result::error(std::string("Canonical object requires fields."));
  Object out;
  out.fields.reserve(fields->Size());
  for (const value& pair : fields->GetArray()) {
    if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsString()) {
      return Result::error(std::string("Canonical object fields must be [string,value] pairs."));
    }
    std::string name(json_string(pair[0]));
    // Lookups by name return the first match, so a repeated name would hide the later value. The
    // search covers the fields read so far, which makes the cost grow with the square of their
    // number.
    if (object_field(name, out.fields) != nullptr) {
      return Result::error("Duplicate canonical object field: " + name);
    }
    auto r = decode(pair[1], depth + 1);
    if (!r) return r;
    out.fields.emplace_back(std::move(name), std::move(r).value());
  }
  return t(std::move(out));
}

// The root has depth 0 and each array or object adds one, so a value at exactly max_depth still
// passes. The limit also bounds the recursion.
Result::t<t> decode(const value& json, int depth) {
  const value* type = Json_text::field(json, "$type");
  if (type == nullptr || !type->IsString()) {
    return Result::error(std::string("Canonical values must be tagged objects."));
  }
  if (depth > max_depth) {
    return Result::error("Canonical values must not nest deeper than " + std::to_string(max_depth) +
                         " levels.");
  }
  std::string_view tag = json_string(*type);
  // Null when absent; the branches that use it test for that, and the tags with other fields
  // ignore it.
  const value* v = Json_text::field(json, "value");
  if (tag == "null") return t(Null{});
  if (tag == "undefined") return t(Undefined{});
  if (tag == "boolean") {
    if (v == nullptr || !v->IsBool()) return Result::error(std::string("Invalid canonical boolean."));
    return t(Boolean{v->GetBool()});
  }
  if (tag == "string") {
    if (v == nullptr || !v->IsString()) return Result::error(std::string("Invalid canonical string."));
    return t(String{std::string(json_string(*v))});
  }
  if (tag == "number") return decode_number(v);
  if (tag == "bigint") {
    if (v == nullptr || !v->IsString()) return Result::error(std::string("Invalid canonical bigint."));
    return bigint_of_text(json_string(*v));
  }
  if (tag == "rational") return decode_rational(json);
  // Named here so that it gets its own message instead of the one for unknown tags.
  if (tag == "rational-with-coprime-proof") {
    return Result::error(std::string("Proof-carrying rationals are reserved for engine responses."));
  }
  if (tag == "array") return decode_array(json, depth);
  if (tag == "object") return decode_object(json, depth);
  return Result::error("Unknown canonical value type: " + std::string(tag));
}

}  // namespace

Result::t<t> number_of_text(std::string_view s) {
  if (s == "NaN") return t(Number{{number::NaN}});
  if (s == "Infinity") return t(Number{{number::Infinity}});
  if (s == "-Infinity") return t(Number{{number::Negative_infinity}});
  if (s == "-0") return t(Number{{number::Negative_zero}});
  double d = 0;
  // The test for finite values is needed because from_chars also reads words such as inf and nan.
  if (s.empty() || !read_double(s, d) || !std::isfinite(d) ||
      default_finite_number_string(d) != s) {
    return Result::error("Invalid canonical number: " + std::string(s));
  }
  return t(Number{{number::Finite, d == 0 ? 0.0 : d}});
}

Result::t<t> bigint_of_text(std::string_view s) {
  // Comes first because the mpz_class constructor throws on text that it cannot read.
  if (!decimal_integer(s)) return Result::error(std::string("Invalid canonical bigint."));
  return t(Bigint{mpz_class(std::string(s), 10)});
}

Result::t<t> rational_of_texts(std::string_view numerator, std::string_view denominator) {
  if (!decimal_integer(numerator) || !decimal_integer(denominator)) {
    return Result::error(std::string("Canonical rational components must be decimal integer strings."));
  }
  mpz_class num(std::string(numerator), 10), den(std::string(denominator), 10);
  // Tested before make_exn, so that a zero or negative denominator ends as an error result here.
  if (sgn(den) <= 0) return Result::error(std::string("Canonical rational denominator must be positive."));
  if (sgn(num) == 0 && den != 1) {
    return Result::error(std::string("Canonical zero rational must have denominator one."));
  }
  Exact_rational::t q = Exact_rational::make_exn(num, den);
  // A pair that comes back changed was not in lowest terms: 2 over 4 comes back as 1 over 2 and is
  // refused.
  if (q.num() != num || q.den() != den) return Result::error(std::string("Canonical rational must be reduced."));
  return t(Rational{std::move(q)});
}

// Moves NaN, the infinities and negative zero into the kind, leaving 0 as the finite part, so that
// later code can switch on them without testing doubles.
number number::of_double(double d) {
  if (std::isnan(d)) return {NaN, 0};
  if (std::isinf(d)) return {d > 0 ? Infinity : Negative_infinity, 0};
  if (d == 0 && std::signbit(d)) return {Negative_zero, 0};
  return {Finite, d};
}

double number::to_double() const {
  switch (kind) {
    case NaN: return std::nan("");
    case Infinity: return HUGE_VAL;
    case Negative_infinity: return -HUGE_VAL;
    case Negative_zero: return -0.0;
    case Finite: break;
  }
  return finite;
}

// Differs from comparing doubles: NaN equals NaN, and negative zero is not equal to zero, because
// the kinds decide first.
bool operator==(const number& a, const number& b) {
  return a.kind == b.kind && (a.kind != number::Finite || a.finite == b.finite);
}

t string(std::string_view s) { return String{std::string(s)}; }
t number_of(double d) { return Number{number::of_double(d)}; }
t rational(const Exact_rational::t& q) { return Rational{q}; }
t bigint(const mpz_class& z) { return Bigint{z}; }

// The nodes live in the given allocator, which must outlive the result.
Json_text::value to_json(const t& v, allocator& a) {
  // A document that builds in `a` and hands its root over.
  rapidjson::GenericDocument<rapidjson::UTF8<>, allocator> built(&a);
  auto events = [&](auto& handler) {
    write(v, handler);
    // Tells Populate that the events are complete, so that it takes the value they built as its
    // root.
    return true;
  };
  built.Populate(events);
  // Moves the root out through its base type, which hands over the tree without copying it.
  return std::move(static_cast<value&>(built));
}

Result::t<t> of_json(const Json_text::value& json) { return decode(json, 0); }

std::string number_text(const number& n) {
  switch (n.kind) {
    case number::NaN: return "NaN";
    case number::Infinity: return "Infinity";
    case number::Negative_infinity: return "-Infinity";
    case number::Negative_zero: return "-0";
    case number::Finite: break;
  }
  return default_finite_number_string(n.finite);
}

bool equal(const t& a, const t& b) {
  if (const auto* graph = a.as<Graph_argument>()) return equal(graph->expanded(), b);
  if (const auto* graph = b.as<Graph_argument>()) return equal(a, graph->expanded());
  if (const auto* streamed = a.as<Streamed_value>()) return equal(streamed->expanded(), b);
  if (const auto* streamed = b.as<Streamed_value>()) return equal(a, streamed->expanded());
  // Also what lets std::get succeed below, as both sides now hold the same alternative.
  if (a.v.index() != b.v.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using C = std::decay_t<decltype(x)>;
        const C& y = std::get<C>(b.v);
        if constexpr (std::is_same_v<C, Null> || std::is_same_v<C, Undefined>) {
          return true;
        } else if constexpr (std::is_same_v<C, Boolean> || std::is_same_v<C, String> ||
                             std::is_same_v<C, Number> || std::is_same_v<C, Bigint> ||
                             std::is_same_v<C, Rational>) {
          return x.value == y.value;
        } else if constexpr (std::is_same_v<C, Rational_with_coprime_proof>) {
          return x.numerator() == y.numerator() && x.denominator() == y.denominator() &&
                 x.coprime_inverse() == y.coprime_inverse();
        } else if constexpr (std::is_same_v<C, Graph_argument> || std::is_same_v<C, Streamed_value>) {
          return false;  // compared as the values they stand for, above
        } else if constexpr (std::is_same_v<C, Array>) {
          if (x.items.size() != y.items.size()) return false;
          for (std::size_t i = 0; i < x.items.size(); ++i) {
            if (!equal(x.items[i], y.items[i])) return false;
          }
          return true;
        } else {
          if (x.fields.size() != y.fields.size()) return false;
          // Order counts: the same fields in another order make two objects unequal.
          for (std::size_t i = 0; i < x.fields.size(); ++i) {
            if (x.fields[i].first != y.fields[i].first || !equal(x.fields[i].second, y.fields[i].second)) {
              return false;
            }
          }
          return true;
        }
      },
      a.v);
}

// Rebuilds arrays and objects with their streamed parts expanded, including those that an
// expansion itself brings in. Other values, a Graph_argument among them, are returned as they are.
t settled(const t& v) {
  if (const auto* streamed = v.as<Streamed_value>()) return settled(streamed->expanded());
  if (const auto* array = v.as<Array>()) {
    Array out;
    out.items.reserve(array->items.size());
    for (const t& item : array->items) out.items.push_back(settled(item));
    return out;
  }
  if (const auto* object = v.as<Object>()) {
    Object out;
    out.fields.reserve(object->fields.size());
    for (const auto& [name, item] : object->fields) out.fields.emplace_back(name, settled(item));
    return out;
  }
  return v;
}

// The pointer leads into the given list and holds while that list is left unchanged.
const t* object_field(std::string_view name, const std::vector<field>& fields) {
  for (const auto& [n, v] : fields) {
    if (n == name) return &v;
  }
  return nullptr;
}

// Null means either no such field or that v is not itself an Object.
const t* object_field(std::string_view name, const t& v) {
  const Object* o = v.as<Object>();
  return o == nullptr ? nullptr : object_field(name, o->fields);
}

// Allows a leading minus but no plus, space or leading zero: -12 passes, while 012, +5 and a lone
// minus fail.
bool decimal_integer(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  if (s.empty()) return false;
  if (s == "0") return true;
  if (s.front() < '1' || s.front() > '9') return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Needed because to_chars writes at least two exponent digits: 1e-07 becomes 1e-7. The sign stays,
// even a plus, so 1e+21 is unchanged.
std::string normalize_exponent(const std::string& s) {
  auto e = s.find('e');
  if (e == std::string::npos || s.find('e', e + 1) != std::string::npos) return s;
  std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
  std::string sign;
  if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) {
    sign = exponent.substr(0, 1);
    exponent.erase(0, 1);
  }
  while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  if (exponent.empty()) exponent = "0";
  return mantissa + "e" + sign + exponent;
}

// Tries 1 to 17 significant digits and stops at the first text that reads back to the same bits;
// 17 are enough for any finite IEEE double. For 123 it passes 1e+2 and 1.2e+2, which read back as
// other numbers, and stops at 123.
std::string shortest_roundtrip(double d) {
  std::string s;
  for (int p = 1; p <= 17; ++p) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, p);
    s = normalize_exponent(std::string(buffer, end));
    double back = 0;
    if (read_double(s, back) && same_bits(back, d)) break;
  }
  return s;
}

// Drops the exponent by moving the decimal point. The position is counted from the start of the
// digits and may lie before or after them. Text without an exponent is returned unchanged.
std::string fixed_of_scientific(const std::string& s) {
  auto e = s.find('e');
  if (e == std::string::npos || s.find('e', e + 1) != std::string::npos) return s;
  std::string mantissa = s.substr(0, e);
  long x = std::stol(s.substr(e + 1));
  bool negative = !mantissa.empty() && mantissa[0] == '-';
  std::string u = negative ? mantissa.substr(1) : mantissa;
  auto dot = u.find('.');
  long point = dot == std::string::npos ? static_cast<long>(u.size()) : static_cast<long>(dot);
  std::string digits = u;
  if (dot != std::string::npos) digits.erase(dot, 1);
  long position = point + x;
  long count = static_cast<long>(digits.size());
  std::string body;
  if (position <= 0) {
    // 1.5e-5 has digits 15 and position -4, so four zeros go in front: 0.000015.
    body = "0." + std::string(static_cast<std::size_t>(-position), '0') + digits;
  } else if (position >= count) {
    // 1.2e+3 has digits 12 and position 4, so two zeros follow: 1200.
    body = digits + std::string(static_cast<std::size_t>(position - count), '0');
  } else {
    // 1.25e+1 has digits 125 and position 2, which gives 12.5.
    body = digits.substr(0, static_cast<std::size_t>(position)) + "." +
           digits.substr(static_cast<std::size_t>(position));
  }
  return (negative ? "-" : "") + body;
}

std::string default_finite_number_string(double d) {
  // Both zeros end here; number_text writes negative zero from its kind before it gets this far.
  if (d == 0) return "0";
  std::string s = shortest_roundtrip(d);
  double magnitude = std::fabs(d);
  // The shortest text can have an exponent even for a plain size: 100 arrives as 1e+2 and is
  // spelled out again. Below 1e-6 and from 1e21 on the exponent stays, so 1e-7 is returned as it
  // is.
  if (magnitude >= 1e-6 && magnitude < 1e21 && s.find('e') != std::string::npos) {
    return fixed_of_scientific(s);
  }
  return s;
}

}  // namespace Canonical_value
