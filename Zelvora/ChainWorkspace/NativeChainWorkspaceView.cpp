#include "ChainWorkspace/NativeChainWorkspaceView.hpp"
#include "ChainWorkspace/NativeChainApplyProgress.hpp"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ChainWorkspace/NativeChainCanvasArea.hpp"
#include "ChainWorkspace/NativeChainCanvasToolbar.hpp"
#include "Controls/WorkspaceExpandingCanvasMenu.hpp"
#include "ChainWorkspace/NativeChainCanvasWiring.hpp"
#include "Controls/WorkspaceThemePicker.hpp"
#include "ChainWorkspace/NativeChainSidebar.hpp"
#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "ChainWorkspace/NativeChainWorkspaceViewLayers.hpp"
#include "ChainDynamicsController.hpp"
#include "Kit/ZelvoraAccessibilityHidden.hpp"
#include "Kit/ZelvoraHandoffCanvasView.hpp"
#include "Kit/ZelvoraHandoffEffects.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceBackdrop.hpp"
#include "Kit/ZelvoraWorkspaceCanvasFrame.hpp"
#include "Kit/ZelvoraWorkspaceKeyboardEvent.hpp"
#include "Kit/ZelvoraWorkspaceModalPresenceClock.hpp"
#include "Kit/ZelvoraWorkspaceToastStack.hpp"
#include "Library/WorkspaceLibraryControls.hpp"
#include "Shell/WorkspaceAlertSheet.hpp"
#include "Shell/WorkspaceHistoryBridge.hpp"
#include "Shell/WorkspaceKeyboardBridge.hpp"
#include "Shell/WorkspaceModalContainer.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"
#include "Shell/WorkspaceThemePreference.hpp"
#include "Web/WebServiceAddress.hpp"
#include "Window/WorkspaceWindowCloseBridge.hpp"
#include "Workspace/ChainWorkspaceCoordinateController.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceLibraryController.hpp"
#include "Workspace/ChainWorkspaceLiveController.hpp"
#include "Workspace/ChainWorkspaceViewPreferences.hpp"

namespace {

using zelvora::EngineJSON;

constexpr int escapeKeyCode = 53;

}  // namespace

NativeChainWorkspaceView::NativeChainWorkspaceView(std::shared_ptr<NativeChainWorkspaceModel> model,
                                                   std::function<void()> onSwitchWorkspace, QWidget* parent, Options options)
    : QWidget(parent),
      model_(std::move(model)),
      onSwitchWorkspace_(std::move(onSwitchWorkspace)),
      options_(std::move(options)),
      defaults_(options_.defaults ? options_.defaults : std::make_shared<QSettings>()),
      modalFocus_(new WorkspaceModalFocusRegistry(this)),
      dynamicsPresence_(ZelvoraWorkspaceModalPresence::create(options_.clock)),
      toolPresence_(ZelvoraWorkspaceModalPresence::create(options_.clock)),
      builderPresence_(ZelvoraWorkspaceModalPresence::create(options_.clock)),
      clearPresence_(ZelvoraWorkspaceModalPresence::create(options_.clock)),
      coordinatePresence_(ZelvoraWorkspaceModalPresence::create(options_.clock)),
      libraryPresence_(ZelvoraWorkspaceModalPresence::create(options_.clock)),
      ticker_(
          options_.clock,
          [this] {
            applyBlur();
            applyExpansion();
          },
          [this](double now) { return blur_.isRunning(now) || expansion_.isRunning(now); }) {
  setMinimumHeight(minimumHeight);
  WorkspaceModalFocusRegistry::setEnvironmentValue(this, modalFocus_);
  // The dynamics presence counts frames while this screen is in a shown window.
  new ZelvoraWorkspaceModalPresenceClock(dynamicsPresence_, this);
  // A screen that owns its window's lifecycle also reviews the window's close, with the model.
  if (options_.ownsWindowLifecycle && model_) {
    closeBridge_ = new WorkspaceWindowCloseBridge(model_, this);
    closeBridge_->setFixedSize(0, 0);
  }
  dynamicsFade_.emplace(dynamicsPresence_, options_.clock, [this] { applyDynamicsOpacity(); });
  observePresences();
  sidebarCallbacks_ = makeSidebarCallbacks();
  WorkspaceThemePreference::listen(*this, [this] {
    followAppearance();
    if (canvasArea_ && canvasArea_->toolbar().themePicker()) canvasArea_->toolbar().themePicker()->refresh();
  });
  if (model_) {
    modelChanges_ = model_->objectWillChange().add([this] { refresh_.schedule(); });
    observeTransitionFrames();
  }
  refresh();
}

NativeChainWorkspaceView::NativeChainWorkspaceView(std::shared_ptr<NativeChainWorkspaceModel> model,
                                                   std::function<void()> onSwitchWorkspace, QWidget* parent)
    : NativeChainWorkspaceView(std::move(model), std::move(onSwitchWorkspace), parent, Options{}) {}

NativeChainWorkspaceView::~NativeChainWorkspaceView() {
  modelChanges_ = {};
  documentChanges_ = {};
  subscriptions_.clear();
  dynamicsFade_.reset();
  // The layers go first: their teardown reaches back into the registry and the presences.
  layers_.reset();
  delete canvasPullLayer_;
  delete simulatorLayer_;
  for (const QPointer<QWidget>& layer : retiredLayers_) delete layer.data();
  delete dynamicsLayer_;
  if (simulatorHandoff_) simulatorHandoff_->detach();
  if (canvasPullHandoff_) canvasPullHandoff_->detach();
}

