/*
 * Shows one topic by combining its page data with the user's records from the practice store. The
 * constructor, setPage, a notification from the store and a relevant change of width all lead to
 * rebuild, which clears the column and makes every section again from page_, practice_ and the
 * width it has just recorded. The static functions compute the texts and widths that the section
 * builders and the progress bar use. Each button keeps copies of its callback and argument, so it
 * does not reach back into page_ when clicked.
 */
#include "Learning/ExploreTopicView.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

#include "ExactValues/TextWhitespace.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"
#include "Learning/ExploreActionButton.hpp"
#include "Learning/ExploreCenteredFlow.hpp"
#include "Learning/ExploreSectionHeading.hpp"
#include "Learning/ExploreSurface.hpp"
#include "Learning/LearningLabel.hpp"
#include "Learning/LearningLayout.hpp"
#include "Learning/LearningPage.hpp"
#include "Learning/LearningPageHeader.hpp"
#include "Learning/ProblemProgressBadge.hpp"
#include "Learning/ProblemProgressPresentation.hpp"

using zelvora::ExploreProblemSummary;
using zelvora::ExploreTopicPage;
using zelvora::ExploreTopicProgressCounts;

// Counts in a vector, not a map, so the difficulties appear in the order in which they are first
// met. Names are trimmed before comparison and blank ones are skipped, but case still matters:
// "Easy", "Medium ", " Easy" and "" give "2 Easy, 1 Medium". An empty result tells summaryLine to
// leave the part out.
std::string ExploreTopicView::difficultyBreakdown(const std::vector<ExploreProblemSummary>& problems) {
  std::vector<std::pair<std::string, std::int64_t>> counts;
  for (const ExploreProblemSummary& problem : problems) {
    std::string difficulty = trimmingWhitespaceAndNewlines(problem.difficulty);
    if (difficulty.empty()) continue;
    const auto known = std::ranges::find(counts, difficulty, &std::pair<std::string, std::int64_t>::first);
    if (known != counts.end()) ++known->second;
    else counts.emplace_back(std::move(difficulty), 1);
  }
  std::string breakdown;
  for (const auto& [difficulty, count] : counts)
    breakdown += (breakdown.empty() ? "" : ", ") + std::to_string(count) + " " + difficulty;
  return breakdown;
}

// A live count of zero is taken as not given, and the listed problems are counted instead: 12 live
// with 5 listed gives 12, 0 live with 5 listed gives 5.
std::int64_t ExploreTopicView::problemTotal(const ExploreTopicPage& page) {
  return page.topic.liveProblemCount != 0 ? page.topic.liveProblemCount : std::int64_t(page.problems.size());
}

// The total and the breakdown can have different sources, since the breakdown counts only the
// listed problems. A topic with 12 live problems and 5 listed may read "12 problems / 3 Easy, 2
// Medium".
std::string ExploreTopicView::summaryLine(const ExploreTopicPage& page) {
  const std::int64_t total = problemTotal(page);
  std::string line = std::to_string(total) + " problem" + (total == 1 ? "" : "s");
  if (const std::string breakdown = difficultyBreakdown(page.problems); !breakdown.empty()) line += " / " + breakdown;
  return line;
}

// The order of the four widths is fixed, because ProgressBar pairs them with its colours by index.
// With a bar of 520, a total of 10 and counts of 5, 2, 2 and 1, they are 260, 104, 104 and 52.
std::array<double, 4> ExploreTopicView::segmentWidths(double barWidth, const zelvora::ExploreTopicProgressCounts& counts,
                                                      std::int64_t total) {
  // A total of zero is raised to 1 so that the division stays defined.
  const double scale = barWidth / double(std::max<std::int64_t>(total, 1));
  return {scale * double(counts.incomplete), scale * double(counts.attempted), scale * double(counts.correct),
          scale * double(counts.complete)};
}

bool ExploreTopicView::chipsWrap(double pageWidth) { return pageWidth <= 900; }

