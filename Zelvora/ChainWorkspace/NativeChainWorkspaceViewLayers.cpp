#include "ChainWorkspace/NativeChainWorkspaceViewLayers.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

#include "Builders/NativeChainBuilderView.hpp"
#include "Canvas/NativeChainInteractionsView.hpp"
#include "ChainWorkspace/NativeChainAnalysisView.hpp"
#include "ChainWorkspace/NativeChainLiveParametersView.hpp"
#include "ChainWorkspace/NativeChainMatrixView.hpp"
#include "ChainWorkspace/NativeChainProbabilityRepairView.hpp"
#include "ChainWorkspace/NativeChainStartingDistributionView.hpp"
#include "ChainWorkspace/NativeChainZeroEdgeRemovalView.hpp"
#include "Engine/MacCalculationEngineTransport.hpp"
#include "Engine/NativeEngineTransport.hpp"
#include "Workspace/ChainWorkspaceLiveController.hpp"
#include "Tools/ChainMatrixController.hpp"
#include "ChainDynamicsController.hpp"
#include "ChainPanels/ChainAnalysisController.hpp"
#include "ChainPanels/ZelvoraScaleFadeEffect.hpp"
#include "ChainWorkspace/NativeChainCanvasCallbacks.hpp"
#include "ChainWorkspace/NativeChainLibraryOverlay.hpp"
#include "ChainWorkspace/NativeChainModalBackdrop.hpp"
#include "ChainWorkspace/NativeChainSidebar.hpp"
#include "ChainWorkspace/NativeChainSimulatorSurface.hpp"
#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "Controls/WorkspaceBorderedPanel.hpp"
#include "Controls/WorkspaceClearConfirmation.hpp"
#include "Dynamics/NativeChainDynamicsSurface.hpp"
#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Kit/ZelvoraFreedMemory.hpp"
#include "Kit/ZelvoraHandoffEffects.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"
#include "Library/NativeChainModeContinuationView.hpp"
#include "Library/NativeWorkspaceExportView.hpp"
#include "Shell/WorkspaceKeyboardBridge.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceModalHost.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceLibraryController.hpp"

namespace {

using Presence = ZelvoraWorkspaceModalPresence;

// A modal's stage: the backdrop over the whole layer and the panel centred on it, at its own
// width when it has one, or filling it (also a panel that places its card itself and so has no
// size of its own). The panel scales with its presence as it fades.
class ModalStage : public QWidget {
 public:
  enum class Placement { centred, filling };

  ModalStage(NativeChainModalBackdrop* backdrop, QWidget* panel, std::optional<int> width, std::shared_ptr<Presence> presence,
             Placement placement = Placement::centred)
      : backdrop_(backdrop), panel_(panel), width_(width), presence_(std::move(presence)), placement_(placement) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    backdrop_->setParent(this);
    if (panel_ != nullptr) {
      // The panel keeps effects of its own (a shadow): the scale goes on a holder around it.
      holder_ = new QWidget(this);
      auto* layout = new QVBoxLayout(holder_);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(panel_);
      // The panel's size can change once it is on screen (a matrix arrives from the engine, text is
      // laid out): the holder hears it first, and the panel is placed anew.
      holder_->installEventFilter(this);
      if (presence_) {
        scale_ = new ZelvoraScaleFadeEffect(*holder_, holder_);
        holder_->setGraphicsEffect(scale_);
        opacity_ = presence_->opacity.subscribe([this](double opacity) { followScale(opacity); });
      }
    }
  }

  QWidget* panel() const { return panel_; }
  NativeChainModalBackdrop* backdrop() const { return backdrop_; }
  QSize sizeHint() const override { return QSize(1, 1); }

 protected:
  void resizeEvent(QResizeEvent*) override { place(); }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == holder_ && event->type() == QEvent::LayoutRequest) place();
    return QWidget::eventFilter(watched, event);
  }

 private:
  void place() {
    backdrop_->setGeometry(rect());
    if (holder_ == nullptr) return;
    // A panel with no size of its own (the matrix) centres its card in whatever it is given.
    if (placement_ == Placement::filling || !panel_->sizeHint().isValid()) {
      holder_->setGeometry(rect());
      if (scale_ != nullptr) followScale(*presence_->opacity);
      return;
    }
    const int width = std::min(this->width(), width_.value_or(holder_->sizeHint().width()));
    const int height = std::min(this->height(), holder_->hasHeightForWidth() ? holder_->heightForWidth(width) : holder_->sizeHint().height());
    holder_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
    if (scale_ != nullptr) followScale(*presence_->opacity);
  }

  void followScale(double opacity) {
    const double scale = Presence::panelScale(opacity, presence_->reducedMotion() || ZelvoraReducedMotion::enabled());
    scale_->set(scale, 1, QRectF(holder_->rect()).center());
    scale_->setEnabled(scale != 1);
  }

  NativeChainModalBackdrop* backdrop_;
  QWidget* panel_;
  QWidget* holder_ = nullptr;
  std::optional<int> width_;
  std::shared_ptr<Presence> presence_;
  Placement placement_;
  ZelvoraScaleFadeEffect* scale_ = nullptr;
  zelvora::Subscription opacity_;
};

