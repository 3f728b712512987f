#pragma once
// The formulas of the calculator catalogue: a card's preview equation, with an underlined blank
// when the card asks a question, and every formula the catalogue shows, so that they can be
// typeset in one batch before it opens.

#include <optional>
#include <string>
#include <vector>

#include "Dynamics/ChainDynamicsPreview.hpp"
#include "Math/ZelvoraMathDisplayRequest.hpp"
#include "Math/ZelvoraMathForeground.hpp"

namespace ChainDynamicsCatalogMath {

std::optional<std::string> equation(const zelvora::ChainDynamicsPreview& preview);

// How a card shows its equation: the batch's request for it is made from the same values, so the
// card takes the prepared formula instead of typesetting it as the calculator opens.
constexpr double equationFontSize = 15.68;
constexpr double equationKatexScale = 1.21;
constexpr ZelvoraMathForeground equationForeground = ZelvoraMathForeground::secondary;

// The equations, comparison formulas, variant captions and spectrum labels, in the sizes the
// catalogue shows them, in preview order.
std::vector<ZelvoraMathDisplayMetrics::Request> formulaRequests(const std::vector<zelvora::ChainDynamicsPreview>& previews,
                                                                const std::string& theme);

} // namespace ChainDynamicsCatalogMath

namespace ChainDynamicsCatalogMathDiagnostics {

struct Measurement {
  int formulas = 0;
  double totalSeconds = 0;
  double firstFormulaSeconds = 0;
  double longestFormulaSeconds = 0;
  friend bool operator==(const Measurement&, const Measurement&) = default;
};

// Typesets the requests as one batch, discarded afterwards, and times it; passes on the batch's
// errors.
Measurement measure(const std::vector<ZelvoraMathDisplayMetrics::Request>& requests);

} // namespace ChainDynamicsCatalogMathDiagnostics
