/*
 * Stacks two centred lines of advice and a last line that sets a caller's widget between
 * parentheses, over a painted halo. The constructor reserves the halo's room as layout margins,
 * noteRect takes the same margins off again, and paintEvent adds them back to size the ellipse.
 * The three must go on using the same two constants, or the halo and the text drift apart.
 */
#include "ChainPanels/MarkovChainAnalysisUnavailableNote.hpp"

#include "ChainPanels/ChainPanelText.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

MarkovChainAnalysisUnavailableNote::MarkovChainAnalysisUnavailableNote(QWidget* library, QWidget* parent) : QWidget(parent) {
  setFont(ZelvoraPalette::font(16));
  zelvoraSetInk(this, ZelvoraPalette::nsSecondaryInk());
  QBoxLayout* layout = ChainPanelText::column(this, 6);
  layout->setContentsMargins(haloHorizontal, haloVertical, haloHorizontal, haloVertical);
  QLabel* title = ChainPanelText::label("Complete the transition matrix first.", ZelvoraPalette::font(16, QFont::Bold),
                                        ZelvoraPalette::ink(), true);
  QLabel* advice = ChainPanelText::label("Use the Probability Checker to make every state’s outgoing probabilities sum to 1.",
                                         std::nullopt, ZelvoraPalette::nsSecondaryInk(), true);
  for (QLabel* line : {title, advice}) {
    line->setAlignment(Qt::AlignHCenter);
    layout->addWidget(line);
  }
  auto* last = new QWidget;
  QBoxLayout* sample = ChainPanelText::row(last, 0, Qt::AlignHCenter);
  const QFont small = ZelvoraPalette::font(12.48);
  sample->addWidget(ChainPanelText::label("(or choose a sample from the ", small, ZelvoraPalette::muted()), 0, Qt::AlignVCenter);
  // Replaces whatever font the caller gave the widget, so that it matches the words on either side
  // of it.
  library->setFont(small);
  sample->addWidget(library, 0, Qt::AlignVCenter);
  sample->addWidget(ChainPanelText::label(")", small, ZelvoraPalette::muted()), 0, Qt::AlignVCenter);
  layout->addWidget(last);
}

QRect MarkovChainAnalysisUnavailableNote::noteRect() const {
  return rect().adjusted(haloHorizontal, haloVertical, -haloHorizontal, -haloVertical);
}

void MarkovChainAnalysisUnavailableNote::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF note = noteRect();
  // A widget of 400 by 156 holds a note of 328 by 100, and the halo measures 400 by 156 again.
  const double width = note.width() + 2 * haloHorizontal;
  const double height = note.height() + 2 * haloVertical;
  // Also keeps the division by width below from meeting a zero.
  if (width <= 0 || height <= 0) return;
  // A circle of the halo's width, squeezed to its height: the gradient fades from 52 % to 78 %
  // of the corner distance.
  painter.translate(note.center());
  // At 400 by 156 the factor is 0.39, which turns the circle's radius of 200 into a half-height of
  // 78.
  painter.scale(1, height / width);
  QColor window = ZelvoraPalette::windowBackground().resolve(this);
  window.setAlphaF(float(window.alphaF() * 0.76));
  // Same hue with no alpha, so the fade passes through no other colour.
  QColor clear = window;
  clear.setAlphaF(0);
  // The radius is the distance from the centre to the corner of a square of this width. The
  // ellipse's rim therefore lies at about 0.71 of the gradient, inside the fade.
  QRadialGradient halo(QPointF(0, 0), width / std::sqrt(2.0));
  halo.setColorAt(0, window);
  halo.setColorAt(0.52, window);
  halo.setColorAt(0.78, clear);
  halo.setColorAt(1, clear);
  painter.setPen(Qt::NoPen);
  painter.setBrush(halo);
  painter.drawEllipse(QPointF(0, 0), width / 2, width / 2);
}
