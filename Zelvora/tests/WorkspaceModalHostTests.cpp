// Workspace modals driven by real key and mouse events in an offscreen window: focus kept inside,
// Tab cycling, nested Escape first, and focus given back to the launch control with or without its
// ring.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <map>

#include <gtest/gtest.h>

#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceModalHost.hpp"

namespace workspace_modal_host_tests {
namespace {

void settle() {
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

// A screen with a launch control that opens a modal with a field, Cancel and OK.
struct ModalScreen : testing::Test {
  QWidget window;
  WorkspaceModalFocusRegistry registry;
  QPushButton* other = new QPushButton("Other", &window);
  QPushButton* open = new QPushButton("Open", &window);
  QPointer<WorkspaceModalContainer> modal;
  QLineEdit* field = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* ok = nullptr;

  ModalScreen() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(open);
    WorkspaceModalFocusRegistry::setEnvironmentValue(&window, &registry);
    workspaceModalLauncher(open, "open");
    QObject::connect(open, &QPushButton::clicked, [this] { show(); });
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  ~ModalScreen() override {
    if (modal != nullptr) delete modal;
  }

  void show() {
    registry.beginSession("browse", "open");
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    field = new QLineEdit(content);
    cancel = new QPushButton("Cancel", content);
    ok = new QPushButton("OK", content);
    column->addWidget(field);
    column->addWidget(cancel);
    column->addWidget(ok);
    QObject::connect(cancel, &QPushButton::clicked, [this] { close(); });
    QObject::connect(ok, &QPushButton::clicked, [this] {
      registry.sessions.at("browse")->completed = true;
      close();
    });
    const auto session = registry.sessions.count("browse") != 0 ? registry.sessions.at("browse") : nullptr;
    modal = WorkspaceModalHost{"browse", session, [this] { close(); }, content}.makeView(&window);
    modal->setGeometry(50, 50, 300, 200);
    modal->show();
    registry.mounted.insert("browse");
  }
  void close() {
    if (modal == nullptr) return;
    WorkspaceModalHost::dismantleView(*modal);
    modal->hide();
    modal->deleteLater();
    registry.mounted.erase("browse");
    registry.sessions.erase("browse");
  }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.windowHandle(), key, modifiers);
  }
  QWidget* focus() const { return window.focusWidget(); }
};

TEST_F(ModalScreen, TabCyclesInsideTheModalAndWraps) {
  QTest::mouseClick(open, Qt::LeftButton);
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(focus(), &modal->hosting());
  EXPECT_EQ(WorkspaceModalContainer::topmostModal(&window), modal);

  std::vector<QWidget*> order;
  for (int press = 0; press < 4; ++press) {
    key(Qt::Key_Tab);
    order.push_back(focus());
  }
  EXPECT_EQ(order, (std::vector<QWidget*>{field, cancel, ok, field}));
  key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(focus(), ok);

  // A click outside moves focus out; the next key brings it back first.
  other->setFocus(Qt::MouseFocusReason);
  key(Qt::Key_A);
  EXPECT_TRUE(modal->isAncestorOf(focus()));
}

TEST_F(ModalScreen, TabMovesFocusEvenWhenItIsAShortcutAndOtherShortcutsFireOnce) {
  std::map<QString, int> fired;
  for (const QKeySequence& sequence : {QKeySequence(Qt::Key_Tab), QKeySequence(QKeySequence::Undo)}) {
    auto* action = new QAction(&window);
    action->setShortcut(sequence);
    window.addAction(action);
    QObject::connect(action, &QAction::triggered, [&fired, sequence] { ++fired[sequence.toString()]; });
  }
  QTest::mouseClick(open, Qt::LeftButton);
  cancel->setFocus();
  key(Qt::Key_Tab);
  EXPECT_EQ(focus(), ok);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(focus(), ok);
  EXPECT_EQ(fired, (std::map<QString, int>{{QKeySequence(QKeySequence::Undo).toString(), 1}}));
}

TEST_F(ModalScreen, EscapeClosesTheNestedElementFirst) {
  QTest::mouseClick(open, Qt::LeftButton);
  auto* menu = new QWidget(modal->rootView());
  menu->show();
  workspaceModalEscape(menu, [menu] { menu->hide(); });
  key(Qt::Key_Tab);
  key(Qt::Key_Escape, Qt::ControlModifier);
  EXPECT_TRUE(menu->isVisible());
  key(Qt::Key_Escape);
  EXPECT_FALSE(menu->isVisible());
  ASSERT_NE(modal, nullptr);
  EXPECT_FALSE(modal->isDisposed());
  key(Qt::Key_Escape);
  settle();
  EXPECT_EQ(modal, nullptr);
  EXPECT_EQ(focus(), open);
  EXPECT_FALSE(workspaceModalLauncherShowsRing(open));
}

TEST_F(ModalScreen, TheRingReturnsOnlyAfterAKeyboardOpenAndCancel) {
  struct Case {
    const char* name;
    bool byKeyboard;
    Qt::Key close;  // Space on Cancel, Space on OK, or Escape
    QPushButton* ModalScreen::*button;
    bool ring;
  };
  const std::vector<Case> cases = {
      {"keyboard open, Cancel", true, Qt::Key_Space, &ModalScreen::cancel, true},
      {"keyboard open, OK", true, Qt::Key_Space, &ModalScreen::ok, false},
      {"keyboard open, Escape", true, Qt::Key_Escape, nullptr, false},
      {"click open, Cancel", false, Qt::Key_Space, &ModalScreen::cancel, false},
  };
  for (const Case& test : cases) {
    if (test.byKeyboard) {
      other->setFocus(Qt::OtherFocusReason);
      key(Qt::Key_Tab);
      ASSERT_EQ(focus(), open) << test.name;
      key(Qt::Key_Space);
    } else {
      QTest::mouseClick(open, Qt::LeftButton);
    }
    ASSERT_NE(modal, nullptr) << test.name;
    if (test.button != nullptr) {
      (this->*test.button)->setFocus(Qt::TabFocusReason);
      key(test.close);
    } else {
      key(Qt::Key_Escape);
    }
    settle();
    EXPECT_EQ(modal, nullptr) << test.name;
    EXPECT_EQ(focus(), open) << test.name;
    EXPECT_EQ(workspaceModalLauncherShowsRing(open), test.ring) << test.name;
  }
}

// The focus goes back to the launch control on the turn after the modal went; a control the user
// clicked before that turn keeps the keyboard.
TEST_F(ModalScreen, AControlClickedAsTheModalGoesKeepsTheKeyboard) {
  QTest::mouseClick(open, Qt::LeftButton);
  ASSERT_NE(modal, nullptr);
  settle();
  ASSERT_TRUE(modal->isAncestorOf(focus()));
  close();
  // Delivered through the window before the queued return of the focus.
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, other->mapTo(&window, other->rect().center()));
  ASSERT_EQ(focus(), other);
  settle();
  EXPECT_EQ(focus(), other);
}

