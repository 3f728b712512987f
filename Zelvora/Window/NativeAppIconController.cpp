/*
 * Draws an SVG into the application's window icon at launch and again when the application's
 * palette changes. Launch and palette changes both go through a queued call, so the drawing runs
 * from the event loop and not inside the event's delivery. The observing flag pairs the start and
 * stop calls, making a repeated one harmless, and is read again when a queued call runs. Quit
 * requests go straight to the shared quit coordinator.
 */
#include "Window/NativeAppIconController.hpp"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSvgRenderer>

#include "Kit/ZelvoraPalette.hpp"
#include "Shell/WorkspaceApplicationTheme.hpp"

NativeAppIconController::NativeAppIconController(NativeBundle bundle, QObject* parent) : QObject(parent), bundle_(std::move(bundle)) {}

QString NativeAppIconController::iconName(const QPalette& palette) {
  return zelvoraIsDarkAppearance(palette) ? QStringLiteral("AppIconDark") : QStringLiteral("AppIconLight");
}

void NativeAppIconController::applicationDidFinishLaunching() {
  if (observing_) return;
  observing_ = true;
  qApp->installEventFilter(this);
  scheduleUpdate();
}

void NativeAppIconController::applicationWillTerminate() {
  if (!observing_) return;
  observing_ = false;
  qApp->removeEventFilter(this);
}

WorkspaceQuitCoordinator::TerminateReply NativeAppIconController::applicationShouldTerminate(std::function<void()> terminate) {
  return WorkspaceQuitCoordinator::shared().shouldTerminate(std::move(terminate));
}

bool NativeAppIconController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) scheduleUpdate();
  return false;
}

void NativeAppIconController::scheduleUpdate() {
  QMetaObject::invokeMethod(this, [self = QPointer<NativeAppIconController>(this)] {
    // Both tests happen when the queued call runs: one posted just before applicationWillTerminate
    // finds the flag down and draws nothing.
    if (self != nullptr && self->observing_) self->updateIcon();
  }, Qt::QueuedConnection);
}

void NativeAppIconController::updateIcon() {
  const QString file = QString::fromStdString((nativeResourcesURL(bundle_) / "assets" / "icons").string()) + "/" +
                       iconName(WorkspaceApplicationTheme::systemPalette()) + ".svg";
  if (!QFile::exists(file)) return;
  QSvgRenderer renderer(file);
  // An unreadable image, like a missing one, returns before setWindowIcon.
  if (!renderer.isValid()) return;
  QIcon icon;
  for (const int side : {16, 32, 64, 128, 256}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // The painter has to let go of the pixmap before the icon takes it.
    painter.end();
    icon.addPixmap(pixmap);
  }
  QApplication::setWindowIcon(icon);
}
