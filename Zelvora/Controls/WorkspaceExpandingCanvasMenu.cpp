/*
 * Gathers a flat list of constructor arguments into the base menu's Configuration and adds the one
 * part the application supplies itself: how a press outside the menu is noticed. configuration()
 * is static because it runs while the base class is still being initialized, so it works from its
 * arguments alone. The constructor body then applies the initial open state.
 */
#include "Controls/WorkspaceExpandingCanvasMenu.hpp"

#include "Controls/WorkspaceOutsidePointerDown.hpp"

WorkspaceExpandingCanvasMenu::WorkspaceExpandingCanvasMenu(bool isOpen, QSizeF collapsedSize, double expandedWidth,
                                                           std::optional<double> expandedHeight, bool bottomAnchored,
                                                           bool delaysLauncherOnClose,
                                                           std::function<void()> onOutsidePointerDown,
                                                           std::function<QWidget*()> launcher,
                                                           std::function<QWidget*()> panel, QWidget* parent,
                                                           std::shared_ptr<ZelvoraFrameClock> clock)
    : ZelvoraExpandingCanvasMenu(configuration(collapsedSize, expandedWidth, expandedHeight, bottomAnchored,
                                               delaysLauncherOnClose, std::move(onOutsidePointerDown), std::move(launcher),
                                               std::move(panel)),
                                 parent, std::move(clock)) {
  // Comes after the base is built, because the configuration carries no open state of its own.
  setOpen(isOpen);
}

ZelvoraExpandingCanvasMenu::Configuration WorkspaceExpandingCanvasMenu::configuration(
    QSizeF collapsedSize, double expandedWidth, std::optional<double> expandedHeight, bool bottomAnchored,
    bool delaysLauncherOnClose, std::function<void()> onOutsidePointerDown, std::function<QWidget*()> launcher,
    std::function<QWidget*()> panel) {
  Configuration configuration;
  configuration.collapsedSize = collapsedSize;
  configuration.expandedWidth = expandedWidth;
  configuration.expandedHeight = expandedHeight;
  configuration.bottomAnchored = bottomAnchored;
  configuration.delaysLauncherOnClose = delaysLauncherOnClose;
  // The callables arrive by value and are moved on, so the configuration holds them without
  // further copies.
  configuration.onOutsidePointerDown = std::move(onOutsidePointerDown);
  // "Outside" is outside the guarded container itself.
  configuration.outsideDismiss = [](QWidget* container, std::function<void()> dismiss) {
    // watch takes a reference, so a null container is skipped and no press is watched for.
    // `dismiss` is handed over to the watcher; this lambda captures nothing and keeps nothing
    // between calls.
    if (container != nullptr) WorkspaceOutsidePointerDown::watch(*container, std::move(dismiss));
  };
  configuration.launcher = std::move(launcher);
  configuration.panel = std::move(panel);
  return configuration;
}
