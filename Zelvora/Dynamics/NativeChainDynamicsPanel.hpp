#pragma once
// The calculator panel beside the graph: the card's name with Back and, for cards the simulator
// can run, Simulate; the card's definitions and input sections, the values (the n-step card's
// vector), the message and the error, Clear and Calculate, the hitting-time card's commute
// disclosure and the card's explanation, on a rounded card-coloured frame whose content fades
// with the morph. It shows the controller and calls it; it keeps nothing of its own.

#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDynamicsController.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

class ChainDynamicsExplanationView;
class NativeChainDynamicsActionButtons;
class NativeChainDynamicsInputs;
class NativeDynamicsVectorView;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class WorkspaceBackButton;
class ZelvoraWorkspaceButton;

class NativeChainDynamicsPanel : public QWidget {
 public:
  struct Context {
    std::shared_ptr<zelvora::ChainDynamicsController> controller;
    std::shared_ptr<zelvora::ChainWorkspaceDocument> document;
    // The workspace canvas style: the picking colour and the label editor's.
    NativeChainCanvasStyle style;
    // The catalogue's card colour, the panel's background.
    CanvasColor background;
    std::function<void()> onBack;
    std::function<void(const std::string&, const zelvora::ChainDynamicsInputs&)> onSimulate;
    // Where the label editor may place itself, in window coordinates.
    std::function<QRectF()> containerBounds;
    std::shared_ptr<ZelvoraFrameClock> clock;
    // The height the content takes changed (a value came, a block grew or went).
    std::function<void()> onContentHeightChange;
  };

  NativeChainDynamicsPanel(Context context, double columnWidth, QWidget* parent = nullptr);
  ~NativeChainDynamicsPanel() override;

  // The inner width for a column: the column less the panel's padding, never negative.
  static double innerWidth(double columnWidth) { return columnWidth - 50 > 0 ? columnWidth - 50 : 0; }
  // The explanation's widest: 66 widths of "0" in Helvetica at 13.12 points.
  static double explanationMaximumWidth();

  const std::string& cardKey() const { return cardKey_; }
  // A new column width lays the panel out again.
  void setColumnWidth(double columnWidth);
  // The height that shows every block of the content whole at the column's width, the values
  // unscrolled; a shorter panel scrolls its values.
  int contentHeight() const;
  void setContentOpacity(double opacity);
  // Reads the controller again (changes it announces arrive a turn later by themselves).
  void refresh();

  QLabel* title() const { return title_; }
  QScrollArea* valuesScroll() const { return valuesScroll_; }
  WorkspaceBackButton* backButton() const { return back_; }
  ZelvoraWorkspaceButton* simulateButton() const { return simulate_; }
  NativeChainDynamicsInputs* inputs() const { return inputs_; }
  NativeChainDynamicsActionButtons* actions() const { return actions_; }
  NativeDynamicsVectorView* vector() const { return vector_; }
  QWidget* definitions() const { return definitions_; }
  QWidget* results() const { return results_; }
  QWidget* commute() const { return commute_; }
  QWidget* message() const { return message_; }
  QLabel* error() const { return error_; }
  ChainDynamicsExplanationView* explanation() const { return explanation_; }
  // The body's blocks from top to bottom, for checking their order.
  std::vector<QWidget*> bodyOrder() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void refreshMessage();
  void refreshExplanation();
  void followContentHeight();

  Context context_;
  std::string cardKey_;
  double columnWidth_;
  QWidget* content_ = nullptr;
  QWidget* veil_ = nullptr;
  QWidget* header_ = nullptr;
  QLabel* title_ = nullptr;
  WorkspaceBackButton* back_ = nullptr;
  ZelvoraWorkspaceButton* simulate_ = nullptr;
  QWidget* definitions_ = nullptr;
  NativeChainDynamicsInputs* inputs_ = nullptr;
  QWidget* results_ = nullptr;
  NativeDynamicsVectorView* vector_ = nullptr;
  QScrollArea* valuesScroll_ = nullptr;
  QWidget* values_ = nullptr;
  QVBoxLayout* valuesColumn_ = nullptr;
  QWidget* message_ = nullptr;
  std::string shownMessage_;
  std::optional<std::vector<zelvora::ReferenceContentNode>> shownInlines_;
  QLabel* error_ = nullptr;
  NativeChainDynamicsActionButtons* actions_ = nullptr;
  QWidget* commute_ = nullptr;
  QVBoxLayout* blockColumn_ = nullptr;
  ChainDynamicsExplanationView* explanation_ = nullptr;
  std::optional<bool> explainedWithDistribution_;
  ZelvoraCoalescedTurn redraw_;
  // A turn after a block's size changed, once the layouts have taken it.
  ZelvoraCoalescedTurn contentHeightTurn_;
  bool valuesChanged_ = false;
  std::optional<int> reportedContentHeight_;
  zelvora::Subscription changes_;
  zelvora::Subscription documentChanges_;
};
