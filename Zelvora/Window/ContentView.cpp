/*
 * Builds the window's stack of two workspace hosts, switch overlay and size notice, and keeps it
 * in line with the model. Model, theme and switch changes queue one shared refresh, while
 * resizing, showing and reparenting refresh directly. The refresh reads the whole state again and
 * sets palette, graphs content, active host, notice and title from it. A workspace switch goes
 * through the switch presentation, whose commit selects the new workspace in the model; that
 * selection comes back through a subscription and leads to the refresh.
 */
#include "Window/ContentView.hpp"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "ChainWorkspace/NativeChainWorkspaceView.hpp"
#include "GraphsWorkspace/GraphsWorkspaceView.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Shell/WorkspaceApplicationTheme.hpp"
#include "Shell/WorkspaceSwitchOverlay.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"
#include "Shell/WorkspaceThemePreference.hpp"
#include "Window/WorkspaceReadingOrder.hpp"
#include "Window/WorkspaceRetainedHost.hpp"
#include "Window/WorkspaceWindowCloseBridge.hpp"

using Workspace = WorkspaceWindowModel::Workspace;

namespace {

// The window's colours in one appearance; every view below reads its appearance from them.
QPalette appearancePalette(bool dark) {
  // Starting from the application's palette keeps the roles that are not set below.
  QPalette palette = QApplication::palette();
  const QColor background = ZelvoraPalette::windowBackground().resolve(dark);
  const QColor ink = ZelvoraPalette::ink().resolve(dark);
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) palette.setColor(role, background);
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) palette.setColor(role, ink);
  return palette;
}

// A text or an indicator centred in all the space of the graphs host before its screen exists.
QWidget* placeholder(QWidget* centred, int padding) {
  auto* frame = new QWidget;
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(padding, padding, padding, padding);
  layout->addStretch();
  layout->addWidget(centred, 0, Qt::AlignCenter);
  layout->addStretch();
  return frame;
}

}  // namespace

ContentView::ContentView(WorkspaceWindowModel::Environment environment, Screens screens, std::shared_ptr<ZelvoraFrameClock> clock,
                         QWidget* parent)
    : QWidget(parent), screens_(std::move(screens)) {
  // Read before the environment is moved into the model on the next line.
  defaults_ = environment.chain.defaults ? environment.chain.defaults : std::make_shared<QSettings>();
  model_ = WorkspaceWindowModel::make(std::move(environment));
  switchPresentation_ = new WorkspaceSwitchPresentation(clock ? std::move(clock) : ZelvoraFrameClock::standard(), this);
  WorkspaceSwitchPresentation::setOwner(this, switchPresentation_);
  setAutoFillBackground(true);
  WorkspaceThemePreference::listen(*this, [this] { scheduleRefresh(); });

  // The screens keep this action, so it holds the window weakly and does nothing once the window
  // is gone.
  const auto switching = [this](Workspace target) { return [self = QPointer<ContentView>(this), target] {
    if (self != nullptr) self->switchTo(target);
  }; };
  chainHost_ = new WorkspaceRetainedHost(screens_.chain(model_->chain(), switching(Workspace::graphs)), this);
  // The filter hears the screen's own PaletteChange, which prompts the window to resolve its
  // appearance again.
  chainHost_->content()->installEventFilter(this);
  WorkspaceSwitchPresentation::setName(chainHost_, WorkspaceWindowModel::name(Workspace::chain));
  auto* progress = new QProgressBar;
  progress->setRange(0, 0);
  progress->setTextVisible(false);
  graphsHost_ = new WorkspaceRetainedHost(placeholder(progress, 0), this);
  WorkspaceSwitchPresentation::setName(graphsHost_, WorkspaceWindowModel::name(Workspace::graphs));
  // Siblings stack in the order they are created, so the overlay lies above both hosts and the
  // notice above the overlay.
  overlay_ = new WorkspaceSwitchOverlay(switchPresentation_, this);

  notice_ = new QLabel(this);
  notice_->setAlignment(Qt::AlignCenter);
  notice_->setWordWrap(true);
  notice_->setFont(ZelvoraPalette::font(16));
  notice_->setContentsMargins(24, 24, 24, 24);
  notice_->setAutoFillBackground(true);
  notice_->hide();

  closeBridge_ = new WorkspaceWindowCloseBridge(model_->closeGroup(), this);

  // Every change after the current value, which a new subscriber hears at once (from a copy of
  // the observer, so the flag is shared).
  observations_.push_back(model_->selected().subscribe([this, initial = std::make_shared<bool>(true)](Workspace workspace) {
    // The first call only reports the current selection and is swallowed; each later one is a real
    // change.
    if (!std::exchange(*initial, false)) selectionWillChange(workspace);
  }));
  observations_.push_back(model_->graphs().subscribe([this](const auto&) { scheduleRefresh(); }));
  observations_.push_back(model_->graphsError().subscribe([this](const auto&) { scheduleRefresh(); }));
  observations_.push_back(switchPresentation_->isRunning().subscribe([this](bool) { scheduleRefresh(); }));
  refresh();
}

