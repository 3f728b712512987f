#pragma once
// The hitting-time card's "Commute time" disclosure: a toggle that expands to the commute-time
// formula of the selected start and target states, with a blank until the result carries the
// computed commute row. It needs a single start state and a single target state.

#include <memory>

#include <QWidget>

#include "ChainDynamicsController.hpp"
#include "ChainDynamicsRedraw.hpp"

class ChainDynamicsBoundedFormula;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QVariantAnimation;
class ZelvoraWorkspaceAssetIcon;

class ChainDynamicsCommuteDisclosure : public QWidget {
 public:
  static constexpr const char* defaultFormula = "\\mathbb{E}_i[\\tau_A] + \\mathbb{E}_A[\\tau_i] = \\underline{\\hspace{1.6em}}";

  ChainDynamicsCommuteDisclosure(std::shared_ptr<zelvora::ChainDynamicsController> controller, double width,
                                 bool reducedMotion, QWidget* parent = nullptr);

  void rebuild();
  void toggle();
  bool isExpanded() const { return expanded_; }
  bool isAvailable() const;
  // The formula's LaTeX: the computed commute row while available, else the blank.
  std::string formula() const;

  QPushButton* button() const { return button_; }
  QLabel* unavailableMark() const { return unavailable_; }
  ChainDynamicsBoundedFormula* formulaView() const { return formula_; }
  ZelvoraWorkspaceAssetIcon* chevron() const { return chevron_; }
  // The expansion's animation; none under reduced motion.
  QVariantAnimation* animation() const { return animation_; }

 private:
  void endFade();

  std::shared_ptr<zelvora::ChainDynamicsController> controller_;
  double width_;
  bool reducedMotion_;
  bool expanded_ = false;
  QPushButton* button_;
  QLabel* title_;
  ZelvoraWorkspaceAssetIcon* chevron_;
  QLabel* unavailable_;
  ChainDynamicsBoundedFormula* formula_ = nullptr;
  QGraphicsOpacityEffect* fade_ = nullptr;
  QVariantAnimation* animation_ = nullptr;
  ChainDynamicsRedraw redraw_;
};
