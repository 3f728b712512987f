#pragma once
// The controls floating over the graphs canvas, laid in the canvas area beside the canvas itself:
// Clear and Export at the top right with Fit under them and the graph settings and colours menus
// beside and below Fit, the theme picker, Builder and Calculate at the bottom left and the Rapid
// Edge menu at the bottom right. It keeps no state of the workspace: it shows the state it is given
// and calls its actions; a control that opens a modal begins that modal's focus session first.
// The controls are children of the area and placed on every resize of it. Main thread only.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraTextBinding.hpp"

class WorkspaceExpandingCanvasMenu;
class WorkspaceThemePicker;
class ZelvoraWorkspaceCanvasButton;

class GraphsCanvasToolbar : public QObject {
 public:
  static constexpr double padding = 12;
  static constexpr double spacing = 8;

  struct State {
    // The raw value of the workspace's open tool route.
    std::optional<std::string> toolID;
    bool rapidEdgeOpen = false;
  };

  struct Actions {
    std::function<void()> clear;
    std::function<void()> exportGraph;
    std::function<void()> fit;
    std::function<void()> builder;
    std::function<void()> calculate;
    // Open the settings or the colours tool, or close the open tool.
    std::function<void()> openSettings;
    std::function<void()> openColors;
    std::function<void()> closeTool;
    std::function<void()> openRapidEdge;
    // The panels of the three menus, made when a menu opens.
    std::function<QWidget*()> settingsPanel;
    std::function<QWidget*()> colorsPanel;
    std::function<QWidget*()> rapidEdgePanel;
    // The stored theme choice ("system", "light" or "dark").
    ZelvoraTextBinding themePreference;
  };

  GraphsCanvasToolbar(QWidget* area, Actions actions, State state, std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  ~GraphsCanvasToolbar() override;

  void setState(State state);
  const State& state() const { return state_; }

  ZelvoraWorkspaceCanvasButton* clearButton() const { return clear_; }
  ZelvoraWorkspaceCanvasButton* exportButton() const { return export_; }
  ZelvoraWorkspaceCanvasButton* fitButton() const { return fit_; }
  ZelvoraWorkspaceCanvasButton* builderButton() const { return builder_; }
  ZelvoraWorkspaceCanvasButton* calculateButton() const { return calculate_; }
  WorkspaceThemePicker* themePicker() const { return theme_; }
  // Whether the theme picker's strip is open; Escape closes it.
  bool themePickerVisible() const { return themePickerVisible_; }
  void setThemePickerVisible(bool visible);
  WorkspaceExpandingCanvasMenu* settingsMenu() const { return settings_; }
  WorkspaceExpandingCanvasMenu* colorsMenu() const { return colors_; }
  WorkspaceExpandingCanvasMenu* rapidEdgeMenu() const { return rapid_; }

  // Places every control for the area's size now.
  void layOut();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ZelvoraWorkspaceCanvasButton* launcherButton(const QString& title, const QString& modalID, bool beta, const std::function<void()>& action);
  WorkspaceExpandingCanvasMenu* iconMenu(const char* icon, const char* accessibility, const std::string& toolID,
                                         const std::function<void()>& open, const std::function<QWidget*()>& panel,
                                         std::optional<double> height);
  void follow();

  QPointer<QWidget> area_;
  Actions actions_;
  State state_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  ZelvoraWorkspaceCanvasButton* clear_;
  ZelvoraWorkspaceCanvasButton* export_;
  ZelvoraWorkspaceCanvasButton* fit_;
  ZelvoraWorkspaceCanvasButton* builder_;
  ZelvoraWorkspaceCanvasButton* calculate_;
  WorkspaceThemePicker* theme_;
  bool themePickerVisible_ = false;
  WorkspaceExpandingCanvasMenu* settings_;
  WorkspaceExpandingCanvasMenu* colors_;
  WorkspaceExpandingCanvasMenu* rapid_;
};
