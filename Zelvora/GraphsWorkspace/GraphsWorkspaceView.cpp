/*
 * Puts together one workspace: a stage holding an optional sidebar and a framed canvas, with three
 * modal layers above it for tool routes, the library and the coordinate offer. The shared model
 * holds the state. Keys, callbacks and clicks write to it, its change signals schedule a redraw,
 * and refresh() reads it back into the widgets before laying them out. Each modal layer has a
 * presence that tells whether it is mounted and how far its fade has come, and the stage stays
 * blocked while a modal is wanted or still mounted. Focus sessions are kept by modal id in a
 * registry, so a session has to begin before the model change that brings its modal up.
 */
#include "GraphsWorkspace/GraphsWorkspaceView.hpp"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <exception>

#include "Builders/GraphsBuilderView.hpp"
#include "Controls/WorkspaceBorderedPanel.hpp"
#include "Controls/WorkspaceThemePicker.hpp"
#include "Calculate/GraphsCalculateCatalog.hpp"
#include "ChainPanels/ZelvoraScaleFadeEffect.hpp"
#include "Environment/WorkspaceEnvironment.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "GraphsWorkspace/GraphsCanvasArea.hpp"
#include "GraphsWorkspace/GraphsCanvasHost.hpp"
#include "GraphsWorkspace/GraphsCanvasToolbar.hpp"
#include "GraphsWorkspace/GraphsCanvasWiring.hpp"
#include "GraphsWorkspace/GraphsClearConfirmation.hpp"
#include "GraphsWorkspace/GraphsInteractionsView.hpp"
#include "GraphsWorkspace/GraphsPositionedInspector.hpp"
#include "GraphsWorkspace/GraphsRouteActions.hpp"
#include "GraphsWorkspace/GraphsSidebar.hpp"
#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"
#include "Kit/ZelvoraAccessibilityHidden.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceCanvasFrame.hpp"
#include "Kit/ZelvoraWorkspaceModalPresenceClock.hpp"
#include "Kit/ZelvoraWorkspaceKeyboardEvent.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"
#include "Library/GraphsCanvasStyle.hpp"
#include "Library/GraphsLibraryController.hpp"
#include "Library/GraphsLibraryViews.hpp"
#include "Library/GraphsModeContinuationView.hpp"
#include "Library/WorkspaceExportView.hpp"
#include "Library/WorkspaceLibraryOverlay.hpp"
#include "Shell/WorkspaceHistoryBridge.hpp"
#include "Shell/WorkspaceKeyboardBridge.hpp"
#include "Shell/WorkspaceModalEscapeRegistry.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceModalHost.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"
#include "Shell/WorkspaceSwitchRunningFollower.hpp"
#include "Shell/WorkspaceThemePreference.hpp"

using zelvora::GraphsDocument;

namespace {

constexpr double sidebarWidth = 380;
constexpr double expansionSeconds = 0.3;
// With reduced motion the change still runs through the same animation and ticker, only so briefly
// that it looks immediate.
constexpr double reducedExpansionSeconds = 0.001;

// The stage's timing curve when the canvas expands or shrinks.
QEasingCurve expansionCurve() {
  // One cubic segment from (0, 0) to (1, 1): it gathers speed early and eases out over a long
  // tail.
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1), QPointF(1, 1));
  return curve;
}

// The ids that share panelModal_. They have to match what modalID() gives for these routes,
// because sessions and mounted marks are stored under that id and are erased through this list.
const std::vector<QString> panelModalIDs{"interactions", "clear", "builder", "export", "calculate"};

// The length is passed along because a string_view need not end in a null character.
QString modalID(GraphsToolRoute route) {
  const std::string_view raw = route.rawValue();
  return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

// The characters of a key press without its modifiers, lower-cased: "?" for Shift-/ stays "?".
QString characters(const QKeyEvent& event) {
  // Letters come from the key code and not from the text, because with Ctrl held Qt's text for a
  // letter is a control character. Ctrl-Z thus gives "z", and so does Shift-Z; the caller looks at
  // the modifiers itself.
  const int key = event.key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar('a' + (key - Qt::Key_A)));
  return event.text().toLower();
}

}  // namespace

// The content of a modal over the whole screen: the scrim, and the panel centred on it. A click on
// the scrim outside the panel runs the scrim's action, when it has one. With a presence, the panel
// grows in and shrinks away with the presence's fade.
class GraphsWorkspaceView::RouteLayer : public QWidget {
 public:
  // Without a presence, placed_ stays the panel itself and nothing scales it. With one, placed_
  // becomes a holder around the panel, and the opacity subscription drives the holder's scale. The
  // layouts make the panel a child of this layer, so it is destroyed along with it.
  RouteLayer(QWidget* panel, std::function<void()> onScrimClick, std::shared_ptr<ZelvoraWorkspaceModalPresence> presence = nullptr)
      : panel_(panel), placed_(panel), onScrimClick_(std::move(onScrimClick)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (presence) {
      // The panel keeps effects of its own (its shadow): a plain holder scales it.
      placed_ = new QWidget;
      // The holder takes over the panel's size policy so that a panel meant to fill the screen is
      // still stretched when it sits inside the holder.
      placed_->setSizePolicy(panel->sizePolicy());
      auto* holder = new QVBoxLayout(placed_);
      holder->setContentsMargins(0, 0, 0, 0);
      holder->addWidget(panel);
      auto* effect = new ZelvoraScaleFadeEffect;
      // The widget owns its effect, so the effect lives as long as the holder does, and the one
      // check of shown in the callback below covers both.
      placed_->setGraphicsEffect(effect);
      QPointer<QWidget> shown = placed_;
      // The presence is held weakly because this callback is stored with the presence's own
      // opacity; a strong pointer there would let the presence keep itself alive.
      opacity_ = presence->opacity.subscribe([shown, effect, weak = std::weak_ptr<ZelvoraWorkspaceModalPresence>(presence)](double opacity) {
        const auto owner = weak.lock();
        if (!shown || !owner) return;
        const double scale = ZelvoraWorkspaceModalPresence::panelScale(opacity, owner->reducedMotion());
        effect->set(scale, 1, QRectF(shown->rect()).center());
        // At full size the effect is switched off, so the panel is painted directly while it
        // stands still.
        effect->setEnabled(scale < 1);
      });
    }
    // A panel that takes all the room it gets (the builder, the Calculate catalogue) covers the
    // screen; any other stands centred at its own size.
    const QSizePolicy policy = panel->sizePolicy();
    // Both directions must be Expanding. An empty alignment lets the layout stretch the widget
    // over the whole layer, whereas AlignCenter would hold it at its size hint.
    const bool fills = policy.horizontalPolicy() == QSizePolicy::Expanding && policy.verticalPolicy() == QSizePolicy::Expanding;
    layout->addWidget(placed_, 0, fills ? Qt::Alignment() : Qt::AlignCenter);
  }
  // Ends the subscription before the members go, so that no later opacity change reaches a layer
  // that is being destroyed.
  ~RouteLayer() override { opacity_.cancel(); }
  QWidget* panel() const { return panel_; }
  // The two pointers differ only when the constructor was given a presence and made a holder.
  bool followsFade() const { return placed_ != panel_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor scrim = QColor::fromRgbF(5 / 255.0, 5 / 255.0, 5 / 255.0);
    scrim.setAlphaF(0.52);
    painter.fillRect(rect(), scrim);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting the press keeps it from travelling on to the widgets behind the scrim.
    event->accept();
    // A press that the panel's own widgets ignore is passed up to this layer, so the position has
    // to be tested: only one outside the placed widget counts as a click on the scrim.
    if (onScrimClick_ && !placed_->geometry().contains(event->position().toPoint())) onScrimClick_();
  }