ContentView::~ContentView() {
  // Subscriptions end first, so nothing published during the teardown calls back into a window
  // that is being taken apart.
  observations_.clear();
  // The screens go first, while their models still live; the models stay until their teardown ends.
  delete notice_;
  delete overlay_;
  delete graphsHost_;
  delete chainHost_;
  // Runs after the screens are deleted, since they use the models until their own destructors
  // finish.
  model_->teardown();
}

ContentView::Screens ContentView::standardScreens(std::shared_ptr<QSettings> defaults) {
  return {[defaults](const std::shared_ptr<NativeChainWorkspaceModel>& model, std::function<void()> onSwitch) -> QWidget* {
            NativeChainWorkspaceView::Options options;
            options.defaults = defaults;
            return new NativeChainWorkspaceView(model, std::move(onSwitch), nullptr, std::move(options));
          },
          [defaults](const std::shared_ptr<GraphsWorkspaceModel>& model, std::function<void()> onSwitch) -> QWidget* {
            return new GraphsWorkspaceView(model, model->documentContent(), std::move(onSwitch), nullptr, ZelvoraFrameClock::standard(),
                                           defaults);
          }};
}

QString ContentView::title() const {
  return *model_->selected() == Workspace::chain ? QStringLiteral("Chain Lab — Zelvora") : QStringLiteral("Graphs — Zelvora");
}

bool ContentView::fits() const {
  return width() >= NativeWorkspaceWindowSizePolicy::minimumWidth && height() >= NativeWorkspaceWindowSizePolicy::minimumHeight;
}

bool ContentView::resolvesDark() const {
  // Without a forced scheme the system palette decides, not the application's, because the latter
  // follows the theme choice itself.
  return WorkspaceThemePreference::forcedDarkScheme(WorkspaceThemePreference::read(*defaults_))
      .value_or(zelvoraIsDarkAppearance(WorkspaceApplicationTheme::systemPalette()));
}

void ContentView::switchTo(Workspace target) {
  const Workspace current = *model_->selected();
  const std::weak_ptr<WorkspaceWindowModel> weak = model_;
  // The commit holds the model weakly, so a switch does not keep it alive. When the presentation
  // drops the request, the commit does not run and the selection stays.
  switchPresentation_->begin(WorkspaceWindowModel::name(current), WorkspaceWindowModel::name(target), ZelvoraReducedMotion::enabled(),
                             [weak, target] {
                               if (const auto model = weak.lock()) model->select(target);
                             });
}

void ContentView::selectionWillChange(Workspace workspace) {
  // A selection that matches the running switch's target is the switch's own and lets it play on.
  // Any other ends it: if chain is selected while a switch to graphs runs, the animation stops at
  // once.
  if (*switchPresentation_->isRunning()) {
    const std::optional<QString>& target = switchPresentation_->target();
    if (!target || *target != WorkspaceWindowModel::name(workspace)) switchPresentation_->finish();
  }
  scheduleRefresh();
}

