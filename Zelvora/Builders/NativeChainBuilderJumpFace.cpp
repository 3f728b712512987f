/*
 * Paints one jump distance as a round label and wraps it in a button. The face takes its distance
 * and selection at construction and has no setter, so a changed selection calls for a new button.
 */
#include "Builders/NativeChainBuilderJumpFace.hpp"

#include "ChainPanels/ZelvoraBuilderMathFont.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QPainter>

NativeChainBuilderJumpFace::NativeChainBuilderJumpFace(int distance, bool selected, QWidget* parent)
    : QWidget(parent), distance_(distance), selected_(selected) {
  setFixedSize(side, side);
  // Clicks pass through the label to the button that carries it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFont(ZelvoraBuilderMathFont::mainRegular(16));
}

WorkspacePrimitiveButton* NativeChainBuilderJumpFace::makeButton(int distance, bool selected,
                                                                 std::function<void()> toggle) {
  auto* button = WorkspacePlainButtonStyle{.disabledCursor = WorkspaceDisabledButtonCursor::pointer}.makeBody(
      std::move(toggle));
  button->addLabel(new NativeChainBuilderJumpFace(distance, selected));
  // The painted number is no text a screen reader can find, so the button states distance and
  // selection itself.
  button->setAccessibleName(QString::number(distance));
  button->setAccessibleDescription(selected ? QStringLiteral("Selected") : QStringLiteral("Not selected"));
  return button;
}

void NativeChainBuilderJumpFace::paintEvent(QPaintEvent*) {
  const bool dark = zelvoraIsDarkAppearance(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-unit inset keeps the ring whole: on a 34-unit side the outline runs from 0.5 to 33.5,
  // and its 1-wide pen covers 0 to 34.
  const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ZelvoraPalette::surface().resolve(dark));
  painter.drawEllipse(circle);
  if (selected_) {
    QColor wash = ZelvoraPalette::accent().resolve(dark);
    // Scales the accent's own alpha, so an opaque accent ends at 0.12 in light and 0.08 in dark
    // appearance.
    wash.setAlphaF(wash.alphaF() * (dark ? 0.08 : 0.12));
    painter.setBrush(wash);
    painter.drawEllipse(circle);
  }
  // Without dropping the brush, drawing the ring would fill the circle a second time.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen((selected_ ? ZelvoraPalette::accent() : ZelvoraPalette::border()).resolve(dark), 1));
  painter.drawEllipse(circle);
  painter.setPen(ZelvoraPalette::ink().resolve(dark));
  painter.drawText(rect(), Qt::AlignCenter, QString::number(distance_));
}
