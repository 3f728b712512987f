#pragma once
// The chain workspace screen of one window, over the window's workspace model. It owns no chain
// logic: it keeps the presentation state the model does not (the modal presences, the modal focus
// registry, the theme choice, the theme picker's open state and the toasts' clearances), lays the
// screen out from back to front (the sidebar and the canvas column; the dynamics calculator; the
// simulator and its hand-off overlay; the library, the continuation offer, the tool panel and the
// pulled panel; the canvas-pull overlay; the builder; the clear confirmation), turns the model's
// flags into modal presentations, routes Escape and the workspace keys, keeps the canvas style in
// step with the appearance and hands every sidebar action to the model. It follows the model on a
// queued turn after each change. Main thread only.

#include <QPointer>
#include <QSettings>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/CanvasHistory.hpp"
#include "Engine/OstrelClient.hpp"
#include "ChainWorkspace/NativeChainApplyProgress.hpp"
#include "ChainWorkspace/NativeChainSidebar.hpp"
#include "ChainWorkspace/NativeChainToolRoute.hpp"
#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraGraphHandoffMath.hpp"
#include "Kit/ZelvoraWorkspaceModalFade.hpp"
#include "Kit/ZelvoraWorkspaceModalPresence.hpp"
#include "Observation/Subscription.hpp"

class QKeyEvent;
class WorkspaceAlertSheet;
class ZelvoraGraphHandoff;
class NativeChainCanvasArea;
class NativeChainDynamicsSurface;
class NativeChainWorkspaceModel;
class WorkspaceHistoryBridge;
class WorkspaceKeyboardBridge;
class WorkspaceModalFocusRegistry;
class ZelvoraHandoffCanvasView;
class ZelvoraWorkspaceCanvasFrame;
class ZelvoraWorkspaceToastStack;
namespace zelvora {
class ChainWorkspaceDocument;
}

class NativeChainWorkspaceView : public QWidget {
 public:
  static constexpr int minimumHeight = 420;
  // The width of the probability repair and zero-edge removal panels.
  static constexpr int repairPanelWidth = 560;

  // A tool route held by a retained modal: the same route exactly when the ids are equal.
  struct ShownRoute {
    NativeChainToolRoute route;
    friend bool operator==(const ShownRoute& lhs, const ShownRoute& rhs) { return lhs.route.id() == rhs.route.id(); }
  };

  // Builds a modal's panel content; none while its panel has not been made.
  using PanelFactory = std::function<QWidget*()>;

  struct Options {
    // Where the theme choice is stored; the application's user defaults when none.
    std::shared_ptr<QSettings> defaults;
    std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard();
    // Whether this screen rather than its window root stops the model and reviews the window's
    // close.
    bool ownsWindowLifecycle = false;
  };

  NativeChainWorkspaceView(std::shared_ptr<NativeChainWorkspaceModel> model, std::function<void()> onSwitchWorkspace = {},
                           QWidget* parent = nullptr);
  NativeChainWorkspaceView(std::shared_ptr<NativeChainWorkspaceModel> model, std::function<void()> onSwitchWorkspace, QWidget* parent,
                           Options options);
  ~NativeChainWorkspaceView() override;

  const std::shared_ptr<NativeChainWorkspaceModel>& model() const { return model_; }
  WorkspaceModalFocusRegistry& modalFocus() const { return *modalFocus_; }

  // ---- Presentation state --------------------------------------------------------------------

  ZelvoraWorkspaceModalPresence& dynamicsPresence() const { return *dynamicsPresence_; }
  ZelvoraWorkspaceModalPresence& toolPresence() const { return *toolPresence_; }
  ZelvoraWorkspaceModalPresence& builderPresence() const { return *builderPresence_; }
  ZelvoraWorkspaceModalPresence& clearPresence() const { return *clearPresence_; }
  ZelvoraWorkspaceModalPresence& coordinatePresence() const { return *coordinatePresence_; }
  ZelvoraWorkspaceModalPresence& libraryPresence() const { return *libraryPresence_; }

