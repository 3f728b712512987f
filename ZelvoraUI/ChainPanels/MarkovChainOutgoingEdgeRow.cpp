/*
 * Lays out three widgets made by the caller's factories and, when asked, floats a warning icon
 * beside them. The icon is a child outside the layout, so it takes no width from the row and has
 * to be moved by hand on each resize.
 */
#include "ChainPanels/MarkovChainOutgoingEdgeRow.hpp"

#include "ChainPanels/ChainPanelText.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"

#include <QBoxLayout>

MarkovChainOutgoingEdgeRow::MarkovChainOutgoingEdgeRow(bool straightObstructed, const std::function<QWidget*()>& destination,
                                                       const std::function<QWidget*()>& weight, const std::function<QWidget*()>& routing,
                                                       QWidget* parent)
    : QWidget(parent) {
  QBoxLayout* row = ChainPanelText::row(this, 8);
  row->addWidget(destination(), 1, Qt::AlignLeft | Qt::AlignVCenter);
  weight_ = weight();
  weight_->setFixedWidth(68);
  row->addWidget(weight_, 0, Qt::AlignVCenter);
  QWidget* route = routing();
  route->setFixedSize(20, 20);
  row->addWidget(route, 0, Qt::AlignVCenter);
  if (straightObstructed) {
    warning_ = new ZelvoraWorkspaceAssetIcon("warning", this);
    warning_->setFixedSize(14, 14);
    warning_->setForeground(ZelvoraPalette::accent().light);
    warning_->setAccessibleName("Straight preference currently obstructed.");
  }
}

void MarkovChainOutgoingEdgeRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (warning_ == nullptr) return;
  // Just before the weight field, over the gap to the destination.
  const QRect weight = weight_->geometry();
  // Qt's layout has already placed the weight field by now. With its left at 150 and centre at 15,
  // the 14-wide icon goes to (132, 8), leaving a gap of 4.
  warning_->move(weight.left() - 18, weight.center().y() - 7);
  warning_->raise();
}