NativeChainSidebar* NativeChainWorkspaceView::sidebar() const { return sidebar_; }
NativeChainCanvasArea* NativeChainWorkspaceView::canvasArea() const { return canvasArea_; }
ZelvoraWorkspaceToastStack* NativeChainWorkspaceView::toastStack() const { return toasts_; }
ZelvoraHandoffCanvasView* NativeChainWorkspaceView::simulatorHandoffView() const { return simulatorHandoff_; }
ZelvoraHandoffCanvasView* NativeChainWorkspaceView::canvasPullHandoffView() const { return canvasPullHandoff_; }

// ---- Presentation state ------------------------------------------------------------------------

QString NativeChainWorkspaceView::themePreference() const { return WorkspaceThemePreference::read(*defaults_); }

void NativeChainWorkspaceView::setThemePreference(const QString& preference) {
  WorkspaceThemePreference::store(*defaults_, preference);
}

bool NativeChainWorkspaceView::isDarkScheme() const { return zelvoraIsDarkAppearance(this); }

void NativeChainWorkspaceView::setThemePickerVisible(bool visible) {
  themePickerVisible_ = visible;
  if (canvasArea_ && canvasArea_->toolbar().themePicker()) canvasArea_->toolbar().themePicker()->refresh();
}

// ---- What covers the canvas --------------------------------------------------------------------

std::optional<double> NativeChainWorkspaceView::canvasBlurRadius() const {
  if (!model_ || *model_->canvasPullRoute()) return std::nullopt;
  std::optional<double> largest;
  for (const auto* presence : {&toolPresence_, &builderPresence_, &clearPresence_, &coordinatePresence_, &libraryPresence_})
    if (*(*presence)->isMounted) largest = std::max(largest.value_or(0.0), *(*presence)->blurRadius);
  if (largest) return largest;
  if (model_->isLibraryOverlayActive()) return ZelvoraWorkspaceModalPresence::restingBlur;
  if (*dynamicsPresence_->isMounted) return *dynamicsPresence_->blurRadius;
  if (*model_->dynamicsVisible()) return ZelvoraWorkspaceModalPresence::restingBlur;
  return std::nullopt;
}

bool NativeChainWorkspaceView::isWorkspaceCovered() const {
  if (!model_) return false;
  const NativeChainWorkspaceModel& m = *model_;
  if (*m.simulatorVisible() || *m.simulatorAnimating() || *m.dynamicsVisible() || *dynamicsPresence_->isMounted) return true;
  if (m.isLibraryOverlayActive()) return true;
  if (const auto& coordinates = *m.coordinates(); coordinates && coordinates->hasContinuationOffer()) return true;
  if (*m.builderVisible() || *m.clearConfirmation() || panelRoute()) return true;
  for (const auto* presence : {&toolPresence_, &builderPresence_, &clearPresence_, &coordinatePresence_, &libraryPresence_})
    if (*(*presence)->isMounted) return true;
  return false;
}

std::optional<NativeChainToolRoute> NativeChainWorkspaceView::panelRoute() const {
  if (!model_) return std::nullopt;
  std::optional<NativeChainToolRoute> route = *model_->canvasPullRoute();
  if (!route) route = *model_->tool();
  if (routeHasID(route, "settings") || routeHasID(route, "colors")) return std::nullopt;
  return route;
}

std::optional<NativeChainToolRoute> NativeChainWorkspaceView::displayedToolRoute() const {
  if (!model_) return std::nullopt;
  const std::optional<NativeChainToolRoute>& route = *model_->tool();
  if (!route) return std::nullopt;
  const std::string id = route->id();
  if (id == "settings" || id == "colors" || id == "analysis" || id == "starting-distribution") return std::nullopt;
  return route;
}

std::optional<CanvasHistory> NativeChainWorkspaceView::canvasHistory() const {
  if (!model_) return std::nullopt;
  const NativeChainWorkspaceModel& m = *model_;
  if (*m.simulatorVisible() || *m.simulatorAnimating()) return std::nullopt;
  if (*m.dynamicsVisible()) {
    if (const auto& dynamics = *m.dynamics()) {
      const std::weak_ptr<zelvora::ChainDynamicsController> weak = dynamics;
      return CanvasHistory{*dynamics->canUndo(), *dynamics->canRedo(),
                           [weak] {
                             if (const auto controller = weak.lock()) controller->undo();
                           },
                           [weak] {
                             if (const auto controller = weak.lock()) controller->redo();
                           }};
    }
  }
  if (isWorkspaceCovered()) return std::nullopt;
  if (*m.tool()) return std::nullopt;
  const auto& document = *m.document();
  if (!document) return std::nullopt;
  const std::weak_ptr<zelvora::ChainWorkspaceDocument> weak = document;
  return CanvasHistory{*document->canUndo(), *document->canRedo(),
                       [weak] {
                         if (const auto owner = weak.lock()) owner->undo();
                       },
                       [weak] {
                         if (const auto owner = weak.lock()) owner->redo();
                       }};
}

// ---- Keys ----------------------------------------------------------------------------------------

void NativeChainWorkspaceView::dropUnmountedSessions() {
  std::erase_if(modalFocus_->sessions, [this](const auto& entry) { return modalFocus_->mounted.count(entry.first) == 0; });
}

