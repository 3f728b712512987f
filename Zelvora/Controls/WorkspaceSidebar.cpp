#include "Controls/WorkspaceSidebar.hpp"

#include <QEvent>

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Kit/ZelvoraFocusRing.hpp"
#include "Controls/WorkspaceBackButton.hpp"
#include "Controls/WorkspaceOptionRow.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Shell/WorkspaceHeading.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"
#include "Shell/WorkspaceSwitchRunningFollower.hpp"

#include <QEvent>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The Controls button's label: muted, in ink while the pointer is over the button.
class ControlsButton : public WorkspacePrimitiveButton {
 public:
  explicit ControlsButton(std::function<void()> action) : WorkspacePrimitiveButton(std::nullopt, std::move(action)) {
    title_ = new ZelvoraWorkspaceTextLine("Controls", {12.8, QFont::Normal, 17.28, 17.28});
    addLabel(title_, Qt::AlignVCenter);
    setFixedHeight(int(std::ceil(29.4)));
    setAttribute(Qt::WA_Hover);
    follow();
  }

 protected:
  void enterEvent(QEnterEvent* event) override {
    hovered_ = true;
    follow();
    WorkspacePrimitiveButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    hovered_ = false;
    follow();
    WorkspacePrimitiveButton::leaveEvent(event);
  }

 private:
  void follow() { title_->setColor(hovered_ ? ZelvoraPalette::ink() : ZelvoraPalette::muted()); }

  ZelvoraWorkspaceTextLine* title_;
  bool hovered_ = false;
};

}  // namespace

QWidget* WorkspaceSidebar::rule(Qt::Orientation orientation) {
  auto* line = new QWidget;
  if (orientation == Qt::Horizontal) {
    line->setFixedHeight(1);
  } else {
    line->setFixedWidth(1);
  }
  line->setAutoFillBackground(true);
  ZelvoraAppearanceRoles::set(*line, QPalette::Window, ZelvoraPalette::border());
  return line;
}

WorkspaceSidebar::WorkspaceSidebar(Header header, QWidget* parent) : QWidget(parent), header_(std::move(header)) {
  setFixedWidth(fixedWidth);
  new WorkspaceSwitchRunningFollower(this);
  setFont(ZelvoraPalette::font(16));
  zelvoraSetInk(this, ZelvoraPalette::ink());

  auto* frame = new QHBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSpacing(0);
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->viewport()->setAutoFillBackground(false);
  // The scroll view is no stop of the keyboard: Tab goes from control to control, the view
  // scrolling to show each.
  scroll_->setFocusPolicy(Qt::NoFocus);
  frame->addWidget(scroll_, 1);
  QWidget* trailing = rule(Qt::Vertical);
  workspaceSwitchItem(trailing, "sidebar-rule", WorkspaceSwitchInk::rule);
  frame->addWidget(trailing);

  auto* body = new QWidget;
  column_ = new QVBoxLayout(body);
  // The trailing rule takes the last of the 25 points (see keepColumnWidth).
  column_->setContentsMargins(24, 24, 25 - 1, 24);
  column_->setSpacing(0);
  buildHeader();
  buildOptions();
  scroll_->setWidget(body);
  body->installEventFilter(this);
  // The user's own scrolling ends what a reveal keeps in view.
  QObject::connect(scroll_->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { revealed_ = nullptr; });
  // The column's own surface shows through (the scroll area would fill the body with the window colour).
  body->setAutoFillBackground(false);
}

void WorkspaceSidebar::buildHeader() {
  auto* header = new QHBoxLayout;
  header->setSpacing(16);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(18);
  auto* brandText = new ZelvoraWorkspaceTextLine("ZELVORA", {12.48, QFont::DemiBold});
  brandText->setTracking(1.1232);
  brandText->setColor(ZelvoraPalette::accent());
  brandText->setAccessibleName("Zelvora");
  if (header_.onOpenSite) {
    const QColor accent = ZelvoraPalette::accent().resolve(this);
    auto* link = new WorkspaceBackButton(accent, accent, "external", -90, std::nullopt,
                                         [this] {
                                           if (header_.onOpenSite) header_.onOpenSite();
                                         },
                                         brandText);
    link->setFont(ZelvoraPalette::font(12.48, QFont::DemiBold));
    link->setAccessibleName("Zelvora");
    workspaceSwitchItem(link, "brand", WorkspaceSwitchInk::steady);
    brand_ = link;
  } else {
    brand_ = brandText;
  }
  titles->addWidget(brand_, 0, Qt::AlignLeft);
  titles->addWidget(new WorkspaceHeading(header_.word, header_.suffix, header_.onSwitchWorkspace), 0, Qt::AlignLeft);
  header->addLayout(titles);
  header->addStretch(1);
  if (header_.onOpenInteractions) {
    auto* controls = new ControlsButton([this] {
      if (auto* registry = WorkspaceModalFocusRegistry::environmentValue(this)) registry->beginSession("interactions", "interactions");
      if (header_.onOpenInteractions) header_.onOpenInteractions();
    });
    controls->setToolTip("Controls (?)");
    controls->setAccessibleName("Open controls");
    workspaceModalLauncher(controls, "interactions");
    workspaceSwitchItem(controls, "controls", WorkspaceSwitchInk::steady);
    header->addWidget(controls, 0, Qt::AlignBottom);
    controls_ = controls;
  }
  column_->addLayout(header);
}

