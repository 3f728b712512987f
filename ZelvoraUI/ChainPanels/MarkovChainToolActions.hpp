#pragma once
// The trailing action row of a tool panel: the primary action left of cancel, both at the
// trailing edge, 10 points apart, 2 points below the row's top.

#include <QWidget>

#include <functional>

class MarkovChainToolActions : public QWidget {
 public:
  MarkovChainToolActions(const std::function<QWidget*()>& primary, const std::function<QWidget*()>& cancel,
                         QWidget* parent = nullptr);
};
