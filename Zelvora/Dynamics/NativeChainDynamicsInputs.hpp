#pragma once
// The selected card's input sections on the calculator panel, top to bottom: the start section
// (the start state, and the starting distribution's "Use μ₀" / "Use state" for the cards that
// take one), the rows of the card's further state roles, "Done" / "Cancel" while a set is being
// picked, the n-step card's number of steps and the mixing card's tolerance. A role row shows its
// states, or, while its role is being picked, the on-canvas label editor. Nothing is kept here:
// every value is the controller's, read on refresh, and every edit or press one controller call.

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDynamicsController.hpp"

class QLineEdit;
class QVBoxLayout;
class WorkspacePrimitiveButton;

class NativeChainDynamicsInputs : public QWidget {
 public:
  using Selection = zelvora::ChainDynamicsController::Selection;
  class StateRow;

  // `containerBounds`: where the label editor may place itself, in window coordinates.
  NativeChainDynamicsInputs(std::shared_ptr<zelvora::ChainDynamicsController> controller, NativeChainCanvasStyle style,
                            std::function<QRectF()> containerBounds, QWidget* parent = nullptr);
  ~NativeChainDynamicsInputs() override;

  // Whether a card shows any input section.
  static bool hasSections(const std::string& cardKey);
  // The font of the tolerance field: KaTeX Main at 16 points from the application's resources (a
  // serif face where the file cannot be read), made once; the label's is the same at 19.36.
  static QFont toleranceFieldFont();
  static QFont toleranceLabelFont();
  // 8 × the advance of "0" in the field's font.
  static double toleranceFieldWidth();

  void refresh();

  const std::string& cardKey() const { return cardKey_; }
  StateRow* row(Selection role) const;
  QWidget* selectionActions() const { return selectionActions_; }
  WorkspacePrimitiveButton* useDistribution() const { return useDistribution_; }
  WorkspacePrimitiveButton* useState() const { return useState_; }
  QWidget* distributionFormula() const { return distributionFormula_; }
  QLineEdit* stepsField() const { return steps_; }
  QLineEdit* toleranceField() const { return tolerance_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  QWidget* makeStepsRow();
  QWidget* makeToleranceRow();

  std::shared_ptr<zelvora::ChainDynamicsController> controller_;
  NativeChainCanvasStyle style_;
  std::function<QRectF()> containerBounds_;
  std::string cardKey_;
  QVBoxLayout* column_;
  std::vector<StateRow*> rows_;
  QWidget* distributionButtons_ = nullptr;
  WorkspacePrimitiveButton* useDistribution_ = nullptr;
  WorkspacePrimitiveButton* useState_ = nullptr;
  QWidget* distributionFormula_ = nullptr;
  QWidget* selectionActions_ = nullptr;
  QLineEdit* steps_ = nullptr;
  QLineEdit* tolerance_ = nullptr;
  QWidget* toleranceRing_ = nullptr;
};
