#include "Shell/WorkspaceModalEscapeRegistry.hpp"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

#include "Environment/WorkspaceEnvironment.hpp"
#include "Shell/WorkspaceEnvironmentObject.hpp"

void WorkspaceModalEscapeRegistry::registerAction(const QUuid& id, Action action) {
  remove(id);
  actions_.push_back({id, std::move(action)});
}

void WorkspaceModalEscapeRegistry::remove(const QUuid& id) {
  std::erase_if(actions_, [&](const Entry& entry) { return entry.id == id; });
}

bool WorkspaceModalEscapeRegistry::handleEscape() {
  if (actions_.empty()) return false;
  // A copy: the action may register or remove entries.
  const Action action = actions_.back().action;
  if (action) action();
  return true;
}

WorkspaceModalEscapeRegistry* WorkspaceModalEscapeRegistry::environmentValue(const QWidget* reader) {
  return WorkspaceEnvironmentObject::value<WorkspaceModalEscapeRegistry>(reader, environmentKey);
}

void WorkspaceModalEscapeRegistry::setEnvironmentValue(QWidget* carrier, WorkspaceModalEscapeRegistry* registry) {
  WorkspaceEnvironmentObject::set(carrier, environmentKey, registry);
}

namespace {

// The modifier: lives as the element's child, registers while the element is shown, and follows
// the registry of the modal the element is in when the element moves or the environment changes.
class WorkspaceModalEscapeModifier : public QObject {
 public:
  static WorkspaceModalEscapeModifier* of(QWidget* element) {
    for (QObject* child : element->children()) {
      if (auto* modifier = dynamic_cast<WorkspaceModalEscapeModifier*>(child)) return modifier;
    }
    return new WorkspaceModalEscapeModifier(element);
  }

  ~WorkspaceModalEscapeModifier() override {
    if (registry_ != nullptr) registry_->remove(id_);
  }

  // An update: the current action, registered again so the element's entry moves to the end.
  void update(WorkspaceModalEscapeRegistry::Action action) {
    action_ = std::move(action);
    follow();
    if (registry_ != nullptr && element_->isVisible()) registry_->registerAction(id_, action_);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == element_) {
      if (event->type() == QEvent::Show) {
        follow();
        if (registry_ != nullptr) registry_->registerAction(id_, action_);
      } else if (event->type() == QEvent::Hide) {
        if (registry_ != nullptr) registry_->remove(id_);
      } else if (event->type() == QEvent::ParentChange || event->type() == WorkspaceEnvironment::Change::type()) {
        follow();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  explicit WorkspaceModalEscapeModifier(QWidget* element) : QObject(element), element_(element), id_(QUuid::createUuid()) {
    element->installEventFilter(this);
  }

  // Moves the entry to the registry the element now sees.
  void follow() {
    WorkspaceModalEscapeRegistry* now = WorkspaceModalEscapeRegistry::environmentValue(element_);
    if (now == registry_) return;
    if (registry_ != nullptr) registry_->remove(id_);
    registry_ = now;
    if (registry_ != nullptr && element_->isVisible()) registry_->registerAction(id_, action_);
  }

  QWidget* element_;
  QUuid id_;
  WorkspaceModalEscapeRegistry::Action action_;
  QPointer<WorkspaceModalEscapeRegistry> registry_;
};

}  // namespace

void workspaceModalEscape(QWidget* element, WorkspaceModalEscapeRegistry::Action action) {
  WorkspaceModalEscapeModifier::of(element)->update(std::move(action));
}
