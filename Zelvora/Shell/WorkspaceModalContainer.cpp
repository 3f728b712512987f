#include "Shell/WorkspaceModalContainer.hpp"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "Math/ZelvoraMathEditorView.hpp"
#include "Shell/WorkspaceAlertSheet.hpp"
#include "Shell/WorkspaceKeyMonitor.hpp"
#include "Shell/WorkspaceViewHierarchy.hpp"
#include "Shell/WorkspaceWindowFollower.hpp"

namespace {

constexpr const char* generationProperty = "zelvora.modalFocusGeneration";

// Every registered container, oldest first; the newest live one registered with a window is that
// window's topmost modal.
std::vector<QPointer<WorkspaceModalContainer>>& activeHosts() {
  static std::vector<QPointer<WorkspaceModalContainer>> hosts;
  return hosts;
}

void purge(const WorkspaceModalContainer* container) {
  std::erase_if(activeHosts(), [container](const QPointer<WorkspaceModalContainer>& host) {
    return host == nullptr || host == container;
  });
}

// The window's focus generation, advanced at every registration and unregistration on it: a focus
// restore queued under an older generation does nothing.
quint64 advanceGeneration(QWidget* window) {
  const quint64 next = window->property(generationProperty).toULongLong() + 1;
  window->setProperty(generationProperty, next);
  return next;
}

quint64 generation(const QWidget* window) { return window->property(generationProperty).toULongLong(); }

bool isPlain(const QKeyEvent& event) {
  return (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::NoModifier;
}
bool isTab(const QKeyEvent& event) { return event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab; }
bool isBackward(const QKeyEvent& event) {
  return event.key() == Qt::Key_Backtab || event.modifiers().testFlag(Qt::ShiftModifier);
}

bool isInMathEditor(const QWidget* widget) {
  for (const QWidget* view = widget; view != nullptr; view = view->parentWidget()) {
    if (dynamic_cast<const ZelvoraMathEditorView*>(view) != nullptr) return true;
  }
  return false;
}

bool hasMathEditorAncestor(const QWidget* widget) { return widget->parentWidget() != nullptr && isInMathEditor(widget->parentWidget()); }

// An alert's sheet drawn in `window`, or a window-modal dialog on it.
bool hasSheet(const QWidget* window) {
  if (WorkspaceAlertSheet::shownOn(window) != nullptr) return true;
  const auto topLevels = QApplication::topLevelWidgets();
  return std::any_of(topLevels.begin(), topLevels.end(), [window](const QWidget* widget) {
    return widget->isVisible() && widget->windowModality() == Qt::WindowModal && widget->parentWidget() != nullptr &&
           widget->parentWidget()->window() == window;
  });
}

// Gives focus back after a modal went, unless another registration or unregistration on the
// window has happened since, or the user has given the keyboard to a control outside the modal
// meanwhile (a click in a field as the modal left): that control keeps it.
void restoreFocus(const QPointer<QWidget>& window, quint64 expected, const std::shared_ptr<WorkspaceModalFocusSession>& session,
                  const QPointer<QWidget>& opener, const QPointer<WorkspaceModalContainer>& modal) {
  if (window == nullptr || generation(window) != expected) return;
  if (QWidget* focus = window->focusWidget();
      focus != nullptr && focus != window && (modal == nullptr || !WorkspaceViewHierarchy::isSelfOrDescendant(focus, modal))) {
    return;
  }
  if (session != nullptr && session->restore && session->restore(session->restoresRing())) return;
  if (opener != nullptr && opener != window && opener->window() == window &&
      !WorkspaceViewHierarchy::isHiddenOrHasHiddenAncestor(opener) && opener->isEnabled()) {
    opener->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The control that had the keyboard went while the modal was up; its launch control made anew
  // takes it instead of nothing.
  if (opener == nullptr && session != nullptr && session->restoreReplacement &&
      session->restoreReplacement(session->restoresRing())) {
    return;
  }
  if (WorkspaceModalContainer* next = WorkspaceModalContainer::topmostModal(window)) next->hosting().setFocus(Qt::OtherFocusReason);
}

}  // namespace

namespace {

// The topmost text inside, leftmost among those as high: a panel's title stands above everything
// else it shows, though it may be made after what it heads (a sheet's header laid over its form).
void topText(QAccessibleInterface* accessible, std::optional<std::pair<QRect, QString>>& found) {
  for (int index = 0; index < accessible->childCount(); ++index) {
    QAccessibleInterface* child = accessible->child(index);
    if (child == nullptr || child->state().invisible) continue;
    if (child->role() == QAccessible::StaticText || child->role() == QAccessible::Heading) {
      const QString name = child->text(QAccessible::Name).simplified();
      const QRect place = child->rect();
      const auto above = [&](const QRect& other) {
        return place.top() < other.top() || (place.top() == other.top() && place.left() < other.left());
      };
      if (!name.isEmpty() && (!found || above(found->first))) found = std::pair{place, name};
      continue;
    }
    topText(child, found);
  }
}

// A modal reads as a dialog named by its title, unless its owner names it: its hosting view, which
// has the keyboard focus as the modal opens, so that a listener hears the dialog come up.
class ModalAccessible final : public QAccessibleWidget {
 public:
  explicit ModalAccessible(WorkspaceModalHostingView* hosting) : QAccessibleWidget(hosting, QAccessible::Dialog) {}
  QString text(QAccessible::Text kind) const override {
    const QString given = QAccessibleWidget::text(kind);
    if (kind != QAccessible::Name || !given.isEmpty()) return given;
    // A modal whose content has gone while it fades keeps the title it had.
    std::optional<std::pair<QRect, QString>> title;
    topText(const_cast<ModalAccessible*>(this), title);
    if (title) title_ = title->second;
    return title_;
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = true;
    return state;
  }

 private:
  mutable QString title_;
};

QAccessibleInterface* modalAccessible(const QString&, QObject* object) {
  auto* hosting = dynamic_cast<WorkspaceModalHostingView*>(object);
  return hosting != nullptr ? new ModalAccessible(hosting) : nullptr;
}

}  // namespace

// The key presses of the application, seen before any widget or shortcut.
class WorkspaceModalContainer::Monitor : public WorkspaceKeyMonitor {
 public:
  explicit Monitor(WorkspaceModalContainer* container) : WorkspaceKeyMonitor(container), container_(container) {}

 protected:
  bool handleKey(const QWindow* window, QKeyEvent& event) override {
    return container_ != nullptr && container_->handleMonitoredKey(window, event);
  }

 private:
  QPointer<WorkspaceModalContainer> container_;
};

WorkspaceModalContainer::WorkspaceModalContainer(QWidget* parent)
    : QWidget(parent), hosting_(new WorkspaceModalHostingView(this)), escapeRegistry_(new WorkspaceModalEscapeRegistry(this)) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(modalAccessible);
    return true;
  }();
  (void)factoryInstalled;
  setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(hosting_);
  hosting_->setFocusPolicy(Qt::NoFocus);
  new QVBoxLayout(hosting_);
  hosting_->layout()->setContentsMargins(0, 0, 0, 0);
  WorkspaceModalEscapeRegistry::setEnvironmentValue(hosting_, escapeRegistry_);
  // Placing the container, or a view above it, in another window registers the modal there.
  new WorkspaceWindowFollower(*this, [this](QWidget*) { movedWindow(); });
}

