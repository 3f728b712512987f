// The graphs workspace as a new user meets it: reached by the heading word of the chain sidebar,
// its starter graph drawn at the size of its canvas, a click on a node bringing the node's
// inspector (and a click on another node that node's), and the window's title following the
// workspace.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "support/AcceptanceFixture.hpp"

namespace GraphsWorkspaceAcceptanceTests {

using namespace zelvora::acceptance;
using ScreenMeasure::changedShare;
using ScreenMeasure::inkBox;

class GraphsWorkspaceAcceptance : public AcceptanceFixture {
 protected:
  void switchToGraphs();
};

// The canvas of the default window, right of the sidebar, below the summary and above the buttons.
constexpr QRect graphsCanvas{450, 150, 650, 490};
// The graphs sidebar's Save Graph button.
constexpr QPoint saveGraph{40, 290};
// Nodes A and D of the starter graph (A, B, C in a row above D) once the graph is fitted to its
// canvas.
constexpr QPoint starterNodeA{680, 343};
constexpr QPoint starterNodeD{790, 452};
// Where the inspectors of A and D lie: left of A, and below and right of D.
constexpr QRect inspectorOfA{390, 230, 258, 228};
constexpr QRect inspectorOfD{800, 480, 270, 230};
// A blank place of the heading of D's card, right of its title, and a drag up and to the left.
constexpr QPoint blankOfInspectorOfD{1000, 510};
constexpr QPoint inspectorDrag{-300, -250};
// The sidebar's source editor; the builder's Complete Graph card, that card's title and its page's
// red Generate button, some 90 points wide; below the button's white word.
constexpr QPoint sourceEditor{180, 650};
constexpr QPoint builderCompleteGraph{474, 290};
constexpr QRect builderCompleteGraphTitle{372, 340, 110, 18};
constexpr QPoint builderGenerate{599, 486};
constexpr QPoint alongTheGenerateButton{36, 0};
constexpr QPoint belowTheGenerateWord{599, 496};
// The page of a builder card, left of its number field.
constexpr QRect builderPageButItsField{340, 130, 420, 540};

void GraphsWorkspaceAcceptance::switchToGraphs() {
  click(ChainSpot::heading);
  // Only a window not found stops the switch, not a failed check of an earlier step.
  ASSERT_NE(window(graphsTitle).id, 0u);
  // The graphs sidebar is up once its red Save Graph button, lower than Save Chain, is drawn.
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(saveGraph)); }, 60s))
      << "the graphs sidebar never appeared";
  // A frame of the test build's workspace switch can take most of a second.
  ASSERT_TRUE(waitForStillScreen(60s, 1000ms)) << "the switch to graphs never ended";
}

TEST_P(GraphsWorkspaceAcceptance, TheHeadingWordSwitchesToGraphsDrawnAtTheCanvasSizeAndANodeShowsItsInspector) {
  switchToGraphs();
  if (HasFatalFailure()) return;
  // The starter graph spans a good part of its canvas (its four nodes some 250 points across), not a
  // speck fitted at the size the canvas had while it was built.
  EXPECT_GT(inkBox(shot(), graphsCanvas, 100).width(), 180) << "the graph is drawn as a speck";
  // The card of the node clicked next takes the place of the first one's (no card used to come).
  const QImage before = shot();
  click(starterNodeA);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, inspectorOfA) > 0.03; }))
      << "no inspector card beside A";
  click(starterNodeD);
  EXPECT_TRUE(waitForScreen([&](const QImage& image) {
    return changedShare(before, image, inspectorOfD) > 0.1 && changedShare(before, image, inspectorOfA) < 0.01;
  })) << "clicking D after A showed no card beside D in place of A's";
  // D's card dragged by a blank place of its heading follows the pointer (it jumped to the canvas's
  // top left corner and stayed there).
  desktop().drag(onScreen(blankOfInspectorOfD), onScreen(blankOfInspectorOfD + inspectorDrag));
  EXPECT_TRUE(waitForScreen([&](const QImage& image) {
    return changedShare(before, image, inspectorOfD) < 0.01 && changedShare(before, image, inspectorOfD.translated(inspectorDrag)) > 0.1;
  })) << "D's card did not follow the drag";
  quitCleanly(Warnings::unchecked);
}

