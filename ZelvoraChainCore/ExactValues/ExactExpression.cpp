/*
 * Evaluates a formula in two passes: tokenize turns the text into a flat token list, and Parser
 * walks that list by recursive descent, computing exact values as it goes instead of building a
 * tree. Results pass through checked, so sizes stay bounded from one step to the next. A refusal
 * at any depth is thrown as Failure and ends the evaluation. parseProbability tries the plain
 * weight reader first and falls back to evaluate, turning a Failure into an absent result.
 */
#include "ExactValues/ExactExpression.hpp"

#include <vector>

#include "ExactValues/AsciiDigit.hpp"
#include "ExactValues/BigInteger.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/Utf8.hpp"

namespace {

using Failure = ExactExpression::Failure;

[[noreturn]] void fail(const char* code, std::string message) { throw Failure(code, std::move(message)); }
[[noreturn]] void invalid(const char* message) { fail("invalid_rational_latex", message); }

enum class Kind { number, identifier, plus, minus, multiply, divide, power, open, close, fraction, end };

struct Token {
  Kind kind;
  std::string text;
};

bool isAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  const auto scalarAt = [&](std::size_t at) -> std::optional<Utf8::Scalar> {
    if (at >= text.size()) return std::nullopt;
    return Utf8::decode(text, at);
  };
  while (i < text.size()) {
    const Utf8::Scalar s = Utf8::decode(text, i);
    const char32_t c = s.value;
    if (isTextWhitespace(c)) {
      i += s.length;
    } else if (isAsciiDigit(c) || c == '.') {
      const std::size_t start = i;
      while (i < text.size() && isAsciiDigit(static_cast<unsigned char>(text[i]))) ++i;
      if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isAsciiDigit(static_cast<unsigned char>(text[i]))) ++i;
      }
      // The point is optional but some digit is required: "1." and ".5" pass, "." does not.
      // "1.2.3" becomes the numbers 1.2 and .3, which evaluate refuses as leftover input.
      std::string literal(text.substr(start, i - start));
      if (literal == ".") invalid("Invalid decimal literal.");
      tokens.push_back({Kind::number, std::move(literal)});
    } else if (isAsciiLetter(c)) {
      // One letter makes one identifier, so "ab" gives two tokens; there is no implied
      // multiplication, and the parser refuses the pair.
      tokens.push_back({Kind::identifier, std::string(1, static_cast<char>(c))});
      i += 1;
    } else if (c == '\\') {
      i += 1;
      std::string name;
      while (i < text.size() && isAsciiLetter(static_cast<unsigned char>(text[i]))) name.push_back(text[i++]);
      if (name.empty()) {
        const auto next = scalarAt(i);
        if (!next || (next->value != ' ' && next->value != '!' && next->value != ',')) invalid("Invalid LaTeX command.");
        name.push_back(static_cast<char>(next->value));
        i += 1;
      }
      // These affect layout alone and leave no token: \left( 1 \right) reaches the parser as a
      // bracketed 1.
      if (name == "left" || name == "right" || name == "," || name == "!" || name == " ") continue;
      if (name == "frac") {
        tokens.push_back({Kind::fraction, {}});
      } else if (name == "cdot" || name == "times") {
        tokens.push_back({Kind::multiply, {}});
      } else {
        fail("unsupported_rational_latex", "Unsupported LaTeX command: \\" + name + ".");
      }
    } else {
      Kind kind;
      switch (c) {
        case '(': case '{': kind = Kind::open; break;
        case ')': case '}': kind = Kind::close; break;
        case '+': kind = Kind::plus; break;
        case '-': kind = Kind::minus; break;
        case '*': kind = Kind::multiply; break;
        case '/': kind = Kind::divide; break;
        case '^': kind = Kind::power; break;
        default:
          fail("unsupported_rational_latex", "Unsupported character: " + std::string(text.substr(i, s.length)) + ".");
      }
      tokens.push_back({kind, {}});
      i += s.length;
    }
  }
  // The parser indexes tokens without a bounds check and relies on this marker: no rule steps over
  // it.
  tokens.push_back({Kind::end, {}});
  return tokens;
}

using BigInteger::bitLength;

ExactRational checked(ExactRational value) {
  if (bitLength(value.numerator()) > ExactExpression::maxResultBits ||
      bitLength(value.denominator()) > ExactExpression::maxResultBits)
    fail("rational_result_limit", "Exact rational result is too large.");
  return value;
}

