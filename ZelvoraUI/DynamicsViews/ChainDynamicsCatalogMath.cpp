/*
 * Turns previews into typesetting requests and, for diagnostics, times a batch of them. A request
 * describes a formula completely by its LaTeX, size, scale, theme and foreground, so these values
 * have to agree with the ones used for drawing; otherwise the prepared formula is not the one the
 * card needs.
 */
#include "ChainDynamicsCatalogMath.hpp"

#include <algorithm>

#include <QElapsedTimer>

#include "Math/ZelvoraMathPreparedBatch.hpp"

namespace ChainDynamicsCatalogMath {

namespace {

// The foreground defaults to primary; of the requests made here, only the preview equations ask
// for another.
ZelvoraMathDisplayMetrics::Request inlineRequest(std::string latex, double fontSize, double katexScale,
                                                 const std::string& theme,
                                                 ZelvoraMathForeground foreground = ZelvoraMathForeground::primary) {
  return ZelvoraMathDisplayMetrics::Request(std::move(latex), fontSize, katexScale, false, theme, foreground, false);
}

} // namespace

std::optional<std::string> equation(const zelvora::ChainDynamicsPreview& preview) {
  if (!preview.equation) return std::nullopt;
  if (!preview.question) return preview.equation;
  // A thin space sets the underlined question mark apart from the equation.
  return *preview.equation + "\\kern{0.18181818181818182em}\\underline{?}";
}

std::vector<ZelvoraMathDisplayMetrics::Request> formulaRequests(const std::vector<zelvora::ChainDynamicsPreview>& previews,
                                                                const std::string& theme) {
  std::vector<ZelvoraMathDisplayMetrics::Request> requests;
  for (const zelvora::ChainDynamicsPreview& preview : previews) {
    if (const auto latex = equation(preview))
      requests.push_back(inlineRequest(*latex, equationFontSize, equationKatexScale, theme, equationForeground));
    // The size 12.8 and scale 1.21, here and for the variant labels, are the ones
    // ChainDynamicsCatalogIllustration passes to its math factory. Change them together.
    if (preview.comparisonTex) requests.push_back(inlineRequest(*preview.comparisonTex, 12.8, 1.21, theme));
    for (const auto& variant : preview.variants)
      if (variant.labelTex) requests.push_back(inlineRequest(*variant.labelTex, 12.8, 1.21, theme));
    if (preview.spectrum) requests.push_back(inlineRequest("\\lambda_2", 12, 1, theme));
  }
  return requests;
}

} // namespace ChainDynamicsCatalogMath

namespace ChainDynamicsCatalogMathDiagnostics {

// The total is the wall time of the whole build call, so it can exceed the sum of the formulas'
// own times. Reported times of 0.03, 0.01 and 0.05 s give 3 formulas, a first of 0.03 and a
// longest of 0.05.
Measurement measure(const std::vector<ZelvoraMathDisplayMetrics::Request>& requests) {
  std::vector<double> times;
  QElapsedTimer uptime;
  uptime.start();
  ZelvoraMathPreparedBatch::build(requests, [&](const ZelvoraMathDisplayMetrics::Request&, double seconds) {
    times.push_back(seconds);
  });
  const double total = static_cast<double>(uptime.nsecsElapsed()) / 1e9;
  Measurement measurement;
  measurement.formulas = static_cast<int>(times.size());
  measurement.totalSeconds = total;
  // With no formula reported, the first and longest times keep their default of 0, as an empty
  // vector has no front or maximum.
  if (!times.empty()) {
    measurement.firstFormulaSeconds = times.front();
    measurement.longestFormulaSeconds = *std::max_element(times.begin(), times.end());
  }
  return measurement;
}

} // namespace ChainDynamicsCatalogMathDiagnostics
