/*
 * Checks the views and helpers around a Markov chain canvas: the starting distribution's layout
 * and pulse, the node inspector, the probability grid, the simulate icon, the tap discs, the rapid
 * edge panel and the canvas colours. Pure functions are tested with worked numbers, widgets by
 * their geometry, pixels, clicks and accessible names after they are shown. Chain coordinates grow
 * upwards and widget coordinates downwards, so placements flip y. Time in the pulse test comes
 * from a manual clock that moves only when the test moves it, and settings go to a temporary file.
 */
#include "ChainPanels/ChainCanvasStyle.hpp"
#include "ChainPanels/MarkovChainInspectorActionRow.hpp"
#include "ChainPanels/MarkovChainNodeInspectorContent.hpp"
#include "ChainPanels/MarkovChainNodeTapTargets.hpp"
#include "ChainPanels/MarkovChainOutgoingEdgeRow.hpp"
#include "ChainPanels/MarkovChainProbabilityGrid.hpp"
#include "ChainPanels/MarkovChainSimulateIcon.hpp"
#include "ChainPanels/ZelvoraRapidEdgePanel.hpp"
#include "ChainPanels/ZelvoraRapidEdgeSourceLabel.hpp"
#include "ChainPanels/ZelvoraStartingDistributionAttention.hpp"
#include "ChainPanels/ZelvoraStartingDistributionLayout.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Library/CanvasColorFromHex.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/ManualFrameClock.hpp"

