#include "Math/ZelvoraMathInteractionViews.hpp"

#include <algorithm>

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "Math/ZelvoraMathExactCopyButton.hpp"
#include "Math/ZelvoraMathSpeech.hpp"

using ZelvoraMathInteractionRegions::Region;

namespace {

// From how many views made at once they are shown together with their label.
constexpr std::size_t viewsShownTogether = 16;

// The view over a value that copies nothing: to a listener, the value as static text.
class ValueView final : public QWidget {
 public:
  using QWidget::QWidget;
};

class ValueAccessible final : public QAccessibleWidget {
 public:
  explicit ValueAccessible(ValueView* view) : QAccessibleWidget(view, QAccessible::StaticText) {}
};

QAccessibleInterface* valueAccessible(const QString&, QObject* object) {
  auto* view = dynamic_cast<ValueView*>(object);
  return view != nullptr ? new ValueAccessible(view) : nullptr;
}

}  // namespace

ZelvoraMathInteractionViews::ZelvoraMathInteractionViews(QWidget& label, OnCopy onCopy)
    : QObject(&label), label_(label), onCopy_(std::move(onCopy)) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(valueAccessible);
    return true;
  }();
  (void)factoryInstalled;
}

ZelvoraMathInteractionViews::~ZelvoraMathInteractionViews() {
  // The views are the label's children and go with it.
  for (const QPointer<QWidget>& widget : watched_)
    if (widget) widget->removeEventFilter(this);
}

void ZelvoraMathInteractionViews::reset(std::vector<Region> regions, bool buttons) {
  clear();
  regions_ = std::move(regions);
  buttons_ = buttons;
  live_.assign(regions_.size(), nullptr);
  if (!regions_.empty()) watchAncestors();
}

void ZelvoraMathInteractionViews::clear() {
  // Later: a button may be removed while it sends its click.
  const auto remove = [](QWidget* view) {
    view->hide();
    view->deleteLater();
  };
  std::for_each(views_.begin(), views_.end(), remove);
  std::for_each(spareButtons_.begin(), spareButtons_.end(), remove);
  std::for_each(spareViews_.begin(), spareViews_.end(), remove);
  views_.clear();
  spareButtons_.clear();
  spareViews_.clear();
  indexOf_.clear();
  live_.clear();
  regions_.clear();
  frames_.clear();
  made_ = QRect();
  for (const QPointer<QWidget>& widget : watched_)
    if (widget) widget->removeEventFilter(this);
  watched_.clear();
}

void ZelvoraMathInteractionViews::place(std::vector<QRect> frames) {
  frames_ = std::move(frames);
  for (std::size_t i = 0; i < std::min(frames_.size(), live_.size()); ++i)
    if (live_[i] != nullptr) live_[i]->setGeometry(frames_[i]);
  update(true);
}

bool ZelvoraMathInteractionViews::isButton(std::size_t index) const {
  return buttons_ && regions_[index].value.exactCopy.has_value();
}

bool ZelvoraMathInteractionViews::anyButton() const {
  for (std::size_t i = 0; i < regions_.size(); ++i)
    if (isButton(i)) return true;
  return false;
}

QRect ZelvoraMathInteractionViews::shownRect() const {
  QRect shown = label_.rect();
  QPoint origin;  // of the ancestor reached, in the label's space
  for (const QWidget* widget = &label_; !widget->isWindow() && widget->parentWidget() != nullptr;) {
    origin -= widget->pos();
    widget = widget->parentWidget();
    shown &= QRect(origin, widget->size());
  }
  return shown;
}

void ZelvoraMathInteractionViews::watchAncestors() {
  for (const QPointer<QWidget>& widget : watched_)
    if (widget) widget->removeEventFilter(this);
  watched_.clear();
  for (QWidget* widget = &label_; widget != nullptr; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
    widget->installEventFilter(this);
    watched_.emplace_back(widget);
  }
}

