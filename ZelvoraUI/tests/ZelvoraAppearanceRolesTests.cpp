// Colours kept on the appearance: set while a widget has no parent yet (as views build their
// pieces), they take the appearance of the parent the widget is placed in, follow a theme switch
// there, and leave the widget and what is inside it reading that appearance.
#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelvora_appearance_roles_tests {
namespace {

QPalette scheme(bool dark) {
  QPalette palette;
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
    palette.setColor(role, dark ? QColor(30, 30, 30) : QColor(246, 246, 246));
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(role, dark ? QColor(236, 236, 236) : QColor(24, 24, 24));
  return palette;
}

TEST(ZelvoraAppearanceRoles, ColoursSetBeforeAParentFollowTheParentsAppearance) {
  QWidget screen;
  screen.setPalette(scheme(true));
  screen.resize(200, 120);

  // Built without a parent, as the views build their pieces: the application's light palette.
  auto* caption = new QLabel(QStringLiteral("Caption"));
  zelvoraSetInk(caption, ZelvoraPalette::secondaryInk());
  auto* inside = new QLabel(QStringLiteral("Inside"), caption);
  auto* field = new QLineEdit;
  ZelvoraAppearanceRoles::set(*field, QPalette::Text, ZelvoraPalette::ink());
  // Inverted: a background in ink under text in the surface colour.
  auto* badge = new QLabel(QStringLiteral("BETA"));
  ZelvoraAppearanceRoles::set(*badge, QPalette::Window, ZelvoraPalette::ink());
  ZelvoraAppearanceRoles::set(*badge, QPalette::WindowText, ZelvoraPalette::surface());
  auto* column = new QVBoxLayout(&screen);
  for (QWidget* piece : std::initializer_list<QWidget*>{caption, field, badge}) column->addWidget(piece);
  screen.show();

  struct Expected {
    QWidget* widget;
    QPalette::ColorRole role;
    ZelvoraAppearanceColor color;
  };
  const std::vector<Expected> kept{{caption, QPalette::WindowText, ZelvoraPalette::secondaryInk()},
                                   {caption, QPalette::ButtonText, ZelvoraPalette::secondaryInk()},
                                   {inside, QPalette::WindowText, ZelvoraPalette::secondaryInk()},
                                   {field, QPalette::Text, ZelvoraPalette::ink()},
                                   {badge, QPalette::Window, ZelvoraPalette::ink()},
                                   {badge, QPalette::WindowText, ZelvoraPalette::surface()}};
  // Dark, then a switch to light and back, as the theme picker does.
  for (const bool dark : {true, false, true}) {
    screen.setPalette(scheme(dark));
    for (const Expected& expected : kept) {
      EXPECT_EQ(expected.widget->palette().color(expected.role), expected.color.resolve(dark))
          << expected.widget->metaObject()->className() << " role " << int(expected.role) << (dark ? " dark" : " light");
    }
    for (const QWidget* reader : {static_cast<const QWidget*>(caption), static_cast<const QWidget*>(inside),
                                  static_cast<const QWidget*>(field)})
      EXPECT_EQ(zelvoraIsDarkAppearance(reader), dark) << (dark ? "dark" : "light");
  }

  // Moved into a parent of the other appearance, the colours follow at once.
  QWidget other;
  other.setPalette(scheme(false));
  caption->setParent(&other);
  EXPECT_EQ(caption->palette().color(QPalette::WindowText), ZelvoraPalette::secondaryInk().light);
  // A colour set again for a role replaces the one kept.
  zelvoraSetInk(caption, ZelvoraPalette::accent());
  other.setPalette(scheme(true));
  EXPECT_EQ(caption->palette().color(QPalette::WindowText), ZelvoraPalette::accent().dark);
}

}  // namespace
}  // namespace zelvora_appearance_roles_tests
