/*
 * Draws one named icon from a table that all instances share. The first paint or iconTable call
 * fills it from the resource bundle; later paints only look the name up. Colour and rotation
 * belong to each widget, and setting either schedules a repaint.
 */
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"

#include "Kit/ZelvoraResourceBundle.hpp"

#include <QFile>
#include <QPainter>

ZelvoraWorkspaceAssetIcon::ZelvoraWorkspaceAssetIcon(QString name, QWidget* parent) : QWidget(parent), name_(std::move(name)) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void ZelvoraWorkspaceAssetIcon::setForeground(std::optional<QColor> color) {
  foreground_ = std::move(color);
  update();
}

void ZelvoraWorkspaceAssetIcon::setRotation(double degrees) {
  rotation_ = degrees;
  update();
}

// Read from the palette at each call, so an icon without a colour of its own follows palette
// changes.
QColor ZelvoraWorkspaceAssetIcon::foreground() const { return foreground_.value_or(palette().color(QPalette::WindowText)); }

std::map<QString, WorkspaceSVGIcon> ZelvoraWorkspaceAssetIcon::loadIcons(const QDir& bundle) {
  std::map<QString, WorkspaceSVGIcon> icons;
  for (const char* name : iconNames) {
    QFile file(bundle.filePath(QStringLiteral("WorkspaceIcons/%1.svg").arg(name)));
    // A missing file costs only its own icon; the loop goes on to the rest.
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) continue;
    try {
      icons.emplace(name, WorkspaceSVGIcon::parse(data));
    } catch (const WorkspaceSVGError&) {
      // A file outside the subset is left out; the icon draws nothing.
    }
  }
  return icons;
}

const std::map<QString, WorkspaceSVGIcon>& ZelvoraWorkspaceAssetIcon::iconTable() {
  // A missing bundle, unlike a missing icon file, ends the process here.
  static const auto table = loadIcons(ZelvoraResourceBundle::module());
  return table;
}

void ZelvoraWorkspaceAssetIcon::paintEvent(QPaintEvent*) {
  const auto& table = iconTable();
  const auto icon = table.find(name_);
  if (icon == table.end()) return;
  QPainter painter(this);
  if (rotation_ != 0) {
    const QPointF centre = QRectF(rect()).center();
    // Moving the origin to the centre and back keeps the centre fixed: in a 20 by 20 widget, (10,
    // 10) stays put at any angle.
    painter.translate(centre);
    painter.rotate(rotation_);
    painter.translate(-centre);
  }
  icon->second.draw(painter, QRectF(rect()), foreground());
}
