/*
 * Shows an overlay for setting the starting masses of a chain's states: a tray of cells, the
 * graph, a footer with the vector, the total and the bars, and a small card for the selected
 * state's mass. The editor object holds the draft; clicks, typing and the slider call it, its
 * change notice schedules refresh(), and refresh() brings the widgets in line. The hover is kept
 * here instead, as one state and the place it came from. The draft is loaded at the first show,
 * not in the constructor. Results leave through onApply and onCancel; the view does not close
 * itself.
 */
#include "ChainWorkspace/NativeChainStartingDistributionView.hpp"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "ChainPanels/ZelvoraStartingDistributionAttention.hpp"
#include "ChainPanels/ZelvoraStartingDistributionFooter.hpp"
#include "ChainPanels/ZelvoraStartingDistributionLayout.hpp"
#include "ChainPanels/ZelvoraStartingMassEditor.hpp"
#include "ChainPanels/ZelvoraStartingMassRailCell.hpp"
#include "ChainWorkspace/NativeChainStartingMassBars.hpp"
#include "ChainWorkspace/NativeChainStartingVectorRow.hpp"
#include "View/CanvasSceneView.hpp"
#include "ChainWorkspace/NativeChainToolPanelFrame.hpp"
#include "View/CanvasSceneView.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Controls/WorkspaceToolError.hpp"
#include "Dynamics/NativeChainDynamicsFade.hpp"
#include "Kit/ZelvoraClearScrollArea.hpp"
#include "Kit/ZelvoraGraphHandoff.hpp"
#include "View/CanvasSceneView.hpp"
#include "Kit/ZelvoraHandoffEffects.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceSliderStyle.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Math/ZelvoraMathEditorView.hpp"
#include "Math/ZelvoraMathInput.hpp"
#include "Shell/WorkspaceModalEscapeRegistry.hpp"
#include "View/CanvasSceneView.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"
#include "View/CanvasSceneView.hpp"

using zelvora::ChainStartingDistributionEditor;
using zelvora::ChainStartingDraft;
using zelvora::ChainStartingMass;

namespace {

// Marks a tray button with its state; eventFilter() reads it to turn the pointer's coming and
// going into a hover. A watched widget without it is passed over.
constexpr const char* stateIDProperty = "startingDistributionStateID";

// The dark colour scheme for a part of the overlay, whatever the window's appearance.
void darkScheme(QWidget* widget) {
  QPalette colours = widget->palette();
  colours.setColor(QPalette::Window, ZelvoraPalette::surface().dark);
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    colours.setColor(role, ZelvoraPalette::ink().dark);
  widget->setPalette(colours);
}

QString qt(const std::string& text) { return QString::fromStdString(text); }

// The pointer leads into the draft's own entries, so it holds until the draft changes and is not
// to be kept. Null stands both for no draft and for a state the draft does not list.
const ChainStartingDraft::Entry* entryOf(const std::optional<ChainStartingDraft>& draft, const std::string& stateID) {
  if (!draft) return nullptr;
  const auto found =
      std::find_if(draft->entries.begin(), draft->entries.end(), [&](const auto& entry) { return entry.stateId == stateID; });
  return found == draft->entries.end() ? nullptr : &*found;
}

}  // namespace

