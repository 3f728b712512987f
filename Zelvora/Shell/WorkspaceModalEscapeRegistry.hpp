#pragma once
// The Escape actions of the elements open inside one workspace modal (menus, pickers, inline
// editors, sub-panels), newest last. A plain Escape in the modal runs the newest action; only when
// none is registered does the modal close itself. Each modal host owns one registry and carries it
// in the environment of its content; an element registers with `workspaceModalEscape`. Main
// thread only.

#include <QObject>
#include <QUuid>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

class WorkspaceModalEscapeRegistry : public QObject {
 public:
  using Action = std::function<void()>;
  struct Entry {
    QUuid id;
    Action action;
  };

  // The environment value through which a modal host hands its registry to its content.
  static constexpr const char* environmentKey = "workspaceModalEscapeRegistry";

  explicit WorkspaceModalEscapeRegistry(QObject* parent = nullptr) : QObject(parent) {}

  // Removes every entry with `id`, then appends the new one: it becomes the one Escape runs next.
  void registerAction(const QUuid& id, Action action);
  // Removes every entry with `id`.
  void remove(const QUuid& id);
  // Runs the newest action and answers true, or answers false when there is none. The entry stays
  // until its element leaves the screen.
  bool handleEscape();

  const std::vector<Entry>& actions() const { return actions_; }

  // The registry of the nearest modal host at or above `reader`, or null outside every modal.
  static WorkspaceModalEscapeRegistry* environmentValue(const QWidget* reader);
  static void setEnvironmentValue(QWidget* carrier, WorkspaceModalEscapeRegistry* registry);

 private:
  std::vector<Entry> actions_;
};

// Registers `action` as the Escape action of `element` with the registry of the modal it is in,
// while the element is on screen. Applying it again to the same element replaces the action and
// moves the element's entry to the end. Outside every modal it registers nothing.
void workspaceModalEscape(QWidget* element, WorkspaceModalEscapeRegistry::Action action);
