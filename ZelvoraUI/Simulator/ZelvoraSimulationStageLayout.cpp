#include "Simulator/ZelvoraSimulationStageLayout.hpp"

#include <QEvent>
#include <QResizeEvent>

namespace zelvora {

ZelvoraSimulationStageLayout::ZelvoraSimulationStageLayout(QWidget* graph, QWidget* transport, QWidget* panel,
                                                           QWidget* close, double transportHeight, GraphRect graphRect,
                                                           QWidget* parent)
    : QWidget(parent), graphFrame_(new QWidget), graph_(graph), transport_(transport), panel_(panel), close_(close),
      transportHeight_(transportHeight), graphRect_(std::move(graphRect)) {
  graphFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Child order is drawing order: the close button comes last, above the row.
  for (QWidget* piece : {graphFrame_, graph_, transport_, panel_, close_}) piece->setParent(this);
  place();
}

bool ZelvoraSimulationStageLayout::event(QEvent* event) {
  // A piece whose size hint changed (the transport row once its controls are in) asks its parent,
  // which has no layout, to lay it out again.
  if (event->type() == QEvent::LayoutRequest) place();
  return QWidget::event(event);
}

void ZelvoraSimulationStageLayout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void ZelvoraSimulationStageLayout::place() {
  frames_ = ZelvoraSimulationStageFrames::make(QSizeF(size()), transportHeight_);
  const QRect graphFrame = frames_.graph.toRect();
  graphFrame_->setGeometry(graphFrame);
  graph_->setGeometry(graphRect_ ? graphRect_(graphFrame) : graphFrame);
  // A transport taller than its frame (the platform's speed select is 38 points high beside the
  // 34-point buttons, over the 56-point timeline) overflows the frame evenly above and below, as a
  // stack centred in a smaller frame does, instead of losing the bottom of its timeline.
  QRectF transport = frames_.transport;
  if (const double overflow = transport_->minimumSizeHint().height() - transport.height(); overflow > 0)
    transport.adjust(0, -overflow / 2, 0, overflow / 2);
  transport_->setGeometry(transport.toRect());
  panel_->setGeometry(frames_.panel.toRect());
  // The size a layout would give it: its size hint (or, without one, its size) within its limits.
  const QSize hint = close_->sizeHint().isValid() ? close_->sizeHint() : close_->size();
  const QSize closeSize = hint.expandedTo(close_->minimumSize()).boundedTo(close_->maximumSize());
  close_->setGeometry(QRectF(frames_.closeCenter - QPointF(closeSize.width() / 2.0, closeSize.height() / 2.0),
                             QSizeF(closeSize)).toRect());
  close_->raise();
}

} // namespace zelvora
