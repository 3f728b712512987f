#pragma once
// The Explore landing page: a header, the day's challenge beside the user's stats and a countdown
// to the next reset, the trending problems and the live topics of one snapshot. It loads and
// stores nothing; its host builds it anew for every snapshot and sign-in state.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QWidget>

#include "Learning/ExploreSnapshot.hpp"

class LearningLabel;
class LearningPage;
class QTimer;

class ExploreLandingView : public QWidget {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  ExploreLandingView(zelvora::ExploreSnapshot snapshot, bool signedIn,
                     std::function<void(const zelvora::ExploreProblemSummary&)> onOpenProblem,
                     std::function<void(const zelvora::ExploreTopicSummary&)> onOpenTopic,
                     Clock now = &std::chrono::system_clock::now, QWidget* parent = nullptr);

  const zelvora::ExploreSnapshot& snapshot() const { return snapshot_; }
  bool signedIn() const { return signedIn_; }
  // The host's new values; the page is built again from them.
  void setContent(zelvora::ExploreSnapshot snapshot, bool signedIn);
  // The countdown as it shows now.
  QString countdownText() const;

  // A label over a value in the stats card.
  using Stat = std::pair<std::string, std::string>;

  // The number of grid columns for n cards of at least m points in a width c, 14 points apart:
  // as many as fit, at most n, at least 1.
  static int gridColumns(std::int64_t itemCount, double minimumWidth, double contentWidth);
  // The width inside the page's padding, for a page width g.
  static double contentWidth(double pageWidth);
  // Whether the daily and stats cards stand side by side; the stats card's width when they do.
  static bool dailyCardsSideBySide(double pageWidth);
  static double statsCardWidth(double pageWidth);

  static std::vector<Stat> stats(const zelvora::ExploreDaily& daily, bool signedIn);
  static std::string helperLine(const zelvora::ExploreDaily& daily);
  static bool showsDailyProblem(const zelvora::ExploreDaily& daily);
  static bool showsComplete(const zelvora::ExploreDaily& daily, bool signedIn);
  // The topics with a live problem, in order.
  static std::vector<zelvora::ExploreTopicSummary> liveTopics(const std::vector<zelvora::ExploreTopicSummary>& topics);
  // "12:" or "—:"; "1 live problem" or "2 live problems".
  static std::string trendingEyebrow(const zelvora::ExploreProblemSummary& problem);
  static std::string topicEyebrow(const zelvora::ExploreTopicSummary& topic);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  QWidget* header() const;
  QWidget* dailySection();
  QWidget* dailyCard() const;
  QWidget* statsCard();
  QWidget* trendingSection() const;
  QWidget* topicsSection() const;
  void updateCountdown();

  zelvora::ExploreSnapshot snapshot_;
  bool signedIn_;
  std::function<void(const zelvora::ExploreProblemSummary&)> onOpenProblem_;
  std::function<void(const zelvora::ExploreTopicSummary&)> onOpenTopic_;
  Clock now_;
  LearningPage* page_;
  double builtWidth_ = -1;
  bool builtInNavigation_ = false;
  LearningLabel* countdown_ = nullptr;
  QTimer* countdownTimer_ = nullptr;
};
