#pragma once
// The controls row of the transition-matrix panel: settings on the left, calculate on the right,
// at least 24 points apart, padded 20 on both sides and 14 below.

#include <QWidget>

#include <functional>

class MarkovChainMatrixControls : public QWidget {
 public:
  MarkovChainMatrixControls(const std::function<QWidget*()>& settings, const std::function<QWidget*()>& calculate,
                            QWidget* parent = nullptr);
};
