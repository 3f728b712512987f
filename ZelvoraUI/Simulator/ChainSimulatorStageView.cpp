/*
 * Builds the simulator's stage, made of the chain's canvas, a transport row with its timeline and
 * a panel of sections, and keeps it in step with the run. Changes of the view model, the
 * simulation control and the inputs lead to refresh(), which builds everything anew when the
 * matrix turns valid or invalid and otherwise replaces only the controls and texts that differ
 * from those shown. What the user does goes the other way, through callbacks into the view model
 * or the given actions, and shows up again through the next refresh. After stopFollowing() the
 * stage keeps its last contents.
 */
#include "Simulator/ChainSimulatorStageView.hpp"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <set>

#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Environment/WorkspaceOpacityEffect.hpp"
#include "Kit/ZelvoraClearScrollArea.hpp"
#include "Kit/ZelvoraLayoutOrder.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "NativeSimulationCanvasPresentation.hpp"
#include "NativeSimulationDisplay.hpp"
#include "Simulator/ZelvoraSimulationDistributionGrid.hpp"
#include "Simulator/ZelvoraSimulationMenuPalette.hpp"
#include "Simulator/ZelvoraSimulationStageLayout.hpp"
#include "Simulator/ZelvoraSimulationTimeline.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

namespace zelvora {

namespace Display = NativeSimulationDisplay;
using Glyph = ZelvoraSimulationTransportGlyph;

namespace {

// Codes of keys as macOS numbers them, compared with the event's keyCode in handleKey(). Return
// and the keypad's Enter are two different keys.
constexpr int keySpace = 49, keyLeft = 123, keyRight = 124, keyReturn = 36, keyEnter = 76;

// The distribution grid gets these same three styles, which keeps its headers and cells like the
// texts of the other sections.
const ZelvoraWorkspaceTextLineModifier captionStyle{11.52, QFont::Bold, std::nullopt, std::nullopt, "Menlo"};
const ZelvoraWorkspaceTextLineModifier bodyStyle{13.12, QFont::Normal, std::nullopt, std::nullopt, "Helvetica"};
const ZelvoraWorkspaceTextLineModifier numberStyle{11.52, QFont::Normal, std::nullopt, std::nullopt, "Menlo"};

// The same colour serves the light and the dark appearance, because the stage stays dark under
// either.
ZelvoraAppearanceColor fixed(QColor color) { return {color, color}; }

// The line is made without a parent. The layout it is added to gives it one, and with it an owner,
// so a line that is made must also be placed.
ZelvoraWorkspaceTextLine* text(const std::string& string, const ZelvoraWorkspaceTextLineModifier& style,
                               std::optional<QColor> color = std::nullopt) {
  auto* line = new ZelvoraWorkspaceTextLine(QString::fromStdString(string), style);
  line->setColor(fixed(color.value_or(Qt::white)));
  return line;
}

ZelvoraWorkspaceTextLine* secondary(const std::string& string, const ZelvoraWorkspaceTextLineModifier& style) {
  return text(string, style, ZelvoraSimulationMenuPalette::secondaryText());
}

// The new layout belongs to the widget, which can have only one, so this is called once for a
// widget. The margins are cleared because Qt would otherwise add the style's own.
QVBoxLayout* column(QWidget* widget, int spacing) {
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

// The switch has no default, so a compiler can point out a glyph added later without a label.
std::string glyphLabel(Glyph glyph) {
  switch (glyph) {
    case Glyph::skipBack: return "Skip to start";
    case Glyph::previous: return "Previous step";
    case Glyph::play: return "Play";
    case Glyph::pause: return "Pause";
    case Glyph::next: return "Next step";
    case Glyph::skipForward: return "Skip forward";
  }
  return {};
}

// The decimal text of a speed as its select key: "2", "0.5".
std::string speedKey(double speed) {
  // Fifteen significant digits without trailing zeros give equal speeds equal keys. The speed
  // select relies on this, since it finds the chosen speed by comparing keys and never parses one.
  QString key = QString::number(speed, 'g', 15);
  return key.toStdString();
}

void setOpacity(QWidget* widget, double opacity) {
  // A null widget is passed over, so callers need not test for each part of the stage first.
  if (!widget) return;
  workspaceOpacityEffect<QGraphicsOpacityEffect>(*widget, opacity, [widget] { return new QGraphicsOpacityEffect(widget); });
}

// A scroll area that asks for its content's whole height (Qt's asks for at most 24 lines) and
// gives way to any height it is given.
class WholeHeightScrollArea : public QScrollArea {
 public:
  QSize sizeHint() const override {
    // Without content this is Qt's default size of -1 by -1, which a layout reads as no
    // preference.
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return {content.width(), content.height()};
  }
  QSize minimumSizeHint() const override { return {0, 0}; }
};

} // namespace

// The view model, the simulation and the document are used without null tests, the first two
// already in this constructor, so all three must be given.
ChainSimulatorStageView::ChainSimulatorStageView(std::shared_ptr<NativeSimulationViewModel> viewModel,
                                                 std::shared_ptr<NativeSimulationControl> simulation,
                                                 std::shared_ptr<ChainWorkspaceDocument> document, Inputs inputs,
                                                 ChainSimulatorStagePlatform platform, Actions actions,
                                                 QWidget* parent)
    : QWidget(parent), viewModel_(std::move(viewModel)), simulation_(std::move(simulation)),
      document_(std::move(document)), inputs_(std::move(inputs)), platform_(std::move(platform)),
      actions_(std::move(actions)) {
  // The whole stage in the dark scheme, whatever the window's: its selects and buttons read it
  // from the palette, which followed the scheme of the moment it was made, or the system's.
  setPalette(ZelvoraSimulationMenuPalette::darkScheme(QPalette()));
  // The notice only schedules a refresh, so the stage is not rebuilt inside the call that
  // announces the change.
  viewModelChanges_ = viewModel_->objectWillChange().add([this] { refresh_.schedule(); });
  simulationChanges_ = simulation_->observeChanges([this] { refresh_.schedule(); });
  // The parts exist from here on, and build() ends in refresh(), so the stage is filled before it
  // is first shown.
  build();
}

ChainSimulatorStageView::~ChainSimulatorStageView() { *alive_ = false; }

void ChainSimulatorStageView::setInputs(Inputs inputs) {
  // Inputs equal to the current ones cost nothing, so they can be set again at every frame.
  if (inputs == inputs_) return;
  // This copy of the old inputs takes over just the new opacity. If it then equals the new inputs,
  // nothing else changed: going from 0.4 to 0.5 alone passes, while a new start state in the same
  // call does not. A step that hides or shows the canvas fails the test too, as the copy keeps the
  // old flag.
  Inputs faded = inputs_;
  faded.chromeOpacity = inputs.chromeOpacity;
  const bool fadesBehindHiddenCanvas = faded == inputs && inputs.canvasHidden;
  inputs_ = std::move(inputs);
  // While the canvas is hidden the hand-off eases only the chrome at each of its frames: that
  // opacity is taken in the frame's own turn, where the window is drawn once, not a turn later,
  // which draws it a second time. Showing the canvas again stays on the stage's own turn, so its
  // first visible paint does not fall in the same tick as the workspace's refresh.
  if (fadesBehindHiddenCanvas && following_ && builtInvalid_ == inputs_.matrixInvalid) return applyOpacity();
  refresh_.schedule();
}

// Replaces all the content, at construction and whenever the matrix turns valid or invalid. The
// old widgets are deleted on the spot, so this must not run from inside a callback of one of them.
void ChainSimulatorStageView::build() {
  // Deleting the content deletes its child widgets too, so every pointer to a part is cleared
  // below before anything can use it.
  delete content_;
  content_ = nullptr;
  stage_ = nullptr;
  panel_ = nullptr;
  timeline_ = nullptr;
  canvas_ = timelineSlider_ = transportRow_ = nullptr;
  unavailable_ = nullptr;
  // With no section on record, the refresh at the end makes each of them anew.
  shownSections_.clear();
  sectionLines_.clear();
  distributionGrid_ = nullptr;
  // A real key begins with the speed and is never empty, so the next refresh is certain to fill
  // the transport row.
  transportKey_.clear();
  // New content must announce itself again, even if the old content already did.
  readyReported_ = false;
  canvasShown_ = false;
  // This has to be set before the refresh() at the end, which calls build() whenever the two
  // values differ and would otherwise never stop.
  builtInvalid_ = inputs_.matrixInvalid;

  if (inputs_.matrixInvalid) {
    // For an invalid matrix this is all there is. The canvas, stage, panel and timeline stay null,
    // which is why refresh() returns early in that case.
    unavailable_ = new ZelvoraSimulationUnavailableContent(
        platform_.button("Back to editor", false, true, [this] { actions_.close(); }));
    content_ = unavailable_;
  } else {
    // The canvas holds no state of the run: it asks canvasPresentation() for a new picture each
    // time it needs one.
    canvas_ = platform_.canvas([this] { return canvasPresentation(); },
                               [this](QWidget* view) { reportReady(view); });

    auto* transport = new QWidget;
    auto* transportColumn = column(transport, 8);
    // An empty row holds the place above the timeline, so that refreshTransport() has something to
    // replace the first time as well.
    transportRow_ = new QWidget;
    transportColumn->addWidget(transportRow_);
    // The slider and the timeline around it both read the position from the view model and write
    // it through scrub(), so neither can drift from the other.
    timelineSlider_ = platform_.timelineSlider(
        [this] { return viewModel_->timelinePosition().value(); }, [this] { return timelineMaximum(); },
        [this](double position) { viewModel_->scrub(position, simulation_); });
    timeline_ = new ZelvoraSimulationTimeline(
        {[this] { return viewModel_->timelinePosition().value(); },
         [this](const double& position) { viewModel_->scrub(position, simulation_); }},
        timelineMaximum(), std::nullopt, timelineSlider_);
    transportColumn->addWidget(timeline_);
    // The stretch takes up spare height below, which keeps the row and the timeline at the top.
    transportColumn->addStretch(1);

    // One empty place for each of the eight sections. The first refresh fills them.
    std::array<QWidget*, 8> sections{};
    panel_ = new ZelvoraSimulationPanelLayout(sections);
    stage_ = new ZelvoraSimulationStageLayout(canvas_, transport, panel_, platform_.closeButton(), transportHeight,
                                              platform_.canvasRect);
    // The keyboard view encloses the stage, so it is the content that is sized and deleted, while
    // stage_ points to the layout inside it.
    content_ = platform_.keyboard(stage_, [this](const ZelvoraWorkspaceKeyboardEvent& event) { return handleKey(event); });
  }
  // Qt hides a widget when its parent is set, hence the explicit show() that follows.
  content_->setParent(this);
  content_->setGeometry(rect());
  content_->show();
  refresh();
}

void ChainSimulatorStageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The stage has no layout of its own, so its content is fitted by hand at every resize.
  if (content_) content_->setGeometry(rect());
  // The canvas reports its geometry through its own callback. The content for an invalid matrix
  // has none, so the resize and show events try for it.
  if (unavailable_ && isVisible()) reportReady(unavailable_);
}

void ChainSimulatorStageView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (unavailable_) reportReady(unavailable_);
}

