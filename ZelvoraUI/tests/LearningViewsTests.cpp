/*
 * Builds the real learning widgets, shows them, lets Qt lay them out and then reads geometry,
 * label texts and rendered pixels. A test typically resizes a view, calls show and settle, and
 * looks widgets up by object name, type or text; after a click or a store change it settles again
 * before reading. Views report back through callbacks that append to local vectors, and progress
 * comes from a practice store made without backing objects. The clock and the random source are
 * passed in, so countdowns and shuffles can be predicted.
 */
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Account/NativePracticeStore.hpp"
#include "Kit/ZelvoraLandingEyebrow.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Learning/ExploreActionButton.hpp"
#include "Learning/ExploreCenteredFlow.hpp"
#include "Learning/ExploreEyebrow.hpp"
#include "Learning/ExploreLandingView.hpp"
#include "Learning/ExploreTopicView.hpp"
#include "Learning/LearningLabel.hpp"
#include "Learning/ProblemCatalogView.hpp"
#include "Learning/ProblemProgressBadge.hpp"
#include "Learning/ReferenceCatalogView.hpp"
#include "Learning/ReferenceStatusView.hpp"
#include "Learning/ReferenceTypeBadge.hpp"
#include "support/WaitFor.hpp"

namespace learning_views_tests {
namespace {

using namespace zelvora;
using namespace std::chrono;

// The widgets of a type below a widget; the types have no meta-object of their own, so findChildren
// cannot tell them from their Qt base.
template <class T>
std::vector<T*> childrenOf(const QWidget& root) {
  // The search covers all descendants, hidden ones too, but not the root itself.
  std::vector<T*> found;
  for (QWidget* child : root.findChildren<QWidget*>())
    if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
  return found;
}

void settle() {
  // Handling one event can post others, such as a layout that resizes children, which then
  // repaint. Several rounds let these run before geometry is read. Nothing here waits, so a timer
  // that is not due yet stays pending.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The texts of the labels below a widget that are shown.
std::vector<std::string> shownTexts(const QWidget& root) {
  std::vector<std::string> texts;
  // Visibility is judged relative to the root, so this also works on a view that has not been
  // shown itself.
  for (const QLabel* label : root.findChildren<QLabel*>())
    if (label->isVisibleTo(&root)) texts.push_back(label->text().toStdString());
  return texts;
}

// Compares whole label texts, so a longer text that merely contains the words does not count.
bool shows(const QWidget& root, const std::string& text) {
  const auto texts = shownTexts(root);
  return std::ranges::find(texts, text) != texts.end();
}

const QLabel* labelWithText(const QWidget& root, const QString& text) {
  // Unlike shownTexts this also finds hidden labels, and it returns the first match or null.
  for (const QLabel* label : root.findChildren<QLabel*>())
    if (label->text() == text) return label;
  return nullptr;
}

QRect geometryIn(const QWidget& root, const QWidget& widget) {
  // The position is mapped into the root's coordinates so that widgets with different parents can
  // be compared; the root has to be an ancestor of the widget.
  return QRect(widget.mapTo(&root, QPoint(0, 0)), widget.size());
}

// The image has two pixels per point, so callers double their coordinates. It starts transparent
// and the window background is not drawn, which leaves alpha 0 wherever the widget paints nothing.
QImage render(QWidget& widget) {
  QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// Alpha is not compared; tests that care about transparency read it themselves.
void expectColor(QColor actual, QColor expected, int tolerance = 2) {
  EXPECT_NEAR(actual.red(), expected.red(), tolerance);
  EXPECT_NEAR(actual.green(), expected.green(), tolerance);
  EXPECT_NEAR(actual.blue(), expected.blue(), tolerance);
}

// The store starts without progress. Tests can still call recordOpened on it, and the views then
// show the change.
std::shared_ptr<NativePracticeStore> emptyPractice() { return std::make_shared<NativePracticeStore>(nullptr, nullptr); }

ExploreSnapshot snapshot(std::size_t trendingCount = 3) {
  ExploreSnapshot made;
  made.daily.resetsAtUtc = "2025-03-01T00:00:00Z";
  made.daily.problem = ExploreProblemSummary{"d", "daily", "9", "Daily <b>walk</b>", "Probability", "Easy"};
  for (std::size_t i = 0; i < trendingCount; ++i)
    made.trending.push_back({"t" + std::to_string(i), "s" + std::to_string(i), std::to_string(i + 1), "Trend", "Cat", "Hard"});
  // The live counts alternate between 1 and 2, which covers both the singular and the plural
  // eyebrow. The ninth topic has no live problem and must not appear.
  for (int i = 0; i < 8; ++i) made.topics.push_back({"topic" + std::to_string(i), "Topic", 1 + i % 2});
  made.topics.push_back({"none", "Not live", 0});
  return made;
}

TEST(ExploreLandingView, DailyCardsStackUntil861PointsAndTheGridsFillTheWidth) {
  // 3661 seconds before the reset is one hour, one minute and one second, which makes the expected
  // countdown 01:01:01.
  const system_clock::time_point now = sys_days(2025y / March / 1) - 3661s;
  ExploreLandingView view(snapshot(10), true, [](const auto&) {}, [](const auto&) {}, [&] { return now; });
  // The width 0 in the stacked case is a filler that is not compared. The others are the thirds
  // 261.67 and 414.67 rounded to whole pixels.
  const struct {
    int width;
    bool sideBySide;
    int statsWidth;
  } cases[] = {{860, false, 0}, {861, true, 262}, {1500, true, 415}};
  for (const auto& c : cases) {
    view.resize(c.width, 900);
    view.show();
    settle();
    const auto* daily = view.findChild<QWidget*>("dailyCard");
    const auto* stats = view.findChild<QWidget*>("statsCard");
    ASSERT_TRUE(daily && stats);
    const QRect dailyFrame = geometryIn(view, *daily), statsFrame = geometryIn(view, *stats);
    if (c.sideBySide) {
      EXPECT_EQ(statsFrame.width(), c.statsWidth) << c.width;
      EXPECT_EQ(statsFrame.top(), dailyFrame.top());
      EXPECT_EQ(statsFrame.height(), dailyFrame.height());
      // QRect::right() is the last pixel inside the rectangle, so 1 is added to reach the edge and
      // then the gap of 14.
      EXPECT_EQ(statsFrame.left(), dailyFrame.right() + 1 + 14);
    } else {
      EXPECT_GT(statsFrame.top(), dailyFrame.bottom());
      EXPECT_EQ(statsFrame.width(), dailyFrame.width());
    }
  }
  // 1272 points of content: five trending columns and six topic columns.
  view.resize(1320, 900);
  settle();
  const auto* trending = view.findChild<QWidget*>("trendingGrid");
  const auto* topics = view.findChild<QWidget*>("topicGrid");
  ASSERT_TRUE(trending && topics);
  // Ten cards of at least 220 with gaps of 14 fit five times into 1272, since (1272 + 14) / (220 +
  // 14) is 5.5.
  EXPECT_EQ(static_cast<QGridLayout*>(trending->layout())->columnCount(), 5);
  // The snapshot holds nine topics; the one that is not live gets no card.
  EXPECT_EQ(topics->layout()->count(), 8);
  EXPECT_EQ(static_cast<QGridLayout*>(topics->layout())->columnCount(), 6);
  EXPECT_EQ(view.countdownText(), "01:01:01");
  EXPECT_TRUE(shows(view, "Daily <b>walk</b>"));
  EXPECT_FALSE(shows(view, "Complete"));
  EXPECT_TRUE(shows(view, "1 LIVE PROBLEM"));
  EXPECT_TRUE(shows(view, "2 LIVE PROBLEMS"));
  // The user is logged in but the snapshot carries no streaks, so the stats card still waits for
  // them.
  EXPECT_TRUE(shows(view, "Loading personal stats"));
}

TEST(ExploreLandingView, TheCountdownTicksAndServerTextsStayPlain) {
  // 360000 seconds are 100 hours: the hours grow to three digits and do not roll over into days.
  // The clock function captures this variable, so adding to it later moves the view's time.
  system_clock::time_point now = sys_days(2025y / March / 1) - 360000s;
  auto content = snapshot();
  ExploreLandingView view(content, false, [](const auto&) {}, [](const auto&) {}, [&] { return now; });
  EXPECT_EQ(view.countdownText(), "100:00:00");
  now += 2s;
  // The countdown reads the clock once a second, on a timer a busy machine may deliver late.
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.countdownText() == "99:59:58"; })) << view.countdownText().toStdString();
  // A date without a time does not parse, and neither does an empty text; both give NaN in each
  // field instead of a wrong countdown. The text is already updated when setContent returns.
  content.daily.resetsAtUtc = "2025-03-01";
  view.setContent(content, false);
  EXPECT_EQ(view.countdownText(), "NaN:NaN:NaN");
  content.daily.resetsAtUtc = "";
  view.setContent(content, false);
  EXPECT_EQ(view.countdownText(), "NaN:NaN:NaN");