// The inspector of an edge leaves the edge and its two ends in sight, beside them where the canvas
// has room (it lay right of the edge's middle, over the edge, its far end and the node below); a
// node's inspector near the top right leaves the toolbar's buttons in sight (it lay over them).
TEST_P(GraphsWorkspaceAcceptance, TheInspectorLeavesTheSelectedEdgeItsEndsAndTheToolbarInSight) {
  // The edge A–B of the starter graph, and a grid point up right, where a click adds a node that
  // the view, fitted anew, then draws at `addedNode`.
  constexpr QPoint starterNodeB{790, 343};
  constexpr QPoint middleOfAB{735, 343};
  constexpr QPoint upRightGridPoint{1010, 123};
  constexpr QPoint addedNode{953, 234};
  // Clear, Export, the settings, Fit and the colours buttons; the whole canvas.
  constexpr QRect toolbar{1040, 10, 152, 122};
  constexpr QRect canvas{380, 0, 820, 800};
  const auto around = [](QPoint centre) { return QRect(centre - QPoint(26, 26), QSize(53, 53)); };
  // A card has come over the canvas: its words and fields change a region of a card's size.
  const auto cardShown = [&](const QImage& before, const QImage& image) {
    const QRect changed = ScreenMeasure::changedBox(before, image, canvas);
    return changed.width() > 150 && changed.height() > 120;
  };
  // A node as drawn: its ring's extent, the same before and after.
  const auto expectInSight = [&](const QImage& before, const QImage& after, QPoint node, const char* what) {
    const QRect was = inkBox(before, around(node)), is = inkBox(after, around(node));
    EXPECT_FALSE(was.isEmpty()) << what << " is not where the case expects it";
    EXPECT_LE((was.topLeft() - is.topLeft()).manhattanLength() + (was.bottomRight() - is.bottomRight()).manhattanLength(), 4)
        << what << " is covered";
  };
  // A click on `place`, and the screen once its card has come and stood still.
  const auto cardFor = [&](const QImage& before, QPoint place, const char* what, QImage& shown) {
    click(place);
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return cardShown(before, image); })) << "no inspector for " << what;
    ASSERT_TRUE(waitForStillScreen());
    shown = shot();
  };
  switchToGraphs();
  if (HasFatalFailure()) return;
  const QImage before = shot();
  QImage edgeShown;
  cardFor(before, middleOfAB, "the edge A–B", edgeShown);
  if (HasFatalFailure()) return;
  expectInSight(before, edgeShown, starterNodeA, "A");
  expectInSight(before, edgeShown, starterNodeB, "B");
  EXPECT_GT(ScreenMeasure::darkShare(edgeShown, QRect(middleOfAB - QPoint(20, 3), QSize(40, 7)), 160), 0.2)
      << "the middle of the edge is covered";

  desktop().key("Escape");
  click(upRightGridPoint);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return !inkBox(image, around(addedNode)).isEmpty(); }))
      << "no node added up right";
  ASSERT_TRUE(waitForStillScreen());
  const QImage added = shot();
  QImage nodeShown;
  cardFor(added, addedNode, "the added node", nodeShown);
  if (HasFatalFailure()) return;
  EXPECT_LT(changedShare(added, nodeShown, toolbar), 0.01) << "the inspector covers the toolbar";
  expectInSight(added, nodeShown, addedNode, "the added node");
  quitCleanly(Warnings::unchecked);
}

