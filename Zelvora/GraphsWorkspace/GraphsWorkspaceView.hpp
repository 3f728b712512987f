#pragma once
// The graphs side of a workspace window. From back to front: the stage (the sidebar, which slides
// out to the left while the canvas is expanded, and the canvas area with the inspector of the
// selection), the panel of the open tool route over a scrim, the library, and the offer to continue
// an entry saved for the coordinate mode. While any of these three is up, or the window is smaller
// than 600 by 480 points, the stage is blocked: blurred, disabled and deaf to the pointer. The
// screen takes the window's keys before its controls do (the workspace's shortcuts) and answers
// the window's Undo and Redo with the document's history while the stage is free. It keeps the
// focus sessions of the modals it opens in step with what is mounted, and keeps the theme choice
// in the user defaults, forcing the scheme it names on everything inside. It follows the model on a
// later turn after each change. Main thread only.

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/CanvasHistory.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Graphs/GraphsCoordinateController.hpp"
#include "GraphsWorkspace/GraphsToolRoute.hpp"
#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraWorkspaceModalPresence.hpp"
#include "Kit/ZelvoraWorkspaceRetainedModal.hpp"
#include "Observation/Subscription.hpp"
#include "Shell/WorkspaceDocumentContent.hpp"

class GraphsCanvasArea;
class QSettings;
class GraphsCanvasHost;
class GraphsPositionedInspector;
class GraphsSidebar;
class GraphsWorkspaceModel;
class WorkspaceHistoryBridge;
class WorkspaceKeyboardBridge;
class WorkspaceModalFocusRegistry;
class ZelvoraWorkspaceCanvasFrame;

namespace zelvora {
class GraphsDocument;
class GraphsLibraryController;
}  // namespace zelvora

class GraphsWorkspaceView : public QWidget {
 public:
  using Content = WorkspaceDocumentContent<zelvora::GraphsDocument>;
  using Offer = zelvora::GraphsCoordinateController::ContinuationOffer;

  static constexpr int minimumHeight = 420;

  // `content` is the model's document content; the model is kept for the life of the view. The
  // theme choice is kept in `defaults`, the application's user defaults when none.
  GraphsWorkspaceView(std::shared_ptr<GraphsWorkspaceModel> model, Content& content, std::function<void()> onSwitchWorkspace,
                      QWidget* parent = nullptr, std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard(),
                      std::shared_ptr<QSettings> defaults = nullptr);
  ~GraphsWorkspaceView() override;

  // The window's key presses, offered before its controls see them; true when consumed.
  bool handleKeyDown(const QKeyEvent& event);
  // Which keys reach handleKeyDown while a text control is being edited: Apply text only.
  bool allowsEditingCommand(const QKeyEvent& event) const;
  // The document's history while the stage is free and no tool route is open; none otherwise.
  std::optional<CanvasHistory> canvasHistory() const;

  // The tool route when it opens a panel (not the settings and colours menus).
  std::optional<GraphsToolRoute> activePanelRoute() const;
  bool isStageBlocked() const;
  NativeChainCanvasStyle canvasStyle() const;
  // The sidebar's Coordinates option: sessions for the sheets the switch may bring up, then the switch.
  void switchCoordinateMode(const std::string& mode);
  // The scrim's click: closes the route, unless the builder's page transition runs.
  void closeRoute();
  // Opens a route as a key does: its focus session first.
  void openRoute(GraphsToolRoute route);
  // The stored theme choice ("light", "dark" or "system"); storing one applies it at once.
  QString themePreference() const;
  void setThemePreference(const QString& preference);
  bool themePickerVisible() const;

  // Follows the model now instead of on the queued turn.
  void refresh();

