/*
 * Draws a capsule button with either an icon or its title, and keeps an optional badge on its
 * corner. Each paint gets its look from face(), which blends the resting and hovered canvas looks
 * by the base class's hover amount. The badge is a child widget that paints itself; this class
 * just places it, when it is set and at each resize.
 */
#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraFocusRing.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ZelvoraWorkspaceCanvasButton::ZelvoraWorkspaceCanvasButton(const QString& title, std::optional<double> width, double height,
                                                           QWidget* parent, std::shared_ptr<ZelvoraFrameClock> clock)
    // Under reduced motion the hover look changes at once.
    : ZelvoraWorkspaceHoverButton(ZelvoraReducedMotion::easeCurve(), 0, parent, std::move(clock)),
      width_(width),
      height_(height) {
  setText(title);
  setFont(ZelvoraPalette::font(16));
  ZelvoraFocusRing::setCornerRadius(this, ZelvoraFocusRing::capsule);
}

void ZelvoraWorkspaceCanvasButton::setBadge(QWidget* badge) {
  badge_ = badge;
  if (badge_ != nullptr) {
    // Makes the badge a child, which this button then owns and deletes. Qt hides a widget when its
    // parent changes, hence the show() below.
    badge_->setParent(this);
    // Clicks and hovering over the badge go through to the button beneath.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The size has to be settled before the placing below, which works from the badge's width and
    // height.
    badge_->adjustSize();
    badge_->show();
  }
  // Setting a badge does not resize the button, so the placing is run by hand; the handler ignores
  // its event, so null will do.
  resizeEvent(nullptr);
}

ZelvoraWorkspaceButtonFace ZelvoraWorkspaceCanvasButton::face() const {
  // With interaction switched off both the press and the hover amount are held at rest, while the
  // button can still be clicked.
  const bool pressed = showsInteraction_ && isDown(), reducedMotion = ZelvoraReducedMotion::enabled();
  const bool isDark = zelvoraIsDarkAppearance(this);
  return ZelvoraWorkspaceButtonFace::blend(
      ZelvoraWorkspaceButtonFace::canvas(isEnabled(), false, pressed, reducedMotion, isDark),
      ZelvoraWorkspaceButtonFace::canvas(isEnabled(), true, pressed, reducedMotion, isDark),
      showsInteraction_ ? hoverAmount() : 0);
}

QSize ZelvoraWorkspaceCanvasButton::sizeHint() const {
  // A given width is used as it is, however long the title. Otherwise 13 points go on each side: a
  // title 70.3 wide asks for 96.3, rounded up to 97.
  const double width = width_.value_or(QFontMetricsF(font()).horizontalAdvance(text()) + 26);
  return QSize(int(std::ceil(width)), int(std::ceil(height_)));
}

void ZelvoraWorkspaceCanvasButton::resizeEvent(QResizeEvent*) {
  // Puts the badge's middle on the top right corner: a 40 by 16 badge on a button 100 wide goes to
  // (80, -8).
  if (badge_ != nullptr) badge_->move(width() - badge_->width() / 2, -badge_->height() / 2);
}

void ZelvoraWorkspaceCanvasButton::paintEvent(QPaintEvent*) {
  const auto look = face();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(0, look.lift);
  const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // Half the inset height makes the ends full semicircles: a button 34 high has bounds of 33 and a
  // radius of 16.5.
  const double radius = bounds.height() / 2;
  QPainterPath capsule;
  capsule.addRoundedRect(bounds, radius, radius);
  // Painted before the fill, so that the capsule covers the shadow except for what shows below it.
  if (look.shadow.alpha() > 0) painter.fillPath(capsule.translated(0, 3), look.shadow);
  painter.fillPath(capsule, look.fill);
  painter.setPen(QPen(look.outline, 1));
  painter.drawPath(capsule);
  const auto& icons = ZelvoraWorkspaceAssetIcon::iconTable();
  // A name the table does not hold falls through to the title, so the button is not left blank.
  if (auto icon = icons.find(iconName_); !iconName_.isEmpty() && icon != icons.end()) {
    const QRectF frame(QPointF(width() / 2.0 - 9, height() / 2.0 - 9), QSizeF(18, 18));
    icon->second.draw(painter, frame, look.text);
    return;
  }
  painter.setPen(look.text);
  painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
}