ExactRational divide(const ExactRational& a, const ExactRational& b) {
  // Caught here so that the caller gets a coded Failure; the exception of ExactRational::dividing
  // is another type, which parseProbability does not catch.
  if (b.isZero()) fail("division_by_zero", "Division by zero is not allowed.");
  return a.dividing(b);
}

ExactRational power(const ExactRational& base, const mpz_class& e) {
  if (sgn(e) == 0) {
    if (base.isZero()) fail("zero_power_zero", "Zero to the zero power is not allowed.");
    return ExactRational::one();
  }
  if (base.isZero() && sgn(e) < 0) fail("zero_negative_power", "Zero cannot be raised to a negative power.");
  // Must come before get_ui, which would keep just the low bits of a larger exponent.
  if (abs(e) > ExactExpression::maxExponent) fail("rational_exponent_limit", "Exact rational exponent is too large.");
  const unsigned long k = mpz_class(abs(e)).get_ui();
  // A negative exponent swaps the parts: (2/3)^-2 computes 3^2 over 2^2, which is 9/4. A negative
  // base may leave the minus in d; the ExactRational constructor moves it to the numerator.
  const mpz_class& n = sgn(e) < 0 ? base.denominator() : base.numerator();
  const mpz_class& d = sgn(e) < 0 ? base.numerator() : base.denominator();
  for (const mpz_class* x : {&n, &d}) {
    const long b = bitLength(*x);
    // A b-bit number is at least 2^(b-1), so its k-th power has at least (b-1)·k+1 bits. Refusing
    // on this lower bound avoids computing huge powers: 128^10000 gives 7·10000+1 = 70001 and
    // stops here. 127^10000 gives 60001, is computed, and is then refused by checked.
    if (std::max(b - 1, 0L) * static_cast<long>(k) + 1 > ExactExpression::maxResultBits)
      fail("rational_result_limit", "Exact rational result is too large.");
  }
  mpz_class nk, dk;
  mpz_pow_ui(nk.get_mpz_t(), n.get_mpz_t(), k);
  mpz_pow_ui(dk.get_mpz_t(), d.get_mpz_t(), k);
  return checked(ExactRational(nk, dk));
}

ExactRational literalValue(const std::string& literal) {
  const std::size_t point = literal.find('.');
  const std::string whole = literal.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : literal.substr(point + 1);
  // Drops the point and divides by the matching power of ten: "12.5" becomes 125/10, then 25/2.
  // ".5" gives the digits "05"; the explicit base 10 keeps that leading zero from meaning octal.
  const std::string digits = (whole.empty() ? "0" : whole) + fraction;
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, fraction.size());
  return ExactRational(mpz_class(digits, 10), scale);
}

struct Operand {
  ExactRational rational;
  // Sticks to a value through signs, sums, products and brackets, so that parsePower can refuse
  // (1+2^3)^2 as well as 2^3^2.
  bool containsPower = false;
};

// Each precedence level calls the next tighter one: sum, product, unary sign, power, primary. A
// method leaves index_ at the first token it cannot use, for its caller to judge.
class Parser {
 public:
  Parser(std::vector<Token> tokens, const ExactExpression::Parameters& parameters)
      : tokens_(std::move(tokens)), parameters_(parameters) {}

  Kind current() const { return tokens_[index_].kind; }

  Operand parseSum() {
    Operand result = parseProduct();
    while (current() == Kind::plus || current() == Kind::minus) {
      const bool subtract = current() == Kind::minus;
      ++index_;
      const Operand right = parseProduct();
      result.rational = checked(subtract ? result.rational + (-right.rational) : result.rational + right.rational);
      result.containsPower = result.containsPower || right.containsPower;
    }
    return result;
  }

 private:
  Operand parseProduct() {
    Operand result = parseUnary();
    while (current() == Kind::multiply || current() == Kind::divide) {
      const bool isDivision = current() == Kind::divide;
      ++index_;
      const Operand right = parseUnary();
      // Folding inside the loop makes the operators left-associative: 8/2/2 is (8/2)/2 = 2.
      result.rational = checked(isDivision ? divide(result.rational, right.rational) : result.rational * right.rational);
      result.containsPower = result.containsPower || right.containsPower;
    }
    return result;
  }

