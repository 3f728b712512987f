/*
 * Runs the switch between two workspaces. begin() measures the anchors of both hosts, pairs their
 * frames by key, marks the switch running and calls the commit. startClock() then links the frame
 * clock to tick(), which turns elapsed time into eased progress until finish() clears the state.
 * The overlay and the switch items subscribe to the running field, and the items look up their
 * presentation and workspace name through the widget environment.
 */
#include "Shell/WorkspaceSwitchPresentation.hpp"

#include <QLayout>

#include <cmath>

#include "Environment/WorkspaceEnvironment.hpp"
#include "Shell/WorkspaceEnvironmentObject.hpp"
#include "Shell/WorkspaceSwitchAnchorView.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"
#include "Shell/WorkspaceViewHierarchy.hpp"

namespace {

// One display frame of the timer clock: the next frame is shown a sixtieth of a second later.
constexpr double frameInterval = 1.0 / 60;

// Lays out `view`'s subtree at once, outer layouts first.
void layOutSubtree(QWidget* view) {
  if (QLayout* layout = view->layout()) layout->activate();
  for (QObject* child : view->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child); widget != nullptr && !widget->isWindow()) layOutSubtree(widget);
  }
}

// Pre-order walk below `view`, skipping hidden views with their subtrees; the anchor met last
// under a key wins.
void collectAnchors(const QWidget* host, const QWidget* view, WorkspaceSwitchPresentation::Anchors& anchors) {
  // isHidden() tells only whether a widget was itself hidden, not whether an ancestor is, and the
  // host is exempt, so the walk always starts.
  if (view != host && view->isHidden()) return;
  if (const auto* anchor = dynamic_cast<const WorkspaceSwitchAnchorView*>(view)) {
    const QRectF frame(QPointF(anchor->mapTo(host, QPoint(0, 0))), QSizeF(anchor->size()));
    // An anchor with no area is left out, so unless another one has its key, the item counts as
    // missing from this workspace and does not glide.
    if (std::isfinite(frame.x()) && std::isfinite(frame.y()) && frame.width() > 0 && frame.height() > 0) {
      anchors[anchor->key] = frame;
    }
  }
  for (const QObject* child : view->children()) {
    if (const auto* widget = qobject_cast<const QWidget*>(child); widget != nullptr && !widget->isWindow()) {
      collectAnchors(host, widget, anchors);
    }
  }
}

}  // namespace

