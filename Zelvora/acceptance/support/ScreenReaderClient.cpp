/*
 * Acts as a libatspi client that records focus events and reads the accessibles of a window into
 * plain Element values. Events travel from the bus through `context_` to heard(), which appends
 * them to `focus_`; listen() runs that context, and takeFocusEvents() and waitForFocus() build on
 * it. Window queries go another way: findWindow() searches the applications on the bus and
 * collect() walks the tree below the match. Elements are snapshots, so they stay usable after the
 * accessible itself is gone.
 */
#include "support/ScreenReaderClient.hpp"

#include "support/AccessibilityBus.hpp"

#include <atspi/atspi.h>

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace zelvora::acceptance {

namespace {

// A text the library hands over, taken and freed; empty on an error (the accessible went).
std::string taken(gchar* text, GError* error) {
  if (error != nullptr) g_error_free(error);
  // A missing text without an error also reads as empty, so callers cannot tell it from a text
  // that is really empty.
  if (text == nullptr) return {};
  std::string copy(text);
  g_free(text);
  return copy;
}

ScreenReaderClient::Element readElement(AtspiAccessible* accessible, int depth) {
  ScreenReaderClient::Element element;
  GError* error = nullptr;
  element.role = taken(atspi_accessible_get_role_name(accessible, &error), error);
  error = nullptr;
  element.name = taken(atspi_accessible_get_name(accessible, &error), error);
  error = nullptr;
  element.description = taken(atspi_accessible_get_description(accessible, &error), error);
  // Without a state set the three flags keep their default false. Such an element counts as not
  // showing, and collect() leaves it out below the window unless `all` is set.
  if (AtspiStateSet* states = atspi_accessible_get_state_set(accessible)) {
    element.showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    element.enabled = atspi_state_set_contains(states, ATSPI_STATE_ENABLED);
    element.focusable = atspi_state_set_contains(states, ATSPI_STATE_FOCUSABLE);
    g_object_unref(states);
  }
  element.depth = depth;
  return element;
}

// No tree a test reads is deeper or wider; past that an accessible reports nonsense.
constexpr int deepest = 64;
constexpr int widest = 4096;

// Walks parent before children, so `into` is in depth-first order and `depth` is enough to rebuild
// the tree. The caller keeps its reference to `accessible`.
void collect(AtspiAccessible* accessible, int depth, bool all, std::vector<ScreenReaderClient::Element>& into) {
  ScreenReaderClient::Element element = readElement(accessible, depth);
  // Returning here drops the whole subtree: a hidden panel at depth 1 also hides its showing
  // button at depth 2. The window at depth 0 is kept even when it is not showing.
  if (!all && depth > 0 && !element.showing) return;
  into.push_back(std::move(element));
  // An element at depth 64 is still recorded, but its children are not asked for.
  if (depth >= deepest) return;
  GError* error = nullptr;
  const int count = atspi_accessible_get_child_count(accessible, &error);
  // The element stays in the list even if its children cannot be counted.
  if (error != nullptr) {
    g_error_free(error);
    return;
  }
  for (int index = 0; index < std::min(count, widest); ++index) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible, index, nullptr);
    // A child can vanish between the count and this read; its siblings are still visited.
    if (child == nullptr) continue;
    collect(child, depth + 1, all, into);
    g_object_unref(child);
  }
}

}  // namespace

// Role "button", name "Save" and description "Writes the file" give: button "Save" (Writes the
// file). An empty name still shows as a pair of quotes.
std::string ScreenReaderClient::Element::describe() const {
  std::string text = role + " \"" + name + "\"";
  if (!description.empty()) text += " (" + description + ")";
  return text;
}

ScreenReaderClient::ScreenReaderClient(const AccessibilityBus& bus) {
  // The library finds its bus in the environment when it starts.
  setenv("AT_SPI_BUS_ADDRESS", bus.accessibilityAddress().toUtf8().constData(), 1);
  if (atspi_init() != 0) throw std::runtime_error("the accessibility client was started twice in one process");
  context_ = g_main_context_new();
  atspi_set_main_context(context_);
  // A program built with the sanitizers, on a loaded machine, can be busy for longer than the
  // library waits by default (under a second) before it gives up on a question: the element asked
  // about would read as invalid and unnamed.
  atspi_set_timeout(10000, 30000);
  // The listener keeps a bare pointer to this object as its user data, so the object must stay at
  // its address until the destructor deregisters the listener.
  listener_ = atspi_event_listener_new(&ScreenReaderClient::heard, this, nullptr);
  GError* error = nullptr;
  if (!atspi_event_listener_register(listener_, "object:state-changed:focused", &error)) {
    const std::string message = error != nullptr ? error->message : "no message";
    if (error != nullptr) g_error_free(error);
    throw std::runtime_error("the accessibility client could not listen for focus: " + message);
  }
}

