/*
 * Operations called by name work on dynamically typed values and give exact rationals, text or
 * doubles. A call enters through invoke, which checks the argument count before handing the values
 * on. Weight text is trimmed and then tried as a small fraction, a general fraction and a decimal,
 * and failure comes back as a flag. Arithmetic instead reads Bigint numerators and denominators
 * and raises an error when one cannot be read. No state is shared except constants built on first
 * use, so calls may come in any order.
 */
#include "compatibility/weight_compat.hpp"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <locale.h>

#include "compatibility/compat_error.hpp"

namespace Weight_compat {

using namespace Canonical_value;

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// True for an empty view as well, so callers that need at least one digit must test for emptiness
// themselves. parse_decimal relies on this to accept ".5", whose whole part is empty.
bool all_digits(std::string_view s) {
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  return true;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above every base used here (2, 8, 10, 16), so the single test digit_value(c) >= base
  // refuses both foreign characters and digits too large for the base.
  return 99;
}

const t& rational_zero() {
  static const t value = Rational{Exact_rational::zero()};
  return value;
}

const t& rational_one() {
  static const t value = Rational{Exact_rational::one()};
  return value;
}

std::string reading(const char* what, const char* property) {
  return std::string("Cannot read properties of ") + what + " (reading '" + property + "')";
}

// Null and Undefined fail the way reading a property of them fails.
void require_object_like(const t& v, const char* property) {
  if (v.is<Undefined>()) Compat_error::raise_type(reading("undefined", property));
  if (v.is<Null>()) Compat_error::raise_type(reading("null", property));
}

// Created once and kept for the life of the process. Parsing through it keeps '.' as the decimal
// point whatever locale the process has set.
locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

// Converts by the value's kind, recursing into arrays. Kinds without a branch of their own,
// Rational and Object among them, share the final "[object Object]" text.
std::string value_string(const t& v) {
  return std::visit(
      [](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, Null>) return "null";
        else if constexpr (std::is_same_v<C, Undefined>) return "undefined";
        else if constexpr (std::is_same_v<C, Boolean>) return c.value ? "true" : "false";
        else if constexpr (std::is_same_v<C, String>) return c.value;
        else if constexpr (std::is_same_v<C, Number>) return number_text(c.value);
        else if constexpr (std::is_same_v<C, Bigint>) return c.value.get_str();
        else if constexpr (std::is_same_v<C, Array>) {
          std::string out;
          for (std::size_t i = 0; i < c.items.size(); ++i) {
            if (i > 0) out += ',';
            const t& item = c.items[i];
            // Null and undefined items leave an empty place but keep their comma, unlike the same
            // values at top level: [1, [2, null]] gives "1,2,".
            if (!item.is<Null>() && !item.is<Undefined>()) out += value_string(item);
          }
          return out;
        } else {
          return "[object Object]";
        }
      },
      v.v);
}

// Differs from value_string only for null and undefined, which become "0". A missing weight
// therefore parses as a valid zero instead of failing on the word "null".
std::string raw_to_string(const t& v) {
  if (v.is<Null>() || v.is<Undefined>()) return "0";
  return value_string(v);
}

