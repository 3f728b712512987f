/*
 * Creates nine controls as children of the canvas area and drives them from a single State value.
 * A press calls one of the actions and leaves state_ alone; the menus open or close when
 * setState() brings the new state, which follow() passes to them before layOut() places and stacks
 * everything. The event filter on the area repeats the layout when its size or its children's size
 * hints change. Only the visibility of the theme strip is kept here, shared with the picker
 * through a binding.
 */
#include "GraphsWorkspace/GraphsCanvasToolbar.hpp"

#include <QEvent>

#include <cmath>

#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceCanvasButtonStyle.hpp"
#include "Controls/WorkspaceExpandingCanvasMenu.hpp"
#include "Controls/WorkspaceThemePicker.hpp"
#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"

namespace {

constexpr double buttonHeight = 34;
constexpr QSizeF iconLauncher{42, 34};

// Lets a control be made for an action that was left empty: the press then does nothing, where
// calling an empty std::function would throw.
std::function<void()> calling(const std::function<void()>& action) {
  return [action] {
    if (action) action();
  };
}

}  // namespace

GraphsCanvasToolbar::GraphsCanvasToolbar(QWidget* area, Actions actions, State state, std::shared_ptr<ZelvoraFrameClock> clock)
    : QObject(area), area_(area), actions_(std::move(actions)), state_(std::move(state)), clock_(std::move(clock)) {
  clear_ = launcherButton("Clear", "clear", false, actions_.clear);
  workspaceSwitchItem(clear_, "canvas-clear", WorkspaceSwitchInk::stationary);
  export_ = launcherButton("Export", "export", false, actions_.exportGraph);
  workspaceSwitchItem(export_, "canvas-export", WorkspaceSwitchInk::stationary);
  fit_ = WorkspaceCanvasButtonStyle{std::nullopt, buttonHeight, true, false}.makeBody("Fit", calling(actions_.fit), nullptr, area, clock_);
  workspaceSwitchItem(fit_, "canvas-fit", WorkspaceSwitchInk::stationary);

  // The picker reads and writes themePickerVisible_ through this pair, so its own presses and
  // setThemePickerVisible() work on the same flag.
  theme_ = new WorkspaceThemePicker(actions_.themePreference,
                                    {[this] { return themePickerVisible_; }, [this](const bool& visible) { themePickerVisible_ = visible; }},
                                    area, clock_);
  workspaceSwitchItem(theme_, "canvas-theme", WorkspaceSwitchInk::stationary);
  builder_ = launcherButton("Builder", "builder", true, actions_.builder);
  workspaceSwitchItem(builder_, "canvas-builder", WorkspaceSwitchInk::stationary);
  calculate_ = launcherButton("Calculate", "calculate", false, actions_.calculate);
  workspaceSwitchItem(calculate_, "canvas-calculation", WorkspaceSwitchInk::content);

  settings_ = iconMenu("gear", "Graph settings", "settings", actions_.openSettings, actions_.settingsPanel, std::nullopt);
  workspaceSwitchItem(settings_, "canvas-settings", WorkspaceSwitchInk::stationary);
  colors_ = iconMenu("paintbrush", "Graph colors", "colors", actions_.openColors, actions_.colorsPanel, 224.0);
  workspaceSwitchItem(colors_, "canvas-colors", WorkspaceSwitchInk::stationary);
  // Unlike the icon menus, this one is given no handler for a press outside. Its launcher and
  // panel factories read actions_ through this when they run, while iconMenu() copies its
  // functions.
  rapid_ = new WorkspaceExpandingCanvasMenu(
      false, QSizeF(116, buttonHeight), 164, 158.0, true, false, nullptr,
      [this] {
        return WorkspaceCanvasButtonStyle{116, buttonHeight, true, false}.makeBody("Rapid Edge", calling(actions_.openRapidEdge), nullptr,
                                                                                  nullptr, clock_);
      },
      [this] { return actions_.rapidEdgePanel ? actions_.rapidEdgePanel() : new QWidget; }, area, clock_);
  workspaceSwitchItem(rapid_, "canvas-rapid", WorkspaceSwitchInk::stationary);

  // The filter goes in after the last control is made, because an event reaching layOut() earlier
  // would use pointers not yet set.
  area->installEventFilter(this);
  follow();
  layOut();
  // Qt keeps a child hidden when it is added to a parent that is already visible, so each control
  // is shown explicitly, after it has its place.
  for (QWidget* control : std::initializer_list<QWidget*>{clear_, export_, fit_, theme_, builder_, calculate_, rapid_, settings_, colors_})
    control->show();
}

GraphsCanvasToolbar::~GraphsCanvasToolbar() {
  // As a child of the area, the toolbar can be destroyed while the area itself is going away; the
  // guarded pointer tells whether there is still a filter to remove.
  if (area_) area_->removeEventFilter(this);
}

ZelvoraWorkspaceCanvasButton* GraphsCanvasToolbar::launcherButton(const QString& title, const QString& modalID, bool beta,
                                                                  const std::function<void()>& action) {
  ZelvoraWorkspaceCanvasButton* button = WorkspaceCanvasButtonStyle{std::nullopt, buttonHeight, true, beta}.makeBody(
      title,
      [this, modalID, action] {
        // The registry is looked up at each press, not when the button is made, and the action
        // still runs when there is none.
        if (auto* registry = WorkspaceModalFocusRegistry::environmentValue(area_)) registry->beginSession(modalID, modalID);
        if (action) action();
      },
      nullptr, area_, clock_);
  workspaceModalLauncher(button, modalID);
  return button;
}

