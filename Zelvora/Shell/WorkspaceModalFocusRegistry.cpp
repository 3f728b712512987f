#include "Shell/WorkspaceModalFocusRegistry.hpp"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "Environment/WorkspaceEnvironment.hpp"
#include "Kit/ZelvoraFocusRing.hpp"
#include "Shell/WorkspaceEnvironmentObject.hpp"
#include "Shell/WorkspaceCurrentEvent.hpp"
#include "Shell/WorkspaceViewHierarchy.hpp"

WorkspaceModalFocusRegistry::WorkspaceModalFocusRegistry(QObject* parent) : QObject(parent) {
  WorkspaceCurrentEvent::install();
}

void WorkspaceModalFocusRegistry::beginSession(const QString& modalID, const QString& openerID) {
  const auto target = targets.find(openerID);
  if (target == targets.end()) {
    sessions.erase(modalID);
    return;
  }
  // A modal opened by a click never brings the ring back; one opened from the keyboard (or with
  // no event at hand) keeps the control's own state.
  const bool clicked = WorkspaceCurrentEvent::current().kind == WorkspaceCurrentEvent::Kind::mouseButton;
  auto session = std::make_shared<WorkspaceModalFocusSession>();
  session->openerWasTabFocused = !clicked && target->second.isTabFocused && target->second.isTabFocused();
  session->restore = [registry = QPointer<WorkspaceModalFocusRegistry>(this), openerID,
                      token = target->second.token](bool showsRing) {
    return registry != nullptr && registry->restore(openerID, token, showsRing);
  };
  session->restoreReplacement = [registry = QPointer<WorkspaceModalFocusRegistry>(this), openerID,
                                 token = target->second.token](bool showsRing) {
    return registry != nullptr && registry->restoreReplacement(openerID, token, showsRing);
  };
  sessions[modalID] = std::move(session);
}

void WorkspaceModalFocusRegistry::unregister(const QString& id, const QUuid& token) {
  const auto target = targets.find(id);
  if (target != targets.end() && target->second.token == token) targets.erase(target);
}

bool WorkspaceModalFocusRegistry::restore(const QString& openerID, const QUuid& token, bool showsRing) {
  const auto target = targets.find(openerID);
  if (target == targets.end() || target->second.token != token || !target->second.restore) return false;
  // A copy: restoring focus may update the registration and so replace the entry.
  const auto restoreTarget = target->second.restore;
  return restoreTarget(showsRing);
}

bool WorkspaceModalFocusRegistry::restoreReplacement(const QString& openerID, const QUuid& token, bool showsRing) {
  const auto target = targets.find(openerID);
  if (target == targets.end() || target->second.token == token || !target->second.restore) return false;
  const auto restoreTarget = target->second.restore;
  return restoreTarget(showsRing);
}

WorkspaceModalFocusRegistry* WorkspaceModalFocusRegistry::environmentValue(const QWidget* reader) {
  return WorkspaceEnvironmentObject::value<WorkspaceModalFocusRegistry>(reader, environmentKey);
}

void WorkspaceModalFocusRegistry::setEnvironmentValue(QWidget* carrier, WorkspaceModalFocusRegistry* registry) {
  WorkspaceEnvironmentObject::set(carrier, environmentKey, registry);
}

namespace {

// The launcher of one control, living as its child: it keeps the control's registration with the
// registry of its screen current and its focus ring state.
class WorkspaceModalLauncher : public QObject {
 public:
  static WorkspaceModalLauncher* of(const QWidget* control) {
    for (QObject* child : control->children()) {
      if (auto* launcher = dynamic_cast<WorkspaceModalLauncher*>(child)) return launcher;
    }
    return nullptr;
  }

  explicit WorkspaceModalLauncher(QWidget* control) : QObject(control), control_(control), token_(QUuid::createUuid()) {
    WorkspaceCurrentEvent::install();
    control->installEventFilter(this);
    ZelvoraFocusRing::setShowsRing(control, true);
  }

  ~WorkspaceModalLauncher() override { unmount(); }