WorkspaceSwitchPresentation::WorkspaceSwitchPresentation(std::shared_ptr<ZelvoraFrameClock> clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {}

// Drops the link before the members are destroyed, so it goes ahead of clock_ whatever their
// declared order.
WorkspaceSwitchPresentation::~WorkspaceSwitchPresentation() { displayLink_.reset(); }

void WorkspaceSwitchPresentation::addInk(WorkspaceSwitchLiveInk* ink) {
  // Entries of destroyed items are removed only when another is added, so inks() has to skip null
  // ones itself.
  std::erase_if(inks_, [](const QPointer<QObject>& known) { return known == nullptr; });
  inks_.emplace_back(ink);
}

std::vector<WorkspaceSwitchLiveInk*> WorkspaceSwitchPresentation::inks() const {
  std::vector<WorkspaceSwitchLiveInk*> live;
  for (const auto& ink : inks_) {
    if (ink != nullptr) live.push_back(static_cast<WorkspaceSwitchLiveInk*>(ink.data()));
  }
  return live;
}

void WorkspaceSwitchPresentation::setHost(const QString& name, QWidget* view) { hosts_[name] = view; }

// Eases in and out for t from 0 to 1: 0.25 gives 0.0625 * 2.5 = 0.15625, and 0.5 gives 0.5.
double WorkspaceSwitchPresentation::progress(double t) { return t * t * (3 - 2 * t); }

// Empty only when the name has no living host; a host without usable anchors gives an empty map,
// which still lets a switch run.
std::optional<WorkspaceSwitchPresentation::Anchors> WorkspaceSwitchPresentation::anchors(const QString& name) const {
  const auto host = hosts_.find(name);
  if (host == hosts_.end() || host->second == nullptr) return std::nullopt;
  QWidget* view = host->second;
  const bool wasHidden = view->isHidden();
  if (wasHidden) view->setVisible(true);
  // Layouts otherwise settle on a later event, and the anchors would be read at outdated places.
  layOutSubtree(view);
  Anchors anchors;
  collectAnchors(view, view, anchors);
  if (wasHidden) view->setVisible(false);
  return anchors;
}

// Does nothing, not even the commit, when a switch is running or both names are equal. With
// reduced motion or a missing host it commits at once, without animation.
void WorkspaceSwitchPresentation::begin(const QString& from, const QString& to, bool reduceMotion,
                                        const std::function<void()>& commit) {
  if (*isRunning_ || from == to) return;
  if (reduceMotion) {
    commit();
    return;
  }
  const std::optional<Anchors> source = anchors(from);
  if (!source) {
    commit();
    return;
  }
  const std::optional<Anchors> destination = anchors(to);
  if (!destination) {
    commit();
    return;
  }
  target_ = to;
  frames_.clear();
  // A key found in one workspace only gets a pair with the other side empty, and its item fades in
  // place.
  for (const auto& [key, frame] : *source) frames_[key].source = frame;
  for (const auto& [key, frame] : *destination) frames_[key].destination = frame;
  timeline_.progress = 0.0;
  startedAt_.reset();
  // Set after the target, frames and progress, so that whoever reacts to it finds the data of this
  // switch.
  isRunning_ = true;
  commit();
}

void WorkspaceSwitchPresentation::tick(double timestamp, double targetTimestamp) {
  if (!*isRunning_) return;
  // Progress reaches 1 on one tick and the switch ends on a later one, which leaves a turn to draw
  // the final frame.
  if (*timeline_.progress >= 1) {
    finish();
    return;
  }
  // Time counts from the first tick, so setting up the switch takes nothing from its duration.
  if (!startedAt_) startedAt_ = timestamp;
  double t = (targetTimestamp - *startedAt_) / duration;
  t = t >= 0 ? std::min(t, 1.0) : 0.0;  // also for a fraction that is not a number
  timeline_.progress = progress(t);
}

void WorkspaceSwitchPresentation::finish() {
  displayLink_.reset();
  // Cleared before progress returns to 0, so the repaint which that change requests finds no
  // switch running.
  isRunning_ = false;
  timeline_.progress = 0.0;
  startedAt_.reset();
  frames_.clear();
  target_.reset();
}

// May be called repeatedly: it starts one link, only at the beginning of a running switch and only
// for a view in a visible window.
void WorkspaceSwitchPresentation::startClock(QWidget* view) {
  if (!*isRunning_ || *timeline_.progress != 0 || displayLink_ != nullptr || view == nullptr) return;
  if (WorkspaceViewHierarchy::windowOf(view) == nullptr || !view->window()->isVisible()) return;
  QPointer<WorkspaceSwitchPresentation> owner(this);
  displayLink_ = clock_->startLink([owner](double now) {
    // A tick arriving after the presentation is gone finds a null pointer and does nothing.
    if (owner != nullptr) owner->tick(now, now + frameInterval);
  });
}

WorkspaceSwitchPresentation* WorkspaceSwitchPresentation::owner(const QWidget* reader) {
  return WorkspaceEnvironmentObject::value<WorkspaceSwitchPresentation>(reader, ownerKey);
}

void WorkspaceSwitchPresentation::setOwner(QWidget* carrier, WorkspaceSwitchPresentation* presentation) {
  WorkspaceEnvironmentObject::set(carrier, ownerKey, presentation);
}

QString WorkspaceSwitchPresentation::name(const QWidget* reader) {
  const QVariant value = WorkspaceEnvironment::value(reader, nameKey);
  return value.isValid() ? value.toString() : QString();
}

void WorkspaceSwitchPresentation::setName(QWidget* carrier, const QString& name) {
  WorkspaceEnvironment::set(carrier, nameKey, name);
}

bool WorkspaceSwitchPresentation::isActive(const QWidget* reader) {
  const QVariant value = WorkspaceEnvironment::value(reader, isActiveKey);
  // A widget for which no value is set counts as active.
  return !value.isValid() || value.toBool();
}

void WorkspaceSwitchPresentation::setIsActive(QWidget* carrier, bool isActive) {
  WorkspaceEnvironment::set(carrier, isActiveKey, isActive);
}
