#include "Builders/WorkspacePageWheelBridge.hpp"

#include <QApplication>
#include <QPointer>
#include <QWheelEvent>
#include <QWindow>

#include "Shell/WorkspaceViewHierarchy.hpp"

// The application-wide wheel filter of one bridge. Wheel events reach a window first; the filter
// sees them there, before any scrolling view does.
class WorkspacePageWheelBridge::Coordinator : public QObject {
 public:
  explicit Coordinator(QWidget* view) : view_(view) { qApp->installEventFilter(this); }
  ~Coordinator() override { qApp->removeEventFilter(this); }

  void apply(Fields fields) {
    if (isOpen_ != fields.isOpen) gesture_.reset();
    isOpen_ = fields.isOpen;
    canPage_ = fields.canPage;
    onPage_ = std::move(fields.onPage);
  }

  WorkspacePageWheelGesture gesture_;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel || !watched->isWindowType()) return false;
    if (!isOpen_ || view_ == nullptr || WorkspaceViewHierarchy::windowOf(view_) == nullptr) return false;
    if (view_->window()->windowHandle() != static_cast<QWindow*>(watched)) return false;
    if (WorkspaceViewHierarchy::isHiddenOrHasHiddenAncestor(view_)) return false;
    const auto& wheel = static_cast<const QWheelEvent&>(*event);
    const QPointF local = view_->mapFrom(view_->window(), wheel.position());
    if (!QRectF(view_->rect()).contains(local)) return false;
    const auto result = gesture_.step(sampleOf(wheel, view_->height()), canPage_, double(wheel.timestamp()));
    if (result.page && onPage_) {
      // A copy: the host may update the bridge from its callback.
      const auto onPage = onPage_;
      onPage(*result.page);
    }
    return result.consumed;
  }

 private:
  QPointer<QWidget> view_;
  bool isOpen_ = false;
  bool canPage_ = false;
  std::function<void(int)> onPage_;
};

WorkspacePageWheelBridge::WorkspacePageWheelBridge(Fields fields, QWidget* parent)
    : QWidget(parent), coordinator_(new Coordinator(this)) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  coordinator_->apply(std::move(fields));
}

WorkspacePageWheelBridge::~WorkspacePageWheelBridge() { delete coordinator_; }

void WorkspacePageWheelBridge::update(Fields fields) { coordinator_->apply(std::move(fields)); }

const WorkspacePageWheelGesture& WorkspacePageWheelBridge::gesture() const { return coordinator_->gesture_; }

WorkspacePageWheelSample WorkspacePageWheelBridge::sampleOf(const QWheelEvent& event, double pageHeight) {
  // Precise deltas (trackpads, smooth mice) come in pixels; a notched wheel's 120 eighths of a
  // degree are one line. Qt's deltas are positive towards the content's start, so they flip.
  const bool precise = !event.pixelDelta().isNull();
  const QPointF delta = precise ? QPointF(event.pixelDelta()) : QPointF(event.angleDelta()) / 120.0;
  return {-delta.x(), -delta.y(),
          precise ? WorkspacePageWheelDeltaUnit::points : WorkspacePageWheelDeltaUnit::lines, pageHeight,
          event.phase() == Qt::ScrollMomentum};
}