  void apply(const QString& id, std::function<void(bool)> onFocusChanged) {
    if (id != id_) unmount();
    id_ = id;
    onFocusChanged_ = std::move(onFocusChanged);
    updateRegistration();
  }

  bool showsRing() const { return showsRing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != control_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        focusChanged(event->type() == QEvent::FocusIn, static_cast<QFocusEvent*>(event)->reason());
        break;
      case QEvent::ParentChange:
        if (control_->parentWidget() == nullptr) {
          unmount();
          break;
        }
        updateRegistration();
        break;
      default:
        if (event->type() == QEvent::Show || event->type() == WorkspaceEnvironment::Change::type()) updateRegistration();
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool focused() const {
    const QWidget* focus = control_->window()->focusWidget();
    return focus != nullptr && (focus == control_ || focus == control_->focusProxy());
  }

  // The control's target, rewritten at every update; a registry the control no longer sees loses it.
  void updateRegistration() {
    WorkspaceModalFocusRegistry* registry = WorkspaceModalFocusRegistry::environmentValue(control_);
    if (registry != registry_) unmount();
    registry_ = registry;
    if (registry == nullptr) return;
    QPointer<WorkspaceModalLauncher> self(this);
    registry->targets[id_] = {
        token_,
        [self] { return self != nullptr && self->focused() && self->showsRing_; },
        [self](bool showsRing) {
          if (self == nullptr) return false;
          QWidget* control = self->control_;
          if (!control->isEnabled() || WorkspaceViewHierarchy::windowOf(control) == nullptr ||
              WorkspaceViewHierarchy::isHiddenOrHasHiddenAncestor(control)) {
            return false;
          }
          self->setShowsRing(showsRing);
          control->setFocus(Qt::OtherFocusReason);
          return true;
        }};
  }

  void unmount() {
    if (registry_ != nullptr) registry_->unregister(id_, token_);
    registry_ = nullptr;
  }

  // A control reached with Tab shows its ring, one clicked with the left button does not, and focus
  // given by other means keeps the ring as it was.
  void focusChanged(bool focused, Qt::FocusReason reason) {
    if (onFocusChanged_) onFocusChanged_(focused);
    if (!focused) return;
    // Qt gives focus on a click before the click reaches the application's filters; the reason
    // tells what the event would. (Arrow keys move focus with the Tab reason: only the key tells.)
    if (reason == Qt::MouseFocusReason && QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
      setShowsRing(false);
      return;
    }
    const WorkspaceCurrentEvent::State event = WorkspaceCurrentEvent::current();
    if (event.kind == WorkspaceCurrentEvent::Kind::key && (event.type == QEvent::KeyPress || event.type == QEvent::KeyRelease)) {
      if (WorkspaceCurrentEvent::isTabKey(event)) setShowsRing(true);
    } else if (event.kind == WorkspaceCurrentEvent::Kind::mouseButton && event.button == Qt::LeftButton &&
               event.type != QEvent::MouseButtonDblClick) {
      setShowsRing(false);
    }
  }

  void setShowsRing(bool showsRing) {
    showsRing_ = showsRing;
    ZelvoraFocusRing::setShowsRing(control_, showsRing);
  }

  QWidget* control_;
  QString id_;
  std::function<void(bool)> onFocusChanged_;
  QUuid token_;
  bool showsRing_ = true;
  QPointer<WorkspaceModalFocusRegistry> registry_;
};

}  // namespace

void workspaceModalLauncher(QWidget* control, const QString& id, std::function<void(bool)> onFocusChanged) {
  WorkspaceModalLauncher* launcher = WorkspaceModalLauncher::of(control);
  if (launcher == nullptr) launcher = new WorkspaceModalLauncher(control);
  launcher->apply(id, std::move(onFocusChanged));
}

bool workspaceModalLauncherShowsRing(const QWidget* control) {
  const WorkspaceModalLauncher* launcher = WorkspaceModalLauncher::of(control);
  return launcher == nullptr || launcher->showsRing();
}
