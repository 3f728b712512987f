#pragma once
// The overlay in which the user sets the chain's starting distribution: a tray of every state with
// its mass, a large view of the chain in which a click selects a state, a small card over the
// graph for the selected state's mass (a formula field and a slider), the starting vector, the
// total and a strip of bars proportional to the masses, and Cancel and Apply. All editing lives in
// the starting-distribution editor the view owns; the view wires its controls to it and redraws on
// a queued turn after each change. A state hovered in the tray, the vector, the bars or the graph
// is emphasised in all of them. Escape, a click beside the card and the close button ask the
// editor first: the first closes the mass card, and over unapplied changes they only draw the eye
// to Apply and Cancel; Cancel always discards. Apply (Ctrl+S while it is enabled) hands the
// validated masses to the caller. While the workspace's hand-off runs, the chrome fades with it
// and the graph may be hidden; the hand-off, when given, is the workspace's and outlives the view.
// Main thread only.

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Chain/ChainPoint.hpp"
#include "ChainWorkspace/NativeChainToolMinigraph.hpp"
#include "Engine/EngineJSON.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Observation/Subscription.hpp"
#include "Tools/ChainStartingDistributionEditor.hpp"
#include "Tools/ChainStartingMass.hpp"

class NativeChainStartingMassBars;
class NativeChainStartingVectorRow;
class QScrollArea;
class QVariantAnimation;
class WorkspaceCanvasSliderControl;
class WorkspaceModalCloseButton;
class WorkspaceToolError;
class ZelvoraGraphHandoff;
class ZelvoraMathEditorView;
class ZelvoraStartingDistributionAttention;
class ZelvoraWorkspaceButton;
class WorkspacePrimitiveButton;

namespace zelvora {
class ChainWorkspaceTools;
}

class NativeChainStartingDistributionView : public QWidget {
 public:
  static constexpr const char* closeLabel = "Close starting distribution";
  enum class HoverSource { tray, vector, bar, node };