// The editor is built from graph_, not from the argument, which has been moved from by then;
// graph_ therefore has to be initialised before editor_.
NativeChainStartingDistributionView::NativeChainStartingDistributionView(
    ChainCanvasSnapshot graph, std::optional<std::vector<ChainStartingMass>> candidate,
    std::shared_ptr<zelvora::ChainWorkspaceTools> tools, NativeChainCanvasStyle style, ChainBounds graphBounds,
    std::optional<zelvora::EngineJSON> parameterOverrides, ZelvoraGraphHandoff* handoff, bool graphHiddenForHandoff,
    std::function<void(QWidget*)> onGraphReady, std::function<void(const std::vector<ChainStartingMass>&)> onApply,
    std::function<void()> onCancel, QWidget* parent, std::shared_ptr<ZelvoraFrameClock> clock)
    : QWidget(parent),
      graph_(std::move(graph)),
      style_(std::move(style)),
      graphBounds_(graphBounds),
      handoff_(handoff),
      graphHiddenForHandoff_(graphHiddenForHandoff),
      onGraphReady_(std::move(onGraphReady)),
      onApply_(std::move(onApply)),
      onCancel_(std::move(onCancel)),
      clock_(std::move(clock)),
      editor_(std::make_unique<ChainStartingDistributionEditor>(graph_, std::move(candidate), std::move(tools),
                                                                std::move(parameterOverrides))),
      reduceMotion_(ZelvoraReducedMotion::enabled()) {
  setFont(ZelvoraPalette::font(16));
  zelvoraSetInk(this, ZelvoraPalette::ink());
  setFocusPolicy(Qt::ClickFocus);
  buildCard();
  closeButton_ = new WorkspaceModalCloseButton(qt(closeLabel), QColor(Qt::white), [this] { requestDismiss(); }, this, clock_);
  closeButton_->adjustSize();
  workspaceModalEscape(this, [this] { requestDismiss(); });
  auto* applyShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  // The shortcut works while the keyboard is anywhere in the overlay, the mass field included. It
  // does not pass through the Apply button, so apply() itself tests canApply().
  applyShortcut->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(applyShortcut, &QShortcut::activated, this, [this] { apply(); });
  subscriptions_.push_back(editor_->objectWillChange().add([this] { refresh_.schedule(); }));
  if (handoff_ != nullptr) subscriptions_.push_back(handoff_->presentation.subscribe([this](const auto&) { refresh_.schedule(); }));
  refresh();
}

NativeChainStartingDistributionView::~NativeChainStartingDistributionView() {
  // No change may reach a half-destroyed view. The field is dismantled here because child widgets
  // are deleted by QWidget's destructor, after editor_, which the field's bindings read, is gone.
  subscriptions_.clear();
  if (massField_ != nullptr) ZelvoraMathInput::dismantleView(*massField_);
}

QSizeF NativeChainStartingDistributionView::cardSize(QSizeF available) { return ZelvoraStartingDistributionLayout::stageSize(available); }

// Turns the slider's percentage into a mass with two decimals: 37.4 rounds to 37 and gives "0.37",
// 100 gives "1.00". to_chars writes a point in every locale and no final null, hence the length
// passed below.
QString NativeChainStartingDistributionView::sliderText(double value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, std::round(value) / 100, std::chars_format::fixed, 2);
  return QString::fromLatin1(text, int(written.ptr - text));
}

// --- Building ---

