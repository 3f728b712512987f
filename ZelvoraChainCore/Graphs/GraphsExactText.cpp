/*
 * Turns the two failure types of exact evaluation into an absent result; other exceptions still
 * reach the caller.
 */
#include "Graphs/GraphsExactText.hpp"

#include "ExactValues/ExactExpression.hpp"

std::optional<ExactRational> evaluatedExactText(std::string_view text) {
  try {
    return ExactExpression::evaluate(text);
  } catch (const ExactExpression::Failure&) {
    return std::nullopt;
  } catch (const ExactRational::Failure&) {
    return std::nullopt;
  }
}
