#pragma once
// The card that shows the structural analysis the analysis controller publishes: how the states
// classify, the communicating classes, irreducibility and uniqueness, the period and the
// stationary distribution or distributions. Classes, or the states of a single class, are targets
// the user hovers, focuses and pins; the controller turns them into emphasis on the canvas. Every
// clickable element and every formula is made by the host's factories. It redraws on a queued
// turn after the controller announces a change.

#include "ChainPanels/ChainAnalysisController.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraPaintAhead.hpp"
#include "Observation/Subscription.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class MarkovChainAnalysisUnavailableNote;

// The host's view factories: a typeset formula (LaTeX, point size), a button around a label that
// runs the action when clicked or activated from the keyboard, and the header's close control.
struct ChainAnalysisPanelPlatform {
  std::function<QWidget*(const QString& latex, double size)> formula;
  std::function<QWidget*(QWidget* label, std::function<void()> action)> button;
  std::function<QWidget*()> closeButton;
};

class MarkovChainAnalysisPanel : public QWidget {
 public:
  MarkovChainAnalysisPanel(std::shared_ptr<ChainAnalysisController> controller, ChainAnalysisPanelPlatform platform,
                           std::optional<QString> renderingError, std::function<void()> onOpenSampleLibrary,
                           std::function<void(double)> onContentHeight, QWidget* parent = nullptr);
  ~MarkovChainAnalysisPanel() override;

  // The card's height for the height available to it and the last reported content height.
  static double panelHeight(double availableHeight, double contentHeight);
  // The label of a communicating class: "C1 — Closed, recurrent, period 1:".
  static QString classLabel(const zelvora::ChainAnalysisData::Class& chainClass);
  // The sentence of the periodicity section.
  static QString periodText(std::optional<std::int64_t> period);

  // The key of the target that holds keyboard focus; empty for none.
  const std::optional<QString>& focusedTargetKey() const { return focusedTargetKey_; }
  // The target widgets (as the button factory made them) by key, in the current build.
  const std::map<QString, QPointer<QWidget>>& targets() const { return targets_; }
  QWidget* stateOrderRow() const { return stateOrderRow_; }
  QWidget* sectionStack() const { return sections_; }
  MarkovChainAnalysisUnavailableNote* note() const { return note_; }
  // Rebuilds now what a queued turn would.
  void rebuildNow();
  // While the panel is not seen (its host keeps it transparent), the sections of a new answer are
  // made a few widgets at a time over the following turns, so that no turn of the event loop makes
  // hundreds of them; once it is seen, whatever is left is made at once. Made while unseen, they
  // are then drawn once ahead, a few a frame, so that the frame the panel first shows in finds
  // their texts laid out. Seen from the start.
  void setSeen(bool seen);
  const ZelvoraPaintAhead& paintAhead() const { return paintAhead_; }
  // Whether some of the sections are still to be made.
  bool makingSections() const { return nextPiece_ < pieces_.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class AnalysisArea;
  struct Shown {
    std::optional<zelvora::ChainAnalysisData> analysis;
    std::vector<ChainCanvasSnapshot::Node> nodes;
    bool hasGraph = false;
    bool available = false;
    std::string stateOrder;
    std::optional<std::string> error;
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  Shown shown() const;
  void rebuild();
  void buildStateOrderRow();
  void buildSections();
  // A section with its title, placed after the sections made so far; its rows are added to the
  // layout it answers.
  QBoxLayout* addSection(const QString& title, bool pinHint);
  static void addRow(QBoxLayout& section, QWidget* row, double rowHeight);
  void makeSlice();
  void makeRemainingPieces();
  void makeNextPiece();
  // What follows the last piece of the sections: the focus handed on, the pins marked, the content
  // height reported.
  void sectionsMade();
  QWidget* target(const ChainAnalysisController::Target& target, QWidget* label);
  // After the sections are made anew, the focus goes back to the target of the key that had it.
  void handFocusOn();
  void setFocusedTargetKey(std::optional<QString> key);
  void markPins();
  void reportContentHeight();

  std::shared_ptr<ChainAnalysisController> controller_;
  ChainAnalysisPanelPlatform platform_;
  std::optional<QString> renderingError_;
  std::function<void()> onOpenSampleLibrary_;
  std::function<void(double)> onContentHeight_;
  std::optional<QString> focusedTargetKey_;

  zelvora::Subscription willChange_;
  ZelvoraCoalescedTurn redraw_{this, [this] { rebuild(); }};
  bool seen_ = true;
  // The sections' pieces in the order they are made, and the next one to make.
  std::vector<std::function<void()>> pieces_;
  std::size_t nextPiece_ = 0;
  bool makingPiece_ = false;
  // Ticks at each refresh while the pieces are made a slice a frame.
  std::unique_ptr<ZelvoraDisplayLink> slice_;
  ZelvoraPaintAhead paintAhead_{*this, ZelvoraFrameClock::standard(), 2'000'000};
  std::optional<Shown> built_;
  std::optional<double> reportedHeight_;
  std::map<QString, QPointer<QWidget>> targets_;
  std::map<QObject*, ChainAnalysisController::Target> targetOf_;

  QVBoxLayout* stateOrderLayout_ = nullptr;
  QWidget* stateOrderRow_ = nullptr;
  AnalysisArea* area_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* sections_ = nullptr;
  MarkovChainAnalysisUnavailableNote* note_ = nullptr;
};