void ChainSimulatorStageView::reportReady(QWidget* view) {
  // Without a size or a native window nothing is reported and the flag stays unset, so a later
  // event can try again.
  if (readyReported_ || !view || view->size().isEmpty() || !view->window()->windowHandle()) return;
  // The flag is set before the call, so a resize caused by the receiver cannot report a second
  // time.
  readyReported_ = true;
  // The hand-off lands in the graph's frame, not in the canvas reaching past it.
  if (platform_.stageViewReady) platform_.stageViewReady(stage_ != nullptr ? stage_->graphFrame() : view);
}

void ChainSimulatorStageView::stopFollowing() {
  // Cancelling the subscriptions stops new notices, while this flag stops a refresh that was
  // already scheduled.
  following_ = false;
  viewModelChanges_.cancel();
  simulationChanges_.cancel();
}

void ChainSimulatorStageView::refresh() {
  if (!following_) return;
  // The names are gathered at most once during a refresh and shared by its sections. Clearing them
  // here and at the end keeps a changed document from being shown with old names.
  stateNames_.reset();
  if (builtInvalid_ != inputs_.matrixInvalid) return build();
  // The opacity comes before the early return, so the content for an invalid matrix fades as well.
  applyOpacity();
  if (inputs_.matrixInvalid) return;
  refreshTransport();
  for (Section section : {Section::family, Section::start, Section::current, Section::distributions, Section::actions,
                          Section::status, Section::condition, Section::statistics})
    refreshSection(section);
  const auto& snapshot = simulation_->snapshot().value();
  timeline_->setMaximum(timelineMaximum());
  // Without a run there is no step to name, so the label is taken away.
  timeline_->setPositionLabel(Display::runExists(snapshot)
                                  ? std::optional(QString::fromStdString(
                                        Display::stepText(viewModel_->presentedCursor().value())))
                                  : std::nullopt);
  timeline_->update();
  timelineSlider_->update();
  if (!platform_.canvasRedrawsItself) canvas_->update();
  stateNames_.reset();
}