 private:
  QWidget* panel_;
  // The panel, or the holder that scales it.
  QWidget* placed_;
  std::function<void()> onScrimClick_;
  zelvora::Subscription opacity_;
};

// Builds the stage and the modals first, then subscribes, and ends with a first refresh so that
// the view already shows the model's state. Without given defaults it falls back on the
// application's standard QSettings. The expansion ticker is handed layOut() as its step and asks
// expansion_ whether the movement is still running.
GraphsWorkspaceView::GraphsWorkspaceView(std::shared_ptr<GraphsWorkspaceModel> model, Content& content,
                                         std::function<void()> onSwitchWorkspace, QWidget* parent,
                                         std::shared_ptr<ZelvoraFrameClock> clock, std::shared_ptr<QSettings> defaults)
    : QWidget(parent),
      model_(std::move(model)),
      content_(content),
      onSwitchWorkspace_(std::move(onSwitchWorkspace)),
      clock_(std::move(clock)),
      defaults_(defaults ? std::move(defaults) : std::make_shared<QSettings>()),
      modalFocus_(new WorkspaceModalFocusRegistry(this)),
      modalPresence_(ZelvoraWorkspaceModalPresence::create(clock_)),
      libraryPresence_(ZelvoraWorkspaceModalPresence::create(clock_)),
      coordinatePresence_(ZelvoraWorkspaceModalPresence::create(clock_)),
      expansionTicker_(clock_, [this] { layOut(); }, [this](double now) { return expansion_.isRunning(now); }) {
  setMinimumHeight(minimumHeight);
  // The background goes clear while the workspace switch draws across both workspaces.
  new WorkspaceSwitchRunningFollower(this);
  // Set before the stage and the modals are built, so the registry is already in place when their
  // widgets are made.
  WorkspaceModalFocusRegistry::setEnvironmentValue(this, modalFocus_);
  buildStage();
  buildModals();
  WorkspaceThemePreference::listen(*this, [this] {
    followAppearance();
    if (WorkspaceThemePicker* picker = canvasArea_->toolbar()->themePicker()) picker->refresh();
  });

  // The keys and the history, behind everything and of no size.
  keyboard_ = new WorkspaceKeyboardBridge([this](const QKeyEvent& event) { return handleKeyDown(event); },
                                          [this](const QKeyEvent& event) { return allowsEditingCommand(event); }, this);
  keyboard_->setFixedSize(0, 0);

  const std::weak_ptr<GraphsWorkspaceModel> weak = model_;
  if (const auto& library = model_->library()) {
    QPointer<WorkspaceModalFocusRegistry> registry = modalFocus_;
    // The operation's name is looked up as a session id, and a name without a session is ignored.
    // The registry is held through a QPointer because the library controller is shared and may
    // outlive this view; the destructor takes the callback away again.
    library->onModalOperationCompleted = [registry](const std::string& operation) {
      if (!registry) return;
      const auto session = registry->sessions.find(QString::fromStdString(operation));
      if (session != registry->sessions.end() && session->second) session->second->completed = true;
    };
  }

  // Changes only schedule a redraw and do not refresh at once, so the signal's sender is not
  // re-entered from inside its own notification.
  subscriptions_.push_back(model_->objectWillChange().add([this] { redraw_.schedule(); }));
  subscriptions_.push_back(content_.objectWillChange().add([this] { redraw_.schedule(); }));
  // Heard before the change: the blur follows on the next turn, when all three radii are current.
  for (const auto& presence : {modalPresence_, libraryPresence_, coordinatePresence_})
    subscriptions_.push_back(presence->blurRadius.subscribe([this](double) { redraw_.schedule(); }));
  // Mounted modals and their focus sessions, on every change after the first value; a mounted
  // modal also blocks the stage.
  const auto onMountChange = [this](std::function<void(bool)> follow) {
    // The flag sits behind a shared pointer so that copies of the returned callback agree on
    // whether the first value has passed. The exchange gives true once, which skips that value,
    // and false from then on.
    auto first = std::make_shared<bool>(true);
    return [this, first, follow = std::move(follow)](bool mounted) {
      if (std::exchange(*first, false)) return;
      follow(mounted);
      redraw_.schedule();
    };
  };
  subscriptions_.push_back(modalPresence_->isMounted.subscribe(onMountChange([this](bool mounted) {
    if (mounted) {
      // The route may already have been closed by the time the mount is reported, in which case
      // there is no id to mark.
      if (const auto route = activePanelRoute()) markMounted(modalID(*route), true);
    } else {
      // By the time the layer unmounts the model no longer tells which route it showed, so the ids
      // of the whole layer are dropped. Erasing an id that is not there does no harm.
      forgetModals(panelModalIDs);
    }
  })));
  subscriptions_.push_back(libraryPresence_->isMounted.subscribe(onMountChange([this](bool mounted) {
    if (mounted) {
      markMounted("library", true);
    } else {
      forgetModals({"library"});
    }
  })));
  subscriptions_.push_back(coordinatePresence_->isMounted.subscribe(onMountChange([this](bool mounted) {
    if (mounted) {
      markMounted("coordinates", true);
    } else {
      forgetModals({"coordinates"});
    }
  })));
  // The appearance is applied before the first refresh because the canvas style chosen there
  // depends on whether the widget is dark.
  followAppearance();
  refresh();
}

