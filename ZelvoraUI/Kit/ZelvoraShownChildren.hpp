#pragma once
// Views placed in a view on screen appear with it, as they do when placed before it appears. Qt
// shows the children of a widget as it is shown, but a child made later stays hidden until shown:
// the screens build much of their content once their window is up (the workspace after its model
// has started, an inspector when something is selected), and such content was never drawn. An
// application-wide filter hears each child widget added to a widget and, on the next turn (once the
// child is made and its owner has had its say), shows it when its parent is on screen and nobody has
// shown or hidden it. Windows, popups and widgets hidden on purpose are left alone. Installed once
// by the application and by the view test programs, so both place views alike. Main thread only.

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

class ZelvoraShownChildren : public QObject {
 public:
  // Installs the filter on `application` for its lifetime.
  static void install(QApplication& application) { application.installEventFilter(new ZelvoraShownChildren(&application)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded && watched->isWidgetType()) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType()) {
        const QPointer<QWidget> widget(static_cast<QWidget*>(child));
        QMetaObject::invokeMethod(this, [widget] { showIfPlaced(widget); }, Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  using QObject::QObject;

  static void showIfPlaced(QWidget* widget) {
    if (widget == nullptr || widget->isWindow()) return;
    // Shown or hidden by its owner already.
    if (widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
    const QWidget* parent = widget->parentWidget();
    if (parent == nullptr || !parent->isVisible()) return;
    widget->show();
  }
};