// A layer that fills the screen and lets the pointer through while it shows nothing.
template <class Value>
ZelvoraWorkspaceRetainedModal<Value, QWidget>* retainedLayer(NativeChainWorkspaceView& view, const std::shared_ptr<Presence>& presence,
                                                              std::function<QWidget*(const Value&)> build) {
  auto* layer = new ZelvoraWorkspaceRetainedModal<Value, QWidget>(presence, true, std::move(build), [](QWidget&, const Value&) {},
                                                                  &view);
  layer->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  layer->show();
  return layer;
}

}  // namespace

// ---- The retained layers ------------------------------------------------------------------------

NativeChainWorkspaceView::Layers::Layers(NativeChainWorkspaceView& owner) : view(owner) {
  library = retainedLayer<bool>(view, view.libraryPresence_, [this](const bool&) { return view.makeLibraryContent(); });
  continuation = retainedLayer<Offer>(view, view.coordinatePresence_, [this](const Offer&) { return view.makeContinuationContent(); });
  tool = retainedLayer<ShownRoute>(view, view.toolPresence_,
                                   [this](const ShownRoute& shown) { return view.makeToolPanelHost(shown.route, true); });
  builder = retainedLayer<bool>(view, view.builderPresence_, [this](const bool&) { return view.makeBuilderContent(); });
  clear = retainedLayer<bool>(view, view.clearPresence_, [this](const bool&) { return view.makeClearContent(); });
}

NativeChainWorkspaceView::Layers::~Layers() {
  for (QWidget* layer : std::initializer_list<QWidget*>{clear, builder, tool, continuation, library}) delete layer;
}

void NativeChainWorkspaceView::Layers::follow() {
  NativeChainWorkspaceModel& model = *view.model_;
  const bool libraryActive = model.isLibraryOverlayActive();
  // A theme switch reaches the previews the library makes next.
  if (libraryOverlay) libraryOverlay->setStyle(NativeChainCanvasStyle::builderPreview(*model.underlyingDarkTheme()));
  library->setModal(libraryActive ? std::optional<bool>(true) : std::nullopt,
                    libraryActive ? std::optional<QString>("library") : std::nullopt);
  const auto& coordinates = *model.coordinates();
  const std::optional<Offer> offer = coordinates ? *coordinates->continuationOffer() : std::nullopt;
  continuation->setModal(offer, offer ? std::optional<QString>("coordinates") : std::nullopt);
  const std::optional<NativeChainToolRoute> route = view.displayedToolRoute();
  tool->setModal(route ? std::optional<ShownRoute>(ShownRoute{*route}) : std::nullopt,
                 route ? std::optional<QString>(QString::fromStdString(route->id())) : std::nullopt);
  const bool building = *model.builderVisible();
  builder->setModal(building ? std::optional<bool>(true) : std::nullopt, building ? std::optional<QString>("builder") : std::nullopt);
  const bool clearing = *model.clearConfirmation();
  clear->setModal(clearing ? std::optional<bool>(true) : std::nullopt, clearing ? std::optional<QString>("clear") : std::nullopt);
  // An empty layer lets the pointer through to what lies below.
  for (auto [layer, presence] : {std::pair<QWidget*, const std::shared_ptr<Presence>*>{library, &view.libraryPresence_},
                                 {continuation, &view.coordinatePresence_},
                                 {tool, &view.toolPresence_},
                                 {builder, &view.builderPresence_},
                                 {clear, &view.clearPresence_}})
    layer->setAttribute(Qt::WA_TransparentForMouseEvents, !*(*presence)->isMounted);
}

std::vector<QWidget*> NativeChainWorkspaceView::Layers::middle() const { return {continuation, tool}; }

std::vector<QWidget*> NativeChainWorkspaceView::Layers::top() const { return {builder, clear, library}; }