bool NativeChainWorkspaceView::handleWorkspaceKey(const QKeyEvent& event) {
  if (!model_ || !WorkspaceSwitchPresentation::isActive(this) || toolPresence_->isExiting()) return false;
  dropUnmountedSessions();
  // An alert over the window, a sheet in it or a dialog, takes every key.
  if (WorkspaceAlertSheet::shownOn(window()) != nullptr || QApplication::activeModalWidget() != nullptr) return true;
  if (model_->handleKeyDown(event)) return true;
  // An Escape nobody took is the screen's exit command, unless a modal of the window takes it or
  // the keyboard is in a canvas menu's panel: that Escape goes on to the panel, which closes
  // itself (what it leaves rises to this view's own exit command).
  const ZelvoraWorkspaceKeyboardEvent key = ZelvoraWorkspaceKeyboardEvent::from(event);
  if (key.keyCode == escapeKeyCode && event.modifiers() == Qt::NoModifier && focusIsInCanvasMenuPanel()) return false;
  if (key.keyCode == escapeKeyCode && event.modifiers() == Qt::NoModifier &&
      WorkspaceModalContainer::topmostModal(window()) == nullptr) {
    exitCommand();
    return true;
  }
  return false;
}

bool NativeChainWorkspaceView::focusIsInCanvasMenuPanel() const {
  const QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || canvasArea_ == nullptr) return false;
  const NativeChainCanvasToolbar& toolbar = canvasArea_->toolbar();
  for (const WorkspaceExpandingCanvasMenu* menu : {toolbar.settingsMenu(), toolbar.colorsMenu(), toolbar.rapidEdgeMenu()})
    if (menu != nullptr && menu->panel() != nullptr && menu->panel()->isAncestorOf(focus)) return true;
  return false;
}

bool NativeChainWorkspaceView::handleOverlayKeyDown(const QKeyEvent& event) {
  if (!model_ || !WorkspaceSwitchPresentation::isActive(this)) return false;
  if (dynamicsPresence_->isExiting()) return true;
  dropUnmountedSessions();
  return model_->handleKeyDown(event);
}

void NativeChainWorkspaceView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    exitCommand();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void NativeChainWorkspaceView::exitCommand() {
  if (!model_ || !WorkspaceSwitchPresentation::isActive(this)) return;
  if (dynamicsPresence_->isExiting()) return;
  if (*model_->simulatorVisible() || *model_->simulatorAnimating()) {
    model_->closeSimulator();
    return;
  }
  if (*model_->dynamicsVisible()) {
    closeDynamics();
    return;
  }
  if (themePickerVisible_) {
    setThemePickerVisible(false);
    return;
  }
  model_->handleCanvasCommand(CanvasInputCommand::escape);
}

// ---- Actions ---------------------------------------------------------------------------------------

void NativeChainWorkspaceView::openToolRoute(const NativeChainToolRoute& route) {
  if (model_) model_->setTool(route);
}

void NativeChainWorkspaceView::closeTool() {
  if (model_) model_->setTool(std::nullopt);
}

void NativeChainWorkspaceView::closeDynamics() {
  // The model resets the calculations, hides the calculator and reopens a simulator it came from.
  if (model_) model_->closeDynamics();
}

void NativeChainWorkspaceView::registerCanvasPullView(ZelvoraHandoffCanvasView* view) {
  if (!model_) return;
  model_->setCanvasPullView(view);
  if (model_->canvasPullOpening()) scheduleOnModel([](NativeChainWorkspaceModel& model) { return model.scheduleCanvasPull(); });
}

void NativeChainWorkspaceView::registerCanvasPullDestination(QWidget* view) {
  if (!model_) return;
  model_->setCanvasPullDestination(view);
  if (model_->canvasPullOpening()) scheduleOnModel([](NativeChainWorkspaceModel& model) { return model.scheduleCanvasPull(); });
}

void NativeChainWorkspaceView::registerTransitionView(ZelvoraHandoffCanvasView* view) {
  if (!model_) return;
  model_->setTransitionView(view);
  scheduleOnModel([](NativeChainWorkspaceModel& model) { return model.scheduleSimulatorHandoff(); });
}

void NativeChainWorkspaceView::scheduleOnModel(std::function<QCoro::Task<void>(NativeChainWorkspaceModel&)> work) {
  // On a later turn, while the model still exists; the task runs on by itself.
  const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
  QMetaObject::invokeMethod(
      this,
      [weak, work = std::move(work)] {
        if (const auto model = weak.lock()) work(*model);
      },
      Qt::QueuedConnection);
}

void NativeChainWorkspaceView::completeSession(const QString& modalID) {
  const auto found = modalFocus_->sessions.find(modalID);
  if (found != modalFocus_->sessions.end() && found->second) found->second->completed = true;
}

void NativeChainWorkspaceView::trackModalMount(bool mounted, const QString& modalID) {
  if (mounted) {
    modalFocus_->mounted.insert(modalID);
  } else {
    modalFocus_->mounted.erase(modalID);
    modalFocus_->sessions.erase(modalID);
  }
}

void NativeChainWorkspaceView::mountToolPanel(const NativeChainToolRoute& route) {
  modalFocus_->mounted.insert(QString::fromStdString(route.id()));
}

void NativeChainWorkspaceView::unmountToolPanel(const NativeChainToolRoute& route) { trackModalMount(false, QString::fromStdString(route.id())); }

void NativeChainWorkspaceView::openSiteAddress(const QString& path) const {
  const std::optional<QUrl> address = zelvora::WebServiceAddress::resolve(zelvora::WebServiceAddress::baseURL(), path);
  // Only the secure web: an address from the settings that is not https is not opened.
  if (!address || address->scheme() != QLatin1String("https")) return;
  QDesktopServices::openUrl(*address);
}

// ---- Reactions ---------------------------------------------------------------------------------------