// The 44 is the card's padding of 22 on both sides. A page of 400 leaves 400 - 48 - 44 = 308 for a
// chip, a page of 900 would leave 808 and is held to 360, and very narrow pages give 0.
double ExploreTopicView::wrappingChipWidth(double pageWidth) {
  const double inner = std::max(std::min(pageWidth, 1320.0) - 48 - 44, 0.0);
  return std::min(inner, 360.0);
}

// The number and its separator are dropped together when the problem has no number, leaving the
// badge label alone.
std::string ExploreTopicView::statusLine(const ExploreProblemSummary& problem,
                                         const std::optional<zelvora::ProblemProgressRecord>& record) {
  const std::string label = ProblemProgressPresentation::badgeLabel(record, "");
  return problem.problemNumber.empty() ? label : "#" + problem.problemNumber + " / " + label;
}

namespace {

using LearningLayout::qs;
using LearningLayout::stack;
using LearningLayout::text;

// The "TOPIC"-style kicker: Helvetica 12.48 bold, 1.2 points of tracking, in the accent.
LearningLabel* kicker(const QString& value) {
  QFont font = ZelvoraPalette::font(12.48, QFont::Bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  return new LearningLabel(value.toUpper(), font, ZelvoraPalette::accent());
}

// A card: the content padded 22, framed.
QWidget* card(const std::function<void(QVBoxLayout&)>& fill) {
  auto* content = new QWidget;
  // The fill function runs before card returns, so callers may let it capture their locals by
  // reference.
  fill(*stack(content, 16, 22));
  return new ExploreSurface(content);
}

QWidget* headingGroup(const QString& kickerText, const QString& heading) {
  auto* group = new QWidget;
  auto* layout = stack(group, 6);
  layout->addWidget(kicker(kickerText));
  layout->addWidget(new ExploreSectionHeading(heading));
  return group;
}

// The bar: four coloured segments from the left over the pressed wash, clipped to a capsule.
class ProgressBar : public QWidget {
 public:
  ProgressBar(ExploreTopicProgressCounts counts, std::int64_t total) : counts_(counts), total_(total) {
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The bar has no accessible name of its own; stats() names the block that holds both the bar
    // and its text.
    setAccessibleName({});
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // The clip must be set before the first fill, so that the wash and the outer segments share
    // the capsule's round ends. It also cuts off segments that run past the right edge when the
    // counts add up to more than the total.
    painter.setClipPath(capsule);
    const bool dark = zelvoraIsDarkAppearance(this);
    // The wash is painted over the full width first and stays visible where the counts add up to
    // less than the total.
    painter.fillRect(rect(), LearningLayout::pressedWash(dark));
    const auto widths = ExploreTopicView::segmentWidths(width(), counts_, total_);
    // In the order of segmentWidths: incomplete, attempted, correct, complete.
    const ZelvoraAppearanceColor colors[] = {ZelvoraPalette::accent(), ZelvoraPalette::amber(), ZelvoraPalette::success(),
                                             ZelvoraPalette::blue()};
    double x = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      painter.fillRect(QRectF(x, 0, widths[i], height()), colors[i].resolve(dark));
      x += widths[i];
    }
  }

 private:
  ExploreTopicProgressCounts counts_;
  std::int64_t total_;
};

// A related problem's chip: the badge and the two lines in a hairline capsule of the card colour.
class ProblemChip : public ZelvoraWorkspacePlainButton {
 public:
  ProblemChip() : ZelvoraWorkspacePlainButton(QBoxLayout::LeftToRight) {
    labelLayout().setContentsMargins(18, 12, 18, 12);
    labelLayout().setSpacing(10);
    setMinimumHeight(62);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the height gives fully round ends at whatever height the chip takes; at the minimum of
    // 62 the radius is 31.
    const double radius = height() / 2.0;
    painter.setBrush(ZelvoraPalette::surface().resolve(this));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    // Stroked after the fill, which would otherwise cover the outline.
    LearningLayout::strokeInside(painter, QRectF(rect()), radius, ZelvoraPalette::border().resolve(this));
  }
};

}  // namespace