  // The title is set as it came: its markup is text.
  view.resize(900, 900);
  view.show();
  settle();
  const QLabel* title = labelWithText(view, "Daily <b>walk</b>");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->textFormat(), Qt::PlainText);
  // The hint has to hold the tags as well. Text parsed as markup would be narrower than the raw
  // string measured here.
  EXPECT_GE(title->sizeHint().width(), int(QFontMetricsF(title->font()).horizontalAdvance("Daily <b>walk</b>")));
  EXPECT_TRUE(shows(view, "Log in to track stats"));
}

TEST(LearningPages, TheEyebrowMovesIntoTheHostsNavigation) {
  for (const bool inNavigation : {false, true}) {
    QWidget host;
    // The mark is set on the host before the pages join it, and it reaches them through their
    // parent.
    ZelvoraLandingEyebrow::setInNavigation(&host, inNavigation);
    auto* landing = new ExploreLandingView(snapshot(), false, [](const auto&) {}, [](const auto&) {});
    auto* catalog = new ProblemCatalogView({}, emptyPractice(), "", [](const auto&) {});
    std::set<std::string> expanded;
    // The expanded set is handed over as a getter and a setter, so the view keeps its state in the
    // caller's variable.
    auto* reference = new ReferenceCatalogView({}, {[&] { return expanded; }, [&](const auto& value) { expanded = value; }},
                                               [](const auto&) {}, false);
    auto* layout = new QVBoxLayout(&host);
    for (QWidget* page : std::initializer_list<QWidget*>{landing, catalog, reference}) layout->addWidget(page);
    host.resize(900, 2400);
    host.show();
    settle();
    for (QWidget* page : std::initializer_list<QWidget*>{landing, catalog, reference}) {
      // This counts hidden widgets too, so 0 means that no eyebrow exists, not merely that it is
      // invisible.
      EXPECT_EQ(childrenOf<ZelvoraLandingEyebrow>(*page).size(), inNavigation ? 0u : 1u);
      // The title stands at the column's very top, or 36 points down under the eyebrow.
      const auto labels = page->findChildren<QLabel*>();
      const auto title = std::ranges::find_if(labels, [](const QLabel* label) {
        return label->text() == "Explore" || label->text() == "Problems" || label->text() == "Reference";
      });
      ASSERT_NE(title, labels.end());
      const int top = (*title)->mapTo(page, QPoint()).y();
      if (inNavigation) EXPECT_EQ(top, 0);
      else EXPECT_GT(top, 36);
    }
  }
}

