/*
 * Hosts the simulator stage: it supplies the stage with its canvas and controls, and connects it
 * to the workspace model and the chain document. Changes in the model, the hand-off, the
 * simulator's view model or the simulation queue one refresh(), which passes new inputs to the
 * stage, updates the canvas and runs the followers. The first show attaches the simulation and
 * prepares the chain, and later shows and hides only report visibility. While the hand-off
 * animates, a shield over the stage takes the mouse and the keyboard is ignored. After
 * stopFollowing() the surface no longer reacts, though it may still exist.
 */
#include "ChainWorkspace/NativeChainSimulatorSurface.hpp"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

#include "ChainWorkspace/NativeChainCanvasCallbacks.hpp"
#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "ChainWorkspace/NativeSimulationConditionSelect.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Controls/WorkspaceSelect.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceKeyboardEvent.hpp"
#include "Kit/ZelvoraWorkspaceSliderStyle.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Shell/WorkspaceKeyboardBridge.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/NativeSimulationViewModel.hpp"
#include "Simulator/ZelvoraSimulationMenuPalette.hpp"
#include "Simulator/ZelvoraSimulationMenuSurface.hpp"
#include "Simulator/ZelvoraSimulationTransportIcon.hpp"
#include "Simulator/ZelvoraSimulatorButtonStyle.hpp"

using namespace zelvora;

namespace {

using Kind = NativeSimulationConditionKind;
using Glyph = ZelvoraSimulationTransportGlyph;

// A transport glyph in its fixed 26 × 20 box, centred in the 34-point button.
class TransportGlyphView : public QWidget {
 public:
  explicit TransportGlyphView(Glyph glyph) : glyph_(glyph) {
    // Lets clicks through to the button this view lies on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(34, 34);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabling the button disables this child too, so the glyph fades without being told.
    painter.setOpacity(isEnabled() ? 1 : 0.35);
    // Centres the glyph box: (34 − 26) / 2 = 4 across and (34 − 20) / 2 = 7 down.
    painter.translate(4, 7);
    painter.fillPath(ZelvoraSimulationTransportIcon::path(glyph_), Qt::white);
  }

 private:
  Glyph glyph_;
};

// The seed's one-line field: dark fill, a 1-point outline with rounded corners, monospaced text.
QLineEdit* seedLineEdit(const std::string& text, const std::string& placeholder) {
  auto* field = new QLineEdit(QString::fromStdString(text));
  field->setPlaceholderText(QString::fromStdString(placeholder));
  field->setFixedHeight(38);
  field->setFont(ZelvoraPalette::monoFont(13.12));
  field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px; color: white;"
                                      " padding: 0 10px; }")
                           .arg(ZelvoraSimulationMenuPalette::field().name(), ZelvoraSimulationMenuPalette::border().name()));
  // The style sheet above sets the colour of the typed text; the placeholder's colour is set
  // through the palette.
  QPalette palette = field->palette();
  palette.setColor(QPalette::PlaceholderText, ZelvoraSimulationMenuPalette::secondaryText());
  field->setPalette(palette);
  return field;
}

} // namespace

NativeChainSimulatorSurface::NativeChainSimulatorSurface(std::shared_ptr<NativeChainWorkspaceModel> model,
                                                         std::shared_ptr<ChainWorkspaceDocument> document,
                                                         NativeChainSimulatorCanvas canvas, QWidget* parent,
                                                         std::shared_ptr<ZelvoraFrameClock> clock)
    : QWidget(parent), model_(std::move(model)), document_(std::move(document)), canvas_(std::move(canvas)),
      clock_(std::move(clock)) {
  // Recorded before anything can refresh, so that refresh() can tell when an invalid matrix has
  // become valid.
  matrixInvalid_ = *model_->simulatorMatrixInvalid();
  subscriptions_.push_back(model_->objectWillChange().add([this] { refresh_.schedule(); }));
  subscriptions_.push_back(model_->handoff().presentation.subscribe([this](const auto&) { refresh_.schedule(); }));
  subscriptions_.push_back(model_->simulatorUI()->objectWillChange().add([this] { refresh_.schedule(); }));
  subscriptions_.push_back(model_->simulation()->observeChanges([this] { refresh_.schedule(); }));
  // Must exist before buildStage(), which ends in followHandoff() and uses the shield there.
  inputShield_ = new QWidget(this);
  buildStage();
}

NativeChainSimulatorSurface::~NativeChainSimulatorSurface() {
  // Ended first, so that nothing schedules a refresh while the stage is being taken down.
  subscriptions_.clear();
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
  // The stage's controls go while what they call still stands.
  delete stage_;
  // Skipped after stopFollowing(), which has already reported the stage as hidden and cleared the
  // flag.
  if (stageVisible_) model_->simulatorUI()->setStageVisible(false, model_->simulation());
}

