#include "Shell/WorkspaceAlertSheet.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "Kit/ZelvoraAccessibilityHidden.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Library/WorkspaceLibraryPresentation.hpp"
#include "Shell/WorkspaceKeyMonitor.hpp"

namespace {

// The sheets shown, oldest first.
std::vector<QPointer<WorkspaceAlertSheet>>& shownSheets() {
  static std::vector<QPointer<WorkspaceAlertSheet>> sheets;
  return sheets;
}

// As wide as the library's save sheet allows, less than the window.
constexpr int panelWidth = 440;
constexpr int windowMargin = 36;

// The sheet reads as an alert, named by its message and described by its informative text, that
// keeps its window's other views from a listener.
class AlertAccessible final : public QAccessibleWidget {
 public:
  explicit AlertAccessible(WorkspaceAlertSheet* sheet) : QAccessibleWidget(sheet, QAccessible::AlertMessage), sheet_(sheet) {}
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return sheet_->messageText();
    if (kind == QAccessible::Description) return sheet_->informativeText();
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = true;
    return state;
  }

 private:
  WorkspaceAlertSheet* sheet_;
};

QAccessibleInterface* alertAccessible(const QString&, QObject* object) {
  auto* sheet = dynamic_cast<WorkspaceAlertSheet*>(object);
  return sheet != nullptr ? new AlertAccessible(sheet) : nullptr;
}

}  // namespace

// The application's key presses, seen before any widget or shortcut.
class WorkspaceAlertSheet::Keys : public WorkspaceKeyMonitor {
 public:
  explicit Keys(WorkspaceAlertSheet* sheet) : WorkspaceKeyMonitor(sheet), sheet_(sheet) {}

 protected:
  bool handleKey(const QWindow* window, QKeyEvent& event) override {
    if (sheet_ == nullptr || sheet_->window_->windowHandle() != window || shownOn(sheet_->window_) != sheet_) return false;
    return sheet_->handleKey(event);
  }

 private:
  QPointer<WorkspaceAlertSheet> sheet_;
};

WorkspaceAlertSheet::WorkspaceAlertSheet(QWidget& window, const WorkspaceAlert& alert, std::function<void(int)> answered)
    : QWidget(&window), window_(&window), escapeButton_(alert.escapeButton), answered_(std::move(answered)),
      focusBefore_(window.focusWidget()) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(alertAccessible);
    return true;
  }();
  (void)factoryInstalled;
  const ZelvoraLibraryPresentation look = workspaceLibraryPresentation();
  auto* content = new QWidget;
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(12);
  // Made inside the content: a label without a parent that is shown is a window of its own, and
  // comes on the screen for a moment as the informative text's is shown before the layout takes it.
  message_ = new QLabel(alert.messageText, content);
  message_->setFont(ZelvoraPalette::font(17, QFont::DemiBold));
  message_->setWordWrap(true);
  zelvoraSetInk(message_, ZelvoraPalette::ink());
  stack->addWidget(message_);
  informative_ = new QLabel(alert.informativeText, content);
  informative_->setFont(ZelvoraPalette::font(13.76));
  informative_->setWordWrap(true);
  zelvoraSetInk(informative_, ZelvoraPalette::muted());
  stack->addWidget(informative_);
  informative_->setVisible(!alert.informativeText.isEmpty());
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 2, 0, 0);
  row->setSpacing(10);
  row->addStretch(1);
  for (std::size_t index = 0; index < alert.buttons.size(); ++index) {
    QWidget* button = look.button({alert.buttons[index], nullptr, [this, index] { answer(int(index)); }}, index == 0);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::StrongFocus);
    buttons_.push_back(static_cast<QAbstractButton*>(button));
    row->addWidget(button);
  }
  stack->addLayout(row);
  panel_ = look.panel(content);
  panel_->setParent(this);
  setAttribute(Qt::WA_NoMousePropagation);
  for (QObject* child : window.children())
    if (child->isWidgetType() && child != this) cover(static_cast<QWidget*>(child));
  window.installEventFilter(this);
  shownSheets().emplace_back(this);
  keys_ = new Keys(this);
  place();
  show();
  raise();
  // The primary button has the keyboard, as a window's alert's default button does.
  if (!buttons_.empty()) buttons_.front()->setFocus(Qt::OtherFocusReason);
}

