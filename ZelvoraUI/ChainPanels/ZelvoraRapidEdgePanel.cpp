/*
 * Builds a fixed-size card once from caller-made widgets: the source block takes the spare height,
 * an error adds a line below it, and the close control floats over both. Each resize places that
 * control again from the current width.
 */
#include "ChainPanels/ZelvoraRapidEdgePanel.hpp"

#include "ChainPanels/ChainPanelText.hpp"

#include <QBoxLayout>
#include <QLabel>

ZelvoraRapidEdgePanel::ZelvoraRapidEdgePanel(const QString& error, const std::function<QWidget*()>& source,
                                             const std::function<QWidget*()>& close, QWidget* parent,
                                             QPoint closeInset)
    : QWidget(parent), closeInset_(closeInset) {
  setFixedSize(164, 158);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 18, 14, 12);
  column->setSpacing(7);
  auto* block = new QWidget;
  QBoxLayout* blockLayout = ChainPanelText::column(block, 12, Qt::AlignCenter);
  blockLayout->addWidget(ChainPanelText::label("Source node", ZelvoraPalette::font(14.4), ZelvoraPalette::nsSecondaryInk()), 0,
                         Qt::AlignHCenter);
  blockLayout->addWidget(source(), 0, Qt::AlignHCenter);
  column->addWidget(block, 1);
  if (!error.isEmpty()) {
    error_ = ChainPanelText::label(error, ZelvoraPalette::font(12.48), ZelvoraPalette::accent(), true);
    error_->setAlignment(Qt::AlignHCenter);
    column->addWidget(error_, 0, Qt::AlignHCenter);
  }
  // Only reparented, not added to the column, so it takes no room from the block.
  close_ = close();
  close_->setParent(this);
}

void ZelvoraRapidEdgePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Sized first, since x depends on its width: 20 wide at the default inset gives 164 - 12 - 20 =
  // 132.
  close_->adjustSize();
  close_->move(width() - closeInset_.x() - close_->width(), closeInset_.y());
  close_->raise();
}