TEST(ExploreEyebrow, UpperCasesAroundTheApostrophe) {
  // The curly apostrophe stays as it is, and the letter after it is upper-cased like the rest.
  const ExploreEyebrow eyebrow("Today\u2019s Daily Challenge", 12.16);
  EXPECT_EQ(eyebrow.text(), "TODAY\u2019S DAILY CHALLENGE");
  // Qt keeps letter spacing in steps of 1/64, so 0.8 cannot be held exactly and the tolerance is
  // one step.
  EXPECT_NEAR(eyebrow.font().letterSpacing(), 0.8, 1.0 / 64);
}

TEST(ExploreCenteredFlow, PlacesChildrenInCentredRows) {
  QWidget host;
  // The layout is created with the host as parent, which makes it the host's layout; the widgets
  // added below become the host's children and are deleted with it.
  auto* flow = new ExploreCenteredFlow(14, &host);
  std::vector<QWidget*> children;
  for (int i = 0; i < 3; ++i) {
    auto* child = new QWidget;
    child->setFixedSize(100, 30);
    flow->addWidget(child);
    children.push_back(child);
  }
  // The height comes from the layout itself, so no spare space shifts the rows. Two children and a
  // gap take 214 of 250, hence the left edge at 18, and the third wraps to 30 + 14 = 44.
  host.resize(250, flow->heightForWidth(250));
  host.show();
  settle();
  EXPECT_EQ(flow->heightForWidth(250), 74);
  EXPECT_EQ(children[0]->geometry(), QRect(18, 0, 100, 30));
  EXPECT_EQ(children[1]->geometry(), QRect(132, 0, 100, 30));
  EXPECT_EQ(children[2]->geometry(), QRect(75, 44, 100, 30));
}

