/*
 * Translates between plain JSON values and tagged ones, walking arrays and objects recursively in
 * both directions. Decoding picks a check by the $type text and throws through fail at the first
 * broken rule, so a caller gets a whole value or an error. Numbers, bigints and rationals travel
 * as decimal text, and each has one accepted spelling, apart from a minus sign on zero. Rationals,
 * bigints and undefined stay tagged after decoding because plain JSON has no kind for them.
 * Encoding can keep such tagged values as they are, and it then uses the decoder to check some of
 * them.
 */
#include "Engine/ChainCanonicalCodec.hpp"

#include <charconv>
#include <cmath>

#include "Export/ChainJavaScriptJSON.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/CLocaleNumber.hpp"

namespace zelvora {

namespace {

EngineJSON tagged(const char* type, EngineJSON value) {
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON(type)}, {"value", std::move(value)}});
}

// The number is stored as a string, not as a JSON number, so that NaN, the infinities and -0 have
// a form too.
EngineJSON number(double value) { return tagged("number", EngineJSON(ChainJavaScriptJSON::numberText(value))); }

// An absent member and one that is not a string both give null, so callers report the two cases
// with one message.
const std::string* stringMember(const EngineJSON& object, std::string_view key) {
  const EngineJSON* member = object.member(key);
  return member != nullptr ? member->stringPayload() : nullptr;
}

[[noreturn]] void fail(std::string message) { throw ChainSourceError(std::move(message)); }

EngineJSON decodeNumber(const EngineJSON& value) {
  const std::string* text = stringMember(value, "value");
  if (text == nullptr || text->empty() || trimmingWhitespace(*text) != *text)
    fail("Canonical number values must be nonempty strings.");
  // These four stay tagged: JSON has no number for the first three, and the integer reading below
  // would turn "-0" into a plain 0.
  if (*text == "NaN" || *text == "Infinity" || *text == "-Infinity" || *text == "-0") return value;
  const std::optional<double> parsed = CLocaleNumber::parseDouble(*text);
  // The parsed double is written out again and must give the same text, so each finite double has
  // exactly one accepted spelling.
  if (!parsed || !std::isfinite(*parsed) || ChainJavaScriptJSON::numberText(*parsed) != *text)
    fail("Invalid canonical number: " + *text);
  std::int64_t integer = 0;
  const char* end = text->data() + text->size();
  // The whole text must be consumed: for "2.5" from_chars stops at the point and the decimal
  // reading takes over. An integer too large for 64 bits reports an error here and goes the same
  // way.
  if (const auto [at, error] = std::from_chars(text->data(), end, integer); error == std::errc() && at == end)
    return EngineJSON(integer);
  if (auto decimal = ExactDecimal::fromText(*text)) return EngineJSON(std::move(*decimal));
  // A text that is a valid double but no ExactDecimal keeps its tagged form.
  return value;
}

