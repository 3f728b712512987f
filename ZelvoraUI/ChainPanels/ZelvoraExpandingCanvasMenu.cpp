/*
 * Grows a launcher into a panel and back. setOpen records the wish in isOpen_, runOpenClose mounts
 * or unmounts the panel and switches expanded_, retarget turns both flags into animation targets,
 * and applyFrame copies the current values to the widgets. isOpen_ governs input at once, while
 * expanded_ governs the look and may follow later. Each run takes a new number from run_, so a
 * delayed step of an older run does nothing.
 */
#include "ChainPanels/ZelvoraExpandingCanvasMenu.hpp"

#include "ChainPanels/ZelvoraScaleFadeEffect.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraPressPlace.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Set to false on a mounted panel and looked up by canvasMenuOwnsSurface.
constexpr const char* ownsSurfaceProperty = "zelvoraCanvasMenuOwnsSurface";

// Watches presses in the whole application for one container.
class PressOutsideDetector : public QObject {
 public:
  // The container is the QObject parent, so the detector and its application-wide filter end with
  // it.
  PressOutsideDetector(QWidget* container, std::function<void()> action) : QObject(container), container_(container), action_(std::move(action)) {
    qApp->installEventFilter(this);
  }

 protected:
  // Returns false on every path: the press is only observed and still reaches its target.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton) return false;
    // A press passed on from a child to its parents arrives once for each; one is enough.
    const Press seen{press->timestamp(), press->globalPosition(), press->button()};
    if (last_ && *last_ == seen) return false;
    last_ = seen;
    const auto* target = static_cast<QWidget*>(watched);
    const std::optional<QPointF> local = ZelvoraPressPlace::inView(*container_, *target, *press);
    // The position test also counts a press on a widget that lies over the container without being
    // its child.
    const bool inside = target == container_ || container_->isAncestorOf(target) || (local && QRectF(container_->rect()).contains(*local));
    if (!inside) action_();
    return false;
  }

 private:
  struct Press {
    quint64 timestamp;
    QPointF position;
    Qt::MouseButton button;
    bool operator==(const Press&) const = default;
  };

  QWidget* container_;
  std::function<void()> action_;
  std::optional<Press> last_;
};

}  // namespace

class ZelvoraExpandingCanvasMenu::Container : public QWidget {
 public:
  Container(ZelvoraExpandingCanvasMenu& menu, QWidget* parent) : QWidget(parent), menu_(menu) {
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Capped at half the shorter side: at 40 by 30 the radius is at most 15.
    const double radius = std::min(menu_.cornerRadius(), std::min(width(), height()) / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, ZelvoraPalette::surface().resolve(this));
    const double border = menu_.borderWidth();
    if (border > 0) {
      // A stroke is centred on its line, so half its width is taken off to keep it inside: border
      // 2 and radius 8 draw at inset 1 with radius 7.
      const double inset = border / 2;
      painter.setPen(QPen(ZelvoraPalette::border().resolve(this), border));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), std::max(radius - inset, 0.0),
                              std::max(radius - inset, 0.0));
    }
  }

 private:
  ZelvoraExpandingCanvasMenu& menu_;
};

ZelvoraExpandingCanvasMenu::ZelvoraExpandingCanvasMenu(Configuration configuration, QWidget* parent,
                                                       std::shared_ptr<ZelvoraFrameClock> clock)
    : QWidget(parent),
      configuration_(std::move(configuration)),
      clock_(std::move(clock)),
      width_(configuration_.collapsedSize.width()),
      height_(configuration_.collapsedSize.height()),
      radius_(configuration_.collapsedSize.height() / 2),
      ticker_(clock_, [this] { applyFrame(); }, [this](double now) { return animates() && now >= 0; }) {
  // The menu keeps its collapsed size; only the container grows, so the surrounding layout stays
  // still.
  setFixedSize(configuration_.collapsedSize.toSize());
  // Placed beside the menu when there is a parent, since a child would be clipped to the menu's
  // fixed size.
  container_ = new Container(*this, parent != nullptr ? parent : this);
  shadow_ = new QGraphicsDropShadowEffect(container_);
  shadow_->setBlurRadius(12 * 2);
  shadow_->setOffset(0, 10);
  container_->setGraphicsEffect(shadow_);
  if (configuration_.outsideDismiss)
    configuration_.outsideDismiss(container_, [this] {
      if (isOpen_ && configuration_.onOutsidePointerDown) configuration_.onOutsidePointerDown();
    });
  launcher_ = configuration_.launcher ? configuration_.launcher() : new QWidget;
  launcher_->setParent(this);
  launcher_->setGeometry(rect());
  launcherFade_ = new QGraphicsOpacityEffect(launcher_);
  launcher_->setGraphicsEffect(launcherFade_);
  // Watched for added children, which would otherwise be stacked above the menu.
  if (parent != nullptr) parent->installEventFilter(this);
  applyFrame();
}

