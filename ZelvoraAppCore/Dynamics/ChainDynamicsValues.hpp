#pragma once
// The JSON values passing between the dynamics calculator, Ostrel and the stored card metadata:
// scalar texts, canonical tagged rationals and big integers, numbers, state id lists, a card's
// starting distribution and epsilon, fraction LaTeX and digit counts, compact signature texts and
// the engine graph argument of a chain. Stateless; safe on any thread. Readers answer a missing
// member or one of the wrong kind with nothing (or the default), never with an error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "Chain/ChainGraph.hpp"
#include "Dynamics/ChainDynamicsInputs.hpp"
#include "Engine/EngineJSON.hpp"
#include "ExactValues/ExactRational.hpp"

namespace zelvora::ChainDynamicsValues {

// The one text rule of the calculator: "true"/"false", an integer's digits, a decimal's plain
// text, a string itself; arrays, objects, null and an absent value give `defaultText`.
std::string text(const EngineJSON* value, std::string_view defaultText = "");

// {"$type": "rational", "numerator", "denominator"}, the two members read by the text rule so
// integers work as well as texts; nothing for any other value, an unreadable text or a zero
// denominator.
std::optional<ExactRational> rationalMember(const EngineJSON* value);
EngineJSON rationalValue(const ExactRational& value);

// {"$type": "bigint", "value"} with a base-10 value read by the text rule; nothing otherwise.
std::optional<mpz_class> bigIntMember(const EngineJSON* value);
EngineJSON bigIntValue(const mpz_class& value);

// A whole number within ±(2^53 - 1), from an integer or a decimal; nothing otherwise.
std::optional<std::int64_t> integerMember(const EngineJSON* value);
// An integer or a decimal as a double; nothing for every other kind, strings included.
std::optional<double> doubleMember(const EngineJSON* value);

// The text of each element of an array (arrays, objects and null give ""); nothing else gives
// an empty list.
std::vector<std::string> stringList(const EngineJSON* value);

// "5" for a whole value, else \frac{n}{d} with the sign inside the numerator: \frac{-1}{2}.
std::string fractionLatex(const ExactRational& value);

// {numeratorDigits, denominatorDigits, numerator, denominator}: the digits are counted without
// any "-", the texts are kept as given.
EngineJSON digitCounts(std::string_view numeratorText, std::string_view denominatorText);
EngineJSON digitCounts(const ExactRational& value);

// The inputs' starting distribution when it names every state of the graph exactly once with
// non-negative canonical rationals summing to 1: the decoded array, unchanged. Nothing when
// there is none or it does not fit; throws the canonical codec's error when it does not decode.
std::optional<EngineJSON> startingDistribution(const ChainDynamicsInputs& inputs, const ChainGraph& graph);

// The typed epsilon, trimmed, as a weight or an exact formula; only 0 < ε < 1 counts.
std::optional<ExactRational> epsilon(std::string_view text);

// The key under which the calculator runs a card: "hitting-time" is "hitting", "n-step" is
// "distribution" and so on; every other key is its own.
std::string calculatorCardKey(std::string_view cardKey);

// Compact JSON text with sorted keys and "/" unescaped; throws EngineJSON::EncodingError.
std::string jsonText(const EngineJSON& value);
// {"key":value,...} with the pairs in the given order and the values as `jsonText` writes them.
std::string objectText(const std::vector<std::pair<std::string, EngineJSON>>& pairs);

// {mode, nodes, edges}: the chain as every dynamics request sends it. Throws ChainSourceError
// "Invalid numerical engine JSON value." for a number the engine value cannot hold.
EngineJSON graphArgument(const ChainGraph& graph);

} // namespace zelvora::ChainDynamicsValues