WorkspaceAlertSheet::~WorkspaceAlertSheet() {
  uncover();
  delete keys_;
  keys_ = nullptr;
  std::erase_if(shownSheets(), [this](const QPointer<WorkspaceAlertSheet>& sheet) { return sheet == nullptr || sheet == this; });
  if (answered_) std::exchange(answered_, nullptr)(-1);
}

WorkspaceAlertSheet* WorkspaceAlertSheet::shownOn(const QWidget* window) {
  const auto& sheets = shownSheets();
  for (auto sheet = sheets.rbegin(); sheet != sheets.rend(); ++sheet)
    if (*sheet != nullptr && (*sheet)->window_ == window && (*sheet)->answered_) return *sheet;
  return nullptr;
}

QString WorkspaceAlertSheet::messageText() const { return message_->text(); }

QString WorkspaceAlertSheet::informativeText() const { return informative_->text(); }

void WorkspaceAlertSheet::cover(QWidget* view) {
  // Another sheet, or a view something else hides, is left as it is.
  if (dynamic_cast<WorkspaceAlertSheet*>(view) != nullptr || ZelvoraAccessibilityHidden::isHidden(*view)) return;
  ZelvoraAccessibilityHidden::set(*view, true);
  covered_.emplace_back(view);
}

void WorkspaceAlertSheet::uncover() {
  for (const QPointer<QWidget>& view : std::exchange(covered_, {}))
    if (view != nullptr) ZelvoraAccessibilityHidden::set(*view, false);
}

void WorkspaceAlertSheet::setInformativeText(const QString& text) {
  informative_->setText(text);
  informative_->setVisible(!text.isEmpty());
  place();
}

void WorkspaceAlertSheet::answer(int index) {
  if (!answered_) return;
  const auto answered = std::exchange(answered_, nullptr);
  // Hidden with the keyboard, a button would pass it on along the Tab order to a control that
  // never had it (and shows its ring there) when nothing had it before the sheet.
  if (QWidget* focused = window_->focusWidget(); focused != nullptr && isAncestorOf(focused)) focused->clearFocus();
  hide();
  uncover();
  if (focusBefore_ != nullptr && focusBefore_->isVisible()) focusBefore_->setFocus(Qt::OtherFocusReason);
  deleteLater();
  answered(index);
}

bool WorkspaceAlertSheet::handleKey(const QKeyEvent& key) {
  if (!answered_) return true;
  const bool plain = (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::NoModifier;
  const auto focused = std::find(buttons_.begin(), buttons_.end(), window_->focusWidget());
  if (!plain || buttons_.empty()) return true;
  switch (key.key()) {
    case Qt::Key_Escape:
      if (escapeButton_ && *escapeButton_ >= 0 && std::size_t(*escapeButton_) < buttons_.size()) answer(*escapeButton_);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      buttons_[focused != buttons_.end() ? std::size_t(focused - buttons_.begin()) : 0]->click();
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      const bool backward = key.key() == Qt::Key_Backtab || key.modifiers().testFlag(Qt::ShiftModifier);
      const std::size_t count = buttons_.size();
      const std::size_t at = focused != buttons_.end() ? std::size_t(focused - buttons_.begin()) : (backward ? 0 : count - 1);
      buttons_[backward ? (at + count - 1) % count : (at + 1) % count]->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
      break;
    }
    default: break;
  }
  return true;
}

void WorkspaceAlertSheet::place() {
  setGeometry(window_->rect());
  const int width = std::max(0, std::min(panelWidth, window_->width() - windowMargin));
  const int height = std::min(panel_->hasHeightForWidth() ? panel_->heightForWidth(width) : panel_->sizeHint().height(), window_->height());
  panel_->setGeometry((window_->width() - width) / 2, (window_->height() - height) / 2, width, height);
}

void WorkspaceAlertSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor backdrop(5, 5, 5);
  backdrop.setAlphaF(0.52);
  painter.fillRect(rect(), backdrop);
}

void WorkspaceAlertSheet::mousePressEvent(QMouseEvent* event) { event->accept(); }

bool WorkspaceAlertSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Resize) place();
  // Whatever the window shows later stays beneath the sheet, and from a listener.
  if (watched == window_ && event->type() == QEvent::ChildAdded && answered_) {
    raise();
    if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) cover(static_cast<QWidget*>(child));
  }
  return false;
}
