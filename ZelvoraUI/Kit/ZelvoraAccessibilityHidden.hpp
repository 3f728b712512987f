#pragma once
// Views hidden from accessibility tools while they stay on screen: a workspace blurred behind the
// panel that covers it. A hidden view reads as not showing and has no children in the tree, so a
// screen reader neither reads nor reaches anything in it; setting or clearing the flag tells the
// tools, which read the tree again. Any container (a QWidget that Qt has no accessible of its own
// for) can be hidden. Its factory is installed with the application's others
// (ZelvoraAccessibleFactories). Main thread only.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

class ZelvoraAccessibilityHidden : public QAccessibleWidget {
 public:
  static bool isHidden(const QWidget& widget) { return widget.property(hiddenProperty).toBool(); }
  static void set(QWidget& widget, bool hidden) {
    if (isHidden(widget) == hidden) return;
    widget.setProperty(hiddenProperty, hidden);
    if (!widget.isVisible()) return;
    QAccessibleEvent shown(&widget, hidden ? QAccessible::ObjectHide : QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleEvent reordered(&widget, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
  }

  explicit ZelvoraAccessibilityHidden(QWidget* widget) : QAccessibleWidget(widget) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (hidden()) state.invisible = true;
    return state;
  }
  int childCount() const override { return hidden() ? 0 : QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override { return hidden() ? nullptr : QAccessibleWidget::child(index); }
  int indexOfChild(const QAccessibleInterface* child) const override { return hidden() ? -1 : QAccessibleWidget::indexOfChild(child); }
  QAccessibleInterface* childAt(int x, int y) const override { return hidden() ? nullptr : QAccessibleWidget::childAt(x, y); }
  QAccessibleInterface* focusChild() const override { return hidden() ? nullptr : QAccessibleWidget::focusChild(); }

  // Where Qt gives a plain QWidget's accessible: a widget of a kind Qt knows keeps Qt's.
  static QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className != QLatin1String("QWidget") || !object->isWidgetType()) return nullptr;
    return new ZelvoraAccessibilityHidden(static_cast<QWidget*>(object));
  }

 private:
  static constexpr const char* hiddenProperty = "zelvoraAccessibilityHidden";

  bool hidden() const { return isHidden(*widget()); }
};