  QString themePreference() const;
  void setThemePreference(const QString& preference);
  // Whether the screen is shown dark now.
  bool isDarkScheme() const;
  bool themePickerVisible() const { return themePickerVisible_; }
  void setThemePickerVisible(bool visible);
  bool builderTransitioning() const { return builderTransitioning_; }
  double toastSummaryWidth() const { return toastSummaryWidth_; }
  double toastActionsWidth() const { return toastActionsWidth_; }

  // ---- What covers the canvas ----------------------------------------------------------------

  // The fixed blur radius of the canvas while something covers it; none while a panel is pulled.
  std::optional<double> canvasBlurRadius() const;
  bool isWorkspaceCovered() const;
  // The route whose panel covers the canvas: the pulled one, else the open tool; never the
  // settings and colours routes, which live in the toolbar's menus.
  std::optional<NativeChainToolRoute> panelRoute() const;
  // The route shown as a floating panel: the open tool, unless it is none, settings, colours,
  // analysis or the starting distribution (the last two arrive by the canvas pull).
  std::optional<NativeChainToolRoute> displayedToolRoute() const;
  // The undo and redo the window's commands reach now.
  std::optional<CanvasHistory> canvasHistory() const;

  // ---- Actions ---------------------------------------------------------------------------------

  // The workspace's key handler: consumes keys while the window has a dialog up, passes the rest
  // to the model; an Escape the model leaves runs the escape chain unless a modal takes it.
  bool handleWorkspaceKey(const QKeyEvent& event);
  // The tool panels' key handler.
  bool handleOverlayKeyDown(const QKeyEvent& event);
  // Whether the keyboard is in the open panel of one of the canvas toolbar's menus.
  bool focusIsInCanvasMenuPanel() const;
  // Escape: closes the simulator, else the calculator, else the theme picker, else goes to the
  // canvas; nothing while the screen is inactive or the calculator fades out.
  void exitCommand();
  void openToolRoute(const NativeChainToolRoute& route);
  // The ready callbacks of the two hand-off overlays.
  void registerCanvasPullView(ZelvoraHandoffCanvasView* view);
  void registerTransitionView(ZelvoraHandoffCanvasView* view);
  // The graph-ready callback of the pulled panels: the graph view the pull lands on.
  void registerCanvasPullDestination(QWidget* view);
  void closeDynamics();
  // Ends the open tool (the model reacts to the change of route).
  void closeTool();
  // Marks the focus session of a modal as ended by its confirming action.
  void completeSession(const QString& modalID);
  // Registry bookkeeping for a modal coming on screen or going.
  void trackModalMount(bool mounted, const QString& modalID);
  void mountToolPanel(const NativeChainToolRoute& route);
  void unmountToolPanel(const NativeChainToolRoute& route);
  // The panel of a route over the model, or none without a document or tools (or the data the
  // panel needs).
  QWidget* toolPanel(const NativeChainToolRoute& route);
  // The transition-matrix panel's engine client over the application's Ostrel, made anew for each
  // panel.
  static zelvora::OstrelClient matrixEngine();
  // The analysis panel's way to the sample chains: the tool closes, the library shows its samples.
  void openSampleLibrary();

  // Follows the model now instead of on the queued turn.
  void refresh();

  // ---- Parts, for the window and tests -------------------------------------------------------