// Gathers what the stage needs from the model at this moment. The flag that hides the canvas is
// the one that raises the input shield, so the stage's own chain is not seen while the hand-off is
// in flight.
ChainSimulatorStageView::Inputs NativeChainSimulatorSurface::stageInputs() const {
  const NativeChainWorkspaceModel& model = *model_;
  return {.startStateID = *model.simulatorStartID(),
          .usesDistribution = *model.simulatorUsesDistribution(),
          .distributionAvailable = *model.startingDistributionReady(),
          .matrixInvalid = *model.simulatorMatrixInvalid(),
          .canvasHidden = *model.simulatorAnimating(),
          .chromeOpacity = model.handoff().presentation->panelOpacity};
}

// Replaces the stage and everything that belonged to the old one. The followers, the two stored
// functions and the canvas pointer are emptied before the new stage is made, because the functions
// from platform() fill them again for it.
void NativeChainSimulatorSurface::buildStage() {
  delete stage_;
  followers_.clear();
  presentation_ = {};
  onGeometryReady_ = {};
  canvasView_ = nullptr;
  ChainSimulatorStageView::Actions actions;
  std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
  actions.configure = [weak](std::optional<NativeSimulationEndCondition> condition, bool usesDistribution,
                             std::optional<std::string> startID) -> QCoro::Task<void> {
    // After this the coroutine uses only its own locals and parameters, and `model` keeps the
    // model alive until the awaited task has finished.
    const auto model = weak.lock();
    if (!model) co_return;
    QCoro::Task<void> configuring = model->configureSimulator(std::move(condition), usesDistribution, std::move(startID));
    co_await std::move(configuring);
  };
  actions.close = [weak] {
    if (const auto model = weak.lock()) model->closeSimulator();
  };
  // A kind other than none becomes the model's pending card, which opens at once, or once the
  // simulator has closed when it shows.
  actions.configureCondition = [weak](Kind kind) {
    if (const auto model = weak.lock()) model->requestConditionCard(kind);
  };
  stage_ = new ChainSimulatorStageView(model_->simulatorUI(), model_->simulation(), document_, stageInputs(), platform(),
                                       std::move(actions), this);
  stage_->setGeometry(rect());
  stage_->show();
  // The new stage is stacked above the shield. If a hand-off is in flight, this raises the shield
  // over it again.
  followHandoff();
}

// A null document or the current one changes nothing. Before the first show the chain is not
// prepared here, since showEvent() will do that.
void NativeChainSimulatorSurface::setDocument(std::shared_ptr<ChainWorkspaceDocument> document) {
  if (!document || document == document_) return;
  document_ = std::move(document);
  buildStage();
  if (appeared_) prepare();
}

void NativeChainSimulatorSurface::prepare() {
  // A chain that cannot run is not analysed.
  if (*model_->simulatorMatrixInvalid()) return;
  model_->simulatorUI()->prepare(model_->simulation(), *document_);
}

// Ends the surface's work while the widget may still be waiting for deletion. following_ is
// cleared first because a refresh already queued, followVisibility() and stageViewReady() all test
// it.
void NativeChainSimulatorSurface::stopFollowing() {
  following_ = false;
  subscriptions_.clear();
  stage_->stopFollowing();
  // Keeps the model from holding on to a canvas that is about to go.
  if (canvasView_) model_->setStageView(nullptr);
  if (stageVisible_) {
    stageVisible_ = false;
    model_->simulatorUI()->setStageVisible(false, model_->simulation());
  }
}

void NativeChainSimulatorSurface::refresh() {
  if (!following_) return;
  const bool invalid = *model_->simulatorMatrixInvalid();
  // Only the step from invalid to valid prepares the chain again: true then false does, false then
  // false does not. prepare() refused to run while the matrix was invalid, so without this a
  // repaired chain would stay unprepared.
  const bool becameValid = matrixInvalid_ && !invalid;
  matrixInvalid_ = invalid;
  if (becameValid && appeared_) prepare();
  followHandoff();
  stage_->setInputs(stageInputs());
  if (canvasView_) canvas_.update(canvasView_, canvasFields());
  // Followers are controls that cannot see changes themselves, such as the timeline slider; each
  // reads its values again here.
  for (const auto& follow : followers_) follow();
}

// --- Visibility ---

void NativeChainSimulatorSurface::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The surface can be moved to another window between shows, so the filter moves with it. The
  // window is watched because minimising it need not hide this widget.
  if (window() != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window();
    watchedWindow_->installEventFilter(this);
  }
  // Runs once in the surface's life. Hiding and showing it again neither attaches the simulation
  // nor prepares the chain a second time.
  if (!appeared_) {
    appeared_ = true;
    model_->simulatorUI()->attach(model_->simulation());
    prepare();
  }
  followVisibility();
}

