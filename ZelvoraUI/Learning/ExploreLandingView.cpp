/*
 * Turns one snapshot and a sign-in flag into a column of widgets, replacing the whole column
 * whenever the inputs or the layout change. The constructor, setContent, showEvent and the page's
 * width callback all lead to rebuild, which first records the width and navigation state it builds
 * for; the section builders then read those recorded values. The static functions hold the
 * arithmetic and the wording and touch no widget, so the builders and the width callback follow
 * the same rules. Between rebuilds the countdown is the one text that changes, refreshed by a
 * one-second timer.
 */
#include "Learning/ExploreLandingView.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Kit/ZelvoraLandingEyebrow.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"
#include "Learning/ExploreActionButton.hpp"
#include "Learning/ExploreCountdown.hpp"
#include "Learning/ExploreEmptyPanel.hpp"
#include "Learning/ExploreEyebrow.hpp"
#include "Learning/ExploreSectionHeading.hpp"
#include "Learning/ExploreSurface.hpp"
#include "Learning/LearningLabel.hpp"
#include "Learning/LearningLayout.hpp"
#include "Learning/LearningPage.hpp"
#include "Learning/LearningPageHeader.hpp"

using zelvora::ExploreDaily;
using zelvora::ExploreProblemSummary;
using zelvora::ExploreTopicSummary;
using LearningLayout::qs;
using LearningLayout::stack;
using LearningLayout::text;

namespace {

constexpr double maximumColumnWidth = 1320;
constexpr double horizontalPadding = 24;
constexpr double gridSpacing = 14;
constexpr double cardsSideBySideAbove = 860;

}  // namespace

// n columns need n minimum widths and n - 1 gaps, so one gap is added to the width before dividing
// by a column plus its gap. At a content width of 1272 and a minimum of 220 that is 1286 / 234 =
// 5.49, hence 5 columns, or 4 if there are only four items. The floor of 1 also covers an empty
// list and a zero width, and grid() relies on it because it divides by the result.
int ExploreLandingView::gridColumns(std::int64_t itemCount, double minimumWidth, double contentWidth) {
  const double fitting = std::trunc((contentWidth + gridSpacing) / (minimumWidth + gridSpacing));
  const double columns = std::min(fitting, double(itemCount));
  return columns < 1 ? 1 : int(columns);
}

// The cap applies to the page width before the padding comes off: 900 gives 852, while 1320 and
// everything wider give 1272. Pages narrower than the padding give 0, not a negative width.
double ExploreLandingView::contentWidth(double pageWidth) {
  return std::max(std::min(pageWidth, maximumColumnWidth) - 2 * horizontalPadding, 0.0);
}

// The comparison is strict, so a page of exactly 860 still stacks the cards.
bool ExploreLandingView::dailyCardsSideBySide(double pageWidth) { return pageWidth > cardsSideBySideAbove; }

// A third of what remains after the padding and two gaps: a page of 1320 gives (1320 - 48 - 28) /
// 3 = 414.67. The floor of 240 takes effect below a page width of 796, where the cards are already
// stacked and dailySection does not ask for this width.
double ExploreLandingView::statsCardWidth(double pageWidth) {
  return std::max((std::min(pageWidth, maximumColumnWidth) - 2 * horizontalPadding - 2 * gridSpacing) / 3, 240.0);
}

// The empty flag wins even when a problem is present. dailyCard dereferences the problem on the
// strength of this check, so both conditions must stay.
bool ExploreLandingView::showsDailyProblem(const ExploreDaily& daily) { return !daily.empty && daily.problem; }

// An unset completion value counts as not completed, and a signed-out user gets no mark even if
// the value is true.
bool ExploreLandingView::showsComplete(const ExploreDaily& daily, bool signedIn) {
  return signedIn && daily.completedToday.value_or(false);
}

// The order of the checks decides which message wins: without a daily problem the answer is
// "Unavailable" whether or not the user is signed in. Both streaks must be present to be shown; a
// current streak of 3 with no longest streak still gives the single loading entry.
std::vector<ExploreLandingView::Stat> ExploreLandingView::stats(const ExploreDaily& daily, bool signedIn) {
  if (!showsDailyProblem(daily)) return {{"Tracking", "Unavailable"}};
  if (!signedIn) return {{"Stats", "Log in to track stats"}};
  if (!daily.currentStreak || !daily.longestStreak) return {{"Stats", "Loading personal stats"}};
  return {{"Current streak", std::to_string(*daily.currentStreak)},
          {"Longest streak", std::to_string(*daily.longestStreak)}};
}

