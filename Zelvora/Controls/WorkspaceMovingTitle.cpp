/*
 * Holds two fixed placements and a progress value, and works out the placement between them afresh
 * at each paint. setProgress() therefore only stores the number and asks for a repaint. The
 * interpolated frame supplies the font and the text's origin; its width and height play no part in
 * the drawing.
 */
#include "Controls/WorkspaceMovingTitle.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QEvent>
#include <QPainter>

#include <array>
#include <cmath>
#include <utility>

WorkspaceMovingTitle::WorkspaceMovingTitle(QString text, WorkspaceMovingTitleFrame source,
                                           WorkspaceMovingTitleFrame destination, double progress, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), source_(source), destination_(destination), progress_(progress) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(text_);
  if (parent != nullptr) setGeometry(parent->rect());
}

void WorkspaceMovingTitle::setProgress(double progress) {
  // Stored as given, so progress() can return a value outside 0 to 1; the limit is applied when
  // frame() interpolates.
  progress_ = progress;
  update();
}

WorkspaceMovingTitleFrame WorkspaceMovingTitle::frame() const {
  return WorkspaceMovingTitleFrame::interpolated(source_, destination_, progress_);
}

int WorkspaceMovingTitle::qtWeight(double trait) {
  // The traits must stay in ascending order, because the search below takes the first stop not
  // less than the given trait.
  static constexpr std::array<std::pair<double, double>, 10> stops{{{-1, 1},
                                                                    {-0.8, 100},
                                                                    {-0.6, 200},
                                                                    {-0.4, 300},
                                                                    {0, 400},
                                                                    {0.23, 500},
                                                                    {0.3, 600},
                                                                    {0.4, 700},
                                                                    {0.56, 800},
                                                                    {0.62, 900}}};
  if (trait <= stops.front().first) return int(stops.front().second);
  for (std::size_t index = 1; index < stops.size(); ++index) {
    const auto [to, toWeight] = stops[index];
    if (trait <= to) {
      const auto [from, fromWeight] = stops[index - 1];
      // Linear between neighbouring stops, so the weight grows evenly: 0.35 lies halfway from 0.3
      // (600) to 0.4 (700) and gives 650.
      return int(std::lround(fromWeight + (trait - from) / (to - from) * (toWeight - fromWeight)));
    }
  }
  // Reached by traits above 0.62, and by a trait that is not a number, since it fails every
  // comparison.
  return 1000;
}

QFont WorkspaceMovingTitle::font(const WorkspaceMovingTitleFrame& frame) {
  QFont font = ZelvoraPalette::font(frame.fontSize);
  font.setWeight(QFont::Weight(qtWeight(frame.fontWeight)));
  font.setLetterSpacing(QFont::AbsoluteSpacing, frame.tracking);
  return font;
}

bool WorkspaceMovingTitle::event(QEvent* event) {
  // Covers its parent, whose coordinates the placements are in.
  if (event->type() == QEvent::ParentChange && parentWidget() != nullptr) setGeometry(parentWidget()->rect());
  return QWidget::event(event);
}

void WorkspaceMovingTitle::paintEvent(QPaintEvent*) {
  // Taken once, so the font and the position come from the same placement.
  const WorkspaceMovingTitleFrame now = frame();
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font(now));
  painter.setPen(ZelvoraPalette::ink().resolve(this));
  // drawText puts the baseline at the given point, hence the sum: a top of 10 and a baseline of 14
  // draw at y 24.
  painter.drawText(QPointF(now.rect.x(), now.rect.y() + now.baseline), text_);
}