// Both kinds share the checks on sign and zero and differ in how they show that the fraction is
// reduced: the plain one computes a gcd, the other multiplies by a supplied inverse. The order of
// the checks decides which message a caller sees.
EngineJSON decodeRational(const EngineJSON& value, bool withProof) {
  const std::string componentMessage = withProof ? "Proof-carrying rational components must be decimal integer strings."
                                                 : "Canonical rational components must be decimal integer strings.";
  const std::string* numeratorText = stringMember(value, "numerator");
  const std::string* denominatorText = stringMember(value, "denominator");
  std::optional<mpz_class> numerator, denominator;
  if (numeratorText != nullptr) numerator = ChainCanonicalCodec::isDecimalIntegerText(*numeratorText);
  if (denominatorText != nullptr) denominator = ChainCanonicalCodec::isDecimalIntegerText(*denominatorText);
  if (!numerator || !denominator) fail(componentMessage);
  const mpz_class& n = *numerator;
  const mpz_class& d = *denominator;
  if (sgn(d) <= 0) fail("Canonical rational denominator must be positive.");
  if (sgn(n) == 0 && d != 1) fail("Canonical zero rational must have denominator one.");
  if (!withProof) {
    mpz_class divisor;
    mpz_gcd(divisor.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
    // GMP's gcd is never negative, so the sign of n does not matter: -3/6 gives 3 and fails. Zero
    // passes because its denominator is already known to be 1 and gcd(0, 1) is 1.
    if (divisor != 1) fail("Canonical rational must be reduced.");
  } else {
    const std::string* witnessText = stringMember(value, "coprimeInverse");
    std::optional<mpz_class> witness;
    if (witnessText != nullptr) witness = ChainCanonicalCodec::isDecimalIntegerText(*witnessText);
    // The witness has to be a readable integer even when the test below is skipped.
    if (!witness) fail(componentMessage);
    // A number has an inverse modulo d only if it shares no factor with d, so a product of 1
    // proves the fraction reduced. For -3/7 with witness 2, r is 4 and 4 * 2 = 8 leaves 1. With d
    // = 1 every remainder is 0 and the test could not succeed, hence the exception.
    if (sgn(n) != 0 && d != 1) {
      // % truncates, keeping the sign of the dividend; adding d and reducing again makes it nonnegative.
      const mpz_class r = ((n % d) + d) % d;
      const mpz_class product = ((r * *witness) % d + d) % d;
      if (product != 1) fail("Proof-carrying rational must include a valid coprimality witness.");
    }
  }
  // The witness is dropped here, so both kinds come out tagged "rational" and later readers need
  // to know only one form.
  return ChainCanonicalCodec::rationalValue(*numeratorText, *denominatorText);
}

EngineJSON decodeObject(const EngineJSON& value) {
  const EngineJSON* fields = value.member("fields");
  if (fields == nullptr || fields->arrayPayload() == nullptr) fail("Canonical object requires fields.");
  EngineJSON::Object result;
  for (const EngineJSON& field : *fields->arrayPayload()) {
    const EngineJSON::Array* pair = field.arrayPayload();
    if (pair == nullptr || pair->size() != 2 || (*pair)[0].stringPayload() == nullptr)
      fail("Canonical object fields must be [string,value] pairs.");
    const std::string& name = *(*pair)[0].stringPayload();
    // Without this test emplace would silently keep the first value of a repeated name.
    if (result.contains(name)) fail("Duplicate canonical object field: " + name);
    result.emplace(name, ChainCanonicalCodec::decode((*pair)[1]));
  }
  return EngineJSON(std::move(result));
}

} // namespace

EngineJSON ChainCanonicalCodec::encode(const EngineJSON& value, bool preservingTaggedValues) {
  switch (value.kind()) {
  case EngineJSON::Kind::boolean:
    return tagged("boolean", value);
  case EngineJSON::Kind::integer:
    return number(static_cast<double>(*value.integerPayload()));
  case EngineJSON::Kind::decimal:
    return number(value.decimalPayload()->nearestDouble());
  case EngineJSON::Kind::string:
    return tagged("string", value);
  case EngineJSON::Kind::array: {
    EngineJSON::Array items;
    items.reserve(value.arrayPayload()->size());
    for (const EngineJSON& element : *value.arrayPayload()) items.push_back(encode(element, preservingTaggedValues));
    return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("array")}, {"items", EngineJSON(std::move(items))}});
  }
  case EngineJSON::Kind::object: {
    const EngineJSON::Object& object = *value.objectPayload();
    // An empty object cannot carry a tag and is encoded as an object without fields.
    if (preservingTaggedValues && !object.empty()) {
      if (const std::string* type = stringMember(value, "$type")) {
        const std::string* numerator = stringMember(value, "numerator");
        const std::string* denominator = stringMember(value, "denominator");
        // A rational lacking either text falls through and is encoded as an ordinary object. A
        // zero denominator or unreadable text throws ExactRational::Failure, not ChainSourceError.
        if (*type == "rational" && numerator != nullptr && denominator != nullptr)
          return rationalValue(*numerator, *denominator);
        if (*type == "bigint" || *type == "number" || *type == "undefined") {
          // Called only for its exceptions: the result is discarded and the tagged value is
          // returned as it came, because the decoded form of a number would have lost its tag.
          decode(value);
          return value;
        }
      }
    }
    // Map order is ascending byte order of the UTF-8 keys, which is code-point order.
    std::vector<std::pair<std::string, EngineJSON>> members;
    members.reserve(object.size());
    for (const auto& [key, member] : object) members.emplace_back(key, encode(member, preservingTaggedValues));
    return objectValue(std::move(members));
  }
  case EngineJSON::Kind::null:
    break;
  }
  // Null is the one kind written without a value member; the tag alone says it.
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("null")}});
}