  QWidget* progressIndicator() const { return progress_; }
  // The busy indicator over the canvas while an Apply has been drawing on the worker for a moment.
  NativeChainApplyProgress* applyProgressIndicator() const { return applyProgress_; }
  QWidget* startupErrorLabel() const { return errorLabel_; }
  QWidget* workspaceBase() const { return base_; }
  // The window close review of a screen that owns its window's lifecycle; null otherwise.
  QWidget* closeBridge() const { return closeBridge_; }
  NativeChainSidebar* sidebar() const;
  // What the sidebar's controls do.
  const NativeChainSidebar::Callbacks& sidebarCallbacks() const { return sidebarCallbacks_; }
  NativeChainCanvasArea* canvasArea() const;
  ZelvoraWorkspaceToastStack* toastStack() const;
  ZelvoraHandoffCanvasView* simulatorHandoffView() const;
  ZelvoraHandoffCanvasView* canvasPullHandoffView() const;
  QWidget* dynamicsLayer() const { return dynamicsLayer_; }
  QWidget* simulatorLayer() const { return simulatorLayer_; }
  QWidget* libraryLayer() const;
  QWidget* continuationLayer() const;
  QWidget* toolLayer() const;
  QWidget* canvasPullLayer() const { return canvasPullLayer_; }
  QWidget* builderLayer() const;
  QWidget* clearLayer() const;
  // The blur drawn over the base now (eased toward the target).
  double shownBlurRadius() const;
  // How far the sidebar has slid out now: 0 shown, 1 out of view.
  double shownExpansion() const;