void NativeChainWorkspaceView::observePresences() {
  const auto onChange = [this](const std::shared_ptr<ZelvoraWorkspaceModalPresence>& presence,
                               std::function<void(bool)> onMounted) {
    auto first = std::make_shared<bool>(true);
    subscriptions_.push_back(presence->isMounted.subscribe([this, first, onMounted](bool mounted) {
      if (!std::exchange(*first, false) && onMounted) onMounted(mounted);
      refresh_.schedule();
    }));
    subscriptions_.push_back(presence->blurRadius.subscribe([this](double) { refresh_.schedule(); }));
    subscriptions_.push_back(presence->phase.subscribe([this](ZelvoraWorkspaceModalPresence::Phase) { refresh_.schedule(); }));
  };
  onChange(builderPresence_, [this](bool mounted) { trackModalMount(mounted, QStringLiteral("builder")); });
  onChange(clearPresence_, [this](bool mounted) { trackModalMount(mounted, QStringLiteral("clear")); });
  onChange(dynamicsPresence_, [this](bool mounted) { trackModalMount(mounted, QStringLiteral("dynamics")); });
  onChange(libraryPresence_, [this](bool mounted) { libraryMountChanged(mounted); });
  onChange(toolPresence_, {});
  onChange(coordinatePresence_, [this](bool mounted) { trackModalMount(mounted, QStringLiteral("coordinates")); });
  subscriptions_.push_back(dynamicsPresence_->opacity.subscribe([this](double) { refresh_.schedule(); }));
}

void NativeChainWorkspaceView::observeModel() {
  if (!model_) return;
  const auto onChange = [this](const zelvora::Published<bool>& value, std::function<void(bool)> handler) {
    auto first = std::make_shared<bool>(true);
    // Handled on a later turn, never inside the notification.
    subscriptions_.push_back(value.subscribe([this, first, handler](bool changed) {
      if (std::exchange(*first, false)) return;
      QMetaObject::invokeMethod(this, [handler, changed] { handler(changed); }, Qt::QueuedConnection);
    }));
  };
  // The calculator's presence follows on the change's own turn or at a refresh before it,
  // whichever comes first.
  auto first = std::make_shared<bool>(true);
  subscriptions_.push_back(model_->dynamicsVisible().subscribe([this, first](bool) {
    if (std::exchange(*first, false)) return;
    dynamicsPresenceBehind_ = true;
    QMetaObject::invokeMethod(this, [this] { followDynamicsPresence(); }, Qt::QueuedConnection);
  }));
  onChange(model_->simulatorAnimating(), [this](bool animating) { simulatorAnimatingChanged(animating); });
  onChange(model_->simulatorVisible(), [this](bool visible) { trackModalMount(visible, QStringLiteral("simulator")); });
}

void NativeChainWorkspaceView::followDynamicsPresence() {
  if (!std::exchange(dynamicsPresenceBehind_, false)) return;
  const bool visible = *model_->dynamicsVisible();
  const bool simulator = *model_->simulatorAnimating() || *model_->simulatorVisible();
  if (visible) {
    const auto& dynamics = *model_->dynamics();
    const bool cardSelected = dynamics && dynamics->selectedCardKey()->has_value();
    dynamicsPresence_->present(!cardSelected && !simulator, ZelvoraReducedMotion::enabled());
  } else {
    dynamicsPresence_->dismiss(simulator);
  }
}

void NativeChainWorkspaceView::simulatorAnimatingChanged(bool animating) {
  if (animating && !*model_->dynamicsVisible()) dynamicsPresence_->dismiss(true);
}

void NativeChainWorkspaceView::libraryMountChanged(bool mounted) {
  trackModalMount(mounted, QStringLiteral("library"));
  if (!mounted || !model_) return;
  if (const auto& library = *model_->library()) {
    const QPointer<NativeChainWorkspaceView> self(this);
    library->onModalOperationCompleted = [self](const std::string& id) {
      if (self) self->completeSession(QString::fromStdString(id));
    };
  }
}

// ---- Lifecycle -----------------------------------------------------------------------------------------

void NativeChainWorkspaceView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Does nothing once the model has its document.
  if (model_) model_->start(NativeBundle::main());
  followAppearance();
  followSwitch();
  refresh_.schedule();
}

void NativeChainWorkspaceView::followSwitch() {
  WorkspaceSwitchPresentation* owner = WorkspaceSwitchPresentation::owner(this);
  if (owner == switchOwner_.data()) return;
  switchOwner_ = owner;
  switchRunning_ = owner != nullptr ? owner->isRunning().subscribe([this](bool) { update(); }) : zelvora::Subscription();
}

bool NativeChainWorkspaceView::switchIsRunning() const {
  const auto* owner = dynamic_cast<const WorkspaceSwitchPresentation*>(switchOwner_.data());
  return owner != nullptr && *owner->isRunning();
}

void NativeChainWorkspaceView::paintEvent(QPaintEvent*) {
  // Clear while the window switches workspaces, so the switch's inks show through.
  if (switchIsRunning()) return;
  QPainter painter(this);
  painter.fillRect(rect(), ZelvoraPalette::windowBackground().resolve(this));
}

void NativeChainWorkspaceView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Hidden by its window's retained host while the other workspace shows, the screen is kept as
  // it is, the calculator too: that is no disappearance.
  if (event->spontaneous() || !WorkspaceSwitchPresentation::isActive(this)) return;
  dynamicsPresence_->detach();
  if (options_.ownsWindowLifecycle && model_) model_->stop();
}

void NativeChainWorkspaceView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) followAppearance();
}

void NativeChainWorkspaceView::followAppearance() {
  WorkspaceThemePreference::apply(*this, themePreference());
  const bool dark = isDarkScheme();
  if (appliedDark_ == dark || !model_) return;
  appliedDark_ = dark;
  model_->setUnderlyingDarkTheme(dark);
  model_->refreshCanvasStyle();
}

