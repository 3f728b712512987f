/*
 * Computes display forms with integer arithmetic on numerator and denominator, so rounding and
 * digit counts stay exact for values a double could not hold. The prime-power functions narrow one
 * another: a factorisation over small primes, then a single prime with an exponent of at least 2,
 * then a numerator of 1. nearby uses them to split a fraction into a simple anchor and a small
 * correction. The order of state names stands apart and goes through two shared ICU collators
 * behind one mutex.
 */
#include "ExactValues/ChainMathFormatting.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <limits>
#include <memory>
#include <mutex>

#include "ExactValues/ExactExpression.hpp"
#include "Text/Utf8.hpp"

namespace ChainMathFormatting {

namespace {

constexpr long smallPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97};

mpz_class powerOfTen(unsigned long e) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 10, e);
  return r;
}

// abs removes the minus sign, which would otherwise be counted as a digit.
std::size_t decimalDigits(const mpz_class& z) { return mpz_class(abs(z)).get_str().size(); }

}  // namespace

ExactRational evaluateExpression(std::string_view expression, const std::map<std::string, std::string>& parameterValues) {
  ExactExpression::Parameters parameters;
  for (const auto& [name, text] : parameterValues) {
    const auto weight = ExactRational::parseWeight(text);
    // A text that is not a valid weight is left out without an error, so it matters only if the
    // expression names that parameter.
    if (weight.ok) parameters.emplace(name, weight.rational);
  }
  try {
    return ExactExpression::evaluate(expression, parameters);
  } catch (const ExactExpression::Failure& failure) {
    static constexpr std::string_view prefix = "Unknown exact rational parameter: ";
    if (failure.code() == "unknown_rational_parameter" && failure.message().size() > prefix.size()) {
      // The name is cut out of the message text, which relies on the prefix above and on one
      // closing character after the name. A name found in parameterValues was left out for its bad
      // value, so the error says that instead; a name the caller never gave keeps the first
      // failure.
      const std::string name = failure.message().substr(prefix.size(), failure.message().size() - prefix.size() - 1);
      if (parameterValues.count(name) != 0)
        throw ExactExpression::Failure("invalid_rational_parameter",
                                       "Parameter " + name + " does not have an exact rational value.");
    }
    throw;
  }
}

std::optional<std::vector<PrimePower>> denominatorPrimePower(const ExactRational& value) {
  mpz_class q = value.denominator();
  if (q <= 1) return std::nullopt;
  std::vector<PrimePower> factors;
  for (long p : smallPrimes) {
    long count = 0;
    while (mpz_divisible_ui_p(q.get_mpz_t(), static_cast<unsigned long>(p)) != 0) {
      q /= p;
      ++count;
    }
    if (count > 0) factors.push_back({p, count});
  }
  // What remains here has a prime factor above 97, so no factorisation is returned: 202 leaves
  // 101, while 360 is used up as 2^3, 3^2 and 5^1.
  if (q != 1) return std::nullopt;
  return factors;
}

std::optional<PrimePower> primePowerDenominator(const ExactRational& value) {
  const auto factors = denominatorPrimePower(value);
  // 1/8 gives base 2 and exponent 3; 1/7 fails on its exponent of 1 and 1/12 on its two primes.
  if (!factors || factors->size() != 1 || factors->front().exponent < 2) return std::nullopt;
  return factors->front();
}

std::optional<PrimePower> reciprocalPrimePower(const ExactRational& value) {
  if (value.numerator() != 1) return std::nullopt;
  return primePowerDenominator(value);
}

bool isHiddenByRounding(const ExactRational& value, int digits) {
  if (value.isZero()) return false;
  // This is |value| < 0.5 · 10^-digits, cross-multiplied to stay in integers. With 2 digits, 1/201
  // is hidden because 200 < 201, but 1/200 is not.
  return 2 * abs(value.numerator()) * powerOfTen(static_cast<unsigned long>(std::max(digits, 0))) < value.denominator();
}