TEST(ExploreActionButton, TheSecondaryLookWashesWhilePressed) {
  for (const bool primary : {false, true}) {
    ExploreActionButton button("View all", ExploreActionStyle{primary});
    // The button is never shown, so nothing else would give it its natural size before rendering.
    button.resize(button.sizeHint());
    // Six points in from the left edge, halfway down: on the button's face, away from its border
    // and label. The position is doubled when reading, as the image has two pixels per point.
    const QPoint inside(6, button.height() / 2);
    const auto colourAt = [&] { return render(button).pixelColor(inside * 2); };
    const QColor idle = colourAt();
    button.setDown(true);
    const QColor pressed = colourAt();
    button.setDown(false);
    if (primary) {
      expectColor(idle, ZelvoraPalette::accent().light);
      expectColor(pressed, ZelvoraPalette::accent().light);
    } else {
      expectColor(idle, Qt::white);
      // 5,5,5 at 4 % over nothing: premultiplied, nearly transparent.
      EXPECT_LT(pressed.alpha(), 20);
      // After the release the white face has to return, so the wash does not stick.
      expectColor(colourAt(), Qt::white);
    }
  }
}

ProblemProgressRecord solvedRecord() {
  ProblemProgressRecord record;
  record.listProgress = "solved";
  record.openedAt = "2025-03-01T00:00:00Z";
  record.correctAt = "2025-03-01T00:01:00Z";
  return record;
}