bool NativeChainWorkspaceView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sidebarSlot_ && event->type() == QEvent::Resize) applyExpansion();
  if (watched == canvasFrame_ && event->type() == QEvent::Resize && toasts_) {
    toasts_->setGeometry(canvasFrame_->rect());
    toasts_->raise();
  }
  if (watched == canvasFrame_ && event->type() == QEvent::Resize) placeApplyProgress();
  return QWidget::eventFilter(watched, event);
}

void NativeChainWorkspaceView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeLayers();
}

// ---- Composition ---------------------------------------------------------------------------------------

void NativeChainWorkspaceView::buildStartState() {
  const std::optional<std::string>& error = model_ ? *model_->startupError() : std::nullopt;
  if (error) {
    delete progress_;
    if (!errorLabel_) {
      auto* label = new QLabel(this);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignCenter);
      label->setMargin(24);
      errorLabel_ = label;
      errorLabel_->show();
    }
    static_cast<QLabel*>(errorLabel_.data())->setText(QString::fromStdString(*error));
  } else if (!progress_) {
    delete errorLabel_;
    auto* bar = new QProgressBar(this);
    // Busy: no range.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(120);
    auto* holder = new QWidget(this);
    auto* layout = new QVBoxLayout(holder);
    layout->addWidget(bar, 0, Qt::AlignCenter);
    progress_ = holder;
    progress_->show();
  }
  placeLayers();
}

void NativeChainWorkspaceView::buildWorkspace() {
  delete progress_;
  delete errorLabel_;
  const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;

  base_ = new QWidget(this);
  base_->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(base_);
  row->setContentsMargins(0, 0, 0, 3);
  row->setSpacing(0);
  sidebarSlot_ = new QWidget(base_);
  sidebarSlot_->setFixedWidth(NativeChainSidebar::fixedWidth);
  // The sidebar is placed in its slot by hand: it slides out of the slot, which clips it.
  sidebarSlot_->installEventFilter(this);
  row->addWidget(sidebarSlot_);

  NativeChainCanvasArea::Options area;
  area.themePreference = {[this] { return themePreference(); }, [this](const QString& value) { setThemePreference(value); }};
  area.themePickerVisible = {[this] { return themePickerVisible_; }, [this](const bool& visible) { themePickerVisible_ = visible; }};
  area.onSummaryWidthChange = [this](double width) {
    toastSummaryWidth_ = width;
    if (toasts_) toasts_->setControlsWidths(toastSummaryWidth_, toastActionsWidth_);
  };
  area.onActionsWidthChange = [this](double width) {
    toastActionsWidth_ = width;
    if (toasts_) toasts_->setControlsWidths(toastSummaryWidth_, toastActionsWidth_);
  };
  area.clock = options_.clock;
  area.history = [this] { return canvasHistory(); };
  canvasArea_ = new NativeChainCanvasArea(weak, std::move(area));
  canvasFrame_ = new ZelvoraWorkspaceCanvasFrame(canvasArea_, base_);
  row->addWidget(canvasFrame_, 1);
  toasts_ = new ZelvoraWorkspaceToastStack(model_->statusToasts(), canvasFrame_, options_.clock);
  toasts_->setControlsWidths(toastSummaryWidth_, toastActionsWidth_);
  toasts_->setAttribute(Qt::WA_TransparentForMouseEvents);
  toasts_->show();
  // The toasts cover the canvas column, over the canvas.
  canvasFrame_->installEventFilter(this);
  // An Apply drawing on the worker shows busy, as the workspace does while it starts.
  auto* applyBar = new NativeChainApplyProgress(
      [weak] {
        if (const auto model = weak.lock()) model->cancelEditorTextApply();
      },
      canvasFrame_);
  applyBar->hide();
  applyProgress_ = applyBar;
  if (!applyProgressTimer_) {
    applyProgressTimer_ = new QTimer(this);
    applyProgressTimer_->setSingleShot(true);
    applyProgressTimer_->setInterval(applyProgressDelay);
    QObject::connect(applyProgressTimer_, &QTimer::timeout, this, [this] {
      if (!applyProgress_ || !model_ || (!*model_->applyingText() && !*model_->applyDrawing())) return;
      applyProgress_->setCancelable(*model_->applyingText());
      placeApplyProgress();
      applyProgress_->show();
      applyProgress_->raise();
    });
  }

  keyboardBridge_ = new WorkspaceKeyboardBridge([this](const QKeyEvent& event) { return handleWorkspaceKey(event); },
                                                [weak](const QKeyEvent& event) {
                                                  const auto model = weak.lock();
                                                  return model && model->isCommandShortcut(event);
                                                },
                                                this);
  historyBridge_ = new WorkspaceHistoryBridge([this] { return canvasHistory(); }, this);

  layers_ = std::make_unique<Layers>(*this);

  simulatorHandoff_ = new ZelvoraHandoffCanvasView(this);
  simulatorHandoff_->setAttribute(Qt::WA_TransparentForMouseEvents);
  canvasPullHandoff_ = new ZelvoraHandoffCanvasView(this);
  canvasPullHandoff_->setAttribute(Qt::WA_TransparentForMouseEvents);
  registerTransitionView(simulatorHandoff_);
  registerCanvasPullView(canvasPullHandoff_);
  observeModel();
  // In place before they show: a child shown unplaced takes its own size hint, and the base at
  // that size would lay the sidebar's column out too short, so the column's scroll indicator
  // would flash as the window first draws.
  placeLayers();
  for (QWidget* widget : std::initializer_list<QWidget*>{base_, simulatorHandoff_, canvasPullHandoff_}) widget->show();
}

QWidget* NativeChainWorkspaceView::makeLiveParameters() { return NativeChainWorkspaceViewLayers::liveParameters(*this); }

