#pragma once
// What the calculator knows about the selected card: a live progress line while it calculates,
// the fraction or decimal display switch, and the answer as typeset rows or, before there is one,
// the card's quantity with a blank. It keeps no state: everything is read from the controller on
// each rebuild and every action goes back to it.

#include <memory>
#include <set>

#include <QWidget>

#include "ChainDynamicsController.hpp"
#include "ChainDynamicsRedraw.hpp"

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

class ChainDynamicsCalculatorResults : public QWidget {
 public:
  enum class Region { progress, display, values };

  // A negative width (or not a number) is 0. The clock gives the progress line's media time.
  ChainDynamicsCalculatorResults(std::shared_ptr<zelvora::ChainDynamicsController> controller, double width,
                                 std::set<Region> regions, bool showsDisplayLabel,
                                 std::shared_ptr<ZelvoraFrameClock> clock, QWidget* parent = nullptr);

  // Reads the controller again.
  void rebuild();
  // The progress line at the clock's time; the timer calls it four times a second while the card runs.
  void refreshProgress();

  // What the last rebuild shows, for the views' owner and tests.
  QLabel* progressLabel() const { return progress_; }
  QTimer* progressTimer() const { return progressTimer_; }
  QPushButton* fractionButton() const { return fraction_; }
  QPushButton* decimalButton() const { return decimal_; }
  QPushButton* exactValueButton() const { return exactValue_; }
  QPushButton* cycleButton() const { return cycle_; }
  // The row views, in order, each with its "Copy" action.
  const std::vector<QWidget*>& rowViews() const { return rows_; }
  // The LaTeX of the placeholder formulas shown before an answer.
  const std::vector<std::string>& placeholders() const { return placeholders_; }
  QLabel* familyLabel() const { return family_; }
  double resultFontSize() const;

 private:
  void addProgress(QVBoxLayout& column);
  void addDisplay(QVBoxLayout& column);
  void addValues(QVBoxLayout& column);
  QWidget* placeholder(const std::string& latex, const std::optional<std::string>& caption);

  std::shared_ptr<zelvora::ChainDynamicsController> controller_;
  double width_;
  std::set<Region> regions_;
  bool showsDisplayLabel_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  QWidget* body_ = nullptr;
  QLabel* progress_ = nullptr;
  QTimer* progressTimer_;
  QPushButton* fraction_ = nullptr;
  QPushButton* decimal_ = nullptr;
  QPushButton* exactValue_ = nullptr;
  QPushButton* cycle_ = nullptr;
  QLabel* family_ = nullptr;
  std::vector<QWidget*> rows_;
  std::vector<std::string> placeholders_;
  ChainDynamicsRedraw redraw_;
};