WorkspaceModalContainer::~WorkspaceModalContainer() {
  // A container removed from memory gives focus back as a removed host does.
  dispose();
  delete eventMonitor_;
  eventMonitor_ = nullptr;
}

void WorkspaceModalContainer::update(const QString& modalID, std::shared_ptr<WorkspaceModalFocusSession> session,
                                     std::function<void()> onEscape, QWidget* rootView) {
  const bool same = modalID_ && *modalID_ == modalID;
  if (!same && isRegistered()) unregisterModal(false);
  modalID_ = modalID;
  session_ = std::move(session);
  onEscape_ = std::move(onEscape);
  if (rootView != nullptr && rootView != rootView_) {
    if (rootView_ != nullptr) rootView_->deleteLater();
    rootView_ = rootView;
    hosting_->layout()->addWidget(rootView);
  }
  if (WorkspaceViewHierarchy::windowOf(this) == nullptr) return;
  if (same && isRegistered()) return;
  registerModal();
}

void WorkspaceModalContainer::dispose() {
  if (disposed_) return;
  disposed_ = true;
  unregisterModal(true);
}

bool WorkspaceModalContainer::isInside(const QWidget* widget) const { return WorkspaceViewHierarchy::isSelfOrDescendant(widget, this); }

void WorkspaceModalContainer::registerModal() {
  QWidget* window = WorkspaceViewHierarchy::windowOf(this);
  if (window == nullptr || disposed_ || !modalID_) return;
  registeredWindow_ = window;
  QWidget* focus = window->focusWidget();
  opener_ = isInside(focus) ? nullptr : (focus != nullptr ? focus : window);
  purge(this);
  activeHosts().emplace_back(this);
  advanceGeneration(window);
  if (!WorkspaceViewHierarchy::isHiddenOrHasHiddenAncestor(this)) hosting_->setFocus(Qt::OtherFocusReason);
  delete eventMonitor_;
  eventMonitor_ = new Monitor(this);
  scheduleFocusCheck();
}