std::string ExploreLandingView::helperLine(const ExploreDaily& daily) {
  return daily.helperText.empty() ? "Resets at midnight UTC." : daily.helperText;
}

std::vector<ExploreTopicSummary> ExploreLandingView::liveTopics(const std::vector<ExploreTopicSummary>& topics) {
  std::vector<ExploreTopicSummary> live;
  std::ranges::copy_if(topics, std::back_inserter(live), [](const auto& topic) { return topic.liveProblemCount >= 1; });
  return live;
}

std::string ExploreLandingView::trendingEyebrow(const ExploreProblemSummary& problem) {
  return (problem.problemNumber.empty() ? "\u2014" : problem.problemNumber) + ":";
}

std::string ExploreLandingView::topicEyebrow(const ExploreTopicSummary& topic) {
  return std::to_string(topic.liveProblemCount) + " live problem" + (topic.liveProblemCount == 1 ? "" : "s");
}

namespace {

// A padded card whose content stands at its top left.
ExploreSurface* card(QWidget* content) { return new ExploreSurface(content); }

QWidget* section(const QString& title, QWidget* content) {
  auto* widget = new QWidget;
  auto* layout = stack(widget, 20);
  layout->addWidget(new ExploreSectionHeading(title));
  layout->addWidget(content);
  return widget;
}

// A grid of cards, 14 points apart, in equal columns.
QWidget* grid(const std::vector<QWidget*>& cells, int columns) {
  auto* widget = new QWidget;
  auto* layout = new QGridLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  for (int column = 0; column < columns; ++column) {
    // Equal stretch shares the width evenly as long as no cell insists on more than its share,
    // which is why cardButton lowers its own minimum width.
    layout->setColumnStretch(column, 1);
    layout->setColumnMinimumWidth(column, 10);
  }
  // Fills row by row: with 3 columns, cell 4 lands in row 1, column 1. The column count must be at
  // least 1.
  for (std::size_t i = 0; i < cells.size(); ++i) layout->addWidget(cells[i], int(i) / columns, int(i) % columns);
  return widget;
}

// A card-shaped plain button whose label stack is padded 18 and stands at the top left.
ZelvoraWorkspacePlainButton* cardButton(const std::vector<QWidget*>& lines, std::function<void()> action) {
  auto* content = new QWidget;
  auto* layout = stack(content, 10, 18);
  for (QWidget* line : lines) layout->addWidget(line);
  // Takes up the spare height when a taller neighbour stretches the row, so the lines stay at the
  // top.
  layout->addStretch(1);
  auto* button = new ZelvoraWorkspacePlainButton(QBoxLayout::TopToBottom);
  button->addLabel(card(content));
  // An explicit minimum width of 10 replaces the one derived from the labels, so long text cannot
  // force its column wider. A height of 0 sets no explicit minimum, and the content's own minimum
  // height still holds.
  button->setMinimumSize(10, 0);
  button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  button->setCursor(Qt::PointingHandCursor);
  QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
  return button;
}

}  // namespace

ExploreLandingView::ExploreLandingView(zelvora::ExploreSnapshot snapshot, bool signedIn,
                                       std::function<void(const ExploreProblemSummary&)> onOpenProblem,
                                       std::function<void(const ExploreTopicSummary&)> onOpenTopic, Clock now,
                                       QWidget* parent)
    : QWidget(parent),
      snapshot_(std::move(snapshot)),
      signedIn_(signedIn),
      onOpenProblem_(std::move(onOpenProblem)),
      onOpenTopic_(std::move(onOpenTopic)),
      now_(std::move(now)),
      page_(new LearningPage(36, this)) {
  auto* layout = stack(this, 0);
  layout->addWidget(page_);
  page_->setWidthChanged([this](double width) {
    // Only the arrangement of the cards and the grids depends on the width.
    const double built = builtWidth_;
    // Compares the results of the width rules, not the widths themselves. Going from 1400 to 1600
    // leaves all three the same, because both are capped at 1320, and the widgets are kept; going
    // from 700 to 760 changes the content width from 652 to 712 and rebuilds. The stats card's
    // width matters only while the cards stand side by side.
    const bool sameArrangement =
        dailyCardsSideBySide(built) == dailyCardsSideBySide(width) &&
        (!dailyCardsSideBySide(width) || statsCardWidth(built) == statsCardWidth(width)) &&
        contentWidth(built) == contentWidth(width);
    if (!sameArrangement) rebuild();
  });
  rebuild();
}

