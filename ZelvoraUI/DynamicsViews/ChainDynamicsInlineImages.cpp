/*
 * A lookup by request either returns the stored fragment or typesets the formula in a temporary
 * label, records that label's painting into a picture and stores it with its size and baseline.
 * The theme is part of the key, so a theme change adds new entries beside the old ones.
 */
#include "ChainDynamicsInlineImages.hpp"

#include <memory>

#include <QDebug>
#include <QPainter>

#include "Math/ZelvoraMathPreparedFormula.hpp"
#include "Math/ZelvoraMathRenderedLabel.hpp"
#include "Display/MTMathListDisplay.hpp"

ZelvoraMathDisplayMetrics::Request ChainDynamicsInlineImages::request(const std::string& latex, const std::string& theme,
                                                                      double pointSize) {
  return ZelvoraMathDisplayMetrics::Request(latex, pointSize, 1.21, false, theme, ZelvoraMathForeground::muted, false);
}

// The returned reference stays valid while this object lives: later insertions may rehash the map
// but do not move its elements, so laid-out pieces can keep pointers to fragments.
const ChainDynamicsInlineImages::Fragment& ChainDynamicsInlineImages::fragment(const std::string& latex,
                                                                               const std::string& theme,
                                                                               double pointSize) {
  const ZelvoraMathDisplayMetrics::Request key = request(latex, theme, pointSize);
  if (const auto found = entries_.find(key); found != entries_.end()) return found->second;
  const auto formula = std::make_shared<ZelvoraMathPreparedFormula>(key);
  std::unique_ptr<ZelvoraMathRenderedLabel> label;
  if (!formula->error() && formula->hasPreparedLabel()) label = formula->takePreparedLabel();
  // After an error, or without a prepared label, a fresh one is configured from the same formula.
  if (!label) label = std::make_unique<ZelvoraMathRenderedLabel>();
  label->setPresentationFrame(formula->size());
  label->configure(formula, {}, [](const std::string& message) {
    qWarning().noquote() << "[Dynamics math]" << QString::fromStdString(message);
  });
  // The label is never shown, so its layout is run by hand before it is rendered and its display
  // list read.
  label->layout();
  Fragment fragment;
  fragment.size = formula->size();
  {
    // The inner scope ends the painter, which completes the recording, before the picture is moved
    // into the map.
    QPainter painter(&fragment.image);
    label->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  fragment.baseline = label->displayList() ? label->displayList()->position().y() : 0;
  return entries_.emplace(key, std::move(fragment)).first->second;
}