void NativeChainStartingDistributionView::buildCard() {
  card_ = new QWidget(this);
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  tray_ = new QScrollArea;
  tray_->setFrameShape(QFrame::NoFrame);
  tray_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tray_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tray_->setWidgetResizable(true);
  tray_->viewport()->setAutoFillBackground(false);
  // The tray is no stop of the keyboard itself: Tab goes from cell to cell.
  tray_->setFocusPolicy(Qt::NoFocus);
  tray_->viewport()->installEventFilter(this);
  trayRow_ = new QWidget;
  trayRow_->setAutoFillBackground(false);
  auto* trayLayout = new QHBoxLayout(trayRow_);
  trayLayout->setContentsMargins(0, 0, 0, 16);
  trayLayout->setSpacing(8);
  // The two stretches keep a short row in the middle of the tray; refreshTray() puts the cells
  // between them.
  trayLayout->addStretch(1);
  trayLayout->addStretch(1);
  ZelvoraClearScrollArea::setContent(*tray_, trayRow_);
  darkScheme(tray_);
  column->addWidget(tray_);

  graphArea_ = new QWidget;
  graphArea_->setMinimumHeight(160);
  // The area has no layout: the filter gives the graph view its size and places the mass card on
  // each resize.
  graphArea_->installEventFilter(this);
  graphView_ = minigraph().makeView(graphArea_);
  column->addWidget(graphArea_, 1);
  // The graph is fitted by its states alone: an outer state's loop and label, and an outer edge's
  // label, reach past the area into the gaps by the tray and the footer. The drawing is shown
  // from the whole overlay, beneath the card, so nothing cuts it at the area's edge.
  graphView_->setDrawingHost(this);

  vectorHolder_ = new QWidget;
  auto* vectorLayout = new QHBoxLayout(vectorHolder_);
  vectorLayout->setContentsMargins(0, 0, 0, 0);
  totalHolder_ = new QWidget;
  auto* totalLayout = new QHBoxLayout(totalHolder_);
  totalLayout->setContentsMargins(0, 0, 0, 0);
  bars_ = new NativeChainStartingMassBars([this](const std::string& id, bool hovering) { setHover(id, HoverSource::bar, hovering); },
                                          [this](const std::string& id) { select(id, false); }, nullptr, clock_);
  footer_ = new ZelvoraStartingDistributionFooter([this] { return vectorHolder_; }, [this] { return totalHolder_; },
                                                  [this] { return bars_; });
  darkScheme(footer_);
  column->addWidget(footer_);

  errorLine_ = new WorkspaceToolError(QString());
  column->addWidget(errorLine_, 0, Qt::AlignHCenter);

  actions_ = new QWidget;
  auto* actionsRow = new QHBoxLayout(actions_);
  actionsRow->setContentsMargins(0, 0, 0, 0);
  actionsRow->setSpacing(8);
  // Cancel reports straight to the owner; the close button, Escape and a click on the backdrop
  // first ask the editor through requestDismiss().
  cancel_ = NativeChainToolPanelFrame::actionButton(QStringLiteral("Cancel"), false, [this] {
    if (onCancel_) onCancel_();
  });
  apply_ = NativeChainToolPanelFrame::actionButton(QStringLiteral("Apply"), true, [this] { apply(); });
  cancelAttention_ = new ZelvoraStartingDistributionAttention(cancel_, *editor_->attention(), false, reduceMotion_, nullptr, clock_);
  applyAttention_ = new ZelvoraStartingDistributionAttention(apply_, *editor_->attention(), true, reduceMotion_, nullptr, clock_);
  actionsRow->addStretch(1);
  actionsRow->addWidget(cancelAttention_, 0, Qt::AlignVCenter);
  actionsRow->addWidget(applyAttention_, 0, Qt::AlignVCenter);
  actionsRow->addStretch(1);
  column->addWidget(actions_);
}

NativeChainToolMinigraph NativeChainStartingDistributionView::minigraph() const {
  const auto& preview = *editor_->previewGraph();
  NativeChainToolMinigraph input{preview ? *preview : graph_, graphBounds_, style_};
  input.selectedID = *editor_->selectedID();
  input.hoveredID = graphHoveredID();
  input.usesNodeIllumination = true;
  // The graph view is given a fresh set of values and handlers on each refresh. The method is
  // const for its reading, while the handlers it stores change the hover and the selection, hence
  // the cast.
  auto* self = const_cast<NativeChainStartingDistributionView*>(this);
  input.onNodeHover = [self](const std::optional<std::string>& id) { self->nodeHover(id); };
  input.onNodeClick = [self](const std::string& id) { self->select(id, true); };
  input.onViewReady = [self](NativeChainToolMinigraphView* view) {
    if (self->onGraphReady_) self->onGraphReady_(view);
  };
  return input;
}

// --- Following the editor ---

