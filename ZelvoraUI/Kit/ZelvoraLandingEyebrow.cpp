/*
 * Shows a caption chosen by landing page in the accent colour, and stores a flag on widgets as a
 * dynamic property that their descendants can look up.
 */
#include "Kit/ZelvoraLandingEyebrow.hpp"

#include "Kit/ZelvoraPalette.hpp"

namespace {
constexpr const char* inNavigationProperty = "zelvoraEyebrowInNavigation";
}

ZelvoraLandingEyebrow::ZelvoraLandingEyebrow(ZelvoraLandingPage page, QWidget* parent)
    : QLabel(text(page), parent), page_(page) {
  QFont font = ZelvoraPalette::font(12.48, QFont::Bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  setFont(font);
  // The accent is the same in both appearances.
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, ZelvoraPalette::accent().light);
  setPalette(palette);
}

QString ZelvoraLandingEyebrow::text(ZelvoraLandingPage page) {
  switch (page) {
    case ZelvoraLandingPage::reference:
      return "LEARN THE THEORY";
    case ZelvoraLandingPage::problems:
      return "PRACTICE RECOGNIZING PATTERNS";
    case ZelvoraLandingPage::explore:
      break;
  }
  // Shared by explore and by a value outside the enum, so a caption is always returned.
  return "WHAT TO DO NEXT";
}

bool ZelvoraLandingEyebrow::inNavigation(const QWidget* widget) {
  // Starts at the widget itself and stops at the nearest one with the property set, so false on an
  // inner widget overrides true on an outer one.
  for (; widget != nullptr; widget = widget->parentWidget())
    if (const QVariant value = widget->property(inNavigationProperty); value.isValid()) return value.toBool();
  return false;
}

void ZelvoraLandingEyebrow::setInNavigation(QWidget* widget, bool inNavigation) {
  widget->setProperty(inNavigationProperty, inNavigation);
}