QWidget* NativeChainWorkspaceView::libraryLayer() const { return layers_ ? layers_->library : nullptr; }
QWidget* NativeChainWorkspaceView::continuationLayer() const { return layers_ ? layers_->continuation : nullptr; }
QWidget* NativeChainWorkspaceView::toolLayer() const { return layers_ ? layers_->tool : nullptr; }
QWidget* NativeChainWorkspaceView::builderLayer() const { return layers_ ? layers_->builder : nullptr; }
QWidget* NativeChainWorkspaceView::clearLayer() const { return layers_ ? layers_->clear : nullptr; }

// ---- Layer contents -----------------------------------------------------------------------------

namespace {

std::shared_ptr<WorkspaceModalFocusSession> sessionOf(const WorkspaceModalFocusRegistry& registry, const QString& id) {
  const auto found = registry.sessions.find(id);
  return found == registry.sessions.end() ? nullptr : found->second;
}

// A retained modal centres its content at the content's preferred size, bounded by the layer; this
// holder prefers more than any window has, so the modal it holds fills the layer.
class LayerFill : public QWidget {
 public:
  explicit LayerFill(QWidget* content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
  }
  QSize sizeHint() const override { return QSize(1 << 20, 1 << 20); }
  QSize minimumSizeHint() const override { return QSize(0, 0); }
};

QWidget* filling(QWidget* content) { return new LayerFill(content); }

}  // namespace

QWidget* NativeChainWorkspaceView::makeLibraryContent() {
  const auto& library = *model_->library();
  if (!library) return new QWidget;
  auto* overlay = new NativeChainLibraryOverlay(library, modalFocus_, NativeChainCanvasStyle::builderPreview(*model_->underlyingDarkTheme()),
                                                nullptr, options_.clock);
  if (layers_) layers_->libraryOverlay = overlay;
  const std::weak_ptr<zelvora::ChainWorkspaceLibraryController> weak = library;
  const auto onEscape = [weak] {
    const auto controller = weak.lock();
    if (!controller || *controller->saveSession()) return;
    if (!*controller->deleteSession() && !*controller->isBusy()) controller->isLibraryVisible() = false;
  };
  auto* host = WorkspaceModalHost{QStringLiteral("library"), sessionOf(*modalFocus_, QStringLiteral("library")), onEscape, overlay}
                   .makeView(nullptr);
  return filling(host);
}

QWidget* NativeChainWorkspaceView::makeContinuationContent() {
  const auto& coordinates = *model_->coordinates();
  if (!coordinates) return new QWidget;
  const std::optional<Layers::Offer>& offer = *coordinates->continuationOffer();
  auto* panel = new NativeChainModeContinuationView(coordinates, *model_->canvasStyle(), offer);
  const std::weak_ptr<zelvora::ChainWorkspaceCoordinateController> weak = coordinates;
  auto* stage = new ModalStage(new NativeChainModalBackdrop, panel, 560, coordinatePresence_);
  auto* host = WorkspaceModalHost{QStringLiteral("coordinates"), sessionOf(*modalFocus_, QStringLiteral("coordinates")),
                                  [weak] {
                                    if (const auto controller = weak.lock()) controller->declineContinuationOffer();
                                  },
                                  stage}
                   .makeView(nullptr);
  return filling(host);
}