void NativeChainStartingDistributionView::refresh() {
  const bool hasDraft = editor_->draft()->has_value();
  tray_->setVisible(hasDraft);
  footer_->setVisible(hasDraft);
  if (!hasDraft) graphArea_->hide();
  if (hasDraft) {
    refreshTray();
    refreshFooter();
  }
  refreshGraph();
  // The graph area shows once the tray and the footer have their sizes and the graph its draft's
  // drawing: the graph is then drawn once, at the place it keeps.
  if (hasDraft) graphArea_->show();
  // The mass card is placed by the graph area's size, so it comes after the area has been shown.
  refreshMassEditor();
  const std::string& error = *editor_->error();
  errorLine_->setText(qt(error));
  errorLine_->setVisible(!error.empty());
  apply_->setEnabled(editor_->canApply());
  cancelAttention_->setTrigger(*editor_->attention());
  applyAttention_->setTrigger(*editor_->attention());
  // The graph and the error line are left out of this fade; the graph's drawing follows
  // graphHiddenForHandoff_ in refreshGraph().
  const double chrome = ZelvoraHandoffEffects::opacity(handoff_, ZelvoraHandoffEffects::Channel::interface);
  for (QWidget* faded : {static_cast<QWidget*>(tray_), footer_, actions_, static_cast<QWidget*>(closeButton_)})
    if (faded != nullptr) nativeChainDynamicsFade(faded, chrome);
  // The scroll comes last, when the tray's cells are up to date. Comparing request numbers instead
  // of states lets a second click on the same node scroll the tray again.
  if (trayRevealRequest_ != revealedRequest_) revealTrayCell();
}

void NativeChainStartingDistributionView::refreshTray() {
  const std::vector<ChainStartingDraft::Entry>& entries = (*editor_->draft())->entries;
  std::vector<std::string> order;
  for (const auto& entry : entries) order.push_back(entry.stateId);
  auto* layout = static_cast<QHBoxLayout*>(trayRow_->layout());
  // Buttons are remade when the states or their order change, not when a mass does, so typing a
  // mass leaves them in place.
  const bool rebuilt = order != trayOrder_;
  if (rebuilt) {
    // The cells are made in the hidden row and shown with it: each widget shown in a row on
    // screen would lay out the whole row again and ask the display where the pointer is.
    trayRow_->hide();
    for (auto& [id, cell] : trayCells_) delete cell.button;
    trayCells_.clear();
    trayOrder_ = order;
    // Deleting a button takes it out of the layout, so just the two stretches remain: item 0 is
    // the leading one and the cells go in from 1.
    int index = 1;
    for (const auto& entry : entries) {
      WorkspacePrimitiveButton* button = WorkspacePlainButtonStyle{}.makeBody([this, id = entry.stateId] { select(id, false); });
      button->setProperty(stateIDProperty, qt(entry.stateId));
      button->setAccessibleName(qt(entry.stateName));
      button->installEventFilter(this);
      layout->insertWidget(index++, button, 0, Qt::AlignVCenter);
      // Shown with the row below, not on a later turn as a widget added to a shown row is: the
      // tray takes its height from the cells, and the graph area under it its place, before the
      // hand-off reads where the graph lies.
      button->show();
      trayCells_[entry.stateId] = {button, nullptr, {}};
    }
  }
  const std::optional<std::string>& selected = *editor_->selectedID();
  for (const auto& entry : entries) {
    TrayCell& cell = trayCells_.at(entry.stateId);
    const bool isZero = entry.valid && entry.numerator == "0";
    const bool emphasized = selected == entry.stateId || hoveredID_ == entry.stateId || !entry.valid;
    // A key of all that the cell draws. The null characters keep the parts apart: name "A1" with
    // mass "2" and name "A" with mass "12" would otherwise read the same.
    std::string shown = entry.stateName + '\0' + entry.latex + '\0' + (isZero ? "0" : "1") + (emphasized ? "1" : "0") +
                        (entry.valid ? "1" : "0");
    // An unchanged cell is kept, so a moving hover sets the formulas of at most the cells it
    // leaves and enters, not of the whole tray.
    if (shown == cell.shown) continue;
    cell.shown = std::move(shown);
    delete cell.cell;
    const std::string latex = entry.latex.empty() ? "\\phantom{0}" : entry.latex;
    // The maker refers to the local latex, so it has to run within this pass of the loop.
    cell.cell = new ZelvoraStartingMassRailCell(qt(entry.stateName), isZero, emphasized, [&latex]() -> QWidget* {
      ZelvoraMathDisplay::Configuration configuration;
      configuration.latex = latex;
      configuration.fontSize = 15;
      configuration.katexScale = 1.21;
      return new ZelvoraMathDisplay(std::move(configuration));
    });
    cell.cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    zelvoraSetInk(cell.button, entry.valid ? ZelvoraPalette::ink() : ZelvoraPalette::accent());
    cell.button->addLabel(cell.cell);
    cell.cell->show();
  }
  if (rebuilt) trayRow_->show();
  tray_->setFixedHeight(trayRow_->sizeHint().height());
}