// A launch control made anew while its modal is up (the sidebar's Save Chain, rebuilt as the
// chain saved becomes the one being edited) gets the focus back in place of the one that went.
TEST_F(ModalScreen, ALaunchControlMadeAnewWhileItsModalIsUpGetsTheFocusBack) {
  other->setFocus(Qt::OtherFocusReason);
  key(Qt::Key_Tab);
  ASSERT_EQ(focus(), open);
  key(Qt::Key_Space);
  ASSERT_NE(modal, nullptr);
  delete open;
  open = new QPushButton("Open", &window);
  window.layout()->addWidget(open);
  workspaceModalLauncher(open, "open");
  open->show();
  ok->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Space);
  settle();
  EXPECT_EQ(modal, nullptr);
  EXPECT_EQ(focus(), open) << "the focus went to " << (focus() ? focus()->metaObject()->className() : "nothing");
}

TEST_F(ModalScreen, TheLaterModalIsTopmostUntilItIsHidden) {
  QTest::mouseClick(open, Qt::LeftButton);
  QPointer<WorkspaceModalContainer> first = modal;
  auto* inner = new QPushButton("Inner");
  int innerEscapes = 0;
  auto* second = WorkspaceModalHost{"second", nullptr, [&] { ++innerEscapes; }, inner}.makeView(&window);
  second->setGeometry(60, 60, 100, 100);
  second->show();
  EXPECT_EQ(WorkspaceModalContainer::topmostModal(&window), second);
  key(Qt::Key_Tab);
  EXPECT_EQ(focus(), inner);
  key(Qt::Key_Escape);
  EXPECT_EQ(innerEscapes, 1);
  EXPECT_NE(first, nullptr);

  second->hide();
  EXPECT_EQ(WorkspaceModalContainer::topmostModal(&window), first);
  second->show();
  EXPECT_EQ(WorkspaceModalContainer::topmostModal(&window), second);
  delete second;
  settle();
  // Focus goes back to where it was when the second modal opened: inside the first.
  EXPECT_EQ(focus(), &first->hosting());
}