void NativeChainSimulatorSurface::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  followVisibility();
}

void NativeChainSimulatorSurface::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  stage_->setGeometry(rect());
  inputShield_->setGeometry(rect());
}

// Keeps input away from the stage while the simulator animates: the shield covers the whole
// surface and takes the clicks meant for the controls under it. When nothing animates it is hidden
// and the focus is left alone.
void NativeChainSimulatorSurface::followHandoff() {
  const bool flying = *model_->simulatorAnimating();
  inputShield_->setGeometry(rect());
  inputShield_->setVisible(flying);
  if (!flying) return;
  inputShield_->raise();
  // No control of the stage keeps the keyboard either.
  if (QWidget* focus = window()->focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
}

// Only observes the window: every event goes on to the base class, and none is held back.
bool NativeChainSimulatorSurface::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_) {
    switch (event->type()) {
      case QEvent::WindowStateChange:
      case QEvent::Show:
      case QEvent::Hide:
        followVisibility();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The stage counts as visible only when all of these hold. A minimised window shows why
// isVisible() is not enough, as it stays true there. Only a change is reported, so several events
// for one minimise lead to one call.
void NativeChainSimulatorSurface::followVisibility() {
  const QWidget* shown = window();
  const bool visible = following_ && appeared_ && isVisible() && shown->isVisible() && !shown->isMinimized();
  if (visible == stageVisible_) return;
  stageVisible_ = visible;
  // The controller suspends playback while nobody can see it and resumes it after.
  model_->simulatorUI()->setStageVisible(visible, model_->simulation());
}

// --- Hand-off ---

void NativeChainSimulatorSurface::stageViewReady(QWidget* view) {
  // A stage taken off the screen waits for its deletion; a hand-off must not land on it.
  if (!following_) return;
  // The view is set before the hand-off is scheduled, because the hand-off needs it as the place
  // to land.
  model_->setStageView(view);
  // Runs the hand-off on a later turn, while the model still exists; nothing unless an opening
  // waits for it.
  model_->scheduleSimulatorHandoff();
}

// --- The stage's controls ---

NativeChainSimulatorCanvas::Fields NativeChainSimulatorSurface::canvasFields() const {
  // The interaction and dragging fields keep their defaults, which leave the stage's canvas
  // without panning, zooming or dragging.
  NativeChainSimulatorCanvas::Fields fields;
  fields.document = document_;
  // The hand-off draws the chain on a clear background, and so does the stage.
  fields.style = model_->canvasStyle()->withTransparentBackground();
  // Empty until the stage has asked for its canvas; the default presentation stands until then.
  if (presentation_) fields.presentation = presentation_();
  fields.fitBounds = overhang_.canvasFit();
  fields.onGeometryReady = onGeometryReady_;
  return fields;
}

// Gives the stage the same fitting as the workspace canvas callbacks, converting the canvas size
// to the type they take.
CanvasInteractionView::FitBounds NativeChainSimulatorSurface::stageFit(const std::shared_ptr<NativeChainWorkspaceModel>& model) {
  return [callbacks = NativeChainCanvasCallbacks(model)](const ChainCanvasSnapshot& snapshot, CanvasSize size) {
    return callbacks.fitCanvasBounds(snapshot, QSizeF(size.width, size.height));
  };
}

// Many of these functions capture this surface. They may do so because the destructor deletes the
// stage in its body, while the members they use still exist.
ChainSimulatorStagePlatform NativeChainSimulatorSurface::platform() {
  ChainSimulatorStagePlatform p;
  p.canvas = [this](std::function<NativeChainCanvasPresentation()> presentation, std::function<void(QWidget*)> onGeometryReady) {
    // Both functions are stored before the canvas is made, since canvasFields() reads them for its
    // first configuration.
    presentation_ = std::move(presentation);
    onGeometryReady_ = std::move(onGeometryReady);
    QWidget* view = canvas_.make(canvasFields());
    canvasView_ = view;
    return view;
  };
  // Without a document there is no graph to work out an overhang from, so the canvas takes the
  // frame as it is.
  p.canvasRect = [this](const QRect& frame) { return document_ ? overhang_.canvasFor(frame, document_->state()->graph) : frame; };
  // The canvas takes the presentation at every refresh of this surface, which follows each change
  // the stage follows, and its scene view marks only the paints that changed.
  p.canvasRedrawsItself = true;
  p.keyboard = [this](QWidget* content, std::function<bool(const ZelvoraWorkspaceKeyboardEvent&)> handler) {
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Passes a key to the stage's handler only when no hand-off is in flight; during one it
    // reports the key as not handled. The bridge has no size and lies behind the content, so it
    // covers nothing.
    auto* bridge = new WorkspaceKeyboardBridge(
        [this, handler = std::move(handler)](const QKeyEvent& event) {
          return !*model_->simulatorAnimating() && handler(ZelvoraWorkspaceKeyboardEvent::from(event));
        },
        [](const QKeyEvent&) { return false; }, host);
    bridge->setFixedSize(0, 0);
    bridge->lower();
    return host;
  };
  p.timelineSlider = [this](std::function<double()> value, std::function<double()> maximum, std::function<void(double)> onChange) {
    auto* slider = new WorkspaceCanvasSliderControl(nullptr, clock_);
    slider->setAccessibleName(QStringLiteral("Timeline"));
    // Reads the value and the maximum anew at each call, so the same function serves for the first
    // setup and for every refresh.
    const auto describe = [value = std::move(value), maximum = std::move(maximum), onChange = std::move(onChange)] {
      WorkspaceCanvasSlider description;
      description.value = value();
      description.onChange = onChange;
      description.minimum = 0;
      // Keeps the range from being empty: a maximum of 0 gives 0 to 1, while 12 stays 12.
      description.maximum = std::max(maximum(), 1.0);
      description.step = 1;
      description.style = ZelvoraWorkspaceSliderStyle::timeline();
      description.coalescesContinuousChanges = true;
      return description;
    };
    slider->apply(describe());
    // The follower stays in the list until the next buildStage(), and the slider may be deleted
    // before that, hence the guarded pointer.
    followers_.push_back([slider = QPointer(slider), describe] {
      if (slider) slider->apply(describe());
    });
    return slider;
  };
  p.conditionSelect = [](Kind kind, std::function<void(Kind)> onChange) {
    auto* select = new NativeSimulationConditionSelect(kind, [onChange = std::move(onChange)](const Kind& next) { onChange(next); });
    // The popup is styled apart from the control, here and for the plain select below.
    simulationMenuSurface(select->popup());
    return select;
  };
  p.select = [](ChainSimulatorStagePlatform::Options options, std::string selected, std::string label,
                std::function<void(std::string)> onChange) {
    std::vector<WorkspaceSelect<std::string>::Option> choices;
    for (auto& [key, title] : options) choices.push_back({key, QString::fromStdString(title)});
    auto* select = new WorkspaceSelect<std::string>(std::move(selected), std::move(choices), QString::fromStdString(label),
                                                    WorkspaceSelectAppearance::compact(),
                                                    [onChange = std::move(onChange)](const std::string& key) { onChange(key); });
    simulationMenuSurface(select->popup());
    return select;
  };
  p.seedField = [](std::string text, std::string placeholder, std::function<void(std::string)> onChange,
                   std::function<void()> onSubmit) {
    QLineEdit* field = seedLineEdit(text, placeholder);
    field->setAccessibleName(QStringLiteral("Seed"));
    // textEdited reports only what the user types. Text set by the program does not come back
    // through onChange.
    QObject::connect(field, &QLineEdit::textEdited, field, [onChange = std::move(onChange)](const QString& edited) {
      onChange(edited.toStdString());
    });
    QObject::connect(field, &QLineEdit::returnPressed, field, [onSubmit = std::move(onSubmit)] {
      if (onSubmit) onSubmit();
    });
    return field;
  };
  p.button = [this](std::string title, bool primary, bool enabled, std::function<void()> action) {
    auto* button = new ZelvoraSimulatorButtonStyle(QString::fromStdString(title), primary, 120, 0.4, nullptr, clock_);
    button->setEnabled(enabled);
    // The action is called without a test, so it must not be empty; the seed field's onSubmit may
    // be.
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
  };
  p.transportButton = [](Glyph glyph, bool enabled, std::string label, std::function<void()> action) {
    auto* button = new WorkspacePrimitiveButton(std::nullopt, std::move(action));
    // Without margins the 34-point glyph view fills the 34-point button exactly, which its
    // centring counts on.
    button->labelLayout().setContentsMargins(0, 0, 0, 0);
    button->addLabel(new TransportGlyphView(glyph));
    button->setFixedSize(34, 34);
    button->setAccessibleName(QString::fromStdString(label));
    button->setEnabled(enabled);
    return button;
  };
  p.closeButton = [this] {
    std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
    return new WorkspaceModalCloseButton(QString::fromLatin1(closeLabel), QColor(Qt::white),
                                         [weak] {
                                           if (const auto model = weak.lock()) model->closeSimulator();
                                         },
                                         nullptr, clock_);
  };
  p.formula = [](std::string latex, double size) {
    ZelvoraMathDisplay::Configuration formula;
    formula.latex = std::move(latex);
    formula.fontSize = size;
    return new ZelvoraMathDisplay(std::move(formula));
  };
  p.stageViewReady = [this](QWidget* view) { stageViewReady(view); };
  return p;
}
