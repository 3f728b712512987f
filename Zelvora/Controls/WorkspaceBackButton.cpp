/*
 * Pointer and enabled-state changes both lead to one step that retargets a 0-to-1 amount, starts
 * the ticker and applies the result at once; the ticker then applies it again as the motion runs.
 * Applying it sets the icon offset, the icon tint and the label's palette in one pass, so they
 * stay in agreement. Only the offset is eased: the colour depends on the hovered and enabled flags
 * alone and switches immediately.
 */
#include "Controls/WorkspaceBackButton.hpp"

#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"

#include <QEvent>

#include <cmath>

namespace {
constexpr double motionSeconds = 0.22;
// Three points along the up-right diagonal.
constexpr double diagonal = 2.1213203435596424;
}  // namespace

// The ticker's callbacks read motion_, which is declared before ticker_ and so is constructed
// earlier and destroyed later. Keep that order in the class.
WorkspaceBackButton::WorkspaceBackButton(QColor normalColor, QColor highlightedColor, const QString& iconName,
                                         double iconRotation, std::optional<double> minimumHeight,
                                         std::function<void()> action, QWidget* label, QWidget* parent,
                                         std::shared_ptr<ZelvoraFrameClock> clock)
    : WorkspacePrimitiveButton(std::nullopt, std::move(action), QBoxLayout::LeftToRight, parent),
      normalColor_(normalColor),
      highlightedColor_(highlightedColor),
      external_(iconName == QStringLiteral("external")),
      label_(label),
      ticker_(std::move(clock), [this] { follow(); }, [this](double now) { return motion_.isRunning(now); }) {
  labelLayout().setSpacing(9);
  // The layers stack in one 15-point frame.
  auto* frame = new QWidget;
  frame->setFixedSize(15, 15);
  const auto layer = [&](std::optional<QString> element) {
    auto* icon = new WorkspaceAssetIcon(external_ ? QStringLiteral("external") : iconName, std::move(element));
    icon->setParent(frame);
    icon->setGeometry(0, 0, 15, 15);
    icon->setRotation(iconRotation);
    icons_.push_back(icon);
  };
  // The frame is added first so that the arrow lies above it and is the last entry of icons_, the
  // one that follow() moves.
  if (external_) {
    layer(QStringLiteral("external-frame"));
    layer(QStringLiteral("external-arrow"));
  } else {
    layer(std::nullopt);
  }
  addLabel(frame, Qt::AlignVCenter);
  if (label_ != nullptr) addLabel(label_, Qt::AlignVCenter);
  if (minimumHeight) setMinimumHeight(int(std::ceil(*minimumHeight)));
  WorkspaceButtonCursorModifier::apply(*this, WorkspaceDisabledButtonCursor::pointer);
  follow();
}

QColor WorkspaceBackButton::color() const { return hovered_ && isEnabled() ? highlightedColor_ : normalColor_; }

void WorkspaceBackButton::enterEvent(QEnterEvent* event) {
  hover(true);
  WorkspacePrimitiveButton::enterEvent(event);
}

void WorkspaceBackButton::leaveEvent(QEvent* event) {
  hover(false);
  WorkspacePrimitiveButton::leaveEvent(event);
}

void WorkspaceBackButton::changeEvent(QEvent* event) {
  // Passing the kept flag back in retargets the motion: a button disabled under a resting pointer
  // returns to 0 and its normal colour, and one enabled again there goes back to 1.
  if (event->type() == QEvent::EnabledChange) hover(hovered_);
  WorkspacePrimitiveButton::changeEvent(event);
}

void WorkspaceBackButton::hover(bool hovered) {
  hovered_ = hovered;
  const double target = hovered_ && isEnabled() ? 1 : 0;
  // Under reduced motion the duration is 0, so there is no easing time between the two positions.
  motion_.animateTo(target, ticker_.now(), ZelvoraReducedMotion::enabled() ? 0 : motionSeconds,
                    ZelvoraReducedMotion::easeCurve());
  ticker_.run();
  follow();
}

void WorkspaceBackButton::follow() {
  const double amount = motion_.value(ticker_.now());
  const QColor colour = color();
  for (auto* icon : icons_) icon->setForeground(colour);
  if (external_) {
    // Equal shifts of 3 / √2 on both axes give a travel of 3 points, and y is negative because it
    // grows downwards. At an amount of 0.5 the arrow sits near (1.06, -1.06), 1.5 points along.
    icons_.back()->setOffset(QPointF(diagonal * amount, -diagonal * amount));
  } else {
    icons_.front()->setOffset(QPointF(-3 * amount, 0));
  }
  if (label_ != nullptr) {
    QPalette colours = label_->palette();
    // Inside a button a label draws in the button's text role.
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::ButtonText, colour);
    colours.setColor(QPalette::Text, colour);
    label_->setPalette(colours);
  }
}
