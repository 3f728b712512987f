// The modal Escape registry and the modal focus registry with its launch controls, driven by real
// key and mouse events in an offscreen window.
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "Shell/WorkspaceModalEscapeRegistry.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"

namespace workspace_modal_registries_tests {
namespace {

// Registering an id again replaces its action and moves the entry to the end, so after the three
// calls the order is picker, menu. handleEscape runs the last entry without taking it out: two
// presses give "menu again" twice, and only remove(menu) lets the third press reach the picker.
TEST(WorkspaceModalEscapeRegistry, RunsTheNewestActionAndKeepsOneEntryAnId) {
  WorkspaceModalEscapeRegistry registry;
  EXPECT_FALSE(registry.handleEscape());

  std::vector<std::string> ran;
  const QUuid menu = QUuid::createUuid(), picker = QUuid::createUuid();
  registry.registerAction(menu, [&] { ran.push_back("menu"); });
  registry.registerAction(picker, [&] { ran.push_back("picker"); });
  registry.registerAction(menu, [&] { ran.push_back("menu again"); });
  // Fatal on purpose, because back() on an empty list would be undefined.
  ASSERT_EQ(registry.actions().size(), 2u);
  EXPECT_EQ(registry.actions().back().id, menu);

  EXPECT_TRUE(registry.handleEscape());
  EXPECT_TRUE(registry.handleEscape());  // the entry stays until its element goes
  registry.remove(menu);
  EXPECT_TRUE(registry.handleEscape());
  registry.remove(picker);
  EXPECT_FALSE(registry.handleEscape());
  EXPECT_EQ(ran, (std::vector<std::string>{"menu again", "menu again", "picker"}));
}

TEST(WorkspaceModalEscapeRegistry, ElementsRegisterWithTheirModalWhileShown) {
  QWidget window;
  auto* modal = new QWidget(&window);
  auto* outside = new QWidget(&window);
  auto* menu = new QWidget(modal);
  auto* picker = new QWidget(modal);
  WorkspaceModalEscapeRegistry registry;
  // The registry is attached to the modal alone. The menu and the picker find it as the modal's
  // children, while the outside widget is the modal's sibling and finds none.
  WorkspaceModalEscapeRegistry::setEnvironmentValue(modal, &registry);
  window.show();

  std::vector<std::string> ran;
  workspaceModalEscape(outside, [&] { ran.push_back("outside"); });
  workspaceModalEscape(menu, [&] { ran.push_back("menu"); });
  workspaceModalEscape(picker, [&] { ran.push_back("picker"); });
  // Repeated calls for one widget must replace its entry, not pile up five more, and they move the
  // menu behind the picker, which was registered after it.
  for (int update = 0; update < 5; ++update) workspaceModalEscape(menu, [&] { ran.push_back("menu"); });
  ASSERT_EQ(registry.actions().size(), 2u);  // the element outside the modal registers nothing

  EXPECT_TRUE(registry.handleEscape());  // the menu was updated last
  // Hiding takes the menu's entry out, so the next Escape falls to the picker. Showing it again
  // later restores the entry without another call to workspaceModalEscape.
  menu->hide();
  EXPECT_TRUE(registry.handleEscape());
  delete picker;
  EXPECT_FALSE(registry.handleEscape());
  menu->show();
  EXPECT_TRUE(registry.handleEscape());
  EXPECT_EQ(ran, (std::vector<std::string>{"menu", "picker", "menu"}));
}

// A screen with its focus registry and two launch controls, shown and active.
struct LaunchScreen {
  std::vector<bool> focusChanges;  // outlives the window, whose end takes the focus away
  QWidget window;
  // Destroyed before the window, so the launch controls, which the window owns, outlive the
  // registry they are registered with.
  WorkspaceModalFocusRegistry registry;
  QPushButton* first = new QPushButton("First", &window);
  QPushButton* library = new QPushButton("Library", &window);

  LaunchScreen() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(library);
    WorkspaceModalFocusRegistry::setEnvironmentValue(&window, &registry);
    workspaceModalLauncher(library, "library", [this](bool focused) { focusChanges.push_back(focused); });
    window.show();
    window.activateWindow();
    // A widget has focus only in the active window, so the focus checks of the tests depend on
    // this wait. The check is not an ASSERT because gtest's fatal macros cannot be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Sends the key to the native window, not to a chosen widget, so Qt hands it to whichever widget
  // has the focus and Tab moves the focus as it does for a user. The window handle exists only
  // once the window has been shown.
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.windowHandle(), key, modifiers);
  }
};