// The listener goes while the library still runs, and the context is released after atspi_exit()
// has ended its use. The variable is unset so that programs started later do not inherit this
// bus's address.
ScreenReaderClient::~ScreenReaderClient() {
  if (listener_ != nullptr) {
    atspi_event_listener_deregister(listener_, "object:state-changed:focused", nullptr);
    g_object_unref(listener_);
  }
  atspi_exit();
  if (context_ != nullptr) g_main_context_unref(context_);
  unsetenv("AT_SPI_BUS_ADDRESS");
}

// The element is read from the program while the event is handled, so `at` and the texts belong to
// the moment of delivery, not to the moment the program raised the event.
void ScreenReaderClient::heard(AtspiEvent* event, void* self) {
  // A focus arrives with detail 1; the focus leaving its last holder comes with 0.
  if (event->detail1 == 1 && event->source != nullptr)
    static_cast<ScreenReaderClient*>(self)->focus_.push_back({std::chrono::steady_clock::now(), readElement(event->source, 0)});
  // The callback owns the event it receives, so it is freed for ignored events too.
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void ScreenReaderClient::listen(std::chrono::milliseconds duration) {
  QDeadlineTimer deadline(duration);
  do {
    // FALSE keeps the iteration from blocking. The queue is emptied before the deadline is looked
    // at, so a duration of 0 still delivers what is already waiting.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    if (deadline.hasExpired()) break;
    QThread::msleep(2);
  } while (true);
}

std::vector<ScreenReaderClient::Focus> ScreenReaderClient::takeFocusEvents(std::chrono::milliseconds duration) {
  listen(duration);
  // Leaves `focus_` empty, so an event is handed out once.
  return std::exchange(focus_, {});
}

bool ScreenReaderClient::waitForFocus(const std::function<bool(const Element&)>& condition, std::chrono::milliseconds timeout) {
  QDeadlineTimer deadline(timeout);
  // Starts at 0, so events recorded earlier and not yet taken can satisfy the condition at once.
  // To wait for a new focus, call takeFocusEvents() first. The index stays valid because listening
  // only appends.
  std::size_t seen = 0;
  while (true) {
    for (; seen < focus_.size(); ++seen)
      if (condition(focus_[seen].element)) return true;
    // Checked after the scan, so events from the last 20 ms slice still count. With a timeout of 0
    // only the events already recorded are examined.
    if (deadline.hasExpired()) return false;
    listen(std::chrono::milliseconds(20));
  }
}

// Returns the first window whose name equals the title exactly, or null. The caller owns the
// returned reference and must unref it.
AtspiAccessible* ScreenReaderClient::findWindow(const QString& title) {
  const std::string wanted = title.toStdString();
  AtspiAccessible* desktop = atspi_get_desktop(0);
  AtspiAccessible* found = nullptr;
  const int applications = atspi_accessible_get_child_count(desktop, nullptr);
  for (int index = 0; index < applications && found == nullptr; ++index) {
    AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, index, nullptr);
    if (application == nullptr) continue;
    // Every read goes to the program: what a test reads changes under it.
    atspi_accessible_set_cache_mask(application, ATSPI_CACHE_NONE);
    const int windows = atspi_accessible_get_child_count(application, nullptr);
    for (int child = 0; child < windows && found == nullptr; ++child) {
      AtspiAccessible* window = atspi_accessible_get_child_at_index(application, child, nullptr);
      if (window == nullptr) continue;
      if (taken(atspi_accessible_get_name(window, nullptr), nullptr) == wanted) {
        // The reference is kept for the caller; setting `found` ends both loops, while the
        // application and desktop are still released.
        found = window;
      } else {
        g_object_unref(window);
      }
    }
    g_object_unref(application);
  }
  g_object_unref(desktop);
  return found;
}

bool ScreenReaderClient::hasWindow(const QString& title) {
  AtspiAccessible* window = findWindow(title);
  if (window == nullptr) return false;
  g_object_unref(window);
  return true;
}

// An empty result means that no window has this title, since a window that is found is always the
// first element.
std::vector<ScreenReaderClient::Element> ScreenReaderClient::window(const QString& title, bool all) {
  std::vector<Element> elements;
  AtspiAccessible* window = findWindow(title);
  if (window == nullptr) return elements;
  collect(window, 0, all, elements);
  g_object_unref(window);
  return elements;
}

}  // namespace zelvora::acceptance