void ExploreLandingView::setContent(zelvora::ExploreSnapshot snapshot, bool signedIn) {
  snapshot_ = std::move(snapshot);
  signedIn_ = signedIn;
  rebuild();
}

void ExploreLandingView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The answer recorded at the last build may no longer hold when the widget is shown. It decides
  // both the eyebrow and the top padding, so a difference needs a full rebuild.
  if (ZelvoraLandingEyebrow::inNavigation(this) != builtInNavigation_) rebuild();
}

QString ExploreLandingView::countdownText() const { return countdown_ != nullptr ? countdown_->text() : QString(); }

void ExploreLandingView::rebuild() {
  // Both values must be recorded before any section is made, since header, dailySection and the
  // two grids read them.
  builtWidth_ = page_->width();
  builtInNavigation_ = ZelvoraLandingEyebrow::inNavigation(this);
  countdown_ = nullptr;
  // The timer is a child of the countdown label, so it has to go before the column is cleared. If
  // the label were destroyed first it would take the timer with it, and this delete would act on a
  // dangling pointer.
  delete countdownTimer_;
  countdownTimer_ = nullptr;
  page_->clearColumn();
  page_->setTopPaddingOmitted(builtInNavigation_);
  page_->column().addWidget(header());
  page_->column().addWidget(dailySection());
  page_->column().addWidget(trendingSection());
  page_->column().addWidget(topicsSection());
}

QWidget* ExploreLandingView::header() const {
  QWidget* eyebrow = builtInNavigation_ ? nullptr : new ZelvoraLandingEyebrow(ZelvoraLandingPage::explore);
  return new LearningPageHeader(eyebrow, "Explore", QString("A daily problem, trending, and topics."));
}

QWidget* ExploreLandingView::dailySection() {
  auto* row = new QWidget;
  QBoxLayout* layout;
  if (dailyCardsSideBySide(builtWidth_)) {
    layout = new QHBoxLayout(row);
    QWidget* stats = statsCard();
    // Rounded to whole pixels, so 414.67 becomes 415; the daily card has the only stretch and
    // takes the rest of the row.
    stats->setFixedWidth(int(std::lround(statsCardWidth(builtWidth_))));
    layout->addWidget(dailyCard(), 1);
    layout->addWidget(stats, 0);
  } else {
    layout = new QVBoxLayout(row);
    layout->addWidget(dailyCard());
    layout->addWidget(statsCard());
  }
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  return section("Today\u2019s Daily Challenge", row);
}

QWidget* ExploreLandingView::dailyCard() const {
  const ExploreDaily& daily = snapshot_.daily;
  auto* content = new QWidget;
  auto* layout = stack(content, 12, 22);

  auto* topLine = new QWidget;
  auto* topLayout = new QHBoxLayout(topLine);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(8);
  topLayout->addWidget(new ExploreEyebrow("Today\u2019s Daily Challenge", 12.16), 0, Qt::AlignVCenter);
  if (showsComplete(daily, signedIn_))
    topLayout->addWidget(text("Complete", ZelvoraPalette::font(13, QFont::DemiBold), ZelvoraPalette::accent(), false), 0,
                         Qt::AlignVCenter);
  topLayout->addStretch(1);
  layout->addWidget(topLine);

  const auto helper = text(helperLine(daily), ZelvoraPalette::font(13), ZelvoraPalette::muted());
  if (!showsDailyProblem(daily)) {
    layout->addWidget(text("No Daily Challenge scheduled today", ZelvoraPalette::font(17.6, QFont::DemiBold),
                           ZelvoraPalette::ink()));
    layout->addWidget(helper);
  } else {
    const ExploreProblemSummary& problem = *daily.problem;
    layout->addWidget(text(problem.title, ZelvoraPalette::font(17.6, QFont::DemiBold), ZelvoraPalette::ink()));
    layout->addWidget(text(problem.difficulty + " \u00b7 " + problem.category, ZelvoraPalette::font(16),
                           ZelvoraPalette::muted()));
    layout->addWidget(helper);
    layout->addSpacing(4);
    auto* open = new ExploreActionButton("Open Daily Challenge", ExploreActionStyle{true});
    // The lambda holds its own copies of the callback and the problem, so a click does not depend
    // on snapshot_, which setContent may have replaced.
    QObject::connect(open, &QAbstractButton::clicked, open, [callback = onOpenProblem_, problem] { callback(problem); });
    layout->addWidget(open, 0, Qt::AlignLeft);
  }
  layout->addStretch(1);
  QWidget* made = card(content);
  made->setObjectName("dailyCard");
  return made;
}