#include <QAccessible>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zelvora_chain_tool_views_tests {
namespace {

using zelvora::ChainStartingDraft;

// An entry with only its numerator set; its other fields keep their defaults.
ChainStartingDraft::Entry entry(const std::string& numerator) {
  ChainStartingDraft::Entry entry;
  entry.numerator = numerator;
  return entry;
}

// Neighbouring zeros become one part that carries their count and no entry, while another number
// is a part with its entry. So 1, 0, 0, 3, 0 gives four parts: 1, two zeros, 3, one zero.
TEST(ZelvoraStartingDistributionLayout, CollapsesRunsOfZeros) {
  using ZelvoraStartingDistributionLayout::vectorParts;
  EXPECT_TRUE(vectorParts({}).empty());
  const auto fives = vectorParts({entry("0"), entry("0"), entry("0"), entry("0"), entry("0")});
  ASSERT_EQ(fives.size(), 1u);
  EXPECT_EQ(fives[0].zeros, 5);
  const auto mixed = vectorParts({entry("1"), entry("0"), entry("0"), entry("3"), entry("0")});
  ASSERT_EQ(mixed.size(), 4u);
  EXPECT_EQ(mixed[0].entry->numerator, "1");
  EXPECT_EQ(mixed[1].zeros, 2);
  EXPECT_EQ(mixed[2].entry->numerator, "3");
  EXPECT_FALSE(mixed[3].entry);
  // A single zero is a run too, of length 1, and is not passed on as an entry.
  EXPECT_EQ(mixed[3].zeros, 1);
}

// The stage is the window less a margin, at most 920 by 620. Up to a width of 900 the margin
// across is 48 (800 - 48 = 752), above it 96 (901 - 96 = 805), so the stage gets narrower as the
// window passes 900. The margin down is 96 in the case below the cap: 600 - 96 = 504.
TEST(ZelvoraStartingDistributionLayout, StageSizeAndCardPlacement) {
  using namespace ZelvoraStartingDistributionLayout;
  EXPECT_EQ(stageSize({1200, 800}), QSizeF(920, 620));
  EXPECT_EQ(stageSize({800, 600}), QSizeF(752, 504));
  EXPECT_EQ(stageSize({900, 800}).width(), 852);
  EXPECT_EQ(stageSize({901, 800}).width(), 805);

  // Placements are the centre of the card, not its corner: a card 300 wide against the left edge
  // has x = 150.
  const ChainBounds bounds{0, 0, 10, 10};
  const QSizeF card(300, 100);
  // Without an anchor: against the left edge, vertically centred.
  EXPECT_EQ(panelPlacement(std::nullopt, bounds, 0.33, card, {1000, 500}), QPointF(150, 250));
  // A canvas of 200 is narrower than the card, which is then centred at 100 and overhangs by 50 on
  // each side.
  EXPECT_EQ(panelPlacement(std::nullopt, bounds, 0.33, card, {200, 500}), QPointF(100, 250));
  // An invalid viewport falls back the same way.
  EXPECT_EQ(panelPlacement(ChainCanvasSnapshot::Node{"a", "A", 5, 5}, ChainBounds{0, 0, 0, 10}, 0.33, card, {1000, 500}),
            QPointF(150, 250));
  // Canvas 500 by 500 over 10 by 10: scale 50. A node near the top gets the card below it.
  const QSizeF canvas(500, 500);
  // The node's y is (10 - 9.5) × 50 = 25, too near the top for a card of 100 above it. Below it,
  // add the radius 0.33 × 50 = 16.5, a gap of 14 and half the card, 50: 105.5.
  const QPointF below = panelPlacement(ChainCanvasSnapshot::Node{"a", "A", 5, 9.5}, bounds, 0.33, card, canvas);
  EXPECT_DOUBLE_EQ(below.y(), 25 + 16.5 + 14 + 50);
  // At y = 400 there is room above, which is where the card goes: its top is at 400 - 16.5 - 14 -
  // 100 = 269.5 and its centre 50 lower, at 319.5.
  const QPointF above = panelPlacement(ChainCanvasSnapshot::Node{"a", "A", 5, 2}, bounds, 0.33, card, canvas);
  EXPECT_DOUBLE_EQ(above.y(), 400 - 16.5 - 100 - 14 + 50);
  // Nodes on the side edges would centre the card on the edge; it is held inside the canvas
  // instead, half its width from either side.
  EXPECT_EQ(panelPlacement(ChainCanvasSnapshot::Node{"a", "A", 0, 5}, bounds, 0.33, card, canvas).x(), 150);
  EXPECT_EQ(panelPlacement(ChainCanvasSnapshot::Node{"a", "A", 10, 5}, bounds, 0.33, card, canvas).x(), 500 - 150);
}

// A pulse starts when the trigger differs from the one before, here 0 to 1. It peaks at 1 after
// 0.2 seconds and is back at 0 after 0.55.
TEST(ZelvoraStartingDistributionAttention, PulsesOnEachTriggerChange) {
  auto clock = std::make_shared<ManualFrameClock>();
  ZelvoraStartingDistributionAttention pulse(new QPushButton("Apply"), 0, false, false, nullptr, clock);
  EXPECT_EQ(pulse.value(), 0);
  pulse.setTrigger(1);
  clock->now += 0.2;
  EXPECT_DOUBLE_EQ(pulse.value(), 1);
  EXPECT_DOUBLE_EQ(pulse.contentScale(), 1.025);
  // Reduced motion stills only the scale. The value stays at its peak and runs on to its end, so
  // whatever else reads it still pulses.
  pulse.setReduceMotion(true);
  EXPECT_EQ(pulse.contentScale(), 1);
  EXPECT_DOUBLE_EQ(pulse.value(), 1);
  clock->now += 0.35;
  EXPECT_EQ(pulse.value(), 0);
  // The curve takes the seconds since the trigger: already above 0.4 halfway up the rise, nearly
  // gone shortly before the end.
  EXPECT_GT(ZelvoraStartingDistributionAttention::pulse(0.1), 0.4);
  EXPECT_LT(ZelvoraStartingDistributionAttention::pulse(0.5), 0.1);
}

// Each action is as wide as the widest: 3 × 90 + 2 × 10 = 290, and back again (290 - 20) / 3 = 90.
// A width of 15 does not even hold the gaps and gives 0, not a negative width. No actions need no
// width and no gap.
TEST(MarkovChainInspectorActionRow, GivesEveryActionTheWidestWidth) {
  EXPECT_EQ(MarkovChainInspectorActionRow::idealWidth({40, 90, 60}, 10), 290);
  EXPECT_EQ(MarkovChainInspectorActionRow::cellWidth(290, 3, 10), 90);
  EXPECT_EQ(MarkovChainInspectorActionRow::cellWidth(15, 3, 10), 0);
  EXPECT_EQ(MarkovChainInspectorActionRow::idealWidth({}, 10), 0);

  // Filled by the content's last function, so the test can measure the very buttons the row lays
  // out.
  std::vector<QWidget*> actions;
  MarkovChainNodeInspectorContent content(
      "State A", true, false, [] { return new QLabel("name"); }, [] { return new QLabel("uniform"); },
      [] { return new QLabel("rows"); },
      [&] {
        actions = {new QPushButton("Delete"), new QPushButton("Set as start state")};
        return actions;
      });
  content.resize(400, 300);
  content.show();
  EXPECT_EQ(actions[0]->width(), actions[1]->width());
  // QRect::right() is the last column inside, so 399 is flush with the edge of a width of 400.
  EXPECT_EQ(actions[1]->geometry().right(), 399);
  // Without a title the column starts with the caption.
  EXPECT_EQ(content.findChildren<QLabel*>().at(0)->text().toUpper(), "NAME");

  MarkovChainOutgoingEdgeRow obstructed(true, [] { return new QLabel("B"); }, [] { return new QLabel("1/2"); },
                                        [] { return new QPushButton; });
  obstructed.resize(300, 30);
  obstructed.show();
  // The warning exists only in an obstructed row; a clear row returns null, so callers must check
  // before they use it.
  ASSERT_NE(obstructed.warning(), nullptr);
  EXPECT_EQ(obstructed.warning()->accessibleName(), "Straight preference currently obstructed.");
  MarkovChainOutgoingEdgeRow clear(false, [] { return new QLabel("B"); }, [] { return new QLabel("1/2"); },
                                   [] { return new QPushButton; });
  EXPECT_EQ(clear.warning(), nullptr);
}

// The position is the part from the last " (" on. The third title has brackets in its name too:
// only " (-3.5, 2)" must survive there, while " (c)" may go with the cut name. The title of 100000
// letters shows that the cut does not depend on a name of reasonable length.
TEST(MarkovChainNodeInspectorContent, ALongNameIsCutBeforeItsPositionWhichStaysInSight) {
  struct Case {
    QString title;
    bool cut;
  };
  for (const Case& test : {Case{"State A (1, 2)", false}, Case{QString(100000, u'a') + " (1, 2)", true},
                           Case{QString(400, u'b') + " (c) (-3.5, 2)", true}}) {
    MarkovChainNodeInspectorContent content(
        test.title, true, true, [] { return new QLabel("name"); }, [] { return new QLabel("uniform"); },
        [] { return new QLabel("rows"); }, [] { return std::vector<QWidget*>{new QPushButton("Delete")}; });
    content.setFixedWidth(260);
    content.show();
    // The title is fitted to the width of 260 it is given, so the layout has to run before the
    // text is read.
    QCoreApplication::processEvents();
    auto* heading = content.findChildren<QLabel*>().at(0);
    // Only the first 20 letters go into the messages, or a failure would print the whole long
    // title.
    const std::string label = test.title.left(20).toStdString();
    EXPECT_LE(heading->geometry().right(), content.width() - 1) << label;
    // The text as set must fit its label, which shows that it was shortened and not merely clipped
    // when painted.
    EXPECT_LE(heading->fontMetrics().horizontalAdvance(heading->text()), heading->width()) << label;
    const QString position = test.title.mid(test.title.lastIndexOf(" ("));
    EXPECT_TRUE(heading->text().endsWith(position)) << label << ": " << heading->text().right(30).toStdString();
    if (test.cut) {
      EXPECT_TRUE(heading->text().contains(QChar(0x2026))) << label;
      // The screen reader gets a short name as well, not the 100000 letters.
      EXPECT_LT(QAccessible::queryAccessibleInterface(heading)->text(QAccessible::Name).size(), 100) << label;
    } else {
      EXPECT_EQ(heading->text(), test.title);
    }
  }
}

// The grid has six half columns and a cell spans two of them, which lets a short row sit in the
// middle: three cells start at 0, 2 and 4, two at 1 and 3, one at 2. Seven cells fill rows of 3, 3
// and 1, so the last is in row 2 at column 2.
TEST(MarkovChainProbabilityGrid, CentresAShortLastRow) {
  EXPECT_EQ(MarkovChainProbabilityGrid::rowColumns(3), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(MarkovChainProbabilityGrid::rowColumns(2), (std::vector<int>{1, 3}));
  EXPECT_EQ(MarkovChainProbabilityGrid::rowColumns(1), (std::vector<int>{2}));
  MarkovChainProbabilityGrid grid(7, [](int index) { return new QLabel(QString::number(index)); });
  EXPECT_EQ(grid.grid()->rowCount(), 3);
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid.grid()->getItemPosition(6, &row, &column, &rowSpan, &columnSpan);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(columnSpan, 2);
}

// Progress is held between 0 and 1, so -1 and 2 give the two ends of the arc. Halfway the walker
// is above both states: its y is below 5 against their 11.
TEST(MarkovChainSimulateIcon, TheWalkerTravelsAlongTheUpperArc) {
  EXPECT_EQ(MarkovChainSimulateIcon::walkerPoint(0), QPointF(7, 11));
  EXPECT_EQ(MarkovChainSimulateIcon::walkerPoint(-1), QPointF(7, 11));
  EXPECT_EQ(MarkovChainSimulateIcon::walkerPoint(1), QPointF(27, 11));
  EXPECT_EQ(MarkovChainSimulateIcon::walkerPoint(2), QPointF(27, 11));
  const QPointF middle = MarkovChainSimulateIcon::walkerPoint(0.5);
  EXPECT_NEAR(middle.x(), 17, 0.5);
  EXPECT_LT(middle.y(), 5);
  // The icon is drawn at 68 across, twice the width its points are given in, so the right state
  // moves from 27 to 54 while y stays at 11. The ring is looked for 5 above that.
  MarkovChainSimulateIcon icon(1);
  icon.resize(68, 22);
  const QImage image = icon.grab().toImage();
  // Stretched across: the ring around the right state at x = 54 (scale 2: 108).
  EXPECT_GT(image.pixelColor(108, 2 * (11 - 5)).alpha(), 0);
}

// Bounds without width, or a canvas without width, have no scale and give no targets at all.
TEST(MarkovChainNodeTapTargets, OneDiscPerStateWhereTheCanvasDrawsIt) {
  ChainCanvasSnapshot snapshot;
  snapshot.nodeRadius = 0.33;
  snapshot.nodes = {{"a", "A", 0, 0}, {"b", "B", 2, 0}};
  EXPECT_TRUE(MarkovChainNodeTapTargets::targets(snapshot, ChainBounds{0, 0, 0, 1}, {100, 100}).empty());
  EXPECT_TRUE(MarkovChainNodeTapTargets::targets(snapshot, ChainBounds{-1, -1, 3, 1}, {0, 100}).empty());
  std::vector<std::string> taps;
  // The third argument is the selected state, whose button is shown as checked. Clicks reach the
  // caller as state ids.
  MarkovChainNodeTapTargets overlay(snapshot, ChainBounds{-1, -1, 3, 1}, std::string("b"), [&](const std::string& id) { taps.push_back(id); });
  overlay.resize(400, 200);
  overlay.show();
  ASSERT_EQ(overlay.buttons().size(), 2u);
  // Scale 100: state a at (100, 100), a disc of (0.66 + 0.055) × 100.
  const QRect disc = overlay.buttons()[0]->geometry();
  EXPECT_NEAR(QRectF(disc).center().x(), 100, 0.5);
  EXPECT_NEAR(QRectF(disc).center().y(), 100, 0.5);
  // The disc's diameter is 71.5 while a widget's size is whole pixels, hence the tolerance of 1.
  EXPECT_NEAR(disc.width(), 71.5, 1);
  QTest::mouseClick(overlay.buttons()[0], Qt::LeftButton, {}, QPoint(disc.width() / 2, disc.height() / 2));
  // The corner of the button's square is outside its disc: (1, 1) is about 49 from the centre, the
  // radius about 36. Only the click in the middle counts, so taps holds a single "a".
  QTest::mouseClick(overlay.buttons()[0], Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(taps, std::vector<std::string>{"a"});
  EXPECT_EQ(overlay.buttons()[0]->accessibleName(), "A");
  EXPECT_TRUE(overlay.buttons()[1]->isChecked());
  EXPECT_FALSE(overlay.buttons()[0]->isChecked());
}

// The panel sizes itself, and a long error must not stretch it. An empty error makes no line at
// all, so errorLine() is null then.
TEST(ZelvoraRapidEdgePanel, KeepsItsSizeAndColoursTheBadge) {
  ZelvoraRapidEdgePanel panel("A long error text that goes on and on about the edge that could not be drawn",
                              [] { return new ZelvoraRapidEdgeSourceLabel("A", true); }, [] { return new QPushButton("x"); });
  EXPECT_EQ(panel.size(), QSize(164, 158));
  ASSERT_NE(panel.errorLine(), nullptr);
  ZelvoraRapidEdgePanel quiet("", [] { return new QLabel("_"); }, [] { return new QPushButton("x"); });
  EXPECT_EQ(quiet.errorLine(), nullptr);
  // The flag picks the colour: accent when set, plain ink when not.
  EXPECT_EQ(ZelvoraRapidEdgeSourceLabel("A", true).color(), ZelvoraPalette::accent().light);
  EXPECT_EQ(ZelvoraRapidEdgeSourceLabel("A", false).color(), ZelvoraPalette::ink().light);
}

// The digits are read in pairs, 1A = 26, 2B = 43 and 3C = 60, each over 255 and in either case,
// with an alpha of 1. The last but one refused text has six characters after the hash but one is a
// plus sign, which a general number parser would take.
TEST(CanvasColorFromHex, ReadsOnlyHashAndSixDigits) {
  const CanvasColor expected{26 / 255.0, 43 / 255.0, 60 / 255.0, 1};
  EXPECT_EQ(canvasColorFromHex("#1A2B3C"), expected);
  EXPECT_EQ(canvasColorFromHex("#1a2b3c"), expected);
  for (const char* text : {"1A2B3C", "#1A2B3", "#1A2B3C4", "#1A2B3G", "#+1A2B3", ""}) EXPECT_EQ(canvasColorFromHex(text), std::nullopt) << text;
}

TEST(ChainCanvasStyle, LaysTheChosenColoursOverTheBase) {
  // Declared before the settings so that it outlives them: they may still write their file when
  // they are destroyed.
  QTemporaryDir folder;
  QSettings settings(folder.filePath("defaults.ini"), QSettings::IniFormat);
  auto tools = std::make_shared<zelvora::ChainWorkspaceTools>(zelvora::testing::fixedWidth);
  zelvora::ChainWorkspaceViewPreferencesSnapshot snapshot;
  zelvora::ChainWorkspaceViewPreferences empty(tools, settings, "a", snapshot);
  NativeChainCanvasStyle base;
  base.text = {0.1, 0.1, 0.1, 1};
  EXPECT_EQ(chainCanvasStyle(empty, base), base);
  snapshot.nodeColor = "#ff0000";
  // One digit short, so it cannot be read as a colour: the text keeps the base's colour and only
  // the node's changes.
  snapshot.textColor = "#12345";
  zelvora::ChainWorkspaceViewPreferences red(tools, settings, "b", snapshot);
  NativeChainCanvasStyle expected = base;
  expected.node = CanvasColor{1, 0, 0, 1};
  EXPECT_EQ(chainCanvasStyle(red, base), expected);
}

}  // namespace
}  // namespace zelvora_chain_tool_views_tests
