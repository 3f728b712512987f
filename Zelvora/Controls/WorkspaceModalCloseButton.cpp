/*
 * One function, follow(), turns the current time into everything that changes on screen: the
 * cross's tint, its glow and its rotation. Entering and leaving only set the targets and start
 * times and run the ticker, which is given follow() and a test of whether the fade or the wiggle
 * is still going. Events and palette changes also call follow() directly, so the look is right
 * without waiting for a tick.
 */
#include "Controls/WorkspaceModalCloseButton.hpp"

#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraFocusRing.hpp"

#include <QEvent>
#include <QGraphicsDropShadowEffect>

#include <array>
#include <cmath>

namespace {

constexpr double keyframeSeconds = 0.07;
// Six angles bound five steps, so the track lasts 5 × 0.07 = 0.35 seconds. The ticker's running
// test in the constructor uses that same 0.35, and the two must change together.
constexpr std::array<double, 6> keyframes{0, 22, -18, 7, -3, 0};

// An amount of 0 gives `from` and 1 gives `to`; alpha is blended like the colour channels.
QColor mix(const QColor& from, const QColor& to, double amount) {
  return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
                          float(from.greenF() + (to.greenF() - from.greenF()) * amount),
                          float(from.blueF() + (to.blueF() - from.blueF()) * amount),
                          float(from.alphaF() + (to.alphaF() - from.alphaF()) * amount));
}

}  // namespace

WorkspaceModalCloseButton::WorkspaceModalCloseButton(const QString& label, std::optional<QColor> foreground,
                                                     std::function<void()> action, QWidget* parent,
                                                     std::shared_ptr<ZelvoraFrameClock> clock)
    : WorkspacePrimitiveButton(std::nullopt, std::move(action), QBoxLayout::LeftToRight, parent),
      foreground_(foreground),
      cross_(new WorkspaceAssetIcon(QStringLiteral("cross"))),
      glow_(new QGraphicsDropShadowEffect(cross_)),
      ticker_(std::move(clock), [this] { follow(); },
              [this](double now) { return hover_.isRunning(now) || (wiggleStart_ >= 0 && now < wiggleStart_ + 0.35); }) {
  // Fixed first, because the mask is cut from rect().
  setFixedSize(34, 34);
  // Only the circle takes the pointer.
  setMask(QRegion(rect(), QRegion::Ellipse));
  ZelvoraFocusRing::setCornerRadius(this, ZelvoraFocusRing::capsule);
  labelLayout().setAlignment(Qt::AlignCenter);
  cross_->setFixedSize(15, 15);
  addLabel(cross_, Qt::AlignCenter);
  glow_->setBlurRadius(8);
  glow_->setOffset(0, 2);
  cross_->setGraphicsEffect(glow_);
  setAccessibleName(label);
  WorkspaceButtonCursorModifier::apply(*this, WorkspaceDisabledButtonCursor::pointer);
  follow();
}

double WorkspaceModalCloseButton::wiggleAngle(double elapsed) {
  if (elapsed <= 0) return 0;
  const double at = elapsed / keyframeSeconds;
  const auto index = std::size_t(at);
  // From 0.35 seconds on there is no next keyframe to move towards, and the cross rests upright.
  if (index + 1 >= keyframes.size()) return 0;
  // Cubic with no speed at either keyframe.
  const double t = at - double(index);
  // For example, 0.105 seconds is 1.5 steps: index 1, t 0.5, eased 0.5, so the angle is 22 + (-18
  // - 22) × 0.5 = 2 degrees.
  const double eased = t * t * (3 - 2 * t);
  return keyframes[index] + (keyframes[index + 1] - keyframes[index]) * eased;
}

void WorkspaceModalCloseButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  if (!ZelvoraReducedMotion::enabled()) {
    ++hoverEntry_;
    // Each entry starts the track afresh; the initial -1 means no wiggle has started yet.
    wiggleStart_ = ticker_.now();
  }
  hover_.animateTo(1, ticker_.now(), 0.14, ZelvoraReducedMotion::easeCurve());
  // Run only after hover_ and wiggleStart_ are set, since the running test reads both.
  ticker_.run();
  follow();
  WorkspacePrimitiveButton::enterEvent(event);
}

void WorkspaceModalCloseButton::leaveEvent(QEvent* event) {
  // Clearing this is enough to stop a wiggle halfway: follow() then sets the rotation to 0, while
  // the tint and glow still fade out.
  hovered_ = false;
  hover_.animateTo(0, ticker_.now(), 0.14, ZelvoraReducedMotion::easeCurve());
  ticker_.run();
  follow();
  WorkspacePrimitiveButton::leaveEvent(event);
}

void WorkspaceModalCloseButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) follow();
  WorkspacePrimitiveButton::changeEvent(event);
}

void WorkspaceModalCloseButton::follow() {
  const double now = ticker_.now();
  const double amount = hover_.value(now);
  const bool isDark = zelvoraIsDarkAppearance(this);
  const QColor rest = ZelvoraPalette::nsSecondaryInk().resolve(isDark), hot = ZelvoraPalette::ink().resolve(isDark);
  // A caller's colour replaces the blend altogether, so the tint then stays the same at rest and
  // under the pointer.
  cross_->setForeground(foreground_.value_or(mix(rest, hot, amount)));
  QColor glow = ZelvoraPalette::accent().resolve(isDark);
  glow.setAlphaF(float(0.3 * amount));
  glow_->setColor(glow);
  // At rest the effect is switched off instead of being drawn with a fully transparent colour.
  glow_->setEnabled(amount > 0);
  // The wiggle shows only while the pointer is in and motion is not reduced.
  const bool wiggle = hovered_ && !ZelvoraReducedMotion::enabled() && wiggleStart_ >= 0;
  cross_->setRotation(wiggle ? wiggleAngle(now - wiggleStart_) : 0);
}
