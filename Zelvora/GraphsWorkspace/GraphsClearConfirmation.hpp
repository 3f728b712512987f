#pragma once
// The content of the graphs workspace's clear panel: the question "Clear graph?" and, at the
// trailing edge, Confirm and Cancel.

#include "Controls/WorkspaceClearConfirmation.hpp"

class GraphsClearConfirmation : public WorkspaceClearConfirmation {
 public:
  GraphsClearConfirmation(std::function<void()> onConfirm, std::function<void()> onCancel, QWidget* parent = nullptr)
      : WorkspaceClearConfirmation(QStringLiteral("Clear graph?"), std::move(onConfirm), std::move(onCancel), 0, parent) {}
};
