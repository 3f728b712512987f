#pragma once
// The application's exact rational number: every weight, transition probability, parameter value
// and exact result. Always in lowest terms with a positive denominator; zero is 0/1. Values are
// immutable and safe to share between threads.

#include <gmpxx.h>

#include <compare>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

class ExactRational {
 public:
  // The error of the constructors and of `dividing`; it carries no text, callers word it.
  class Failure : public std::exception {
   public:
    enum class Case { invalidInteger, zeroDenominator, divisionByZero };
    explicit Failure(Case c) : case_(c) {}
    Case failureCase() const { return case_; }
    const char* what() const noexcept override;
    friend bool operator==(const Failure& a, const Failure& b) { return a.case_ == b.case_; }

   private:
    Case case_;
  };

  // The reading of a probability weight typed as a fraction or a decimal.
  struct ParsedWeight;

  ExactRational() = default;  // zero
  // Normalises; throws zeroDenominator when the denominator is zero.
  ExactRational(const mpz_class& numerator, const mpz_class& denominator);
  ExactRational(long numerator, long denominator) : ExactRational(mpz_class(numerator), mpz_class(denominator)) {}
  static ExactRational integer(const mpz_class& value) { return fromCanonical(mpq_class(value)); }
  // Both texts must be decimal integers (optional sign, digits); invalidInteger otherwise, read
  // numerator first. Then as the normalising constructor.
  static ExactRational fromTexts(std::string_view numeratorText, std::string_view denominatorText);
  // Wraps a GMP rational that is already in canonical form.
  static ExactRational fromCanonical(mpq_class q);

  static const ExactRational& zero();
  static const ExactRational& one();

  const mpz_class& numerator() const { return q_.get_num(); }
  const mpz_class& denominator() const { return q_.get_den(); }
  const mpq_class& gmp() const { return q_; }

  friend ExactRational operator-(const ExactRational& a) { return fromCanonical(-a.q_); }
  friend ExactRational operator+(const ExactRational& a, const ExactRational& b) { return fromCanonical(a.q_ + b.q_); }
  friend ExactRational operator-(const ExactRational& a, const ExactRational& b) { return fromCanonical(a.q_ - b.q_); }
  friend ExactRational operator*(const ExactRational& a, const ExactRational& b) { return fromCanonical(a.q_ * b.q_); }
  // Throws divisionByZero when the divisor is zero.
  ExactRational dividing(const ExactRational& divisor) const;

  friend bool operator==(const ExactRational& a, const ExactRational& b) { return a.q_ == b.q_; }
  friend std::strong_ordering operator<=>(const ExactRational& a, const ExactRational& b) {
    const int c = cmp(a.q_, b.q_);
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
  }

  bool isZero() const { return sgn(q_) == 0; }
  int sign() const { return sgn(q_); }
  // 0 <= value <= 1.
  bool isProbability() const;
  // "3", "-1/2", "2/3".
  std::string description() const;
  std::size_t hashValue() const;

  // The nearest doubles of numerator and denominator divided; beyond the double range, through
  // 53-bit truncated parts and a power of two.
  double doubleValue() const;
  // Fixed-point text with exactly `digits` fraction digits, half away from zero; "-" kept for a
  // negative value that rounds to zero ("-0.00").
  std::string decimalText(int digits) const;

  // Never throws. An absent text counts as "0".
  static ParsedWeight parseWeight(std::optional<std::string_view> text);

 private:
  mpq_class q_;
};

struct ExactRational::ParsedWeight {
  bool ok = false;          // a number with 0 <= value <= 1
  ExactRational rational;   // zero when the text is not a number
  std::string normalized;   // the text to show for the weight
  friend bool operator==(const ParsedWeight&, const ParsedWeight&) = default;
};

template <>
struct std::hash<ExactRational> {
  std::size_t operator()(const ExactRational& q) const noexcept { return q.hashValue(); }
};
