#pragma once
// "Clear" and "Calculate" (or "Cancel" while a whole-chain card runs) under the selected card's
// inputs, enabled as the controller allows; they follow the controller on refresh.

#include <QWidget>

#include <memory>

#include "ChainDynamicsController.hpp"

class ZelvoraWorkspaceButton;

class NativeChainDynamicsActionButtons : public QWidget {
 public:
  explicit NativeChainDynamicsActionButtons(std::shared_ptr<zelvora::ChainDynamicsController> controller, QWidget* parent = nullptr);

  void refresh();

  ZelvoraWorkspaceButton* clearButton() const { return clear_; }
  ZelvoraWorkspaceButton* calculateButton() const { return calculate_; }

 private:
  std::shared_ptr<zelvora::ChainDynamicsController> controller_;
  ZelvoraWorkspaceButton* clear_;
  ZelvoraWorkspaceButton* calculate_;
};
