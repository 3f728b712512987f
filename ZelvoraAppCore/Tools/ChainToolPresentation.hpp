#pragma once
// What the chain tool panels show and send, computed from the chain and the exact engine's
// answers: exact values as formulas with copyable exact texts, the starting distribution typed
// per state, and typeset matrices. Pure and synchronous. Failures are ChainSourceError with an
// English sentence, or the exact expression evaluator's and exact rational's own errors passed on.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chain/ChainGraph.hpp"
#include "Chain/ChainZeroProbabilityEdgeGroup.hpp"
#include "Engine/EngineJSON.hpp"
#include "ExactValues/ExactRational.hpp"
#include "Tools/ChainMatrixPresentation.hpp"
#include "Tools/ChainStartingDraft.hpp"
#include "Tools/ChainStartingMass.hpp"
#include "Tools/ChainZeroEdgeGroup.hpp"
#include "Tools/NativeMathValue.hpp"

namespace zelvora::ChainToolPresentation {

// ---- Exact values --------------------------------------------------------------------------

// One exact value typeset: `latex` for the web-style renderer (wrapped in \htmlData attributes
// when the value is interactive), whether the typeset form only approximates the value, and the
// plain form with its copy text and tooltip for the native renderer.
struct ExactValueMath {
  std::string latex;
  bool approximate = false;
  NativeMathValue value;
  friend bool operator==(const ExactValueMath&, const ExactValueMath&) = default;
};

// A cell header (source → target, with the steps from 2 on) is added only when both names are
// given. `display` "fraction" selects fraction display, any other text decimal display.
ExactValueMath exactValueMath(const ExactRational& value, std::string_view display,
                              std::optional<std::string_view> sourceName, std::optional<std::string_view> targetName,
                              std::int64_t steps);

ExactValueMath exactValueMarkup(std::string_view latex, std::string_view tooltipText, std::string_view tooltipLatex,
                                std::string_view hint, std::string_view exactCopy, bool interactive,
                                std::optional<std::string_view> sourceName,
                                std::optional<std::string_view> targetName, std::int64_t steps, bool approximate);

// For 1/n with n a product of primes below 100: the LaTeX and plain forms of the product, the
// primes of exponent 1 first. 1/360 gives \frac{1}{5 \cdot 2^{3} \cdot 3^{2}} and
// "1 / (5 * 2^3 * 3^2)".
struct ProductFormula {
  std::string latex;
  std::string text;
  friend bool operator==(const ProductFormula&, const ProductFormula&) = default;
};
std::optional<ProductFormula> reciprocalProductFormula(const ExactRational& value);

// Four lower-case hexadecimal digits per UTF-16 code unit of the text.
std::vector<std::string> hexCodeUnits(std::string_view text);
// The joined digits of hexCodeUnits.
std::string hexText(std::string_view text);

// The numerator and the denominator as decimal texts, "-" before a negative numerator.
std::pair<std::string, std::string> exactTexts(const ExactRational& value);

// ---- Starting distribution -----------------------------------------------------------------

// Parameter name -> value text, as the exact expression evaluator takes them.
using ParameterValues = std::map<std::string, std::string>;

// The graph's parameters, then the members of an object of overrides (a string as it is, an
// integer in decimal, a decimal through its double, null as "0", anything else as "").
ParameterValues parameterValues(const ChainGraph& graph, const EngineJSON& overrides);

// Stored masses by state id (canonical form), the later of two equal ids winning.
using StoredMasses = std::map<std::string, ChainStartingMass>;

ChainStartingDraft::Entry stateEntry(const ChainNode& node, const StoredMasses& stored, const ParameterValues& values);

// Evaluates text for the entry; an evaluation error or a value outside [0, 1] makes the entry
// invalid and keeps its last value. implicitZero: the new flag, or nothing to keep the old one.
ChainStartingDraft::Entry evaluateEntry(ChainStartingDraft::Entry entry, std::string_view text,
                                        const ParameterValues& values, std::optional<bool> implicitZero);

// Recomputes values, total and flags. Throws ExactRational::Failure for an entry whose
// numerator or denominator is not a decimal integer text.
ChainStartingDraft finishDraft(std::vector<ChainStartingDraft::Entry> entries);

// One entry per node in node order, then the nonzero stored masses of states not in the graph.
ChainStartingDraft startingDraft(const ChainGraph& graph, const std::optional<std::vector<ChainStartingMass>>& stored,
                                 const EngineJSON& overrides);

// The draft with the mass of one state retyped.
ChainStartingDraft updateStartingMass(const ChainGraph& graph, const ChainStartingDraft& draft,
                                      std::string_view stateId, std::string_view text, const EngineJSON& overrides);

// Throws when the graph has no node, an empty node id, or two nodes with one id.
void checkStartingStates(const ChainGraph& graph);

// The masses to store when the user applies the draft, one per node in node order.
std::vector<ChainStartingMass> validateStartingMasses(const ChainGraph& graph, const ChainStartingDraft& draft,
                                                      const EngineJSON& overrides);

// The canonical array of {stateId, probability} in node order that analyses send, or nothing
// when no masses are stored. The masses must sum exactly to one.
std::optional<EngineJSON> commitStartingDistribution(const ChainGraph& graph,
                                                     const std::optional<std::vector<ChainStartingMass>>& stored,
                                                     const EngineJSON& overrides);

// Node id (canonical form) -> its mass.
using MassValues = std::map<std::string, ExactRational>;
EngineJSON startingMassValue(const ChainNode& node, const MassValues& values);

// ---- Matrices ------------------------------------------------------------------------------

// The transition matrix or a power of it, rows and columns in node order or, for the order
// "az", by state name. Missing or misshapen cells show an en dash. Throws what
// ChainCanonicalCodec::exactRational throws for a cell that is present but not exact.
ChainMatrixPresentation matrixLatex(const ChainGraph& graph, const EngineJSON& matrix, std::string_view display,
                                    std::string_view order, std::int64_t steps);

// Stable sort of node indices by their nodes' names.
void sortStatesByName(const ChainGraph& graph, std::vector<std::size_t>& indices);
std::vector<std::string> stateOrderNames(const ChainGraph& graph, const std::vector<std::size_t>& indices);

std::vector<ChainZeroEdgeGroup> zeroEdgeGroups(const ChainGraph& graph,
                                               const std::vector<ChainZeroProbabilityEdgeGroup>& groups);
std::vector<ChainZeroEdgeGroup> zeroEdgeGroups(const ChainGraph& graph);

} // namespace zelvora::ChainToolPresentation
