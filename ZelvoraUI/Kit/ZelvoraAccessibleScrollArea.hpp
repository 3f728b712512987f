#pragma once
// The accessible of every scroll area (QScrollArea and any QAbstractScrollArea without an
// accessible of its own): its children are the viewport, the containers of the scroll bars on
// screen and the corner widget, as Qt's own has them. Qt's reads a child by index without checking
// the index, and a screen reader asks for children by the indices it counted a moment before: a
// scroll bar hidden in between (a panel's content grown shorter) made it read past its list and
// follow a wild object pointer, which crashed the program. This one answers nothing for an index
// past its children. Its factory is installed with the application's others
// (ZelvoraAccessibleFactories). Main thread only.

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QScrollBar>

class ZelvoraAccessibleScrollArea : public QAccessibleWidget {
 public:
  explicit ZelvoraAccessibleScrollArea(QAbstractScrollArea* area) : QAccessibleWidget(area, QAccessible::Client) {}

  bool isValid() const override { return QAccessibleWidget::isValid() && area()->viewport() != nullptr; }
  int childCount() const override { return int(children().size()); }
  QAccessibleInterface* child(int index) const override {
    const QWidgetList list = children();
    return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || child->object() == nullptr) return -1;
    return int(children().indexOf(qobject_cast<QWidget*>(child->object())));
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (!area()->isVisible()) return nullptr;
    for (QWidget* child : children())
      if (QRect(child->mapToGlobal(QPoint(0, 0)), child->size()).contains(x, y)) return QAccessible::queryAccessibleInterface(child);
    return nullptr;
  }

  // Only where Qt would give its own scroll-area accessible: its text edits and item views keep theirs.
  static QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className != QLatin1String("QScrollArea") && className != QLatin1String("QAbstractScrollArea")) return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(object);
    return area != nullptr ? new ZelvoraAccessibleScrollArea(area) : nullptr;
  }

 private:

  QAbstractScrollArea* area() const { return static_cast<QAbstractScrollArea*>(object()); }
  QWidgetList children() const {
    QWidgetList children;
    if (QWidget* viewport = area()->viewport()) children.append(viewport);
    for (QScrollBar* bar : {area()->horizontalScrollBar(), area()->verticalScrollBar()})
      if (bar != nullptr && bar->isVisible() && bar->parentWidget() != nullptr) children.append(bar->parentWidget());
    if (QWidget* corner = area()->cornerWidget(); corner != nullptr && corner->isVisible()) children.append(corner);
    return children;
  }
};
