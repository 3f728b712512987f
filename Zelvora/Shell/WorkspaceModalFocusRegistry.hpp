#pragma once
// The launch controls of one workspace screen and the focus sessions of its open modals. A control
// that opens a modal registers under an opener id with `workspaceModalLauncher`; the modal's owner
// begins a session just before mounting the modal; when the modal goes, the modal host calls the
// session's restore, which gives focus back to the launch control (with its focus ring only when
// the modal was opened from the keyboard and dismissed by neither its confirming action nor
// Escape). One registry per screen, carried in the environment of the screen's subtree. Main
// thread only.

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "Shell/WorkspaceModalFocusSession.hpp"

class QWidget;

class WorkspaceModalFocusRegistry : public QObject {
 public:
  struct Target {
    QUuid token;                          // one registration of a launch control
    std::function<bool()> isTabFocused;   // focused with its ring shown
    std::function<bool(bool)> restore;    // takes focus (ring flag); answers whether it did
  };

  static constexpr const char* environmentKey = "workspaceModalFocusRegistry";

  explicit WorkspaceModalFocusRegistry(QObject* parent = nullptr);

  // Called by a modal's owner just before it mounts the modal. Without a launch control under
  // `openerID` the modal gets no session (an earlier one is dropped).
  void beginSession(const QString& modalID, const QString& openerID);
  // Removes the target under `id` when it is the registration `token`.
  void unregister(const QString& id, const QUuid& token);
  // Gives focus back to the launch control under `openerID`, when it is still the registration
  // `token` and can take focus.
  bool restore(const QString& openerID, const QUuid& token, bool showsRing);
  // Gives focus to the launch control under `openerID` made after the registration `token`.
  bool restoreReplacement(const QString& openerID, const QUuid& token, bool showsRing);

  std::map<QString, Target> targets;
  std::map<QString, std::shared_ptr<WorkspaceModalFocusSession>> sessions;
  std::set<QString> mounted;  // kept by the modals' owners

  static WorkspaceModalFocusRegistry* environmentValue(const QWidget* reader);
  static void setEnvironmentValue(QWidget* carrier, WorkspaceModalFocusRegistry* registry);
};

// Registers `control` as the launch control `id` with the focus registry of its screen and keeps
// its focus ring: shown when it is reached with Tab, hidden when it is clicked, and as a restore
// asks. `onFocusChanged` (may be empty) hears every change of the control's focus. Applying it
// again to the same control replaces the id and callback.
void workspaceModalLauncher(QWidget* control, const QString& id, std::function<void(bool)> onFocusChanged = {});
// Whether the launcher of `control` lets it show its focus ring (true for a control without one);
// the launcher keeps the control's ring flag of the kit's focus ring.
bool workspaceModalLauncherShowsRing(const QWidget* control);