namespace {

// Returns a view into the caller's characters, so the result must not outlive them; trim makes an
// owning copy.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string trim(std::string_view s) { return std::string(trimmed(s)); }

// Strips the sign, then picks the base from a 0x, 0o or 0b prefix, then gathers digits without
// their underscores: "0xff" gives base 16, digits "ff" and 255, and "1_000" gives 1000. Blank text
// counts as 0. The error text quotes s as it was passed, before trimming.
mpz_class z_of_string_compatible(const std::string& s) {
  std::string trimmed = trim(s);
  std::string_view text = trimmed;
  if (text.empty()) return 0;
  bool negative = false;
  if (text.front() == '-') { negative = true; text.remove_prefix(1); }
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int base = 10;
  if (text.size() >= 2 && text[0] == '0') {
    char p = text[1];
    if (p == 'x' || p == 'X') base = 16;
    else if (p == 'o' || p == 'O') base = 8;
    else if (p == 'b' || p == 'B') base = 2;
    if (base != 10) text.remove_prefix(2);
  }
  std::string digits;
  // The underscore test comes after the prefix is removed, so "0x_f" is refused just as "_1" is.
  bool valid = text.empty() || text.front() != '_';
  for (char c : text) {
    if (!valid) break;
    if (c == '_') continue;
    if (digit_value(c) >= base) valid = false;
    else digits += c;
  }
  if (!valid) Compat_error::raise_syntax("Cannot convert " + s + " to a BigInt");
  if (digits.empty()) return 0;
  mpz_class z(digits, base);
  return negative ? mpz_class(-z) : z;
}

// Each kind has its own rule: booleans become 1 or 0, strings are parsed, and numbers must be
// whole. What is left goes through its text, so the array [5] reads as "5" and gives 5, while an
// Object's text is refused as a syntax error.
mpz_class z_of_bigint_compatible(const t& v) {
  if (v.is<Undefined>()) Compat_error::raise_type("Cannot convert undefined to a BigInt");
  if (v.is<Null>()) Compat_error::raise_type("Cannot convert null to a BigInt");
  if (const Boolean* b = v.as<Boolean>()) return b->value ? 1 : 0;
  if (const String* s = v.as<String>()) return z_of_string_compatible(s->value);
  if (const Bigint* z = v.as<Bigint>()) return z->value;
  if (const Number* n = v.as<Number>()) {
    // Negative zero is a kind apart from Finite, so without this line it would fall through to the
    // range error.
    if (n->value.kind == number::Negative_zero) return 0;
    // The kind is tested first because only finite doubles can be turned into an mpz_class. 3.0
    // passes and 2.5 does not; infinities and NaN also end in the range error.
    if (n->value.kind == number::Finite && std::trunc(n->value.finite) == n->value.finite) {
      return mpz_class(n->value.finite);
    }
    Compat_error::raise_range("The number " + number_text(n->value) +
                              " cannot be converted to a BigInt because it is not an integer");
  }
  return z_of_string_compatible(value_string(v));
}

// For a Rational, any property name other than "numerator" yields the denominator. For other
// values the field must exist and hold a Bigint; an absent field and one of another kind raise the
// same type error.
mpz_class bigint_property(const char* property, const t& v) {
  require_object_like(v, property);
  if (const Rational* q = v.as<Rational>()) {
    return std::strcmp(property, "numerator") == 0 ? q->value.num() : q->value.den();
  }
  if (const t* field = object_field(property, v)) {
    if (const Bigint* z = field->as<Bigint>()) return z->value;
  }
  Compat_error::raise_type("Cannot mix BigInt and other types, use explicit conversions");
}

// The zero test must come before make_exn so that the caller gets this message as a range error.
Exact_rational::t checked_rational(const mpz_class& n, const mpz_class& d) {
  if (sgn(d) == 0) Compat_error::raise_range("Rational denominator cannot be zero.");
  return Exact_rational::make_exn(n, d);
}

t make(const t& a, const t& b) {
  // a is converted before b, so when both are unusable the error is about a.
  mpz_class n = z_of_bigint_compatible(a);
  mpz_class d = z_of_bigint_compatible(b);
  return Rational{checked_rational(n, d)};
}

namespace {

// The value of a nonempty run of decimal digits; short runs skip the text conversion.
mpz_class digits_value(std::string_view digits) {
  // Eighteen digits stay below 10^18, which fits a 64-bit unsigned long, so the loop cannot
  // overflow. Longer runs go through GMP's text reader.
  if (digits.size() <= 18) {
    unsigned long value = 0;
    for (char c : digits) value = value * 10 + static_cast<unsigned long>(c - '0');
    return mpz_class(value);
  }
  return mpz_class(std::string(digits), 10);
}

}  // namespace

// Takes one optional sign and then at least one digit: "+5" gives 5, while "-" and "1e3" give
// nothing. The sign is read again from s because body has already lost it.
std::optional<mpz_class> parse_signed_integer(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::string_view body = s;
  if (body.front() == '+' || body.front() == '-') body.remove_prefix(1);
  if (body.empty() || !all_digits(body)) return std::nullopt;
  mpz_class z = digits_value(body);
  return s.front() == '-' ? mpz_class(-z) : z;
}

// Needs exactly one slash. The numerator may carry either sign, but a minus on the denominator is
// refused, so "-1/2" gives (-1, 2) and "1/-2" gives nothing. A zero denominator is passed on and
// must be checked by the caller.
std::optional<std::pair<mpz_class, mpz_class>> parse_fraction(std::string_view s) {
  auto slash = s.find('/');
  if (slash == std::string_view::npos || s.find('/', slash + 1) != std::string_view::npos) return std::nullopt;
  std::string_view a = s.substr(0, slash), b = s.substr(slash + 1);
  if (b.empty() || b.front() == '-') return std::nullopt;
  auto n = parse_signed_integer(a), d = parse_signed_integer(b);
  if (!n || !d) return std::nullopt;
  return std::pair{*n, *d};
}

// Joins the digits on both sides of the dot into the numerator and uses 10 to the number of
// fraction digits as denominator: "-0.25" gives (-25, 100), not reduced. ".5" is accepted, but
// "1." is not, because the fraction part may not be empty.
std::optional<std::pair<mpz_class, mpz_class>> parse_decimal(std::string_view s) {
  int sign = 1;
  std::string_view body = s;
  if (!body.empty() && body.front() == '-') { sign = -1; body.remove_prefix(1); }
  else if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  auto dot = body.find('.');
  if (dot == std::string_view::npos) {
    if (body.empty() || !all_digits(body)) return std::nullopt;
    return std::pair{mpz_class(sign * digits_value(body)), mpz_class(1)};
  }
  if (body.find('.', dot + 1) != std::string_view::npos) return std::nullopt;
  std::string_view w = body.substr(0, dot), f = body.substr(dot + 1);
  if (f.empty() || !all_digits(f) || !all_digits(w)) return std::nullopt;
  mpz_class n(std::string(w) + std::string(f), 10);
  mpz_class d;
  mpz_ui_pow_ui(d.get_mpz_t(), 10, f.size());
  return std::pair{mpz_class(sign * n), d};
}

namespace {

struct parsed_weight {
  bool ok = false;
  Exact_rational::t rational;
  bool fraction = false;  // read as a fraction, whose normalized text is the rational's own
};

// "a/b" with a and b below 10^18 and b nonzero, the usual weight, read in machine words: the
// fraction in lowest terms.
std::optional<std::pair<unsigned long, unsigned long>> small_fraction(std::string_view text) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view a = text.substr(0, slash), b = text.substr(slash + 1);
  if (a.empty() || b.empty() || a.size() > 18 || b.size() > 18 || !all_digits(a) || !all_digits(b)) {
    return std::nullopt;
  }
  auto value = [](std::string_view digits) {
    unsigned long v = 0;
    for (char c : digits) v = v * 10 + static_cast<unsigned long>(c - '0');
    return v;
  };
  const unsigned long n = value(a), d = value(b);
  // Leaves a zero denominator to the general path, which rejects it, and keeps gcd(0, 0) = 0 from
  // becoming a divisor below.
  if (d == 0) return std::nullopt;
  // Dividing by the gcd gives the lowest terms that machine_fraction's caller depends on: "2/4"
  // becomes (1, 2), and "0/7" becomes (0, 1) because gcd(0, 7) is 7.
  const unsigned long g = std::gcd(n, d);
  return std::pair{n / g, d / g};
}

mpq_class machine_fraction(unsigned long numerator, unsigned long denominator) {
  mpq_class q;
  // mpq_set_ui does not reduce, so the arguments must already be in lowest terms with a nonzero
  // denominator.
  mpq_set_ui(q.get_mpq_t(), numerator, denominator);
  return q;
}

// ok means that the text was read and the value lies in 0 to 1. A readable value outside that
// range keeps its rational with ok false, as "3/2" does; unreadable text gives a default result.
parsed_weight parse_weight_text(std::string_view text) {
  auto in_range = [](const Exact_rational::t& q) {
    return Exact_rational::is_nonnegative(q) && Exact_rational::compare(q, Exact_rational::one()) <= 0;
  };
  if (text.empty()) return {};
  // Made in place: every move of a rational allocates for the one it leaves behind.
  if (auto f = small_fraction(text)) {
    // Both parts are unsigned, so comparing them settles the range: the value cannot be negative,
    // and it is at most 1 when numerator <= denominator.
    return {f->first <= f->second, Exact_rational::t::of_canonical(machine_fraction(f->first, f->second)), true};
  }
  if (auto f = parse_fraction(text)) {
    if (sgn(f->second) == 0) return {};
    Exact_rational::t q = Exact_rational::make_exn(f->first, f->second);
    // Braced initializers run left to right, so in_range sees q before its value is moved out.
    return {in_range(q), std::move(q), true};
  }
  if (auto d = parse_decimal(text)) {
    Exact_rational::t q = Exact_rational::make_exn(d->first, d->second);
    return {in_range(q), std::move(q), false};
  }
  return {};
}

}  // namespace

