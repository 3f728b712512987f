#pragma once
// A screen reader's view of the program, through the accessibility bus (libatspi): the focus
// events the program raises, as a listener hears them, and the tree of accessibles under one of
// its windows, each with its role, name, description and states. Its listener stays registered for
// its whole life, as a screen reader's does, so the program runs as it does under one. One client
// a test process at a time (the library's connection is the process's).

#include <QString>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEvent AtspiEvent;
typedef struct _AtspiEventListener AtspiEventListener;
typedef struct _GMainContext GMainContext;

namespace zelvora::acceptance {

class AccessibilityBus;

class ScreenReaderClient {
 public:
  struct Element {
    std::string role;
    std::string name;
    std::string description;
    bool showing = false;
    bool enabled = false;
    bool focusable = false;
    // How deep below the window it lies (its children are one deeper).
    int depth = 0;
    std::string describe() const;
  };
  struct Focus {
    std::chrono::steady_clock::time_point at;
    Element element;
  };

  explicit ScreenReaderClient(const AccessibilityBus& bus);
  ~ScreenReaderClient();
  ScreenReaderClient(const ScreenReaderClient&) = delete;
  ScreenReaderClient& operator=(const ScreenReaderClient&) = delete;

  // Delivers what the bus has brought, for `duration`.
  void listen(std::chrono::milliseconds duration);
  // The focus events heard since the last call, oldest first (after listening for `duration`).
  std::vector<Focus> takeFocusEvents(std::chrono::milliseconds duration = std::chrono::milliseconds(0));
  // Listens until a focus event meets `condition` or the time is up; the events heard meanwhile
  // stay to be taken. Whether one came.
  bool waitForFocus(const std::function<bool(const Element&)>& condition, std::chrono::milliseconds timeout);
  // Whether the program's window titled `title` is on the bus.
  bool hasWindow(const QString& title);
  // The accessibles under the window titled `title`, depth first, the window itself first; those
  // not showing and their subtrees left out unless `all`.
  std::vector<Element> window(const QString& title, bool all = false);

 private:
  static void heard(AtspiEvent* event, void* self);
  AtspiAccessible* findWindow(const QString& title);

  GMainContext* context_ = nullptr;
  AtspiEventListener* listener_ = nullptr;
  std::vector<Focus> focus_;
};

}  // namespace zelvora::acceptance