NativeChainSidebar::Callbacks NativeChainWorkspaceView::makeSidebarCallbacks() {
  const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
  const auto onModel = [weak](std::function<void(NativeChainWorkspaceModel&)> action) {
    return [weak, action = std::move(action)] {
      if (const auto model = weak.lock()) action(*model);
    };
  };
  NativeChainSidebar::Callbacks c;
  c.onModeChange = [weak](const std::string& mode) {
    if (const auto model = weak.lock()) model->applySourceMutation("mode", EngineJSON(EngineJSON::Object{{"mode", EngineJSON(mode)}}));
  };
  c.onCoordinateChange = [weak](const std::string& mode) {
    const auto model = weak.lock();
    if (!model) return;
    // Runs on by itself; its outcome shows in the document.
    if (const auto coordinates = model->coordinates()->get()) coordinates->switchGrid(mode);
  };
  c.onSave = onModel([](NativeChainWorkspaceModel& model) {
    if (const auto& library = *model.library()) library->saveChain();
  });
  c.onLibrary = [weak] {
    if (const auto model = weak.lock()) model->showLibrary();
  };
  c.onOpenInteractions = [this] { openToolRoute(NativeChainToolRoute::interactions()); };
  c.onOpenSite = [this] { openSiteAddress(QStringLiteral("/")); };
  c.onSwitchWorkspace = onSwitchWorkspace_;
  c.onFixProbability = [weak](const std::string& id) {
    if (const auto model = weak.lock()) model->setTool(NativeChainToolRoute::repair({id}, false));
  };
  c.onCheckerHighlight = [weak](const std::string& id, bool valid) {
    if (const auto model = weak.lock()) model->setCheckerHighlight(id, valid);
  };
  c.onCheckerHighlightEnd = [weak](const std::optional<std::string>& id) {
    const auto model = weak.lock();
    if (!model) return;
    NativeChainWorkspaceViewLayers::endCheckerHighlight(*model, id);
  };
  c.onFixAll = [weak] {
    const auto model = weak.lock();
    if (!model) return;
    std::vector<std::string> ids;
    for (const auto& row : *model->probabilityRows())
      if (!row.valid) ids.push_back(row.id);
    model->setTool(NativeChainToolRoute::repair(std::move(ids), true));
  };
  c.onRemoveZeroEdges = [this] {
    if (model_ && !model_->openZeroEdgeRemoval()) dropUnmountedSessions();
  };
  c.onOpenDSLDocumentation = [this] { openSiteAddress(QStringLiteral("/docs/chain-dsl")); };
  c.onApply = onModel([](NativeChainWorkspaceModel& model) { model.startEditorTextApply(); });
  return c;
}

void NativeChainWorkspaceView::followSidebar() {
  const auto& content = model_->documentContent();
  if (!content) {
    delete sidebar_;
    sidebarBuiltFor_.reset();
    return;
  }
  const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
  if (!sidebar_ || sidebarBuiltFor_.lock() != std::static_pointer_cast<void>(content)) {
    delete sidebar_;
    sidebar_ = new NativeChainSidebar(
        content, *model_->probabilityRows(), sidebarCallbacks_, std::int64_t(model_->zeroEdges()->size()), makeLiveParameters(),
        [weak](const zelvora::ChainLibraryEntry& entry) {
          const auto model = weak.lock();
          const auto library = model ? model->library()->get() : nullptr;
          return library && library->differsFromEntry(entry);
        },
        [](const NativeChainSidebar::LibraryControls& controls) -> QWidget* {
          WorkspaceLibraryControls::Fields fields;
          fields.editingName = controls.editingName;
          fields.editingIsDirty = controls.editingIsDirty.value_or(false);
          fields.basedOnName = controls.basedOnName;
          fields.name = {controls.name.get, controls.name.set};
          fields.nameAccessibility = controls.nameAccessibility;
          fields.saveTitle = controls.saveTitle;
          fields.onSave = controls.onSave;
          fields.onLibrary = controls.onLibrary;
          fields.showsSeparator = controls.showsSeparator;
          return new WorkspaceLibraryControls(std::move(fields));
        },
        sidebarSlot_);
    // Its slot's height first (see buildWorkspace).
    applyExpansion();
    sidebar_->show();
    sidebarBuiltFor_ = content;
  } else {
    sidebar_->setProbabilityRows(*model_->probabilityRows());
    sidebar_->setZeroEdgeCount(std::int64_t(model_->zeroEdges()->size()));
    NativeChainWorkspaceViewLayers::followLiveParameters(*this, *sidebar_);
  }
}