t parse_weight(const t& v) {
  const std::string text = trim(raw_to_string(v));
  parsed_weight p = parse_weight_text(text);
  // Must be computed before p.rational is moved into the object below. Fractions are rewritten
  // from the reduced rational, while decimals and unreadable text keep the trimmed input: "2/4" is
  // normalized from 1/2, but "0.50" stays "0.50".
  std::string normalized = p.fraction ? Exact_rational::to_weight_text(p.rational) : text;
  return Object{{{"ok", Boolean{p.ok}}, {"rational", Rational{std::move(p.rational)}},
                 {"normalized", String{std::move(normalized)}}}};
}

std::pair<bool, Exact_rational::t> parse_weight_rational(const t& v) {
  // A String weight is read in place, without the copies of its text.
  const String* s = v.as<String>();
  // The view from trimmed points into v's own string, and the temporary in the other branch lives
  // until parsing ends; the result holds no view of either.
  parsed_weight p = s ? parse_weight_text(trimmed(s->value)) : parse_weight_text(trim(raw_to_string(v)));
  return {p.ok, std::move(p.rational)};
}

// The order of the four reads decides which error appears first. With a valid a and a null b, this
// reports reading 'denominator', whereas multiply, which reads both numerators first, reports
// 'numerator'.
Exact_rational::t add(const t& a, const t& b) {
  mpz_class an = bigint_property("numerator", a);
  mpz_class bd = bigint_property("denominator", b);
  mpz_class bn = bigint_property("numerator", b);
  mpz_class ad = bigint_property("denominator", a);
  return checked_rational(an * bd + bn * ad, ad * bd);
}