  NativeChainStartingDistributionView(ChainCanvasSnapshot graph, std::optional<std::vector<zelvora::ChainStartingMass>> candidate,
                                      std::shared_ptr<zelvora::ChainWorkspaceTools> tools, NativeChainCanvasStyle style,
                                      ChainBounds graphBounds, std::optional<zelvora::EngineJSON> parameterOverrides,
                                      ZelvoraGraphHandoff* handoff, bool graphHiddenForHandoff,
                                      std::function<void(QWidget*)> onGraphReady,
                                      std::function<void(const std::vector<zelvora::ChainStartingMass>&)> onApply,
                                      std::function<void()> onCancel, QWidget* parent = nullptr,
                                      std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  ~NativeChainStartingDistributionView() override;

  // The card's size in the space available.
  static QSizeF cardSize(QSizeF available);
  // The mass text of a slider position (0 to 100): whole steps, two decimals ("0.37").
  static QString sliderText(double value);

  // Closes unless the editor refuses (a selected state, unapplied changes).
  void requestDismiss();
  // Applies when Apply is enabled.
  void apply();
  // Selects a state; from the graph the tray also scrolls to its cell.
  void select(const std::string& stateID, bool reveal);
  void setHover(const std::string& stateID, HoverSource source, bool hovering);
  void setGraphHiddenForHandoff(bool hidden);

  zelvora::ChainStartingDistributionEditor& editor() const { return *editor_; }
  const std::optional<std::string>& hoveredID() const { return hoveredID_; }
  const std::optional<HoverSource>& hoverSource() const { return hoverSource_; }
  // The hovered state the graph view is given: none while the graph itself is hovered.
  std::optional<std::string> graphHoveredID() const;
  const std::optional<std::string>& trayRevealID() const { return trayRevealID_; }
  int trayRevealRequest() const { return trayRevealRequest_; }

  QWidget* card() const { return card_; }
  QScrollArea* tray() const { return tray_; }
  // The tray's button for a state, null for none.
  WorkspacePrimitiveButton* trayButton(const std::string& stateID) const;
  bool trayCellEmphasized(const std::string& stateID) const;
  QWidget* graphArea() const { return graphArea_; }
  NativeChainToolMinigraphView* graphView() const { return graphView_; }
  // The selected state's card, its field and slider; null without a selection.
  QWidget* massEditor() const { return massEditor_; }
  ZelvoraMathEditorView* massField() const { return massField_; }
  WorkspaceCanvasSliderControl* massSlider() const { return massSlider_; }
  NativeChainStartingVectorRow* vector() const { return vector_; }
  QWidget* total() const { return total_; }
  NativeChainStartingMassBars* bars() const { return bars_; }
  WorkspaceToolError* errorLine() const { return errorLine_; }
  ZelvoraWorkspaceButton& cancelButton() const { return *cancel_; }
  ZelvoraWorkspaceButton& applyButton() const { return *apply_; }
  ZelvoraStartingDistributionAttention& cancelAttention() const { return *cancelAttention_; }
  ZelvoraStartingDistributionAttention& applyAttention() const { return *applyAttention_; }
  WorkspaceModalCloseButton& closeButton() const { return *closeButton_; }
  // Follows the editor and the hand-off now instead of on the queued turn.
  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab in the selected state's mass goes on to the next state's mass (Shift+Tab to the
  // previous one) in the tray's order; past the last or the first it goes on as usual.
  bool focusNextPrevChild(bool next) override;

 private:
  struct TrayCell {
    WorkspacePrimitiveButton* button = nullptr;
    QWidget* cell = nullptr;
    // What the cell shows: name, mass, zero, emphasis.
    std::string shown;
  };

  void buildCard();
  void refreshTray();
  void refreshFooter();
  void refreshGraph();
  void refreshMassEditor();
  void placeMassEditor();
  void revealTrayCell();
  void nodeHover(const std::optional<std::string>& stateID);
  void hoverChanged();
  NativeChainToolMinigraph minigraph() const;
  void place();

  ChainCanvasSnapshot graph_;
  NativeChainCanvasStyle style_;
  ChainBounds graphBounds_;
  ZelvoraGraphHandoff* handoff_;
  bool graphHiddenForHandoff_;
  std::function<void(QWidget*)> onGraphReady_;
  std::function<void(const std::vector<zelvora::ChainStartingMass>&)> onApply_;
  std::function<void()> onCancel_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  std::unique_ptr<zelvora::ChainStartingDistributionEditor> editor_;

  std::optional<std::string> hoveredID_;
  std::optional<HoverSource> hoverSource_;
  std::optional<std::string> trayRevealID_;
  int trayRevealRequest_ = 0;
  int revealedRequest_ = 0;
  QSizeF editorSize_{180, 0};
  bool reduceMotion_;
  bool prepared_ = false;

  QWidget* card_ = nullptr;
  QScrollArea* tray_ = nullptr;
  QWidget* trayRow_ = nullptr;
  std::vector<std::string> trayOrder_;
  std::map<std::string, TrayCell> trayCells_;
  std::unique_ptr<QVariantAnimation> trayScroll_;
  QWidget* graphArea_ = nullptr;
  NativeChainToolMinigraphView* graphView_ = nullptr;
  QWidget* massEditor_ = nullptr;
  ZelvoraMathEditorView* massField_ = nullptr;
  WorkspaceCanvasSliderControl* massSlider_ = nullptr;
  std::optional<std::string> massEditorState_;
  QWidget* footer_ = nullptr;
  QWidget* vectorHolder_ = nullptr;
  NativeChainStartingVectorRow* vector_ = nullptr;
  std::optional<std::vector<zelvora::ChainStartingDraft::Entry>> vectorEntries_;
  QWidget* totalHolder_ = nullptr;
  QWidget* total_ = nullptr;
  std::string totalLatex_;
  NativeChainStartingMassBars* bars_ = nullptr;
  WorkspaceToolError* errorLine_ = nullptr;
  QWidget* actions_ = nullptr;
  ZelvoraWorkspaceButton* cancel_ = nullptr;
  ZelvoraWorkspaceButton* apply_ = nullptr;
  ZelvoraStartingDistributionAttention* cancelAttention_ = nullptr;
  ZelvoraStartingDistributionAttention* applyAttention_ = nullptr;
  WorkspaceModalCloseButton* closeButton_ = nullptr;

  std::vector<zelvora::Subscription> subscriptions_;
  ZelvoraCoalescedTurn refresh_{this, [this] { refresh(); }};
};