TEST(ProblemProgressBadge, ShowsTheBadgeWord) {
  EXPECT_EQ(ProblemProgressBadge(solvedRecord(), "number").text(), "Flawless");
  // The same record loses Flawless for a proof strategy and shows its list word instead.
  EXPECT_EQ(ProblemProgressBadge(solvedRecord(), "proof_strategy").text(), "Correct");
  EXPECT_EQ(ProblemProgressBadge(std::nullopt, "number").text(), "Not viewed");
  ProblemProgressBadge badge(std::nullopt, "number");
  badge.resize(badge.sizeHint());
  const QImage image = render(badge);
  // The capsule's outline crosses the middle of its top edge; its ends are rounded away.
  EXPECT_GT(image.pixelColor(badge.width(), 1).alpha(), 0);
  EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

ProblemRecord problem(const std::string& slug, const std::string& difficulty, const std::string& title = "Problem") {
  ProblemRecord made;
  // The row button in the table takes this uuid as its object name, which is how tests find and
  // click a row.
  made.uuid = "uuid-" + slug;
  made.slug = slug;
  made.problemNumber = slug;
  made.title = title;
  made.category = "Probability";
  made.difficulty = difficulty;
  made.answerType = "number";
  return made;
}


// Buttons carry their label as object name. Only a checkable one counts as a chip, and with "All"
// in both groups the first match belongs to the difficulties.
QAbstractButton* chip(const QWidget& bar, const char* label) {
  for (auto* button : bar.findChildren<QAbstractButton*>(label))
    if (button->isCheckable()) return button;
  return nullptr;
}

// Clicks a button of the catalogue's filter bar, found again by its name after every rebuild.
void clickChip(ProblemCatalogView& view, const char* group, const char* label) {
  // At least one button has to carry the label, since front() needs an element. The last match is
  // taken only for the Progress group and only when the label occurs twice.
  std::vector<QAbstractButton*> matches;
  for (auto* button : view.findChild<QWidget*>("filterBar")->findChildren<QAbstractButton*>(label)) matches.push_back(button);
  // "All" names a chip in both groups: the difficulty group comes first.
  QAbstractButton* button = std::string(group) == "Progress" && matches.size() > 1 ? matches.back() : matches.front();
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
}

TEST(ProblemCatalogView, ChipsTheCountLineAndTheTableFollowTheFilters) {
  std::vector<std::string> opened;
  // " Easy " counts as Easy, so that chip shows 2. Problem 4 has no difficulty and is visible only
  // while no difficulty chip is selected.
  std::vector<ProblemRecord> problems{problem("1", "Easy", "<i>Gambler</i>"), problem("2", " Easy "), problem("3", "Hard"),
                                      problem("4", "")};
  auto practice = emptyPractice();
  ProblemCatalogView view(problems, practice, "", [&](const ProblemRecord& record) { opened.push_back(record.slug); });
  view.resize(1320, 1000);
  view.show();
  settle();
  EXPECT_EQ(view.findChild<QLabel*>("countLine")->text(), "4 of 4 visible");
  const QWidget* bar = view.findChild<QWidget*>("filterBar");
  // With nothing selected the "All" chip is the checked one.
  EXPECT_TRUE(chip(*bar, "All")->isChecked());
  EXPECT_TRUE(shows(*bar, "2"));  // the Easy chip's count

  clickChip(view, "Difficulty", "Easy");
  EXPECT_EQ(view.findChild<QLabel*>("countLine")->text(), "2 of 4 visible");
  EXPECT_FALSE(chip(*view.findChild<QWidget*>("filterBar"), "All")->isChecked());
  // Medium and then Hard complete the group started with Easy. That empties the selection, so all
  // four problems return, including the one without a difficulty.
  clickChip(view, "Difficulty", "Medium");
  clickChip(view, "Difficulty", "Hard");
  EXPECT_TRUE(view.filters().difficulties.empty());
  EXPECT_TRUE(chip(*view.findChild<QWidget*>("filterBar"), "All")->isChecked());
  EXPECT_EQ(view.findChild<QLabel*>("countLine")->text(), "4 of 4 visible");

  // A search that finds nothing: the empty table and a disabled shuffle button.
  view.findChild<QLineEdit*>()->setText("nothing like this");
  settle();
  EXPECT_EQ(view.findChild<QLabel*>("countLine")->text(), "0 of 4 visible");
  EXPECT_NE(view.findChild<QLabel*>("emptyTable"), nullptr);
  EXPECT_FALSE(view.findChild<QAbstractButton*>("shuffle")->isEnabled());
  QTest::mouseClick(view.findChild<QAbstractButton*>("reset"), Qt::LeftButton);
  settle();
  // Reset also has to empty the search field itself, not just the filter behind it.
  EXPECT_TRUE(view.findChild<QLineEdit*>()->text().isEmpty());
  EXPECT_EQ(view.findChild<QLabel*>("countLine")->text(), "4 of 4 visible");

  // The shuffle button opens a visible problem; a row opens its own.
  view.setRandomBytes([](std::size_t count) { return std::vector<std::uint8_t>(count, 0xff); });
  QTest::mouseClick(view.findChild<QAbstractButton*>("shuffle"), Qt::LeftButton);
  QTest::mouseClick(view.findChild<QAbstractButton*>("uuid-2"), Qt::LeftButton);
  EXPECT_EQ(opened, (std::vector<std::string>{"4", "2"}));
  // A random source that fails draws nothing.
  view.setRandomBytes([](std::size_t) -> std::vector<std::uint8_t> { throw std::runtime_error("no randomness"); });
  QTest::mouseClick(view.findChild<QAbstractButton*>("shuffle"), Qt::LeftButton);
  // The exception must not escape from the click, and no problem may be opened in its place.
  EXPECT_EQ(opened.size(), 2u);

  // A server text is shown as written, markup and all.
  const QLabel* title = labelWithText(view, "<i>Gambler</i>");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->textFormat(), Qt::PlainText);
}

TEST(ProblemCatalogView, ProgressFromThePracticeStoreRedrawsOnALaterTurn) {
  auto practice = emptyPractice();
  ProblemCatalogView view({problem("1", "Easy"), problem("2", "Hard")}, practice, "", [](const auto&) {});
  view.resize(1320, 1000);
  view.show();
  settle();
  clickChip(view, "Progress", "Opened");
  EXPECT_EQ(view.findChild<QLabel*>("countLine")->text(), "0 of 2 visible");
  // Waiting covers the store's work only. The view redraws afterwards from the event loop, so
  // settle has to follow before the count is read.
  zelvora::testing::waitFor(practice->recordOpened(problem("2", "Hard")));
  settle();
  EXPECT_EQ(view.findChild<QLabel*>("countLine")->text(), "1 of 2 visible");
  // The row is looked up after the redraw, and its badge has to change together with the filter
  // result.
  EXPECT_EQ(childrenOf<ProblemProgressBadge>(*view.findChild<QAbstractButton*>("uuid-2")).at(0)->text(), "Opened");
}