void ChainSimulatorStageView::applyOpacity() {
  if (unavailable_) return setOpacity(unavailable_, inputs_.chromeOpacity);
  // The canvas is either fully there or not at all. Only the transport, the panel and the close
  // button take the gradual opacity.
  setOpacity(canvas_, inputs_.canvasHidden ? 0 : 1);
  // This stays set until the next build(). Once the canvas has been seen, hiding it again no
  // longer makes canvasPresentation() report an opacity of 0.
  if (!inputs_.canvasHidden) canvasShown_ = true;
  setOpacity(stage_->transport(), inputs_.chromeOpacity);
  // The panel holds hundreds of texts: while it fades it is drawn from a picture that its changes
  // redraw, not drawn anew at every step of its opacity.
  if (QWidget* panel = stage_->panel()) WorkspaceFadePictureEffect::apply(*panel, inputs_.chromeOpacity);
  setOpacity(stage_->close(), inputs_.chromeOpacity);
}

// The end of the timeline is never less than the position shown on it. With the head and cursor at
// 3 and the position moving through 3.4, the maximum is 4.
double ChainSimulatorStageView::timelineMaximum() const {
  const auto head = double(simulation_->snapshot()->timelineHead);
  const auto cursor = double(viewModel_->presentedCursor().value());
  return std::max({head, cursor, std::ceil(viewModel_->timelinePosition().value())});
}

::NativeChainCanvasPresentation ChainSimulatorStageView::canvasPresentation() {
  const auto& snapshot = simulation_->snapshot().value();
  const auto& condition = simulation_->condition();
  // A run keeps showing the state it began in, even if another start is chosen meanwhile. Without
  // a run the chosen state is marked, and a uniform or distributed start marks none.
  std::optional<std::string> start;
  if (Display::runExists(snapshot)) start = snapshot.initialStateID;
  else if (!inputs_.usesDistribution) start = inputs_.startStateID;
  // A state listed with a count of 0 does not count as visited.
  std::set<std::string, std::less<>> visited;
  for (const auto& [state, count] : snapshot.visits)
    if (count > 0) visited.insert(state);
  // Only an escape condition has a contour, drawn around its set. For other conditions it stays
  // empty.
  std::optional<std::string> contour;
  if (condition)
    if (const auto* escape = std::get_if<NativeSimulationEndCondition::Escape>(&condition->value()))
      contour = viewModel_->contourPath({escape->escapeSet.begin(), escape->escapeSet.end()});
  ::NativeChainCanvasPresentation presentation = NativeSimulationCanvasPresentation::make(
      document_->canvasSnapshot(), viewModel_->walker().value(), condition, start, visited, contour);
  // Hidden while the graph travels to it, the canvas is told so: its renderer lays the scene out on
  // the thread pool meanwhile, not on the main thread in the opening's first frame.
  if (inputs_.canvasHidden && !canvasShown_) presentation.opacity = 0;
  return presentation;
}

