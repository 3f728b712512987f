/*
 * Decodes the profile answer and compares profiles by value. The profile reader asks for its
 * counters, its activity and its two problem lists as typed records, and the stats reader does the
 * same for its three breakdown lists. Each reader fills a local record and returns it only after
 * the last key has been read. Comparison nests in the same way: the records that hold text
 * directly compare it through AccountText::same, and lists compare element by element with those
 * operators, so the order of rows counts.
 */
#include "Account/AccountProfile.hpp"

#include "Account/AccountText.hpp"

namespace zelvora {

using Texts = std::vector<std::string>;

AccountProfileBreakdown AccountProfileBreakdown::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountProfileBreakdown row;
  row.label = reader.required<std::string>("label");
  // Empty when there is no total, which is not the same as a total of 0.
  row.total = reader.optional<std::int64_t>("total");
  row.attempted = reader.required<std::int64_t>("attempted");
  row.solved = reader.required<std::int64_t>("solved");
  // Taken as read and not recomputed from solved and attempted, so no code here ties the three
  // values together.
  row.percent = reader.required<double>("percent");
  return row;
}

// percent is compared exactly, so 33.3 and 33.33 make two rows differ. A new field must be added
// here by hand, or rows that differ only in that field would count as equal.
bool operator==(const AccountProfileBreakdown& lhs, const AccountProfileBreakdown& rhs) {
  return AccountText::same(lhs.label, rhs.label) && lhs.total == rhs.total && lhs.attempted == rhs.attempted &&
         lhs.solved == rhs.solved && lhs.percent == rhs.percent;
}

AccountProfileStats AccountProfileStats::readJSON(const RecordJSON::ObjectReader& reader) {
  using Rows = std::vector<AccountProfileBreakdown>;
  AccountProfileStats stats;
  stats.attemptedCount = reader.required<std::int64_t>("attemptedCount");
  stats.solvedCount = reader.required<std::int64_t>("solvedCount");
  stats.flawlessCount = reader.required<std::int64_t>("flawlessCount");
  stats.streakDays = reader.required<std::int64_t>("streakDays");
  stats.assistedCount = reader.required<std::int64_t>("assistedCount");
  stats.reviewedCount = reader.required<std::int64_t>("reviewedCount");
  stats.strategyCompletedCount = reader.required<std::int64_t>("strategyCompletedCount");
  stats.strategyTotalCount = reader.required<std::int64_t>("strategyTotalCount");
  // The three breakdowns share one row type and only the key tells them apart, so a swapped key
  // would still compile.
  stats.byDifficulty = reader.required<Rows>("byDifficulty");
  stats.byCategory = reader.required<Rows>("byCategory");
  stats.byTopic = reader.required<Rows>("byTopic");
  return stats;
}

AccountActivity AccountActivity::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountActivity activity;
  activity.slug = reader.required<std::string>("slug");
  // Stays text: this reader neither parses the number nor normalises a form such as "007".
  activity.problemNumber = reader.required<std::string>("problemNumber");
  activity.title = reader.required<std::string>("title");
  activity.outcome = reader.required<std::string>("outcome");
  activity.lastEventAt = reader.required<std::string>("lastEventAt");
  return activity;
}

// All five fields are text, so each one goes through AccountText::same.
bool operator==(const AccountActivity& lhs, const AccountActivity& rhs) {
  return AccountText::same(lhs.slug, rhs.slug) && AccountText::same(lhs.problemNumber, rhs.problemNumber) &&
         AccountText::same(lhs.title, rhs.title) && AccountText::same(lhs.outcome, rhs.outcome) &&
         AccountText::same(lhs.lastEventAt, rhs.lastEventAt);
}

AccountProblemAttempt AccountProblemAttempt::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountProblemAttempt attempt;
  attempt.slug = reader.required<std::string>("slug");
  attempt.problemNumber = reader.required<std::string>("problemNumber");
  attempt.title = reader.required<std::string>("title");
  attempt.category = reader.required<std::string>("category");
  attempt.difficulty = reader.required<std::string>("difficulty");
  attempt.answerType = reader.required<std::string>("answerType");
  attempt.topics = reader.required<Texts>("topics");
  attempt.outcome = reader.required<std::string>("outcome");
  attempt.lastAttemptAt = reader.required<std::string>("lastAttemptAt");
  // From here on the keys are optional, and the problem grid depends on the difference: it copies
  // a missing time as missing, and it takes a missing flag or count as no sign of an attempt.
  attempt.firstSolvedAt = reader.optional<std::string>("firstSolvedAt");
  attempt.strategyCompletedAt = reader.optional<std::string>("strategyCompletedAt");
  attempt.attemptCount = reader.optional<std::int64_t>("attemptCount");
  attempt.attempted = reader.optional<bool>("attempted");
  attempt.timeToFirstCorrectMinutes = reader.optional<double>("timeToFirstCorrectMinutes");
  return attempt;
}

// AccountText::same takes the plain texts, the topics list and the two optional times alike. The
// optional numbers and the flag use the standard comparison, where two empty values are equal and
// an empty one differs from 0 or false.
bool operator==(const AccountProblemAttempt& lhs, const AccountProblemAttempt& rhs) {
  return AccountText::same(lhs.slug, rhs.slug) && AccountText::same(lhs.problemNumber, rhs.problemNumber) &&
         AccountText::same(lhs.title, rhs.title) && AccountText::same(lhs.category, rhs.category) &&
         AccountText::same(lhs.difficulty, rhs.difficulty) && AccountText::same(lhs.answerType, rhs.answerType) &&
         AccountText::same(lhs.topics, rhs.topics) && AccountText::same(lhs.outcome, rhs.outcome) &&
         AccountText::same(lhs.lastAttemptAt, rhs.lastAttemptAt) &&
         AccountText::same(lhs.firstSolvedAt, rhs.firstSolvedAt) &&
         AccountText::same(lhs.strategyCompletedAt, rhs.strategyCompletedAt) && lhs.attemptCount == rhs.attemptCount &&
         lhs.attempted == rhs.attempted && lhs.timeToFirstCorrectMinutes == rhs.timeToFirstCorrectMinutes;
}

AccountProfile AccountProfile::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountProfile profile;
  profile.username = reader.required<std::string>("username");
  profile.displayName = reader.required<std::string>("displayName");
  profile.avatarInitial = reader.required<std::string>("avatarInitial");
  profile.memberSince = reader.required<std::string>("memberSince");
  profile.stats = reader.required<AccountProfileStats>("stats");
  profile.recentActivity = reader.required<std::vector<AccountActivity>>("recentActivity");
  // The two lists come from separate keys and share a record type. Neither is derived from the
  // other, and a problem found in one is not looked up in the other.
  profile.gridProblems = reader.required<std::vector<AccountProblemAttempt>>("gridProblems");
  profile.attemptedProblems = reader.required<std::vector<AccountProblemAttempt>>("attemptedProblems");
  return profile;
}

// The == on stats and on the three lists reaches the operators of the nested records, so text
// inside them is still compared through AccountText::same.
bool operator==(const AccountProfile& lhs, const AccountProfile& rhs) {
  return AccountText::same(lhs.username, rhs.username) && AccountText::same(lhs.displayName, rhs.displayName) &&
         AccountText::same(lhs.avatarInitial, rhs.avatarInitial) &&
         AccountText::same(lhs.memberSince, rhs.memberSince) && lhs.stats == rhs.stats &&
         lhs.recentActivity == rhs.recentActivity && lhs.gridProblems == rhs.gridProblems &&
         lhs.attemptedProblems == rhs.attemptedProblems;
}

} // namespace zelvora
