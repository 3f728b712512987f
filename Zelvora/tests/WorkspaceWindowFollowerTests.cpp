// The window follower's calls as a widget and the views above it are placed in other windows.
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include "Shell/WorkspaceWindowFollower.hpp"

namespace workspace_window_follower_tests {
namespace {

TEST(WorkspaceWindowFollower, CallsBackOnceForEveryNewWindowOfTheWidgetOrAViewAboveIt) {
  QWidget first;
  QWidget second;
  auto* screen = new QWidget;
  auto* panel = new QWidget(screen);
  auto* widget = new QWidget(panel);
  std::vector<QWidget*> calls;
  auto* follower = new WorkspaceWindowFollower(*widget, [&](QWidget* window) { calls.push_back(window); });
  EXPECT_EQ(follower->window(), screen);

  screen->setParent(&first);
  EXPECT_EQ(calls, (std::vector<QWidget*>{&first}));
  // Within the same window nothing changes.
  auto* column = new QWidget(&first);
  panel->setParent(column);
  widget->setParent(screen);
  EXPECT_EQ(calls, (std::vector<QWidget*>{&first}));
  // The view above it now, not the one it was in before.
  panel->setParent(&second);
  screen->setParent(&second);
  EXPECT_EQ(calls, (std::vector<QWidget*>{&first, &second}));
  widget->setParent(nullptr);
  EXPECT_EQ(calls, (std::vector<QWidget*>{&first, &second, nullptr}));
  EXPECT_EQ(follower->window(), nullptr);
  delete widget;
}

}  // namespace
}  // namespace workspace_window_follower_tests
