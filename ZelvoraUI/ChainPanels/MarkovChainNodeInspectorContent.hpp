#pragma once
// The node inspector's body: the heading (when shown), the "Name" caption over the name field, the
// uniform control, the outgoing-edge rows and the actions, 10 points apart; the actions share the
// row's width equally or keep their own widths.

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class MarkovChainNodeInspectorContent : public QWidget {
 public:
  MarkovChainNodeInspectorContent(const QString& title, bool equalWidthActions, bool showsTitle,
                                  const std::function<QWidget*()>& nameField, const std::function<QWidget*()>& uniform,
                                  const std::function<QWidget*()>& rows, const std::function<std::vector<QWidget*>()>& actions,
                                  QWidget* parent = nullptr);

  QWidget* actionsView() const { return actions_; }

 private:
  QWidget* actions_;
};
