#pragma once
// The page of one Explore topic: its name, a line of statistics over a bar of the user's results,
// the first five related problems with their progress, "View all" and the related reference
// sections. Drawn again whenever the practice store announces a change.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "Account/NativePracticeStore.hpp"
#include "Account/ProblemProgressRecord.hpp"
#include "Learning/ExploreTopicPage.hpp"
#include "Learning/ExploreTopicProgressCounts.hpp"
#include "Learning/PracticeStoreObservation.hpp"

class LearningPage;

class ExploreTopicView : public QWidget {
 public:
  ExploreTopicView(zelvora::ExploreTopicPage page, std::shared_ptr<const zelvora::NativePracticeStore> practice,
                   std::function<void(const zelvora::ExploreProblemSummary&)> onOpenProblem,
                   std::function<void(const std::string&)> onViewAll,
                   std::function<void(const std::string&)> onOpenReference, QWidget* parent = nullptr);

  const zelvora::ExploreTopicPage& page() const { return page_; }
  // The host's new page; drawn again from it.
  void setPage(zelvora::ExploreTopicPage page);

  // "2 Easy, 1 Hard": each non-blank difficulty (trimmed, compared exactly) with its count, in
  // order of first appearance; empty when no problem has one.
  static std::string difficultyBreakdown(const std::vector<zelvora::ExploreProblemSummary>& problems);
  // The topic's live problem count, or the page's problem count when that is 0.
  static std::int64_t problemTotal(const zelvora::ExploreTopicPage& page);
  // "4 problems / 2 Easy, 1 Hard".
  static std::string summaryLine(const zelvora::ExploreTopicPage& page);
  // The widths of the incomplete, attempted, correct and complete segments of a bar b wide.
  static std::array<double, 4> segmentWidths(double barWidth, const zelvora::ExploreTopicProgressCounts& counts,
                                             std::int64_t total);
  // Whether the chips wrap in centred flows, and their width there, for a page width g.
  static bool chipsWrap(double pageWidth);
  static double wrappingChipWidth(double pageWidth);
  // "#7 / Flawless", or the badge word alone without a problem number.
  static std::string statusLine(const zelvora::ExploreProblemSummary& problem,
                                const std::optional<zelvora::ProblemProgressRecord>& record);

 private:
  void rebuild();
  QWidget* header() const;
  QWidget* stats() const;
  QWidget* relatedProblems() const;
  QWidget* chip(const zelvora::ExploreProblemSummary& problem, int width) const;
  QWidget* relatedReference() const;

  zelvora::ExploreTopicPage page_;
  std::shared_ptr<const zelvora::NativePracticeStore> practice_;
  std::function<void(const zelvora::ExploreProblemSummary&)> onOpenProblem_;
  std::function<void(const std::string&)> onViewAll_;
  std::function<void(const std::string&)> onOpenReference_;
  LearningPage* pageView_;
  double builtWidth_ = -1;
  PracticeStoreObservation observation_;
};