void NativeChainWorkspaceView::refresh() {
  if (!model_) return;
  const auto& document = *model_->document();
  if (!document) {
    if (base_) {
      // The document went: the workspace goes with it.
      layers_.reset();
      delete base_;
    }
    buildStartState();
    return;
  }
  if (!base_) buildWorkspace();
  if (observedDocument_.lock() != document) {
    observedDocument_ = document;
    documentChanges_ = document->objectWillChange().add([this] { refresh_.schedule(); });
  }

  const bool expanded = model_->isCanvasExpanded();
  followSidebar();
  if (sidebar_) {
    sidebar_->setAttribute(Qt::WA_TransparentForMouseEvents, expanded);
    // Out of view, the sidebar is not read by accessibility tools either.
    sidebar_->setAccessibleName(expanded ? QString() : QStringLiteral("Chain sidebar"));
  }
  sidebarSlot_->setVisible(bool(sidebar_));
  followExpansion(expanded);
  if (const auto& preferences = *model_->preferences()) {
    canvasFrame_->setPreference(QString::fromStdString(preferences->snapshot()->canvasFrame));
  } else {
    canvasFrame_->setPreference(std::nullopt);
  }
  canvasFrame_->setExpanded(expanded);

  keyboardBridge_->update([this](const QKeyEvent& event) { return handleWorkspaceKey(event); },
                          [weak = std::weak_ptr<NativeChainWorkspaceModel>(model_)](const QKeyEvent& event) {
                            const auto model = weak.lock();
                            return model && model->isCommandShortcut(event);
                          });
  historyBridge_->setVisible(WorkspaceSwitchPresentation::isActive(this));

  // The presence catches up with the model before the blur and the layer read it: a refresh
  // ahead of the change's own turn would otherwise blur for a calculator not yet mounted.
  followDynamicsPresence();
  followDynamicsLayer();
  followSimulatorLayer();
  simulatorHandoff_->attach(model_->handoff(), *model_->simulatorAnimating());
  layers_->follow();
  followCanvasPullLayer();
  canvasPullHandoff_->attach(model_->canvasPull(), *model_->canvasPullAnimating());
  // Disabling the covered workspace takes the keyboard focus from it, so the layers that cover it
  // come first: a modal takes the control that had the focus as the one to give it back to.
  const bool covered = isWorkspaceCovered();
  // The blur's picture of the workspace is taken as it begins to come, in this turn, and as it
  // lifts, a frame later: the canvas shows this change first, or the picture keeps the canvas as it
  // was before it. (A hand-off's blur moves with its frames, from a picture taken as it sets out.)
  // A change that leaves the blur where it is keeps the canvas's own turn.
  if (canvasArea_ && (blurTarget() != blur_.target() || (isBlurRising() && ZelvoraWorkspaceBackdrop::of(*base_) == nullptr)))
    canvasArea_->catchUp();
  // The canvas gives its chain to the simulator or a panel, or takes it back, beneath a standing
  // blur: the blur's picture follows, or it goes on showing the chain where it no longer is.
  const bool showsGraph = NativeChainCanvasWiring::presentation(*model_, *document->state()).showGraph;
  if (canvasArea_ && canvasShowedGraph_ && *canvasShowedGraph_ != showsGraph && ZelvoraWorkspaceBackdrop::of(*base_) != nullptr) {
    canvasArea_->catchUp();
    ZelvoraWorkspaceBackdrop::pictureAgain(*base_);
  }
  canvasShowedGraph_ = showsGraph;
  const bool simulator = *model_->simulatorVisible() || *model_->simulatorAnimating();
  base_->setAttribute(Qt::WA_TransparentForMouseEvents, covered);
  base_->setEnabled(!(covered && !simulator));
  ZelvoraAccessibilityHidden::set(*base_, covered);
  followBlur();
  followApplyProgress();

  followSimulatorAlert();

  // Back to front: the base lowest, the layers above every other child in this order. Raising a
  // layer that is not yet the topmost child draws the whole window again, so a stack already in
  // this order is left as it is.
  std::vector<QWidget*> stacked;
  for (QWidget* layer : {dynamicsLayer_.data(), simulatorLayer_.data(), static_cast<QWidget*>(simulatorHandoff_)})
    if (layer) stacked.push_back(layer);
  for (QWidget* layer : layers_->middle()) stacked.push_back(layer);
  if (canvasPullLayer_) stacked.push_back(canvasPullLayer_);
  stacked.push_back(canvasPullHandoff_);
  for (QWidget* layer : layers_->top()) stacked.push_back(layer);
  const QObjectList& order = children();
  const bool inOrder = !order.isEmpty() && order.front() == base_ && std::size_t(order.size()) >= stacked.size() &&
                       std::equal(stacked.begin(), stacked.end(), order.end() - qsizetype(stacked.size()));
  if (!inOrder) {
    base_->lower();
    for (QWidget* layer : stacked) layer->raise();
  }
  placeLayers();
}

void NativeChainWorkspaceView::placeLayers() {
  for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (widget == keyboardBridge_ || widget == historyBridge_ || widget == closeBridge_) continue;
    if (dynamic_cast<ZelvoraWorkspaceModalPresenceClock*>(widget) != nullptr) continue;
    widget->setGeometry(rect());
  }
}

// ---- Blur ----------------------------------------------------------------------------------------------

const ZelvoraGraphHandoff& NativeChainWorkspaceView::blurTransition() const {
  return *model_->canvasPullRoute() ? model_->canvasPull() : model_->handoff();
}

double NativeChainWorkspaceView::blurTarget() const { return blurTarget(*blurTransition().presentation); }

double NativeChainWorkspaceView::blurTarget(const ZelvoraGraphHandoffMath::Presentation& presentation) const {
  return ZelvoraHandoffEffects::blurRadius(presentation, canvasBlurRadius());
}

void NativeChainWorkspaceView::followBlur() { followBlur(blurTarget()); }

void NativeChainWorkspaceView::followBlur(double target) {
  const ZelvoraGraphHandoff& transition = blurTransition();
  if (target == blur_.target()) return applyBlur();
  // Presences publish where they end; the blur eases there with their fade.
  if (ZelvoraReducedMotion::enabled() || *transition.isRunning) {
    blur_.jumpTo(target);
  } else {
    blur_.animateTo(target, ticker_.now(), ZelvoraWorkspaceModalPresence::fadeSeconds, ZelvoraReducedMotion::easeCurve());
    ticker_.run();
  }
  applyBlur();
}