void ContentView::scheduleRefresh() {
  // Several changes before the event loop returns share one refresh: the first sets the flag and
  // queues the call, the others find it set and leave.
  if (std::exchange(refreshScheduled_, true)) return;
  QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void ContentView::refresh() {
  // Cleared before the work, so a change that arrives during the refresh queues another one and is
  // not lost.
  refreshScheduled_ = false;
  const bool dark = resolvesDark();
  // Replaced only when the appearance differs or the window has no palette of its own. A new
  // palette can reach the screens, whose PaletteChange queues a refresh that then finds nothing to
  // replace.
  if (zelvoraIsDarkAppearance(palette()) != dark || !testAttribute(Qt::WA_SetPalette)) setPalette(appearancePalette(dark));

  refreshGraphsContent();
  const bool shown = fits();
  const Workspace selected = *model_->selected();
  // The incoming host first, so that the keyboard can move into it before the outgoing one lets go.
  WorkspaceRetainedHost* incoming = selected == Workspace::chain ? chainHost_ : graphsHost_;
  WorkspaceRetainedHost* outgoing = selected == Workspace::chain ? graphsHost_ : chainHost_;
  // In a window that is too small neither host is active: the incoming one gets false here and the
  // outgoing one below, and the keyboard is not moved.
  incoming->setActive(shown);
  if (shown) incoming->takeKeyboardFrom(*outgoing);
  outgoing->setActive(false);
  notice_->setText(QStringLiteral("Increase window size to use ") + (selected == Workspace::graphs ? "Graphs" : "Chain"));
  QPalette noticeColours = notice_->palette();
  noticeColours.setColor(QPalette::Window, ZelvoraPalette::windowBackground().resolve(dark));
  noticeColours.setColor(QPalette::WindowText, ZelvoraPalette::ink().resolve(dark));
  notice_->setPalette(noticeColours);
  notice_->setVisible(!shown);
  if (!shown) notice_->raise();
  if (QWidget* window = this->window(); window != nullptr) window->setWindowTitle(title());
}

void ContentView::refreshGraphsContent() {
  // The placeholder gives way once, to the screen or to the error text, whichever is there first;
  // the flag then makes later calls return here.
  if (showsGraphsScreen_) return;
  if (const std::shared_ptr<GraphsWorkspaceModel>& graphs = *model_->graphs()) {
    showsGraphsScreen_ = true;
    const auto back = [self = QPointer<ContentView>(this)] {
      if (self != nullptr) self->switchTo(Workspace::chain);
    };
    graphsHost_->setContent(screens_.graphs(graphs, back));
    graphsHost_->content()->installEventFilter(this);
  } else if (const std::optional<std::string>& error = *model_->graphsError()) {
    showsGraphsScreen_ = true;
    auto* text = new QLabel(QString::fromStdString(*error));
    text->setWordWrap(true);
    graphsHost_->setContent(placeholder(text, 24));
  }
}

void ContentView::applySize() {
  const NativeWorkspaceWindowSizePolicy policy{.width = double(width()), .height = double(height())};
  model_->setWindowSizePolicy(policy);
  model_->chain()->applyWindowSize(policy.width, policy.height);
  // The graphs model is told the size only once it exists.
  if (const std::shared_ptr<GraphsWorkspaceModel>& graphs = *model_->graphs()) graphs->applyWindowSize(policy.width, policy.height);
}

void ContentView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No layout manages these layers; each is given the window's full area by hand, so they overlap
  // exactly.
  for (QWidget* layer : {static_cast<QWidget*>(chainHost_), static_cast<QWidget*>(graphsHost_), static_cast<QWidget*>(overlay_),
                         static_cast<QWidget*>(notice_)})
    layer->setGeometry(rect());
  applySize();
  // Called directly rather than queued, so the notice appears or goes within the same resize that
  // crosses the minimum size.
  refresh();
}

bool ContentView::eventFilter(QObject*, QEvent* event) {
  // Refreshing is queued because the screen is still handling its palette change; returning false
  // lets the event go on to it.
  if (event->type() == QEvent::PaletteChange) scheduleRefresh();
  return false;
}

bool ContentView::focusNextPrevChild(bool next) { return WorkspaceReadingOrder::moveFocus(this, next); }

bool ContentView::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
      // Only the first show loads the model, and queued, so the show event is finished before
      // loading starts.
      if (!std::exchange(loadScheduled_, true)) {
        QMetaObject::invokeMethod(this, [this] { model_->load(); }, Qt::QueuedConnection);
      }
      refresh();
      break;
    case QEvent::ParentChange:
      // The window around this view may now be another one, and the refresh gives it the title.
      refresh();
      break;
    default:
      break;
  }
  return handled;
}