// The launcher factory keeps icon and accessibility as bare pointers, so callers must pass
// literals or text that outlives the menu; open and panel are copied.
WorkspaceExpandingCanvasMenu* GraphsCanvasToolbar::iconMenu(const char* icon, const char* accessibility, const std::string& toolID,
                                                            const std::function<void()>& open, const std::function<QWidget*()>& panel,
                                                            std::optional<double> height) {
  // A press outside closes the menu only while its own route is still the open one.
  const auto closeOutside = [this, toolID] {
    // If the route has already moved from "settings" to "colors", the settings menu's handler does
    // nothing, and the newly opened menu stays open.
    if (state_.toolID == toolID && actions_.closeTool) actions_.closeTool();
  };
  const std::shared_ptr<ZelvoraFrameClock> clock = clock_;
  return new WorkspaceExpandingCanvasMenu(
      false, iconLauncher, 286, height, false, true, closeOutside,
      [icon, accessibility, open, clock] {
        auto* glyph = new WorkspaceAssetIcon(icon);
        glyph->setFixedSize(18, 18);
        ZelvoraWorkspaceCanvasButton* launcher =
            WorkspaceCanvasButtonStyle{42, buttonHeight, false, false}.makeBody(QString(), calling(open), glyph, nullptr, clock);
        launcher->setAccessibleName(accessibility);
        return launcher;
      },
      [panel] { return panel ? panel() : new QWidget; }, area_, clock_);
}

void GraphsCanvasToolbar::setState(State state) {
  state_ = std::move(state);
  follow();
  layOut();
}

void GraphsCanvasToolbar::follow() {
  // One route drives both icon menus, so at most one of them is open, and no route or an unknown
  // one closes both. Rapid Edge has its own flag and can be open beside either.
  settings_->setOpen(state_.toolID == "settings");
  colors_->setOpen(state_.toolID == "colors");
  rapid_->setOpen(state_.rapidEdgeOpen);
}

void GraphsCanvasToolbar::layOut() {
  if (!area_) return;
  const double width = area_->width();
  const double height = area_->height();
  // A minimum size wins over a smaller hint, in each direction separately.
  const auto sizeOf = [](QWidget* widget) { return QSizeF(widget->sizeHint().expandedTo(widget->minimumSize())); };
  const auto place = [&](QWidget* widget, double x, double y) {
    const QSizeF size = sizeOf(widget);
    widget->setGeometry(int(std::round(x)), int(std::round(y)), int(size.width()), int(size.height()));
  };
  const double right = width - padding;

  // Top right: Clear then Export, Fit under them, the settings launcher beside Fit, colours under it.
  const QSizeF exportSize = sizeOf(export_);
  // In an area 1000 wide, right is 988. An Export 80 wide starts at 908, and a Clear 70 wide
  // starts at 830 and ends at 900, which leaves the spacing of 8.
  place(export_, right - exportSize.width(), padding);
  place(clear_, right - exportSize.width() - spacing - sizeOf(clear_).width(), padding);
  // The fixed rows follow from the padding, button height and spacing: 12 + 34 + 8 = 54, and 54 +
  // 34 + 8 = 96 for the colours. They have to be changed together with those constants.
  place(fit_, right - sizeOf(fit_).width(), 54);
  // The launcher ends 63 from the area's right edge whatever Fit measures. Fit ends 12 from that
  // edge, so it has 51 before the two meet.
  settings_->setGeometry(int(std::round(width - 63 - iconLauncher.width())), 54, int(iconLauncher.width()), int(iconLauncher.height()));
  colors_->setGeometry(int(std::round(right - iconLauncher.width())), 96, int(iconLauncher.width()), int(iconLauncher.height()));
  // The open menu lies over the other.
  if (state_.toolID == "colors") {
    settings_->raise();
    colors_->raise();
  } else {
    colors_->raise();
    settings_->raise();
  }

  // Bottom left: theme picker, Builder, Calculate, top to bottom.
  double bottom = height - padding;
  // Stacked from the bottom up, hence the reversed order. With a height of 600 and controls 34
  // tall, Calculate is at 554, Builder at 512 and the theme picker at 470.
  for (QWidget* control : {static_cast<QWidget*>(calculate_), static_cast<QWidget*>(builder_), static_cast<QWidget*>(theme_)}) {
    place(control, padding, bottom - sizeOf(control).height());
    bottom -= sizeOf(control).height() + spacing;
  }

  rapid_->setGeometry(int(std::round(right - 116)), int(std::round(height - padding - buttonHeight)), 116, int(buttonHeight));
  // Has to come before the theme picker is raised, or the badge would end up on top of the open
  // chips.
  if (QWidget* badge = WorkspaceCanvasButtonStyle::badge(*builder_)) badge->raise();
  // The Builder's badge reaches up beside the theme launcher: the open theme chips lie over it.
  if (theme_->strip().isVisible()) theme_->raise();
}

bool GraphsCanvasToolbar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) layOut();
  // The filter only watches: the event goes on to the area.
  return QObject::eventFilter(watched, event);
}

void GraphsCanvasToolbar::setThemePickerVisible(bool visible) {
  // The flag is set first because the picker reads it back through its binding.
  themePickerVisible_ = visible;
  theme_->refresh();
}
