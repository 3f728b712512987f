#pragma once
// Palette roles of one widget kept on appearance colours. A colour set once is resolved for the
// appearance of that moment, usually before the widget has a parent (the application's light
// palette), and would keep it: the widget and everything inside it would then read the wrong
// appearance from its palette. These roles are resolved again for the appearance of the widget's
// parent whenever it gets a parent or its parent's palette changes (a theme switch).

#include "Kit/ZelvoraPalette.hpp"

#include <QObject>
#include <QPalette>

#include <vector>

class QWidget;

class ZelvoraAppearanceRoles : public QObject {
 public:
  // Keeps `role` of `widget` on `color` from now on (replacing an earlier colour for that role), in
  // every colour group or only in `group`.
  static void set(QWidget& widget, QPalette::ColorRole role, const ZelvoraAppearanceColor& color);
  static void set(QWidget& widget, QPalette::ColorGroup group, QPalette::ColorRole role, const ZelvoraAppearanceColor& color);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Kept {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    ZelvoraAppearanceColor color;
  };

  explicit ZelvoraAppearanceRoles(QWidget& widget);
  static ZelvoraAppearanceRoles* of(QWidget& widget, bool create);
  void follow();

  QWidget& widget_;
  std::vector<Kept> kept_;
};