  // Makes the builder's panel; the screen mounts what it returns in its builder layer. Until the
  // builder view is given, the layer shows the backdrop alone.
  void setBuilderPanelFactory(PanelFactory factory) { builderPanelFactory_ = std::move(factory); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Layers;

  void buildStartState();
  void buildWorkspace();
  void followAppearance();
  void followSwitch();
  bool switchIsRunning() const;
  void observeModel();
  void observePresences();
  void followSidebar();
  NativeChainSidebar::Callbacks makeSidebarCallbacks();
  void followLayers();
  // Takes a layer off the screen: its modal gives the keyboard back and leaves the open list, it is
  // hidden, and it is kept for the destructor until its deletion comes.
  void retireLayer(QWidget& layer);
  void followDynamicsLayer();
  void applyDynamicsOpacity();
  void followSimulatorLayer();
  void followCanvasPullLayer();
  // The transition whose presentation sets the blur now: the analysis pull's while its route is
  // up, else the hand-off's.
  const ZelvoraGraphHandoff& blurTransition() const;
  // Where the blur goes for what covers the canvas now, or with the transition at `presentation`.
  double blurTarget() const;
  double blurTarget(const ZelvoraGraphHandoffMath::Presentation& presentation) const;
  void followBlur();
  void followBlur(double target);
  // A running transition's frames come through its presentation alone, not as changes of the
  // model: the blur follows each one as it comes.
  void observeTransitionFrames();
  void followTransitionFrame(const ZelvoraGraphHandoffMath::Presentation& presentation);
  // Shows the Apply's busy indicator once the Apply has run for applyProgressDelay, and keeps it
  // until the canvas has drawn the chain (without Cancel once the chain is in the document); centred
  // on the canvas column.
  void followApplyProgress();
  void placeApplyProgress();
  void applyBlur();
  // Whether a blur is about to rise, a modal's or the simulator's hand-off's (see
  // ZelvoraWorkspaceBackdrop::apply).
  bool isBlurRising() const;
  void applyExpansion();
  void followExpansion(bool expanded);
  void placeLayers();
  // Presents or dismisses the calculator once the model's dynamicsVisible changed, else nothing.
  void followDynamicsPresence();
  void simulatorAnimatingChanged(bool animating);
  void libraryMountChanged(bool mounted);
  void dropUnmountedSessions();
  // The "Simulator unavailable" alert, shown while the model reports a simulator error.
  void followSimulatorAlert();
  QWidget* makeLiveParameters();
  QWidget* makeToolPanelHost(const NativeChainToolRoute& route, bool withPresence);
  QWidget* makeDynamicsContent();
  QWidget* makeSimulatorContent();
  QWidget* makeLibraryContent();
  QWidget* makeContinuationContent();
  QWidget* makeBuilderContent();
  QWidget* makeBuilderView();
  QWidget* makeClearContent();
  void confirmClear();
  void openSiteAddress(const QString& path) const;
  void scheduleOnModel(std::function<QCoro::Task<void>(NativeChainWorkspaceModel&)> work);

  std::shared_ptr<NativeChainWorkspaceModel> model_;
  std::function<void()> onSwitchWorkspace_;
  Options options_;
  std::shared_ptr<QSettings> defaults_;
  WorkspaceModalFocusRegistry* modalFocus_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence> dynamicsPresence_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence> toolPresence_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence> builderPresence_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence> clearPresence_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence> coordinatePresence_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence> libraryPresence_;
  bool themePickerVisible_ = false;
  bool builderTransitioning_ = false;
  // The model's dynamicsVisible changed and the calculator's presence has not followed yet.
  bool dynamicsPresenceBehind_ = false;
  double toastSummaryWidth_ = 0;
  double toastActionsWidth_ = 0;
  PanelFactory builderPanelFactory_;
  NativeChainSidebar::Callbacks sidebarCallbacks_;

  // The start state.
  QPointer<QWidget> progress_;
  QPointer<NativeChainApplyProgress> applyProgress_;
  // An Apply shorter than this never shows its indicator.
  static constexpr int applyProgressDelay = 250;
  QTimer* applyProgressTimer_ = nullptr;
  QPointer<QWidget> errorLabel_;
  // The workspace.
  QPointer<QWidget> base_;
  QPointer<NativeChainSidebar> sidebar_;
  QPointer<QWidget> sidebarSlot_;
  QPointer<NativeChainCanvasArea> canvasArea_;
  QPointer<ZelvoraWorkspaceCanvasFrame> canvasFrame_;
  QPointer<ZelvoraWorkspaceToastStack> toasts_;
  QPointer<WorkspaceKeyboardBridge> keyboardBridge_;
  QPointer<WorkspaceHistoryBridge> historyBridge_;
  QPointer<QWidget> closeBridge_;
  QPointer<QWidget> dynamicsLayer_;
  QPointer<NativeChainDynamicsSurface> dynamicsSurface_;
  QPointer<QWidget> simulatorLayer_;
  // Layers taken off the screen, until they are deleted.
  std::vector<QPointer<QWidget>> retiredLayers_;
  QPointer<ZelvoraHandoffCanvasView> simulatorHandoff_;
  QPointer<QWidget> canvasPullLayer_;
  std::optional<std::string> canvasPullLayerRoute_;
  std::uint64_t canvasPullLayerNumber_ = 0;
  QPointer<ZelvoraHandoffCanvasView> canvasPullHandoff_;
  std::unique_ptr<Layers> layers_;

  // What the layers were last built for.
  std::weak_ptr<void> dynamicsBuiltFor_;
  // The calculator layer's opacity, eased with its presence's fade.
  std::optional<ZelvoraWorkspaceModalFade> dynamicsFade_;
  std::weak_ptr<void> simulatorBuiltFor_;
  std::weak_ptr<void> sidebarBuiltFor_;
  std::optional<bool> appliedDark_;
  QPointer<WorkspaceAlertSheet> simulatorAlert_;

  // The window's workspace switch, whose running clears the screen's background.
  QPointer<QObject> switchOwner_;
  zelvora::Subscription switchRunning_;
  ZelvoraAnimatedValue blur_;
  // 0 with the sidebar shown, 1 with the canvas expanded over its place.
  ZelvoraAnimatedValue expansion_;
  ZelvoraAnimationTicker ticker_;
  std::vector<zelvora::Subscription> subscriptions_;
  zelvora::Subscription modelChanges_;
  zelvora::Subscription documentChanges_;
  std::weak_ptr<zelvora::ChainWorkspaceDocument> observedDocument_;
  // Whether the canvas drew the chain itself at the last refresh (not while the simulator or a
  // panel holds it).
  std::optional<bool> canvasShowedGraph_;
  ZelvoraCoalescedTurn refresh_{this, [this] { refresh(); }};
};