void NativeChainStartingDistributionView::refreshFooter() {
  const ChainStartingDraft& draft = **editor_->draft();
  // A hover also leads here, so the row and the total are remade only when their own content
  // changes, and the widget under the pointer survives.
  if (!vectorEntries_ || *vectorEntries_ != draft.entries) {
    vectorEntries_ = draft.entries;
    delete vector_;
    vector_ = new NativeChainStartingVectorRow(
        draft.entries, [this](const std::string& id) { select(id, false); },
        [this](const std::string& id, bool hovering) { setHover(id, HoverSource::vector, hovering); });
    vectorHolder_->layout()->addWidget(vector_);
  }
  if (total_ == nullptr || totalLatex_ != draft.totalLatex) {
    totalLatex_ = draft.totalLatex;
    delete total_;
    WorkspacePrimitiveButton* total = WorkspacePlainButtonStyle{}.makeBody([this] { editor_->clearSelection(); });
    total->addLabel(NativeChainStartingVectorRow::formula(draft.totalLatex));
    total_ = total;
    totalHolder_->layout()->addWidget(total_);
  }
  bars_->setEntries(draft.entries);
  bars_->setHoveredID(hoveredID_);
}

void NativeChainStartingDistributionView::refreshGraph() {
  minigraph().updateView(*graphView_);
  if (CanvasSceneView* drawing = graphView_->painter()) nativeChainDynamicsFade(drawing, graphHiddenForHandoff_ ? 0 : 1);
}