TEST(ProblemCatalogView, RowsAreMadeAsTheyComeIntoView) {
  std::vector<ProblemRecord> problems;
  for (int i = 0; i < 200; ++i) problems.push_back(problem(std::to_string(i), "Easy"));
  ProblemCatalogView view(problems, emptyPractice(), "", [](const auto&) {});
  view.resize(1320, 900);
  view.show();
  settle();
  // Only direct children are counted: each is one row, and buttons nested deeper would distort the
  // number.
  const auto madeRows = [&] { return view.findChild<QWidget*>("rows")->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly).size(); };
  const auto first = madeRows();
  EXPECT_GT(first, 0);
  // The bound is loose because the number of rows that fit depends on fonts and style; it only has
  // to stay well below 200.
  EXPECT_LT(first, 100);
  auto* scrollBar = view.findChild<QScrollArea*>()->verticalScrollBar();
  // New rows lengthen the content, so the maximum is read again on each jump. The limit of 40 ends
  // the loop if rows stop coming, and the check after it then fails.
  for (int i = 0; i < 40 && madeRows() < 200; ++i) {
    scrollBar->setValue(scrollBar->maximum());
    settle();
  }
  EXPECT_EQ(madeRows(), 200);
  EXPECT_NE(view.findChild<QAbstractButton*>("uuid-199"), nullptr);
}

TEST(ProblemCatalogView, TheFilterBarWrapsWhenItDoesNotFit) {
  ProblemCatalogView view({problem("1", "Easy")}, emptyPractice(), "", [](const auto&) {});
  for (const int width : {1320, 700}) {
    view.resize(width, 900);
    view.show();
    settle();
    // The bar has three direct children, its groups. At 1320 the last one shares the first one's
    // line; at 700 it has to start below the first one's bottom edge.
    const auto groups = view.findChild<QWidget*>("filterBar")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(groups.size(), 3);
    if (width == 1320) EXPECT_EQ(groups[2]->y(), groups[0]->y());
    else EXPECT_GT(groups[2]->y(), groups[0]->y() + groups[0]->height());
  }
}

ExploreProblemSummary summary(const std::string& slug, const std::string& number = "") {
  return {"uuid-" + slug, slug, number, "Problem " + slug, "Cat", "Easy"};
}

TEST(ExploreTopicView, ChipsCountsAndBarFollowThePracticeStore) {
  auto practice = emptyPractice();
  // The topic reports 0 live problems, so the summary line counts the seven listed ones instead.
  ExploreTopicPage page{{"t", "Random walks", 0},
                        {{{"ref-1", "Hitting times"}}},
                        {summary("a", "7"), summary("b"), summary("c"), summary("d"), summary("e"), summary("f"), summary("g")}};
  std::vector<std::string> calls;
  ExploreTopicView view(
      page, practice, [&](const ExploreProblemSummary& p) { calls.push_back("problem " + p.slug); },
      [&](const std::string& name) { calls.push_back("all " + name); },
      [&](const std::string& key) { calls.push_back("reference " + key); });
  view.resize(900, 1400);
  view.show();
  settle();
  EXPECT_TRUE(shows(view, "7 problems / 7 Easy"));
  EXPECT_TRUE(shows(view, "7 incomplete   0 attempted   0 correct   0 complete"));
  EXPECT_TRUE(shows(view, "#7 / Not viewed"));
  const auto chips = view.findChildren<QAbstractButton*>();
  // At 900 wide the chips wrap and have their full width of 360, which tells them from the other
  // buttons. Five appear although the page lists seven problems.
  int problemChips = 0;
  for (const auto* button : chips)
    if (button->width() == 360) ++problemChips;
  EXPECT_EQ(problemChips, 5);

  // The progress finds its way to the chip through the identifiers alone: "uuid-a" and "a" match
  // those made by summary("a", "7").
  zelvora::testing::waitFor(practice->recordOpened(ProblemRecord{.uuid = "uuid-a", .slug = "a"}));
  settle();
  EXPECT_TRUE(shows(view, "#7 / Opened"));

  // The label sits inside the clickable widget, so the click goes to its parent.
  QTest::mouseClick(labelWithText(view, "Hitting times")->parentWidget(), Qt::LeftButton);
  for (auto* button : childrenOf<ExploreActionButton>(view)) QTest::mouseClick(button, Qt::LeftButton);
  // The reference reports its key and the action button the topic's name. No problem chip was
  // clicked, so no "problem" entry appears.
  EXPECT_EQ(calls, (std::vector<std::string>{"reference ref-1", "all Random walks"}));
}