// Takes things down by hand and in order. The subscriptions end first, so nothing that happens
// during the teardown calls back into this view. The modals and the inspector are deleted here
// because QWidget's own destructor would delete them only after this class's members were gone,
// and some of their callbacks use this view.
GraphsWorkspaceView::~GraphsWorkspaceView() {
  for (zelvora::Subscription& subscription : subscriptions_) subscription.cancel();
  if (const auto& library = model_->library()) library->onModalOperationCompleted = nullptr;
  // The modals go first: their teardown hands focus back through the registry.
  delete panelModal_;
  delete libraryModal_;
  delete coordinateModal_;
  delete inspector_;
}

void GraphsWorkspaceView::buildStage() {
  stage_ = new QWidget(this);

  // A model without a library gets no sidebar. That is why layOut(), followModel() and
  // handleKeyDown() test the sidebar pointers before using them.
  if (const auto& library = model_->library()) {
    // The slot clips the sidebar: during an expansion the slot narrows while the sidebar inside it
    // keeps its full width and slides left.
    sidebarSlot_ = new QWidget(stage_);
    GraphsSidebar::Callbacks callbacks;
    callbacks.onSwitchWorkspace = onSwitchWorkspace_;
    const std::weak_ptr<GraphsWorkspaceModel> weak = model_;
    callbacks.onOpenInteractions = [weak] {
      if (const auto model = weak.lock()) model->tool() = GraphsToolRoute::interactions;
    };
    callbacks.onCoordinateChange = [this](const std::string& mode) { switchCoordinateMode(mode); };
    callbacks.onEdgeLabelDisplayChange = [weak](const std::string& display) {
      const auto model = weak.lock();
      // The label display is changed only for a weighted graph and only when there are preferences
      // to store it in; otherwise the request is dropped without a message.
      if (!model || !model->document().state()->weighted || model->preferences() == nullptr) return;
      try {
        model->preferences()->setEdgeLabelDisplay(display);
      } catch (const std::exception& error) {
        // A failed write becomes a report on the document, so the exception does not escape
        // through the sidebar's signal.
        model->document().report(error);
      }
    };
    callbacks.onSave = [library = std::weak_ptr<zelvora::GraphsLibraryController>(library)] {
      if (const auto controller = library.lock()) controller->requestSave();
    };
    callbacks.onLibrary = [weak] {
      const auto model = weak.lock();
      if (!model) return;
      // The coroutine has started by the time the call returns and runs on after this local is
      // gone; nothing here waits for its end.
      QCoro::Task<void> opening = model->openLibrary();
    };
    sidebar_ = new GraphsSidebar(content_, model_->properties().shared_from_this(), library, *model_->liveExpandRequest(),
                                 std::move(callbacks), sidebarSlot_, clock_);
  }

  canvasArea_ = new GraphsCanvasArea(
      model_, {[this] { return themePreference(); }, [this](const QString& preference) { setThemePreference(preference); }}, nullptr,
      clock_);
  canvasFrame_ = new ZelvoraWorkspaceCanvasFrame(canvasArea_, stage_);

  GraphsCanvasHost::Configuration configuration;
  // The host starts with a default configuration, which followModel() replaces during the first
  // refresh, before the constructor returns.
  canvasHost_ = new GraphsCanvasHost(model_->documentPointer(), configuration, nullptr, clock_);
  canvasArea_->setCanvas(canvasHost_);
}

void GraphsWorkspaceView::buildModals() {
  // Each retained modal gets one function that makes the content for a value and one that brings
  // existing content up to a new value. For tool routes the second swaps a new layer into the same
  // container, so the container and its place on the screen remain.
  panelModal_ = new ZelvoraWorkspaceRetainedModal<GraphsToolRoute>(
      modalPresence_, true, [this](const GraphsToolRoute& route) { return makeRouteContent(route); },
      [this](QWidget& content, const GraphsToolRoute& route) {
        if (auto* container = dynamic_cast<WorkspaceModalContainer*>(&content)) {
          // There may be no session, since a route can also be set by writing the model's tool
          // directly, without openRoute(). The container then gets a null one.
          const auto session = modalFocus_->sessions.find(modalID(route));
          const std::weak_ptr<GraphsWorkspaceModel> weak = model_;
          std::function<void()> onEscape;
          if (route != GraphsToolRoute::builder)
            onEscape = [weak] {
              if (const auto model = weak.lock()) model->tool() = std::nullopt;
            };
          container->update(modalID(route), session == modalFocus_->sessions.end() ? nullptr : session->second, onEscape,
                            makeRouteLayer(route));
        }
      },
      this, clock_);
  // The update function is empty because the overlay holds the library controller itself and its
  // sheets are made from that controller's sessions.
  libraryModal_ = new ZelvoraWorkspaceRetainedModal<LibraryValue>(
      libraryPresence_, true, [this](const LibraryValue& library) { return makeLibraryContent(library); },
      [](QWidget&, const LibraryValue&) {}, this, clock_);
  coordinateModal_ = new ZelvoraWorkspaceRetainedModal<Offer>(
      coordinatePresence_, true, [this](const Offer& offer) { return makeCoordinateContent(offer); },
      [this](QWidget& content, const Offer& offer) {
        if (auto* container = dynamic_cast<WorkspaceModalContainer*>(&content)) {
          const auto session = modalFocus_->sessions.find("coordinates");
          const std::weak_ptr<GraphsWorkspaceModel> weak = model_;
          auto* sheet = new GraphsModeContinuationView(model_->coordinates().shared_from_this(), canvasStyle(), offer);
          sheet->setFixedWidth(560);
          container->update("coordinates", session == modalFocus_->sessions.end() ? nullptr : session->second,
                            [weak] {
                              // Escape counts as declining the offer. The decision goes to the
                              // coordinate controller, and the modal closes when followModel()
                              // finds the offer gone.
                              if (const auto model = weak.lock()) model->coordinates().declineContinuationOffer();
                            },
                            new RouteLayer(sheet, {}, coordinatePresence_));
        }
      },
      this, clock_);
}

