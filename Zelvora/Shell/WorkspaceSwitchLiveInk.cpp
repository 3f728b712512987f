#include "Shell/WorkspaceSwitchLiveInk.hpp"

#include <QEvent>
#include <QPainter>
#include <QVariant>

#include <algorithm>

#include "Environment/WorkspaceEnvironment.hpp"
#include "Shell/WorkspaceSwitchAnchorView.hpp"

namespace {

constexpr double maximumBlur = 10;
constexpr const char* inkProperty = "zelvora.switchInk";

}  // namespace

// What the view draws through while it carries the veil: nothing during a switch (the overlay
// draws its picture), else the view faded to its resting opacity.
class WorkspaceSwitchLiveInk::Veil : public QGraphicsEffect {
 public:
  explicit Veil(WorkspaceSwitchLiveInk& ink) : ink_(ink) {}

 protected:
  void draw(QPainter* painter) override {
    if (!ink_.capturing_ && ink_.isSwitching()) return;
    // Always through a picture of its own, also at full opacity: drawn straight onto the device
    // being painted, a child fading by an effect of its own would start a second painter on that
    // device and be left out.
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setOpacity(painter->opacity() * std::min(ink_.restingOpacity_, 1.0));
    painter->drawPixmap(offset, source);
    painter->restore();
  }

 private:
  WorkspaceSwitchLiveInk& ink_;
};

WorkspaceSwitchLiveInk::Look WorkspaceSwitchLiveInk::look(WorkspaceSwitchInk ink, bool running, bool isTarget, double p,
                                                          const std::optional<WorkspaceSwitchPresentation::Pair>& pair) {
  if (!running) return {};
  if (ink == WorkspaceSwitchInk::stationary) return {isTarget ? 1.0 : 0.0, 0, {}};
  const bool paired = pair && pair->source && pair->destination;
  const double shown = isTarget ? p : 1 - p;
  Look result;
  result.opacity = ink != WorkspaceSwitchInk::content && paired ? (isTarget ? 1.0 : 0.0) : shown;
  result.blurRadius = ink == WorkspaceSwitchInk::content ? (1 - shown) * maximumBlur : 0;
  if (paired) {
    const double a = isTarget ? p - 1 : p;
    result.offset = QPointF(a * (pair->destination->x() - pair->source->x()), a * (pair->destination->y() - pair->source->y()));
  }
  return result;
}

WorkspaceSwitchLiveInk::WorkspaceSwitchLiveInk(QWidget* view, const QString& key, WorkspaceSwitchInk ink)
    : QObject(view), view_(view), key_(key), ink_(ink), anchor_(new WorkspaceSwitchAnchorView(view)) {
  view->setProperty(inkProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  anchor_->key = key;
  anchor_->setGeometry(view->rect());
  anchor_->show();  // shown with the view, also when the view is on screen already
  view->installEventFilter(this);
  follow();
}

WorkspaceSwitchLiveInk::~WorkspaceSwitchLiveInk() {
  if (view_ != nullptr && of(view_) == this) view_->setProperty(inkProperty, QVariant());
}

WorkspaceSwitchLiveInk* WorkspaceSwitchLiveInk::of(const QWidget* view) {
  if (view == nullptr) return nullptr;
  return dynamic_cast<WorkspaceSwitchLiveInk*>(view->property(inkProperty).value<QObject*>());
}

bool WorkspaceSwitchLiveInk::isSwitching() const { return presentation_ != nullptr && *presentation_->isRunning(); }

bool WorkspaceSwitchLiveInk::isVeiled() const { return veil_ != nullptr && view_ != nullptr && view_->graphicsEffect() == veil_; }

void WorkspaceSwitchLiveInk::placeVeil() {
  if (view_ == nullptr) return;
  const bool wanted = isSwitching() || restingOpacity_ < 1;
  if (wanted == isVeiled()) {
    if (veil_ != nullptr) veil_->update();
    return;
  }
  if (!wanted) {
    view_->setGraphicsEffect(nullptr);
    return;
  }
  // A view with an effect of its own keeps it.
  if (view_->graphicsEffect() != nullptr) return;
  veil_ = new Veil(*this);
  view_->setGraphicsEffect(veil_);
}

WorkspaceSwitchLiveInk::Look WorkspaceSwitchLiveInk::currentLook() const {
  if (presentation_ == nullptr || view_ == nullptr) return {};
  const std::optional<QString>& target = presentation_->target();
  const bool isTarget = target && *target == WorkspaceSwitchPresentation::name(view_);
  const auto& frames = presentation_->frames();
  const auto pair = frames.find(key_);
  return look(ink_, *presentation_->isRunning(), isTarget, *presentation_->timeline().progress,
              pair == frames.end() ? std::nullopt : std::optional(pair->second));
}

void WorkspaceSwitchLiveInk::setRestingOpacity(double opacity) {
  if (opacity == restingOpacity_) return;
  restingOpacity_ = opacity;
  captured_ = QPixmap();
  placeVeil();
}

const QPixmap& WorkspaceSwitchLiveInk::capture() {
  if (captured_.isNull() && view_ != nullptr) {
    capturing_ = true;
    captured_ = view_->grab();
    capturing_ = false;
  }
  return captured_;
}

bool WorkspaceSwitchLiveInk::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_) {
    if (event->type() == QEvent::Resize) {
      anchor_->setGeometry(view_->rect());
    } else if (event->type() == WorkspaceEnvironment::Change::type() || event->type() == QEvent::ParentChange) {
      follow();
    }
  }
  return QObject::eventFilter(watched, event);
}

// Observes the presentation the view now sees.
void WorkspaceSwitchLiveInk::follow() {
  WorkspaceSwitchPresentation* presentation = WorkspaceSwitchPresentation::owner(view_);
  if (presentation == presentation_) return;
  presentation_ = presentation;
  running_.cancel();
  if (presentation != nullptr) {
    presentation->addInk(this);
    // The field announces a change before storing it: the redraw comes on a later turn.
    running_ = presentation->isRunning().subscribe([this](bool) { changed(); });
  }
  changed();
}

// A switch began or ended: the view hides or shows again, and a new switch takes a new picture.
void WorkspaceSwitchLiveInk::changed() {
  QMetaObject::invokeMethod(this, [this] {
    captured_ = QPixmap();
    placeVeil();
  }, Qt::QueuedConnection);
}

void workspaceSwitchItem(QWidget* view, const QString& key, WorkspaceSwitchInk ink) { new WorkspaceSwitchLiveInk(view, key, ink); }