  GraphsWorkspaceModel& model() const { return *model_; }
  WorkspaceModalFocusRegistry& modalFocus() const { return *modalFocus_; }
  const std::shared_ptr<ZelvoraWorkspaceModalPresence>& modalPresence() const { return modalPresence_; }
  const std::shared_ptr<ZelvoraWorkspaceModalPresence>& libraryPresence() const { return libraryPresence_; }
  const std::shared_ptr<ZelvoraWorkspaceModalPresence>& coordinatePresence() const { return coordinatePresence_; }
  QWidget* stage() const { return stage_; }
  // Absent without a library controller.
  GraphsSidebar* sidebar() const { return sidebar_; }
  QWidget* sidebarSlot() const { return sidebarSlot_; }
  ZelvoraWorkspaceCanvasFrame* canvasFrame() const { return canvasFrame_; }
  GraphsCanvasArea* canvasArea() const { return canvasArea_; }
  GraphsCanvasHost* canvasHost() const { return canvasHost_; }
  GraphsPositionedInspector* inspector() const;
  // The panel of the tool route, kept while it fades out; null when none is shown.
  QWidget* routePanel() const;
  // Whether the panel grows and shrinks with the fade (every panel but the Calculate catalogue).
  bool routePanelFollowsFade() const;
  QWidget* libraryOverlay() const;
  QWidget* coordinateSheet() const;
  WorkspaceKeyboardBridge* keyboardBridge() const { return keyboard_; }
  // Present while the workspace is active.
  WorkspaceHistoryBridge* historyBridge() const;
  bool isBuilderTransitioning() const { return builderTransitioning_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  class RouteLayer;
  using LibraryValue = std::shared_ptr<zelvora::GraphsLibraryController>;

  void buildStage();
  void buildModals();
  void layOut();
  void followModel();
  void followInspector();
  void followActive();
  void followBlur();
  QWidget* makeRouteContent(GraphsToolRoute route);
  QWidget* makeRouteLayer(GraphsToolRoute route);
  QWidget* coverScreen(QWidget* content) const;
  QWidget* makeRoutePanel(GraphsToolRoute route);
  QWidget* makeLibraryContent(const LibraryValue& library);
  QWidget* makeCoordinateContent(const Offer& offer);
  RouteLayer* routeLayer() const;
  void markMounted(const QString& modalID, bool mounted);
  void forgetModals(const std::vector<QString>& modalIDs);
  void followAppearance();
  bool isWindowTooSmall() const;
  bool isToolRouteSet() const;

  std::shared_ptr<GraphsWorkspaceModel> model_;
  Content& content_;
  std::function<void()> onSwitchWorkspace_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  std::shared_ptr<QSettings> defaults_;
  WorkspaceModalFocusRegistry* modalFocus_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence> modalPresence_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence> libraryPresence_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence> coordinatePresence_;
  bool builderTransitioning_ = false;

  QWidget* stage_ = nullptr;
  QWidget* sidebarSlot_ = nullptr;
  GraphsSidebar* sidebar_ = nullptr;
  ZelvoraWorkspaceCanvasFrame* canvasFrame_ = nullptr;
  GraphsCanvasArea* canvasArea_ = nullptr;
  GraphsCanvasHost* canvasHost_ = nullptr;
  QPointer<GraphsPositionedInspector> inspector_;
  ZelvoraWorkspaceRetainedModal<GraphsToolRoute>* panelModal_ = nullptr;
  ZelvoraWorkspaceRetainedModal<LibraryValue>* libraryModal_ = nullptr;
  ZelvoraWorkspaceRetainedModal<Offer>* coordinateModal_ = nullptr;
  WorkspaceKeyboardBridge* keyboard_ = nullptr;
  QPointer<WorkspaceHistoryBridge> history_;
  std::optional<bool> active_;
  bool appeared_ = false;
  std::optional<bool> shownDark_;

  ZelvoraAnimatedValue expansion_;
  ZelvoraAnimationTicker expansionTicker_;
  std::optional<bool> shownExpanded_;
  std::vector<zelvora::Subscription> subscriptions_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
};
