// Tab's walk of a window in reading order: line by line, left to right, wrapping at either end,
// and kept inside the topmost modal, where a control that disables itself hands the focus on to
// the next control of the modal.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

#include "Controls/WorkspaceSettingsMenu.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceModalHost.hpp"
#include "Window/WorkspaceReadingOrder.hpp"

namespace workspace_reading_order_tests {
namespace {

// A window that walks as a workspace window's root does.
struct Window : QWidget {
  bool focusNextPrevChild(bool next) override { return WorkspaceReadingOrder::moveFocus(this, next); }
};

struct ReadingOrder : testing::Test {
  Window window;

  // A button whose top left is at `place`, 80 by 24.
  QPushButton* button(const char* name, QPoint place, QWidget* parent = nullptr) {
    auto* made = new QPushButton(name, parent != nullptr ? parent : &window);
    made->setGeometry(QRect(place, QSize(80, 24)));
    made->setFocusPolicy(Qt::StrongFocus);
    return made;
  }
  void show() {
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  QString walk(int presses, bool next = true) {
    QStringList names;
    for (int press = 0; press < presses; ++press) {
      WorkspaceReadingOrder::moveFocus(&window, next);
      names << (window.focusWidget() != nullptr ? window.focusWidget()->objectName() : QString("none"));
    }
    return names.join(' ');
  }
};

TEST_F(ReadingOrder, WalksLineByLineLeftToRightAndWraps) {
  // Made in another order than they read; "low" stands a little lower on the first line.
  for (const auto& [name, place] : std::vector<std::pair<const char*, QPoint>>{
           {"d", {300, 200}}, {"b", {300, 10}}, {"c", {10, 200}}, {"a", {10, 14}}, {"e", {500, 300}}})
    button(name, place)->setObjectName(name);
  auto* hidden = button("hidden", {200, 100});
  hidden->hide();
  auto* disabled = button("disabled", {200, 120});
  disabled->setEnabled(false);
  show();
  // No control has the keyboard yet: Tab starts at the first, Shift+Tab at the last.
  window.setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(walk(6).toStdString(), "a b c d e a");
  EXPECT_EQ(walk(2, false).toStdString(), "e d");
}

// A scroll area of the workspace (the node inspector's rows) is the frame around its controls, not
// a control: Tab goes from the control before it to those inside it, and one with no control inside
// is passed. Landing on the frame, a screen reader's user heard an unnamed stop.
TEST_F(ReadingOrder, AScrollAreaIsNoStopAndItsControlsAre) {
  button("before", {10, 10})->setObjectName("before");
  auto* rows = new QScrollArea(&window);
  rows->setGeometry(10, 60, 300, 80);
  auto* content = new QWidget;
  content->resize(280, 200);
  button("inside", {0, 0}, content)->setObjectName("inside");
  button("further", {0, 150}, content)->setObjectName("further");
  rows->setWidget(content);
  auto* empty = new QScrollArea(&window);
  empty->setGeometry(10, 160, 300, 40);
  empty->setWidget(new QLabel("A result"));
  button("after", {10, 320})->setObjectName("after");
  show();
  window.setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(walk(4).toStdString(), "before inside further after");
  // The control reached far down the rows was scrolled into view.
  EXPECT_GT(rows->verticalScrollBar()->value(), 0);
  EXPECT_EQ(walk(1, false).toStdString(), "further");
}

// An open canvas menu (Graph Settings) lies over the canvas and its controls: Tab walks the menu's
// controls and stays in the menu, where Escape closes it, instead of mixing them by their height
// with the canvas's controls beside and below it and leaving the menu open behind.
TEST_F(ReadingOrder, InsideAnOpenCanvasMenuTheWalkStaysInIt) {
  auto* beside = button("beside", {520, 40});
  beside->setObjectName("beside");
  auto* below = button("below", {300, 360});
  below->setObjectName("below");
  auto* menu = new WorkspaceSettingsMenu({}, {}, {}, &window);
  menu->move(200, 20);
  show();
  menu->show();
  QCoreApplication::processEvents();
  std::vector<QWidget*> controls;
  for (QWidget* widget : menu->findChildren<QWidget*>())
    if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isVisibleTo(&window) && widget->isEnabled())
      controls.push_back(widget);
  ASSERT_GE(controls.size(), 2u);
  controls.front()->setFocus(Qt::TabFocusReason);
  for (std::size_t press = 0; press < 2 * controls.size(); ++press) {
    WorkspaceReadingOrder::moveFocus(&window, true);
    ASSERT_TRUE(menu->isAncestorOf(window.focusWidget())) << "Tab " << press + 1 << " left the menu for "
                                                           << window.focusWidget()->objectName().toStdString();
  }
}

TEST_F(ReadingOrder, InsideAModalTheWalkStaysInItAndPassesAControlThatDisabledItself) {
  auto* outside = button("outside", {10, 10});
  outside->setObjectName("outside");
  WorkspaceModalFocusRegistry registry;
  WorkspaceModalFocusRegistry::setEnvironmentValue(&window, &registry);
  auto* content = new QWidget;
  content->setFixedSize(300, 100);
  std::vector<QPushButton*> inside;
  for (const auto& [name, place] : std::vector<std::pair<const char*, QPoint>>{{"first", {0, 0}}, {"calculate", {100, 0}}, {"last", {200, 0}}}) {
    inside.push_back(button(name, place, content));
    inside.back()->setObjectName(name);
  }
  show();
  QPointer<WorkspaceModalContainer> modal = WorkspaceModalHost{"panel", nullptr, [] {}, content}.makeView(&window);
  modal->setGeometry(100, 100, 300, 100);
  modal->show();
  QCoreApplication::processEvents();
  inside[1]->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(inside[1]->hasFocus());
  EXPECT_EQ(walk(3).toStdString(), "last first calculate");
  // The control with the focus disables itself: the next control of the modal takes it.
  inside[1]->setEnabled(false);
  EXPECT_EQ(window.focusWidget(), inside[2]);
  EXPECT_EQ(walk(2).toStdString(), "first last");
  WorkspaceModalHost::dismantleView(*modal);
  delete modal;
}

// A control that hides itself with the keyboard in it (Done, which ends a picking and hides the row
// it stands in) hands the keyboard on in the modal's own Tab order, past the row's other controls,
// hidden with it, and a scroll area, which is no stop: the walk in the window's reading order
// landed on the scroll area.
TEST_F(ReadingOrder, InsideAModalAControlThatHidItselfHandsTheKeyboardOnInTheModalsOrder) {
  WorkspaceModalFocusRegistry registry;
  WorkspaceModalFocusRegistry::setEnvironmentValue(&window, &registry);
  auto* content = new QWidget;
  content->setFixedSize(300, 200);
  button("first", {0, 0}, content)->setObjectName("first");
  auto* actions = new QWidget(content);
  actions->setGeometry(0, 40, 300, 30);
  QPushButton* done = button("done", {0, 0}, actions);
  button("cancel", {100, 0}, actions);
  auto* scroll = new QScrollArea(content);
  scroll->setGeometry(0, 80, 300, 40);
  scroll->setWidget(new QLabel("A result"));
  button("last", {0, 130}, content)->setObjectName("last");
  show();
  QPointer<WorkspaceModalContainer> modal = WorkspaceModalHost{"panel", nullptr, [] {}, content}.makeView(&window);
  modal->setGeometry(100, 100, 300, 200);
  modal->show();
  QCoreApplication::processEvents();
  done->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(done->hasFocus());
  actions->hide();
  ASSERT_NE(window.focusWidget(), nullptr);
  EXPECT_EQ(window.focusWidget()->objectName().toStdString(), "last");
  WorkspaceModalHost::dismantleView(*modal);
  delete modal;
}

}  // namespace
}  // namespace workspace_reading_order_tests