ZelvoraExpandingCanvasMenu::~ZelvoraExpandingCanvasMenu() {
  // A container placed in the parent is not deleted with the menu's children. It may already be
  // gone if the parent is being destroyed.
  if (container_ != nullptr && container_->parent() != this) delete container_.data();
}

QWidget* ZelvoraExpandingCanvasMenu::container() const { return container_; }

void ZelvoraExpandingCanvasMenu::setOpen(bool open) {
  if (open == isOpen_) return;
  isOpen_ = open;
  // Must come before the calls below: retarget disables the panel, which would drop the focus
  // before it could be handed over.
  if (!open) giveKeyboardBack();
  // Before the first show only the flag is kept; showEvent then starts the run.
  if (appeared_) runOpenClose();
  retarget();
}

void ZelvoraExpandingCanvasMenu::giveKeyboardBack() {
  QWidget* focus = QApplication::focusWidget();
  // Focus outside the panel is left where it is.
  if (panel_ == nullptr || focus == nullptr || !panel_->isAncestorOf(focus)) return;
  // The launcher itself, or the first control in it.
  QWidget* target = (launcher_->focusPolicy() & Qt::TabFocus) == Qt::TabFocus ? launcher_ : nullptr;
  for (QWidget* inside : launcher_->findChildren<QWidget*>())
    if (target == nullptr && inside->isEnabled() && (inside->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) target = inside;
  if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
}

void ZelvoraExpandingCanvasMenu::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget added to a visible parent stays hidden until shown. The menu is raised after the
  // container, so the launcher lies on top.
  container_->show();
  container_->raise();
  raise();
  if (!appeared_) {
    appeared_ = true;
    runOpenClose();
    retarget();
  }
}

// Opening mounts first and expands afterwards; closing collapses first and unmounts once the
// animation has ended.
void ZelvoraExpandingCanvasMenu::runOpenClose() {
  const std::uint64_t run = ++run_;
  if (isOpen_) {
    mount();
    // Waits one turn of the event loop so that the panel starts out collapsed. If this is run 5
    // and a close starts run 6 first, the callback does nothing.
    QTimer::singleShot(0, this, [this, run] {
      if (run == run_) setExpanded(true);
    });
    return;
  }
  setExpanded(false);
  // Nothing to take down: a menu shown closed.
  if (!mounted_) return;
  if (ZelvoraReducedMotion::enabled()) return unmount();
  // The clock is shared and can outlive the menu, so the callback must not hold a bare pointer.
  QPointer<ZelvoraExpandingCanvasMenu> self(this);
  clock_->afterAnimation(geometrySeconds, [self, run] {
    if (self != nullptr && run == self->run_) self->unmount();
  });
}

// When reduced motion comes on, the new run number cancels the pending steps and their end state
// is set here at once.
void ZelvoraExpandingCanvasMenu::reducedMotionChanged() {
  if (!ZelvoraReducedMotion::enabled()) return;
  ++run_;
  expanded_ = isOpen_;
  if (!isOpen_) unmount();
  retarget();
}

void ZelvoraExpandingCanvasMenu::setExpanded(bool expanded) {
  expanded_ = expanded;
  retarget();
}

void ZelvoraExpandingCanvasMenu::mount() {
  if (mounted_) return;
  mounted_ = true;
  panel_ = configuration_.panel ? configuration_.panel() : new QWidget;
  panel_->setProperty(ownsSurfaceProperty, false);
  panel_->setParent(container_);
  // applyFrame casts the panel's effect to this type without a check, so no other effect may
  // replace it.
  panel_->setGraphicsEffect(new ZelvoraScaleFadeEffect(panel_));
  // Later layout requests from the panel reach eventFilter, which measures it again.
  panel_->installEventFilter(this);
  measurePanel();
  panel_->show();
  // The panel enters where it stands, collapsed and clear.
  scale_.jumpTo(collapsedPanelScale);
  panelOpacity_.jumpTo(0);
  retarget();
}