// Makes a new panel for the route. Callbacks into the model hold it weakly, so an open panel does
// not keep the model alive through them. Settings and colors have no panel here and give an empty
// widget, so the caller gets a widget for every route.
QWidget* GraphsWorkspaceView::makeRoutePanel(GraphsToolRoute route) {
  const std::weak_ptr<GraphsWorkspaceModel> weak = model_;
  const auto close = [weak] {
    if (const auto model = weak.lock()) model->tool() = std::nullopt;
  };
  // Shared by the callbacks below, which copy the pointer: the actions live as long as the panel
  // that may still call them.
  auto actions = std::make_shared<GraphsRouteActions>(model_, modalFocus_);
  switch (route.route()) {
    case GraphsToolRoute::interactions:
      return new GraphsInteractionsView(close, GraphsInteractionsView::keyboardRows(), GraphsInteractionsView::canvasRows());
    case GraphsToolRoute::clear: {
      auto* column = new QWidget;
      auto* stack = new QVBoxLayout(column);
      stack->setContentsMargins(0, 0, 0, 0);
      stack->setSpacing(12);
      stack->addWidget(new GraphsClearConfirmation([actions] { actions->confirmClear(); }, [actions] { actions->closeRoute(); }));
      auto* panel = new ZelvoraWorkspaceToolPanel(column);
      panel->setFixedWidth(420);
      workspaceModalEscape(panel, close);
      return panel;
    }
    case GraphsToolRoute::builder: {
      GraphsBuilderView::Host host;
      host.catalogGraphs = [weak]() -> GraphsBuilderView::CatalogGraphs {
        const auto model = weak.lock();
        // Once the model is gone the builder sees an empty catalogue.
        return model ? model->builderCatalog().values() : GraphsBuilderView::CatalogGraphs();
      };
      host.onPrepare = [actions](const std::string& kind, const zelvora::EngineJSON& parameters,
                                 const zelvora::GraphsSource::RandomSource& random) { return actions->prepareBuilder(kind, parameters, random); };
      host.onGenerate = [actions](const zelvora::GraphsPreparedBuilder& prepared) { actions->generate(prepared); };
      host.onClose = close;
      // While this flag is set, closeRoute() ignores clicks on the scrim. The builder's own close
      // goes through host.onClose and is not held back by it.
      host.onTransitionChanged = [this](bool transitioning) { builderTransitioning_ = transitioning; };
      // The builder and the Calculate catalogue lay their cards out over the whole screen.
      auto* builder = new GraphsBuilderView(std::move(host), clock_);
      builder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      return builder;
    }
    case GraphsToolRoute::export_: {
      return new WorkspaceBorderedPanel(new WorkspaceExportView(model_->exportController().shared_from_this(), close,
                                                      [actions] { actions->exportCompleted(); }, [](QWidget* button) { return button; }));
    }
    case GraphsToolRoute::calculate:
    {
      auto* catalog = new GraphsCalculateCatalog(close, model_->calculatePaging(), model_->calculateCatalog(), clock_);
      catalog->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      return catalog;
    }
    case GraphsToolRoute::settings:
    case GraphsToolRoute::colors:
      break;
  }
  return new QWidget;
}

// Returns the widget it was given, so a call can wrap a return value. The size is the one at the
// moment of the call, which is why layOut() repeats it: after growing from 1000 to 1200 wide,
// content left at a minimum of 1000 would no longer be sure to cover the screen.
QWidget* GraphsWorkspaceView::coverScreen(QWidget* content) const {
  // The modal places its content centred at its size hint: at least the screen's size, it covers it.
  content->setMinimumSize(size());
  return content;
}

QWidget* GraphsWorkspaceView::makeRouteLayer(GraphsToolRoute route) {
  // The Calculate catalogue moves its own cards.
  return new RouteLayer(makeRoutePanel(route), [this] { closeRoute(); },
                        route == GraphsToolRoute::calculate ? nullptr : modalPresence_);
}

// Wraps the layer in a modal host. The id here has to equal the one openRoute() began the session
// under, or the lookup finds nothing and the host's focus stays unset.
QWidget* GraphsWorkspaceView::makeRouteContent(GraphsToolRoute route) {
  const auto session = modalFocus_->sessions.find(modalID(route));
  const std::weak_ptr<GraphsWorkspaceModel> weak = model_;
  WorkspaceModalHost host;
  host.id = modalID(route);
  if (session != modalFocus_->sessions.end()) host.focus = session->second;
  // The builder handles Escape itself.
  if (route != GraphsToolRoute::builder)
    host.onEscape = [weak] {
      if (const auto model = weak.lock()) model->tool() = std::nullopt;
    };
  host.content = makeRouteLayer(route);
  return coverScreen(host.makeView(nullptr));
}