// --- Transport ---

std::string ChainSimulatorStageView::transportKey() const {
  // The key spells out what the row shows. At speed 2, an enabled button whose glyph has the
  // number 3 adds "|3+", which gives "2|3+", and a disabled one would end in a minus.
  const auto state = Display::transportState(simulation_->snapshot().value(), viewModel_->presentedCursor().value(),
                                             simulation_->completion(), viewModel_->isBusy().value());
  std::string key = speedKey(viewModel_->speed().value());
  for (const auto& button : state.buttons) {
    key += '|';
    key += std::to_string(int(button.glyph));
    key += button.enabled ? '+' : '-';
  }
  return key;
}

void ChainSimulatorStageView::refreshTransport() {
  std::string key = transportKey();
  // A moving position alone leaves the key as it is, so the buttons and the speed select are not
  // replaced at every frame.
  if (key == transportKey_) return;
  transportKey_ = std::move(key);
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  // This stretch and the one at the end centre the controls in the row.
  layout->addStretch(1);
  const auto state = Display::transportState(simulation_->snapshot().value(), viewModel_->presentedCursor().value(),
                                             simulation_->completion(), viewModel_->isBusy().value());
  for (const auto& button : state.buttons) {
    QWidget* control = platform_.transportButton(button.glyph, button.enabled, glyphLabel(button.glyph),
                                                 [this, glyph = button.glyph] {
                                                   // The glyph was copied into the callback because the
                                                   // list of buttons it comes from is gone once this
                                                   // function returns.
                                                   viewModel_->performTransport(glyph, simulation_);
                                                 });
    control->setFixedSize(int(transportButtonSize), int(transportButtonSize));
    layout->addWidget(control);
  }
  // The layout already puts its own 8 between the last button and the select, so 8 more make 16.
  layout->addSpacing(16 - 8);
  ChainSimulatorStagePlatform::Options speeds;
  for (double speed : Display::speedOptions) speeds.emplace_back(speedKey(speed), Display::speedTitle(speed));
  QWidget* speed = platform_.select(speeds, speedKey(viewModel_->speed().value()), "Playback speed",
                                    [this](const std::string& key) {
                                      // The key is compared with those of the offered speeds, and
                                      // one that matches none leaves the speed alone.
                                      for (double speed : Display::speedOptions)
                                        if (speedKey(speed) == key) viewModel_->setSpeed(speed, simulation_);
                                    });
  speed->setFixedWidth(int(speedSelectWidth));
  layout->addWidget(speed);
  layout->addStretch(1);

  // The cast relies on build() having given the transport widget its layout through column(),
  // which makes a QVBoxLayout.
  auto* transport = static_cast<QVBoxLayout*>(stage_->transport()->layout());
  ZelvoraLayoutOrder::replace(*transport, transportRow_, row);
  // The next replacement looks for the row by this pointer, so it must always name the one now in
  // the layout.
  transportRow_ = row;
  // On screen and in place before the next paint, as the panel's sections.
  if (isVisible()) row->show();
  transport->activate();
}

// --- Keys ---

bool ChainSimulatorStageView::handleKey(const ZelvoraWorkspaceKeyboardEvent& event) {
  // Returning false means the key was not used here. Combinations with these modifiers are left to
  // others.
  if (event.hasCommandControlOrOption) return false;
  // Space plays and pauses wherever the focus is; Return and Enter press the focused button, as in
  // the program's sheets, so that Stop and the other actions can be pressed by keyboard.
  if (event.keyCode == keyReturn || event.keyCode == keyEnter) {
    auto* button = qobject_cast<QAbstractButton*>(window()->focusWidget());
    // Just an enabled button inside this stage is pressed. With the focus in the seed field, for
    // example, the key is left unused.
    if (button == nullptr || !isAncestorOf(button) || !button->isEnabled()) return false;
    // A repeated event counts as handled but does not click, so holding the key down presses the
    // button once.
    if (!event.isRepeat) button->click();
    return true;
  }
  // This check comes after Return and Enter, so the one button shown for an invalid matrix can
  // still be pressed by keyboard.
  if (inputs_.matrixInvalid) return false;
  const auto state = Display::transportState(simulation_->snapshot().value(), viewModel_->presentedCursor().value(),
                                             simulation_->completion(), viewModel_->isBusy().value());
  std::optional<Glyph> glyph;
  // Space takes the third transport button, which must therefore be the one that plays or pauses.
  // Its repeats are ignored, while a held arrow key goes on stepping.
  if (event.keyCode == keySpace && !event.isRepeat) glyph = state.buttons[2].glyph;
  else if (event.keyCode == keyLeft) glyph = Glyph::previous;
  else if (event.keyCode == keyRight) glyph = Glyph::next;
  if (!glyph || !state.isEnabled(*glyph)) return false;
  viewModel_->performTransport(*glyph, simulation_);
  return true;
}

