#pragma once
// The formulas that define the selected card's quantity: its authored definitions, the family
// shortcut a conductance result carries, and the splitting card's method equation with an
// information button whose popover explains the method step by step.

#include <memory>

#include <QPointer>
#include <QWidget>

#include "ChainDynamicsController.hpp"
#include "ChainDynamicsRedraw.hpp"

class ChainDynamicsBoundedFormula;
class QPushButton;
class ZelvoraWindowPopover;

class ChainDynamicsCalculatorDefinitions : public QWidget {
 public:
  ChainDynamicsCalculatorDefinitions(std::shared_ptr<zelvora::ChainDynamicsController> controller, double width,
                                     QWidget* parent = nullptr);
  // The popover lies in the window, not in this view: it goes with the view.
  ~ChainDynamicsCalculatorDefinitions() override;

  void rebuild();
  // Opens or closes the method popover, without animation.
  void toggleMethod();
  bool showsMethod() const;

  const std::vector<ChainDynamicsBoundedFormula*>& formulas() const { return formulas_; }
  QPushButton* methodButton() const { return methodButton_; }
  QWidget* methodPopover() const;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void showPopover();

  std::shared_ptr<zelvora::ChainDynamicsController> controller_;
  double width_;
  QWidget* body_ = nullptr;
  QPointer<ZelvoraWindowPopover> popover_;
  QPushButton* methodButton_ = nullptr;
  std::vector<ChainDynamicsBoundedFormula*> formulas_;
  ChainDynamicsRedraw redraw_;
};