ExploreTopicView::ExploreTopicView(zelvora::ExploreTopicPage page,
                                   std::shared_ptr<const zelvora::NativePracticeStore> practice,
                                   std::function<void(const zelvora::ExploreProblemSummary&)> onOpenProblem,
                                   std::function<void(const std::string&)> onViewAll,
                                   std::function<void(const std::string&)> onOpenReference, QWidget* parent)
    : QWidget(parent),
      page_(std::move(page)),
      practice_(std::move(practice)),
      onOpenProblem_(std::move(onOpenProblem)),
      onViewAll_(std::move(onViewAll)),
      onOpenReference_(std::move(onOpenReference)),
      pageView_(new LearningPage(32, this)),
      observation_(*practice_, this, [this] { rebuild(); }) {
  stack(this, 0)->addWidget(pageView_);
  pageView_->setWidthChanged([this](double width) {
    // The chips' widths follow the column's width.
    if (std::min(width, 1320.0) != std::min(builtWidth_, 1320.0)) rebuild();
  });
  rebuild();
}

void ExploreTopicView::setPage(zelvora::ExploreTopicPage page) {
  page_ = std::move(page);
  rebuild();
}

void ExploreTopicView::rebuild() {
  // Recorded before the sections are made, because relatedProblems sizes its chips from it.
  builtWidth_ = pageView_->width();
  pageView_->clearColumn();
  pageView_->column().addWidget(header());
  pageView_->column().addWidget(stats());
  pageView_->column().addWidget(relatedProblems());
  if (!page_.reference.sections.empty()) pageView_->column().addWidget(relatedReference());
}

QWidget* ExploreTopicView::header() const {
  auto* header = new LearningPageHeader(kicker("Topic"), qs(page_.topic.name), std::nullopt);
  return header;
}

QWidget* ExploreTopicView::stats() const {
  const auto counts = ExploreTopicProgressCounts::tally(page_.problems, practice_->bySlug().value());
  auto* block = new QWidget;
  auto* layout = stack(block, 16);
  layout->addWidget(new ExploreSectionHeading("Stats:"));
  auto* lines = new QWidget;
  auto* linesLayout = stack(lines, 14);
  linesLayout->addWidget(text(summaryLine(page_), ZelvoraPalette::font(16), ZelvoraPalette::nsSecondaryInk()));
  auto* progress = new QWidget;
  progress->setMaximumWidth(520);
  auto* progressLayout = stack(progress, 8);
  // The bar is scaled by the same total that the summary line prints, while the counts come from
  // the listed problems alone. With 12 live problems and 5 listed, the segments cover at most 5/12
  // of the bar.
  progressLayout->addWidget(new ProgressBar(counts, problemTotal(page_)));
  progressLayout->addWidget(text(ExploreTopicProgressCounts::summaryText(counts), ZelvoraPalette::font(13.12),
                                 ZelvoraPalette::muted()));
  progress->setAccessibleName(qs(ExploreTopicProgressCounts::accessibilityText(counts)));
  linesLayout->addWidget(progress);
  layout->addWidget(lines);
  return block;
}

QWidget* ExploreTopicView::chip(const zelvora::ExploreProblemSummary& problem, int width) const {
  auto* chip = new ProblemChip;
  // Looked up once, so the badge and the status line describe the same record.
  const auto record = practice_->record(problem.slug);
  chip->addLabel(new ProblemProgressBadge(record, ""), Qt::AlignVCenter);
  auto* lines = new QWidget;
  auto* linesLayout = stack(lines, 2);
  linesLayout->addWidget(text(problem.title.empty() ? "Untitled problem" : problem.title,
                              ZelvoraPalette::font(16, QFont::Bold), ZelvoraPalette::ink(), false));
  linesLayout->addWidget(text(statusLine(problem, record), ZelvoraPalette::font(12.48), ZelvoraPalette::muted(), false));
  // Ignoring the text's preferred width keeps a long title from pressing against the chip's fixed
  // width; the lines get what the badge leaves over.
  lines->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  chip->addLabel(lines, Qt::AlignVCenter);
  // Index 1 is the text block, which depends on the badge having been added first.
  chip->labelLayout().setStretch(1, 1);
  chip->setFixedWidth(width);
  QObject::connect(chip, &QAbstractButton::clicked, chip, [callback = onOpenProblem_, problem] { callback(problem); });
  return chip;
}