void NativeChainWorkspaceView::observeTransitionFrames() {
  for (const ZelvoraGraphHandoff* transition : {&model_->handoff(), &model_->canvasPull()}) {
    subscriptions_.push_back(transition->presentation.subscribe([this, transition](const auto& presentation) {
      if (transition == &blurTransition() && *transition->isRunning) followTransitionFrame(presentation);
    }));
    // One that sets out back to the canvas lifts the blur from its next frame on, and the simulator's
    // blurs the workspace from it: the picture the blur lifts or rises from is taken in the turn
    // that set it going, already a long one, not in that frame. Once the turn is done, so the
    // model and the canvas have followed it.
    subscriptions_.push_back(transition->isRunning.subscribe([this, transition](bool running) {
      if (!running) return;
      QMetaObject::invokeMethod(this, [this, transition] {
        // A fixed radius (a modal over the workspace) is not moved by the transition.
        if (!base_ || transition != &blurTransition() || !*transition->isRunning || canvasBlurRadius()) return;
        if (canvasArea_) canvasArea_->catchUp();
        if (!transition->headsForPanel()) {
          ZelvoraWorkspaceBackdrop::beginLifting(*base_);
        } else if (transition == &model_->handoff() && ZelvoraWorkspaceBackdrop::of(*base_) == nullptr) {
          // By then the simulator's chain has left the canvas; a pulled panel's is still drawn
          // there until the pull's first frame, which takes the picture instead.
          applyBlur();
        }
      }, Qt::QueuedConnection);
    }));
  }
}

void NativeChainWorkspaceView::followTransitionFrame(const ZelvoraGraphHandoffMath::Presentation& presentation) {
  // So the interface blurs as the drawing travels, and the workspace the blur covers takes no
  // paint. The blur's picture is taken with the canvas as the transition left it. (The frame's
  // presentation is heard of before it is stored.)
  if (!base_) return;
  const double target = blurTarget(presentation);
  if (canvasArea_ && target != blur_.target()) canvasArea_->catchUp();
  followBlur(target);
}

void NativeChainWorkspaceView::followApplyProgress() {
  if (!applyProgress_ || !applyProgressTimer_) return;
  if (!*model_->applyingText() && !*model_->applyDrawing()) {
    applyProgressTimer_->stop();
    applyProgress_->hide();
  } else if (applyProgress_->isHidden() && !applyProgressTimer_->isActive()) {
    // Only an Apply that has run for a while shows: a short one, drawn at once, never does.
    if (*model_->applyingText()) applyProgressTimer_->start();
  } else if (applyProgress_->isVisible()) {
    applyProgress_->setCancelable(*model_->applyingText());
    placeApplyProgress();
  }
}

void NativeChainWorkspaceView::placeApplyProgress() {
  if (!applyProgress_ || !canvasFrame_) return;
  const QSize size = applyProgress_->sizeHint();
  applyProgress_->setGeometry(
      QRect(QPoint((canvasFrame_->width() - size.width()) / 2, (canvasFrame_->height() - size.height()) / 2), size));
}

void NativeChainWorkspaceView::applyBlur() {
  if (base_) ZelvoraWorkspaceModalEffects::applyBackdropBlur(*base_, shownBlurRadius(), isBlurRising());
}

bool NativeChainWorkspaceView::isBlurRising() const {
  if (!model_ || *model_->canvasPullRoute()) return false;
  // The hand-off setting out for the simulator, blurring the workspace from its first frame on.
  if (*model_->handoff().isRunning && model_->handoff().headsForPanel()) return true;
  // A modal mounted, fading in with its blur from the next frame.
  for (const auto* presence : {&dynamicsPresence_, &toolPresence_, &builderPresence_, &clearPresence_, &coordinatePresence_, &libraryPresence_})
    if (*(*presence)->phase == ZelvoraWorkspaceModalPresence::Phase::mounting) return true;
  return false;
}

double NativeChainWorkspaceView::shownBlurRadius() const { return blur_.value(ticker_.now()); }

// ---- Canvas expansion ----------------------------------------------------------------------------

void NativeChainWorkspaceView::followExpansion(bool expanded) {
  const double target = expanded ? 1 : 0;
  if (target != expansion_.target()) {
    expansion_.animateTo(target, ticker_.now(), ZelvoraReducedMotion::enabled() ? 0.001 : 0.3, ZelvoraReducedMotion::easeCurve());
    ticker_.run();
  }
  applyExpansion();
}

void NativeChainWorkspaceView::applyExpansion() {
  if (!base_ || !sidebarSlot_) return;
  const double progress = shownExpansion();
  const int width = NativeChainSidebar::fixedWidth;
  // The sidebar slides out to the left by its own width while its place closes.
  sidebarSlot_->setFixedWidth(int(std::lround(width * (1 - progress))));
  if (sidebar_) sidebar_->setGeometry(int(std::lround(-width * progress)), 0, width, sidebarSlot_->height());
  base_->layout()->setContentsMargins(0, 0, 0, int(std::lround(3 * (1 - progress))));
}

double NativeChainWorkspaceView::shownExpansion() const { return expansion_.value(ticker_.now()); }

// ---- Alert ---------------------------------------------------------------------------------------------

void NativeChainWorkspaceView::followSimulatorAlert() {
  const std::optional<std::string>& error = *model_->simulatorError();
  // Shown while the error lasts: an error cleared elsewhere takes the alert with it.
  if (!error) {
    delete simulatorAlert_;
    return;
  }
  if (simulatorAlert_) {
    simulatorAlert_->setInformativeText(QString::fromStdString(*error));
    return;
  }
  const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
  // However the alert goes, the error goes with it.
  simulatorAlert_ = new WorkspaceAlertSheet(
      *window(), WorkspaceAlert{QStringLiteral("Simulator unavailable"), QString::fromStdString(*error), {QStringLiteral("Back to editor")}, 0},
      [weak](int) {
        if (const auto model = weak.lock(); model && model->simulatorError()->has_value()) model->clearSimulatorError();
      });
}
