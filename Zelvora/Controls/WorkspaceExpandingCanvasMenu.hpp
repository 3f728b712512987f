#pragma once
// The application's expanding canvas menu: the view library's menu, whose panel closes on a
// press outside it through the application's outside-press watcher.

#include "ChainPanels/ZelvoraExpandingCanvasMenu.hpp"

class WorkspaceExpandingCanvasMenu : public ZelvoraExpandingCanvasMenu {
 public:
  WorkspaceExpandingCanvasMenu(bool isOpen, QSizeF collapsedSize, double expandedWidth, std::optional<double> expandedHeight,
                               bool bottomAnchored, bool delaysLauncherOnClose, std::function<void()> onOutsidePointerDown,
                               std::function<QWidget*()> launcher, std::function<QWidget*()> panel, QWidget* parent,
                               std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

 private:
  static Configuration configuration(QSizeF collapsedSize, double expandedWidth, std::optional<double> expandedHeight,
                                     bool bottomAnchored, bool delaysLauncherOnClose,
                                     std::function<void()> onOutsidePointerDown, std::function<QWidget*()> launcher,
                                     std::function<QWidget*()> panel);
};
