#pragma once
// One state of the starting-distribution rail, 72 points wide: its name in bold above its typeset
// mass, 34 high, dimmed when the mass is zero, over a rule in the accent colour when the cell is
// emphasised and the strong border colour otherwise.

#include <QString>
#include <QWidget>

#include <functional>

class ZelvoraStartingMassRailCell : public QWidget {
 public:
  ZelvoraStartingMassRailCell(const QString& name, bool isZero, bool emphasized, const std::function<QWidget*()>& formula,
                              QWidget* parent = nullptr);

  QWidget* formula() const { return formula_; }
  bool emphasized() const { return emphasized_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* formulaFrame_;
  QWidget* formula_;
  bool emphasized_;
};
