/*
 * Checks how the account records are read from JSON, compared and printed. Decoding is tried with
 * small JSON texts put together from shared fragments, where each row says whether the text must
 * be accepted. The later tests look at the values after reading, and at the printed forms of the
 * two records that carry secrets, which must hide them while the cookie's JSON form keeps them.
 */
#include <functional>
#include <sstream>
#include <string>

#include <QDebug>

#include <gtest/gtest.h>

#include "Account/AccountAuthentication.hpp"
#include "Account/AccountProfile.hpp"
#include "Account/AccountProfileSetup.hpp"
#include "Account/AccountSession.hpp"
#include "Account/AccountSessionCookie.hpp"
#include "Account/AccountSignupEmail.hpp"
#include "Account/AccountSignupVerification.hpp"

namespace zelvora::account_records_tests {
namespace {

using namespace std::chrono_literals;

// "" when the text decodes as T, else the decoding error.
template <class T> std::string decodingFailure(const std::string& json) {
  // Only the decoding error is turned into text; any other exception ends the test as a failure.
  // Since "" means success, the caller relies on the error text not being empty.
  try {
    RecordJSON::decode<T>(json);
  } catch (const EngineJSON::DecodingError& error) {
    return error.what();
  }
  return "";
}

// The fragments have no outer braces, so that a row can add further keys before closing the
// object.
const std::string ada = R"("username":"ada","sessionAuthenticated":true,"profileSetupRequired":false,"readOnlyProgress":false)";
const std::string attempt = R"("slug":"p1","problemNumber":"1","title":"T","category":"c","difficulty":"d","answerType":"a",)"
                            R"("topics":[],"outcome":"Solved ","lastAttemptAt":"x")";
const std::string stats = R"({"attemptedCount":1,"solvedCount":1,"flawlessCount":0,"streakDays":2,"assistedCount":0,)"
                          R"("reviewedCount":0,"strategyCompletedCount":0,"strategyTotalCount":3,"byDifficulty":[],)"
                          R"("byCategory":[],"byTopic":[{"label":"x","attempted":1,"solved":1,"percent":50}]})";
// Uses stats while it is being initialised, so it must stay below it in this file.
const std::string profileHead = R"("username":"ada","displayName":"Ada","memberSince":"2024","stats":)" + stats +
                                R"(,"recentActivity":[],"attemptedProblems":[])";

TEST(AccountRecords, ReadStrictlyByKeyAndType) {
  struct Row {
    // Gives the decoders of the different record types one signature, so that they fit in one
    // table.
    std::function<std::string(const std::string&)> decode;
    std::string json;
    bool reads;
  };
  const auto identity = decodingFailure<AccountIdentity>;
  const auto session = decodingFailure<AccountSession>;
  const auto authentication = decodingFailure<AccountAuthentication>;
  const auto breakdown = decodingFailure<AccountProfileBreakdown>;
  const auto problem = decodingFailure<AccountProblemAttempt>;
  const auto profile = decodingFailure<AccountProfile>;
  const auto cookie = decodingFailure<AccountSessionCookie>;
  // Unknown keys are ignored and an optional key may be null or missing, but a value that is
  // present must be right: an empty user object or half-filled authMethods is refused. Key names
  // are exact, so isHttpOnly does not stand in for isHTTPOnly. One bad entry in gridProblems fails
  // the whole profile. An expiry of 1e300 is a valid number but not a usable time, so it is
  // refused too.
  const Row rows[] = {
      {identity, "{" + ada + R"(,"displayName":null,"extra":[1]})", true},
      {identity, "{" + ada + R"(,"displayName":7})", false},
      {identity, R"({"username":"ada"})", false},
      {identity, "[]", false},
      {session, R"({"authenticated":false,"user":null,"profileSetupRequired":false})", true},
      {session, R"({"authenticated":false,"user":{},"profileSetupRequired":false})", false},
      {session, R"({"authenticated":false})", false},
      {authentication, R"({"ok":true,"active":{)" + ada + "}}", true},
      {authentication, R"({"ok":true})", false},
      {authentication, R"({"ok":true,"active":{)" + ada + R"(},"authMethods":{"hasGoogle":true}})", false},
      {breakdown, R"({"label":"x","attempted":1,"solved":0,"percent":50})", true},
      {breakdown, R"({"label":"x","attempted":2.5,"solved":0,"percent":50})", false},
      {breakdown, R"({"label":"x","attempted":1,"solved":0,"percent":"50"})", false},
      {problem, "{" + attempt + R"(,"attemptCount":null,"attempted":false})", true},
      {problem, "{" + attempt + R"(,"problemNumber":1})", false},
      {profile, "{" + profileHead + R"(,"avatarInitial":"A","gridProblems":[{)" + attempt + "}]}", true},
      {profile, "{" + profileHead + R"(,"gridProblems":[{)" + attempt + "}]}", false},
      {profile, "{" + profileHead + R"(,"avatarInitial":"A","gridProblems":[{)" + attempt + R"(},{"title":"no slug"}]})", false},
      {cookie, R"({"value":"v","domain":"d","path":"/","expiresAt":1700000000,"isSecure":true,"isHTTPOnly":true})", true},
      {cookie, R"({"value":"v","domain":"d","path":"/","expiresAt":1700000000,"isSecure":true,"isHttpOnly":true})", false},
      {cookie, R"({"value":"v","domain":"d","path":"/","expiresAt":1e300,"isSecure":true,"isHTTPOnly":true})", false},
  };
  // Compares only whether decoding succeeded; the wording of the error is left open.
  for (const auto& row : rows) EXPECT_EQ(row.decode(row.json).empty(), row.reads) << row.json;
}

TEST(AccountRecords, OptionalsAndFreeTextAreKeptAsSent) {
  const auto read = RecordJSON::decode<AccountProblemAttempt>("{" + attempt + R"(,"attempted":false,"timeToFirstCorrectMinutes":3})");
  // The space at the end has to survive, as the text is not trimmed on reading.
  EXPECT_EQ(read.outcome, "Solved ");
  EXPECT_EQ(read.attempted, false);
  // A missing count stays distinct from 0, just as the false above is distinct from a missing
  // flag.
  EXPECT_EQ(read.attemptCount, std::nullopt);
  EXPECT_EQ(read.timeToFirstCorrectMinutes, 3.0);
  const auto row = RecordJSON::decode<AccountProfileBreakdown>(R"({"label":"x","attempted":1,"solved":0,"percent":50})");
  EXPECT_EQ(row.total, std::nullopt);
  EXPECT_EQ(row.percent, 50.0);
  // Canonically equivalent texts are equal: "é" precomposed and decomposed.
  AccountActivity composed{"s", "1", "caf\u00e9", "o", "t"};
  // An "e" followed by a combining accent: other bytes than the line above, but the same text to a
  // reader, so equality can't be a plain comparison of bytes.
  AccountActivity decomposed{"s", "1", "cafe\u0301", "o", "t"};
  EXPECT_EQ(composed, decomposed);
}

TEST(AccountRecords, SecretsNeverReachATextForm) {
  const AccountSessionCookie cookie{"secret-token", "zelvora.org", "/", AccountSessionCookie::Clock::time_point(1700000000s),
                                    true, true};
  // Differs from cookie in the secret alone. The two must be unequal, so comparison still sees the
  // value that printing hides.
  AccountSessionCookie other = cookie;
  other.value = "another-token";
  EXPECT_NE(cookie, other);

  std::ostringstream printed;
  printed << cookie;
  QString debugged;
  // The temporary QDebug is gone at the end of the statement, so the string is complete when it is
  // read. QDebug puts a space after what it prints, hence the trimming below.
  QDebug(&debugged) << cookie;
  EXPECT_EQ(printed.str(), "AccountSessionCookie(value: <redacted>, domain: zelvora.org, path: /)");
  EXPECT_EQ(debugged.trimmed().toStdString(), printed.str());
  // This is the form GoogleTest shows when an assertion fails. It is taken from the cookie with
  // the other value and must still equal the first cookie's text.
  EXPECT_EQ(::testing::PrintToString(other), printed.str());

  const AccountSignupVerification verification{"a1", "completion-secret", "2030", "ada"};
  std::ostringstream shown;
  shown << verification;
  QString verificationDebugged;
  QDebug(&verificationDebugged) << verification;
  // The whole text is compared, so the attempt, the expiry and the user name must stay out of it
  // too, not just the token.
  for (const std::string& text :
       {shown.str(), verificationDebugged.trimmed().toStdString(), ::testing::PrintToString(verification)})
    EXPECT_EQ(text, "AccountSignupVerification(completionToken: <redacted>)");

  // The JSON form is for the persistence only, and reads back as it was.
  EXPECT_EQ(RecordJSON::decode<AccountSessionCookie>(RecordJSON::encode(cookie)), cookie);
  // Here the secret has to appear, or a stored session could not be restored. The checks fix the
  // key names and their order, but not how the expiry number is written.
  const std::string json = RecordJSON::encode(cookie);
  EXPECT_TRUE(json.starts_with(R"({"value":"secret-token","domain":"zelvora.org","path":"/","expiresAt":)")) << json;
  EXPECT_TRUE(json.ends_with(R"(,"isSecure":true,"isHTTPOnly":true})")) << json;
}

} // namespace
} // namespace zelvora::account_records_tests
