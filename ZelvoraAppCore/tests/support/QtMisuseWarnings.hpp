#pragma once
// The warnings in which Qt reports a painter, paint device, backing store, layout or widget used
// wrongly ("QPainter::begin: A paint device can only be painted by one painter at a time",
// "Painter not active", "QWidgetEffectSourcePrivate::pixmap: ..."). Each is a fault of the
// program: what it drew is missing or wrong on screen. The test programs fail the test that causes
// one; the acceptance suite reads them in the application's output.

#include <QStringView>

#include <array>

namespace zelvora::testing {

inline bool isQtMisuseWarning(QStringView message) {
  static constexpr std::array<const char16_t*, 11> prefixes{
      u"QPainter",        u"QWidgetEffectSourcePrivate", u"QWidget",          u"QPaintDevice", u"QPaintEngine", u"QRasterPaintEngine",
      u"QBackingStore",   u"QWidgetRepaintManager",      u"QGraphicsEffect",  u"QPixmap",      u"QLayout"};
  const QStringView text = message.trimmed();
  for (const char16_t* prefix : prefixes) {
    const QStringView start(prefix);
    // The class's own messages ("QWidget::repaint: ...", "QPainter::end: ...", "QWidget: ...").
    if (text.startsWith(start) && text.size() > start.size() && (text[start.size()] == u':' || text[start.size()] == u' '))
      return true;
  }
  return text.contains(u"Painter not active");
}

}  // namespace zelvora::testing
