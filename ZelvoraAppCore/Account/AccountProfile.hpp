/*
 * Holds the value types of the profile answer: a profile owns its counters, its recent events and
 * two lists of attempts, with no pointers between them. Each type has a static reader that builds
 * it from JSON and a comparison by value. The attempt record is also what the problem grid uses to
 * derive a cell's status and times.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// One row of a profile breakdown by difficulty, category or topic.
struct AccountProfileBreakdown {
  std::string label;
  // Empty means that no total was given; it does not stand for 0.
  std::optional<std::int64_t> total;
  std::int64_t attempted = 0;
  std::int64_t solved = 0;
  double percent = 0;

  static AccountProfileBreakdown readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const AccountProfileBreakdown& lhs, const AccountProfileBreakdown& rhs);
};

// The profile's counters, taken as the service sends them.
struct AccountProfileStats {
  std::int64_t attemptedCount = 0;
  std::int64_t solvedCount = 0;
  std::int64_t flawlessCount = 0;
  std::int64_t streakDays = 0;
  std::int64_t assistedCount = 0;
  std::int64_t reviewedCount = 0;
  std::int64_t strategyCompletedCount = 0;
  std::int64_t strategyTotalCount = 0;
  // Row order takes part in the defaulted comparison, so the same rows in another order make
  // unequal stats.
  std::vector<AccountProfileBreakdown> byDifficulty;
  std::vector<AccountProfileBreakdown> byCategory;
  std::vector<AccountProfileBreakdown> byTopic;

  static AccountProfileStats readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const AccountProfileStats&, const AccountProfileStats&) = default;
};

// One recent event of the profile.
struct AccountActivity {
  std::string slug;
  std::string problemNumber;
  std::string title;
  std::string outcome;
  std::string lastEventAt;

  static AccountActivity readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const AccountActivity& lhs, const AccountActivity& rhs);
};

// One problem with the user's attempt state. Vocabulary fields and times are kept as sent.
struct AccountProblemAttempt {
  // The problem grid joins an attempt to its catalogue entry by this text, after trimming both
  // sides.
  std::string slug;
  // Does not place the attempt in the grid; the position comes from the catalogue entry's own
  // number.
  std::string problemNumber;
  std::string title;
  std::string category;
  std::string difficulty;
  std::string answerType;
  std::vector<std::string> topics;
  // The problem grid trims and lowercases this before matching it, and the stored text stays
  // unchanged.
  std::string outcome;
  std::string lastAttemptAt;
  std::optional<std::string> firstSolvedAt;
  std::optional<std::string> strategyCompletedAt;
  // Matters to the grid only when outcome is not one it recognises and attempted is not true; 1 or
  // more then counts as attempted.
  std::optional<std::int64_t> attemptCount;
  std::optional<bool> attempted;
  std::optional<double> timeToFirstCorrectMinutes;

  static AccountProblemAttempt readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const AccountProblemAttempt& lhs, const AccountProblemAttempt& rhs);
};

// The answer of the profile view.
struct AccountProfile {
  std::string username;
  std::string displayName;
  std::string avatarInitial;
  std::string memberSince;
  AccountProfileStats stats;
  std::vector<AccountActivity> recentActivity;
  std::vector<AccountProblemAttempt> gridProblems;
  std::vector<AccountProblemAttempt> attemptedProblems;

  static AccountProfile readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const AccountProfile& lhs, const AccountProfile& rhs);
};

} // namespace zelvora