QWidget* NativeChainWorkspaceView::makeToolPanelHost(const NativeChainToolRoute& route, bool withPresence) {
  const std::string id = route.id();
  const QString modalID = QString::fromStdString(id);
  const QPointer<NativeChainWorkspaceView> self(this);
  const auto close = [self, route] {
    if (!self || !self->model_) return;
    // The starting distribution closes through its own actions only.
    if (route.kind == NativeChainToolRoute::Kind::startingDistribution) return;
    if (route.kind == NativeChainToolRoute::Kind::analysis)
      if (const auto& analysis = *self->model_->analysis()) analysis->cancelAnalysis();
    self->closeTool();
  };
  auto* backdrop = new NativeChainModalBackdrop(close);
  QWidget* panel = toolPanel(route);
  // The pulled panels lay their graph and panel out over the whole window; the others float.
  auto* stage = new ModalStage(backdrop, panel, std::nullopt, withPresence ? toolPresence_ : nullptr,
                               route.isPullRoute() ? ModalStage::Placement::filling : ModalStage::Placement::centred);
  if (route.isPullRoute()) {
    // The pulled panels' backdrop follows the pull's interface channel; the panel waits for the
    // graph to land.
    // A frame's presentation is heard of before it is stored: it comes as the argument.
    using Presentation = ZelvoraGraphHandoffMath::Presentation;
    auto sync = std::make_shared<std::function<void(const Presentation&)>>([self, backdrop, panel](const Presentation& presentation) {
      if (!self) return;
      backdrop->setOpacity(ZelvoraHandoffEffects::opacity(presentation, ZelvoraHandoffEffects::Channel::interface));
      const bool animating = *self->model_->canvasPullAnimating();
      if (panel != nullptr) panel->setEnabled(!animating);
      if (auto* analysis = dynamic_cast<NativeChainAnalysisView*>(panel)) analysis->setGraphHiddenForHandoff(animating);
      if (auto* starting = dynamic_cast<NativeChainStartingDistributionView*>(panel)) starting->setGraphHiddenForHandoff(animating);
    });
    auto subscription = std::make_shared<zelvora::Subscription>(model_->objectWillChange().add([self, stage, sync] {
      QMetaObject::invokeMethod(stage, [self, sync] {
        if (self) (*sync)(*self->model_->canvasPull().presentation);
      }, Qt::QueuedConnection);
    }));
    // Subscribing hears the present value at once.
    auto presentation = std::make_shared<zelvora::Subscription>(
        model_->canvasPull().presentation.subscribe([sync](const Presentation& next) { (*sync)(next); }));
    QObject::connect(stage, &QObject::destroyed, [subscription, presentation] {
      subscription->cancel();
      presentation->cancel();
    });
  }
  // The panel's keys reach the workspace first.
  new WorkspaceKeyboardBridge([self](const QKeyEvent& event) { return self && self->handleOverlayKeyDown(event); },
                              [self](const QKeyEvent& event) { return self && self->model_ && self->model_->isCommandShortcut(event); },
                              stage);
  auto* host = WorkspaceModalHost{modalID, sessionOf(*modalFocus_, modalID), close, stage}.makeView(nullptr);
  // The starting distribution shows no title of its own to name it by: it reads as the control
  // that opens it.
  if (route.kind == NativeChainToolRoute::Kind::startingDistribution) host->hosting().setAccessibleName(QStringLiteral("Starting distribution"));
  mountToolPanel(route);
  QObject::connect(host, &QObject::destroyed, this, [self, route] {
    if (self) self->unmountToolPanel(route);
    ZelvoraFreedMemory::returnSoon();
  });
  return filling(host);
}

void NativeChainWorkspaceView::followCanvasPullLayer() {
  const std::optional<NativeChainToolRoute>& route = *model_->canvasPullRoute();
  const std::optional<std::string> id = route ? std::optional<std::string>(route->id()) : std::nullopt;
  // A pull begun again before this screen saw the last one end (the same route closed and asked
  // for within one turn) needs a panel of its own: the old one's views no longer reach the pull.
  const std::uint64_t number = model_->canvasPullNumber();
  if (id == canvasPullLayerRoute_ && number == canvasPullLayerNumber_ && (canvasPullLayer_ != nullptr) == id.has_value()) return;
  delete canvasPullLayer_;
  canvasPullLayerRoute_ = id;
  canvasPullLayerNumber_ = number;
  if (!route) return;
  canvasPullLayer_ = makeToolPanelHost(*route, false);
  canvasPullLayer_->setParent(this);
  canvasPullLayer_->setGeometry(rect());
  canvasPullLayer_->show();
}

QWidget* NativeChainWorkspaceView::makeBuilderContent() {
  const QPointer<NativeChainWorkspaceView> self(this);
  auto* backdrop = new NativeChainModalBackdrop([self] {
    if (self && self->model_ && !self->builderTransitioning_) self->model_->builderVisible() = false;
  });
  QWidget* panel = builderPanelFactory_ ? builderPanelFactory_() : makeBuilderView();
  auto* stage = new ModalStage(backdrop, panel, std::nullopt, builderPresence_, ModalStage::Placement::filling);
  auto* host = WorkspaceModalHost{QStringLiteral("builder"), sessionOf(*modalFocus_, QStringLiteral("builder")), {}, stage}.makeView(nullptr);
  return filling(host);
}

QWidget* NativeChainWorkspaceView::makeClearContent() {
  const QPointer<NativeChainWorkspaceView> self(this);
  const auto cancel = [self] {
    if (self && self->model_) self->model_->clearConfirmation() = false;
  };
  auto* backdrop = new NativeChainModalBackdrop(cancel);
  auto* question = new WorkspaceClearConfirmation(
      QStringLiteral("Clear local draft?"),
      [self] {
        if (self) self->confirmClear();
      },
      cancel, 2);
  auto* panel = new ZelvoraWorkspaceToolPanel(question);
  auto* stage = new ModalStage(backdrop, panel, 400, clearPresence_);
  auto* host = WorkspaceModalHost{QStringLiteral("clear"), sessionOf(*modalFocus_, QStringLiteral("clear")), cancel, stage}.makeView(nullptr);
  return filling(host);
}

