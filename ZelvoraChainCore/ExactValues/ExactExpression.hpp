#pragma once
// The bounded exact evaluator of short formulas typed as plain text (1/3 + 2^-2) or LaTeX
// (\frac{1}{3} \cdot 2^{-2}). Everything is exact; three limits keep every evaluation small, and
// every refusal carries a stable code and an English message.

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ExactValues/ExactRational.hpp"

class ExactExpression {
 public:
  static constexpr std::size_t maxSourceLength = 512;  // UTF-16 code units after trimming
  static constexpr long maxExponent = 10000;
  static constexpr long maxResultBits = 65536;

  class Failure : public std::exception {
   public:
    Failure(std::string code, std::string message) : code_(std::move(code)), message_(std::move(message)) {}
    const std::string& code() const { return code_; }
    const std::string& message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    friend bool operator==(const Failure& a, const Failure& b) { return a.code_ == b.code_ && a.message_ == b.message_; }

   private:
    std::string code_;
    std::string message_;
  };

  struct ParsedExpression {
    ExactRational rational;
    std::string source;  // the text as read, whitespace collapsed
    std::string value;   // the text to show for the value
    friend bool operator==(const ParsedExpression&, const ParsedExpression&) = default;
  };

  // Parameter names are single ASCII letters, matched case-sensitively.
  using Parameters = std::map<std::string, ExactRational, std::less<>>;

  // Throws Failure.
  static ExactRational evaluate(std::string_view text, const Parameters& parameters = {});

  // A weight (ExactRational::parseWeight) or a constant formula whose value lies in [0, 1];
  // nothing otherwise. Never throws.
  static std::optional<ParsedExpression> parseProbability(std::string_view text);
};
