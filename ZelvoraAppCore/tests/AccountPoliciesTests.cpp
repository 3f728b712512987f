/*
 * Checks the password and user name rules as tables of inputs and expected results, without a
 * server. The password policy is tested in two stages: first how the limits given by the service
 * are turned into usable ones, then how those limits grade a password. The user name part compares
 * the clean-up of typed text with the suggestion made from an e-mail address, which treat the same
 * characters differently.
 */
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <QString>

#include <gtest/gtest.h>

#include "Account/NativeAccountEntryPolicy.hpp"
#include "Account/NativeAccountPasswordPolicy.hpp"

namespace zelvora::account_policies_tests {
namespace {

using Policy = NativeAccountPasswordPolicy;

// Puts the four limits in one array, so that a failing row shows them all together.
std::array<std::int64_t, 4> numbers(const Policy& policy) {
  return {policy.minLength(), policy.maxLength(), policy.strongLength(), policy.veryStrongLength()};
}

TEST(NativeAccountPasswordPolicy, NormalisesWhatTheServiceGives) {
  using N = std::optional<std::int64_t>;
  struct Row {
    N min, max, strong, veryStrong;
    std::array<std::int64_t, 4> expected;
  };
  // The defaults are 10, 128, 14 and 18. A strength limit that falls below the one before it
  // becomes 0: a minimum of 16 turns strong 14 into 0 but keeps 18, and a minimum of 20 turns off
  // both. Equal limits are fine, as in 8, 64, 64, 64. A minimum of 120 with a maximum of 100
  // contradict each other, so both return to their defaults.
  const N none;
  const Row rows[] = {
      {none, none, none, none, {10, 128, 14, 18}},  {16, none, none, none, {16, 128, 0, 18}},
      {20, none, none, none, {20, 128, 0, 0}},      {none, none, 20, none, {10, 128, 20, 0}},
      {12, none, 20, 16, {12, 128, 20, 0}},         {120, 100, none, none, {10, 128, 14, 18}},
      {none, 2000, none, none, {10, 128, 14, 18}},  {none, none, 0, none, {10, 128, 0, 18}},
      {none, none, 0, 0, {10, 128, 0, 0}},          {none, none, none, 12, {10, 128, 14, 0}},
      {8, 64, 64, 64, {8, 64, 64, 64}},             {7, 63, -1, 5000, {10, 128, 14, 18}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(numbers(Policy(row.min, row.max, row.strong, row.veryStrong)), row.expected)
        << row.min.value_or(-99) << " " << row.max.value_or(-99) << " " << row.strong.value_or(-99);

  // A null or unknown key counts as not given, but a value of the wrong type is an error, and so
  // is a number with a fraction.
  EXPECT_EQ(numbers(RecordJSON::decode<Policy>(R"({"passwordMinLength":16})")), (std::array<std::int64_t, 4>{16, 128, 0, 18}));
  EXPECT_EQ(RecordJSON::decode<Policy>(R"({"passwordMaxLength":null,"other":"x"})"), Policy());
  for (const char* bad : {R"({"passwordMinLength":"16"})", R"({"passwordStrongLength":true})", R"({"passwordMaxLength":70.5})"})
    EXPECT_THROW(RecordJSON::decode<Policy>(bad), EngineJSON::DecodingError) << bad;
}

// Level 0 is the empty password and 1 one that is too short; other invalid passwords get 2. Valid
// ones get 3, then 4 from the strong length and 5 from the very strong length: 10, 14 and 18
// characters here.
TEST(NativeAccountPasswordPolicy, GradesPasswordsRuleByRule) {
  struct Row {
    Policy policy;
    std::u16string password;
    bool valid;
    int level;
    std::string failing;  // the rules that fail, in order, joined by ","
  };
  const Policy standard;
  // A strong length of 0 switches level 4 off, so 17 characters stay at 3 and 18 go straight to 5.
  const Policy noStrong(std::nullopt, std::nullopt, 0, 18);
  // The overlong row has 3 + 126 = 129 characters, one over the limit. A space is allowed but is
  // no symbol, and it may not stand at either end or be doubled. A tab or an accented letter is
  // not allowed, yet it satisfies the symbol rule, so only allowedCharacters fails.
  const Row rows[] = {
      {standard, u"", false, 0, "length,uppercase,number,symbol"},
      {standard, u"Abcdefg1!x", true, 3, ""},
      {standard, u"Abcdefghi1!xyz", true, 4, ""},
      {standard, u"Abcdefghi1!xyzabc", true, 4, ""},
      {standard, u"Abcdefghi1!xyzabcd", true, 5, ""},
      {standard, u"Abcdef1!x", false, 1, "length"},
      {standard, u"abcdefghij12", false, 2, "uppercase,symbol"},
      {standard, u"A1!" + std::u16string(126, u'a'), false, 2, "length"},
      {standard, u"Abcde fgh1", false, 2, "symbol"},
      {standard, u"Abcdefgh1£", true, 3, ""},
      {standard, u"Abcdefgh1€", true, 3, ""},
      {standard, u"Abcdéfgh1x", false, 2, "allowedCharacters"},
      {standard, u"Abcdefgh1\tx", false, 2, "allowedCharacters"},
      {standard, u" Abcdefg1!x", false, 2, "spacing"},
      {standard, u"Abcdefg1!x ", false, 2, "spacing"},
      {standard, u"Abcd  efg1!x", false, 2, "spacing"},
      {standard, u"Abcdefgh1\U0001F600", false, 2, "allowedCharacters"},
      {standard, u"Abcdefg1\U0001F600", false, 2, "allowedCharacters"},
      {noStrong, u"Abcdefghi1!xyzabc", true, 3, ""},
      {noStrong, u"Abcdefghi1!xyzabcd", true, 5, ""},
  };
  const std::string order[] = {"length", "uppercase", "number", "symbol", "allowedCharacters", "spacing"};
  for (const auto& row : rows) {
    const std::string password = QString::fromStdU16String(row.password).toStdString();
    const auto assessment = row.policy.evaluate(password);
    std::string failing;
    for (const auto& id : order)
      if (!assessment.rules.at(id)) failing += (failing.empty() ? "" : ",") + id;
    EXPECT_EQ(assessment.valid, row.valid) << password;
    EXPECT_EQ(assessment.level, row.level) << password;
    EXPECT_EQ(failing, row.failing) << password;
    // Together with the lookups by name above, this shows that there are no other rules.
    EXPECT_EQ(assessment.rules.size(), 6u);
  }
  // A character outside the BMP counts twice: 9 units of "Abcdefg1" plus the emoji reach 10.
  EXPECT_TRUE(standard.evaluate(QString::fromStdU16String(u"Abcdefg1\U0001F600").toStdString()).rules.at("length"));
  const char* labels[] = {"", "Weak", "Fair", "Good", "Strong", "Very strong"};
  EXPECT_EQ(standard.evaluate("").label, labels[0]);
  EXPECT_EQ(standard.evaluate("Abcdefghi1!xyzabcd").label, labels[5]);
  EXPECT_EQ(standard.requirements().front().label, "10\u2013128 characters");
  EXPECT_EQ(standard.requirements().size(), 6u);
}

TEST(NativeAccountEntryPolicy, TurnsTextIntoUserNameCandidates) {
  struct Row {
    std::string (*function)(std::string_view);
    std::string input;
    std::string expected;
  };
  const auto normalize = &NativeAccountEntryPolicy::normalizeUsernameEntry;
  const auto suggest = &NativeAccountEntryPolicy::usernameSuggestionFromEmail;
  // Typed text simply loses unsuitable characters, while a suggestion puts a hyphen in their place
  // and trims the ends: "Émile" gives "mile", "Ünïcödé" gives "n-c-d". Typed text keeps a trailing
  // underscore, since more may follow. The suggestion is cut to 20 characters before it is
  // trimmed: 19 letters and a dot would end in a hyphen, which is then removed.
  const Row rows[] = {
      {normalize, "Ab-C", "ab-c"},
      {normalize, "__Hello World", "helloworld"},
      {normalize, "Hello__World_", "hello_world_"},
      {normalize, "a___b", "a_b"},
      {normalize, "_-_a", "-_a"},
      {normalize, "Émile", "mile"},
      {normalize, std::string(25, 'q'), std::string(20, 'q')},
      {normalize, "", ""},
      {suggest, "First.Last+tag@example.org", "first-last-tag"},
      {suggest, "Some__Name__", "some_name"},
      {suggest, "...", ""},
      {suggest, "Ünïcödé", "n-c-d"},
      {suggest, "abcdefghijklmnopqrs.tuv", "abcdefghijklmnopqrs"},
      {suggest, "ada@b@c", "ada"},
      {suggest, "", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(row.function(row.input), row.expected) << row.input;
}

} // namespace
} // namespace zelvora::account_policies_tests