// The overlay gets factories for the browser, the save sheet and the delete sheet, and makes each
// from the controller when it needs it. The preview style is fixed when the content is made, so
// open content keeps the appearance it was built with. The cancel and Escape callbacks hold the
// controller weakly.
QWidget* GraphsWorkspaceView::makeLibraryContent(const LibraryValue& library) {
  using Overlay = WorkspaceLibraryOverlay<zelvora::GraphsLibraryEntry, ChainCanvasSnapshot, zelvora::GraphsLibraryWorkingCopy>;
  const std::weak_ptr<zelvora::GraphsLibraryController> weak = library;
  const bool dark = zelvoraIsDarkAppearance(this);
  const NativeChainCanvasStyle preview = NativeChainCanvasStyle::builderPreview(dark);
  auto* overlay = new Overlay(
      library, modalFocus_,
      [weak] {
        if (const auto controller = weak.lock()) controller->cancelSave();
      },
      [weak] {
        if (const auto controller = weak.lock()) controller->cancelDelete();
      },
      [library, preview]() -> QWidget* { return new GraphsLibraryBrowserView(library, preview, false); },
      [library, preview](const Overlay::SaveSession& session) -> QWidget* { return new GraphsLibrarySaveView(library, preview, session); },
      [library](const Overlay::DeleteSession& session) -> QWidget* { return new GraphsLibraryDeleteView(library, session); }, nullptr,
      clock_);
  overlay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  WorkspaceModalHost host;
  host.id = "library";
  if (const auto session = modalFocus_->sessions.find("library"); session != modalFocus_->sessions.end()) host.focus = session->second;
  host.onEscape = [weak] {
    const auto controller = weak.lock();
    // Escape closes the library only when nothing is under way in it: with a save or delete
    // session open, or while the controller is busy, the key leaves the library as it is.
    if (!controller || controller->saveSession()->has_value() || controller->deleteSession()->has_value() || *controller->isBusy()) return;
    controller->isLibraryVisible() = false;
  };
  host.content = overlay;
  return coverScreen(host.makeView(nullptr));
}

QWidget* GraphsWorkspaceView::makeCoordinateContent(const Offer& offer) {
  const std::weak_ptr<GraphsWorkspaceModel> weak = model_;
  auto* sheet = new GraphsModeContinuationView(model_->coordinates().shared_from_this(), canvasStyle(), offer);
  sheet->setFixedWidth(560);
  WorkspaceModalHost host;
  host.id = "coordinates";
  if (const auto session = modalFocus_->sessions.find("coordinates"); session != modalFocus_->sessions.end()) host.focus = session->second;
  host.onEscape = [weak] {
    if (const auto model = weak.lock()) model->coordinates().declineContinuationOffer();
  };
  // The scrim's action is empty, so a click beside the sheet does nothing; the offer has to be
  // answered in the sheet or declined with Escape.
  host.content = new RouteLayer(sheet, {}, coordinatePresence_);
  return coverScreen(host.makeView(nullptr));
}

// Gives null when no tool modal is mounted: the content is then null, and a dynamic_cast of a null
// pointer is null as well.
GraphsWorkspaceView::RouteLayer* GraphsWorkspaceView::routeLayer() const {
  auto* container = dynamic_cast<WorkspaceModalContainer*>(panelModal_->content());
  return container ? dynamic_cast<RouteLayer*>(container->rootView()) : nullptr;
}

QWidget* GraphsWorkspaceView::routePanel() const {
  const RouteLayer* layer = routeLayer();
  return layer ? layer->panel() : nullptr;
}

bool GraphsWorkspaceView::routePanelFollowsFade() const {
  const RouteLayer* layer = routeLayer();
  return layer && layer->followsFade();
}

GraphsPositionedInspector* GraphsWorkspaceView::inspector() const { return inspector_; }

WorkspaceHistoryBridge* GraphsWorkspaceView::historyBridge() const { return history_; }

// The library's root view is the overlay itself, with no RouteLayer around it, so one step less is
// needed than for the coordinate sheet.
QWidget* GraphsWorkspaceView::libraryOverlay() const {
  auto* container = dynamic_cast<WorkspaceModalContainer*>(libraryModal_->content());
  return container ? container->rootView() : nullptr;
}

QWidget* GraphsWorkspaceView::coordinateSheet() const {
  auto* container = dynamic_cast<WorkspaceModalContainer*>(coordinateModal_->content());
  auto* layer = container ? dynamic_cast<RouteLayer*>(container->rootView()) : nullptr;
  return layer ? layer->panel() : nullptr;
}

void GraphsWorkspaceView::markMounted(const QString& modalID, bool mounted) {
  if (mounted) {
    modalFocus_->mounted.insert(modalID);
  } else {
    modalFocus_->mounted.erase(modalID);
  }
}

// The session has to go together with the mounted mark. Otherwise a later modal with the same id,
// shown without a new session, would pick up the old one with its completed flag still set.
void GraphsWorkspaceView::forgetModals(const std::vector<QString>& modalIDs) {
  for (const QString& id : modalIDs) {
    markMounted(id, false);
    modalFocus_->sessions.erase(id);
  }
}

// State.

std::optional<GraphsToolRoute> GraphsWorkspaceView::activePanelRoute() const {
  const std::optional<GraphsToolRoute>& tool = *model_->tool();
  // A tool can be set without being modal. Only a modal one belongs in panelModal_ and blocks the
  // stage; isToolRouteSet() answers for both kinds.
  if (tool && tool->isModal()) return tool;
  return std::nullopt;
}

bool GraphsWorkspaceView::isWindowTooSmall() const {
  const auto& size = *model_->windowSizePolicy();
  // Falling short in one direction is enough, and a size exactly at the minimum still passes. As
  // long as no size is known, the window counts as large enough.
  return size && (size->width < NativeWorkspaceWindowSizePolicy::minimumWidth || size->height < NativeWorkspaceWindowSizePolicy::minimumHeight);
}

bool GraphsWorkspaceView::isToolRouteSet() const { return model_->tool()->has_value(); }

// Asks for each modal both whether the model wants it and whether its presence is mounted. The
// wish comes before the mount, and the mount outlasts the wish while the modal fades out, so
// either one alone would leave a moment in which the stage took input under a modal.
bool GraphsWorkspaceView::isStageBlocked() const {
  return isWindowTooSmall() || activePanelRoute().has_value() || *modalPresence_->isMounted || model_->isLibraryPresented() ||
         *libraryPresence_->isMounted || model_->coordinates().isContinuationOpen() || *coordinatePresence_->isMounted;
}

NativeChainCanvasStyle GraphsWorkspaceView::canvasStyle() const {
  const NativeChainCanvasStyle& base = zelvoraIsDarkAppearance(this) ? NativeChainCanvasStyle::dark() : NativeChainCanvasStyle::light();
  if (model_->preferences() == nullptr) return base;
  try {
    return graphsCanvasStyle(*model_->preferences(), base);
  } catch (const std::exception&) {
    // Preferences that cannot be turned into a style leave the plain base style, so a redraw still
    // gets a canvas style instead of an exception.
    return base;
  }
}

