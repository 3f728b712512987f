// An alert drawn as a sheet inside its window, driven by real keys: which button each key answers,
// keys that reach nothing under the sheet, the keyboard given back as the sheet goes, and what a
// screen reader finds.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Shell/WorkspaceAlertSheet.hpp"

namespace workspace_alert_sheet_tests {
namespace {

void settle() {
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

// A window whose content, a text field and a button, lies under the sheet that asks before closing.
struct AlertWindow : testing::Test {
  QWidget window;
  QWidget* content = new QWidget(&window);
  QLineEdit* field = new QLineEdit(content);
  QPushButton* below = new QPushButton("Below", content);
  std::optional<int> answer;
  int belowPressed = 0;

  AlertWindow() {
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(field);
    layout->addWidget(below);
    (new QVBoxLayout(&window))->addWidget(content);
    QObject::connect(below, &QPushButton::clicked, [this] { ++belowPressed; });
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  WorkspaceAlertSheet* ask() {
    answer.reset();
    auto* sheet = new WorkspaceAlertSheet(window,
                            WorkspaceAlert{"Save changes before closing?", "Your unsaved chain changes will be lost if you discard them.",
                                           {"Save", "Discard", "Cancel"}, 2},
                            [this](int index) { answer = index; });
    settle();
    return sheet;
  }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(window.windowHandle(), key, modifiers); }
};

TEST_F(AlertWindow, EachKeyAnswersItsButtonAndNoneReachesTheWindowBeneath) {
  using Press = std::pair<Qt::Key, Qt::KeyboardModifiers>;
  struct Case {
    const char* name;
    std::vector<Press> keys;
    int expected;
  };
  const Case cases[] = {
      {"Return: the first button, the default", {{Qt::Key_Return, {}}}, 0},
      {"Tab, then Space: the second", {{Qt::Key_Tab, {}}, {Qt::Key_Space, {}}}, 1},
      {"Tab past the last wraps to the first", {{Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Enter, {}}}, 0},
      {"Shift+Tab from the first wraps to the last", {{Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Return, {}}}, 2},
      {"Escape: the escape button", {{Qt::Key_B, {}}, {Qt::Key_Escape, {}}}, 2},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    field->setFocus();
    ask();
    for (const auto& [pressed, modifiers] : test.keys) key(pressed, modifiers);
    settle();
    EXPECT_EQ(answer, test.expected);
    EXPECT_TRUE(field->text().isEmpty()) << "a key went to the field under the sheet: " << field->text().toStdString();
  }
  EXPECT_EQ(belowPressed, 0);
}

// The sheet comes up inside its window only: no part of it is ever shown as a window of its own,
// which the window system would map (and place) for a moment.
TEST_F(AlertWindow, NoPartOfTheSheetComesUpAsAWindowOfItsOwn) {
  struct WindowsShown : QObject {
    std::vector<QString> shown;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        shown.push_back(QString::fromUtf8(watched->metaObject()->className()));
      return false;
    }
  } windows;
  qApp->installEventFilter(&windows);
  ask();
  qApp->removeEventFilter(&windows);
  EXPECT_TRUE(windows.shown.empty()) << windows.shown.size() << " windows shown, the first a " << windows.shown.front().toStdString();
}

TEST_F(AlertWindow, TheKeyboardGoesBackToTheControlThatHadItOrToNone) {
  for (QWidget* before : {static_cast<QWidget*>(field), static_cast<QWidget*>(nullptr)}) {
    SCOPED_TRACE(before != nullptr ? "the field had it" : "nothing had it");
    if (before != nullptr) before->setFocus();
    else if (window.focusWidget() != nullptr) window.focusWidget()->clearFocus();
    settle();
    ask();
    key(Qt::Key_Escape);
    settle();
    ASSERT_EQ(answer, 2);
    EXPECT_EQ(window.focusWidget(), before) << "the keyboard went to " << (window.focusWidget() ? window.focusWidget()->metaObject()->className() : "none");
    // Nothing else took it in passing: a Space now presses nothing.
    key(Qt::Key_Space);
    EXPECT_EQ(belowPressed, 0);
  }
}

// A listener meets an alert named by its question, its informative text as the description, and
// nothing of the window beneath until it is answered.
TEST_F(AlertWindow, AScreenReaderReadsTheAlertAndNothingBeneathIt) {
  const auto hidden = [&] { return QAccessible::queryAccessibleInterface(content)->state().invisible; };
  ASSERT_FALSE(hidden());
  WorkspaceAlertSheet* sheet = ask();
  QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(sheet);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
  EXPECT_EQ(alert->text(QAccessible::Name), "Save changes before closing?");
  EXPECT_EQ(alert->text(QAccessible::Description), "Your unsaved chain changes will be lost if you discard them.");
  EXPECT_TRUE(alert->state().modal);
  EXPECT_TRUE(hidden()) << "the window beneath the sheet is read";
  EXPECT_EQ(QAccessible::queryAccessibleInterface(content)->childCount(), 0);
  key(Qt::Key_Escape);
  settle();
  EXPECT_FALSE(hidden()) << "the window stays hidden once the alert is answered";
}

}  // namespace
}  // namespace workspace_alert_sheet_tests
