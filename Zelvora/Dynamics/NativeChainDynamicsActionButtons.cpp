/*
 * Passes presses of two buttons to the controller and, in refresh(), sets their text and enabled
 * state from it. The press handlers do not refresh, so the buttons change when the owner calls
 * refresh().
 */
#include "Dynamics/NativeChainDynamicsActionButtons.hpp"

#include <QHBoxLayout>

#include "Controls/WorkspaceButtonStyle.hpp"

using zelvora::ChainDynamicsController;

NativeChainDynamicsActionButtons::NativeChainDynamicsActionButtons(std::shared_ptr<ChainDynamicsController> controller,
                                                                   QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
  // The handlers hold a weak reference, so they do not prolong the controller's life; a press
  // after it is gone does nothing.
  const std::weak_ptr<ChainDynamicsController> weak = controller_;
  clear_ = WorkspaceButtonStyle{false, true}.makeBody(QStringLiteral("Clear"), [weak] {
    if (const auto controller = weak.lock()) controller->clearSelectedInputs();
  });
  calculate_ = WorkspaceButtonStyle{true, true}.makeBody(QStringLiteral("Calculate"), [weak] {
    if (const auto controller = weak.lock()) controller->toggleSelectedCalculation();
  });
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  row->addStretch(1);
  row->addWidget(clear_, 0, Qt::AlignVCenter);
  row->addWidget(calculate_, 0, Qt::AlignVCenter);
  row->addStretch(1);
  refresh();
}

void NativeChainDynamicsActionButtons::refresh() {
  const ChainDynamicsController::CardState state = controller_->selectedCardState();
  const bool wholeChain = controller_->selectedCardIsWholeChain();
  clear_->setEnabled(controller_->isSelectedCardConfigured());
  calculate_->setText(state.isRunning && wholeChain ? QStringLiteral("Cancel") : QStringLiteral("Calculate"));
  // A running whole-chain card can be cancelled, any other running card leaves a disabled
  // "Calculate", and an idle card asks the controller.
  calculate_->setEnabled(state.isRunning ? wholeChain : controller_->canStartSelectedCalculation());
  calculate_->updateGeometry();
}
