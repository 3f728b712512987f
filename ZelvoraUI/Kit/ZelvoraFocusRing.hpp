#pragma once
// The keyboard focus ring of the application's controls, as the platform draws it around the
// focused control: a 3-point outline in the translucent accent colour just outside the control's
// bounds, following its corners, drawn over the control and clipped where the control is clipped
// (by a scroll area's viewport, its window, or a view drawn through an effect). It shows while a
// button or a slider has the keyboard focus in the active window and the control's ring flag is
// set. A control whose owner keeps that flag (a modal launch control) is left to it; any other
// control shows its ring when reached with Tab or Shift+Tab and not when clicked, and keeps its
// flag as it was when focus comes back by other means (its window activated again, a menu
// closing). Text fields and editors, and controls that draw their own focus look, show none. A view
// whose focus lies on a part of it (a canvas's focused state) gives that part's area, and the ring
// goes around the area. Installed once by the application. Main thread only.

#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>

#include <optional>
#include <vector>

class QApplication;
class QWidget;

class ZelvoraFocusRing : public QObject {
 public:
  static constexpr double lineWidth = 3;
  // How far outside the control's bounds the ring's line is centred.
  static constexpr double outset = 1.5;
  // The corner radius of a control without one of its own.
  static constexpr double defaultCornerRadius = 4;
  // The corner radius of a capsule: half the control's height.
  static constexpr double capsule = -1;

  // Installs the ring for `application`'s lifetime, or until the returned ring is deleted (the
  // ring installed already when there is one).
  static ZelvoraFocusRing* install(QApplication& application);
  ~ZelvoraFocusRing() override;

  // The control's ring flag, as its owner sets it; from then on focus changes leave it alone.
  static void setShowsRing(QWidget* control, bool showsRing);
  // The control's ring flag (true until something says otherwise).
  static bool showsRing(const QWidget* control);
  // A control made again in the place of `original` takes its ring flag, as the focus changes of
  // the original left it, and its owner's keeping of it.
  static void passRing(const QWidget* original, QWidget* remade);
  // A control that draws its own focus look, or wants none.
  static void setDrawsOwnFocus(QWidget* control);
  // A control that takes part though it is neither a button nor a slider.
  static void setTakesPart(QWidget* control);
  // The corner radius of the control's outline (`capsule` for half its height).
  static void setCornerRadius(QWidget* control, double radius);
  // The part of `view` that has its focus, in its coordinates: the ring goes around it while the
  // view has the focus; none leaves the view without a ring.
  static void setFocusArea(QWidget* view, const std::optional<QRectF>& area);
  // Whether `widget` is a control that can show the ring.
  static bool takesPart(const QWidget* widget);
  // The ring's line in the control's coordinates.
  static QPainterPath outline(const QWidget* control);
  // What the ring goes around, in the control's coordinates: its focus area, else its bounds.
  static QRectF bounds(const QWidget* control);
  // The view drawing the ring now, or none (the installed ring's; for tests).
  static QWidget* shownRing();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Ring;

  explicit ZelvoraFocusRing(QObject* parent);
  void focusIn(QWidget* widget, Qt::FocusReason reason);
  void follow(QWidget* control);
  void scheduleFollow();
  void place();
  void watch(QWidget* control, QWidget* host);
  void unwatch();

  QPointer<QWidget> control_;
  QPointer<Ring> ring_;
  std::vector<QPointer<QWidget>> watched_;
  bool scheduled_ = false;
  bool placing_ = false;
};