EngineJSON ChainCanonicalCodec::decode(const EngineJSON& value) {
  const std::string* type = stringMember(value, "$type");
  if (type == nullptr) fail("Canonical values must be tagged objects.");
  if (*type == "null") return EngineJSON();
  if (*type == "undefined") return value;
  if (*type == "boolean") {
    const EngineJSON* member = value.member("value");
    if (member == nullptr || member->boolPayload() == nullptr) fail("Invalid canonical boolean.");
    return *member;
  }
  if (*type == "string") {
    const EngineJSON* member = value.member("value");
    if (member == nullptr || member->stringPayload() == nullptr) fail("Invalid canonical string.");
    return *member;
  }
  if (*type == "number") return decodeNumber(value);
  if (*type == "bigint") {
    const std::string* text = stringMember(value, "value");
    std::optional<mpz_class> integer;
    if (text != nullptr) integer = isDecimalIntegerText(*text);
    if (!integer) fail("Invalid canonical bigint.");
    // Rebuilt from the parsed integer, so "-0" becomes "0" and any extra members are left out.
    return tagged("bigint", EngineJSON(integer->get_str(10)));
  }
  if (*type == "rational") return decodeRational(value, false);
  if (*type == "rational-with-coprime-proof") return decodeRational(value, true);
  if (*type == "array") {
    const EngineJSON* items = value.member("items");
    if (items == nullptr || items->arrayPayload() == nullptr) fail("Canonical array requires items.");
    EngineJSON::Array decoded;
    decoded.reserve(items->arrayPayload()->size());
    for (const EngineJSON& item : *items->arrayPayload()) decoded.push_back(decode(item));
    return EngineJSON(std::move(decoded));
  }
  if (*type == "object") return decodeObject(value);
  // fail never returns, which is why no value follows for an unknown tag.
  fail("Unknown canonical value type: " + *type);
}

EngineJSON ChainCanonicalCodec::rationalValue(std::string_view numeratorText, std::string_view denominatorText) {
  const ExactRational rational = ExactRational::fromTexts(numeratorText, denominatorText);
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("rational")},
                                       {"numerator", EngineJSON(rational.numerator().get_str(10))},
                                       {"denominator", EngineJSON(rational.denominator().get_str(10))}});
}

// Names are not checked for repeats here, although decodeObject refuses them, so the caller must
// pass distinct ones. encode does, since its names are map keys.
EngineJSON ChainCanonicalCodec::objectValue(std::vector<std::pair<std::string, EngineJSON>> members) {
  EngineJSON::Array fields;
  fields.reserve(members.size());
  for (auto& [name, member] : members)
    fields.push_back(EngineJSON(EngineJSON::Array{EngineJSON(std::move(name)), std::move(member)}));
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("object")}, {"fields", EngineJSON(std::move(fields))}});
}

ExactRational ChainCanonicalCodec::exactRational(const EngineJSON* value) {
  if (value == nullptr || value->isNull() || *value == EngineJSON(0) || *value == EngineJSON(false))
    return ExactRational::zero();
  // A component may be a string or an object holding the string under "value", as a tagged bigint
  // does: "3" and {"$type":"bigint","value":"3"} read alike. The inner tag is not checked.
  const auto component = [value](std::string_view key) -> const std::string* {
    const EngineJSON* member = value->member(key);
    if (member == nullptr) return nullptr;
    if (const std::string* text = member->stringPayload()) return text;
    return stringMember(*member, "value");
  };
  const std::string* numerator = component("numerator");
  const std::string* denominator = component("denominator");
  if (numerator == nullptr || denominator == nullptr) fail("Cannot convert undefined to a BigInt");
  return ExactRational::fromTexts(*numerator, *denominator);
}

// Returns the integer, not a flag. "0", "-0" and "-12" are accepted; "", "-", "+5" and "007" are
// not.
std::optional<mpz_class> ChainCanonicalCodec::isDecimalIntegerText(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // The scan above is needed because GMP's own parser skips white space and would accept "1 2" as
  // 12; after it the constructor gets nothing but digits and an optional sign.
  return mpz_class(std::string(text), 10);
}

} // namespace zelvora
