/*
 * Runs the pending submission store against a real QSettings held in a temporary folder. Queues
 * are saved and loaded through asynchronous calls that testing::waitFor drives to their end, while
 * the tests read and plant the raw stored value to check its form. Loads after a failed decode and
 * saves over undecodable bytes are covered too, since those bytes must survive under a second key.
 */
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Account/UserDefaultsPendingSubmissions.hpp"
#include "Engine/EngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::user_defaults_pending_submissions_tests {
namespace {

using Queue = std::vector<PendingGradedSubmission>;

class UserDefaultsPendingSubmissionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The path applies to QSettings objects made afterwards, so it is set before the first one.
    // The organization name must also exist by then, because a default-constructed QSettings takes
    // its location from it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    if (QCoreApplication::organizationName().isEmpty()) QCoreApplication::setOrganizationName("ZelvoraTests");
    QSettings().clear();
  }
  // Runs before the members are destroyed, so the folder still exists here.
  void TearDown() override { QSettings().clear(); }

  QTemporaryDir folder;
  UserDefaultsPendingSubmissions store;
};

TEST_F(UserDefaultsPendingSubmissionsTest, SavesAndLoadsTheWholeQueueAsOneJSONArray) {
  EXPECT_EQ(testing::waitFor(store.loadSubmissions()), Queue());
  // The quote in the second submission must be escaped in the JSON and come back unchanged.
  const Queue queue{{"ada", "p1", "42", "A1", "2025-03-04T05:06:07Z"}, {"bob", "p2", "x\"y", "B2", "2025-03-04T05:06:08Z"}};
  testing::waitFor(store.saveSubmissions(queue));
  EXPECT_EQ(testing::waitFor(UserDefaultsPendingSubmissions().loadSubmissions()), queue);

  testing::waitFor(store.saveSubmissions({}));
  EXPECT_EQ(QSettings().value(UserDefaultsPendingSubmissions::key), QVariant(QByteArray("[]")));
  EXPECT_EQ(testing::waitFor(store.loadSubmissions()), Queue());

  // A value stored as a string instead of bytes is readable as well. It also marks the setting:
  // the failing save below must leave this QString in place.
  QSettings().setValue(UserDefaultsPendingSubmissions::key, QString("[]"));
  EXPECT_EQ(testing::waitFor(store.loadSubmissions()), Queue());
  EXPECT_THROW(testing::waitFor(store.saveSubmissions({{"ada", "p", "\xff", "A", "t"}})), EngineJSON::EncodingError);
  EXPECT_EQ(QSettings().value(UserDefaultsPendingSubmissions::key), QVariant(QString("[]")));
}

TEST_F(UserDefaultsPendingSubmissionsTest, UnreadableBytesFailTheLoadAndAreKeptAsideByTheNextSave) {
  // Well-formed JSON, but its object has four members where an entry is built from five strings,
  // so decoding fails and not parsing.
  const QByteArray unreadable = R"([{"username":"bob","problemID":"p","submission":"1","attemptID":"B"}])";
  QSettings().setValue(UserDefaultsPendingSubmissions::key, unreadable);
  EXPECT_THROW(testing::waitFor(store.loadSubmissions()), EngineJSON::DecodingError);
  EXPECT_EQ(QSettings().value(UserDefaultsPendingSubmissions::key).toByteArray(), unreadable);

  const Queue queue{{"ada", "p1", "42", "A1", "2025-03-04T05:06:07Z"}};
  testing::waitFor(store.saveSubmissions(queue));
  EXPECT_EQ(testing::waitFor(store.loadSubmissions()), queue);
  EXPECT_EQ(QSettings().value(UserDefaultsPendingSubmissions::unreadableKey).toByteArray(), unreadable);

  // A readable queue is replaced without a copy.
  testing::waitFor(store.saveSubmissions({}));
  EXPECT_FALSE(QSettings().contains(QString(UserDefaultsPendingSubmissions::unreadableKey) + ".2"));

  // Later unreadable bytes are kept beside the earlier ones, and the same bytes once.
  const QByteArray second = "{";
  // The first pass files "{" under the ".2" key, the second finds it already kept, and the third
  // matches the bytes under the first key, so no ".3" appears.
  for (const QByteArray& bytes : {second, second, unreadable}) {
    QSettings().setValue(UserDefaultsPendingSubmissions::key, bytes);
    testing::waitFor(store.saveSubmissions(queue));
  }
  EXPECT_EQ(QSettings().value(UserDefaultsPendingSubmissions::unreadableKey).toByteArray(), unreadable);
  EXPECT_EQ(QSettings().value(QString(UserDefaultsPendingSubmissions::unreadableKey) + ".2").toByteArray(), second);
  EXPECT_FALSE(QSettings().contains(QString(UserDefaultsPendingSubmissions::unreadableKey) + ".3"));
  EXPECT_EQ(testing::waitFor(store.loadSubmissions()), queue);
}

} // namespace
} // namespace zelvora::user_defaults_pending_submissions_tests