Scientific scientific(const ExactRational& value, int significantDigits) {
  if (value.isZero()) return {"0", 0};
  const long s = std::max(significantDigits, 1);
  const mpz_class n = abs(value.numerator());
  const mpz_class& d = value.denominator();
  // The true exponent is this difference of digit counts or one less, and the comparison below
  // settles which. For 1/8 it starts at 0, and 1 < 8 lowers it to -1.
  long e = static_cast<long>(decimalDigits(n)) - static_cast<long>(decimalDigits(d));
  // |v| < 10^e  <=>  n < d·10^e  (or n·10^-e < d)
  const bool below = e >= 0 ? n < d * powerOfTen(static_cast<unsigned long>(e))
                            : n * powerOfTen(static_cast<unsigned long>(-e)) < d;
  if (below) --e;
  // Scaling by 10^t puts s digits before the point. For 1/8 with s = 2, t is 2 and 100 / 8 gives
  // 12 with remainder 4, which rounds to 13 and is written 1.3 with exponent -1.
  const long t = s - e - 1;
  mpz_class numerator = n, denominator = d;
  if (t >= 0)
    numerator *= powerOfTen(static_cast<unsigned long>(t));
  else
    denominator *= powerOfTen(static_cast<unsigned long>(-t));
  mpz_class quotient, remainder;
  mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
  // Halves round away from zero, because the sign is set aside until the end.
  if (2 * remainder >= denominator) quotient += 1;
  // Rounding up can add a digit. 999/1000 with two digits goes from 99 to 100, which is cut back
  // to 10 while the exponent rises from -1 to 0, giving 1.0.
  if (quotient >= powerOfTen(static_cast<unsigned long>(s))) {
    quotient /= 10;
    ++e;
  }
  std::string digits = quotient.get_str();
  if (static_cast<long>(digits.size()) < s) digits.insert(0, static_cast<std::size_t>(s) - digits.size(), '0');
  if (s != 1) digits.insert(1, ".");
  if (value.sign() < 0) digits.insert(0, "-");
  return {digits, e};
}

