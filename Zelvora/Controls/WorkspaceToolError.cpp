/*
 * Shows a message in the accent colour and resolves that colour again whenever the palette
 * changes.
 */
#include "Controls/WorkspaceToolError.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QEvent>

WorkspaceToolError::WorkspaceToolError(const QString& message, QWidget* parent) : QLabel(message, parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setFont(ZelvoraPalette::font(13.76));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  follow();
}

void WorkspaceToolError::follow() {
  QPalette colours = palette();
  const QColor accent = ZelvoraPalette::accent().resolve(zelvoraIsDarkAppearance(colours));
  // setPalette() itself raises a PaletteChange, which leads back here; stopping when the colour
  // already matches ends that loop.
  if (colours.color(QPalette::WindowText) == accent) return;
  colours.setColor(QPalette::WindowText, accent);
  setPalette(colours);
}

void WorkspaceToolError::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) follow();
  QLabel::changeEvent(event);
}
