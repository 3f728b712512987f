/*
 * Builds the controls that float over the canvas once, in the constructor, and afterwards moves
 * and updates those same widgets. Data flows one way: setState stores the new state, follow pushes
 * it into the menus, the Simulate button and the Analyze chain dimming, and layOut computes
 * positions from the area's size and the current lift of the bottom-right pair. The ticker repeats
 * layOut while that lift is animated, and the event filter repeats it when the area changes.
 * Clicks leave through the functions in Actions. Both follow and layOut use the controls without
 * null checks, so they may run only after the constructor has made them.
 */
#include "ChainWorkspace/NativeChainCanvasToolbar.hpp"

#include "ChainWorkspace/NativeChainAnalysisSymbol.hpp"
#include "ChainWorkspace/NativeChainSimulateIcon.hpp"
#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceCanvasButtonStyle.hpp"
#include "Controls/WorkspaceExpandingCanvasMenu.hpp"
#include "Controls/WorkspaceThemePicker.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"

#include <QBoxLayout>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace {

// The rows at the top right step by this height plus spacing. The fixed offsets there and
// rapidClosedInset agree with it: 12 + 34 + 8 = 54.
constexpr double buttonHeight = 34;
constexpr QSizeF iconLauncher{42, 34};

QWidget* iconLabel(const QString& name) {
  auto* icon = new WorkspaceAssetIcon(name);
  icon->setFixedSize(18, 18);
  return icon;
}

}  // namespace

