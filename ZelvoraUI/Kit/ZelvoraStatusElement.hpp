#pragma once
// A view that tells of what just happened ("Applied", "Copied."): accessibility tools read it as a
// status element named by its message, and hear of each message as it comes through a change of
// that name, which screen readers announce, the same message shown again included. With no
// message it reads as not showing. Its accessible's factory is installed with the application's
// others (ZelvoraAccessibleFactories). Main thread only.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

class ZelvoraStatusElement {
 public:
  virtual ~ZelvoraStatusElement() = default;
  // The message shown now; empty when none is.
  virtual QString statusMessage() const = 0;

  // Tells accessibility tools that `element` (a widget that is a status element) shows a new
  // message.
  static void announce(QWidget& element) {
    QAccessibleEvent changed(&element, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  }

  static QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* element = dynamic_cast<ZelvoraStatusElement*>(object);
    return element != nullptr && object->isWidgetType() ? new Accessible(static_cast<QWidget*>(object)) : nullptr;
  }

 private:
  class Accessible : public QAccessibleWidget {
   public:
    explicit Accessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StatusBar) {}
    QString text(QAccessible::Text text) const override { return text == QAccessible::Name ? message() : QString(); }
    QAccessible::State state() const override {
      QAccessible::State state = QAccessibleWidget::state();
      if (message().isEmpty()) state.invisible = true;
      return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

   private:
    // Read from the widget while it is still an element (not while a window's ~QWidget hides it).
    QString message() const {
      const auto* element = dynamic_cast<const ZelvoraStatusElement*>(object());
      return element != nullptr ? element->statusMessage() : QString();
    }
  };
};