bool ZelvoraMathInteractionViews::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
      if (watched->isWidgetType() && !indexOf_.count(static_cast<QWidget*>(watched))) update(false);
      break;
    case QEvent::ParentChange:
      if (!indexOf_.count(static_cast<QWidget*>(watched))) {
        watchAncestors();
        update(false);
      }
      break;
    case QEvent::FocusIn:
      // The focused button's neighbours get views, so that Tab finds them.
      if (indexOf_.count(static_cast<QWidget*>(watched))) update(true);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void ZelvoraMathInteractionViews::update(bool always) {
  if (updating_ || regions_.empty() || frames_.size() != regions_.size()) return;
  // A label off screen (hidden, or taken out of its window on its way to being deleted) has no
  // values in sight; it makes its views once it shows.
  if (!always && !label_.isVisible()) return;
  const QRect shown = shownRect();
  if (!always && (shown.isEmpty() || made_.contains(shown))) return;
  updating_ = true;
  // Half the shown extent beyond each edge: a scroll of that much finds its views made.
  const int margin = std::max({shown.width(), shown.height(), 200}) / 2;
  const QRect around = shown.isEmpty() ? QRect() : shown.adjusted(-margin, -margin, margin, margin);
  // The values in sight get their views at once, those around them on the next turn: the margin
  // holds several times as many, and a large matrix is drawn before they are made.
  made_ = aroundTurn_ ? around : shown;

  std::vector<char> keep(regions_.size(), 0);
  bool aroundDue = false;
  for (std::size_t i = 0; i < regions_.size(); ++i) {
    const bool near = around.intersects(frames_[i]);
    keep[i] = live_[i] != nullptr ? near : made_.intersects(frames_[i]);
    aroundDue = aroundDue || (near && !keep[i]);
  }
  if (aroundDue && !aroundPosted_) {
    aroundPosted_ = true;
    QTimer::singleShot(0, this, [this] {
      aroundPosted_ = false;
      aroundTurn_ = true;
      update(true);
      aroundTurn_ = false;
    });
  }
  const auto keepButton = [&](std::size_t from, int step) {
    for (std::size_t i = from; i < regions_.size(); i += std::size_t(step))
      if (isButton(i)) {
        keep[i] = 1;
        return;
      }
  };
  // Tab into the values reaches the first, Shift+Tab the last.
  keepButton(0, 1);
  keepButton(regions_.size() - 1, -1);
  if (const auto focused = indexOf_.find(QApplication::focusWidget()); focused != indexOf_.end()) {
    keep[focused->second] = 1;
    keepButton(focused->second + 1, 1);
    if (focused->second > 0) keepButton(focused->second - 1, -1);
  }

  bool changed = false;
  for (std::size_t i = 0; i < regions_.size(); ++i)
    if (live_[i] != nullptr && !keep[i]) release(i), changed = true;
  // A view shown under a label on screen has Qt ask the window system where the pointer is, a
  // round trip each: many at once are shown under the label hidden for the moment, then with it.
  // Not while the focus is in the label, which hiding it would move, nor for a label that is a
  // window of its own.
  std::size_t due = 0;
  for (std::size_t i = 0; i < regions_.size(); ++i) due += live_[i] == nullptr && keep[i] ? 1 : 0;
  const QWidget* focus = QApplication::focusWidget();
  const bool together = due >= viewsShownTogether && label_.isVisible() && !label_.isWindow() &&
                        (focus == nullptr || (focus != &label_ && !label_.isAncestorOf(focus)));
  if (together) label_.hide();
  for (std::size_t i = 0; i < regions_.size(); ++i)
    if (live_[i] == nullptr && keep[i]) take(i), changed = true;
  if (together) label_.show();
  if (changed || views_.empty()) {
    views_.clear();
    for (QWidget* view : live_)
      if (view != nullptr) views_.push_back(view);
    order();
  }
  updating_ = false;
}

QWidget* ZelvoraMathInteractionViews::take(std::size_t index) {
  const Region& region = regions_[index];
  QWidget* view;
  if (isButton(index)) {
    ZelvoraMathExactCopyButton* button;
    if (!spareButtons_.empty()) {
      button = static_cast<ZelvoraMathExactCopyButton*>(spareButtons_.back());
      spareButtons_.pop_back();
    } else {
      button = new ZelvoraMathExactCopyButton(&label_);
      QObject::connect(button, &QAbstractButton::clicked, this, [this, button] {
        if (onCopy_) onCopy_(*button);
      });
      button->installEventFilter(this);
    }
    button->setExact(*region.value.exactCopy);
    view = button;
  } else if (!spareViews_.empty()) {
    view = spareViews_.back();
    spareViews_.pop_back();
  } else {
    view = new ValueView(&label_);
  }
  view->setToolTip(region.value.tooltip ? QString::fromStdString(*region.value.tooltip) : QString());
  // A listener hears the value itself first (a matrix's entry, not only where it stands); the
  // tooltip is its description.
  const QString value = ZelvoraMathSpeech::spoken(region.value.latex);
  if (isButton(index)) {
    view->setAccessibleName(value.isEmpty() ? QStringLiteral("Copy exact fraction") : value + QStringLiteral(", copy exact fraction"));
  } else {
    view->setAccessibleName(value);
  }
  view->setGeometry(frames_[index]);
  // Made or reused under a label that may be shown: shown by hand.
  view->show();
  live_[index] = view;
  indexOf_[view] = index;
  return view;
}

void ZelvoraMathInteractionViews::release(std::size_t index) {
  QWidget* view = live_[index];
  view->hide();
  live_[index] = nullptr;
  indexOf_.erase(view);
  (isButton(index) ? spareButtons_ : spareViews_).push_back(view);
}

void ZelvoraMathInteractionViews::order() {
  QWidget* previous = nullptr;
  for (QWidget* view : views_) {
    if (view->focusPolicy() == Qt::NoFocus) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, view);
    previous = view;
  }
}
