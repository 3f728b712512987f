// The keyboard bridge's key filter and the history bridge's coordinator, with real key events in
// windows on the test display.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

#include "Shell/WorkspaceHistoryBridge.hpp"
#include "Shell/WorkspaceKeyMonitor.hpp"
#include "Shell/WorkspaceKeyboardBridge.hpp"

namespace workspace_bridges_tests {
namespace {

struct KeyboardScreen : testing::Test {
  QWidget window;
  QLineEdit* field = new QLineEdit(&window);
  QSlider* slider = new QSlider(&window);
  QPushButton* button = new QPushButton("Go", &window);
  std::vector<int> handled;
  bool allowsEditing = false;
  bool consumes = true;
  WorkspaceKeyboardBridge* bridge = new WorkspaceKeyboardBridge(
      [this](const QKeyEvent& key) {
        handled.push_back(key.key());
        return consumes;
      },
      [this](const QKeyEvent&) { return allowsEditing; }, &window);

  KeyboardScreen() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(slider);
    layout->addWidget(button);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void key(Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }
  // An action of the window with the shortcut, counting its firings in `fired`.
  QAction* action(QKeySequence::StandardKey shortcut, int& fired) {
    auto* made = new QAction(&window);
    made->setShortcut(shortcut);
    window.addAction(made);
    QObject::connect(made, &QAction::triggered, [&fired] { ++fired; });
    return made;
  }
};

TEST_F(KeyboardScreen, SeesKeysBeforeTheFocusedControlUnlessItEdits) {
  button->setFocus();
  key(Qt::Key_A);
  EXPECT_EQ(handled, std::vector<int>{Qt::Key_A});

  field->setFocus();
  key(Qt::Key_B);
  EXPECT_EQ(handled.size(), 1u);
  EXPECT_EQ(field->text(), QStringLiteral("b"));
  slider->setFocus();
  key(Qt::Key_C);
  EXPECT_EQ(handled.size(), 1u);

  allowsEditing = true;
  field->setFocus();
  key(Qt::Key_D);
  EXPECT_EQ(handled.size(), 2u);
  EXPECT_EQ(field->text(), QStringLiteral("b"));  // consumed

  consumes = false;
  key(Qt::Key_E);
  EXPECT_EQ(field->text(), QStringLiteral("be"));  // handled and let through

  bridge->hide();
  button->setFocus();
  key(Qt::Key_F);
  EXPECT_EQ(handled.size(), 3u);
  bridge->show();
  delete bridge;
  key(Qt::Key_G);
  EXPECT_EQ(handled.size(), 3u);
}

TEST_F(KeyboardScreen, ABridgeMadeOnceItsWindowIsOnScreenSeesTheKeysToo) {
  // As a screen builds its workspace after its window has appeared.
  std::vector<int> late;
  auto* later = new WorkspaceKeyboardBridge(
      [&late](const QKeyEvent& key) {
        late.push_back(key.key());
        return false;
      },
      {}, &window);
  EXPECT_TRUE(later->isVisible());
  button->setFocus();
  key(Qt::Key_M);
  EXPECT_EQ(late, std::vector<int>{Qt::Key_M});
}

TEST_F(KeyboardScreen, SeesAnActionsShortcutKeyFirstAndHandlesItOnce) {
  int fired = 0;
  action(QKeySequence::Undo, fired);
  button->setFocus();

  QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(handled, (std::vector<int>{Qt::Key_Control, Qt::Key_Z}));
  EXPECT_EQ(fired, 0);

  consumes = false;
  QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(handled, (std::vector<int>{Qt::Key_Control, Qt::Key_Z, Qt::Key_Control, Qt::Key_Z}));
  EXPECT_EQ(fired, 1);

  // A key no shortcut claims is still handled once.
  key(Qt::Key_A);
  EXPECT_EQ(handled, (std::vector<int>{Qt::Key_Control, Qt::Key_Z, Qt::Key_Control, Qt::Key_Z, Qt::Key_A}));
}

// The application's own commands (Quit) are never offered: a screen that holds every key, as one
// does while a graph travels, would drop a quit.
TEST_F(KeyboardScreen, TheApplicationsOwnCommandsAreNeverOffered) {
  int quits = 0;
  WorkspaceKeyMonitor::markApplicationCommand(*action(QKeySequence::Quit, quits));
  button->setFocus();
  QTest::keyClick(window.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(std::count(handled.begin(), handled.end(), int(Qt::Key_Q)), 0);
}

// Qt's accessibility bridge as it treats a press while a listener is on the bus: the press from the
// window system held back and a copy of it, without its time, posted to the window.
class HeldBackPresses : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !event->spontaneous() || !watched->isWindowType()) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    QCoreApplication::postEvent(watched, new QKeyEvent(QEvent::KeyPress, key.key(), key.modifiers(), key.text()));
    return true;
  }
};