void NativeChainStartingDistributionView::refreshMassEditor() {
  const std::optional<ChainStartingDraft::Entry> entry = editor_->selectedEntry();
  QWidget* leaving = nullptr;
  // For the same state the card is kept and updated in place, so typing does not lose the field.
  // Otherwise the pointers are cleared before the old field is dismantled, so code reached from
  // there finds no card.
  if (!entry || massEditorState_ != entry->stateId) {
    leaving = std::exchange(massEditor_, nullptr);
    ZelvoraMathEditorView* leavingField = std::exchange(massField_, nullptr);
    massSlider_ = nullptr;
    massEditorState_.reset();
    if (leaving != nullptr) ZelvoraMathInput::dismantleView(*leavingField);
  }
  // The card that leaves goes once the next one is made. The field may be the very widget whose
  // commit led here: it goes on a later turn. The keyboard in it (its state's mass left with Tab
  // for the next state's) goes straight to the next card's mass; hidden with the keyboard in it,
  // the card would hand the keyboard to the control after it first.
  const auto retire = [this, leaving] {
    if (leaving == nullptr) return;
    if (massField_ != nullptr && leaving->isAncestorOf(QApplication::focusWidget())) massField_->setFocus(Qt::OtherFocusReason);
    leaving->hide();
    leaving->deleteLater();
  };
  if (!entry) {
    retire();
    return;
  }

  ZelvoraMathInput input;
  // The entry is read afresh at each call, since the draft may have changed after the field got
  // the binding. An implicit zero shows as an empty field, not as a 0.
  const auto shownText = [this]() -> std::u16string {
    const std::optional<ChainStartingDraft::Entry> selected = editor_->selectedEntry();
    if (!selected || selected->implicitZero) return u"";
    return qt(selected->latex).toStdU16String();
  };
  // Every assignment of the editor publishes, so only a real change is written back: the field
  // hears its own values again on the next update.
  input.latex = {shownText, [this, shownText](const std::u16string& text) {
                   if (text != shownText()) editor_->setMass(QString::fromStdU16String(text).toStdString());
                 }};
  input.isFocused = ZelvoraBinding<bool>{[this] { return *editor_->fieldFocused(); },
                                         [this](const bool& focused) {
                                           if (focused != *editor_->fieldFocused()) editor_->fieldFocused() = focused;
                                         }};
  input.fontSize = 15;
  std::vector<std::u16string> names;
  for (const std::string& name : editor_->parameterNames()) names.push_back(qt(name).toStdU16String());
  input.parameterNames = std::move(names);
  input.accessibilityLabel = QStringLiteral("Selected starting mass");
  // Each edit has already gone to the editor through the latex binding, so commit and cancel alike
  // have just the selection to end.
  input.onCommit = [this](const std::u16string&) { editor_->clearSelection(); };
  input.onCancel = [this] { editor_->clearSelection(); };
  input.onError = [](const std::u16string& message) { ZelvoraMathDisplay::logError(QString::fromStdU16String(message).toStdString()); };

  // The visual mass is scaled by 100 for the slider: 0.25 stands at 25, and a move to 40 writes
  // "0.40", replacing a fraction or formula typed before.
  WorkspaceCanvasSlider slider{.value = entry->visualMass * 100,
                               .onChange = [this](double value) { editor_->setMass(sliderText(value).toStdString()); },
                               .minimum = 0,
                               .maximum = 100,
                               .step = 1,
                               .style = ZelvoraWorkspaceSliderStyle::standard(),
                               .onEditingChanged = [](bool) {},
                               .coalescesContinuousChanges = false,
                               .showsValue = true};

  // The two makers set massField_ and massSlider_ on the way; both are used right below, so they
  // must have run by the time the card is constructed.
  if (massEditor_ == nullptr) {
    massEditorState_ = entry->stateId;
    massEditor_ = new ZelvoraStartingMassEditor(
        qt(entry->stateName),
        [&] {
          massField_ = input.makeView();
          return static_cast<QWidget*>(massField_);
        },
        [&] {
          massSlider_ = new WorkspaceCanvasSliderControl(nullptr, clock_);
          massSlider_->setAccessibleName(QStringLiteral("Selected starting mass slider"));
          return static_cast<QWidget*>(massSlider_);
        },
        graphArea_);
    massEditor_->setFixedWidth(180);
    massEditor_->show();
    massEditor_->raise();
  }
  // The card's appearance: the field's own window colour is its clear background, which reads as
  // darker than any ink.
  input.updateView(*massField_, {zelvoraIsDarkAppearance(massEditor_), massField_->isEnabled()});
  massSlider_->apply(slider);
  // The card is measured once the field and the slider have their values, since its height can
  // follow them, and then placed. The old card retires last, when the new field is there to take
  // the keyboard.
  editorSize_ = QSizeF(180, massEditor_->sizeHint().height());
  placeMassEditor();
  retire();
}

void NativeChainStartingDistributionView::placeMassEditor() {
  if (massEditor_ == nullptr || !massEditorState_) return;
  std::optional<ChainCanvasSnapshot::Node> anchor;
  for (const ChainCanvasSnapshot::Node& node : graph_.nodes)
    if (node.id == *massEditorState_) anchor = node;
  // A state that is not in graph_ leaves the anchor empty, and the layout is asked for a centre
  // all the same. With the centre at x = 300 the 180-point card runs from 210 to 390.
  const QPointF centre = ZelvoraStartingDistributionLayout::panelPlacement(anchor, graphBounds_, graph_.nodeRadius, editorSize_,
                                                                          QSizeF(graphArea_->size()));
  massEditor_->setGeometry(QRectF(centre - QPointF(editorSize_.width() / 2, editorSize_.height() / 2), editorSize_).toRect());
}