QString GraphsWorkspaceView::themePreference() const { return WorkspaceThemePreference::read(*defaults_); }

// Only stores the choice. Applying it is left to the listener set up in the constructor, which
// calls followAppearance() and refreshes the picker.
void GraphsWorkspaceView::setThemePreference(const QString& preference) { WorkspaceThemePreference::store(*defaults_, preference); }

// The scheme of the stored choice; the rest follows on the palette change.
void GraphsWorkspaceView::followAppearance() { WorkspaceThemePreference::apply(*this, themePreference()); }

bool GraphsWorkspaceView::themePickerVisible() const { return canvasArea_->toolbar()->themePickerVisible(); }

// Actions.

void GraphsWorkspaceView::switchCoordinateMode(const std::string& mode) {
  // Names the sidebar option that was used: mode "grid" gives "sidebar-option-Coordinates:-grid".
  // The text has to match that option's own name for focus to find its way back.
  const QString opener = QStringLiteral("sidebar-option-Coordinates:-") + QString::fromStdString(mode);
  // Both sessions begin before setMode() runs, because the content of a modal looks its session up
  // at the moment it is made.
  modalFocus_->beginSession("coordinates", opener);
  modalFocus_->beginSession("library-save", opener);
  const std::shared_ptr<zelvora::GraphsCoordinateController> coordinates = model_->coordinates().shared_from_this();
  QCoro::Task<bool> switching = coordinates->setMode(mode);
}

void GraphsWorkspaceView::closeRoute() {
  // A click that comes during the builder's transition is dropped, not kept for later.
  if (builderTransitioning_) return;
  model_->tool() = std::nullopt;
}

void GraphsWorkspaceView::openRoute(GraphsToolRoute route) {
  // The session comes first: setting the tool is what brings the panel up, and makeRouteContent()
  // then expects to find the session. The modal id doubles as the name of the opener.
  modalFocus_->beginSession(modalID(route), modalID(route));
  model_->tool() = route;
}

// Keys.

bool GraphsWorkspaceView::handleKeyDown(const QKeyEvent& event) {
  // True reports the key as dealt with, false leaves it to others. An inactive workspace takes no
  // keys at all.
  if (!WorkspaceSwitchPresentation::isActive(this)) return false;
  // In a window that is too small the keys are swallowed, so nothing changes in a workspace the
  // user cannot work with.
  if (isWindowTooSmall()) return true;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  // Command is Ctrl here, Control is Meta.
  const bool command = modifiers & Qt::ControlModifier;
  const bool control = modifiers & Qt::MetaModifier;
  const bool option = modifiers & Qt::AltModifier;
  const bool shift = modifiers & Qt::ShiftModifier;
  const std::uint16_t keyCode = ZelvoraWorkspaceKeyboardEvent::virtualKeyCode(event.key());
  GraphsInteractionController& interactions = model_->interactions();

  // Escape undoes one thing per press, from the top down. The library, the coordinate offer and
  // the builder handle it themselves, so they get false. With a non-modal tool set and the theme
  // picker open, the first press clears the tool, the second closes the picker and the third
  // reaches the canvas. Shift is not tested, so Shift-Escape does the same.
  if (keyCode == 53 && !control && !option && !command) {
    if (model_->isLibraryPresented()) return false;
    if (model_->coordinates().isContinuationOpen()) return false;
    if (activePanelRoute() == GraphsToolRoute::builder) return false;
    if (isStageBlocked()) {
      // The panel is already on its way out: the press is used up without touching the tool again.
      if (modalPresence_->isExiting()) return true;
      model_->tool() = std::nullopt;
      return true;
    }
    if (isToolRouteSet()) {
      model_->tool() = std::nullopt;
      return true;
    }
    if (themePickerVisible()) {
      canvasArea_->toolbar()->setThemePickerVisible(false);
      return true;
    }
    return interactions.handleCanvasCommand(CanvasInputCommand::escape);
  }
  // Placed after the Escape branch, which has to work while a modal is up. The shortcuts below act
  // on the stage and stop here when it is blocked.
  if (isStageBlocked()) return false;

  const QString typed = characters(event);
  if (control || command) {
    if (option) return false;
    if (keyCode == 36 || keyCode == 76) {
      // The sidebar's Apply, which also clears the message of an earlier Copy.
      if (sidebar_ != nullptr) {
        sidebar_->sourceSection().apply();
      } else {
        model_->document().applyText();
      }
      return true;
    }
    if (typed == "z") {
      // While a tool is open, undo is swallowed instead of passed on, in line with
      // canvasHistory(), which offers no history then.
      if (isToolRouteSet()) return true;
      if (shift) {
        model_->document().redo();
      } else {
        model_->document().undo();
      }
      return true;
    }
    // Y redoes only with Meta held and Ctrl not; Ctrl-Y falls through to the false below.
    if (typed == "y" && control && !command) {
      if (!isToolRouteSet()) model_->document().redo();
      return true;
    }
    return false;
  }
  if (option) {
    if (typed == "f" && !shift && !isToolRouteSet()) {
      model_->toggleCanvasFullscreen();
      return true;
    }
    return false;
  }
  // Tested before Shift is turned away, since many keyboards need Shift to type "?". It also comes
  // before the tool check, so the key can replace a non-modal tool that is open.
  if (typed == "?") {
    openRoute(GraphsToolRoute::interactions);
    return true;
  }
  // From here on the shortcuts are bare letters, and they apply only while no tool is set.
  if (shift || isToolRouteSet()) return false;
  if (typed == "f") {
    model_->document().requestFit();
    return true;
  }
  if (typed == "r") {
    if (*interactions.rapidOpen()) {
      interactions.closeRapidEdge();
    } else {
      interactions.openRapidEdge();
    }
    return true;
  }
  if (typed == "b") {
    openRoute(GraphsToolRoute::builder);
    return true;
  }
  if (typed == "c") {
    openRoute(GraphsToolRoute::calculate);
    return true;
  }
  // The canvas decides whether the key was used, so a press it turns down is reported as not
  // handled.
  if (keyCode == 51 || keyCode == 117) return interactions.handleCanvasCommand(CanvasInputCommand::deleteSelectedNode);
  return false;
}