// The source editor takes what is typed into it right after the switch to graphs and right after the
// builder generated a graph and closed: both used to leave it focused and outlined but deaf to keys
// and Ctrl+A, while Ctrl+Return re-applied the old text.
TEST_P(GraphsWorkspaceAcceptance, TheSourceEditorTakesTypingAfterTheSwitchAndAfterTheBuilderGenerated) {
  switchToGraphs();
  if (HasFatalFailure()) return;
  click(sourceEditor);
  desktop().key("ctrl+a");
  desktop().type("undirected\ncartesian\nnode Typed 0 0\nnode B 2 0\nedge Typed B");
  desktop().key("ctrl+Return");
  click(ChainSpot::builder);
  // The catalogue is up once the Complete Graph card's title is drawn and the dialog has landed.
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return !inkBox(image, builderCompleteGraphTitle).isEmpty(); }, 60s))
      << "the builder never showed its catalogue";
  ASSERT_TRUE(waitForStillScreen()) << "the builder never landed";
  click(builderCompleteGraph);
  // The card's page is up once its Generate button is drawn in its place, red across its width, and
  // the page has landed (all but its field, whose caret blinks).
  ASSERT_TRUE(waitForScreen(
      [](const QImage& image) {
        return ScreenMeasure::isReddish(image.pixel(builderGenerate - alongTheGenerateButton)) &&
               ScreenMeasure::isReddish(image.pixel(belowTheGenerateWord)) &&
               ScreenMeasure::isReddish(image.pixel(builderGenerate + alongTheGenerateButton));
      },
      60s))
      << "the Complete Graph card opened no page with its Generate button";
  ASSERT_TRUE(waitForStillArea(builderPageButItsField, 60s, 1000ms)) << "the Complete Graph page never landed";
  click(builderGenerate);
  // Gone once its Generate button is, and the workspace has come back (a loaded test build may take
  // most of a second a frame).
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return !ScreenMeasure::isReddish(image.pixel(belowTheGenerateWord)); }, 60s))
      << "the builder never closed";
  ASSERT_TRUE(waitForStillScreen(60s, 1000ms)) << "the builder never closed";
  // The workspace takes clicks again once the builder's fade has settled, when its Save Graph
  // button is drawn enabled. Until then a click on the editor is not taken and the keys go to the
  // Builder button, which has the focus back: a slowed program can stand still for a second before.
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(saveGraph)); }, 60s))
      << "the workspace stayed blocked after the builder closed";
  click(sourceEditor);
  desktop().key("ctrl+End");
  desktop().type("\nnode Later 0 2");
  desktop().key("ctrl+Return");
  desktop().settle();
  ASSERT_NO_FATAL_FAILURE(quitCleanly(Warnings::unchecked));
  const std::optional<QString> draft = program().storedFile("GraphsWorkspaceDraft.json");
  ASSERT_TRUE(draft.has_value()) << "no graphs draft after Ctrl+Q";
  EXPECT_TRUE(draft->contains("Typed")) << "what was typed after the switch never reached the graph";
  EXPECT_TRUE(draft->contains("Later")) << "what was typed after the builder generated never reached the graph";
}

// Longer sessions through the panels: on the desktop without a window manager only.
class GraphsWorkspaceSessionAcceptance : public GraphsWorkspaceAcceptance {};

// Also on weston, natively and through its XWayland, where the window system places windows its
// own way.
class GraphsWorkspaceEveryDesktopAcceptance : public GraphsWorkspaceAcceptance {};

