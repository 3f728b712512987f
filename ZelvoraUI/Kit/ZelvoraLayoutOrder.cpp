/*
 * Matches the stacking order of sibling widgets to their order in the layout, by flattening nested
 * layouts into one list of widgets.
 */
#include "Kit/ZelvoraLayoutOrder.hpp"

#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

void collect(const QLayout& layout, std::vector<QWidget*>& into) {
  for (int i = 0; i < layout.count(); ++i) {
    QLayoutItem* item = layout.itemAt(i);
    // Spacers are neither widget nor layout and are passed over.
    if (QWidget* widget = item->widget()) into.push_back(widget);
    else if (const QLayout* inner = item->layout()) collect(*inner, into);
  }
}

}  // namespace

void ZelvoraLayoutOrder::follow(QWidget* placed) {
  QWidget* parent = placed != nullptr ? placed->parentWidget() : nullptr;
  if (parent == nullptr || parent->layout() == nullptr) return;
  std::vector<QWidget*> order;
  collect(*parent->layout(), order);
  const auto at = std::find(order.begin(), order.end(), placed);
  if (at == order.end()) return;
  // Widgets with another parent are skipped, because stackUnder works only between siblings.
  const auto next = std::find_if(at + 1, order.end(), [parent](QWidget* widget) { return widget->parentWidget() == parent; });
  if (next != order.end()) placed->stackUnder(*next);
}

void ZelvoraLayoutOrder::replace(QLayout& layout, QWidget* old, QWidget* replacement) {
  // replaceWidget hands back the old layout item, which the caller must free; this does not delete
  // the old widget.
  delete layout.replaceWidget(old, replacement);
  // Under the old widget, which leaves the parent's children as it goes.
  if (old != nullptr && replacement != nullptr && replacement->parentWidget() == old->parentWidget()) replacement->stackUnder(old);
  delete old;
}