// --- Panel ---

std::string ChainSimulatorStageView::walkerState() const {
  // The walker's own state comes first, then the run's current one, and the text is empty if
  // neither is known.
  const auto& walker = viewModel_->walker().value();
  return walker.stateID.value_or(simulation_->snapshot()->currentStateID.value_or(""));
}

const Display::StateNames& ChainSimulatorStageView::stateNames() const {
  // The result points into the cache, which refresh() clears, so it must not be kept beyond the
  // current call.
  if (!stateNames_) stateNames_ = Display::stateNames(document_->canvasSnapshot());
  return *stateNames_;
}

// The key must contain everything the section draws: a value left out of it would change without
// the section being rebuilt. "~" stands for an absent value, which keeps it apart from an empty
// text.
std::string ChainSimulatorStageView::sectionKey(Section section) const {
  const auto& snapshot = simulation_->snapshot().value();
  switch (section) {
    case Section::family: {
      const auto& label = viewModel_->familyLabel().value();
      return label.text + "|" + label.probabilityLatex.value_or("~") + "|" + label.suffix.value_or("~");
    }
    case Section::start: {
      std::string key = inputs_.startStateID.value_or("~") + (inputs_.usesDistribution ? "|d" : "|-") +
                        (inputs_.distributionAvailable ? "a" : "-") + "|" + viewModel_->seedError().value().value_or("~");
      for (const auto& [id, name] : stateNames()) key += "|" + id + "=" + name;
      // The seed enters the key only when it differs from what the field already holds. Typing 12
      // sets both to "12" and leaves the field alone, while a 7 set from elsewhere adds "|seed:7"
      // and has the section rebuilt.
      if (viewModel_->seedText().value() != fieldSeed_) key += "|seed:" + viewModel_->seedText().value();
      return key;
    }
    case Section::actions: {
      std::string key;
      for (auto action : Display::actions(snapshot, simulation_->condition().has_value(),
                                          simulation_->completion().has_value(), viewModel_->isBusy().value()))
        key += std::string(Display::title(action)) + "|";
      return key;
    }
    case Section::status:
      return Display::statusText(snapshot, simulation_->condition(), viewModel_->actionError().value(),
                                 simulation_->storageError())
          .value_or("~");
    case Section::condition:
      return std::string(rawValue(viewModel_->selectedKind().value()));
    // Their keys are their shapes and texts.
    case Section::current:
    case Section::distributions:
    case Section::statistics:
      break;
  }
  return {};
}

// Gives the texts of the sections that change most, with a shape naming their arrangement. Equal
// shapes mean that new texts can go into the existing widgets one for one. No value means that
// there is nothing to show or that the section goes by sectionKey() alone.
std::optional<ChainSimulatorStageView::SectionTexts> ChainSimulatorStageView::sectionTexts(Section section) const {
  const auto& snapshot = simulation_->snapshot().value();
  switch (section) {
    case Section::current: {
      if (!Display::runExists(snapshot)) return std::nullopt;
      SectionTexts content{"run", {Display::stateName(stateNames(), walkerState())}};
      if (const auto seed = Display::seedLabel(snapshot.seed)) {
        // The seed needs a second line, so it changes the shape and forces a rebuild instead of a
        // change of text.
        content.shape += "+seed";
        content.texts.push_back(*seed);
      }
      return content;
    }
    case Section::distributions: {
      const auto& preview = viewModel_->distributionPreview().value();
      // While there is a preview it takes the place of the run's observation.
      const auto& observation = preview ? preview : viewModel_->observation().value();
      if (!observation) return std::nullopt;
      SectionTexts content;
      const auto rows = Display::distributionRows(*observation, stateNames());
      content.shape = "rows:" + std::to_string(rows.size());
      // Each row gives three texts and the note one more: two rows make 3 * 2 + 1 = 7.
      content.texts.reserve(3 * rows.size() + 1);
      for (const auto& row : rows) {
        content.texts.push_back(row.name);
        content.texts.push_back(row.observed);
        content.texts.push_back(row.stationary);
      }
      // The note under the rows is always the last text, empty while there is none: a note that
      // comes or goes as the stationary analysis lands leaves the rows where they are.
      content.texts.push_back(Display::distributionNote(*observation).value_or(std::string()));
      return content;
    }
    case Section::statistics: {
      const auto& report = viewModel_->report().value();
      SectionTexts content{{}, Display::reportLines(report.history.get(), report.theory)};
      // The return line comes last. A report with no lines at all leaves the section out.
      if (report.returnLine) content.texts.push_back(*report.returnLine);
      if (content.texts.empty()) return std::nullopt;
      content.shape = "lines:" + std::to_string(content.texts.size());
      return content;
    }
    default:
      return std::nullopt;
  }
}