QWidget* ExploreLandingView::statsCard() {
  auto* content = new QWidget;
  auto* layout = stack(content, 14, 22);

  auto* countdownBlock = new QWidget;
  auto* countdownLayout = stack(countdownBlock, 4);
  countdownLayout->addWidget(new ExploreEyebrow("Next reset", 11.84));
  countdown_ = text("", ZelvoraPalette::font(16), ZelvoraPalette::ink(), false);
  countdownLayout->addWidget(countdown_);
  layout->addWidget(countdownBlock);
  // Fills the label at once; otherwise it would stay blank until the first tick a second later.
  updateCountdown();
  // Parented to the label, so the ticks cannot outlive the text they update.
  countdownTimer_ = new QTimer(countdown_);
  countdownTimer_->setInterval(1000);
  QObject::connect(countdownTimer_, &QTimer::timeout, countdown_, [this] { updateCountdown(); });
  countdownTimer_->start();

  for (const auto& [label, value] : stats(snapshot_.daily, signedIn_)) {
    auto* item = new QWidget;
    auto* itemLayout = stack(item, 4);
    itemLayout->addWidget(new ExploreEyebrow(qs(label), 11.84));
    itemLayout->addWidget(text(value, ZelvoraPalette::font(16), ZelvoraPalette::nsSecondaryInk()));
    layout->addWidget(item);
  }
  layout->addStretch(1);
  QWidget* made = card(content);
  made->setObjectName("statsCard");
  return made;
}

void ExploreLandingView::updateCountdown() {
  // The clock is read afresh on each call, so a late or missed tick does not make the countdown
  // drift.
  if (countdown_ != nullptr) countdown_->setText(qs(zelvora::ExploreCountdown::text(snapshot_.daily.resetsAtUtc, now_())));
}

QWidget* ExploreLandingView::trendingSection() const {
  const auto& trending = snapshot_.trending;
  if (trending.empty()) return section("Trending", new ExploreEmptyPanel("No live problems available."));
  std::vector<QWidget*> cells;
  for (const ExploreProblemSummary& problem : trending) {
    cells.push_back(cardButton(
        {new ExploreEyebrow(qs(trendingEyebrow(problem)), 12.16),
         text(problem.title, ZelvoraPalette::font(17.6, QFont::DemiBold), ZelvoraPalette::ink()),
         text(problem.difficulty + " \u00b7 " + problem.category, ZelvoraPalette::font(16), ZelvoraPalette::muted())},
        [callback = onOpenProblem_, problem] { callback(problem); }));
  }
  // The width recorded by rebuild is used here, so the grid matches the one the width callback
  // later compares against.
  const int columns = gridColumns(std::int64_t(trending.size()), 220, contentWidth(builtWidth_));
  QWidget* made = grid(cells, columns);
  made->setObjectName("trendingGrid");
  return section("Trending", made);
}

QWidget* ExploreLandingView::topicsSection() const {
  const auto topics = liveTopics(snapshot_.topics);
  if (topics.empty()) return section("Topics.", new ExploreEmptyPanel("No topics are live yet."));
  std::vector<QWidget*> cells;
  // Each handler copies its topic, because the filtered list is local and is gone once this
  // function returns.
  for (const ExploreTopicSummary& topic : topics) {
    cells.push_back(cardButton({new ExploreEyebrow(qs(topicEyebrow(topic)), 11.2),
                                text(topic.name, ZelvoraPalette::font(20.8, QFont::DemiBold), ZelvoraPalette::ink())},
                               [callback = onOpenTopic_, topic] { callback(topic); }));
  }
  const int columns = gridColumns(std::int64_t(topics.size()), 200, contentWidth(builtWidth_));
  QWidget* made = grid(cells, columns);
  made->setObjectName("topicGrid");
  return section("Topics.", made);
}