void ZelvoraExpandingCanvasMenu::unmount() {
  if (!mounted_) return;
  mounted_ = false;
  delete panel_;
  // Cleared before retarget, which would otherwise touch the deleted panel.
  panel_ = nullptr;
  retarget();
}

void ZelvoraExpandingCanvasMenu::measurePanel() {
  if (panel_ == nullptr) return;
  const QSize hint = panel_->sizeHint();
  double width = configuration_.expandedWidth.value_or(hint.width());
  double height = configuration_.expandedHeight.value_or(0);
  if (!configuration_.expandedHeight) {
    // The height is asked for at the width actually used, which may differ from the hint's.
    height = panel_->hasHeightForWidth() ? panel_->heightForWidth(int(std::lround(width))) : hint.height();
  }
  const QSizeF measured(std::max(width, 0.0), std::max(height, 0.0));
  // An unchanged size stops here, so a layout request without effect restarts no animation.
  if (measured == panelSize_) return;
  panelSize_ = measured;
  retarget();
}

// A configured size is used as it is; a measured one never falls below the collapsed size.
// Collapsed 48 by 40 with a panel of 200 by 30 opens to 200 by 40.
QSizeF ZelvoraExpandingCanvasMenu::openSize() const {
  const QSizeF collapsed = configuration_.collapsedSize;
  return {configuration_.expandedWidth.value_or(std::max(collapsed.width(), panelSize_.width())),
          configuration_.expandedHeight.value_or(std::max(collapsed.height(), panelSize_.height()))};
}

// Aims every animated value at the state in isOpen_ and expanded_. Call it after changing either
// flag, the panel or its size.
void ZelvoraExpandingCanvasMenu::retarget() {
  const double now = clock_->mediaTime();
  const bool reduced = ZelvoraReducedMotion::enabled();
  // With a duration of zero the values take their targets without moving.
  const double geometry = reduced ? 0 : geometrySeconds;
  const double fade = reduced ? 0 : fadeSeconds;
  const QEasingCurve& curve = ZelvoraReducedMotion::easeCurve();
  const QSizeF size = expanded_ ? openSize() : configuration_.collapsedSize;
  width_.animateTo(size.width(), now, geometry, curve);
  height_.animateTo(size.height(), now, geometry, curve);
  const double radius = expanded_ ? (configuration_.bottomAnchored ? 6 : 8) : configuration_.collapsedSize.height() / 2;
  radius_.animateTo(radius, now, geometry, curve);
  shadowOpacity_.animateTo(expanded_ ? 0.12 : 0, now, geometry, curve);
  scale_.animateTo(expanded_ ? 1 : collapsedPanelScale, now, geometry, curve);
  panelOpacity_.animateTo(expanded_ ? 1 : 0, now, fade, curve);
  launcherOpacity_.animateTo(launcherHidden() ? 0 : 1, now, fade, curve);
  launcher_->setAttribute(Qt::WA_TransparentForMouseEvents, launcherHidden());
  // The menu lies above the container, so while the launcher is hidden it must let presses through
  // to the panel.
  setAttribute(Qt::WA_TransparentForMouseEvents, launcherHidden());
  if (panel_ != nullptr) {
    // Follows isOpen_, not expanded_, so a closing panel stops taking input while it is still
    // fading.
    panel_->setEnabled(isOpen_);
    panel_->setAttribute(Qt::WA_TransparentForMouseEvents, !isOpen_);
  }
  applyFrame();
  ticker_.run();
}

bool ZelvoraExpandingCanvasMenu::animates() const {
  const double now = clock_->mediaTime();
  // Must list each value that retarget animates, because the ticker's condition rests on this
  // answer.
  for (const ZelvoraAnimatedValue* value : {&width_, &height_, &radius_, &shadowOpacity_, &scale_, &panelOpacity_, &launcherOpacity_})
    if (value->isRunning(now)) return true;
  return false;
}