QWidget* NativeChainWorkspaceView::makeBuilderView() {
  const QPointer<NativeChainWorkspaceView> self(this);
  const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
  NativeChainBuilderView::Host host;
  host.catalogGraphs = [weak] {
    const auto model = weak.lock();
    return model ? model->builderCatalog().values() : NativeChainBuilderView::CatalogGraphs();
  };
  host.onPrepare = [weak](const std::string& key, const zelvora::EngineJSON& parameters, const std::function<double()>& random) {
    const auto model = weak.lock();
    if (!model) throw std::runtime_error("The native Chain workspace is not ready.");
    return model->buildBuilderChain(key, parameters, random);
  };
  host.onGenerate = [self](const zelvora::ChainWorkspaceBuiltGraph& built) {
    if (!self || !self->model_) return;
    // A failure goes back to the builder, which shows it; the session is not done.
    self->model_->applyGeneratedChain(built);
    self->completeSession(QStringLiteral("builder"));
  };
  host.onClose = [self] {
    if (self && self->model_) self->model_->builderVisible() = false;
  };
  host.onTransitionChanged = [self](bool transitioning) {
    if (self) self->builderTransitioning_ = transitioning;
  };
  return new NativeChainBuilderView(std::move(host), options_.clock);
}

void NativeChainWorkspaceView::confirmClear() {
  const auto& document = *model_->document();
  const std::string before = document ? document->state()->identityToken : std::string();
  model_->clearLocalDraft();
  const auto& after = *model_->document();
  if (after && after->state()->identityToken != before) completeSession(QStringLiteral("clear"));
  model_->clearConfirmation() = false;
}

// ---- Dynamics and simulator ----------------------------------------------------------------------

QWidget* NativeChainWorkspaceView::makeDynamicsContent() {
  const auto& controller = *model_->dynamics();
  const auto& document = *model_->dynamicsDocument();
  const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
  const auto callbacks = std::make_shared<NativeChainCanvasCallbacks>(weak);
  const QPointer<NativeChainWorkspaceView> self(this);
  auto* surface = new NativeChainDynamicsSurface(
      controller, document, model_->canvasStyle()->withTransparentBackground(),
      [callbacks](const ChainCanvasSnapshot& snapshot, QSizeF size) { return callbacks->fitCanvasBounds(snapshot, size); },
      QPointer<NativePerformanceRecorder>(model_->performance().get()), *model_->dynamicsMathBatch(),
      [self] {
        if (self) self->closeDynamics();
      },
      [weak](const std::string& kind, const zelvora::ChainDynamicsInputs& inputs) {
        if (const auto model = weak.lock()) model->updateSimulatorCondition(kind, inputs);
      },
      NativeChainDynamicsGraphCanvas::host(model_->performance()), nullptr, options_.clock, WorkspaceCardMorphScheduler::system(),
      NativeChainDynamicsSurface::HiddenPages::builtWhenAsked);
  dynamicsSurface_ = surface;
  auto* stage = new ModalStage(new NativeChainModalBackdrop, surface, std::nullopt, nullptr, ModalStage::Placement::filling);
  // Escape is the screen's: it closes the simulator first, then the calculator.
  auto* host = WorkspaceModalHost{QStringLiteral("dynamics"), sessionOf(*modalFocus_, QStringLiteral("dynamics")),
                                  [self] {
                                    if (self) self->exitCommand();
                                  },
                                  stage}
                   .makeView(nullptr);
  // The calculator shows no title of its own to name it by: it reads as the control that opens it.
  host->hosting().setAccessibleName(QStringLiteral("Dynamics"));
  new ZelvoraWorkspaceModalPresenceClock(dynamicsPresence_, host);
  return host;
}

void NativeChainWorkspaceView::retireLayer(QWidget& layer) {
  if (auto* container = dynamic_cast<WorkspaceModalContainer*>(&layer)) WorkspaceModalHost::dismantleView(*container);
  layer.hide();
  std::erase_if(retiredLayers_, [](const QPointer<QWidget>& retired) { return retired.isNull(); });
  retiredLayers_.emplace_back(&layer);
}

