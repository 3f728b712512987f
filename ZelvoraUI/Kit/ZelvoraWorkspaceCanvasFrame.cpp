/*
 * Holds one content widget inside a margin and an outline, and eases between the framed and
 * unframed measures. A changed preference or expansion goes through retarget(), which starts the
 * animation from the measures now shown; each tick updates current_ and calls place(). Layout and
 * painting read current_ alone, so the content and the outline stay in step throughout.
 */
#include "Kit/ZelvoraWorkspaceCanvasFrame.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"

#include <QPainter>
#include <QPainterPath>

ZelvoraWorkspaceCanvasFrame::Metrics ZelvoraWorkspaceCanvasFrame::metrics(const std::optional<QString>& preference,
                                                                          bool isExpanded) {
  // An unset preference equals no string, so it gets the default measures, as does any value but
  // "on".
  if (preference == QStringLiteral("on") && !isExpanded) return {1, 6, 18};
  return {};
}

ZelvoraWorkspaceCanvasFrame::ZelvoraWorkspaceCanvasFrame(QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
  if (content_ != nullptr) content_->setParent(this);
  // The animation carries just the progress from 0 to 1; the handler applies it to all three
  // measures, so one timer moves them together.
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setEasingCurve(ZelvoraReducedMotion::easeCurve());
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const double t = value.toDouble();
    const Metrics target = metrics(preference_, expanded_);
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    current_ = {mix(from_.lineWidth, target.lineWidth), mix(from_.cornerRadius, target.cornerRadius),
                mix(from_.outerPadding, target.outerPadding)};
    place();
  });
}

void ZelvoraWorkspaceCanvasFrame::setPreference(std::optional<QString> preference) {
  if (preference == preference_) return;
  preference_ = std::move(preference);
  retarget();
}

void ZelvoraWorkspaceCanvasFrame::setExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  retarget();
}

void ZelvoraWorkspaceCanvasFrame::retarget() {
  animation_.stop();
  // Starting from what is shown avoids a jump when a transition is turned back midway: padding
  // that has grown to 9 on its way to 18 shrinks from 9.
  from_ = current_;
  // Under reduced motion one millisecond is as good as at once, yet the change still arrives
  // through the same handler.
  animation_.setDuration(ZelvoraReducedMotion::enabled() ? 1 : 300);
  // Nobody can see a hidden frame ease, so it takes its final measures now. The animation was
  // stopped above, so no later tick overwrites them.
  if (!isVisible()) {
    current_ = metrics(preference_, expanded_);
    place();
    return;
  }
  animation_.start();
}

QRectF ZelvoraWorkspaceCanvasFrame::contentRect() const {
  const double inset = current_.inset();
  return QRectF(rect()).adjusted(inset, inset, -inset, -inset);
}

void ZelvoraWorkspaceCanvasFrame::place() {
  // Rounds outward to whole points: in a frame 100 wide, an inset of 9.5 gives the content 9 to
  // 91, so no gap opens inside the outline during the easing.
  if (content_ != nullptr) content_->setGeometry(contentRect().toAlignedRect());
  update();
}

void ZelvoraWorkspaceCanvasFrame::resizeEvent(QResizeEvent*) { place(); }

void ZelvoraWorkspaceCanvasFrame::paintEvent(QPaintEvent*) {
  // Qt draws a pen of width 0 as a one-pixel line, so having no outline means leaving before the
  // pen is made.
  if (current_.lineWidth <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double padding = current_.outerPadding, line = current_.lineWidth;
  // The pen straddles its path, so half the line is added to the padding: with 18 and 1 the path
  // runs at 18.5 and the stroke covers 18 to 19.
  const QRectF outline = QRectF(rect()).adjusted(padding + line / 2, padding + line / 2, -padding - line / 2, -padding - line / 2);
  QPen pen(ZelvoraPalette::border().resolve(this), line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  painter.setPen(pen);
  painter.drawRoundedRect(outline, current_.cornerRadius, current_.cornerRadius);
}