void WorkspaceModalContainer::unregisterModal(bool restore) {
  const QPointer<QWidget> window = registeredWindow_;
  const QPointer<QWidget> opener = opener_;
  const std::shared_ptr<WorkspaceModalFocusSession> session = session_;
  delete eventMonitor_;
  eventMonitor_ = nullptr;
  registeredWindow_ = nullptr;
  opener_ = nullptr;
  purge(this);
  if (window == nullptr) return;
  const quint64 expected = advanceGeneration(window);
  if (restore && !WorkspaceViewHierarchy::isHiddenOrHasHiddenAncestor(this)) {
    // Hidden while a control inside holds the focus, the modal would hand it to the next control of
    // the window's Tab order, ring and all, even when nothing had the focus before it opened. The
    // restore below decides where the focus goes.
    if (QWidget* focus = window->focusWidget(); isInside(focus)) focus->clearFocus();
    const QPointer<WorkspaceModalContainer> modal(this);
    QMetaObject::invokeMethod(
        qApp, [window, expected, session, opener, modal] { restoreFocus(window, expected, session, opener, modal); }, Qt::QueuedConnection);
  }
}

WorkspaceModalContainer* WorkspaceModalContainer::topmostModal(const QWidget* window) {
  const auto& hosts = activeHosts();
  for (auto host = hosts.rbegin(); host != hosts.rend(); ++host) {
    WorkspaceModalContainer* container = *host;
    if (container != nullptr && container->registeredWindow_ == window &&
        !WorkspaceViewHierarchy::isHiddenOrHasHiddenAncestor(container)) {
      return container;
    }
  }
  return nullptr;
}

// Answers true to consume the key.
bool WorkspaceModalContainer::handleMonitoredKey(const QWindow* keyWindow, QKeyEvent& event) {
  QWidget* window = registeredWindow_;
  if (window == nullptr || window->windowHandle() != keyWindow) return false;
  if (topmostModal(window) != this) return false;
  const bool plain = isPlain(event);
  if (event.key() == Qt::Key_Escape && plain && session_ != nullptr) session_->escaped = true;
  QWidget* focus = window->focusWidget();
  if (isInside(focus)) {
    if (isTab(event) && plain && !isInMathEditor(focus) && moveKeyFocus(isBackward(event))) return true;
    scheduleFocusCheck();
    return false;
  }
  hosting_->setFocus(Qt::OtherFocusReason);
  scheduleFocusCheck();
  return false;
}

void WorkspaceModalContainer::keyPressEvent(QKeyEvent* event) {
  if (isPlain(*event)) {
    if (isTab(*event)) {
      moveKeyFocus(isBackward(*event));
    } else if (event->key() == Qt::Key_Escape) {
      if (session_ != nullptr) session_->escaped = true;
      if (!escapeRegistry_->handleEscape() && onEscape_) {
        const auto close = onEscape_;
        close();
      }
    }
  }
  // No key goes on past the modal.
  event->accept();
}