QWidget* ExploreTopicView::relatedProblems() const {
  return card([&](QVBoxLayout& layout) {
    layout.addWidget(headingGroup("Related problems", "Related problems"));
    // At most five problems are shown, three in the first group and two in the second, which also
    // carries the "View all" button. With two problems the second group holds the button alone.
    const std::size_t shown = std::min<std::size_t>(page_.problems.size(), 5);
    const bool wraps = chipsWrap(builtWidth_);
    const int chipWidth = int(wrappingChipWidth(builtWidth_));
    auto* viewAll = new ExploreActionButton("View all", ExploreActionStyle{false});
    QObject::connect(viewAll, &QAbstractButton::clicked, viewAll,
                     [callback = onViewAll_, name = page_.topic.name] { callback(name); });
    auto* groups = new QWidget;
    auto* groupsLayout = stack(groups, 14);
    const auto addGroup = [&](std::size_t from, std::size_t to, QWidget* trailing) {
      // Skips a group with nothing in it. With no problems the first call returns here, and the
      // second still makes a row for the button.
      if (from >= to && trailing == nullptr) return;
      auto* group = new QWidget;
      if (wraps) {
        auto* flow = new ExploreCenteredFlow(14, group);
        for (std::size_t i = from; i < to; ++i) flow->addWidget(chip(page_.problems[i], chipWidth));
        if (trailing != nullptr) flow->addWidget(trailing);
      } else {
        auto* row = LearningLayout::row(group, 14);
        // This stretch and the one at the end share the spare width equally, which centres the
        // row.
        row->addStretch(1);
        // Each chip is offered at most 320 points of the card's inner width.
        const double inner = std::max(std::min(builtWidth_, 1320.0) - 48 - 44, 0.0);
        // The button's preferred width and its gap are set aside before the chips divide the rest.
        const double trailingWidth = trailing != nullptr ? trailing->sizeHint().width() + 14 : 0;
        const auto count = double(to - from);
        // At a page width of 901 the inner width is 809, so three chips get (809 - 28) / 3 =
        // 260.33, cut to 260; rounding down keeps their sum within the card. At 1320 the share
        // would be 400 and is held to 320. A row with only the button has no chips to divide by,
        // hence the check on the count.
        const int offered =
            count > 0 ? int(std::min(320.0, std::max(0.0, (inner - trailingWidth - 14 * (count - 1)) / count))) : 0;
        for (std::size_t i = from; i < to; ++i) row->addWidget(chip(page_.problems[i], offered), 0, Qt::AlignVCenter);
        if (trailing != nullptr) row->addWidget(trailing, 0, Qt::AlignVCenter);
        row->addStretch(1);
      }
      groupsLayout->addWidget(group);
    };
    // Both bounds are clamped to the number shown, so the two ranges meet without overlap: 0 to 3
    // and 3 to 5 for five problems, 0 to 2 and 2 to 2 for two.
    addGroup(0, std::min<std::size_t>(shown, 3), nullptr);
    addGroup(std::min<std::size_t>(shown, 3), shown, viewAll);
    layout.addWidget(groups);
  });
}

QWidget* ExploreTopicView::relatedReference() const {
  return card([&](QVBoxLayout& layout) {
    layout.addWidget(headingGroup("Reference", "Related Reference section"));
    auto* rows = new QWidget;
    auto* rowsLayout = stack(rows, 10);
    for (const auto& section : page_.reference.sections) {
      auto* button = new ZelvoraWorkspacePlainButton;
      button->addLabel(text(section.title, ZelvoraPalette::font(16, QFont::Bold), ZelvoraPalette::ink()));
      button->setCursor(Qt::PointingHandCursor);
      button->setMinimumSize(0, 0);
      // The title is drawn by a label inside the button, so the button is given the name itself.
      button->setAccessibleName(qs(section.title));
      // The handler passes on the section's reference key, not the title that is displayed.
      QObject::connect(button, &QAbstractButton::clicked, button,
                       [callback = onOpenReference_, key = section.referenceKey] { callback(key); });
      rowsLayout->addWidget(button);
    }
    layout.addWidget(rows);
  });
}