void WorkspaceSidebar::buildOptions() {
  // The options sit 5 points higher than the column's spacing of 20 would put them.
  column_->addSpacing(20 - 5);
  auto* block = new QVBoxLayout;
  block->setContentsMargins(0, 0, 0, 0);
  block->setSpacing(15);
  QWidget* line = rule(Qt::Horizontal);
  workspaceSwitchItem(line, "selectors-rule", WorkspaceSwitchInk::rule);
  block->addWidget(line);
  optionRows_ = new QVBoxLayout;
  optionRows_->setSpacing(7);
  block->addLayout(optionRows_);
  column_->addLayout(block);
}

WorkspaceOptionRow* WorkspaceSidebar::selector(const QString& label) const {
  const auto found = selectorViews_.find(label);
  return found == selectorViews_.end() ? nullptr : found->second.data();
}

void WorkspaceSidebar::showOptionRows(const std::vector<OptionRow>& rows) {
  std::vector<std::pair<QString, QString>> shown;
  for (const OptionRow& row : rows) shown.emplace_back(row.label, row.selected);
  if (shown == shownSelections_) return;
  shownSelections_ = shown;
  // The rows are made anew for the choice just made: the keyboard on a choice goes to the same
  // choice of the new row, with its ring as it was, rather than nowhere.
  std::optional<std::pair<QString, std::size_t>> focused;
  bool ring = false;
  const QWidget* focus = QApplication::focusWidget();
  for (const auto& [label, view] : selectorViews_) {
    if (view == nullptr || focus == nullptr) continue;
    const std::vector<QWidget*>& choices = view->choices();
    for (std::size_t index = 0; index < choices.size(); ++index) {
      if (choices[index] != focus && !choices[index]->isAncestorOf(focus)) continue;
      focused = std::pair{label, index};
      ring = workspaceModalLauncherShowsRing(choices[index]);
    }
  }
  for (auto& [label, view] : selectorViews_) delete view;
  selectorViews_.clear();
  for (const OptionRow& row : rows) {
    auto* view = new WorkspaceOptionRow(row.label, *row.options, row.selected, row.action);
    workspaceSwitchItem(view, row.switchKey, WorkspaceSwitchInk::content);
    optionRows_->addWidget(view, 0, Qt::AlignLeft);
    selectorViews_[row.label] = view;
  }
  if (!focused) return;
  const auto found = selectorViews_.find(focused->first);
  if (found == selectorViews_.end() || focused->second >= found->second->choices().size()) return;
  QWidget* choice = found->second->choices()[focused->second];
  // On screen now, as the row would be on the next turn: a hidden control takes no focus.
  if (isVisible()) found->second->show();
  ZelvoraFocusRing::setShowsRing(choice, ring);
  choice->setFocus(Qt::OtherFocusReason);
}

void WorkspaceSidebar::reveal(QWidget* widget) {
  revealed_ = widget;
  revealedSince_.start();
  showRevealed();
}

void WorkspaceSidebar::showRevealed() {
  // On a later turn, once the column's layout has placed the widget.
  QTimer::singleShot(0, this, [this] {
    if (revealed_ != nullptr && revealed_->isVisible()) scroll_->ensureWidgetVisible(revealed_, 0, 0);
  });
}

void WorkspaceSidebar::keepColumnWidth() {
  // The trailing rule takes the last of the 25 points, and the scroll bar, while it shows, as much
  // of the rest as it is wide: it lies in the padding instead of narrowing every block. The column's
  // own width decides, not the viewport's: the scroll area shows or hides its bar a turn after it
  // sizes the column, and the frames drawn in between keep the blocks in place too.
  const int taken = std::max(0, scroll_->maximumViewportSize().width() - scroll_->widget()->width());
  const int trailing = std::max(0, 25 - 1 - taken);
  QMargins margins = column_->contentsMargins();
  if (margins.right() == trailing) return;
  margins.setRight(trailing);
  column_->setContentsMargins(margins);
  // At once, in this size: the column has laid itself out in it already.
  column_->activate();
}

bool WorkspaceSidebar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->widget() && event->type() == QEvent::Resize) {
    keepColumnWidth();
    constexpr qint64 keptMs = 3000;
    if (revealed_ != nullptr && revealedSince_.elapsed() > keptMs) revealed_ = nullptr;
    if (revealed_ != nullptr) showRevealed();
  }
  return QWidget::eventFilter(watched, event);
}

bool WorkspaceSidebar::drawsBackground() const {
  const WorkspaceSwitchPresentation* presentation = WorkspaceSwitchPresentation::owner(this);
  return presentation == nullptr || !*presentation->isRunning();
}

void WorkspaceSidebar::paintEvent(QPaintEvent*) {
  if (!drawsBackground()) return;
  QPainter painter(this);
  painter.fillRect(rect(), ZelvoraPalette::surface().resolve(this));
}