TEST_F(ModalScreen, AModalOpenedWithNothingFocusedLeavesNothingFocusedWhenItGoes) {
  // Opened by a key of the screen, with no launch control and no control focused.
  if (focus() != nullptr) focus()->clearFocus();
  ASSERT_EQ(focus(), nullptr);
  auto* inner = new QPushButton("Inner");
  QPointer<WorkspaceModalContainer> opened;
  opened = WorkspaceModalHost{"simulator", nullptr,
                              [&] {
                                WorkspaceModalHost::dismantleView(*opened);
                                opened->hide();
                                opened->deleteLater();
                              },
                              inner}
               .makeView(&window);
  opened->setGeometry(60, 60, 100, 100);
  opened->show();
  settle();
  ASSERT_TRUE(opened->isAncestorOf(focus()));

  key(Qt::Key_Escape);
  settle();
  EXPECT_EQ(opened, nullptr);
  // The first control of the Tab order is not focused, so a Space presses nothing.
  EXPECT_EQ(focus(), nullptr);
  int pressed = 0;
  QObject::connect(other, &QPushButton::clicked, [&] { ++pressed; });
  key(Qt::Key_Space);
  EXPECT_EQ(pressed, 0);
}

TEST_F(ModalScreen, TabScrollsTheControlItMovesToIntoViewEitherWay) {
  // A list taller than the modal, as the Builder's catalogue or the library's entries are.
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  std::vector<QPushButton*> rows;
  for (int row = 0; row < 8; ++row) {
    rows.push_back(new QPushButton(QString("Row %1").arg(row), list));
    rows.back()->setFixedHeight(30);
    column->addWidget(rows.back());
  }
  area->setWidget(list);
  QPointer<WorkspaceModalContainer> opened = WorkspaceModalHost{"builder", nullptr, [] {}, area}.makeView(&window);
  opened->setGeometry(50, 50, 200, 170);
  opened->show();
  settle();
  ASSERT_TRUE(opened->isAncestorOf(focus()));
  const auto shown = [area](const QWidget* row) {
    return area->viewport()->rect().contains(QRect(row->mapTo(area->viewport(), QPoint()), row->size()));
  };
  ASSERT_FALSE(shown(rows.back()));

  for (std::size_t row = 0; row < rows.size(); ++row) {
    key(Qt::Key_Tab);
    ASSERT_EQ(focus(), rows[row]);
    EXPECT_TRUE(shown(rows[row])) << "row " << row;
  }
  key(Qt::Key_Tab);  // wraps to the top
  EXPECT_EQ(focus(), rows.front());
  EXPECT_TRUE(shown(rows.front()));
  key(Qt::Key_Tab, Qt::ShiftModifier);  // and back to the bottom
  EXPECT_EQ(focus(), rows.back());
  EXPECT_TRUE(shown(rows.back()));

  WorkspaceModalHost::dismantleView(*opened);
  delete opened;
}

