#include "Shell/WorkspaceSwitchLiveInk.hpp"

#include <QEvent>
#include <QPainter>

#include "Environment/WorkspaceEnvironment.hpp"
#include "Shell/WorkspaceSwitchAnchorView.hpp"

namespace {

constexpr double maximumBlur = 10;

}  // namespace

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
    : view_(view), key_(key), ink_(ink), anchor_(new WorkspaceSwitchAnchorView(view)) {
  anchor_->key = key;
  anchor_->setGeometry(view->rect());
  anchor_->show();  // shown with the view, also when the view is on screen already
  view->installEventFilter(this);
  follow();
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

void WorkspaceSwitchLiveInk::draw(QPainter* painter) {
  // While a switch runs the overlay draws the item.
  if (!capturing_ && presentation_ != nullptr && *presentation_->isRunning()) return;
  if (restingOpacity_ >= 1) {
    drawSource(painter);
    return;
  }
  QPoint offset;
  const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
  painter->save();
  painter->setOpacity(painter->opacity() * restingOpacity_);
  painter->drawPixmap(offset, source);
  painter->restore();
}

void WorkspaceSwitchLiveInk::setRestingOpacity(double opacity) {
  if (opacity == restingOpacity_) return;
  restingOpacity_ = opacity;
  captured_ = QPixmap();
  update();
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
  return QGraphicsEffect::eventFilter(watched, event);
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
    update();
  }, Qt::QueuedConnection);
}

void workspaceSwitchItem(QWidget* view, const QString& key, WorkspaceSwitchInk ink) {
  view->setGraphicsEffect(new WorkspaceSwitchLiveInk(view, key, ink));
}