// Lines must be registered in the order of the section's texts, because refreshSection() matches
// the two by index.
ZelvoraWorkspaceTextLine* ChainSimulatorStageView::shownLine(Section section, ZelvoraWorkspaceTextLine* line) {
  sectionLines_[section].push_back(line);
  return line;
}

// Ends in one of three ways: nothing differs and nothing is done, the changed texts are set in the
// widgets already there, or the section is made anew.
void ChainSimulatorStageView::refreshSection(Section section) {
  std::optional<SectionTexts> content = sectionTexts(section);
  std::string key = content ? std::string() : sectionKey(section);
  // Texts are compared line by line with those shown.
  auto found = shownSections_.find(section);
  if (found != shownSections_.end() && found->second.key == key && found->second.content == content) return;
  std::vector<ZelvoraWorkspaceTextLine*>& lines = sectionLines_[section];
  // The distribution grid's cells come first among its section's texts, then its lines.
  const std::size_t cells = section == Section::distributions && distributionGrid_ ? distributionGrid_->cellCount() : 0;
  const std::optional<SectionTexts>* before = found != shownSections_.end() ? &found->second.content : nullptr;
  // Texts are set in place only if every one of them has its widget. With two rows, 6 cells and 1
  // note line must match 7 texts.
  if (content && before && *before && (*before)->shape == content->shape && cells + lines.size() == content->texts.size() &&
      (*before)->texts.size() == content->texts.size()) {
    // Each changed text's own layouts, innermost first, then the panel's column are laid out
    // before anything paints, as a section made anew is.
    std::vector<QWidget*> holders;
    QWidget* shown = panel_->section(section);
    for (std::size_t i = 0; i < content->texts.size(); ++i) {
      if ((*before)->texts[i] == content->texts[i]) continue;
      const QString text = QString::fromStdString(content->texts[i]);
      QWidget* innermost = distributionGrid_;
      if (i < cells) {
        distributionGrid_->setText(i, text);
      } else {
        // The lines are counted after the cells: with 6 cells, text 6 is lines[0], the note.
        ZelvoraWorkspaceTextLine* line = lines[i - cells];
        line->setText(text);
        // The note's line stays in the layout and is merely hidden while its text is empty, as
        // distributionsSection() does.
        if (section == Section::distributions && i + 1 == content->texts.size()) line->setHidden(text.isEmpty());
        innermost = line->parentWidget();
      }
      // Climbs from the changed text to the section's own widget and notes each holder once, so a
      // layout shared by several changed texts is activated a single time.
      for (QWidget* holder = innermost; holder; holder = holder->parentWidget()) {
        if (std::find(holders.begin(), holders.end(), holder) == holders.end()) holders.push_back(holder);
        if (holder == shown) break;
      }
    }
    // This waits until the loop is done, since the old texts it compares with are the ones
    // overwritten here.
    found->second.content = std::move(content);
    for (QWidget* holder : holders)
      if (QLayout* layout = holder->layout()) layout->activate();
    panel_->relayOut();
    return;
  }
  // A section with nothing to show is recorded as well, so it is not made again at each refresh.
  shownSections_[section] = ShownSection{std::move(key), std::move(content)};
  // The old lines go away with their section, so the pointers to them are dropped before
  // makeSection() registers the new ones.
  lines.clear();
  if (section == Section::distributions) distributionGrid_ = nullptr;
  // A field being typed in keeps the keyboard when its section is rebuilt around it: the seed's
  // error clears on the first keystroke, and the keys after it belong to the new field.
  QWidget* old = panel_->section(section);
  QLineEdit* typing = old ? qobject_cast<QLineEdit*>(window()->focusWidget()) : nullptr;
  // A field being edited elsewhere in the window keeps its focus and is none of this section's
  // concern.
  if (typing && !old->isAncestorOf(typing)) typing = nullptr;
  const int cursor = typing ? typing->cursorPosition() : 0;
  // The new section may be null, which leaves its place in the panel empty.
  panel_->replace(section, makeSection(section));
  if (!typing) return;
  if (auto* field = panel_->section(section)->findChild<QLineEdit*>()) {
    field->setFocus(Qt::OtherFocusReason);
    field->setCursorPosition(cursor);
  }
}

QWidget* ChainSimulatorStageView::makeSection(Section section) {
  switch (section) {
    case Section::family: return familySection();
    case Section::start: return startSection();
    case Section::current: return currentSection();
    case Section::distributions: return distributionsSection();
    case Section::actions: return actionsSection();
    case Section::status: return statusSection();
    case Section::condition: return conditionSection();
    case Section::statistics: return statisticsSection();
  }
  return nullptr;
}

QWidget* ChainSimulatorStageView::familySection() {
  const auto& label = viewModel_->familyLabel().value();
  // No text means no section. If there is a formula, it is drawn with its suffix in place of the
  // plain text.
  if (label.text.empty()) return nullptr;
  const ZelvoraWorkspaceTextLineModifier style{15.04, QFont::DemiBold, std::nullopt, std::nullopt, "Helvetica"};
  if (!label.probabilityLatex) return secondary(label.text, style);
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addStretch(1);
  layout->addWidget(platform_.formula(*label.probabilityLatex, 15.04));
  if (label.suffix) layout->addWidget(secondary(*label.suffix, style));
  layout->addStretch(1);
  return row;
}