void NativeChainWorkspaceView::followDynamicsLayer() {
  const auto& controller = *model_->dynamics();
  const auto& document = *model_->dynamicsDocument();
  const bool shown = *dynamicsPresence_->isMounted && controller && document;
  if (!shown) {
    if (dynamicsLayer_) {
      // The uncovered workspace is drawn first and the calculator taken apart after it: its cards
      // and previews take milliseconds to delete. The deletion goes behind the repaint that hiding
      // the layer asks for, which Qt posts at low priority; a plain deleteLater would run first.
      QWidget* layer = std::exchange(dynamicsLayer_, nullptr);
      retireLayer(*layer);
      QCoreApplication::postEvent(layer, new QDeferredDeleteEvent, Qt::LowEventPriority);
      ZelvoraFreedMemory::returnSoon();
    }
    dynamicsBuiltFor_.reset();
  } else if (!dynamicsLayer_ || dynamicsBuiltFor_.lock() != std::static_pointer_cast<void>(document)) {
    delete dynamicsLayer_;
    dynamicsLayer_ = makeDynamicsContent();
    dynamicsLayer_->setParent(this);
    dynamicsLayer_->setGeometry(rect());
    dynamicsLayer_->show();
    dynamicsBuiltFor_ = document;
  }
  if (!dynamicsLayer_) return;
  const bool exiting = dynamicsPresence_->isExiting();
  dynamicsLayer_->setEnabled(!exiting);
  dynamicsLayer_->setAttribute(Qt::WA_TransparentForMouseEvents, exiting);
  applyDynamicsOpacity();
}

void NativeChainWorkspaceView::applyDynamicsOpacity() {
  if (!dynamicsLayer_ || !dynamicsFade_) return;
  // While it fades, the calculator is drawn from a picture of it, made again only when it changes:
  // drawn anew on every frame of the fade, it would cost most of the frame. Fully shown, it draws
  // live, and its own effects are not nested in a fade.
  WorkspaceFadePictureEffect::apply(*dynamicsLayer_, dynamicsFade_->value());
  // The sections not shown are built once the calculator is in, out of its opening's frames.
  if (dynamicsSurface_ && dynamicsFade_->value() >= 1 && !dynamicsPresence_->isExiting()) dynamicsSurface_->buildHiddenPages();
}

QWidget* NativeChainWorkspaceView::makeSimulatorContent() {
  auto* backdrop = new NativeChainModalBackdrop;
  auto* surface = new NativeChainSimulatorSurface(model_, *model_->simulatorDocument(), NativeChainSimulatorCanvas::host(), nullptr,
                                                  options_.clock);
  auto* stage = new ModalStage(backdrop, surface, std::nullopt, nullptr, ModalStage::Placement::filling);
  const QPointer<NativeChainWorkspaceView> self(this);
  // The backdrop fades with the hand-off's interface channel.
  auto presentation = std::make_shared<zelvora::Subscription>(model_->handoff().presentation.subscribe([backdrop](const auto& next) {
    backdrop->setOpacity(ZelvoraHandoffEffects::opacity(next, ZelvoraHandoffEffects::Channel::interface));
  }));
  QObject::connect(stage, &QObject::destroyed, [presentation] { presentation->cancel(); });
  auto* host = WorkspaceModalHost{QStringLiteral("simulator"), sessionOf(*modalFocus_, QStringLiteral("simulator")),
                                  [self] {
                                    if (self) self->exitCommand();
                                  },
                                  stage}
                   .makeView(nullptr);
  return host;
}

namespace {

// The simulator surface a layer holds, or null.
NativeChainSimulatorSurface* simulatorSurfaceIn(const QWidget& layer) {
  for (QWidget* child : layer.findChildren<QWidget*>())
    if (auto* surface = dynamic_cast<NativeChainSimulatorSurface*>(child)) return surface;
  return nullptr;
}

} // namespace

void NativeChainWorkspaceView::followSimulatorLayer() {
  const auto& document = *model_->simulatorDocument();
  const bool shown = *model_->simulatorVisible() && document;
  if (!shown) {
    simulatorBuiltFor_.reset();
    if (!simulatorLayer_) return;
    // The stage goes from the screen at once and is deleted after the close's last frame: its
    // deletion (the stage's canvas and its rows) took 15 to 20 ms of the close's landing turn.
    // Its modal gives focus back and leaves the open list first, as a deleted one does.
    QWidget* layer = std::exchange(simulatorLayer_, nullptr);
    if (NativeChainSimulatorSurface* surface = simulatorSurfaceIn(*layer)) surface->stopFollowing();
    retireLayer(*layer);
    ZelvoraFreedMemory::deleteSoon(layer);
    return;
  }
  if (simulatorLayer_ && simulatorBuiltFor_.lock() == std::static_pointer_cast<void>(document)) return;
  if (simulatorLayer_) {
    // Another document for the same layer: the surface follows it. Its stage is built anew, so the
    // widgets found beneath the layer are not visited after it.
    if (NativeChainSimulatorSurface* surface = simulatorSurfaceIn(*simulatorLayer_)) surface->setDocument(document);
    simulatorBuiltFor_ = document;
    return;
  }
  simulatorLayer_ = makeSimulatorContent();
  simulatorLayer_->setParent(this);
  simulatorLayer_->setGeometry(rect());
  simulatorLayer_->show();
  simulatorBuiltFor_ = document;
}