void NativeChainStartingDistributionView::revealTrayCell() {
  // The request is marked as done even if no cell is found, so it is not tried again on every
  // refresh.
  revealedRequest_ = trayRevealRequest_;
  if (!trayRevealID_) return;
  const auto found = trayCells_.find(*trayRevealID_);
  if (found == trayCells_.end()) return;
  QScrollBar* bar = tray_->horizontalScrollBar();
  const QRect cell = found->second.button->geometry();
  const int visible = tray_->viewport()->width();
  int target = bar->value();
  // The tray moves by the least that shows the whole cell. With 300 points visible from 100, a
  // cell from 380 to 440 gives 440 - 300 = 140, and one starting at 40 gives 40; right() is the
  // last pixel inside, hence the + 1.
  if (cell.left() < target)
    target = cell.left();
  else if (cell.right() + 1 > target + visible)
    target = cell.right() + 1 - visible;
  target = std::clamp(target, bar->minimum(), bar->maximum());
  if (target == bar->value()) return;
  if (reduceMotion_) {
    bar->setValue(target);
    return;
  }
  // Replacing the animation deletes one that is still running, so two do not drive the bar
  // together.
  trayScroll_ = std::make_unique<QVariantAnimation>();
  trayScroll_->setStartValue(bar->value());
  trayScroll_->setEndValue(target);
  trayScroll_->setDuration(350);
  trayScroll_->setEasingCurve(QEasingCurve::InOutCubic);
  QObject::connect(trayScroll_.get(), &QVariantAnimation::valueChanged, bar, [bar](const QVariant& value) { bar->setValue(value.toInt()); });
  trayScroll_->start();
}

// --- Actions ---

void NativeChainStartingDistributionView::requestDismiss() {
  // The editor can refuse, and then onCancel is not called and the overlay stays.
  if (editor_->requestDismiss() && onCancel_) onCancel_();
}

void NativeChainStartingDistributionView::apply() {
  if (!editor_->canApply()) return;
  if (const std::optional<std::vector<ChainStartingMass>> masses = editor_->apply(); masses && onApply_) onApply_(*masses);
}

void NativeChainStartingDistributionView::select(const std::string& stateID, bool reveal) {
  // A selection the editor turns down does not scroll. The refresh is scheduled here too, so the
  // scroll does not wait for the editor to publish a change.
  if (!editor_->select(stateID) || !reveal) return;
  trayRevealID_ = stateID;
  ++trayRevealRequest_;
  refresh_.schedule();
}

// Qt passes Tab from a child up through its parents, so the overlay can turn it into a step
// between states while the keyboard is in the mass field. With states A, B and C, Tab in B's field
// selects C and Shift+Tab selects A; Tab at C or Shift+Tab at A moves the focus in the usual way.
bool NativeChainStartingDistributionView::focusNextPrevChild(bool next) {
  const std::optional<std::string>& selected = *editor_->selectedID();
  QWidget* focus = QApplication::focusWidget();
  if (!selected || massField_ == nullptr || focus == nullptr || (focus != massField_ && !massField_->isAncestorOf(focus)) ||
      !editor_->draft()->has_value())
    return QWidget::focusNextPrevChild(next);
  const std::vector<ChainStartingDraft::Entry>& entries = (*editor_->draft())->entries;
  const auto at = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.stateId == *selected; });
  if (at == entries.end() || (next ? std::next(at) == entries.end() : at == entries.begin()))
    return QWidget::focusNextPrevChild(next);
  // The tray scrolls to the state, whose mass takes the keyboard as a selection gives it.
  select((next ? std::next(at) : std::prev(at))->stateId, true);
  return true;
}

void NativeChainStartingDistributionView::setGraphHiddenForHandoff(bool hidden) {
  if (hidden == graphHiddenForHandoff_) return;
  graphHiddenForHandoff_ = hidden;
  refreshGraph();
}

// --- Hover ---