QWidget* ChainSimulatorStageView::startSection() {
  auto* section = new QWidget;
  auto* layout = column(section, 8);
  layout->addWidget(text("Start", captionStyle));
  // These keys come back to changeStart(). The "state:" prefix keeps a state whose id is "uniform"
  // apart from the uniform start.
  ChainSimulatorStagePlatform::Options options{{"uniform", "Uniform start"}};
  // A distribution in use is offered even when none is available any more, so that the selected
  // key is among the options.
  if (inputs_.distributionAvailable || inputs_.usesDistribution) options.emplace_back("distribution", "Starting distribution");
  for (const auto& node : document_->canvasSnapshot().nodes) options.emplace_back("state:" + node.id, node.name);
  const std::string selected = inputs_.usesDistribution ? "distribution"
                               : inputs_.startStateID   ? "state:" + *inputs_.startStateID
                                                        : "uniform";
  QWidget* select = platform_.select(options, selected, "Start", [this](const std::string& key) { changeStart(key); });
  // A long state name among the options is cut within the panel instead of widening it.
  select->setSizePolicy(QSizePolicy::Ignored, select->sizePolicy().verticalPolicy());
  layout->addWidget(select);
  layout->addSpacing(8);
  layout->addWidget(text("Seed", captionStyle));
  // Records what the new field holds, which sectionKey() compares with the view model's seed.
  fieldSeed_ = viewModel_->seedText().value();
  layout->addWidget(platform_.seedField(
      viewModel_->seedText().value(), "Random",
      [this](const std::string& seed) {
        // This is set before the view model hears of the seed, so the refresh that follows finds
        // both equal and does not replace the field under the user's hands.
        fieldSeed_ = seed;
        viewModel_->setSeedText(seed);
      },
      [] {}));
  if (const auto& error = viewModel_->seedError().value()) {
    auto* line = text(*error, bodyStyle, ZelvoraPalette::accent().dark);
    line->setWordWrap(true);
    layout->addWidget(line);
  }
  return section;
}

QWidget* ChainSimulatorStageView::currentSection() {
  const std::optional<SectionTexts> content = sectionTexts(Section::current);
  if (!content) return secondary("No run yet", bodyStyle);
  auto* section = new QWidget;
  auto* layout = column(section, 4);
  auto* name = shownLine(Section::current, text(content->texts[0], {20.8, QFont::Bold, std::nullopt, std::nullopt, "Helvetica"}));
  // A long name is cut at the panel's edge instead of widening the panel.
  name->setMinimumWidth(0);
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  layout->addWidget(name);
  // The seed's line is registered after the name, as in sectionTexts().
  if (content->texts.size() > 1) layout->addWidget(shownLine(Section::current, secondary(content->texts[1], numberStyle)));
  return section;
}

QWidget* ChainSimulatorStageView::distributionsSection() {
  const std::optional<SectionTexts> content = sectionTexts(Section::distributions);
  if (!content) return nullptr;
  auto* section = new QWidget;
  auto* layout = column(section, 8);
  const std::vector<std::string>& texts = content->texts;
  std::array<QString, 3> headers;
  for (std::size_t c = 0; c < headers.size(); ++c) headers[c] = QString::fromUtf8(Display::distributionHeaders[c]);
  std::vector<QString> cells;
  // The last text is the note and not a cell. It is present even when empty, so the size is at
  // least 1 and the subtraction cannot wrap around.
  cells.reserve(texts.size() - 1);
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) cells.push_back(QString::fromStdString(texts[i]));
  distributionGrid_ = new ZelvoraSimulationDistributionGrid(std::move(headers), std::move(cells),
                                                            {captionStyle, bodyStyle, numberStyle}, Qt::white);
  // The panel gives the section at most the height the other sections leave: the table scrolls
  // within it.
  auto* rows = new WholeHeightScrollArea;
  rows->setFrameShape(QFrame::NoFrame);
  rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The grid takes the width of the scroll area, which goes with having no horizontal scroll bar.
  rows->setWidgetResizable(true);
  ZelvoraClearScrollArea::setContent(*rows, distributionGrid_);
  // The stretch gives spare height to the rows and leaves the note at its own height.
  layout->addWidget(rows, 1);
  auto* note = shownLine(Section::distributions, secondary(texts.back(), bodyStyle));
  note->setWordWrap(true);
  // Placed before it is shown: a widget without a parent shown is a window of its own, mapped on
  // the screen for a moment and then taken down, which makes the window under it draw again.
  layout->addWidget(note);
  note->setHidden(texts.back().empty());
  return section;
}