// ---- Tool panels ------------------------------------------------------------------------------------

zelvora::OstrelClient NativeChainWorkspaceView::matrixEngine() {
  // Starts no process until the panel sends a request; a missing engine shows up then.
  using namespace zelvora;
  return OstrelClient(std::make_shared<MacCalculationEngineTransport>(
      NativeEngineTransport(helperExecutableURL(NativeBundle::main().bundleURL, "Ostrel"))));
}

QWidget* NativeChainWorkspaceView::toolPanel(const NativeChainToolRoute& route) {
  if (!model_) return nullptr;
  const std::shared_ptr<zelvora::ChainWorkspaceDocument> document = *model_->document();
  const std::shared_ptr<NativeChainToolsBridge> tools = *model_->tools();
  if (!document || !tools) return nullptr;
  // A panel draws the chain the canvas shows, with display options of its own: the canvas's
  // routes and label placements serve it as they are.
  if (const auto& source = model_->source()) tools->native().shareLayout(source->native());
  const QPointer<NativeChainWorkspaceView> self(this);
  const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
  const auto closeTool = [self] {
    if (self) self->closeTool();
  };
  const ChainCanvasSnapshot& graph = document->state()->graph;
  using Kind = NativeChainToolRoute::Kind;
  switch (route.kind) {
    case Kind::repair: {
      const QString sessionID = QString::fromStdString(route.id());
      auto* panel = new NativeChainProbabilityRepairView(
          graph, route.nodeIDs, route.isBatch, tools,
          [self, sessionID](const ChainCanvasSnapshot& snapshot) {
            if (!self || !self->model_) return;
            self->model_->applyToolResult(snapshot);
            // Only a repair the model took (and so closed) ends its session as done.
            if (!*self->model_->tool()) self->completeSession(sessionID);
          },
          closeTool);
      panel->setFixedWidth(repairPanelWidth);
      return panel;
    }
    case Kind::zeroEdges: {
      auto* panel = new NativeChainZeroEdgeRemovalView(
          *model_->zeroEdges(),
          [self](const std::vector<std::string>& edgeIDs) {
            if (!self || !self->model_) return;
            self->model_->removeZeroProbabilityEdges(edgeIDs);
            if (!*self->model_->tool()) self->completeSession(QStringLiteral("zero-edges"));
          },
          closeTool);
      panel->setFixedWidth(repairPanelWidth);
      return panel;
    }
    case Kind::matrix: {
      std::shared_ptr<zelvora::ChainMatrixController> calculation = model_->matrix();
      if (!calculation) calculation = std::make_shared<zelvora::ChainMatrixController>(tools);
      return new NativeChainMatrixView(graph, tools, matrixEngine(), closeTool, std::move(calculation));
    }
    case Kind::analysis: {
      const auto& controller = *model_->analysis();
      const auto& analysisDocument = *model_->analysisDocument();
      if (!controller || !analysisDocument) return nullptr;
      const std::weak_ptr<ChainAnalysisController> weakController = controller;
      return new NativeChainAnalysisView(
          controller, analysisDocument, model_->canvasStyle()->withTransparentBackground(),
          [weak](const ChainCanvasSnapshot& snapshot, CanvasSize frame) {
            const auto model = weak.lock();
            if (!model || !model->source()) throw std::runtime_error("The Chain source runtime is unavailable.");
            return model->analysisGraphBounds(snapshot, QSizeF(frame.width, frame.height));
          },
          model_->performance(), &model_->canvasPull(), *model_->canvasPullAnimating(),
          [self](QWidget* view) {
            if (self) self->registerCanvasPullDestination(view);
          },
          [self, weakController] {
            if (const auto analysis = weakController.lock()) analysis->cancelAnalysis();
            if (self) self->closeTool();
          },
          [self] {
            if (self) self->openSampleLibrary();
          });
    }
    case Kind::interactions:
      return new NativeChainInteractionsView(closeTool, NativeChainInteractionsView::keyboardRows(),
                                             NativeChainInteractionsView::canvasRows());
    case Kind::export_: {
      const auto& controller = *model_->exportController();
      if (!controller) return nullptr;
      return new WorkspaceBorderedPanel(new NativeWorkspaceExportView(controller, closeTool, [self] {
        if (self) self->completeSession(QStringLiteral("export"));
      }));
    }
    case Kind::settings:
    case Kind::colors:
      // The toolbar's menus make these two.
      return nullptr;
    case Kind::startingDistribution: {
      const auto& source = model_->source();
      if (!source) return nullptr;
      ChainBounds bounds;
      try {
        bounds = source->graphBounds(graph.graphJSON, 1.0);
      } catch (const std::exception&) {
        // Without bounds there is no panel; the chain's own display reports what is wrong with it.
        return nullptr;
      }
      return new NativeChainStartingDistributionView(
          graph, *model_->startingDistribution(), tools, model_->canvasStyle()->withTransparentBackground(), bounds,
          document->liveParameterValues(), &model_->canvasPull(), *model_->canvasPullAnimating(),
          [self](QWidget* view) {
            if (self) self->registerCanvasPullDestination(view);
          },
          [self](const std::vector<zelvora::ChainStartingMass>& masses) {
            if (!self || !self->model_) return;
            self->model_->applyStartingDistribution(masses);
            self->completeSession(QStringLiteral("starting-distribution"));
            self->closeTool();
          },
          closeTool, nullptr, options_.clock);
    }
  }
  return nullptr;
}