bool WorkspaceModalContainer::event(QEvent* event) {
  // A modal registered while it was still hidden takes focus once it shows.
  if (event->type() == QEvent::Show && isRegistered() && topmostModal(registeredWindow_) == this &&
      !isInside(registeredWindow_->focusWidget())) {
    hosting_->setFocus(Qt::OtherFocusReason);
  }
  return QWidget::event(event);
}

void WorkspaceModalContainer::movedWindow() {
  QWidget* window = WorkspaceViewHierarchy::windowOf(this);
  if (window == registeredWindow_) return;
  unregisterModal(true);
  if (window != nullptr && !disposed_) registerModal();
}

void WorkspaceModalContainer::scheduleFocusCheck() {
  if (focusCheckQueued_) return;
  focusCheckQueued_ = true;
  QMetaObject::invokeMethod(this, [this] { checkFocus(); }, Qt::QueuedConnection);
}

void WorkspaceModalContainer::checkFocus() {
  focusCheckQueued_ = false;
  QWidget* window = registeredWindow_;
  if (window == nullptr || topmostModal(window) != this || hasSheet(window) || isInside(window->focusWidget())) return;
  hosting_->setFocus(Qt::OtherFocusReason);
}

std::vector<QWidget*> WorkspaceModalContainer::tabStops(QWidget* root, const QWidget* holding) {
  // Focusable controls in pre-order, keeping only the innermost ones. A scroll area is the frame
  // around its content, not a control: Tab goes to the controls inside it, and one with none inside
  // is no stop, which would show nothing. A click still gives it the arrow keys.
  // A hidden view is entered only for `holding`, and nothing else in it is a stop.
  std::vector<QWidget*> candidates;
  std::function<void(QWidget*, bool)> collect = [&](QWidget* view, bool hidden) {
    for (QObject* child : view->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (widget == nullptr || widget->isWindow()) continue;
      const bool shown = !hidden && !widget->isHidden();
      if (widget == holding || (shown && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
                                qobject_cast<QScrollArea*>(widget) == nullptr && !hasMathEditorAncestor(widget))) {
        candidates.push_back(widget);
      }
      if (shown || widget->isAncestorOf(holding)) collect(widget, !shown);
    }
  };
  collect(root, false);
  std::erase_if(candidates, [&](QWidget* candidate) {
    return std::any_of(candidates.begin(), candidates.end(), [candidate](QWidget* other) {
      return other != candidate && candidate->isAncestorOf(other);
    });
  });
  return candidates;
}

bool WorkspaceModalContainer::moveKeyFocus(bool backward) {
  QWidget* window = WorkspaceViewHierarchy::windowOf(this);
  if (window == nullptr) return false;
  if (QLayout* layout = hosting_->layout()) layout->activate();
  const std::vector<QWidget*> candidates = tabStops(hosting_);
  if (candidates.empty()) return false;
  const QWidget* current = window->focusWidget();
  std::optional<std::size_t> index;
  for (std::size_t i = 0; i < candidates.size() && !index; ++i) {
    if (candidates[i] == current) index = i;
  }
  for (std::size_t i = 0; i < candidates.size() && !index && current != nullptr; ++i) {
    if (candidates[i]->isAncestorOf(current)) index = i;
  }
  const std::size_t count = candidates.size();
  const std::size_t next = !index ? (backward ? count - 1 : 0) : backward ? (*index + count - 1) % count : (*index + 1) % count;
  // Focus-in handlers run inside setFocus: the control may be gone when it returns.
  const QPointer<QWidget> focused = candidates[next];
  focused->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
  // The focus is set here rather than by Qt's Tab, which scrolls a scroll area to the control it
  // moves to; so every scroll area around the control is scrolled to it here, innermost first.
  for (QWidget* view = focused ? focused->parentWidget() : nullptr; view != nullptr && view != hosting_; view = view->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(view); area != nullptr && area->widget() != nullptr &&
                                                        area->widget()->isAncestorOf(focused)) {
      area->ensureWidgetVisible(focused);
    }
  }
  return isInside(window->focusWidget());
}
