#pragma once
// What a calculator card shows for its engine value: the result rows with their LaTeX, plain
// texts and exact details, the sentences that explain failures, limits and obstructions, and the
// formatting and lookups the rows are built from. Pure; the calculator calls it on the main thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gmpxx.h>

#include "Chain/ChainGraph.hpp"
#include "Dynamics/ChainDynamicsCard.hpp"
#include "Dynamics/ChainDynamicsEngine.hpp"
#include "Dynamics/ChainDynamicsInputs.hpp"
#include "Dynamics/ChainDynamicsResult.hpp"
#include "Engine/EngineJSON.hpp"
#include "ExactValues/ExactRational.hpp"

namespace zelvora::ChainDynamicsFormatting {

// ---- Messages ---------------------------------------------------------------------------------

// The sentence for a card whose result is not a plain value, from the codes in its document, or
// "Could not calculate <the card's subject>.".
std::string failureMessage(std::string_view calculatorCardKey, const EngineJSON& document);
std::string infiniteReturnMessage(std::string_view stateName);
// Why a chain does not mix, from a mixing result's "obstructions".
std::string mixingObstructionMessage(const EngineJSON* obstructions);
// Why full coalescence is impossible, from a coalescence result's "obstruction".
std::string coalescenceObstructionMessage(const EngineJSON* obstruction);
// The first catalogue card whose key maps to the given calculator card key.
std::optional<ChainDynamicsCard> catalogCard(std::string_view calculatorCardKey);

// ---- Formatting and lookups -------------------------------------------------------------------

// "fraction" gives n/d; otherwise decimal style 2 gives two decimals of the nearest double and
// any other style three exact decimals.
std::string exactValueText(const ExactRational& value, std::string_view display, int decimalStyle);
ChainDynamicsResult::Row valueRow(std::string id, std::string label, std::string_view symbol,
                                  const ExactRational& value, std::string_view display, int decimalStyle);
ChainDynamicsResult::Row infiniteRow(std::string id, std::string label, std::string_view symbol);

const ChainNode* nodeWithID(const std::vector<ChainNode>& nodes, const std::optional<std::string>& stateID);
// The node's name, or its id when the name is empty.
std::string displayName(const ChainNode& node);
// The name of the first node with the id (even an empty one), or the id itself.
std::string stateName(const ChainGraph& graph, std::string_view stateID);
std::vector<std::string> latexStateNames(const std::vector<std::string>& stateIDs, const ChainGraph& graph);
// One piece per state: "A = \{" before the first, "," after each but the last, "\}" after it.
std::vector<std::string> latexSetPieces(std::string_view setName, const std::vector<std::string>& stateIDs,
                                        const ChainGraph& graph);
std::string integerText(const mpz_class& value);
// More than 50 digits in the numerator (sign not counted) or in the denominator.
bool isLongExactValue(const ExactRational& value);

std::vector<ExactRational> entryProbabilities(const EngineJSON::Array& entries);
const EngineJSON* entryForState(const EngineJSON::Array& entries, const std::optional<std::string>& stateID);
// State id to "probability" (null when missing); a later entry of a state replaces an earlier one.
EngineJSON::Object probabilityByState(const EngineJSON::Array& entries);
std::vector<EngineJSON> entriesOutside(const EngineJSON::Array& entries, const ChainDynamicsEngine::StateIDSet& excluded);
std::vector<std::string> statesOutside(const std::vector<std::string>& stateIDs,
                                       const ChainDynamicsEngine::StateIDSet& excluded);
std::vector<ChainNode> zeroMassNodes(const std::vector<ChainNode>& nodes, const EngineJSON::Object& values);
bool allNodesHaveExactValue(const std::vector<ChainNode>& nodes, const EngineJSON::Object& values);
// Stable, by name as state names are compared for display.
std::vector<ChainNode> nodesSortedByName(const std::vector<ChainNode>& nodes);


// ---- Result rows ------------------------------------------------------------------------------

// The card's result for its engine value (canonical tagged form). Throws only the codec's error
// for a value that does not decode and, on the escape card with a starting distribution, the
// error of reading that distribution; every other problem is a result with a message.
ChainDynamicsResult resultRows(std::string_view cardKey, const EngineJSON& engineValue, const ChainGraph& graph,
                               const ChainDynamicsInputs& inputs);

} // namespace zelvora::ChainDynamicsFormatting
