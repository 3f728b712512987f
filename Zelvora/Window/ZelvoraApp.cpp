/*
 * Windows are built here and tracked until their destroyed signal arrives. Quitting takes two
 * steps: terminate() puts the question to the coordinator, and the coroutine quit() then deletes
 * the windows, awaits the teardowns and calls exit_. terminating_ is set between the two, so
 * windows that vanish during the quit do not ask again.
 */
#include "Window/ZelvoraApp.hpp"

#include <QAction>
#include <QApplication>
#include <qcoro/qcorotimer.h>

#include <chrono>

#include "Shell/WorkspaceKeyMonitor.hpp"
#include "View/CanvasMetalContext.hpp"
#include "Window/WorkspaceWindowKeyboardStart.hpp"
#include "Window/WorkspaceWindowScreenFit.hpp"

ZelvoraApp::ZelvoraApp(WorkspaceWindowModel::Environment environment, ContentView::Screens screens)
    : environment_(std::move(environment)), screens_(std::move(screens)), exit_([](int status) { QCoreApplication::exit(status); }) {
  // Otherwise Qt would end the event loop with the last window, before quit() could await the
  // teardowns.
  QApplication::setQuitOnLastWindowClosed(false);
  appIconController_.applicationDidFinishLaunching();
}

ZelvoraApp::~ZelvoraApp() {
  // Set before the deletions, because each one runs windowDidClose(), which would call terminate()
  // for the last window. The loop walks the copy that windows() returns, as windows_ shrinks
  // meanwhile.
  terminating_ = true;
  appIconController_.applicationWillTerminate();
  for (QMainWindow* window : windows()) delete window;
}

int ZelvoraApp::exec() {
  newWindow();
  const int status = QApplication::exec();
  CanvasMetalContext::shared().renderQueue().waitForDone();
  return status;
}

QMainWindow* ZelvoraApp::newWindow() {
  auto* window = new QMainWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setCentralWidget(new ContentView(environment_, screens_));
  new WorkspaceWindowKeyboardStart(window);
  new WorkspaceWindowScreenFit(window);
  window->resize(defaultWidth, defaultHeight);
  auto* another = new QAction("New Window", window);
  another->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  connect(another, &QAction::triggered, this, [this] { newWindow(); });
  auto* quitting = new QAction("Quit", window);
  quitting->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(quitting, &QAction::triggered, this, [this] { terminate(); });
  // Carried out whatever a workspace does with the keys meanwhile.
  WorkspaceKeyMonitor::markApplicationCommand(*another);
  WorkspaceKeyMonitor::markApplicationCommand(*quitting);
  window->addActions({another, quitting});
  connect(window, &QObject::destroyed, this, [this](QObject* gone) { windowDidClose(gone); });
  windows_.push_back(window);
  window->show();
  return window;
}

std::vector<QMainWindow*> ZelvoraApp::windows() const {
  std::vector<QMainWindow*> open;
  for (QObject* window : windows_) open.push_back(static_cast<QMainWindow*>(window));
  return open;
}

void ZelvoraApp::terminate() {
  if (terminating_) return;
  // The callback puts the whole question again when the coordinator runs it; the QPointer turns it
  // into nothing once the application object is gone.
  const auto reply = appIconController_.applicationShouldTerminate([self = QPointer<ZelvoraApp>(this)] {
    if (self != nullptr) self->terminate();
  });
  // terminating_ is still false here, so a later request asks afresh.
  if (reply == WorkspaceQuitCoordinator::TerminateReply::cancel) return;
  terminating_ = true;
  quit();
}

// destroyed is emitted from QObject's destructor, when the QMainWindow part no longer exists.
// `gone` may therefore only be compared, which is why windows_ holds QObject pointers.
void ZelvoraApp::windowDidClose(QObject* gone) {
  std::erase(windows_, gone);
  // The last window gone is a request to quit.
  if (!terminating_ && windows_.empty()) terminate();
}

QCoro::Task<void> ZelvoraApp::quit() {
  const QPointer<ZelvoraApp> self(this);
  appIconController_.applicationWillTerminate();
  // The windows go without being asked again: the coordinator agreed for all of them.
  for (QMainWindow* window : windows()) window->deleteLater();
  // deleteLater() takes effect in the event loop, so each zero-length sleep hands control back to
  // it until windows_ is empty. `self` is tested again after every suspension, since the object
  // may be destroyed meanwhile.
  while (self != nullptr && !self->windows().empty()) {
    auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(sleeping);
  }
  QCoro::Task<void> teardowns = WorkspaceWindowModel::waitForTeardowns();
  co_await std::move(teardowns);
  if (self != nullptr) self->exit_(0);
}
