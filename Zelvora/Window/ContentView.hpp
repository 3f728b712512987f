#pragma once
// The root of every window. It owns the window's model and its workspace switch presentation, and
// stacks both workspaces, each in its retained host, with the switch overlay above them; only the
// selected workspace is active. It reports every size to the models, covers the workspace with a
// notice while the window is smaller than 600 by 480 points, titles the window after the selected
// workspace, puts the window's close delegate in place, loads the workspaces once it is first shown
// and tears them down when it goes. "app-theme" in the user defaults ("dark", "light", or anything
// else for the system's) chooses the window's palette; it is read again whenever a screen changes
// its own palette, as the screens do when their theme choice changes.

#include <functional>
#include <memory>

#include <QPointer>
#include <QSettings>
#include <QWidget>

#include "Observation/Subscription.hpp"
#include "Window/WorkspaceWindowModel.hpp"

class QLabel;
class WorkspaceRetainedHost;
class WorkspaceSwitchOverlay;
class WorkspaceSwitchPresentation;
class WorkspaceWindowCloseBridge;
class ZelvoraFrameClock;

class ContentView : public QWidget {
 public:
  // The two workspace screens, each made for its workspace model and given the action that
  // switches to the other workspace.
  struct Screens {
    std::function<QWidget*(const std::shared_ptr<NativeChainWorkspaceModel>&, std::function<void()>)> chain;
    std::function<QWidget*(const std::shared_ptr<GraphsWorkspaceModel>&, std::function<void()>)> graphs;
  };
  // The application's screens; both keep their theme choice in `defaults` (the application's user
  // defaults when none), which should be the defaults of the environment's chain workspace, where
  // the root reads the choice.
  static Screens standardScreens(std::shared_ptr<QSettings> defaults = nullptr);

  explicit ContentView(WorkspaceWindowModel::Environment environment = {}, Screens screens = standardScreens(),
                       std::shared_ptr<ZelvoraFrameClock> clock = nullptr, QWidget* parent = nullptr);
  ~ContentView() override;

  const std::shared_ptr<WorkspaceWindowModel>& model() const { return model_; }
  WorkspaceSwitchPresentation& switchPresentation() const { return *switchPresentation_; }
  WorkspaceRetainedHost& chainHost() const { return *chainHost_; }
  WorkspaceRetainedHost& graphsHost() const { return *graphsHost_; }
  // The minimum-size notice; hidden while the window fits.
  QLabel& notice() const { return *notice_; }
  WorkspaceWindowCloseBridge& closeBridge() const { return *closeBridge_; }
  // "Chain Lab — Zelvora" or "Graphs — Zelvora".
  QString title() const;
  // Switches to the workspace, animated unless motion is reduced.
  void switchTo(WorkspaceWindowModel::Workspace target);
  // Reads the theme preference again and brings the window in line with the model.
  void refresh();

 protected:
  bool event(QEvent* event) override;
  // Tab and Shift+Tab from any control of the window walk it in reading order.
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool fits() const;
  bool resolvesDark() const;
  void applySize();
  void scheduleRefresh();
  void selectionWillChange(WorkspaceWindowModel::Workspace workspace);
  void refreshGraphsContent();

  Screens screens_;
  std::shared_ptr<QSettings> defaults_;
  std::shared_ptr<WorkspaceWindowModel> model_;
  WorkspaceSwitchPresentation* switchPresentation_;
  WorkspaceRetainedHost* chainHost_;
  WorkspaceRetainedHost* graphsHost_;
  WorkspaceSwitchOverlay* overlay_;
  QLabel* notice_;
  WorkspaceWindowCloseBridge* closeBridge_;
  bool showsGraphsScreen_ = false;
  bool loadScheduled_ = false;
  bool refreshScheduled_ = false;
  std::vector<zelvora::Subscription> observations_;
};
