#include "Window/WorkspaceReadingOrder.hpp"

#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "Canvas/CanvasInteractionView.hpp"
#include "Controls/WorkspaceSidebar.hpp"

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

bool takesTab(const QWidget* widget, const QWidget* window) {
  return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->focusProxy() == nullptr && widget->window() == window &&
         widget->isVisibleTo(window) && widget->isEnabled();
}

// The stops of `window` in reading order: by part, then line by line, a line being the stops whose
// middles lie level with the first of them, left to right along it.
std::vector<Stop> stops(QWidget* window) {
  std::vector<Stop> found;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!takesTab(widget, window)) continue;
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

}  // namespace

bool moveFocus(QWidget* window, bool next) {
  window = window->window();
  const std::vector<Stop> order = stops(window);
  if (order.empty()) return false;
  // The stop that holds the focus: the focused widget, or the stop it lies in.
  const QWidget* focus = window->focusWidget();
  auto current = order.end();
  for (const QWidget* holder = focus; holder != nullptr && holder != window && current == order.end(); holder = holder->parentWidget())
    current = std::find_if(order.begin(), order.end(), [holder](const Stop& stop) { return stop.widget == holder; });
  QWidget* target = nullptr;
  if (current == order.end()) {
    target = next ? order.front().widget : order.back().widget;
  } else if (next) {
    target = current + 1 == order.end() ? order.front().widget : (current + 1)->widget;
  } else {
    target = current == order.begin() ? order.back().widget : (current - 1)->widget;
  }
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // A control scrolled out of its sidebar comes into view.
  for (QWidget* ancestor = target->parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(ancestor)) area->ensureWidgetVisible(target);
  return target->hasFocus();
}

}  // namespace WorkspaceReadingOrder