NativeChainCanvasToolbar::NativeChainCanvasToolbar(QWidget* area, Actions actions, State state, std::shared_ptr<ZelvoraFrameClock> clock)
    : QObject(area),
      area_(area),
      actions_(std::move(actions)),
      state_(std::move(state)),
      clock_(clock),
      ticker_(clock, [this] { layOut(); }, [this](double now) { return lift_.isRunning(now); }) {
  // Wraps an action so that an empty one makes a click do nothing; calling an empty std::function
  // would throw. The inner lambda copies the action and so does not depend on the reference it was
  // given.
  const auto call = [](const std::function<void()>& action) {
    return [action] {
      if (action) action();
    };
  };
  clear_ = launcherButton("Clear", "clear", std::nullopt, true, false, actions_.clear);
  workspaceSwitchItem(clear_, "canvas-clear", WorkspaceSwitchInk::stationary);
  export_ = launcherButton("Export", "export", std::nullopt, true, false, actions_.exportChain);
  workspaceSwitchItem(export_, "canvas-export", WorkspaceSwitchInk::stationary);
  // Fit is made without launcherButton because it has no modal id: a click runs the action and
  // begins no focus session.
  fit_ = WorkspaceCanvasButtonStyle{std::nullopt, buttonHeight, true, false}.makeBody("Fit", call(actions_.fit), nullptr, area, clock);
  workspaceSwitchItem(fit_, "canvas-fit", WorkspaceSwitchInk::stationary);

  // The caller's binding is used when it can both read and write. With either half missing, the
  // pair is replaced as a whole by one over themePickerVisible_, so reads and writes cannot end up
  // in different places.
  ZelvoraBinding<bool> pickerVisible = actions_.themePickerVisible;
  if (!pickerVisible.get || !pickerVisible.set)
    pickerVisible = {[this] { return themePickerVisible_; }, [this](const bool& visible) { themePickerVisible_ = visible; }};
  theme_ = new WorkspaceThemePicker(actions_.themePreference, std::move(pickerVisible), area, clock);
  workspaceSwitchItem(theme_, "canvas-theme", WorkspaceSwitchInk::stationary);
  builder_ = launcherButton("Builder", "builder", std::nullopt, true, true, actions_.builder);
  workspaceSwitchItem(builder_, "canvas-builder", WorkspaceSwitchInk::stationary);
  dynamics_ = launcherButton("Dynamics", "dynamics", std::nullopt, true, false, actions_.dynamics);
  workspaceSwitchItem(dynamics_, "canvas-calculation", WorkspaceSwitchInk::content);

  auto* simulateLabel = new QWidget;
  auto* row = new QHBoxLayout(simulateLabel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  // Kept in a member because follow sets its held look on each state change; the rest of the label
  // is not touched again.
  simulateIcon_ = new NativeChainSimulateIcon(false, nullptr, clock);
  simulateIcon_->setFixedSize(34, 22);
  row->addWidget(simulateIcon_, 0, Qt::AlignVCenter);
  auto* simulateTitle = new ZelvoraWorkspaceTextLine("Simulate", {16, QFont::Normal, 16});
  simulateTitle->setColor(ZelvoraPalette::ink());
  row->addWidget(simulateTitle, 0, Qt::AlignVCenter);
  simulate_ = launcherButton("Simulate", "simulator", std::nullopt, false, false, actions_.simulate, simulateLabel);
  simulate_->setAccessibleName("Simulate");
  workspaceSwitchItem(simulate_, "canvas-simulate", WorkspaceSwitchInk::content);

  analyze_ = launcherButton("Analyze chain", "analysis", 42, false, false, actions_.analyze, new NativeChainAnalysisSymbol);
  analyze_->setAccessibleName("Analyze chain");
  // A view takes one effect: the switch item's own dims the button.
  workspaceSwitchItem(analyze_, "canvas-analysis", WorkspaceSwitchInk::content);
  matrix_ = launcherButton("Matrix", "matrix", std::nullopt, true, false, actions_.matrix);
  workspaceSwitchItem(matrix_, "canvas-matrix", WorkspaceSwitchInk::content);

  // Makes the two icon menus, which share size, closing action and launcher style and differ in
  // icon, name, callbacks and height. This lambda may capture by reference as it is called only
  // inside the constructor. The factories it hands over copy their captures instead, open and
  // panel included, so they can run after the constructor's locals are gone. A missing panel
  // function yields an empty widget, not a null pointer.
  const auto iconMenu = [&](const char* icon, const char* accessibility, const std::function<void()>& open,
                            const std::function<QWidget*()>& panel, std::optional<double> height) {
    return new WorkspaceExpandingCanvasMenu(
        false, iconLauncher, 286, height, false, true, call(actions_.closeTool),
        [=] {
          ZelvoraWorkspaceCanvasButton* launcher =
              WorkspaceCanvasButtonStyle{42, buttonHeight, false, false}.makeBody(QString(), call(open), iconLabel(icon), nullptr, clock);
          launcher->setAccessibleName(accessibility);
          return launcher;
        },
        [panel] { return panel ? panel() : new QWidget; }, area, clock);
  };
  settings_ = iconMenu("gear", "Graph settings", actions_.openSettings, actions_.settingsPanel, std::nullopt);
  workspaceSwitchItem(settings_, "canvas-settings", WorkspaceSwitchInk::stationary);
  colors_ = iconMenu("paintbrush", "Graph colors", actions_.openColors, actions_.colorsPanel, 224.0);
  workspaceSwitchItem(colors_, "canvas-colors", WorkspaceSwitchInk::stationary);
  // Unlike the icon menus, this one has a text launcher 116 points wide and gets no closing
  // action.
  rapid_ = new WorkspaceExpandingCanvasMenu(
      false, QSizeF(116, buttonHeight), 164, 158.0, true, false, nullptr,
      [this, call, clock] {
        return WorkspaceCanvasButtonStyle{116, buttonHeight, true, false}.makeBody("Rapid Edge", call(actions_.openRapidEdge), nullptr,
                                                                                  nullptr, clock);
      },
      [this] { return actions_.rapidEdgePanel ? actions_.rapidEdgePanel() : new QWidget; }, area, clock);
  workspaceSwitchItem(rapid_, "canvas-rapid", WorkspaceSwitchInk::stationary);

  // Starts at rest in the inset for the initial state, so a toolbar created with Rapid Edge open
  // shows no lift animation.
  lift_.jumpTo(state_.rapidEdgeOpen ? rapidOpenInset : rapidClosedInset);
  area->installEventFilter(this);
  follow();
  layOut();
  // Qt leaves a child hidden when it is added to a parent that is already visible, so each control
  // is shown explicitly. This comes after layOut, so that they first appear in their places.
  for (QWidget* control : std::initializer_list<QWidget*>{clear_, export_, fit_, theme_, builder_, dynamics_, simulate_, analyze_, matrix_,
                                                          rapid_, settings_, colors_})
    control->show();
}

NativeChainCanvasToolbar::~NativeChainCanvasToolbar() {
  // area_ is a QPointer and reads as null once the area has been destroyed.
  if (area_) area_->removeEventFilter(this);
}

// Makes a button that opens a modal. The focus session begins before the action runs, and it
// begins even when the action is empty. With a drawn label and no given width, the minimum width
// is the label's plus 26: a label 102 wide gives 128. Analyze chain passes 42 and skips that step.
ZelvoraWorkspaceCanvasButton* NativeChainCanvasToolbar::launcherButton(const QString& title, const QString& modalID,
                                                                      std::optional<double> width, bool typography, bool beta,
                                                                      const std::function<void()>& action, QWidget* label) {
  ZelvoraWorkspaceCanvasButton* button = WorkspaceCanvasButtonStyle{width, buttonHeight, typography, beta}.makeBody(
      title,
      [this, modalID, action] {
        beginSession(modalID);
        if (action) action();
      },
      label, area_, clock_);
  // A drawn label leaves the width to the caller: the label's own with the text buttons' padding.
  if (label != nullptr && !width) button->setMinimumWidth(label->sizeHint().width() + 26);
  workspaceModalLauncher(button, modalID);
  return button;
}

// The same id serves as both arguments, matching the id under which launcherButton registers the
// button. Without a registry in the area's environment nothing happens.
void NativeChainCanvasToolbar::beginSession(const QString& modalID) {
  if (auto* registry = WorkspaceModalFocusRegistry::environmentValue(area_)) registry->beginSession(modalID, modalID);
}

// The check for emptiness is needed because std::all_of is true for an empty range, which would
// show the button as ready without any rows. One invalid row among many is enough to dim it.
double NativeChainCanvasToolbar::analyzeOpacity(const std::vector<zelvora::ChainWorkspaceProbabilityRow>& rows) {
  const bool ready = !rows.empty() && std::all_of(rows.begin(), rows.end(), [](const auto& row) { return row.valid; });
  return ready ? 1 : dimmedAnalyzeOpacity;
}

double NativeChainCanvasToolbar::shownAnalyzeOpacity() const {
  return WorkspaceSwitchLiveInk::of(analyze_)->restingOpacity();
}

double NativeChainCanvasToolbar::bottomRightInset() const { return lift_.value(clock_->mediaTime()); }

// The Rapid Edge flags are compared before state_ is overwritten, since afterwards the old value
// is lost. Only a change of that flag moves the lift; follow and layOut run on every call.
void NativeChainCanvasToolbar::setState(State state) {
  const bool rapidChanged = state.rapidEdgeOpen != state_.rapidEdgeOpen;
  state_ = std::move(state);
  if (rapidChanged) {
    const double target = state_.rapidEdgeOpen ? rapidOpenInset : rapidClosedInset;
    if (ZelvoraReducedMotion::enabled()) {
      lift_.jumpTo(target);
    } else {
      // The lift takes 0.22 seconds on the clock's media time, the same time bottomRightInset
      // reads. The ticker must be started here, because it is what calls layOut for the frames in
      // between.
      lift_.animateTo(target, clock_->mediaTime(), liftSeconds, ZelvoraReducedMotion::easeCurve());
      ticker_.run();
    }
  }
  follow();
  layOut();
}

// An empty toolID equals neither name, so both icon menus close; as toolID holds one value, at
// most one of them is open. Simulate is disabled while the simulator animates, but its icon stays
// held for as long as the simulator is visible. Analyze chain changes its opacity here and not its
// enabled state.
void NativeChainCanvasToolbar::follow() {
  const bool settingsOpen = state_.toolID == "settings";
  const bool colorsOpen = state_.toolID == "colors";
  settings_->setOpen(settingsOpen);
  colors_->setOpen(colorsOpen);
  rapid_->setOpen(state_.rapidEdgeOpen);
  simulate_->setEnabled(!state_.simulatorAnimating);
  simulateIcon_->setHeld(state_.simulatorAnimating || state_.simulatorVisible);
  WorkspaceSwitchLiveInk::of(analyze_)->setRestingOpacity(analyzeOpacity(state_.probabilityRows));
}

void NativeChainCanvasToolbar::layOut() {
  if (!area_) return;
  const double width = area_->width();
  const double height = area_->height();
  const auto place = [](QWidget* widget, double x, double y) {
    // The minimum size counts as well as the hint, because launcherButton gives Simulate its width
    // through the minimum. sizeOf uses the same rule, so a position computed from it fits the size
    // set here.
    const QSize size = widget->sizeHint().expandedTo(widget->minimumSize());
    widget->setGeometry(int(std::round(x)), int(std::round(y)), size.width(), size.height());
    return size;
  };
  const auto sizeOf = [](QWidget* widget) { return QSizeF(widget->sizeHint().expandedTo(widget->minimumSize())); };

  // Top right: Clear and Export, then an empty slot and Fit, then an empty slot.
  const QSizeF exportSize = sizeOf(export_);
  const QSizeF clearSize = sizeOf(clear_);
  const QSizeF fitSize = sizeOf(fit_);
  const double right = width - padding;
  place(export_, right - exportSize.width(), padding);
  place(clear_, right - exportSize.width() - spacing - clearSize.width(), padding);
  const double secondRow = padding + buttonHeight + spacing;
  place(fit_, right - fitSize.width(), secondRow);
  // The wider of the two rows decides. With Clear 60, Export 66 and Fit 44 wide, the rows are 60 +
  // 8 + 66 = 134 and 42 + 8 + 44 = 94, so 134 is reported.
  const double columnWidth =
      std::max({clearSize.width() + spacing + exportSize.width(), iconLauncher.width() + spacing + fitSize.width(), iconLauncher.width()});
  // reportedWidth_ starts at -1, so the first layout reports. It is stored before the callback
  // runs, so a callback that leads back into layOut with the same width is not called again.
  if (columnWidth != reportedWidth_) {
    reportedWidth_ = columnWidth;
    if (actions_.onActionsWidthChange) actions_.onActionsWidthChange(columnWidth);
  }
  // The tops are fixed numbers that line up with the rows: 54 is secondRow, and 96 is one row
  // lower, 54 + 34 + 8. In an area 1000 wide the settings launcher starts at 895 and the colours
  // launcher at 946.
  settings_->setGeometry(int(std::round(width - 63 - iconLauncher.width())), 54, int(iconLauncher.width()), int(iconLauncher.height()));
  colors_->setGeometry(int(std::round(width - padding - iconLauncher.width())), 96, int(iconLauncher.width()), int(iconLauncher.height()));
  // The open menu lies over the other. Only the two change places: raised, they came over the
  // selection's inspector, which lies over every control of the canvas.
  if (state_.toolID == "colors") {
    settings_->stackUnder(colors_);
  } else {
    colors_->stackUnder(settings_);
  }

  // Bottom left: theme picker, Builder, Dynamics, top to bottom.
  double bottom = height - padding;
  // Walks upwards from the bottom edge, so the list runs in reverse of the order seen on screen.
  // In an area 600 high with controls of 34 points, the tops are 554, 512 and 470.
  for (QWidget* control : {static_cast<QWidget*>(dynamics_), static_cast<QWidget*>(builder_), static_cast<QWidget*>(theme_)}) {
    const QSizeF size = sizeOf(control);
    place(control, padding, bottom - size.height());
    bottom -= size.height() + spacing;
  }

  const QSizeF simulateSize = sizeOf(simulate_);
  place(simulate_, (width - simulateSize.width()) / 2, height - padding - simulateSize.height());

  // Bottom right: Analyze chain above Matrix, clear of the Rapid Edge menu.
  const double inset = bottomRightInset();
  // In an area 600 high with 34-point buttons, Matrix is at 512 and Analyze chain at 470 while the
  // menu is closed (inset 54). With it open (inset 182) they are at 384 and 342. The closed inset
  // leaves 8 points above the Rapid Edge launcher, whose top is at 554.
  const QSizeF matrixSize = sizeOf(matrix_);
  place(matrix_, right - matrixSize.width(), height - inset - matrixSize.height());
  const QSizeF analyzeSize = sizeOf(analyze_);
  place(analyze_, right - analyzeSize.width(), height - inset - matrixSize.height() - spacing - analyzeSize.height());

  rapid_->setGeometry(int(std::round(right - 116)), int(std::round(height - padding - buttonHeight)), 116, int(buttonHeight));
  // Keeps the badge above its button; badge() may return null, and then the order is left alone.
  if (QWidget* badge = WorkspaceCanvasButtonStyle::badge(*builder_)) builder_->stackUnder(badge);
  // The Builder's badge reaches up beside the theme launcher: the open theme chips lie over it.
  if (theme_->strip().isVisible()) theme_->raise();
}

bool NativeChainCanvasToolbar::eventFilter(QObject* watched, QEvent* event) {
  // Qt posts a LayoutRequest to the parent when a child's size hint changes, so a control that
  // grows is placed anew without a resize. The event is passed on and not consumed.
  if (watched == area_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) layOut();
  return QObject::eventFilter(watched, event);
}
