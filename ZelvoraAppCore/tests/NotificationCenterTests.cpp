/*
 * Checks that a posted notification reaches the observers of its name in the order they were
 * added, and only once the Qt event loop turns. Observers append to a shared list, which is read
 * before and after settle runs the loop.
 */
#include "Observation/NotificationCenter.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <optional>
#include <string>
#include <vector>

namespace zelvora::notification_center_tests {
namespace {

// Several passes also let through events that are queued while earlier ones are being handled.
void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(NotificationCenterTest, ObserversOfTheNameHearAPostOnALaterTurn) {
  NotificationCenter center;
  std::vector<std::string> heard;
  const int poster = 0;
  Subscription first = center.addObserver("Changed", [&](const NotificationCenter::Notification& notification) {
    EXPECT_EQ(notification.object, &poster);
    heard.push_back("first " + notification.userInfo.value("change").toByteArray().toStdString());
  });
  const Subscription other = center.addObserver("Other", [&](const NotificationCenter::Notification&) { heard.push_back("other"); });
  const Subscription second = center.addObserver("Changed", [&](const NotificationCenter::Notification&) { heard.push_back("second"); });

  center.post({"Changed", &poster, {{"change", QByteArray("{}")}}});
  EXPECT_TRUE(heard.empty());
  settle();
  EXPECT_EQ(heard, (std::vector<std::string>{"first {}", "second"}));

  // One removed between the post and its turn hears nothing; one added after the post neither.
  heard.clear();
  center.post({"Changed", &poster, {}});
  // Cancelling after the post but before the loop runs shows that delivery checks whether an
  // observer is still subscribed, not just who was there when posting.
  first.cancel();
  const Subscription late = center.addObserver("Changed", [&](const NotificationCenter::Notification&) { heard.push_back("late"); });
  settle();
  EXPECT_EQ(heard, std::vector<std::string>{"second"});
}

} // namespace
} // namespace zelvora::notification_center_tests
