#pragma once
// The application's style: Qt's Fusion, with the overlay scroller in every scroll view (the text
// editors, the sidebars, the trays, the Builder's pages, the panels, the library and the learning
// pages): a slim rounded handle drawn over the content, dark on a light surface and light on a
// dark one, shown while the view scrolls or the pointer is over the bar and faded out a moment
// after; the bar takes no room of its own, so the content runs beneath it. Fusion draws it (its
// transient scroll bars) where Fusion places the handle. Fusion's ordinary bar fills its handle and
// groove from the palette's button colour, which the window palettes make the window's background:
// a white handle on a white surface. A view whose scroll indicators are hidden turns its bars off.
// Installed once by the application and by the view test programs, before any widget is made (a
// scroll bar reads whether it is transient as it is made), so both draw views alike.

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

class ZelvoraOverlayScrollBarStyle : public QProxyStyle {
 public:
  // Makes the style `application`'s.
  static void install(QApplication& application) { application.setStyle(new ZelvoraOverlayScrollBarStyle); }

  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override {
    if (hint == SH_ScrollBar_Transient) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  ZelvoraOverlayScrollBarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
};