Exact_rational::t multiply(const t& a, const t& b) {
  mpz_class an = bigint_property("numerator", a);
  mpz_class bn = bigint_property("numerator", b);
  mpz_class ad = bigint_property("denominator", a);
  mpz_class bd = bigint_property("denominator", b);
  return checked_rational(an * bn, ad * bd);
}

// Cross-multiplies instead of dividing, so the answer is exact: 1/3 against 1/2 gives 1*2 - 1*3 =
// -1. The sign matches the order of the values when both denominators are positive.
int compare(const t& a, const t& b) {
  mpz_class an = bigint_property("numerator", a);
  mpz_class bd = bigint_property("denominator", b);
  mpz_class bn = bigint_property("numerator", b);
  mpz_class ad = bigint_property("denominator", a);
  return sgn(mpz_class(an * bd - bn * ad));
}

// Rounds the double's exact binary value, with halves going away from zero. 0.125 is exact, so its
// 12.5 hundredths become "0.13"; 1.005 is stored slightly below that figure and gives "1.00". d
// must be finite, which format_label checks first.
std::string to_fixed_2(double d) {
  int exponent = 0;
  double fraction = std::frexp(std::fabs(d), &exponent);  // |d| = fraction * 2^exponent
  // M = fraction * 2^53 is an integer for every double; E = exponent - 53.
  mpz_class m(std::ldexp(fraction, 53));
  long e = exponent - 53;
  mpz_class x = m * 100, n;
  // With e >= 0 the double is a whole number, so the shift is exact and nothing needs rounding.
  if (e >= 0) {
    n = x << e;
  } else {
    // x is not negative, so the shift rounds down; the remainder then tells whether at least half
    // a hundredth was dropped.
    n = x >> -e;
    mpz_class remainder = x - (n << -e);
    if (remainder * 2 >= mpz_class(1) << -e) n += 1;
  }
  mpz_class whole = n / 100, cents = n % 100;
  std::string f = cents.get_str();
  // Keeps two places when the hundredths are a single digit: n = 105 splits into 1 and "5", which
  // must print as "1.05".
  if (f.size() < 2) f.insert(0, "0");
  return (std::signbit(d) ? "-" : "") + whole.get_str() + "." + f;
}

std::string format_label(const t& v) {
  const Number* n = v.as<Number>();
  // Non-numbers, NaN, infinities and both zeros share one label, which also keeps a minus sign off
  // negative zero.
  if (n == nullptr || n->value.kind != number::Finite || n->value.finite == 0) return "0.00";
  double d = n->value.finite;
  // From 1e21 upwards the number's ordinary text is used instead of two fixed decimals, the same
  // limit as JavaScript's toFixed.
  if (std::fabs(d) >= 1e21) return number_text(n->value);
  return to_fixed_2(d);
}

// Null and blank text count as 0, while undefined and compound values give NaN, which then carries
// through the caller's division.
double float_of_component(const t& v) {
  return std::visit(
      [](const auto& c) -> double {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, Null>) return 0;
        else if constexpr (std::is_same_v<C, Undefined>) return std::nan("");
        else if constexpr (std::is_same_v<C, Boolean>) return c.value ? 1 : 0;
        else if constexpr (std::is_same_v<C, Number>) return c.value.to_double();
        else if constexpr (std::is_same_v<C, Bigint>) return Exact_rational::integer_to_double_nearest(c.value);
        else if constexpr (std::is_same_v<C, String>) {
          std::string text;
          for (char ch : trim(c.value)) {
            if (ch != '_') text += ch;
          }
          if (text.empty()) return 0;
          // strtod skips leading white space, so it has to be refused here. A space can still lead
          // after trimming when an underscore stood before it, as in "_ 5", and a vertical tab is
          // not among the characters trim removes.
          if (is_space(text.front()) || text.front() == '\v') return std::nan("");
          char* end = nullptr;
          double d = strtod_l(text.c_str(), &end, c_locale());
          // The whole text must be consumed; trailing characters, as in "5x", make the result NaN
          // instead of 5.
          if (end != text.c_str() + text.size()) return std::nan("");
          return d;
        } else {
          return std::nan("");
        }
      },
      v.v);
}

