/*
 * Checks the observable value type: when subscribers are called, in what order, and how long a
 * subscription lasts. Callbacks append to a list, often reading the field while it is being
 * changed, so the list records both the announced value and the one still stored.
 */
#include "Observation/Published.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvora::published_tests {
namespace {

TEST(Published, NewSubscriberReceivesTheCurrentValueAtOnce) {
  Published<std::string> field("start");
  field = "now";
  std::vector<std::string> heard;
  const Subscription subscription = field.subscribe([&](const std::string& value) { heard.push_back(value); });
  EXPECT_EQ(heard, (std::vector<std::string>{"now"}));
}

TEST(Published, EveryAssignmentPublishesBeforeTheValueChanges) {
  ObjectWillChangePublisher objectWillChange;
  Published<int> field(objectWillChange, 1);
  std::vector<std::string> events;
  // The callbacks read the field during delivery and still see the old value. The owner's
  // publisher is told first, then the field's subscribers.
  const Subscription ownerSubscription =
      objectWillChange.add([&] { events.push_back("object will change, field " + std::to_string(*field)); });
  const Subscription fieldSubscription = field.subscribe(
      [&](const int& value) { events.push_back("field hears " + std::to_string(value) + " while " + std::to_string(*field)); });
  field = 2;
  // Assigning an equal value is announced again; there is no check for a change.
  field = 2;
  field.set(3);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "field hears 1 while 1",
                        "object will change, field 1", "field hears 2 while 1",
                        "object will change, field 2", "field hears 2 while 2",
                        "object will change, field 2", "field hears 3 while 2",
                    }));
  EXPECT_EQ(*field, 3);
}

TEST(Published, CancelledObserversHearNothingMore) {
  Published<int> field(0);
  std::vector<std::string> events;
  // The optional lets the first callback destroy the second subscription in the middle of a
  // delivery.
  std::optional<Subscription> second;
  Subscription first = field.subscribe([&](const int& value) {
    events.push_back("first " + std::to_string(value));
    if (value == 1) second.reset(); // cancels an observer that has not been called for this value yet
  });
  second = field.subscribe([&](const int& value) { events.push_back("second " + std::to_string(value)); });
  // The first observer hears 1 and drops the second before its turn, so the second never hears 1.
  // Cancelling twice afterwards does no harm, and 2 reaches nobody.
  field = 1;
  first.cancel();
  first.cancel();
  field = 2;
  EXPECT_EQ(events, (std::vector<std::string>{"first 0", "second 0", "first 1"}));
}

TEST(Published, ObserverAddedDuringDeliveryHearsTheNextValue) {
  Published<int> field(0);
  std::vector<std::string> events;
  // The vector keeps the new subscription alive after the callback returns; dropping it would end
  // the subscription at once.
  std::vector<Subscription> later;
  const Subscription subscription = field.subscribe([&](const int& value) {
    if (value == 1)
      later.push_back(field.subscribe([&](const int& seen) { events.push_back("late " + std::to_string(seen)); }));
  });
  field = 1;
  field = 2;
  // The late observer gets the current value (still 0 while 1 is being announced), then 2.
  EXPECT_EQ(events, (std::vector<std::string>{"late 0", "late 2"}));
}

TEST(Published, SubscriptionMayOutliveTheField) {
  Subscription subscription;
  {
    auto field = std::make_unique<Published<int>>(5);
    subscription = field->subscribe([](const int&) {});
  }
  // The field is already destroyed here, so cancel must not reach into it.
  subscription.cancel();
  SUCCEED();
}

} // namespace
} // namespace zelvora::published_tests
