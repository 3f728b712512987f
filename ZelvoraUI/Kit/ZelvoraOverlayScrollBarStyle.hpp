#pragma once
// The overlay scroller of a scroll view (the text editors, the workspace sidebars, the library's
// grid): a slim rounded handle drawn over the content, dark on a light surface and light on a dark
// one, shown while the view scrolls or the pointer is over the bar and faded out a moment after;
// the bar takes no room of its own, so the content runs beneath it. Qt's Fusion style draws it (its
// transient scroll bars) where Fusion places the handle. Fusion's ordinary bar fills its handle and
// groove from the palette's button colour, which the window palettes make the window's background:
// a white handle on a white surface.

#include <QProxyStyle>

class QScrollBar;

class ZelvoraOverlayScrollBarStyle : public QProxyStyle {
 public:
  // Gives `bar` the overlay scroller; every bar given it shares one style.
  static void apply(QScrollBar& bar);

  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;

 private:
  ZelvoraOverlayScrollBarStyle();
};
