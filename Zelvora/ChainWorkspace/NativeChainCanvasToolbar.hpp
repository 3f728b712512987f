#pragma once
// The controls floating over the chain canvas, laid in the canvas area beside the canvas itself:
// Clear, Export and Fit at the top right with the graph settings and colours menus beside them,
// the theme picker, Builder and Dynamics at the bottom left, Simulate at the bottom centre, Analyze
// chain and Matrix at the bottom right, lifted clear of the Rapid Edge menu in the corner while it
// is open. It keeps no state of the workspace: it shows the state it is given and calls its
// actions; a control that opens a modal begins that modal's focus session first. The controls are
// children of the area and placed on every resize of it. Main thread only.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraBinding.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraTextBinding.hpp"
#include "Workspace/ChainWorkspaceProbabilityRow.hpp"

class NativeChainSimulateIcon;
class WorkspaceExpandingCanvasMenu;
class WorkspaceThemePicker;
class ZelvoraWorkspaceCanvasButton;

class NativeChainCanvasToolbar : public QObject {
 public:
  static constexpr double padding = 12;
  static constexpr double spacing = 8;
  static constexpr double rapidClosedInset = 54;
  static constexpr double rapidOpenInset = 182;
  static constexpr double liftSeconds = 0.22;
  static constexpr double dimmedAnalyzeOpacity = 0.48;

  // What the controls show.
  struct State {
    // The id of the workspace's open tool route.
    std::optional<std::string> toolID;
    bool simulatorVisible = false;
    bool simulatorAnimating = false;
    bool rapidEdgeOpen = false;
    std::vector<zelvora::ChainWorkspaceProbabilityRow> probabilityRows;
  };

  struct Actions {
    std::function<void()> clear;
    std::function<void()> exportChain;
    std::function<void()> fit;
    // Open the settings or the colours tool, or close the open tool.
    std::function<void()> openSettings;
    std::function<void()> openColors;
    std::function<void()> closeTool;
    std::function<void()> builder;
    std::function<void()> dynamics;
    std::function<void()> simulate;
    std::function<void()> analyze;
    std::function<void()> matrix;
    std::function<void()> openRapidEdge;
    // The panels of the three menus, made when a menu opens.
    std::function<QWidget*()> settingsPanel;
    std::function<QWidget*()> colorsPanel;
    std::function<QWidget*()> rapidEdgePanel;
    // The stored theme choice ("system", "light" or "dark").
    ZelvoraTextBinding themePreference;
    // Whether the theme picker is open, when the screen keeps it; the toolbar's own otherwise.
    ZelvoraBinding<bool> themePickerVisible;
    // Hears the width of the top-right command column whenever it changes.
    std::function<void(double)> onActionsWidthChange;
  };

  NativeChainCanvasToolbar(QWidget* area, Actions actions, State state,
                           std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  ~NativeChainCanvasToolbar() override;

  void setState(State state);
  const State& state() const { return state_; }

  // 1 with at least one row and every row valid, 0.48 otherwise.
  static double analyzeOpacity(const std::vector<zelvora::ChainWorkspaceProbabilityRow>& rows);
  // The bottom inset of Analyze chain and Matrix now.
  double bottomRightInset() const;

  ZelvoraWorkspaceCanvasButton* clearButton() const { return clear_; }
  ZelvoraWorkspaceCanvasButton* exportButton() const { return export_; }
  ZelvoraWorkspaceCanvasButton* fitButton() const { return fit_; }
  ZelvoraWorkspaceCanvasButton* builderButton() const { return builder_; }
  ZelvoraWorkspaceCanvasButton* dynamicsButton() const { return dynamics_; }
  ZelvoraWorkspaceCanvasButton* simulateButton() const { return simulate_; }
  ZelvoraWorkspaceCanvasButton* analyzeButton() const { return analyze_; }
  ZelvoraWorkspaceCanvasButton* matrixButton() const { return matrix_; }
  NativeChainSimulateIcon* simulateIcon() const { return simulateIcon_; }
  WorkspaceThemePicker* themePicker() const { return theme_; }
  WorkspaceExpandingCanvasMenu* settingsMenu() const { return settings_; }
  WorkspaceExpandingCanvasMenu* colorsMenu() const { return colors_; }
  WorkspaceExpandingCanvasMenu* rapidEdgeMenu() const { return rapid_; }
  // Analyze chain's opacity now.
  double shownAnalyzeOpacity() const;

  // Places every control for the area's size now.
  void layOut();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ZelvoraWorkspaceCanvasButton* launcherButton(const QString& title, const QString& modalID, std::optional<double> width, bool typography,
                                               bool beta, const std::function<void()>& action, QWidget* label = nullptr);
  void beginSession(const QString& modalID);
  void follow();

  QPointer<QWidget> area_;
  Actions actions_;
  State state_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  ZelvoraWorkspaceCanvasButton* clear_;
  ZelvoraWorkspaceCanvasButton* export_;
  ZelvoraWorkspaceCanvasButton* fit_;
  ZelvoraWorkspaceCanvasButton* builder_;
  ZelvoraWorkspaceCanvasButton* dynamics_;
  ZelvoraWorkspaceCanvasButton* simulate_;
  ZelvoraWorkspaceCanvasButton* analyze_;
  ZelvoraWorkspaceCanvasButton* matrix_;
  NativeChainSimulateIcon* simulateIcon_;
  WorkspaceThemePicker* theme_;
  bool themePickerVisible_ = false;
  WorkspaceExpandingCanvasMenu* settings_;
  WorkspaceExpandingCanvasMenu* colors_;
  WorkspaceExpandingCanvasMenu* rapid_;
  ZelvoraAnimatedValue lift_{rapidClosedInset};
  ZelvoraAnimationTicker ticker_;
  double reportedWidth_ = -1;
};