// The graphs workspace is reached with Rapid Edge's "Source node" panel open in the chain workspace,
// and left for it at the end: the switch back draws the chain workspace's picture with the panel in
// it without a painter warning (the picture's veil used to hold the device's painter while the
// panel's own fade began a second one, and Qt warned).
TEST_P(GraphsWorkspaceEveryDesktopAcceptance, EveryPanelOpensOverTheStageBlurredInPlace) {
  // The panel's title and the top of its circle, in ink.
  constexpr QRect sourceNodePanel{1035, 655, 140, 85};
  click(ChainSpot::rapidEdge);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return inkBox(image, sourceNodePanel, 160).height() > 40; }))
      << "Rapid Edge showed no Source node panel";
  switchToGraphs();
  if (HasFatalFailure()) return;
  // The left of the sidebar, which no panel covers, Save Graph and the start of the text editor.
  const ModalBackdrop backdrop{{0, 0, 130, 330}, saveGraph, {30, 590, 100, 130}};
  const struct {
    const char* panel;
    QPoint opener;
  } panels[] = {{"clear", ChainSpot::clear},       {"export", ChainSpot::exportButton}, {"library", QPoint(264, 296)},
                {"save", QPoint(60, 290)},          {"builder", ChainSpot::builder},     {"calculate", QPoint(438, 769)}};
  for (const auto& entry : panels) {
    SCOPED_TRACE(entry.panel);
    expectModalOverWorkspaceInPlace(entry.opener, backdrop);
    if (HasFatalFailure()) return;
  }

  // Back to the chain workspace, its panel still open, and no painter warning on the way.
  click(ChainSpot::heading);
  ASSERT_NE(window(chainTitle).id, 0u);
  EXPECT_TRUE(waitForScreen([&](const QImage& image) {
    return ScreenMeasure::isReddish(image.pixel(ChainSpot::saveChain)) && inkBox(image, sourceNodePanel, 160).height() > 40;
  }, 60s)) << "the chain workspace came back without its Source node panel";
  EXPECT_TRUE(program().qtWarnings().isEmpty()) << program().qtWarnings().join('\n').toStdString();
}

// Clear, Confirm and Ctrl+Z bring a graph away from the grid's origin back as it was drawn, where its
// clicks are read: it came back drawn where the fit to the empty graph had moved the picture, while
// clicks were read where it lies, so a click on a node as drawn added a node there.
TEST_P(GraphsWorkspaceSessionAcceptance, AnUndoneClearDrawsTheGraphWhereItsClicksAreRead) {
  // The graph fitted to the canvas: S5 at the right of its top row; the clear confirmation's button.
  constexpr QPoint nodeS5{899, 343};
  constexpr QPoint confirmClear{647, 420};
  switchToGraphs();
  if (HasFatalFailure()) return;
  click(sourceEditor);
  desktop().key("ctrl+a");
  desktop().type("undirected\ncartesian\nnode S1 2 1\nnode S2 4 1\nnode S3 6 1\nnode S4 4 3\nnode S5 6 3\n"
                 "edge S1 S2\nedge S2 S3\nedge S2 S4\nedge S4 S5");
  desktop().key("ctrl+Return");
  desktop().movePointer(onScreen(ChainSpot::blankCanvas));
  ASSERT_TRUE(waitForStillScreen(60s, 1000ms));
  const QImage before = shot();
  ASSERT_FALSE(inkBox(before, QRect(nodeS5 - QPoint(4, 4), QSize(9, 9))).isEmpty()) << "S5 is not where the case expects it";

  click(ChainSpot::clear);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(confirmClear)); }))
      << "Clear asked for no confirmation";
  ASSERT_TRUE(waitForStillScreen());
  click(confirmClear);
  desktop().movePointer(onScreen(ChainSpot::blankCanvas));
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return inkBox(image, graphsCanvas, 100).isEmpty(); }, 30s))
      << "Confirm left the graph drawn";
  ASSERT_TRUE(waitForStillScreen(60s, 1000ms));
  desktop().key("ctrl+z");
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, graphsCanvas) < 0.002; }))
      << "the undone graph is drawn away from its place";
  quitCleanly(Warnings::none);
}

