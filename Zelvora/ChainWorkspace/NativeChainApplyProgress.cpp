/*
 * A row of busy bar, words and Cancel button on a card the widget paints itself. It starts out
 * cancelable, and setCancelable() can switch it either way. Pressing Cancel only calls the given
 * callback; the card stays as it is until its owner acts.
 */
#include "ChainWorkspace/NativeChainApplyProgress.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"

NativeChainApplyProgress::NativeChainApplyProgress(std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), bar_(new QProgressBar), label_(new QLabel(QString::fromUtf8(applyingText))),
      cancel_(new ZelvoraWorkspaceButton(QStringLiteral("Cancel"), false)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 8, 8, 8);
  row->setSpacing(12);
  // An empty range makes QProgressBar show a moving busy bar instead of a share done.
  bar_->setRange(0, 0);
  bar_->setTextVisible(false);
  bar_->setFixedWidth(120);
  bar_->setAccessibleName(QString::fromUtf8(applyingText));
  label_->setFont(ZelvoraPalette::font(13.76));
  zelvoraSetInk(label_, ZelvoraPalette::ink());
  cancel_->setAccessibleName(QStringLiteral("Cancel Apply"));
  connect(cancel_, &QAbstractButton::clicked, this, [onCancel = std::move(onCancel)] {
    if (onCancel) onCancel();
  });
  // The children were made without parents; adding them to the row gives them to this widget,
  // which then deletes them.
  row->addWidget(bar_, 0, Qt::AlignVCenter);
  row->addWidget(label_, 0, Qt::AlignVCenter);
  row->addWidget(cancel_, 0, Qt::AlignVCenter);
}

void NativeChainApplyProgress::setCancelable(bool cancelable) {
  const QString text = QString::fromUtf8(cancelable ? applyingText : drawingText);
  if (label_->text() != text) {
    label_->setText(text);
    bar_->setAccessibleName(text);
  }
  cancel_->setVisible(cancelable);
  // Both the words and the button's presence change the width, so the card is sized anew.
  adjustSize();
}

void NativeChainApplyProgress::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool isDark = zelvoraIsDarkAppearance(this);
  QPainterPath card;
  // The half-pixel inset puts the 1-wide border on whole pixels: at width 300 its path runs from
  // 0.5 to 299.5 and the stroke fills 0 to 300.
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  painter.fillPath(card, ZelvoraPalette::surface().resolve(isDark));
  painter.setPen(QPen(ZelvoraPalette::border().resolve(isDark), 1));
  painter.drawPath(card);
}