QSizeF ZelvoraExpandingCanvasMenu::containerSize() const {
  const double now = clock_->mediaTime();
  return {width_.value(now), height_.value(now)};
}
double ZelvoraExpandingCanvasMenu::cornerRadius() const { return radius_.value(clock_->mediaTime()); }
double ZelvoraExpandingCanvasMenu::shadowOpacity() const { return shadowOpacity_.value(clock_->mediaTime()); }
double ZelvoraExpandingCanvasMenu::panelScale() const { return scale_.value(clock_->mediaTime()); }
double ZelvoraExpandingCanvasMenu::panelOpacity() const { return panelOpacity_.value(clock_->mediaTime()); }
double ZelvoraExpandingCanvasMenu::launcherOpacity() const { return launcherOpacity_.value(clock_->mediaTime()); }

void ZelvoraExpandingCanvasMenu::applyFrame() {
  // The parent may have deleted the container before the menu.
  if (container_ == nullptr) return;
  const QSizeF size = containerSize();
  // The container shares the menu's trailing corner: the top one, or the bottom one.
  const QRect footprint = container_->parent() == this ? rect() : geometry();
  // The right edge stays put while the width grows: a menu at x 300, collapsed to 40, has its edge
  // at 340, so a 200-wide container starts at 140.
  const double right = footprint.x() + configuration_.collapsedSize.width();
  // Anchored at the bottom, the top moves up instead: y 500 with collapsed height 40 and current
  // height 240 gives 300.
  const double top = configuration_.bottomAnchored ? footprint.y() + configuration_.collapsedSize.height() - size.height()
                                                   : footprint.y();
  container_->setGeometry(QRectF(right - size.width(), top, size.width(), size.height()).toAlignedRect());
  QColor shadow = QColor::fromRgbF(15 / 255.0f, 18 / 255.0f, 24 / 255.0f, 1);
  shadow.setAlphaF(float(shadowOpacity()));
  shadow_->setColor(shadow);
  shadow_->setEnabled(shadowOpacity() > 0);
  if (panel_ != nullptr) {
    // The panel keeps its own size and sits at the container's anchor corner.
    const QSizeF panel = panelSize_;
    // Negative while the container is narrower than the panel: 100 - 200 = -100 shows the panel's
    // right half and clips the rest.
    const double x = container_->width() - panel.width();
    const double y = configuration_.bottomAnchored ? container_->height() - panel.height() : 0;
    panel_->setGeometry(QRectF(x, y, panel.width(), panel.height()).toAlignedRect());
    // In the panel's own coordinates, the corner that stays still while it scales.
    const QPointF anchor(panel.width(), configuration_.bottomAnchored ? panel.height() : 0);
    static_cast<ZelvoraScaleFadeEffect*>(panel_->graphicsEffect())->set(panelScale(), panelOpacity(), anchor);
  }
  launcherFade_->setOpacity(launcherOpacity());
  // At full opacity the effect is off and the launcher is painted directly.
  launcherFade_->setEnabled(launcherOpacity() < 1);
  container_->update();
}

void ZelvoraExpandingCanvasMenu::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // A container beside the menu does not move with it and has to be placed again.
  applyFrame();
}

void ZelvoraExpandingCanvasMenu::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  launcher_->setGeometry(rect());
  applyFrame();
}

bool ZelvoraExpandingCanvasMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel_ && event->type() == QEvent::LayoutRequest) measurePanel();
  if (watched == parent() && event->type() == QEvent::ChildAdded && isVisible()) raise();
  return QWidget::eventFilter(watched, event);
}

// The nearest marked widget decides, starting with `content` itself. Inside a mounted panel the
// answer is false; with no mark up to the top it is true.
bool ZelvoraExpandingCanvasMenu::canvasMenuOwnsSurface(const QWidget* content) {
  for (const QWidget* widget = content; widget != nullptr; widget = widget->parentWidget()) {
    const QVariant owns = widget->property(ownsSurfaceProperty);
    if (owns.isValid()) return owns.toBool();
  }
  return true;
}

void ZelvoraExpandingCanvasMenu::installPressOutsideDetector(QWidget* container, std::function<void()> action) {
  new PressOutsideDetector(container, std::move(action));
}