// The theme as a new user first changes it, through both workspaces: in the light theme the save
// sheet's rounded corners show the dimmed workspace behind them (its card's shadow used to fill them
// grey) and the open "Light" chip shows none of the Builder's badge, which reaches up beside it; once
// Dark is picked, both sidebars, the text typed into their Name fields and the chosen graph settings
// are drawn dark with light text (the sidebars stayed white under near-white text, and the chosen
// settings were near-black on light), and so is the export sheet's format list. Back in the light
// theme through the graphs workspace's own chips, its save sheet shows its corners too.
TEST_P(GraphsWorkspaceSessionAcceptance, TheDarkThemeReachesBothSidebarsAndSettingsAndTheSheetsAndChipsShowWhole) {
  // The save sheets' card (both workspaces place it alike), the "Light" chip of the open theme
  // picker and where the chain's Dark chip lies; the graphs workspace's Name field; and the chosen
  // "Off" of the graph settings' canvas frame.
  constexpr QRect saveSheet{320, 171, 560, 457};
  constexpr QRect lightChip{443, 670, 70, 28};
  constexpr QPoint lightChipCentre{478, 684};
  constexpr QPoint darkChip{555, 684};
  constexpr QPoint graphsNameField{150, 252};
  constexpr QRect graphsNameFieldText{80, 238, 140, 24};
  constexpr QRect chosenCanvasFrameOff{1010, 161, 30, 20};
  const QRect sidebar(0, 0, 380, 800);
  const QRect canvas(380, 0, 820, 800);
  using ScreenMeasure::lightLines;
  using ScreenMeasure::meanLuminance;

  // Each corner of the card, where its rounding leaves the backdrop, against the backdrop just
  // beside the card: how far its grey strays from it.
  const struct {
    const char* corner;
    QPoint inside;
    QPoint beside;
  } corners[] = {{"top left", saveSheet.topLeft(), saveSheet.topLeft() - QPoint(4, 0)},
                 {"top right", saveSheet.topRight(), saveSheet.topRight() + QPoint(4, 0)},
                 {"bottom left", saveSheet.bottomLeft(), saveSheet.bottomLeft() - QPoint(4, 0)},
                 {"bottom right", saveSheet.bottomRight(), saveSheet.bottomRight() + QPoint(4, 0)}};
  const auto cornerStray = [](const QImage& image, const auto& corner) {
    return std::abs(qGray(image.pixel(corner.inside)) - qGray(image.pixel(corner.beside)));
  };
  const auto expectSheetCornersShowTheBackdrop = [&](QPoint opener, const char* sheet) {
    SCOPED_TRACE(sheet);
    desktop().movePointer(onScreen(ChainSpot::blankCanvas));
    desktop().settle();
    const QImage before = shot();
    click(opener);
    // Checked once the card has come in whole: white inside its bottom left corner.
    const QPoint insideTheCard = saveSheet.bottomLeft() + QPoint(16, -16);
    const bool cornersClear = waitForScreen([&](const QImage& image) {
      if (qGray(image.pixel(insideTheCard)) < 245 || changedShare(before, image, sidebar) < 0.05) return false;
      return std::all_of(std::begin(corners), std::end(corners), [&](const auto& corner) { return cornerStray(image, corner) <= 6; });
    });
    if (!cornersClear) {
      const QImage open = shot();
      EXPECT_GE(qGray(open.pixel(insideTheCard)), 245) << "the sheet never came in whole";
      for (const auto& corner : corners)
        EXPECT_LE(cornerStray(open, corner), 6) << "the sheet's " << corner.corner << " corner is not the backdrop";
    }
    // Off the save button, which would stay lit under the pointer.
    desktop().movePointer(onScreen(ChainSpot::blankCanvas));
    ASSERT_TRUE(closeWithEscape(before, sidebar)) << "Escape left the save sheet";
  };
  // The theme chips opened: once the "Light" chip is drawn whole (white, its word in ink, in both
  // themes), it shows none of the badge's colour.
  const auto expectTheLightChipOverTheBadge = [&] {
    click(ChainSpot::theme);
    ASSERT_TRUE(waitForScreen([&](const QImage& image) {
      return qGray(image.pixel(lightChip.left() + 8, lightChip.center().y())) > 245 && inkBox(image, lightChip, 100).width() >= 24;
    })) << "no Light chip";
    EXPECT_EQ(ScreenMeasure::colouredShare(shot(), lightChip), 0) << "the Builder's badge lies over the Light chip";
  };
  // Dark, with light text: what `area` shows, the text in `text` within it.
  const auto expectLightTextOnDark = [&](const QRect& area, const QRect& text, const char* what) {
    EXPECT_TRUE(waitForScreen([&](const QImage& image) { return meanLuminance(image, area) < 80 && !lightLines(image, text).isEmpty(); }))
        << what << " is not light on dark: " << meanLuminance(shot(), area) << " mean luminance";
  };
  const auto expectChosenSettingsLightOnDark = [&] {
    const QImage before = shot();
    click(ChainSpot::settings);
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, ChainSpot::settingsMenu) > 0.08; }))
        << "the graph settings menu did not open";
    expectLightTextOnDark(ChainSpot::settingsMenu, chosenCanvasFrameOff, "the chosen graph setting");
    ASSERT_TRUE(closeWithEscape(before, ChainSpot::settingsMenu)) << "Escape left the graph settings open";
  };
  // What `opener` opens over the workspace, the pointer first on a blank place, once it covers
  // the sidebar; `before`, the workspace as it was.
  const auto openOverTheWorkspace = [&](QPoint opener, const char* what, QImage& before) {
    desktop().movePointer(onScreen(ChainSpot::blankCanvas));
    desktop().settle();
    before = shot();
    click(opener);
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, sidebar) > 0.05; }))
        << what << " did not open";
  };
  // A page of the chain Builder taller than its place, in the dark theme: a wheel turn over it
  // shows the scroll handle light on the dark page (the page had the style's ordinary bar, its
  // handle all but black on black).
  const auto expectTheBuilderPagesScrollHandleToStandOut = [&] {
    constexpr QPoint pathCard{474, 640};
    // Above the word of its Generate button, which moves by a bar's width with the style.
    constexpr QPoint pathGenerate{592, 540};
    constexpr QPoint overThePage{450, 520};
    // Right of the page's fields, where its scroll bar lies.
    constexpr QRect pageScrollBar{829, 222, 17, 432};
    constexpr QRect pathCardTop{355, 583, 240, 90};
    constexpr QRect aroundTheGenerateButton{530, 525, 130, 60};
    QImage before;
    openOverTheWorkspace(ChainSpot::builder, "the Builder", before);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForStillArea(pathCardTop)) << "the Builder never landed";
    click(pathCard);
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(pathGenerate)); }, 30s))
        << "the Path card opened no page with its Generate button";
    desktop().movePointer(onScreen(overThePage));
    ASSERT_TRUE(waitForStillArea(aroundTheGenerateButton)) << "the Path page never landed";
    desktop().click(onScreen(overThePage), 5);
    EXPECT_TRUE(waitForScreen([&](const QImage& image) {
      const QList<QRect> lines = lightLines(image, pageScrollBar, 90);
      return std::any_of(lines.begin(), lines.end(), [](const QRect& line) { return line.height() >= 40; });
    })) << "a wheel turn over the Builder's Path page showed no scroll handle standing out on the dark page";
    // Back to the catalogue, then closed.
    desktop().movePointer(onScreen(ChainSpot::blankCanvas));
    desktop().key("Escape");
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return !ScreenMeasure::isReddish(image.pixel(pathGenerate)); }))
        << "Escape left the Path page";
    ASSERT_TRUE(closeWithEscape(before, sidebar)) << "Escape left the Builder";
  };
  // The graphs Calculate catalogue in the dark theme: its first page's card titles are light on
  // the dark cards (they were near-black), and a click on the name of its second page in the rail
  // turns to that page, the rail's arrow beside the name (the pages lay over the rail and took its
  // clicks).
  const auto expectTheCatalogueLegibleAndPagedByItsRail = [&] {
    constexpr QPoint calculate{438, 769};
    constexpr QRect rail{20, 348, 140, 100};
    constexpr QPoint secondPageName{44, 385};
    constexpr QRect besideTheSecondPageName{6, 378, 16, 16};
    constexpr QRect cards{296, 312, 620, 176};
    constexpr QRect cardTitles{300, 448, 610, 22};
    QImage before;
    openOverTheWorkspace(calculate, "the Calculate catalogue", before);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return lightLines(image, rail).size() >= 4; }))
        << "the Calculate catalogue showed no rail of its pages";
    EXPECT_TRUE(waitForScreen([&](const QImage& image) { return !lightLines(image, cardTitles).isEmpty(); }))
        << "the catalogue's card titles are not light on its dark cards";
    ASSERT_TRUE(waitForStillArea(cards)) << "the Calculate catalogue never landed";
    const QImage firstPage = shot();
    click(secondPageName);
    EXPECT_TRUE(waitForScreen([&](const QImage& image) {
      return changedShare(firstPage, image, cards) > 0.02 && !lightLines(image, besideTheSecondPageName).isEmpty();
    })) << "a click on a page name in the catalogue's rail did not turn to that page";
    desktop().movePointer(onScreen(ChainSpot::blankCanvas));
    ASSERT_TRUE(closeWithEscape(before, sidebar)) << "Escape left the Calculate catalogue";
  };
  // The export sheet's check box in the dark theme: the outline of its box is seen on the dark
  // card (it was drawn all but black). Its left side is read, clear of the tick.
  const auto expectTheExportCheckBoxSeenOnDark = [&] {
    constexpr QRect includeMetadataBoxLeftSide{395, 501, 6, 22};
    QImage before;
    openOverTheWorkspace(ChainSpot::exportButton, "the export sheet", before);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(waitForScreen([&](const QImage& image) {
      const QList<QRect> outline = lightLines(image, includeMetadataBoxLeftSide, 80);
      return outline.size() == 1 && outline.front().height() >= 12;
    })) << "the Include metadata check box's outline is not seen on the dark sheet";
    desktop().movePointer(onScreen(ChainSpot::blankCanvas));
    ASSERT_TRUE(closeWithEscape(before, sidebar)) << "Escape left the export sheet";
  };

  expectSheetCornersShowTheBackdrop(ChainSpot::saveChain, "Save Chain");
  if (HasFatalFailure()) return;
  expectTheLightChipOverTheBadge();
  if (HasFatalFailure()) return;
  click(darkChip);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return meanLuminance(image, canvas) < 80; }))
      << "Dark did not darken the canvas";
  ASSERT_TRUE(waitForStillScreen());
  EXPECT_LT(meanLuminance(shot(), sidebar), 80) << "the chain sidebar stayed light";
  expectTheBuilderPagesScrollHandleToStandOut();
  if (HasFatalFailure()) return;
  click(ChainSpot::nameField);
  desktop().type("Walk");
  expectLightTextOnDark(ChainSpot::nameFieldText, ChainSpot::nameFieldText, "the chain's Name field");
  expectChosenSettingsLightOnDark();
  if (HasFatalFailure()) return;

  // The export sheet's format list, a window of its own: dark with light words in the dark theme
  // (it kept the system's light look, the sheet's own palette not reaching it).
  {
    constexpr QPoint formatMenu{598, 447};
    constexpr QRect formatList{405, 464, 380, 86};
    const QImage beforeSheet = shot();
    click(ChainSpot::exportButton);
    ASSERT_TRUE(waitForStillScreen()) << "the export sheet did not settle";
    click(formatMenu);
    expectLightTextOnDark(formatList, formatList, "the export format list");
    // PNG, from the list: the Include metadata box it does not have is drawn muted (it was drawn
    // in the sheet's light ink, as if it took clicks).
    constexpr int listRow = 31;
    constexpr QPoint pngEntry{430, 447 + listRow};
    constexpr QRect includeMetadataLabel{418, 504, 124, 20};
    click(pngEntry);
    EXPECT_TRUE(waitForScreen([&](const QImage& image) {
      return lightLines(image, includeMetadataLabel, 200).isEmpty() && !lightLines(image, includeMetadataLabel, 100).isEmpty();
    })) << "with PNG chosen, the Include metadata box it does not have is drawn as one that takes clicks";
    // TikZ, two rows below PNG in the list opened over it: its preview shows the picture on its
    // white page (it was black lines on the dark box).
    constexpr QPoint tikzEntry{430, 447 + 2 * listRow};
    constexpr QRect previewMiddle{540, 280, 120, 60};
    click(formatMenu);
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return !lightLines(image, QRect(405, 495, 380, 24)).isEmpty(); }))
        << "the export format list did not open again";
    click(tikzEntry);
    EXPECT_TRUE(waitForScreen([&](const QImage& image) { return meanLuminance(image, previewMiddle) > 160; }))
        << "the TikZ preview does not show the picture on a light page in the dark theme";
    // SVG, three rows above TikZ, with the Advanced colours: the export's black on a transparent
    // background is previewed on a light page too (it was black on the dark box).
    constexpr QPoint svgEntry{430, 447 - 3 * listRow};
    constexpr QPoint advanced{600, 555};
    constexpr QRect previewMiddleWithTheColours{540, 223, 120, 60};
    click(formatMenu);
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return !lightLines(image, QRect(405, 340, 380, 24)).isEmpty(); }))
        << "the export format list did not open a third time";
    click(svgEntry);
    ASSERT_TRUE(waitForStillScreen()) << "the export sheet did not settle on SVG";
    click(advanced);
    EXPECT_TRUE(waitForScreen([&](const QImage& image) { return meanLuminance(image, previewMiddleWithTheColours) > 160; }))
        << "the preview of the export's black on a transparent background is not on a light page in the dark theme";
    ASSERT_TRUE(closeWithEscape(beforeSheet, sidebar)) << "Escape left the export sheet";
  }

  switchToGraphs();
  if (HasFatalFailure()) return;
  EXPECT_LT(meanLuminance(shot(), sidebar), 80) << "the graphs sidebar stayed light";
  click(graphsNameField);
  desktop().type("Web");
  expectLightTextOnDark(graphsNameFieldText, graphsNameFieldText, "the graphs Name field");
  expectChosenSettingsLightOnDark();
  if (HasFatalFailure()) return;
  expectTheCatalogueLegibleAndPagedByItsRail();
  if (HasFatalFailure()) return;
  expectTheExportCheckBoxSeenOnDark();
  if (HasFatalFailure()) return;
  expectTheLightChipOverTheBadge();
  if (HasFatalFailure()) return;
  click(lightChipCentre);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return meanLuminance(image, sidebar) > 200; })) << "Light did not light the sidebar";
  ASSERT_TRUE(waitForStillArea(canvas));
  expectSheetCornersShowTheBackdrop(saveGraph, "Save Graph");
  if (HasFatalFailure()) return;

  quitCleanly(Warnings::none);
}

INSTANTIATE_TEST_SUITE_P(Desktop, GraphsWorkspaceEveryDesktopAcceptance,
                         ::testing::Values(VirtualDesktop::WindowManager::none, VirtualDesktop::WindowManager::weston,
                                           VirtualDesktop::WindowManager::xwayland),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Desktop, GraphsWorkspaceSessionAcceptance, ::testing::Values(VirtualDesktop::WindowManager::none),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Desktop, GraphsWorkspaceAcceptance,
                         ::testing::Values(VirtualDesktop::WindowManager::none, VirtualDesktop::WindowManager::openbox),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

}  // namespace GraphsWorkspaceAcceptanceTests