ReferenceSection section(const std::string& number, const std::string& status = "live", const std::string& type = "critical") {
  ReferenceSection made;
  made.id = "s" + number;
  made.number = number;
  made.title = "Section " + number;
  made.status = status;
  made.type = type;
  return made;
}

ReferenceDocument tenChapters() {
  ReferenceDocument document;
  // A break follows the chapter it names: 4 and 8 split ten chapters into 1–4, 5–8 and 9–10.
  document.partBreaks = {4, 8};
  for (int i = 1; i <= 10; ++i) {
    ReferenceChapter chapter;
    chapter.id = "c" + std::to_string(i);
    chapter.number = std::to_string(i);
    chapter.title = "Chapter " + std::to_string(i);
    chapter.sections = {section(std::to_string(i) + ".1")};
    document.chapters.push_back(chapter);
  }
  // Replaces the single section of chapter 1 with five that differ in status and type. Only the
  // exact status "live" makes a section clickable, so "Live" and "draft" do not qualify.
  document.chapters[0].sections = {section("1.1"), section("1.2", "Live"), section("1.3", "draft", "important"),
                                   section("1.4", "live", "other"), section("1.5")};
  return document;
}

TEST(ReferenceCatalogView, PartsGroupsAndTheSectionGrid) {
  // Only chapter 1 starts open, so exactly one section grid exists at first.
  std::set<std::string> expanded{"c1"};
  std::vector<std::string> opened;
  ReferenceCatalogView view(
      tenChapters(), {[&] { return expanded; }, [&](const std::set<std::string>& value) { expanded = value; }},
      [&](const ReferenceSection& s) { opened.push_back(s.number); }, false);
  view.resize(1100, 1400);
  view.show();
  settle();

  // A part heading lies inside the first chapter of its part, so its parent's object name tells
  // which chapter that is.
  std::vector<std::string> headed;
  for (const auto* heading : view.findChildren<QWidget*>("partHeading"))
    headed.push_back(heading->parentWidget()->objectName().toStdString());
  EXPECT_EQ(headed, (std::vector<std::string>{"c1", "c5", "c9"}));
  EXPECT_TRUE(shows(view, "Part 2"));
  EXPECT_TRUE(shows(view, "CHAPTERS 5–8"));
  EXPECT_TRUE(shows(view, "CHAPTERS 9–10"));
  EXPECT_TRUE(shows(view, "1 SECTIONS"));
  EXPECT_TRUE(shows(view, "I = Critical"));

  // Five sections in two columns: (1, 2), (3, 4), (5, empty).
  const auto grids = view.findChildren<QWidget*>("sectionGrid");
  ASSERT_EQ(grids.size(), 1);
  auto* grid = static_cast<QGridLayout*>(grids[0]->layout());
  EXPECT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->columnCount(), 2);
  EXPECT_EQ(grid->itemAtPosition(2, 1), nullptr);
  // The first label found in a cell is the section number, ahead of the title.
  const auto cellNumber = [&](int row, int column) {
    return grid->itemAtPosition(row, column)->widget()->findChildren<QLabel*>()[0]->text().toStdString();
  };
  EXPECT_EQ(cellNumber(0, 0), "1.1");
  EXPECT_EQ(cellNumber(0, 1), "1.2");
  EXPECT_EQ(cellNumber(2, 0), "1.5");
  // Cells in one row share the taller one's height, so their edges line up.
  EXPECT_EQ(grid->itemAtPosition(0, 0)->geometry().height(), grid->itemAtPosition(0, 1)->geometry().height());

  // Only "live" opens; the others are dimmed and ignore clicks.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 2; ++column)
      if (auto* item = grid->itemAtPosition(row, column)) QTest::mouseClick(item->widget(), Qt::LeftButton);
  // The clicks go row by row, which fixes this order. Section 1.4 opens although its type is
  // "other": the type has no say in whether a section opens.
  EXPECT_EQ(opened, (std::vector<std::string>{"1.1", "1.4", "1.5"}));
  EXPECT_EQ(grid->itemAtPosition(0, 1)->widget()->graphicsEffect() != nullptr, true);

  // Opening a chapter inserts exactly its id.
  const auto disclosures = view.findChildren<QAbstractButton*>("disclosure");
  // The second disclosure belongs to c2. Its id joins the set and c1 stays, so several chapters
  // can be open at once.
  QTest::mouseClick(disclosures[1], Qt::LeftButton);
  settle();
  EXPECT_EQ(expanded, (std::set<std::string>{"c1", "c2"}));
  EXPECT_EQ(view.findChildren<QWidget*>("sectionGrid").size(), 2);
  // Clicking an open chapter takes out just its own id. The buttons are looked up again because
  // the previous click changed the view.
  QTest::mouseClick(view.findChildren<QAbstractButton*>("disclosure")[0], Qt::LeftButton);
  settle();
  EXPECT_EQ(expanded, (std::set<std::string>{"c2"}));
}

