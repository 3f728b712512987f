/*
 * Fits a column between the top controls, with equal insets on both sides, and then a card into
 * that column.
 */
#include "Kit/ZelvoraWorkspaceToastLayout.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace ZelvoraWorkspaceToastLayout {

double inset(double width, double leadingControlsWidth, double trailingControlsWidth) {
  const double cap = std::min(std::max(width - 24, 0.0), 220.0);
  const double centredInset = std::max((width - cap) * 0.5, 12.0);
  const double controlsInset = std::max(std::max(leadingControlsWidth, trailingControlsWidth) + 24, 12.0);
  // The smaller inset wins, so a narrow area keeps its 220 column rather than clearing the
  // controls. With controls 100 and 160, a width of 800 gives min(290, 184) = 184, and 300 gives
  // min(40, 184) = 40.
  return std::min(centredInset, controlsInset);
}

double columnWidth(double width, double inset) { return std::max(width - 2 * inset, 0.0); }

double cardWidth(double textWidth, ZelvoraWorkspaceToast::Kind kind, bool wide, double availableWidth) {
  const double markAllowance = kind == ZelvoraWorkspaceToast::Kind::info ? 0 : 28;
  // The 26 and 28 are what the stack's textWidth() takes off again; rounding up leaves a message
  // room for its one line.
  const double natural = std::ceil(textWidth + 26 + markAllowance);
  return std::min({std::max(natural, 220.0), wide ? 500.0 : 320.0, availableWidth});
}

double cardWidth(const ZelvoraWorkspaceToast& toast, double availableWidth) {
  const QFontMetricsF metrics(ZelvoraPalette::font(14.72));
  return cardWidth(metrics.horizontalAdvance(toast.message), toast.kind, toast.wide, availableWidth);
}

}  // namespace ZelvoraWorkspaceToastLayout