t number_value(double d) { return Number{number::of_double(d)}; }

// Never raises: absent fields, and values that are neither Rational nor Object, come back as
// Undefined for the caller to interpret.
std::pair<t, t> raw_fields(const t& v) {
  if (const Rational* q = v.as<Rational>()) return {Bigint{q->value.num()}, Bigint{q->value.den()}};
  if (const Object* o = v.as<Object>()) {
    const t* n = object_field("numerator", o->fields);
    const t* d = object_field("denominator", o->fields);
    return {n ? *n : t(Undefined{}), d ? *d : t(Undefined{})};
  }
  return {Undefined{}, Undefined{}};
}

t rational_to_number(const t& v) {
  require_object_like(v, "numerator");
  auto [n, d] = raw_fields(v);
  const Bigint* bn = n.as<Bigint>();
  const Bigint* bd = d.as<Bigint>();
  // Two Bigints with a nonzero denominator take the exact route, so large parts are not rounded
  // separately before dividing. Everything else uses floating division, where a zero denominator
  // gives an infinity or NaN, not an error.
  if (bn != nullptr && bd != nullptr && sgn(bd->value) != 0) {
    return number_value(Exact_rational::to_float_compat(Exact_rational::make_exn(bn->value, bd->value)));
  }
  return number_value(float_of_component(n) / float_of_component(d));
}

std::string rational_text(const t& v) {
  require_object_like(v, "denominator");
  auto [n, d] = raw_fields(v);
  // A denominator of one is left out, so 3/1 prints as "3". The parts are printed as they stand,
  // so an Object holding 2 and 4 gives "2/4".
  if (equal(d, Bigint{mpz_class(1)})) return value_string(n);
  return value_string(n) + "/" + value_string(d);
}

void require_count(const std::string& name, const arguments& args, std::size_t count) {
  if (args.size() != count) Compat_error::raise_type(name + " received the wrong number of arguments.");
}

t invoke(const std::string& name, const arguments& args) {
  // The count is checked before args[0] is touched, since indexing an empty vector is undefined.
  auto unary = [&]() -> const t& { require_count(name, args, 1); return args[0]; };
  auto binary = [&]() { require_count(name, args, 2); };
  if (name == "ChainWeights.isProbabilityRational") {
    const t& v = unary();
    return Boolean{compare(v, rational_zero()) >= 0 && compare(v, rational_one()) <= 0};
  }
  if (name == "ChainWeights.rationalToWeightText") return String{rational_text(unary())};
  if (name == "ChainWeights.addRational") { binary(); return Rational{add(args[0], args[1])}; }
  if (name == "ChainWeights.makeRational") { binary(); return make(args[0], args[1]); }
  if (name == "ChainWeights.multiplyRational") { binary(); return Rational{multiply(args[0], args[1])}; }
  if (name == "ChainWeights.compareRational") { binary(); return number_of(compare(args[0], args[1])); }
  if (name == "ChainWeights.sumRationals") {
    const t& list = unary();
    if (list.is<Undefined>()) Compat_error::raise_type(reading("undefined", "reduce"));
    if (list.is<Null>()) Compat_error::raise_type(reading("null", "reduce"));
    const Array* items = list.as<Array>();
    if (items == nullptr) Compat_error::raise_type("rationals.reduce is not a function");
    Exact_rational::t total = Exact_rational::zero();
    // The running total is wrapped as a Rational so that add checks every item in the same way;
    // the first bad item stops the sum. An empty list returns the starting zero.
    for (const t& item : items->items) total = add(Rational{total}, item);
    return Rational{total};
  }
  if (name == "ChainWeights.parseWeight") return parse_weight(unary());
  if (name == "ChainWeights.formatWeightLabel") return String{format_label(unary())};
  if (name == "ChainWeights.rationalToNumber") return rational_to_number(unary());
  if (name == "ChainWeights.rationalEqualsOne") return Boolean{compare(unary(), rational_one()) == 0};
  Compat_error::raise_range("Unknown weight operation: " + name);
}

}  // namespace Weight_compat