TEST(ReferenceCatalogView, NoVisibleChapterShowsTheEmptyPanel) {
  ReferenceDocument document;
  // A chapter without sections is not visible, so a document holding nothing else counts as empty.
  document.chapters = {ReferenceChapter{.id = "empty", .number = "1", .title = "Empty"}};
  std::set<std::string> expanded;
  ReferenceCatalogView view(document, {[&] { return expanded; }, [&](const auto& value) { expanded = value; }},
                            [](const auto&) {}, true);
  EXPECT_EQ(childrenOf<ReferenceStatusView>(view).size(), 1u);
  EXPECT_TRUE(shows(view, "Reference content is not available yet."));
  EXPECT_FALSE(shows(view, "I = Critical"));
  EXPECT_TRUE(view.findChildren<QAbstractButton*>("disclosure").empty());

  // The lede's lines stand 6 points further apart than the font's, and it still reads as written.
  view.resize(400, 900);
  view.show();
  settle();
  const auto* lede = view.findChild<QLabel*>("lede");
  ASSERT_NE(lede, nullptr);
  EXPECT_EQ(lede->accessibleName().toStdString(),
            "Short notes on what matters, the recurring structure, and what to notice faster next time. Not a textbook dump.");
  const QFontMetricsF metrics(lede->font());
  // The line count is derived from the height by assuming 6 extra points per line. The check after
  // it then confirms that the height really is close to a multiple of that distance.
  const int lines = int(std::lround(lede->height() / (metrics.lineSpacing() + 6)));
  EXPECT_GE(lines, 2);
  EXPECT_NEAR(lede->height(), lines * (metrics.lineSpacing() + 6), 8);
}

TEST(ReferenceStatusView, HeadlinesGuidanceAndAppearance) {
  ReferenceStatusView notFound(ReferenceStatusView::State::sectionNotFound);
  EXPECT_TRUE(shows(notFound, "We could not find that section."));
  EXPECT_TRUE(shows(notFound, "Try returning to the Reference and opening a section from there."));
  ReferenceStatusView loading(ReferenceStatusView::State::loading);
  // The full list is compared, so loading must show its headline and no guidance at all.
  EXPECT_EQ(shownTexts(loading), (std::vector<std::string>{"Loading…"}));

  QPalette dark;
  dark.setColor(QPalette::Window, QColor(10, 10, 10));
  dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
  notFound.setPalette(dark);
  notFound.resize(600, notFound.sizeHint().height());
  notFound.show();
  settle();
  const QImage image = render(notFound);
  // Five rather than two dark values would be missed by eye but not here: ten points from the
  // right edge and two from the top there is no text, so the pixel shows the background taken from
  // the palette's Window colour.
  expectColor(image.pixelColor(590 * 2, 4), QColor(10, 10, 10));
  const auto* headline = labelWithText(notFound, "We could not find that section.");
  // The headline has to follow the palette set on the view instead of keeping a fixed text colour.
  expectColor(headline->palette().color(QPalette::WindowText), QColor(235, 235, 235));
  EXPECT_EQ(headline->geometry().left(), 24);
}

TEST(ReferenceTypeBadge, DrawsTheNumeralRingOrNothing) {
  ReferenceTypeBadge important("important", true);
  important.resize(important.sizeHint());
  EXPECT_EQ(important.size(), QSize(20, 20));
  const QImage image = render(important);
  // The point lies at the middle of the top edge, where the ring passes. Its thin, smoothed line
  // blends with what is around it, hence the wide tolerance.
  expectColor(image.pixelColor(20, 1), ZelvoraPalette::amber().light, 40);
  EXPECT_EQ(ReferenceTypeBadge("important", false).sizeHint(), QSize(25, 25));
  // Types are matched with their case: "Critical" is not recognised, so the badge asks for no
  // space at all.
  EXPECT_EQ(ReferenceTypeBadge("Critical", true).sizeHint(), QSize(0, 0));
  EXPECT_EQ(important.accessibleName(), "important");
}

}  // namespace
}  // namespace learning_views_tests