// A press the bridge delivers again is handled once: by the screen, by a panel's bridge the press
// itself made, and on the copy's way to the focused control, whichever sees the press first.
TEST_F(KeyboardScreen, APressTheAccessibilityBridgeDeliversAgainIsHandledOnce) {
  const struct Case {
    const char* name;
    bool bridgeFirst;  // the bridge's filter asked before the monitors, or after them
    bool consumes;
  } cases[] = {{"bridge first, consumed", true, true},
               {"bridge first, let through", true, false},
               {"monitors first, consumed", false, true},
               {"monitors first, let through", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "M" opens a panel with a bridge of its own, whose handler closes it again on "M".
    bool open = false;
    int toggles = 0;
    std::unique_ptr<WorkspaceKeyboardBridge> panel;
    std::function<bool(const QKeyEvent&)> toggle = [&](const QKeyEvent& key) {
      if (key.key() != Qt::Key_M) return false;
      open = !open;
      ++toggles;
      if (open && panel == nullptr) panel = std::make_unique<WorkspaceKeyboardBridge>(toggle, nullptr, &window);
      return c.consumes;
    };
    bridge->update(toggle, {});
    HeldBackPresses held;
    if (c.bridgeFirst) {
      qApp->installEventFilter(&held);
    } else {
      window.windowHandle()->installEventFilter(&held);
    }
    button->setFocus();
    key(Qt::Key_M);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(open);
    EXPECT_EQ(toggles, 1);
    panel.reset();
  }
}

TEST(WorkspaceHistoryBridge, OneCoordinatorAWindowAndNoHistoryDisables) {
  QWidget window;
  int undos = 0;
  CanvasHistory history{true, false, [&] { ++undos; }, [] { ADD_FAILURE() << "redo while it cannot"; }};
  auto* first = new WorkspaceHistoryBridge([&] { return std::optional(history); }, &window);
  auto* second = new WorkspaceHistoryBridge([] { return std::optional<CanvasHistory>(); }, &window);
  EXPECT_EQ(WorkspaceHistoryBridge::coordinator(&window), &second->coordinator());
  EXPECT_FALSE(second->coordinator().validate(WorkspaceHistoryBridge::Coordinator::Command::undo));
  second->coordinator().undo();

  first->update([&] { return std::optional(history); });
  auto* coordinator = WorkspaceHistoryBridge::coordinator(&window);
  ASSERT_EQ(coordinator, &first->coordinator());
  EXPECT_TRUE(coordinator->validate(WorkspaceHistoryBridge::Coordinator::Command::undo));
  EXPECT_FALSE(coordinator->validate(WorkspaceHistoryBridge::Coordinator::Command::redo));
  coordinator->undo();
  coordinator->redo();
  EXPECT_EQ(undos, 1);

  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(undos, 2);
  // The one it took over from has the window again once it goes, and loses it for good as it goes.
  delete first;
  EXPECT_EQ(WorkspaceHistoryBridge::coordinator(&window), &second->coordinator());
  delete second;
  EXPECT_EQ(WorkspaceHistoryBridge::coordinator(&window), nullptr);
}

TEST(WorkspaceHistoryBridge, TheWindowsKeysReachTheScreenThatWasThereBeforeAnotherCameAndWent) {
  QWidget window;
  int undos = 0, redos = 0;
  CanvasHistory history{true, true, [&] { ++undos; }, [&] { ++redos; }};
  // The chain screen's bridge, made after its window is on screen, then the graphs screen's.
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* chain = new WorkspaceHistoryBridge([&] { return std::optional(history); }, &window);
  EXPECT_TRUE(chain->isVisible());
  auto* graphs = new WorkspaceHistoryBridge([] { return std::optional<CanvasHistory>(); }, &window);
  delete graphs;
  QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(window.windowHandle(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(undos, 1);
  EXPECT_EQ(redos, 2) << "Ctrl+Shift+Z and Ctrl+Y both redo";
}

TEST(WorkspaceHistoryBridge, FollowsTheViewAboveItIntoItsWindowAndOnIntoAnother) {
  QWidget first;
  QWidget second;
  int undos = 0;
  CanvasHistory history{true, false, [&] { ++undos; }, {}};
  // The screen is built before it is placed in a window, as the window's root does.
  auto* screen = new QWidget;
  auto* bridge = new WorkspaceHistoryBridge([&] { return std::optional(history); }, new QWidget(screen));
  const auto undoIn = [](QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
  };

  screen->setParent(&first);
  EXPECT_EQ(WorkspaceHistoryBridge::coordinator(&first), &bridge->coordinator());
  EXPECT_EQ(WorkspaceHistoryBridge::coordinator(screen), nullptr);
  undoIn(first);
  EXPECT_EQ(undos, 1);

  screen->setParent(&second);
  EXPECT_EQ(WorkspaceHistoryBridge::coordinator(&first), nullptr);
  EXPECT_EQ(WorkspaceHistoryBridge::coordinator(&second), &bridge->coordinator());
  undoIn(second);
  EXPECT_EQ(undos, 2);
  undoIn(first);
  EXPECT_EQ(undos, 2) << "the first window answers undo no more";
}

}  // namespace
}  // namespace workspace_bridges_tests