bool GraphsWorkspaceView::allowsEditingCommand(const QKeyEvent& event) const {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  const std::uint16_t keyCode = ZelvoraWorkspaceKeyboardEvent::virtualKeyCode(event.key());
  // The same condition as the Apply branch in handleKeyDown(): the same two key codes, Ctrl or
  // Meta, no Alt and an unblocked stage. The two have to be changed together.
  return (keyCode == 36 || keyCode == 76) && (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(modifiers & Qt::AltModifier) &&
         !isStageBlocked();
}

std::optional<CanvasHistory> GraphsWorkspaceView::canvasHistory() const {
  // No history is offered while a modal blocks the stage or a tool is open, so undo cannot change
  // the graph behind them.
  if (isStageBlocked() || isToolRouteSet()) return std::nullopt;
  return GraphsCanvasWiring(model_->interactionsPointer()).history();
}

// Following the model.

void GraphsWorkspaceView::refresh() {
  // The order matters: followModel() may create modal content and start the expansion, and
  // layOut() then gives both their geometry in the same pass.
  followModel();
  followActive();
  layOut();
}

void GraphsWorkspaceView::followModel() {
  GraphsWorkspaceModel& model = *model_;
  const bool dark = zelvoraIsDarkAppearance(this);
  // Written only when it differs, so a refresh that changes nothing does not write to the model.
  if (shownDark_ != dark) {
    shownDark_ = dark;
    model.underlyingDarkTheme = dark;
  }
  if (!appeared_) {
    appeared_ = true;
    // Only the first refresh passes on a startup error, so it is not announced again on each
    // redraw.
    if (const auto& error = *model.startupError()) model.document().notify(*error, true);
  }

  // The canvas.
  const GraphsCanvasWiring wiring(model.interactionsPointer());
  // Built from scratch on each pass and handed over whole: a field left out here goes back to its
  // default, not to its earlier value.
  GraphsCanvasHost::Configuration configuration;
  configuration.style = canvasStyle();
  configuration.presentation = model.interactions().canvasPresentation({});
  configuration.fitBounds = [wiring](const ChainCanvasSnapshot& snapshot, CanvasSize size) { return wiring.fitBounds(snapshot, size); };
  const CanvasInteractionView::Callbacks callbacks = wiring.callbacks();
  configuration.onNodeClick = callbacks.onNodeClick;
  configuration.onEdgeClick = callbacks.onEdgeClick;
  const std::weak_ptr<GraphsInteractionController> interactions = model.interactionsPointer();
  configuration.onViewReady = [interactions](QWidget* canvas) {
    // The controller is held weakly and a wiring is made only when the canvas reports ready, so
    // this callback does not keep the controller alive.
    if (const auto controller = interactions.lock()) GraphsCanvasWiring(controller).viewReady(canvas);
  };
  configuration.allowsNodeDragging = true;
  configuration.onBackgroundClick = callbacks.onBackgroundClick;
  configuration.interaction = model.interactions().interaction();
  configuration.onPlaceNode = callbacks.onPlaceNode;
  configuration.onNodeKeyboardActivate = callbacks.onNodeKeyboardActivate;
  configuration.onCanvasCommand = callbacks.onCanvasCommand;
  configuration.history = wiring.history();
  configuration.onNodeDragSelection = callbacks.onNodeDragSelection;
  configuration.onEdgeDrag = callbacks.onEdgeDrag;
  canvasHost_->setConfiguration(std::move(configuration));

  const std::optional<QString> frame =
      model.preferences() != nullptr ? QString::fromStdString(model.preferences()->snapshot()->canvasFrame) : QStringLiteral("off");
  // Without preferences the frame is "off", the same fallback followInspector() uses, so the
  // canvas and the inspector agree on it.
  canvasFrame_->setPreference(frame);
  canvasFrame_->setExpanded(model.isCanvasExpanded());
  followInspector();
  if (sidebar_) sidebar_->setLiveExpandRequest(*model.liveExpandRequest());

  // The modals.
  const std::optional<GraphsToolRoute> route = activePanelRoute();
  // The value and its id are given or withheld together, and an empty pair withdraws the modal.
  // The id is the key the sessions are stored under.
  panelModal_->setModal(route, route ? std::optional<QString>(modalID(*route)) : std::nullopt);
  const bool libraryShown = model.isLibraryPresented();
  libraryModal_->setModal(libraryShown ? std::optional<LibraryValue>(model.library()) : std::nullopt,
                          libraryShown ? std::optional<QString>("library") : std::nullopt);
  const std::optional<Offer>& offer = *model.coordinates().continuationOffer();
  coordinateModal_->setModal(offer, offer ? std::optional<QString>("coordinates") : std::nullopt);

  // The stage.
  const bool blocked = isStageBlocked();
  // Three steps because each covers something else: disabling stops keys and focus, the attribute
  // lets the pointer pass the stage by, and the last hides it from assistive tools. They are
  // undone the same way once the stage is free.
  stage_->setEnabled(!blocked);
  stage_->setAttribute(Qt::WA_TransparentForMouseEvents, blocked);
  ZelvoraAccessibilityHidden::set(*stage_, blocked);
  followBlur();

  const bool expanded = model.isCanvasExpanded();
  // 1 stands for the expanded canvas and 0 for the full sidebar. The first pass finds nothing
  // shown yet and jumps to its target, so a workspace that opens expanded does not animate; later
  // changes run from the current value.
  if (shownExpanded_ != expanded) {
    const double target = expanded ? 1 : 0;
    if (!shownExpanded_) {
      expansion_.jumpTo(target);
    } else {
      expansion_.animateTo(target, expansionTicker_.now(), ZelvoraReducedMotion::enabled() ? reducedExpansionSeconds : expansionSeconds,
                           expansionCurve());
      expansionTicker_.run();
    }
    shownExpanded_ = expanded;
    if (sidebarSlot_) {
      // The sidebar stops taking input as soon as the expansion begins, not when it has slid out
      // of sight.
      sidebarSlot_->setAttribute(Qt::WA_TransparentForMouseEvents, expanded);
      sidebarSlot_->setEnabled(!expanded);
    }
  }
}

void GraphsWorkspaceView::followInspector() {
  GraphsInteractionController& interactions = model_->interactions();
  const std::optional<GraphsInspectorSelection>& selection = *interactions.selection();
  const std::optional<std::string> frame =
      model_->preferences() != nullptr ? model_->preferences()->snapshot()->canvasFrame : std::string("off");
  // The inspector goes when nothing is selected, and also while an edge waits for its second end.
  // The next pass tests inspector_ again, which relies on it reading null once its widget is
  // deleted, as a QPointer does.
  if (!selection || interactions.pendingEdgeFromID()->has_value()) {
    delete inspector_;
    return;
  }
  if (inspector_) {
    // An inspector already on screen is updated in place, so moving from one node to another does
    // not rebuild it.
    inspector_->setSelection(*selection);
    inspector_->setCanvasFrame(frame);
    return;
  }
  inspector_ = new GraphsPositionedInspector(canvasFrame_, model_->interactionsPointer(), *selection, frame);
}

void GraphsWorkspaceView::followBlur() {
  // A modal mounted fades in with its blur from the next frame: the blur's picture is taken now.
  bool rising = false;
  for (const auto* presence : {&modalPresence_, &libraryPresence_, &coordinatePresence_})
    rising = rising || *(*presence)->phase == ZelvoraWorkspaceModalPresence::Phase::mounting;
  // The stage carries a single blur for the three modals, and the strongest wins: radii of 0, 6
  // and 2 give 6. As one modal fades out while another fades in, the blur does not drop to the
  // weaker of the two.
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(
      *stage_, std::max({*modalPresence_->blurRadius, *libraryPresence_->blurRadius, *coordinatePresence_->blurRadius}), rising);
}

void GraphsWorkspaceView::followActive() {
  const bool active = WorkspaceSwitchPresentation::isActive(this);
  // Acts only on a change, so ordinary refreshes neither rebuild the history bridge nor ask for
  // the continuation offer again.
  if (active_ == active) return;
  active_ = active;
  if (active) {
    // The bridge exists only while the workspace is active, so an inactive one does not offer its
    // undo history. It asks canvasHistory() through a callback and so gets the current state each
    // time.
    if (!history_) {
      history_ = new WorkspaceHistoryBridge([this] { return canvasHistory(); }, this);
      history_->setFixedSize(0, 0);
      history_->show();
    }
    const std::shared_ptr<zelvora::GraphsCoordinateController> coordinates = model_->coordinates().shared_from_this();
    QCoro::Task<void> refreshing = coordinates->maybeOpenContinuationOffer();
  } else {
    delete history_;
  }
}

// Layout.

void GraphsWorkspaceView::layOut() {
  // Runs on each tick of the expansion as well as on refresh and resize, so it works everything
  // out from the current value and keeps nothing between calls.
  const double expansion = expansion_.value(expansionTicker_.now());
  const bool expanded = model_->isCanvasExpanded();
  // A strip of 3 pixels stays free at the bottom unless the canvas is expanded: a height of 800
  // leaves the stage 797. This follows the model's flag and not the animated value, so the strip
  // goes or returns in one step.
  const QRect area = rect().adjusted(0, 0, 0, expanded ? 0 : -3);
  stage_->setGeometry(area);
  int canvasLeft = 0;
  if (sidebarSlot_) {
    // At an expansion of 0.25 the slot is 380 * 0.75 = 285 wide and the sidebar starts at -95, so
    // its right-hand 285 pixels show and the canvas begins at 285. The sidebar keeps its width of
    // 380 throughout, so its contents are not laid out anew on each frame.
    const int slotWidth = int(std::round(sidebarWidth * (1 - expansion)));
    sidebarSlot_->setGeometry(0, 0, slotWidth, area.height());
    sidebar_->setGeometry(int(std::round(-sidebarWidth * expansion)), 0, int(sidebarWidth), area.height());
    sidebarSlot_->setVisible(slotWidth > 0);
    canvasLeft = slotWidth;
  }
  // In a view narrower than the slot the width stops at 0: 300 minus 380 would otherwise give -80.
  canvasFrame_->setGeometry(canvasLeft, 0, std::max(0, area.width() - canvasLeft), area.height());
  // Content is null for a layer with nothing mounted. For the others this renews the minimum size
  // after a resize, in both directions.
  for (QWidget* content : {static_cast<QWidget*>(panelModal_->content()), static_cast<QWidget*>(libraryModal_->content()),
                           static_cast<QWidget*>(coordinateModal_->content())})
    if (content != nullptr) coverScreen(content);
  const std::pair<QWidget*, QWidget*> modals[] = {{panelModal_, panelModal_->content()},
                                                  {libraryModal_, libraryModal_->content()},
                                                  {coordinateModal_, coordinateModal_->content()}};
  for (const auto& [modal, content] : modals) {
    modal->setGeometry(rect());
    // Raised in this order, the coordinate sheet ends on top, above the library and the tool
    // panel, and all three lie above the stage.
    modal->raise();
    // An empty modal layer lets the pointer through to the stage and the layers beneath.
    modal->setAttribute(Qt::WA_TransparentForMouseEvents, content == nullptr);
  }
}

void GraphsWorkspaceView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Laid out at once and not through the scheduled redraw, so the children keep up with the window
  // while it is being resized.
  layOut();
}

void GraphsWorkspaceView::paintEvent(QPaintEvent*) {
  const WorkspaceSwitchPresentation* presentation = WorkspaceSwitchPresentation::owner(this);
  // Outside a switch presentation there is no owner, and the background is filled as usual.
  if (presentation != nullptr && *presentation->isRunning()) return;
  QPainter painter(this);
  painter.fillRect(rect(), ZelvoraPalette::windowBackground().resolve(this));
}

bool GraphsWorkspaceView::event(QEvent* event) {
  // The base class handles the event first, and its answer is what is returned; the work below
  // only follows the event and does not claim it.
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
      // Another screen may have stored a new choice, or the window's palette may have taken a
      // forced one back.
      followAppearance();
      redraw_.schedule();
      break;
    default:
      if (event->type() == WorkspaceEnvironment::Change::type()) redraw_.schedule();
      break;
  }
  return handled;
}
