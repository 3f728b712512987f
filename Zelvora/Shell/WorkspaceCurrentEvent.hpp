#pragma once
// The input event the application is handling now, or handled last: the stand-in for the
// platform's current event, which decides whether a modal was opened from the keyboard and
// whether a control reached by focus shows its focus ring. An application event filter follows
// every mouse, key, wheel and touch event as it is delivered; other events leave it alone.

#include <QEvent>
#include <QObject>

class WorkspaceCurrentEvent : public QObject {
 public:
  enum class Kind { none, mouseButton, key, other };
  struct State {
    Kind kind = Kind::none;
    QEvent::Type type = QEvent::None;
    Qt::MouseButton button = Qt::NoButton;  // of a mouse-button event
    int key = 0;                            // the Qt key of a key event
  };

  // Starts following events once per application; later calls do nothing.
  static void install();
  // The event now being handled, or the last one; `none` before the first.
  static State current();
  // True for a key event of Tab or Shift-Tab.
  static bool isTabKey(const State& state);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};