TEST(WorkspaceModalFocusRegistry, AModalOpenedByAClickNeverBringsTheRingBack) {
  LaunchScreen screen;
  ASSERT_EQ(screen.registry.targets.count("library"), 1u);
  QTest::mouseClick(screen.library, Qt::LeftButton);
  ASSERT_TRUE(screen.library->hasFocus());
  EXPECT_FALSE(workspaceModalLauncherShowsRing(screen.library));
  // Exactly one entry: the click reported the gain once, and the control had neither gained nor
  // lost focus before it.
  EXPECT_EQ(screen.focusChanges, std::vector<bool>{true});

  screen.registry.beginSession("browse", "library");
  const auto session = screen.registry.sessions.at("browse");
  EXPECT_FALSE(session->openerWasTabFocused);

  // Takes the focus away first; otherwise the library button would still have it and the check
  // after restore would prove nothing.
  screen.first->setFocus();
  EXPECT_TRUE(session->restore(session->restoresRing()));
  EXPECT_TRUE(screen.library->hasFocus());
  EXPECT_FALSE(workspaceModalLauncherShowsRing(screen.library));
}

TEST(WorkspaceModalFocusRegistry, AModalOpenedFromTheKeyboardRemembersTheRing) {
  LaunchScreen screen;
  screen.first->setFocus();
  QTest::mouseClick(screen.library, Qt::LeftButton);  // ring off by the click
  // Back to the button just before the library in the Tab order, so that a single Tab lands on it.
  // The ring is off by now, so only that Tab can have turned it on.
  screen.first->setFocus();
  screen.key(Qt::Key_Tab);
  ASSERT_TRUE(screen.library->hasFocus());
  EXPECT_TRUE(workspaceModalLauncherShowsRing(screen.library));

  screen.key(Qt::Key_Space);  // the key that opens the modal
  // Begun after Space was pressed, so this also shows that the opening key does not clear the ring
  // before the session records it.
  screen.registry.beginSession("browse", "library");
  const auto session = screen.registry.sessions.at("browse");
  EXPECT_TRUE(session->openerWasTabFocused);

  // Closed by Escape: focus comes back without the ring.
  session->escaped = true;
  screen.first->setFocus();
  // openerWasTabFocused is still true here, so it is the escaped flag that makes restoresRing()
  // answer no.
  EXPECT_TRUE(session->restore(session->restoresRing()));
  EXPECT_TRUE(screen.library->hasFocus());
  EXPECT_FALSE(workspaceModalLauncherShowsRing(screen.library));
}

TEST(WorkspaceModalFocusRegistry, FocusByAnotherKeyKeepsTheRingAsItWas) {
  LaunchScreen screen;
  QTest::mouseClick(screen.library, Qt::LeftButton);
  screen.first->setFocus();
  // The last key before the focus arrives is Down and not Tab, so the ring keeps the state the
  // click gave it, which is off.
  screen.key(Qt::Key_Down);
  screen.library->setFocus();
  EXPECT_FALSE(workspaceModalLauncherShowsRing(screen.library));
}

TEST(WorkspaceModalFocusRegistry, RestoreFailsForAGoneDisabledOrReplacedControl) {
  LaunchScreen screen;
  screen.registry.beginSession("browse", "library");
  auto session = screen.registry.sessions.at("browse");
  screen.library->setEnabled(false);
  EXPECT_FALSE(session->restore(false));
  screen.library->setEnabled(true);
  screen.library->hide();
  EXPECT_FALSE(session->restore(false));
  screen.library->show();
  // The same session succeeds once the button is enabled and visible again: a failed restore does
  // not use it up, and the button's state is read at each call.
  EXPECT_TRUE(session->restore(false));

  // Another control under the same id replaces the target; the old one's end leaves it in place.
  auto* replacement = new QPushButton("Library", &screen.window);
  replacement->show();
  workspaceModalLauncher(replacement, "library");
  // The old button is still alive, enabled and visible, so the refusal comes from the replacement
  // alone. The session does not move on to the new control that shares the id.
  EXPECT_FALSE(session->restore(false));
  // The dying button must check that it is still the registered target. Erasing by id alone would
  // remove the replacement's entry and leave a count of 0. The screen.library pointer dangles from
  // here on and is not used again.
  delete screen.library;
  EXPECT_EQ(screen.registry.targets.count("library"), 1u);
  delete replacement;
  EXPECT_EQ(screen.registry.targets.count("library"), 0u);

  // An opener nobody registered drops the modal's earlier session.
  screen.registry.beginSession("browse", "library");
  EXPECT_EQ(screen.registry.sessions.count("browse"), 0u);
}

TEST(WorkspaceModalFocusRegistry, ASessionOutlivingItsRegistryRestoresNothing) {
  std::shared_ptr<WorkspaceModalFocusSession> session;
  {
    // The inner scope destroys the window, its buttons and the registry, while the shared pointer
    // keeps the session alive. restore must then notice that its target is gone and answer false
    // instead of following a stale pointer.
    LaunchScreen screen;
    screen.registry.beginSession("browse", "library");
    session = screen.registry.sessions.at("browse");
  }
  EXPECT_FALSE(session->restore(true));
}

}  // namespace
}  // namespace workspace_modal_registries_tests