TEST_F(ModalScreen, TabPassesOverScrollAreasWithNoControlInsideWhichStillScrollOnceClicked) {
  // An empty list, as the library's before it has entries, and a strip of text wider than its
  // frame, as the starting vector of a long chain, between two buttons.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  auto* first = new QPushButton("First", content);
  auto* empty = new QScrollArea(content);
  empty->setWidgetResizable(true);
  empty->setWidget(new QWidget);
  auto* strip = new QScrollArea(content);
  strip->setFixedHeight(50);
  strip->setWidget(new QLabel(QString("0.005 ").repeated(80)));
  auto* last = new QPushButton("Last", content);
  for (QWidget* view : std::initializer_list<QWidget*>{first, empty, strip, last}) column->addWidget(view);
  QPointer<WorkspaceModalContainer> opened = WorkspaceModalHost{"library", nullptr, [] {}, content}.makeView(&window);
  opened->setGeometry(50, 50, 250, 220);
  opened->show();
  settle();
  ASSERT_TRUE(opened->isAncestorOf(focus()));

  std::vector<QWidget*> order;
  for (int press = 0; press < 3; ++press) {
    key(Qt::Key_Tab);
    order.push_back(focus());
  }
  key(Qt::Key_Tab, Qt::ShiftModifier);
  order.push_back(focus());
  EXPECT_EQ(order, (std::vector<QWidget*>{first, last, first, last}));

  // A click still gives the strip the keyboard, and the arrow keys scroll it.
  QTest::mouseClick(strip->viewport(), Qt::LeftButton);
  ASSERT_EQ(focus(), strip);
  const int before = strip->horizontalScrollBar()->value();
  key(Qt::Key_Right);
  EXPECT_GT(strip->horizontalScrollBar()->value(), before);

  WorkspaceModalHost::dismantleView(*opened);
  delete opened;
}

// A window with the control that had focus before a modal came.
struct OpenerWindow {
  QWidget window;
  QPushButton* opener = new QPushButton("Opener", &window);

  OpenerWindow() {
    window.resize(400, 300);
    window.show();
    // On the screen before anyone asks for the keyboard: a window is activated once it is mapped.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void activate() {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    opener->setFocus(Qt::OtherFocusReason);
  }
  void key(Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }
  QWidget* focus() const { return window.focusWidget(); }
};

// A modal reads as a dialog named by its topmost text, its title, also when the title is made
// after the form it heads (the save sheet's header laid over it, whose field's caption read as the
// sheet's name), unless its owner names it.
TEST_F(ModalScreen, AModalReadsAsADialogNamedByItsTopmostText) {
  open->click();
  settle();
  ASSERT_NE(modal, nullptr);
  auto* form = modal->hosting().findChild<QWidget*>();
  auto* caption = new QLabel("NAME", form);
  caption->setGeometry(10, 60, 80, 20);
  caption->show();
  auto* title = new QLabel("Save Chain", form);
  title->setGeometry(10, 5, 120, 20);
  title->show();
  QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&modal->hosting());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->role(), QAccessible::Dialog);
  EXPECT_TRUE(dialog->state().modal);
  EXPECT_EQ(dialog->text(QAccessible::Name).toStdString(), "Save Chain");
  modal->hosting().setAccessibleName("Library");
  EXPECT_EQ(dialog->text(QAccessible::Name).toStdString(), "Library");
}

TEST(WorkspaceModalContainer, FollowsTheViewAboveItIntoItsWindowAndOnIntoAnother) {
  OpenerWindow first;
  OpenerWindow second;
  // The screen is built before it is placed in a window, as the window's root does.
  auto* screen = new QWidget;
  auto* field = new QLineEdit;
  QPointer<WorkspaceModalContainer> modal;
  modal = WorkspaceModalHost{"browse", nullptr, [&] {
                               WorkspaceModalHost::dismantleView(*modal);
                               modal->hide();
                               modal->deleteLater();
                             },
                             field}
              .makeView(screen);

  first.activate();
  screen->setParent(&first.window);
  screen->setGeometry(0, 50, 400, 250);
  screen->show();
  settle();
  EXPECT_EQ(WorkspaceModalContainer::topmostModal(&first.window), modal);
  EXPECT_EQ(WorkspaceModalContainer::topmostModal(screen), nullptr);
  EXPECT_EQ(first.focus(), &modal->hosting());
  // A key typed outside the modal brings focus back into it first.
  first.opener->setFocus(Qt::MouseFocusReason);
  first.key(Qt::Key_A);
  EXPECT_TRUE(modal->isAncestorOf(first.focus()));

  second.activate();
  screen->setParent(&second.window);
  screen->show();
  settle();
  EXPECT_EQ(WorkspaceModalContainer::topmostModal(&first.window), nullptr);
  EXPECT_EQ(WorkspaceModalContainer::topmostModal(&second.window), modal);
  second.key(Qt::Key_Tab);
  EXPECT_EQ(second.focus(), field);
  second.key(Qt::Key_Escape);
  settle();
  EXPECT_EQ(modal, nullptr);
  EXPECT_EQ(second.focus(), second.opener);
}

}  // namespace
}  // namespace workspace_modal_host_tests