std::optional<Nearby> nearby(const ExactRational& value, bool zeroAnchor, int digits, bool skipRoundingTest,
                             bool firstMatch) {
  if (value.denominator() == 1) return std::nullopt;
  const std::size_t valueLength = value.description().size();
  std::optional<Nearby> best;
  std::size_t bestLength = std::numeric_limits<std::size_t>::max();
  mpz_class a = value.numerator(), b = value.denominator();
  // Euclid's algorithm on a and b yields the continued-fraction quotients, and h/k runs through
  // the convergents built from the last two pairs. 355/113 has quotients 3, 7, 16 and convergents
  // 3, 22/7, 355/113.
  mpz_class hPrevious = 0, h = 1, kPrevious = 1, k = 0;
  while (b != 0) {
    mpz_class q;
    mpz_tdiv_q(q.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    const mpz_class hNext = q * h + hPrevious, kNext = q * k + kPrevious;
    hPrevious = h, h = hNext, kPrevious = k, k = kNext;
    const ExactRational convergent(h, k);
    // The last convergent is the value itself, which would leave no correction, so the search ends
    // with the best split found before it.
    if (convergent == value) return best;
    const ExactRational difference = value - convergent;
    const ExactRational correction = difference.sign() < 0 ? -difference : difference;
    // Zero serves as an anchor only on request, and a correction large enough to show at the given
    // digits is refused unless that test is switched off.
    const bool skip = correction.isZero() || (convergent.isZero() && !zeroAnchor) ||
                      (!skipRoundingTest && !isHiddenByRounding(correction, digits));
    if (!skip) {
      Nearby candidate{convergent, correction, primePowerDenominator(correction), value < convergent ? -1 : 1};
      // The earliest acceptable convergent is returned here even if the split is longer than the
      // value's own text.
      if (firstMatch) return candidate;
      const std::string correctionText =
          candidate.correctionPower ? correction.numerator().get_str() + "/" + std::to_string(candidate.correctionPower->base) +
                                          "^" + std::to_string(candidate.correctionPower->exponent)
                                    : correction.description();
      const std::size_t length = convergent.description().size() + correctionText.size() + 3;
      // A split must be shorter than the value's own text. The strict comparison keeps the earlier
      // anchor on a tie.
      if (length < valueLength && length < bestLength) {
        best = candidate;
        bestLength = length;
      }
    }
    const mpz_class nextB = a - q * b;
    a = b;
    b = nextB;
  }
  return best;
}

std::string fractionText(const ExactRational& value) {
  if (value.denominator() == 1) return value.numerator().get_str();
  return value.numerator().get_str() + " / " + value.denominator().get_str();
}

std::string superscript(long value) {
  std::string out;
  for (char c : std::to_string(value)) {
    switch (c) {
      case '-': out += "\u207B"; break;
      case '0': out += "\u2070"; break;
      case '1': out += "\u00B9"; break;
      case '2': out += "\u00B2"; break;
      case '3': out += "\u00B3"; break;
      default:
        // Superscripts 4 to 9 are consecutive from U+2074, so '7' gives U+2077; 1, 2 and 3 lie
        // outside that run and need their own cases.
        if (c >= '4' && c <= '9') Utf8::append(out, static_cast<char32_t>(0x2074 + (c - '4')));
    }
  }
  return out;
}

std::string escapeLaTeXText(std::string_view text) {
  std::string escaped;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8::Scalar s = Utf8::decode(text, i);
    switch (s.value) {
      // Math mode drops a plain space, so it is written as a control space.
      case ' ': escaped += "\\ "; break;
      case '#': case '$': case '%': case '&': case '_': case '{': case '}':
        escaped += '\\';
        // The characters of this case are all ASCII, so the narrowing to char loses nothing.
        escaped += static_cast<char>(s.value);
        break;
      case '\\': escaped += "\\backslash\\ "; break;
      case '^': escaped += "\\hat{}"; break;
      case '~': escaped += "\\tilde{}"; break;
      default: escaped.append(text, i, s.length);
    }
    i += s.length;
  }
  return "\\mathrm{" + escaped + "}";
}

namespace {

struct Collators {
  Collators() {
    UErrorCode status = U_ZERO_ERROR;
    loose.reset(icu::Collator::createInstance(icu::Locale("en"), status));
    if (U_SUCCESS(status) && loose) {
      // Primary strength ignores case and accents, and numeric collation puts S2 before S10.
      loose->setStrength(icu::Collator::PRIMARY);
      loose->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    }
    status = U_ZERO_ERROR;
    plain.reset(icu::Collator::createInstance(icu::Locale("en"), status));
  }
  std::unique_ptr<icu::Collator> loose;  // case- and diacritic-insensitive, numeric
  std::unique_ptr<icu::Collator> plain;
  std::mutex mutex;  // one comparison at a time on the shared collators
};

Collators& collators() {
  // A local static is built once, on first use, even when several threads arrive together.
  static Collators c;
  return c;
}

int compareWith(icu::Collator* collator, std::string_view a, std::string_view b) {
  // Without a collator, or when a comparison fails, names fall back to byte order.
  if (collator == nullptr) return (a > b) - (a < b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                   icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return (a > b) - (a < b);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace

int compareStateNames(std::string_view a, std::string_view b) {
  Collators& c = collators();
  const std::lock_guard lock(c.mutex);
  const int first = compareWith(c.loose.get(), a, b);
  // Names that tie loosely, such as "a" and "A" or "S1" and "S01", are separated by the plain
  // collator, so they still get a definite order.
  if (first != 0) return first;
  return compareWith(c.plain.get(), a, b);
}

}  // namespace ChainMathFormatting