  Operand parseUnary() {
    // The sign binds looser than the power, so -2^2 is -(2^2) = -4.
    if (current() == Kind::minus) {
      ++index_;
      Operand inner = parseUnary();
      inner.rational = checked(-inner.rational);
      return inner;
    }
    if (current() == Kind::plus) {
      ++index_;
      return parseUnary();
    }
    return parsePower();
  }

  Operand parsePower() {
    Operand base = parsePrimary();
    if (current() != Kind::power) return base;
    ++index_;
    // Reading the exponent as a unary lets 2^-2 work without braces and leaves a following product
    // alone: 2^3*4 is 32.
    const Operand exponent = parseUnary();
    if (base.containsPower || exponent.containsPower)
      fail("nested_rational_power", "Nested powers are not supported.");
    // Values are in lowest terms, so 2^(4/2) passes: its exponent is 2/1.
    if (exponent.rational.denominator() != 1)
      fail("noninteger_rational_exponent", "Exact rational powers require an integer exponent.");
    return {checked(power(base.rational, exponent.rational.numerator())), true};
  }

  Operand parsePrimary() {
    const Token& token = tokens_[index_];
    switch (token.kind) {
      case Kind::open: {
        ++index_;
        Operand inner = parseSum();
        expect(Kind::close);
        return inner;
      }
      case Kind::fraction: {
        ++index_;
        // Tested ahead of expect to give a message that names the missing group; \frac12 is
        // refused here.
        if (current() != Kind::open) invalid("LaTeX fractions require a numerator group.");
        expect(Kind::open);
        const Operand top = parseSum();
        expect(Kind::close);
        if (current() != Kind::open) invalid("LaTeX fractions require a denominator group.");
        expect(Kind::open);
        const Operand bottom = parseSum();
        expect(Kind::close);
        return {checked(divide(top.rational, bottom.rational)), top.containsPower || bottom.containsPower};
      }
      case Kind::number: {
        ++index_;
        return {checked(literalValue(token.text)), false};
      }
      case Kind::identifier: {
        ++index_;
        const auto found = parameters_.find(token.text);
        if (found == parameters_.end())
          fail("unknown_rational_parameter", "Unknown exact rational parameter: " + token.text + ".");
        // Caller-supplied values can have any size, so they meet the same limit before taking
        // part.
        return {checked(found->second), false};
      }
      default:
        invalid("Expected an exact rational value.");
    }
  }

  void expect(Kind kind) {
    if (current() != kind) invalid("Invalid exact rational expression.");
    ++index_;
  }

  std::vector<Token> tokens_;
  // Held by reference: the map must outlive the parser.
  const ExactExpression::Parameters& parameters_;
  std::size_t index_ = 0;
};

}  // namespace

ExactRational ExactExpression::evaluate(std::string_view text, const Parameters& parameters) {
  const std::string trimmed = trimmingWhitespace(text);
  if (trimmed.empty()) fail("rational_latex_required", "Exact rational LaTeX is required.");
  // Checked before tokenizing, since the length also bounds the recursion depth of the parser.
  if (Utf8::utf16Length(trimmed) > maxSourceLength)
    fail("rational_latex_limit", "Exact rational LaTeX must be at most 512 characters.");
  Parser parser(tokenize(trimmed), parameters);
  const Operand sum = parser.parseSum();
  // parseSum stops at whatever it cannot use, so "1 2" and "2)" are caught here.
  if (parser.current() != Kind::end) invalid("Invalid exact rational expression.");
  return sum.rational;
}

std::optional<ExactExpression::ParsedExpression> ExactExpression::parseProbability(std::string_view text) {
  const std::string collapsed = collapsingWhitespace(text);
  if (collapsed.empty()) return std::nullopt;
  const ExactRational::ParsedWeight weight = ExactRational::parseWeight(collapsed);
  // A plain weight keeps its own display text, so "0.50" is shown as typed. Text that fails here
  // may still be a formula: "1." is not a weight but evaluates to 1.
  if (weight.ok) return ParsedExpression{weight.rational, collapsed, weight.normalized};
  try {
    const ExactRational value = evaluate(collapsed);
    if (!value.isProbability()) return std::nullopt;
    return ParsedExpression{value, collapsed, value.description()};
  } catch (const Failure&) {
    return std::nullopt;
  }
}
