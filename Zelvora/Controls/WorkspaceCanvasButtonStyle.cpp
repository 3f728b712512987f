/*
 * Assembles a canvas button from the kit's face and small helper objects, each following the
 * button through an event filter. A label becomes a child of the button, while the badge is a
 * sibling so that it can reach past the button's edges. The helpers are children of the button and
 * end with it. Hover state is published in the button's environment, where the label can read it.
 */
#include "Controls/WorkspaceCanvasButtonStyle.hpp"

#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Controls/WorkspaceHoverObserver.hpp"
#include "Controls/WorkspacePixelPhase.hpp"
#include "Environment/WorkspaceEnvironment.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QEvent>
#include <QPointer>

#include <cmath>

namespace {

constexpr const char* badgeProperty = "workspaceCanvasButtonBadge";

// Keeps the badge on its button: a sibling whose frame shares the face's top trailing corner, then
// moves 18 points right and 18 up (so it straddles that corner), inverted in the dark appearance,
// shown with the button.
class BadgePlacement : public QObject {
 public:
  BadgePlacement(ZelvoraWorkspaceCanvasButton& button, WorkspaceAssetIcon& badge)
      : QObject(&button), button_(button), badge_(&badge) {
    button.installEventFilter(this);
    follow();
  }
  // The badge belongs to the button's parent, so destroying the button would not remove it. If the
  // parent has already deleted it, the QPointer is null and this does nothing.
  ~BadgePlacement() override { delete badge_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ParentChange:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::PaletteChange:
      case QEvent::ZOrderChange:
        follow();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void follow() {
    if (!badge_) return;
    QWidget* parent = button_.parentWidget();
    // setParent hides a widget, so visibility has to be set again further down.
    if (badge_->parentWidget() != parent) badge_->setParent(parent);
    badge_->setInverted(zelvoraIsDarkAppearance(&button_));
    const QRect face = button_.geometry();
    // With a face at (100, 50) and 80 wide, a 28-point badge goes to x = 100 + 80 - 28 + 18 = 170
    // and y = 50 - 18 = 32. It then reaches 18 points past the right edge at 180 and 18 above the
    // top.
    badge_->move(face.x() + face.width() - badge_->width() + 18, face.y() - 18);
    // Without a parent the badge would open as a window of its own, so it stays hidden until the
    // button has one.
    badge_->setVisible(parent != nullptr && button_.isVisibleTo(parent));
    badge_->raise();
  }

  ZelvoraWorkspaceCanvasButton& button_;
  QPointer<WorkspaceAssetIcon> badge_;
};

// Keeps a label widget centred on its button and rising with the face (to the nearest point while
// the lift eases).
class LabelPlacement : public QObject {
 public:
  LabelPlacement(ZelvoraWorkspaceCanvasButton& button, QWidget& label) : QObject(&button), button_(button), label_(label) {
    button.installEventFilter(this);
    follow();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The lift is read again at each paint of the button, which is how the label keeps up while it
    // eases.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Paint) follow();
    return false;
  }

 private:
  void follow() {
    const QPoint centred((button_.width() - label_.width()) / 2, (button_.height() - label_.height()) / 2);
    // For a button 34 high and a label 16 high the centred y is 9; a lift of -0.6 rounds to -1 and
    // gives 8, while -0.4 rounds to 0 and leaves it at 9.
    const QPoint at = centred + QPoint(0, int(std::lround(button_.face().lift)));
    if (label_.pos() != at) label_.move(at);
  }

  ZelvoraWorkspaceCanvasButton& button_;
  QWidget& label_;
};

}  // namespace

ZelvoraWorkspaceCanvasButton* WorkspaceCanvasButtonStyle::makeBody(const QString& title, std::function<void()> action,
                                                                   QWidget* label, QWidget* parent,
                                                                   std::shared_ptr<ZelvoraFrameClock> clock) const {
  // The face gets no title when a label is given, or both would be drawn; the title still serves
  // as the accessible name.
  auto* button = new ZelvoraWorkspaceCanvasButton(label != nullptr ? QString() : title, width, height, parent, std::move(clock));
  if (!title.isEmpty()) button->setAccessibleName(title);
  if (action) QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
  if (label != nullptr) {
    label->setParent(button);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // No layout manages the label, so it needs its size before it is first centred.
    label->adjustSize();
    new LabelPlacement(*button, *label);
    // Gives the label a value to read before the pointer first enters.
    WorkspaceEnvironment::set(button, WorkspaceCanvasButtonHoveredKey, false);
  }
  WorkspaceHoverObserver::observe(*button, [button](bool hovered) {
    WorkspaceEnvironment::set(button, WorkspaceCanvasButtonHoveredKey, hovered);
  });
  WorkspaceButtonCursorModifier::apply(*button, WorkspaceDisabledButtonCursor::pointer);
  WorkspacePixelPhase::track(*button);
  if (showsBetaBadge) {
    auto* badge = new WorkspaceAssetIcon(QStringLiteral("beta1"), std::nullopt, WorkspaceAssetIcon::RenderingMode::original);
    badge->setFixedSize(28, 28);
    badge->setAccessibleName(QString());
    // The badge is not a child of the button, so this property is how badge() finds it.
    button->setProperty(badgeProperty, QVariant::fromValue<QObject*>(badge));
    new BadgePlacement(*button, *badge);
  }
  return button;
}

bool WorkspaceCanvasButtonStyle::isHovered(const QWidget* label) {
  return WorkspaceEnvironment::value(label, WorkspaceCanvasButtonHoveredKey).toBool();
}

QWidget* WorkspaceCanvasButtonStyle::badge(const ZelvoraWorkspaceCanvasButton& button) {
  return qobject_cast<QWidget*>(button.property(badgeProperty).value<QObject*>());
}