void NativeChainWorkspaceView::openSampleLibrary() {
  closeTool();
  const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
  [](std::weak_ptr<NativeChainWorkspaceModel> weak) -> QCoro::Task<void> {
    if (const auto model = weak.lock())
      if (const auto library = model->library()->get()) {
        QCoro::Task<void> selecting = library->selectSource("samples");
        co_await selecting;
      }
    // The library is read again: it may have gone while the source changed.
    const auto model = weak.lock();
    if (!model) co_return;
    if (const auto library = model->library()->get()) {
      library->isLibraryVisible() = true;
      QCoro::Task<void> refreshing = library->refresh();
      co_await refreshing;
    }
  }(weak);
}

// ---- Sidebar helpers ------------------------------------------------------------------------------

QWidget* NativeChainWorkspaceViewLayers::liveParameters(NativeChainWorkspaceView& view) {
  const std::shared_ptr<NativeChainWorkspaceModel>& model = view.model();
  const auto& live = model->liveController();
  const auto& document = *model->document();
  if (!live || !document) return nullptr;
  const std::weak_ptr<zelvora::ChainWorkspaceLiveController> weakLive = live;
  const std::weak_ptr<zelvora::ChainWorkspaceDocument> weakDocument = document;
  return new NativeChainLiveParametersView(
      *live->parameters(),
      [weakLive](const QString& name, const QString& value) {
        if (const auto controller = weakLive.lock()) controller->setParameter(name.toStdString(), value.toStdString());
      },
      [weakLive](const QString& name) {
        if (const auto controller = weakLive.lock()) controller->setParameter(name.toStdString(), std::string());
      },
      [weakDocument](bool began) {
        const auto owner = weakDocument.lock();
        if (!owner) return;
        began ? owner->beginLiveInteraction() : owner->endLiveInteraction();
      },
      document->state()->graphCoupling.has_value(), *model->liveExpandRequest());
}

void NativeChainWorkspaceViewLayers::followLiveParameters(NativeChainWorkspaceView& view, NativeChainSidebar& sidebar) {
  const std::shared_ptr<NativeChainWorkspaceModel>& model = view.model();
  auto* shown = dynamic_cast<NativeChainLiveParametersView*>(sidebar.liveParameters());
  if (!model->liveController()) {
    if (shown != nullptr) sidebar.setLiveParameters(nullptr);
    return;
  }
  if (shown == nullptr) {
    sidebar.setLiveParameters(liveParameters(view));
    return;
  }
  shown->setParameters(*model->liveController()->parameters());
  shown->setExpandRequest(*model->liveExpandRequest());
}

void NativeChainWorkspaceViewLayers::endCheckerHighlight(NativeChainWorkspaceModel& model, const std::optional<std::string>& nodeID) {
  const auto& highlight = *model.checkerHighlight();
  if (!highlight || (nodeID && *nodeID != highlight->nodeID)) return;
  model.clearCheckerHighlight();
}
