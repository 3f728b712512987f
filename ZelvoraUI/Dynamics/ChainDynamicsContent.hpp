#pragma once
// The authored texts of the calculator cards (subtitle, explanation, defining formulas and the
// splitting card's method) and the symbol of each card's quantity. The document is decoded once,
// on first use, and never changes; every lookup is safe from any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Learning/ReferenceContentNode.hpp"

namespace zelvora::ChainDynamicsContent {

// The compiled-in document: an object of cards keyed by card key.
extern const std::string_view document;

std::optional<std::string> subtitle(std::string_view cardKey);
std::optional<std::string> explanation(std::string_view cardKey);
std::vector<std::string> definitions(std::string_view cardKey);
std::optional<std::string> methodFormula(std::string_view cardKey);
std::vector<ReferenceContentNode> methodExplanationNodes(std::string_view cardKey);
std::optional<std::vector<ReferenceContentNode>> subtitleNodes(std::string_view cardKey);
// The explanation as flat text and math nodes; with a starting distribution the "i" of the
// hitting and cover time cards reads "\mu_0".
std::optional<std::vector<ReferenceContentNode>> explanationNodes(std::string_view cardKey,
                                                                  bool usesStartingDistribution);
// The quantity's LaTeX symbol ("" for an unknown card); with a starting distribution the "_i"
// subscripts of the hitting, escape and cover time cards read "_{\mu_0}".
std::string symbol(std::string_view cardKey, bool usesStartingDistribution);

} // namespace zelvora::ChainDynamicsContent
