#include "Kit/ZelvoraOverlayScrollBarStyle.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QStyleFactory>

ZelvoraOverlayScrollBarStyle::ZelvoraOverlayScrollBarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ZelvoraOverlayScrollBarStyle::apply(QScrollBar& bar) {
  // A widget holds its style by a guarded pointer: one that goes with the application leaves a
  // bar still alive on the application's style.
  static QPointer<ZelvoraOverlayScrollBarStyle> shared;
  if (shared == nullptr) {
    shared = new ZelvoraOverlayScrollBarStyle;
    shared->setParent(QCoreApplication::instance());
  }
  bar.setStyle(shared);
}

int ZelvoraOverlayScrollBarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                            QStyleHintReturn* returnData) const {
  if (hint == SH_ScrollBar_Transient) return 1;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}