void NativeChainStartingDistributionView::setHover(const std::string& stateID, HoverSource source, bool hovering) {
  // Both the state and the place have to match for an exit to count: when the pointer enters bar B
  // before the tray reports leaving A, the hover stays on B. Hovers are not part of the editor, so
  // the refresh is scheduled here.
  if (hovering) {
    hoveredID_ = stateID;
    hoverSource_ = source;
  } else if (hoveredID_ == stateID && hoverSource_ == source) {
    // A late exit from one place never erases a newer hover elsewhere.
    hoveredID_.reset();
    hoverSource_.reset();
  } else {
    return;
  }
  refresh_.schedule();
}

void NativeChainStartingDistributionView::nodeHover(const std::optional<std::string>& stateID) {
  // The graph reports an exit without naming a state, so the source alone decides whether the
  // hover is its own to clear.
  if (stateID) {
    hoveredID_ = stateID;
    hoverSource_ = HoverSource::node;
  } else if (hoverSource_ == HoverSource::node) {
    hoveredID_.reset();
    hoverSource_.reset();
  } else {
    return;
  }
  refresh_.schedule();
}

std::optional<std::string> NativeChainStartingDistributionView::graphHoveredID() const {
  // A hover that began on a node came from the graph, so it is not sent back to it; one from the
  // tray, the vector or a bar is, unless its entry is marked missing.
  if (hoverSource_ == HoverSource::node || !hoveredID_) return std::nullopt;
  const ChainStartingDraft::Entry* entry = entryOf(*editor_->draft(), *hoveredID_);
  if (entry == nullptr || entry->missing) return std::nullopt;
  return hoveredID_;
}

WorkspacePrimitiveButton* NativeChainStartingDistributionView::trayButton(const std::string& stateID) const {
  const auto found = trayCells_.find(stateID);
  return found == trayCells_.end() ? nullptr : found->second.button;
}

bool NativeChainStartingDistributionView::trayCellEmphasized(const std::string& stateID) const {
  const auto found = trayCells_.find(stateID);
  return found != trayCells_.end() && found->second.cell != nullptr &&
         static_cast<const ZelvoraStartingMassRailCell*>(found->second.cell)->emphasized();
}

// --- Events ---

void NativeChainStartingDistributionView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Loading once keeps the draft when the overlay is hidden and shown again. refresh() is called
  // directly, so the widgets follow the loaded draft in this same turn.
  if (prepared_) return;
  prepared_ = true;
  editor_->load();
  refresh();
}

void NativeChainStartingDistributionView::place() {
  const QSizeF card = cardSize(QSizeF(size()));
  // A negative size is cut to 0. An 800-point card in a 1000-point overlay starts at x = 100.
  const QSizeF shown(std::max(card.width(), 0.0), std::max(card.height(), 0.0));
  card_->setGeometry(QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown).toRect());
  closeButton_->move(width() - 24 - closeButton_->width(), 24);
  closeButton_->raise();
}

void NativeChainStartingDistributionView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void NativeChainStartingDistributionView::mousePressEvent(QMouseEvent* event) {
  // The transparent backdrop: a click beside everything else asks to close.
  if (event->button() == Qt::LeftButton) {
    // A press that no child accepts climbs to its parents, so empty parts of the card count as the
    // backdrop too.
    requestDismiss();
    return;
  }
  QWidget::mousePressEvent(event);
}

void NativeChainStartingDistributionView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    requestDismiss();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool NativeChainStartingDistributionView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == graphArea_ && event->type() == QEvent::Resize) {
    graphView_->setGeometry(graphArea_->rect());
    placeMassEditor();
  } else if ((watched == graphArea_ || watched == tray_->viewport()) && event->type() == QEvent::MouseButtonPress) {
    // The graph and the tray take their clicks; they never reach the backdrop.
    return true;
  } else if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
    // The graph area and the viewport have no such property, so their own enter and leave events
    // change no hover.
    const QVariant stateID = watched->property(stateIDProperty);
    if (stateID.isValid()) setHover(stateID.toString().toStdString(), HoverSource::tray, event->type() == QEvent::Enter);
  }
  return QWidget::eventFilter(watched, event);
}
