#pragma once
// What the problem catalogue shows of its problems: the search, the category, the difficulty and
// progress chips and the topic restriction its creator gives, the menu's categories, the chip
// counts and the random pick. Nothing is cached: every answer is computed from the problems, the
// progress records and the state.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Account/ProblemProgressRecord.hpp"
#include "Learning/ProblemRecord.hpp"

struct ProblemCatalogFilters {
  // The progress record of a problem slug, if any.
  using ProgressLookup = std::function<std::optional<zelvora::ProblemProgressRecord>(const std::string& slug)>;
  // n bytes from a secure random source.
  using RandomBytes = std::function<std::vector<std::uint8_t>(std::size_t count)>;

  static const std::vector<std::string>& difficultyLabels();
  // "All" first.
  static const std::vector<std::string>& progressLabels();

  // A topic name; blank means no restriction.
  std::string topicFilter;
  std::string search;
  std::string category = "All";
  // Empty means every difficulty, and every progress.
  std::set<std::string> difficulties;
  std::set<std::string> selectedProgress;

  // The search trimmed and lower-cased.
  std::string normalizedQuery() const;
  bool matchesFilters(const zelvora::ProblemRecord& problem, const std::string& query,
                      const ProgressLookup& progress) const;
  // The problems that pass every filter, in their order.
  std::vector<zelvora::ProblemRecord> visibleProblems(const std::vector<zelvora::ProblemRecord>& problems,
                                                      const ProgressLookup& progress) const;

  // The menu's categories after "All": the problems' category labels, sorted in the current
  // locale ignoring case, or a fixed list when no problem has one.
  static std::vector<std::string> categoryOptions(const std::vector<zelvora::ProblemRecord>& problems);
  // The difficulty trimmed, written as the label it equals ignoring case, if any.
  static std::string canonicalDifficulty(const zelvora::ProblemRecord& problem);
  static std::string progressLabel(const zelvora::ProblemRecord& problem, const ProgressLookup& progress);
  // Over all the problems, whatever the filters.
  static std::int64_t difficultyCount(const std::vector<zelvora::ProblemRecord>& problems, const std::string& label);
  static std::int64_t progressCount(const std::vector<zelvora::ProblemRecord>& problems, const std::string& label,
                                    const ProgressLookup& progress);

  // Whether a chip shows as selected; "All" when nothing of its group is.
  bool difficultySelected(const std::string& label) const;
  bool progressSelected(const std::string& label) const;

  void clearDifficulties();
  // Selecting every label is selecting none.
  void toggleDifficulty(const std::string& label);
  void toggleProgress(const std::string& label);
  // Drops the topic restriction too.
  void resetFilters();

  // A uniform draw from 0 to count − 1 (count > 0): a 64-bit value scaled by a multiply-high,
  // drawn again while it falls in the biased low band.
  static std::size_t uniformIndex(std::size_t count, const RandomBytes& randomBytes);
  // A visible problem drawn uniformly, or nothing when none is visible.
  std::optional<zelvora::ProblemRecord> pickRandomProblem(const std::vector<zelvora::ProblemRecord>& problems,
                                                          const ProgressLookup& progress,
                                                          const RandomBytes& randomBytes) const;
};