QWidget* ChainSimulatorStageView::actionsSection() {
  const auto& snapshot = simulation_->snapshot().value();
  // The buttons are all made enabled: an action missing from this list gets no button at all.
  const auto actions = Display::actions(snapshot, simulation_->condition().has_value(),
                                        simulation_->completion().has_value(), viewModel_->isBusy().value());
  if (actions.empty()) return nullptr;
  auto* section = new QWidget;
  auto* layout = column(section, 8);
  for (auto action : actions) {
    QWidget* button = platform_.button(std::string(Display::title(action)), Display::isPrimary(action), true,
                                       [this, action] {
                                         // The start settings are read when the button is pressed,
                                         // not when it is made. They are not part of this
                                         // section's key, so the button may be older than they
                                         // are.
                                         viewModel_->perform(action, simulation_,
                                                             {inputs_.startStateID, inputs_.usesDistribution});
                                       });
    button->setMinimumWidth(120);
    layout->addWidget(button, 0, Qt::AlignHCenter);
  }
  return section;
}

QWidget* ChainSimulatorStageView::statusSection() {
  // The arguments are the same as in sectionKey(), so the key and the line shown cannot disagree.
  const auto status = Display::statusText(simulation_->snapshot().value(), simulation_->condition(),
                                          viewModel_->actionError().value(), simulation_->storageError());
  if (!status) return nullptr;
  auto* line = secondary(*status, bodyStyle);
  line->setWordWrap(true);
  return line;
}

QWidget* ChainSimulatorStageView::conditionSection() {
  auto* section = new QWidget;
  auto* layout = column(section, 8);
  layout->addWidget(text("Stop when", captionStyle));
  // The kind is also the section's key, so a new kind rebuilds the section and the edit button
  // never holds an old one.
  const auto kind = viewModel_->selectedKind().value();
  layout->addWidget(platform_.conditionSelect(kind, [this](NativeSimulationConditionKind next) { changeCondition(next); }));
  if (kind != NativeSimulationConditionKind::none)
    layout->addWidget(platform_.button("Edit in Dynamics", false, true, [this, kind] { actions_.configureCondition(kind); }));
  return section;
}

QWidget* ChainSimulatorStageView::statisticsSection() {
  const std::optional<SectionTexts> content = sectionTexts(Section::statistics);
  if (!content) return nullptr;
  auto* section = new QWidget;
  auto* layout = column(section, 6);
  for (const auto& line : content->texts) {
    // Lines are registered one by one in the order of the texts, so a later report with as many
    // lines only changes their wording.
    auto* label = shownLine(Section::statistics, text(line, bodyStyle));
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  return section;
}

// --- Start and condition ---

void ChainSimulatorStageView::changeStart(const std::string& key) {
  // The end condition is copied and handed back unchanged, so choosing another start does not drop
  // it. From "state:A" the six characters of the prefix are cut, which leaves "A", and an unknown
  // key does nothing.
  const auto condition = simulation_->condition();
  if (key == "uniform") runConfigure(condition, false, std::nullopt, {});
  else if (key == "distribution") runConfigure(condition, true, std::nullopt, {});
  else if (key.starts_with("state:")) runConfigure(condition, false, key.substr(6), {});
}

void ChainSimulatorStageView::changeCondition(NativeSimulationConditionKind kind) {
  // A real condition needs its details first, so it is passed on to be configured. Only the choice
  // of none is carried out here.
  if (kind != NativeSimulationConditionKind::none) return actions_.configureCondition(kind);
  std::weak_ptr<NativeSimulationViewModel> weak = viewModel_;
  // The selection moves to none only after the change has succeeded. The view model may be gone by
  // then, hence the weak pointer.
  runConfigure(std::nullopt, inputs_.usesDistribution, inputs_.startStateID, [weak] {
    if (auto viewModel = weak.lock()) viewModel->setSelectedKind(NativeSimulationConditionKind::none);
  });
}

namespace {
// The parameters are taken by value because the coroutine outlives its caller: its frame keeps the
// copies, where references would dangle after the first suspension.
QCoro::Task<void> configureAndReport(std::function<QCoro::Task<void>()> configure,
                                     std::weak_ptr<NativeSimulationViewModel> weak,
                                     std::weak_ptr<NativeSimulationControl> simulation,
                                     std::function<void()> onSuccess) {
  try {
    // The call itself stands inside the try, so an exception thrown before there is anything to
    // await is reported too.
    auto task = configure();
    co_await std::move(task);
  } catch (...) {
    // If the view model is gone, the failure is dropped. If only the simulation is gone, the
    // report gets a null control.
    if (auto viewModel = weak.lock()) {
      const auto control = simulation.lock();
      viewModel->showActionFailure(std::current_exception(), control.get());
    }
    co_return;
  }
  // An empty callback is allowed, as changeStart() passes one. It runs outside the try, so an
  // exception of its own is not reported as a failed configuration.
  if (onSuccess) onSuccess();
}
} // namespace

void ChainSimulatorStageView::runConfigure(std::optional<NativeSimulationEndCondition> condition, bool usesDistribution,
                                           std::optional<std::string> startStateID, std::function<void()> onSuccess) {
  // Without this action nothing is started and onSuccess is not called. Otherwise the task gets
  // its own copy of the action, so it does not depend on the stage still being there.
  if (!actions_.configure) return;
  // The task runs on by itself; it holds the view model and the controller only weakly.
  configureAndReport([configure = actions_.configure, condition = std::move(condition), usesDistribution,
                      startStateID = std::move(startStateID)] { return configure(condition, usesDistribution, startStateID); },
                     viewModel_, simulation_, std::move(onSuccess));
}

} // namespace zelvora
