#include "Window/WorkspaceReadingOrder.hpp"

#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "Canvas/CanvasInteractionView.hpp"
#include "Controls/WorkspaceColorsPanel.hpp"
#include "Controls/WorkspaceSettingsMenu.hpp"
#include "Controls/WorkspaceSidebar.hpp"
#include "Shell/WorkspaceModalContainer.hpp"

namespace WorkspaceReadingOrder {

namespace {

// The parts of a workspace, in the order Tab reaches them.
enum class Part { sidebar, canvas, canvasControls };

struct Stop {
  QWidget* widget;
  Part part;
  QRect frame;
};

template <class Kind>
bool within(const QWidget* widget, const QWidget* root) {
  for (const QWidget* ancestor = widget; ancestor != nullptr && ancestor != root; ancestor = ancestor->parentWidget())
    if (dynamic_cast<const Kind*>(ancestor) != nullptr) return true;
  return false;
}

// A scroll area is the frame around its content, not a control, as in a modal: Tab goes to the
// controls inside it, and one with none inside is passed. A click still gives it the arrow keys.
bool takesTab(const QWidget* widget, const QWidget* window) {
  return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->focusProxy() == nullptr && widget->window() == window &&
         widget->isVisibleTo(window) && widget->isEnabled() && qobject_cast<const QScrollArea*>(widget) == nullptr;
}

// The stops of the window in reading order: by part, then line by line, a line being the stops
// whose middles lie level with the first of them, left to right along it. The focused widget holds
// its place among them even when it takes no Tab (a control that has just disabled itself).
std::vector<Stop> stops(QWidget* root, QWidget* window, const QWidget* focus) {
  std::vector<Stop> found;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    if (widget != focus && !takesTab(widget, window)) continue;
    const Part part = within<WorkspaceSidebar>(widget, window)       ? Part::sidebar
                      : within<CanvasInteractionView>(widget, window) ? Part::canvas
                                                                      : Part::canvasControls;
    found.push_back({widget, part, QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())});
  }
  std::stable_sort(found.begin(), found.end(), [](const Stop& first, const Stop& second) {
    if (first.part != second.part) return first.part < second.part;
    return first.frame.top() < second.frame.top();
  });
  std::vector<Stop> ordered;
  ordered.reserve(found.size());
  for (auto start = found.begin(); start != found.end();) {
    auto end = start + 1;
    while (end != found.end() && end->part == start->part && end->frame.center().y() <= start->frame.bottom()) ++end;
    std::stable_sort(start, end, [](const Stop& first, const Stop& second) { return first.frame.left() < second.frame.left(); });
    ordered.insert(ordered.end(), start, end);
    start = end;
  }
  return ordered;
}

// The open canvas menu (Graph Settings, Graph Colors) the focus is in, if any.
QWidget* canvasMenuAround(QWidget* focus, const QWidget* window) {
  for (QWidget* ancestor = focus; ancestor != nullptr && ancestor != window; ancestor = ancestor->parentWidget())
    if (dynamic_cast<WorkspaceSettingsMenu*>(ancestor) != nullptr || dynamic_cast<WorkspaceColorsPanel*>(ancestor) != nullptr)
      return ancestor;
  return nullptr;
}

}  // namespace

bool moveFocus(QWidget* window, bool next) {
  window = window->window();
  QWidget* focus = window->focusWidget();
  std::vector<QWidget*> order;
  // Inside the topmost modal the walk stays in it, in the modal's own Tab order: a control of a
  // panel that disables or hides itself hands the focus to the next control of the panel, not to
  // the workspace the panel covers.
  if (WorkspaceModalContainer* modal = WorkspaceModalContainer::topmostModal(window); modal != nullptr && modal->isAncestorOf(focus)) {
    order = WorkspaceModalContainer::tabStops(&modal->hosting(), focus);
  } else if (QWidget* menu = canvasMenuAround(focus, window)) {
    // An open canvas menu lies over the canvas's controls: the walk stays in it, where Escape
    // closes it, rather than mixing its controls by their height with those around it.
    for (const Stop& stop : stops(menu, window, focus)) order.push_back(stop.widget);
  } else {
    for (const Stop& stop : stops(window, window, focus)) order.push_back(stop.widget);
  }
  // The stop that holds the focus: the focused widget, or the stop it lies in.
  auto current = order.end();
  for (const QWidget* holder = focus; holder != nullptr && holder != window && current == order.end(); holder = holder->parentWidget())
    current = std::find(order.begin(), order.end(), holder);
  const qsizetype at = current == order.end() ? -1 : current - order.begin();
  // The focused widget itself is a stop only to be passed.
  const auto passed = [&](qsizetype index) { return order[std::size_t(index)] == focus && !takesTab(focus, window); };
  const auto count = qsizetype(order.size());
  QWidget* target = nullptr;
  for (qsizetype step = 1; step <= count && target == nullptr; ++step) {
    const qsizetype index = at < 0 ? (next ? step - 1 : count - step) : ((at + (next ? step : -step)) % count + count) % count;
    if (!passed(index)) target = order[std::size_t(index)];
  }
  if (target == nullptr) return false;
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // A control scrolled out of its sidebar comes into view.
  for (QWidget* ancestor = target->parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(ancestor)) area->ensureWidgetVisible(target);
  return target->hasFocus();
}

}  // namespace WorkspaceReadingOrder
