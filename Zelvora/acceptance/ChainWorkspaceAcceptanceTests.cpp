// The chain workspace as a new user meets it: the real program on a virtual desktop, driven by
// the pointer and the keys through the window system, checked on the screen, in the stored files
// and by how the program ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/AcceptanceFixture.hpp"

namespace ChainWorkspaceAcceptanceTests {

using namespace zelvora::acceptance;
using ScreenMeasure::changedShare;
using ScreenMeasure::darkShare;
using ScreenMeasure::inkBox;
using ScreenMeasure::meanLuminance;
using ScreenMeasure::share;

class ChainWorkspaceAcceptance : public AcceptanceFixture {
 protected:
  bool stateShownAtTheEmptyGridPoint() {
    return waitForScreen([](const QImage& image) { return darkShare(image, ChainSpot::emptyGridCell) > 0.04; });
  }
  bool emptyGridPointClear() {
    return waitForScreen([](const QImage& image) { return darkShare(image, ChainSpot::emptyGridCell) < 0.01; });
  }
  // `lines` typed at the end of the text editor's text, which is then applied.
  void appendToTheTextAndApply(const QString& lines) {
    click(ChainSpot::textEditor.center());
    desktop().key("ctrl+End");
    desktop().type(lines);
    desktop().key("ctrl+Return");
  }
};

// Longer sessions through the panels, whose behaviour does not hang on a window manager: on the
// desktop without one only.
class ChainWorkspaceSessionAcceptance : public ChainWorkspaceAcceptance {
 protected:
  void expectEveryCataloguePictureToSpanItsCard();
  void expectTheCalculatorsCardsToShowTheKeyboardAndSpaceToOpenOne();
  void expectExportToKeepTheKeyboardAfterAFailureAndLetItGoAfterASuccess(const ModalBackdrop& backdrop);
  void expectABuiltBipartiteChainToStayWhereItsTextPutsIt();
  // Batch Fix's self-loop repair over the default chain, saved; `backdrop` is the panel's.
  void repairTheDefaultChainWithBatchFix(const ModalBackdrop& backdrop);
  // A card of the Builder's catalogue: how many Tab stops into the catalogue it is, and on its page
  // the field typed into, the Generate button and a point inside that button, below and left of
  // its white word.
  struct BuilderCard {
    int tabs;
    QPoint field;
    QPoint generate;
    QPoint generateEdge;
  };
  // `card` opened with Space, `value` typed into its field and generated, until the Builder has
  // gone and, unless `atRest` is false, the workspace shows the chain at rest.
  void generateFromTheBuilder(const BuilderCard& card, const QString& value, bool atRest = true);
};

// What every desktop must give alike, X11 and Wayland: on X11 with and without a window manager,
// on weston natively and through its XWayland, where the window system may place the window
// otherwise than it says.
class ChainWorkspaceEveryDesktopAcceptance : public ChainWorkspaceAcceptance {};

// The Builder's catalogue in the default window: the left edges of its two columns of cards, their
// width, the band of the dialog the cards scroll in, and the gap between the columns, where the
// wheel scrolls the catalogue without lighting a card.
namespace Catalogue {
constexpr int columns[] = {355, 605};
constexpr int cardWidth = 240;
constexpr int viewportTop = 180;
constexpr int viewportBottom = 672;
constexpr QPoint betweenTheColumns{600, 450};
// A card's picture lies over its title: the card's top 140 points.
constexpr int pictureHeight = 140;
constexpr int families = 10;

// Where a column's cards are told apart: a line down the first column, crossing the cards' top and
// bottom borders and nothing else.
constexpr int borderInset = 8;
constexpr QRect borderColumn() { return QRect(columns[0] + borderInset, viewportTop, 1, viewportBottom - viewportTop + 1); }

// The cards shown whole: each is the stretch of a column between its top and bottom borders, light
// grey lines on the white dialog.
QList<QRect> wholeCards(const QImage& image) {
  QList<QRect> cards;
  for (const int left : columns) {
    QList<QPair<int, int>> borders;
    for (int y = viewportTop; y <= viewportBottom; ++y) {
      const int grey = qGray(image.pixel(left + borderInset, y));
      if (grey < 215 || grey > 250) continue;
      if (!borders.isEmpty() && borders.back().second == y - 1) {
        borders.back().second = y;
      } else {
        borders.push_back({y, y});
      }
    }
    // A card is some 180 points tall; the gap between two cards a dozen.
    for (qsizetype index = 0; index + 1 < borders.size(); ++index) {
      const int height = borders[index + 1].second - borders[index].first + 1;
      if (height < 150 || height > 220) continue;
      cards.push_back(QRect(left, borders[index].first, cardWidth, height));
      ++index;
    }
  }
  return cards;
}
}  // namespace Catalogue

// Each family's picture spans its card: its drawing takes most of the card's width or of the
// picture's height. Path, Grid and Star used to be drawn a few dozen points wide, as narrow as
// their titles. The catalogue is scrolled with the wheel until every family has been seen whole; a
// card is told by its title (the random family's picture may change between two looks).
void ChainWorkspaceSessionAcceptance::expectEveryCataloguePictureToSpanItsCard() {
  desktop().movePointer(onScreen(Catalogue::betweenTheColumns));
  // Its first two rows shown whole: a loaded program's slow frames can pass for a landed dialog.
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return Catalogue::wholeCards(image).size() >= 4; }, 30s))
      << "the catalogue never showed its first cards whole";
  ASSERT_TRUE(waitForStillScreen());
  QList<QImage> titles;
  std::string measured;
  QImage view = shot();
  for (int turn = 0; turn < 8; ++turn) {
    for (const QRect& card : Catalogue::wholeCards(view)) {
      const QImage title = view.copy(QRect(card.left() + 2, card.top() + Catalogue::pictureHeight + 2, card.width() - 4,
                                           card.height() - Catalogue::pictureHeight - 4));
      const bool known = std::any_of(titles.begin(), titles.end(), [&](const QImage& other) {
        return other.size() == title.size() && changedShare(other, title, title.rect()) == 0;
      });
      if (known) continue;
      titles.push_back(title);
      const QRect ink = inkBox(view, QRect(card.left() + 2, card.top() + 2, card.width() - 4, Catalogue::pictureHeight), 200);
      measured += " " + std::to_string(ink.width()) + "x" + std::to_string(ink.height());
      EXPECT_TRUE(ink.width() >= card.width() * 6 / 10 || ink.height() >= 72)
          << "a catalogue picture is drawn " << ink.width() << " by " << ink.height() << " points in its card of " << card.width()
          << " by " << card.height() << " (at " << card.top() << " in the window)";
    }
    if (titles.size() >= Catalogue::families) break;
    // Three notches of the wheel move the catalogue by less than the viewport less a card; at its
    // end they move nothing. It has moved once its cards' borders have (a picture may change by
    // itself).
    for (int notch = 0; notch < 3; ++notch) desktop().click(onScreen(Catalogue::betweenTheColumns), 5);
    if (!waitForScreen([&](const QImage& image) { return changedShare(view, image, Catalogue::borderColumn()) > 0; }, 30s)) break;
    ASSERT_TRUE(waitForStillScreen()) << "the catalogue never stopped scrolling";
    view = shot();
    measured += " |";
  }
  EXPECT_EQ(titles.size(), Catalogue::families) << "the catalogue's cards seen whole, their drawings in points:" << measured;
}

// The dynamics calculator's catalogue over the default chain: its first row of cards (Splitting
// Probability, Hitting Time, n-Step Distribution), the gap between the last two (grey on the
// catalogue, white on a card's page) and the page's Back.
namespace Calculator {
constexpr QRect firstRow[] = {{136, 215, 299, 175}, {455, 215, 300, 175}, {775, 215, 299, 175}};
constexpr QPoint betweenTheLastTwoCards{765, 300};
constexpr QPoint back{680, 170};

// Whether `card` shows its focus ring: a light red band down the inside of its left border.
bool ringShown(const QImage& image, const QRect& card) {
  const QRect band(card.left(), card.top() + 20, 2, card.height() - 40);
  int ringed = 0;
  for (int y = band.top(); y <= band.bottom(); ++y)
    for (int x = band.left(); x <= band.right(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      ringed += qRed(pixel) > 200 && qRed(pixel) >= qGreen(pixel) + 30 && qRed(pixel) >= qBlue(pixel) + 30 ? 1 : 0;
    }
  return ringed * 10 >= band.width() * band.height() * 9;
}

bool pageShown(const QImage& image) { return qGray(image.pixel(betweenTheLastTwoCards)) > 245; }
}  // namespace Calculator

// Tab goes along the catalogue's first row, each card it reaches showing its ring (the modal around
// the calculator took Tab first, and no card showed one); Space opens the card it ended on, and
// the page's Back brings the catalogue back with the ring on that card.
void ChainWorkspaceSessionAcceptance::expectTheCalculatorsCardsToShowTheKeyboardAndSpaceToOpenOne() {
  for (int card = 0; card < 3; ++card) {
    desktop().key("Tab");
    EXPECT_TRUE(waitForScreen([&](const QImage& image) { return Calculator::ringShown(image, Calculator::firstRow[card]); }))
        << "Tab " << card + 1 << " showed no focus ring on the card it reached";
  }
  desktop().key("space");
  ASSERT_TRUE(waitForScreen(Calculator::pageShown, 30s)) << "Space opened no card";
  ASSERT_TRUE(waitForStillScreen()) << "the card's page never landed";
  click(Calculator::back);
  EXPECT_TRUE(waitForScreen([](const QImage& image) {
    return !Calculator::pageShown(image) && Calculator::ringShown(image, Calculator::firstRow[2]);
  }, 30s)) << "Back from the card opened with Space did not bring the catalogue back with the ring on the card";
}

// The export sheet with its Export button reached by the keyboard. A failed export leaves the
// keyboard on Export, so Space exports again (it used to be on the close button, and Space closed
// the sheet); a finished one closes the sheet and leaves nothing in it holding the keyboard, which
// is back on the canvas's Export, so Space opens the sheet again. The sheet is open over the
// workspace blurred behind `backdrop`.
void ChainWorkspaceSessionAcceptance::expectExportToKeepTheKeyboardAfterAFailureAndLetItGoAfterASuccess(const ModalBackdrop& backdrop) {
  // The sheet's message line above Export, the label of its format menu, and the red of Export.
  constexpr QRect message{399, 566, 402, 22};
  constexpr QPoint formatLabel{450, 401};
  constexpr QPoint sheetExport{600, 616};
  // The save dialog starts in the Desktop folder, when there is one, with the default name. There
  // the name first leads into /proc, where nobody may create a file: the write fails.
  const std::filesystem::path desktopFolder = program().homeFolder() / "Desktop";
  const std::filesystem::path exported = desktopFolder / "markov-chain.svg";
  std::filesystem::create_directories(desktopFolder);
  std::filesystem::create_symlink("/proc/markov-chain.svg", exported);
  // The save dialog up, with the keyboard (it takes it as it shows).
  const auto saveDialogShown = [this] {
    const std::optional<VirtualDesktop::Window> dialog = desktop().waitForWindow("Save As", 30s);
    return dialog && VirtualDesktop::waitUntil([&] { return desktop().hasKeyboard(*dialog); }, 10s);
  };
  const auto sheetShown = [&](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(sheetExport)); };
  // Export pales from the moment an export begins, its save dialog up, until it has ended: the
  // sheet is gone only once the workspace beside it is no longer blurred.
  const QImage covered = shot();
  const auto sheetGone = [&](const QImage& image) { return changedShare(covered, image, backdrop.uncovered) > 0.05; };
  for (int stop = 0; stop < 5; ++stop) desktop().key("Tab");
  desktop().key("space");
  ASSERT_TRUE(saveDialogShown()) << "Space on Export opened no save dialog";
  desktop().key("Return");
  ASSERT_TRUE(waitForScreen([&](const QImage& image) {
    const QRect ink = inkBox(image, message);
    return !ink.isEmpty() && ScreenMeasure::colouredShare(image, ink) > 0.05;
  }, 30s)) << "the export into /proc showed no error";
  std::filesystem::remove(exported);
  // With no window manager nothing gives the window the keyboard back from the dialog: a click on
  // a label of the sheet does, as a person's would, and leaves the keyboard where it was.
  click(formatLabel);
  desktop().key("space");
  ASSERT_TRUE(saveDialogShown()) << "after a failed export Space did not export again";
  desktop().key("Return");
  // The file is written on a thread of its own after the dialog has gone, and the sheet closes once
  // it is: each is waited for as it comes.
  EXPECT_TRUE(VirtualDesktop::waitUntil([&] { return std::filesystem::is_regular_file(exported); }, 30s)) << "the export wrote no file";
  EXPECT_TRUE(waitForScreen(sheetGone, 30s)) << "the finished export left its sheet open";
  ASSERT_TRUE(waitForStillScreen());
  desktop().key("space");
  EXPECT_TRUE(waitForScreen(sheetShown, 30s)) << "after a finished export Space did not open the sheet again from the canvas's Export";
}

// A Complete Bipartite chain of an even and an odd side, built by the Builder (its card reached
// with the keyboard) and applied again from its text with a loop added, keeps its states where the
// Builder put them: the even side's used to lie half a unit off the grid, and the text's whole
// units moved them.
void ChainWorkspaceSessionAcceptance::generateFromTheBuilder(const BuilderCard& card, const QString& value, bool atRest) {
  desktop().movePointer(onScreen(ChainSpot::blankCanvas));
  click(ChainSpot::builder);
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return Catalogue::wholeCards(image).size() >= 4; }, 30s))
      << "the Builder showed no catalogue";
  ASSERT_TRUE(waitForStillScreen());
  for (int stop = 0; stop < card.tabs; ++stop) desktop().key("Tab");
  desktop().key("space");
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(card.generateEdge)); }, 30s))
      << "Space on the card " << card.tabs << " Tab stops in opened no page with its Generate button";
  ASSERT_TRUE(waitForStillScreen());
  click(card.field);
  desktop().key("ctrl+a");
  desktop().type(value);
  click(card.generate);
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(ChainSpot::saveChain)); }, 60s))
      << "the Builder never closed";
  if (atRest) {
    ASSERT_TRUE(waitForStillScreen(60s));
  }
}

// Batch Fix over the default chain's B, which has no outgoing edge: its self-loop repair mends B,
// and the chain can be simulated.
void ChainWorkspaceSessionAcceptance::repairTheDefaultChainWithBatchFix(const ModalBackdrop& backdrop) {
  constexpr QRect checkerRows{60, 350, 280, 44};
  constexpr QPoint selfLoopRepair{600, 466};
  constexpr QPoint saveRepair{730, 529};
  const auto redPixels = [](const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) count += ScreenMeasure::isReddish(image.pixel(x, y)) ? 1 : 0;
    return count;
  };
  desktop().movePointer(onScreen(ChainSpot::blankCanvas));
  desktop().settle();
  const QImage before = shot();
  ASSERT_GT(redPixels(before, checkerRows), 0) << "the default chain's B is not shown invalid";
  click(ChainSpot::fixAll);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, backdrop.uncovered) > 0.05; }, 10s))
      << "Fix all opened no panel";
  ASSERT_TRUE(waitForStillScreen()) << "the Batch Fix panel never landed";
  click(selfLoopRepair);
  desktop().settle();
  click(saveRepair);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, backdrop.uncovered) < 0.01; }, 10s))
      << "Save left the Batch Fix panel open";
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return redPixels(image, checkerRows) == 0; }))
      << "Batch Fix's Save left B unrepaired";
}

void ChainWorkspaceSessionAcceptance::expectABuiltBipartiteChainToStayWhereItsTextPutsIt() {
  // The card, its field the left side's size.
  constexpr BuilderCard completeBipartite{7, {807, 325}, {599, 520}, {560, 535}};
  // The left side's two states, at the canvas's left, and where the loop of the right side's top
  // state comes.
  constexpr QRect leftSide{495, 140, 90, 430};
  constexpr QRect topRightLoop{1060, 95, 70, 80};
  generateFromTheBuilder(completeBipartite, "2");
  if (HasFatalFailure()) return;
  const QImage built = shot();
  appendToTheTextAndApply("\nedge 3 3");
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(built, image, topRightLoop) > 0.02; }, 30s))
      << "the text with the loop was not applied";
  ASSERT_TRUE(waitForStillScreen());
  EXPECT_LT(changedShare(built, shot(), leftSide), 0.01) << "applying the built chain's text moved its states";
}

// The window opens at its default size with the sidebar's scroll indicator off: the sidebar's
// column used to be laid out too short for a moment as the window first showed, and the indicator
// came on and faded out over the first second.
TEST_P(ChainWorkspaceEveryDesktopAcceptance, OpensItsWindowWithTheDefaultChainAndQuitsWithTheDraftWritten) {
  EXPECT_EQ(window_.geometry.size(), QSize(1200, 800));
  EXPECT_FALSE(sidebarIndicatorAtStart_) << "the sidebar's scroll indicator was on as the workspace appeared";
  EXPECT_FALSE(waitForScreen(sidebarIndicatorShown, 800ms)) << "the sidebar's scroll indicator came on as the window first showed";
  quitCleanly(Warnings::unchecked, Draft::stored);
}

// A run in a window made wide on a wide screen leaves the chain drawn as large as it was at the
// next start, in the window of the default size: it came back a quarter of its size, the wide
// window's viewport fitted into the default window's canvas.
TEST(ChainWorkspaceWideWindowAcceptance, TheChainComesBackAtItsSizeAfterARunInAWideWindow) {
  const QString title = "Chain Lab — Zelvora";
  constexpr QRect canvas{380, 120, 820, 540};
  VirtualDesktop desktop(VirtualDesktop::WindowManager::none, QSize(3840, 2160));
  const auto drawnStill = [&desktop, &title, canvas](QImage& drawn) {
    std::optional<VirtualDesktop::Window> window;
    QImage last;
    return VirtualDesktop::waitUntil(
        [&] {
          window = desktop.findWindow(title);
          if (!window) return false;
          desktop.settle(std::chrono::milliseconds(500));
          drawn = desktop.screenshot(window->geometry);
          const bool still = !last.isNull() && last.size() == drawn.size() && ScreenMeasure::changedShare(last, drawn, canvas) == 0 &&
                             ScreenMeasure::isReddish(drawn.pixel(ChainSpot::saveChain));
          last = drawn;
          return still;
        },
        60s);
  };
  ZelvoraSession first(desktop);
  ASSERT_TRUE(desktop.waitForWindow(title, 60s)) << first.output().toStdString();
  QImage atStart;
  ASSERT_TRUE(drawnStill(atStart)) << "the chain workspace never stood still";
  VirtualDesktop::Window window = *desktop.findWindow(title);
  ASSERT_TRUE(desktop.resizeWindow(window, QSize(3800, 2000))) << "the window was not made wide";
  desktop.settle(std::chrono::milliseconds(1500));
  window = *desktop.findWindow(title);
  desktop.click(window.geometry.topLeft() + ChainSpot::blankSidebar);
  ASSERT_TRUE(VirtualDesktop::waitUntil([&] { return desktop.hasKeyboard(window); }, 30s)) << "the window never took the keyboard";
  desktop.key("ctrl+q");
  ASSERT_TRUE(first.waitForExit(60s)) << "Ctrl+Q did not end the program";

  ZelvoraSession second(desktop, first);
  ASSERT_TRUE(desktop.waitForWindow(title, 60s)) << second.output().toStdString();
  QImage again;
  ASSERT_TRUE(drawnStill(again)) << "the chain workspace never stood still after the restart";
  ASSERT_EQ(again.size(), QSize(1200, 800));
  // The chain's ink, its states and loop (the grid is lighter): the same box as at the start.
  const QRect before = inkBox(atStart, canvas, 100), after = inkBox(again, canvas, 100);
  EXPECT_NEAR(after.width(), before.width(), 4) << "the chain came back drawn at another size";
  EXPECT_NEAR(after.center().x(), before.center().x(), 4) << "the chain came back drawn at another place";
  EXPECT_LT(ScreenMeasure::changedShare(atStart, again, canvas), 0.002) << "the chain came back drawn otherwise";
  window = *desktop.findWindow(title);
  desktop.click(window.geometry.topLeft() + ChainSpot::blankSidebar);
  ASSERT_TRUE(VirtualDesktop::waitUntil([&] { return desktop.hasKeyboard(window); }, 30s));
  desktop.key("ctrl+q");
  EXPECT_TRUE(second.waitForExit(60s)) << "Ctrl+Q did not end the second program";
}

// On a screen smaller than the window's default size (a 1366 × 768 laptop's), the window opens
// within the screen, its frame included: its bottom row, with Apply, lay below the screen's edge.
TEST(ChainWorkspaceSmallScreenAcceptance, TheWindowOpensWithinAScreenSmallerThanItsDefaultSize) {
  const QRect screen(0, 0, 1366, 768);
  for (const auto manager : {VirtualDesktop::WindowManager::openbox, VirtualDesktop::WindowManager::none}) {
    SCOPED_TRACE(windowManagerName(manager));
    VirtualDesktop desktop(manager, screen.size());
    ZelvoraSession program(desktop);
    const QString title = "Chain Lab — Zelvora";
    ASSERT_TRUE(desktop.waitForWindow(title, 60s)) << program.output().toStdString();
    std::optional<VirtualDesktop::Window> window;
    const bool within = VirtualDesktop::waitUntil(
        [&] { return (window = desktop.findWindow(title)) && screen.contains(window->geometry); }, 30s);
    ASSERT_TRUE(window.has_value());
    const QRect& client = window->geometry;
    EXPECT_TRUE(within) << "the window's client area " << client.x() << "," << client.y() << " " << client.width() << "x"
                        << client.height() << " is not within the screen";
    EXPECT_EQ(client.width(), 1200) << "a window that fits the screen's width keeps its width";
    // The frame's title bar lies above the client area, on the screen too.
    if (manager == VirtualDesktop::WindowManager::openbox) {
      EXPECT_GT(client.top(), 0);
    }
  }
}

TEST_P(ChainWorkspaceAcceptance, UndoTakesAwayAStateAddedOnTheCanvasAndRedoBringsItBack) {
  ASSERT_TRUE(emptyGridPointClear());
  click(ChainSpot::emptyGridPoint);
  ASSERT_TRUE(stateShownAtTheEmptyGridPoint()) << "a click on an empty grid point added no state";
  desktop().key("ctrl+z");
  EXPECT_TRUE(emptyGridPointClear()) << "Ctrl+Z left the added state";
  desktop().key("ctrl+shift+z");
  EXPECT_TRUE(stateShownAtTheEmptyGridPoint()) << "Ctrl+Shift+Z did not bring the state back";
  desktop().key("ctrl+z");
  ASSERT_TRUE(emptyGridPointClear());
  desktop().key("ctrl+y");
  EXPECT_TRUE(stateShownAtTheEmptyGridPoint()) << "Ctrl+Y did not bring the state back";
}

TEST_P(ChainWorkspaceAcceptance, TheWorkspacesKeysOpenWhatTheyNameWhereverTheFocusIs) {
  // What each key brings covers, dims or moves the sidebar's top.
  const QRect sidebarTop(0, 0, 270, 460);
  const struct {
    const char* chord;
    const char* what;
    const char* close;
  } keys[] = {
      {"m", "the matrix panel", "m"},
      {"question", "the interactions panel", "Escape"},
      {"ctrl+s", "the save sheet", "Escape"},
      {"alt+f", "the canvas over the sidebar", "alt+f"},
  };
  for (const auto& entry : keys) {
    SCOPED_TRACE(entry.chord);
    const QImage before = shot();
    desktop().key(entry.chord);
    EXPECT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, sidebarTop) > 0.05; }))
        << entry.chord << " did not show " << entry.what;
    desktop().key(entry.close);
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, sidebarTop) < 0.01; }))
        << entry.close << " did not take " << entry.what << " away";
  }
}

TEST_P(ChainWorkspaceSessionAcceptance, AChainWithAParameterShowsTheLiveParametersBelowTheChecker) {
  click(QPoint(ChainSpot::textEditor.center()));
  desktop().key("ctrl+a");
  desktop().type("directed\ncartesian\nparam p 1/3\nnode A 0 0\nnode B 2 0\nedge A B p\nedge A A 1-p\nedge B A 1");
  // Between the probability checker and the text input: the panel's header, once applied.
  const QRect liveHeader(20, 420, 330, 26);
  const QImage before = shot();
  desktop().key("ctrl+Return");
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return darkShare(image, liveHeader, 128) > 0.02; }, 10s))
      << "no live parameters below the probability checker";
}

TEST_P(ChainWorkspaceSessionAcceptance, ALongStateNameLeavesTheSidebarItsWidthAndItsButtons) {
  // One state without edges, named wider than the sidebar: its checker row is red.
  click(QPoint(ChainSpot::textEditor.center()));
  desktop().key("ctrl+a");
  desktop().type("directed\ncartesian\nnode " + QString(40, QChar('Q')) + " 0 0");
  desktop().key("ctrl+Return");
  const QRect checkerRow(24, 342, 331, 22);
  const auto anyIn = [](const QImage& image, const QRect& area, const auto& kind) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (kind(image.pixel(x, y))) return true;
    return false;
  };
  const auto greenish = [](QRgb pixel) { return qGreen(pixel) > qRed(pixel) + 40 && qGreen(pixel) > qBlue(pixel) + 20; };
  const auto reddish = [](QRgb pixel) { return ScreenMeasure::isReddish(pixel); };
  // Applied when the default chain's green "A" has left the row.
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return !anyIn(image, checkerRow, greenish) && anyIn(image, checkerRow, reddish); },
                            10s))
      << "the chain with the long name was not applied";
  desktop().settle();
  const QImage applied = shot();
  // The row ends inside the sidebar's padding, and the two buttons keep their halves of the
  // column, their labels centred in them.
  EXPECT_FALSE(anyIn(applied, QRect(358, checkerRow.top(), 20, checkerRow.height()), reddish)) << "the checker's row runs past the sidebar";
  const QList<QRect> saveLabel = ScreenMeasure::lightLines(applied, QRect(30, 252, 150, 22));
  ASSERT_FALSE(saveLabel.isEmpty()) << "Save Chain has no label";
  EXPECT_NEAR(saveLabel.front().center().x(), ChainSpot::saveChain.x() + 64, 12) << "Save Chain's label left its place";
  EXPECT_NEAR(inkBox(applied, QRect(200, 252, 179, 22)).center().x(), ChainSpot::openLibrary.x(), 12) << "Open Library's label left its place";

  // A second state with a loop written 1/2, which the Apply writes back as "1/2": the rewrite
  // leaves the editor no undo step of its own, so Ctrl+Z and Ctrl+Shift+Z in the editor undo and
  // redo that Apply in the workspace, text and canvas together. The checker's row, one entry a state, shows the chain from
  // before and then the applied one again (the canvas keeps the view the Apply fitted).
  ASSERT_TRUE(waitForStillScreen());
  const QImage beforeApply = shot();
  appendToTheTextAndApply("\nnode B 2 0\nedge B B 1/2");
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(beforeApply, image, checkerRow) > 0.02; }, 10s))
      << "the chain with the loop was not applied";
  ASSERT_TRUE(waitForStillScreen());
  const QImage afterApply = shot();
  desktop().key("ctrl+z");
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(beforeApply, image, checkerRow) < 0.005; }))
      << "Ctrl+Z in the editor after the Apply left the applied chain (" << changedShare(beforeApply, shot(), checkerRow)
      << " of the checker's row unlike the chain from before)";
  // The editor holds the text of the chain the canvas shows again, nothing left to apply (the text
  // typed before the Apply came back unapplied, Apply lit).
  constexpr QPoint insideApply{112, 676};
  EXPECT_FALSE(ScreenMeasure::isReddish(shot().pixel(insideApply))) << "after Ctrl+Z the editor holds text the canvas does not show";
  desktop().key("ctrl+shift+z");
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(afterApply, image, checkerRow) < 0.005; }))
      << "Ctrl+Shift+Z in the editor did not bring the applied chain back (" << changedShare(afterApply, shot(), checkerRow)
      << " of the checker's row unlike it)";
  EXPECT_TRUE(program().qtWarnings().isEmpty()) << program().qtWarnings().join('\n').toStdString();
}

TEST_P(ChainWorkspaceAcceptance, TheSidebarsNameFieldKeepsEveryLetterTyped) {
  click(ChainSpot::nameField);
  desktop().type("Walk");
  // "W" alone is some 14 points wide, "Walk" about 40.
  EXPECT_TRUE(waitForScreen([](const QImage& image) { return inkBox(image, ChainSpot::nameFieldText).width() >= 32; }))
      << "the Name field shows " << inkBox(shot(), ChainSpot::nameFieldText).width() << " points of text after \"Walk\"";
  ASSERT_NO_FATAL_FAILURE(quitCleanly(Warnings::unchecked));
  const std::optional<QString> draft = program().storedFile("ChainWorkspaceDraft.json");
  ASSERT_TRUE(draft.has_value());
  EXPECT_TRUE(draft->contains("\"Walk\"")) << "the draft keeps no name \"Walk\"";
}

// Ctrl+Q pressed while the analysis panel's graph travels back to the canvas after Escape quits once
// it has landed: the workspace, which holds every key while a graph travels, dropped it.
TEST_P(ChainWorkspaceSessionAcceptance, QuitWhileTheAnalysisPanelClosesQuitsOnceItHasClosed) {
  const QRect sidebar(0, 0, 378, 796);
  const QImage before = shot();
  click(ChainSpot::analysis);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, sidebar) > 0.05; }))
      << "the analysis panel did not open";
  ASSERT_TRUE(waitForStillScreen()) << "the analysis panel never landed";
  desktop().key("Escape");
  quitCleanly(Warnings::none, Draft::stored);
}

TEST_P(ChainWorkspaceAcceptance, QuitAfterTheSettingsMenuWasOpenedAndClosedWritesTheDraft) {
  const QImage before = shot();
  click(ChainSpot::settings);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, ChainSpot::settingsMenu) > 0.08; }))
      << "the graph settings menu did not open";
  click(ChainSpot::settingsClose);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, ChainSpot::settingsMenu) < 0.02; }))
      << "the graph settings menu did not close";
  // A person's pause, with the pointer still where the × was.
  desktop().settle(std::chrono::milliseconds(1000));
  quitCleanly(Warnings::unchecked, Draft::stored);
}

// Presses inside a settings panel are the panel's: the curvature slider drags, a colour typed into
// the Node field lands there. A press outside the panel closes it, and under XWayland, whose
// window Qt believes to be at the screen's corner, every press counted as outside.
TEST_P(ChainWorkspaceEveryDesktopAcceptance, APressInsideEachSettingsPanelKeepsItOpenAndChangesItsValue) {
  // The curvature slider's knob, and the value beside it; the Node field and its swatch.
  constexpr QPoint curvatureKnob{1034, 142};
  constexpr QRect curvatureValue{1080, 130, 60, 24};
  constexpr QPoint coloursNodeField{1058, 191};
  constexpr QRect coloursNodeSwatch{1156, 183, 16, 16};
  const QImage before = shot();
  click(ChainSpot::settings);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, ChainSpot::settingsMenu) > 0.08; }))
      << "the graph settings menu did not open";
  ASSERT_TRUE(waitForStillArea(ChainSpot::settingsMenu));
  const QImage settingsOpen = shot();
  desktop().drag(onScreen(curvatureKnob), onScreen(curvatureKnob + QPoint(30, 0)));
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(settingsOpen, image, curvatureValue) > 0.02; }, 5s))
      << "the curvature's value did not follow the drag";
  EXPECT_GT(changedShare(before, shot(), ChainSpot::settingsMenu), 0.08) << "a drag of the curvature slider closed the graph settings";
  click(ChainSpot::settingsClose);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, ChainSpot::settingsMenu) < 0.05; }))
      << "the graph settings menu did not close";

  desktop().movePointer(onScreen(ChainSpot::blankCanvas));
  const QImage closed = shot();
  click(ChainSpot::colours);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(closed, image, ChainSpot::coloursMenu) > 0.08; }))
      << "the colours menu did not open";
  ASSERT_TRUE(waitForStillArea(ChainSpot::coloursMenu));
  click(coloursNodeField);
  desktop().type("blue\n");
  const auto blueSwatch = [&](const QImage& image) {
    const QRgb swatch = image.pixel(coloursNodeSwatch.center());
    return qBlue(swatch) > 150 && qBlue(swatch) > qRed(swatch) + 80;
  };
  EXPECT_TRUE(waitForScreen(blueSwatch, 5s)) << "the Node field did not take \"blue\"";
  EXPECT_GT(changedShare(closed, shot(), ChainSpot::coloursMenu), 0.08) << "a press in the Node field closed the colours menu";
  quitCleanly(Warnings::none, Draft::stored);
}

// The export sheet's format list opens at its field, Escape closes the list alone, and the Save
// dialog opens on the screen, over its window where the window system lets the program place it:
// under XWayland the list opened by the screen's corner, where Qt believed the window to be, and
// on Wayland Escape closed the export sheet with its list.
TEST_P(ChainWorkspaceEveryDesktopAcceptance, TheExportFormatListAndSaveDialogOpenByTheirWindow) {
  constexpr QPoint formatField{600, 447};
  constexpr QPoint sheetExport{600, 601};
  constexpr QRect sheet{376, 153, 450, 495};
  const QImage before = shot();
  click(ChainSpot::exportButton);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return share(image, QRect(420, 170, 300, 20), QColor(255, 255, 255), 10) > 0.9; }))
      << "the export sheet did not open";
  ASSERT_TRUE(waitForStillArea(sheet));
  const QImage open = desktop().screenshot();
  const QImage sheetOpen = shot();
  click(formatField);
  const QRect screen(QPoint(0, 0), desktop().screenSize());
  QRect list;
  ASSERT_TRUE(VirtualDesktop::waitUntil(
      [&] {
        list = ScreenMeasure::changedBox(open, desktop().screenshot(), screen);
        return list.height() > 40;
      },
      10s))
      << "the format list did not open";
  desktop().settle();
  list = ScreenMeasure::changedBox(open, desktop().screenshot(), screen);
  const QRect field(onScreen(formatField) - QPoint(150, 60), QSize(300, 120));
  EXPECT_TRUE(list.intersects(field) && window_.geometry.contains(list))
      << "the list lies at " << list.x() << "," << list.y() << " " << list.width() << "x" << list.height() << ", its field at "
      << onScreen(formatField).x() << "," << onScreen(formatField).y();
  desktop().key("Escape");
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(sheetOpen, image, list.translated(-window_.geometry.topLeft())) < 0.02; }, 5s))
      << "the sheet under the format list did not come back after Escape";
  desktop().settle(std::chrono::milliseconds(600));
  ASSERT_LT(changedShare(sheetOpen, shot(), sheet), 0.02) << "Escape closed the export sheet with its format list";

  const VirtualDesktop::Window workspace = window_;
  click(sheetExport);
  ASSERT_TRUE(desktop().waitForWindow("Save As", 30s).has_value()) << "Export opened no Save dialog";
  // Found once its window system has placed it; the case's window stays the workspace's.
  const VirtualDesktop::Window dialog = window("Save As");
  window_ = workspace;
  EXPECT_TRUE(screen.contains(dialog.geometry)) << "the dialog runs off the screen";
  // weston places a dialog itself, whatever place the program asks for, as it places every
  // window, whether the program is on Wayland or on its XWayland.
  if (!desktop().isWayland()) {
    const QPoint off = dialog.geometry.center() - workspace.geometry.center();
    EXPECT_LE(off.manhattanLength(), 80) << "the dialog's middle lies " << off.x() << "," << off.y() << " off the window's";
  }
  desktop().key("Escape");
  EXPECT_TRUE(VirtualDesktop::waitUntil([&] { return !desktop().findWindow("Save As").has_value(); }, 10s)) << "Escape left the dialog";
}

TEST_P(ChainWorkspaceSessionAcceptance, QuitAfterTheColoursMenuWasUsedAndClosedWritesTheDraft) {
  const QImage before = shot();
  click(ChainSpot::colours);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, ChainSpot::coloursMenu) > 0.08; }))
      << "the colours menu did not open";
  // An edge colour typed and reset, the canvas frame on, then the menu closed with its ×.
  click(ChainSpot::coloursEdgeField);
  desktop().type("green\n");
  desktop().settle();
  click(ChainSpot::coloursReset);
  desktop().settle();
  click(ChainSpot::coloursClose);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, ChainSpot::coloursMenu) < 0.02; }))
      << "the colours menu did not close";
  desktop().settle(std::chrono::milliseconds(1000));
  quitCleanly(Warnings::unchecked, Draft::stored);
}

TEST_P(ChainWorkspaceAcceptance, TheMatrixButtonShowsTheMatrixPanel) {
  const QRect sidebar(0, 0, 380, 800);
  const double undimmed = meanLuminance(shot(), sidebar);
  click(ChainSpot::matrix);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return meanLuminance(image, sidebar) < undimmed * 0.85; }))
      << "the workspace was not dimmed behind the matrix panel";
  // A light panel over the dimmed workspace, in the middle of the window.
  EXPECT_TRUE(waitForScreen([](const QImage& image) { return share(image, QRect(450, 300, 300, 200), QColor(255, 255, 255), 10) > 0.5; }))
      << "no matrix panel on the screen";
}

TEST_P(ChainWorkspaceAcceptance, TheMoonButtonOpensTheThemeChips) {
  const QImage before = shot();
  click(ChainSpot::theme);
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, ChainSpot::themeStrip) > 0.05; }))
      << "no theme chips beside the moon button";
}

TEST_P(ChainWorkspaceSessionAcceptance, EveryPanelAndMenuOpensOverTheWorkspaceBlurredInPlaceAndQuittingAfterWritesTheDraft) {
  // The left of the sidebar, which no panel covers, Save Chain and the start of the text editor.
  const ModalBackdrop backdrop{{0, 0, 130, 330}, ChainSpot::saveChain, {30, 506, 100, 144}};
  const struct {
    const char* modal;
    QPoint opener;
  } modals[] = {
      {"controls", ChainSpot::controls}, {"clear", ChainSpot::clear},         {"export", ChainSpot::exportButton},
      {"library", ChainSpot::openLibrary}, {"dynamics", ChainSpot::dynamics}, {"builder", ChainSpot::builder},
      {"matrix", ChainSpot::matrix},     {"analysis", ChainSpot::analysis},   {"starting distribution", ChainSpot::startingDistribution},
      {"simulator", ChainSpot::simulate},
  };
  for (const auto& entry : modals) {
    SCOPED_TRACE(entry.modal);
    // The Builder's catalogue is drawn whole, with no failed picture in the program's output.
    const bool builder = entry.opener == ChainSpot::builder;
    std::function<void()> whileOpen;
    if (builder)
      whileOpen = [this] {
        expectEveryCataloguePictureToSpanItsCard();
        EXPECT_TRUE(program().previewFailures().isEmpty()) << program().previewFailures().join('\n').toStdString();
        // The catalogue is now scrolled to its end; the keyboard's way to its first card, past the
        // close button, scrolls it back to the top (it used to leave the focused card out of view).
        const QImage atTheEnd = shot();
        desktop().key("Tab");
        desktop().key("Tab");
        EXPECT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(atTheEnd, image, Catalogue::borderColumn()) > 0; }))
            << "Tab moved to the catalogue's first card without scrolling it into view";
      };
    if (entry.opener == ChainSpot::dynamics) whileOpen = [this] { expectTheCalculatorsCardsToShowTheKeyboardAndSpaceToOpenOne(); };
    if (entry.opener == ChainSpot::exportButton)
      whileOpen = [this, &backdrop] { expectExportToKeepTheKeyboardAfterAFailureAndLetItGoAfterASuccess(backdrop); };
    // The default chain's A has its self-loop on the left, past the analysis graph's frame (24
    // points from the window's edge): the loop is drawn there, not cut at the frame.
    if (entry.opener == ChainSpot::analysis)
      whileOpen = [this] {
        constexpr QRect leftOfTheGraphFrame{4, 330, 16, 140};
        EXPECT_GT(ScreenMeasure::darkShare(shot(), leftOfTheGraphFrame, 110), 0.1) << "A's self-loop is cut at the graph's frame";
      };
    // Made narrow with the confirmation open, the window closes the sidebar behind it, and made
    // wide again brings it back: the blurred workspace shows each (it used to keep the picture of
    // the layout before, the sidebar's red Save Chain in the narrow window's canvas).
    if (entry.opener == ChainSpot::clear)
      whileOpen = [this, &backdrop] {
        const QSize wide = window_.geometry.size();
        const auto saveShown = [&](const QImage& image) {
          const QRgb save = image.pixel(backdrop.saveButton);
          return qRed(save) > qGreen(save) + 25;
        };
        for (const QSize size : {QSize(700, wide.height()), wide}) {
          SCOPED_TRACE(testing::Message() << size.width() << " wide");
          ASSERT_TRUE(desktop().resizeWindow(window_, size)) << "the window was not resized";
          window();
          const bool narrow = size.width() < wide.width();
          const auto expected = [&](const QImage& image) { return saveShown(image) != narrow; };
          // The first shots after a resize can still hold the frame from before it, which shows Save
          // Chain as the wide layout does: what counts is the window once it has settled.
          EXPECT_TRUE(waitForScreen(expected, 10s) && waitForStillScreen(10s) && expected(shot()))
              << (narrow ? "the sidebar's Save Chain is still under the blur" : "the sidebar did not come back under the blur");
        }
      };
    expectModalOverWorkspaceInPlace(entry.opener, backdrop, whileOpen);
    if (HasFatalFailure()) return;
  }
  // The canvas's own menus and the theme chips, which cover nothing.
  const struct {
    const char* menu;
    QPoint opener;
    QRect where;
  } menus[] = {{"settings", ChainSpot::settings, ChainSpot::settingsMenu},
               {"colours", ChainSpot::colours, ChainSpot::coloursMenu},
               {"theme", ChainSpot::theme, ChainSpot::themeStrip}};
  for (const auto& entry : menus) {
    SCOPED_TRACE(entry.menu);
    const QImage before = shot();
    click(entry.opener);
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, entry.where) > 0.05; })) << "nothing opened";
    desktop().key("Escape");
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, entry.where) < 0.01; }))
        << "Escape left it open";
  }
  // Batch Fix over the default chain's B, which has no outgoing edge: its self-loop repair mends B
  // (Save used to close the panel and leave the chain as it was, B still red in the checker).
  {
    SCOPED_TRACE("batch fix");
    repairTheDefaultChainWithBatchFix(backdrop);
    if (HasFatalFailure()) return;
  }
  {
    SCOPED_TRACE("bipartite");
    expectABuiltBipartiteChainToStayWhereItsTextPutsIt();
    if (HasFatalFailure()) return;
  }
  quitCleanly(Warnings::none, Draft::stored);
}

// Each of the first Tab stops of the workspace (the canvas's buttons and menus, the sidebar's
// options and buttons) shows where the keyboard is: most used to change nothing on screen while
// focus moved on.
TEST_P(ChainWorkspaceAcceptance, EachTabStopShowsWhereTheKeyboardIs) {
  desktop().movePointer(onScreen(ChainSpot::blankCanvas));
  ASSERT_TRUE(waitForStillScreen());
  const QRect whole(QPoint(0, 0), window_.geometry.size());
  QImage before = shot();
  for (int stop = 1; stop <= 10; ++stop) {
    desktop().key("Tab");
    ASSERT_TRUE(waitForStillScreen());
    const QImage after = shot();
    EXPECT_GT(changedShare(before, after, whole), 0.0003) << "Tab stop " << stop << " changed nothing on screen";
    before = after;
  }
  quitCleanly(Warnings::unchecked);
}

// In the starting distribution panel, Tab from one state's mass goes to the next state's: typed
// after the Tab, B's mass is B's, and the two fill the bar strip. Tab used to go into A's card
// instead (its slider). The mass typed is ink on its card, not near-white.
TEST_P(ChainWorkspaceSessionAcceptance, TabInTheStartingDistributionGoesFromOneStatesMassToTheNext) {
  // Node A of the default chain in the panel's graph; where the mass cards of A and B come up
  // above their nodes, and A's mass in its card; a quarter along the bar strip and its end; the
  // panel's Apply.
  constexpr QPoint startingNodeA{480, 358};
  constexpr QPoint cardOfA{480, 230};
  constexpr QPoint cardOfB{720, 230};
  constexpr QPoint massOfA{480, 258};
  constexpr QPoint quarterOfTheStrip{200, 634};
  constexpr QPoint endOfTheStrip{1050, 634};
  constexpr QPoint startingApply{648, 687};
  // The lit graph takes seconds a frame in the test build: each step waits for what it brings.
  const auto waitFor = [this](QPoint point, bool (*looks)(QRgb)) {
    return waitForScreen([point, looks](const QImage& image) { return looks(image.pixel(point)); }, 60s);
  };
  const auto white = [](QRgb pixel) { return qGray(pixel) > 240; };
  click(ChainSpot::startingDistribution);
  ASSERT_TRUE(waitForStillScreen(60s, 1500ms)) << "the panel never landed";
  click(startingNodeA);
  ASSERT_TRUE(waitFor(cardOfA, white)) << "no mass card over node A";
  // Into A's mass, which a loaded test build may not have handed the keyboard yet.
  click(massOfA);
  ASSERT_TRUE(waitForStillScreen(60s, 1500ms));
  desktop().type("0.25");
  ASSERT_TRUE(waitFor(quarterOfTheStrip, ScreenMeasure::isReddish)) << "A's mass never took the typing";
  // The mass typed stands in ink on A's white card ("0.25" some 27 points wide); it used to be
  // drawn near-white on it.
  const QRect massLineOfA(massOfA.x() - 60, massOfA.y() - 14, 120, 28);
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return inkBox(image, massLineOfA).width() >= 20; }))
      << "A's mass is not written in ink on its card: " << inkBox(shot(), massLineOfA).width() << " points of ink";
  desktop().key("Tab");
  ASSERT_TRUE(waitFor(cardOfB, white)) << "Tab did not go on to B's mass";
  ASSERT_TRUE(waitForStillScreen(60s, 1500ms));
  desktop().type("0.75");
  EXPECT_TRUE(waitFor(endOfTheStrip, ScreenMeasure::isReddish)) << "what was typed after Tab is not B's mass";
  click(startingApply);
  ASSERT_TRUE(waitForStillScreen(60s, 1500ms));
  quitCleanly(Warnings::unchecked);
}

// The source editor as it is first used: a paste from an empty clipboard, a paste of its own
// lines over them and an Apply leave its lines where they were (the program ended on the pastes,
// pasted lines took another spacing, and the first Apply moved the first line by a pixel and a
// half). The simulator shows its words whole: the message over the incomplete default chain on two
// centred lines, and the timeline's "Step" below the playhead with its descender.
TEST_P(ChainWorkspaceSessionAcceptance, PasteAndApplyLeaveTheEditorsLinesInPlaceAndTheSimulatorShowsItsWordsWhole) {
  // Where the simulator's message and its timeline's travelling label come up; its Start button.
  constexpr QRect simulatorMessage{300, 320, 600, 100};
  constexpr QRect belowTheTimeline{0, 712, 760, 48};
  constexpr QPoint startTheWalk{980, 519};
  // Inside the Back to editor button, left of its word; blank places of the Start and the speed
  // selects.
  constexpr QPoint insideBackToEditor{522, 441};
  constexpr QPoint insideTheStartSelect{1060, 180};
  constexpr QPoint insideTheSpeedSelect{550, 642};
  // The sidebar left of its scroll indicator, which flashes as the window first shows.
  const QRect sidebar(0, 0, 360, 800);
  // The editor's blinking cursor keeps the screen from ever standing still: each step waits for
  // what it brings instead.
  const QImage workspace = shot();
  click(ChainSpot::simulate);
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return ScreenMeasure::lightLines(image, simulatorMessage).size() == 2; }, 10s))
      << "the message over the incomplete chain is not on two lines";
  const QList<QRect> message = ScreenMeasure::lightLines(shot(), simulatorMessage);
  ASSERT_FALSE(message.isEmpty()) << "no message over the incomplete chain";
  EXPECT_NEAR(message.front().center().x(), message.back().center().x(), 4) << "the message's lines are not centred";
  // The stage is dark whatever the theme, its buttons too (they were white in the light one).
  EXPECT_LT(qGray(shot().pixel(insideBackToEditor)), 60) << "the simulator's Back to editor button is not dark";
  ASSERT_TRUE(closeWithEscape(workspace, sidebar)) << "Escape left the simulator's message";
  // The simulator fades out and holds the window's input until a couple of frames after its fade:
  // the workspace looks uncovered a little before that. A click sent then goes to the fading panel,
  // or the editor's keyboard goes back to the Simulate button as the panel leaves; a loaded machine
  // stretches that time. The click waits for the screen to stand still.
  ASSERT_TRUE(waitForStillScreen()) << "the simulator's fade never ended";

  const auto editorHasTheKeyboard = [this] {
    return waitForScreen([](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(ChainSpot::textEditorFrame)); });
  };
  click(ChainSpot::textEditorLastLine);
  ASSERT_TRUE(editorHasTheKeyboard()) << "a click into the text editor did not give it the keyboard";
  desktop().key("ctrl+End");
  desktop().settle();
  const QImage start = shot();
  const auto linesInPlace = [&] {
    desktop().settle();
    return waitForScreen([&](const QImage& image) { return changedShare(start, image, ChainSpot::textEditorAllButLastLine) < 0.01; });
  };
  desktop().key("ctrl+v");
  EXPECT_TRUE(linesInPlace()) << "a paste from the empty clipboard changed the text";
  // The editor still answers: Ctrl+A lights the whole text.
  desktop().key("ctrl+a");
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(start, image, ChainSpot::textEditorAllButLastLine) > 0.05; }))
      << "after a paste from the empty clipboard the editor no longer answers";
  desktop().key("ctrl+c");
  desktop().key("ctrl+v");
  EXPECT_TRUE(linesInPlace()) << "the lines pasted over themselves moved";
  ASSERT_TRUE(editorHasTheKeyboard()) << "the text editor lost the keyboard in the pastes"
                                      << (program().isRunning() ? "" : ": the program ended");

  // A whole chain, complete for the simulator, typed over the text; its first two lines are the
  // default chain's. Applied, it takes the probability checker's repair row away, and the editor
  // moves up with the sidebar's sections: its first line is compared where it stands in its frame.
  const auto frameTop = [](const QImage& image) {
    for (int y = ChainSpot::textEditor.top() - 100; y < ChainSpot::textEditor.top(); ++y)
      if (ScreenMeasure::isReddish(image.pixel(ChainSpot::textEditor.center().x(), y))) return y;
    return -1;
  };
  const auto firstLineInTheFrame = [&](const QImage& image) {
    return image.copy(QRect(ChainSpot::textEditor.left(), frameTop(image) + 1, ChainSpot::textEditor.width(), 30));
  };
  const int frameBefore = frameTop(start);
  ASSERT_GE(frameBefore, 0) << "no frame around the text editor";
  const QImage firstLine = firstLineInTheFrame(start);
  desktop().key("ctrl+a");
  desktop().type("directed\ncartesian\nnode A 0 0 uniform\nnode B 2 0 uniform\nedge A B\nedge B A");
  desktop().key("ctrl+Return");
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return frameTop(image) >= 0 && frameTop(image) < frameBefore; }, 10s))
      << "the complete chain was not applied";
  EXPECT_TRUE(waitForScreen([&](const QImage& image) {
    return changedShare(firstLine, firstLineInTheFrame(image), firstLine.rect()) < 0.01;
  })) << "Apply moved the first line in its frame";

  click(ChainSpot::simulate);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(startTheWalk)); }, 60s))
      << "the simulator never came";
  ASSERT_TRUE(waitForStillScreen()) << "the simulator never landed";
  const QImage landed = shot();
  EXPECT_LT(qGray(landed.pixel(insideTheStartSelect)), 60) << "the simulator's Start select is not dark";
  EXPECT_LT(qGray(landed.pixel(insideTheSpeedSelect)), 60) << "the simulator's speed select is not dark";
  click(startTheWalk);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return !ScreenMeasure::lightLines(image, belowTheTimeline).isEmpty(); }, 10s))
      << "no step label below the timeline";
  // The label's letters stand on one baseline, the lowest row most of its columns reach; the "p"
  // of "Step" goes below it.
  const QImage walked = shot();
  const QRect label = ScreenMeasure::lightLines(walked, belowTheTimeline).front();
  std::map<int, int> columnsEndingAt;
  for (int x = label.left(); x <= label.right(); ++x) {
    const QList<QRect> strokes = ScreenMeasure::lightLines(walked, QRect(x, label.top(), 1, label.height()));
    if (!strokes.isEmpty()) ++columnsEndingAt[strokes.back().bottom()];
  }
  const auto baseline = std::max_element(columnsEndingAt.begin(), columnsEndingAt.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_GE(label.bottom() - baseline->first, 2) << "the step label has no descender below its baseline";

  quitCleanly(Warnings::none);
}

// A path of thirty states, as wide as a chain gets, through the panels that show it. The analysis
// panel's graph lies whole in the window, off the panel: zoomed in, its first state stood half past
// the window's left edge and its last under the panel.
TEST_P(ChainWorkspaceSessionAcceptance, AThirtyStatePathShowsWholeInThePanels) {
  constexpr BuilderCard path{6, {807, 279}, {599, 556}, {560, 571}};
  // The band of the analysis graph's row of states, left of the panel, which begins at 616.
  constexpr QRect analysisRow{0, 380, 616, 40};
  generateFromTheBuilder(path, "30");
  if (HasFatalFailure()) return;

  const QImage workspace = shot();
  click(ChainSpot::analysis);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(workspace, image, QRect(0, 0, 360, 800)) > 0.05; }))
      << "the analysis panel did not open";
  ASSERT_TRUE(waitForStillScreen()) << "the analysis panel never landed";
  const QRect row = inkBox(shot(), analysisRow, 100);
  ASSERT_FALSE(row.isEmpty()) << "no graph beside the analysis panel";
  EXPECT_GT(row.left(), 0) << "the analysis graph's first state is cut at the window's edge";
  EXPECT_LT(row.right(), analysisRow.right() - 4) << "the analysis graph's last state lies under the panel";
  ASSERT_TRUE(closeWithEscape(workspace, QRect(0, 0, 360, 800))) << "Escape left the analysis panel";

  // The simulator's panel keeps its red Start button and its "Stop when" select in sight below the
  // table of thirty states, which scrolls: the table pushed both below the window's edge.
  constexpr QRect startButtonBand{900, 400, 160, 330};
  const auto startShown = [&](const QImage& image) {
    for (int y = startButtonBand.top(); y <= startButtonBand.bottom(); y += 2)
      if (ScreenMeasure::isReddish(image.pixel(startButtonBand.center().x(), y))) return true;
    return false;
  };
  click(ChainSpot::simulate);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(workspace, image, QRect(0, 0, 360, 800)) > 0.05; }))
      << "the simulator did not open";
  ASSERT_TRUE(waitForStillScreen()) << "the simulator never landed";
  EXPECT_TRUE(startShown(shot())) << "the simulator's Start button lies below the window's edge";
  ASSERT_TRUE(closeWithEscape(workspace, QRect(0, 0, 360, 800))) << "Escape left the simulator";
  ASSERT_TRUE(waitForStillScreen()) << "the simulator's fade never ended";

  // State 15 given a self-loop besides its two moves. Its Fix shows its row of thirty entries at its
  // own, nonzero ones, and still there once a repair is chosen: it showed the first thirteen, all
  // zeros, and a repair brought it back to them.
  constexpr QPoint textEditorEnd{200, 760};
  constexpr QPoint checkerRowOf15{303, 453};
  constexpr QPoint saveRepair{729, 528};
  constexpr QPoint uniformRepair{599, 412};
  constexpr QRect repairRow{345, 300, 510, 40};
  // Whether the row shows an entry other than 0: the ink of one, its glyphs a few points apart,
  // wider than a lone 0.
  const auto showsANonzeroEntry = [&](const QImage& image) {
    int runStart = -1, lastInk = -100;
    for (int x = repairRow.left(); x <= repairRow.right() + 1; ++x) {
      const bool ink = x <= repairRow.right() && !inkBox(image, QRect(x, repairRow.top(), 1, repairRow.height())).isEmpty();
      if (ink && x - lastInk > 5) runStart = x;
      if (!ink && x - lastInk == 1 && lastInk - runStart >= 24) return true;
      if (ink) lastInk = x;
    }
    return false;
  };
  click(textEditorEnd);
  desktop().key("ctrl+End");
  desktop().type("\nedge 15 15 1/2");
  desktop().key("ctrl+Return");
  ASSERT_TRUE(waitForScreen([&](const QImage& image) {
    for (int x = checkerRowOf15.x() - 25; x <= checkerRowOf15.x() + 25; ++x)
      if (ScreenMeasure::isReddish(image.pixel(x, checkerRowOf15.y()))) return true;
    return false;
  }))
      << "state 15 is not shown as invalid in the checker";
  click(checkerRowOf15);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(saveRepair)); }))
      << "the checker's row of 15 opened no Fix panel";
  ASSERT_TRUE(waitForStillScreen()) << "the Fix panel never landed";
  EXPECT_TRUE(showsANonzeroEntry(shot())) << "the Fix panel shows none of 15's nonzero entries";
  click(uniformRepair);
  desktop().movePointer(onScreen(ChainSpot::blankCanvas));
  ASSERT_TRUE(waitForStillScreen());
  EXPECT_TRUE(showsANonzeroEntry(shot())) << "a repair took the Fix panel's row away from 15's entries";
  desktop().key("Escape");

  quitCleanly(Warnings::none);
}

// The transition matrix of a 50-state path, which the matrix panel typesets on the pool while the
// window goes on drawing. A panel shut while its matrix is typeset (with the key that opened it, or
// with the window as the program quits) leaves nothing behind for the late answer to reach: the
// program goes on, the panel opened again shows its matrix, and the program quits cleanly. The
// answer used to be delivered to the panel it was made for, gone or not.
TEST_P(ChainWorkspaceSessionAcceptance, AMatrixPanelShutWhileItsMatrixIsTypesetLeavesTheProgramWellAndQuitsCleanly) {
  // The card, its field the number of states.
  constexpr BuilderCard path{6, {807, 279}, {599, 556}, {560, 571}};
  // The sidebar left of its scroll indicator (which the long checker brings), blurred behind the
  // panel; a band down the matrix's left bracket, dark only once the panel shows the matrix.
  constexpr QRect sidebar{0, 0, 340, 800};
  constexpr QRect leftBracket{148, 300, 8, 400};
  generateFromTheBuilder(path, "50");
  if (HasFatalFailure()) return;
  desktop().movePointer(onScreen(ChainSpot::blankCanvas));
  const QImage workspace = shot();
  const auto panelGone = [&](const QImage& image) { return changedShare(workspace, image, sidebar) < 0.01; };
  const auto matrixShown = [&](const QImage& image) { return darkShare(image, leftBracket, 60) > 0.15; };
  // A program that ended took its window with it: the failure says so, with what it printed.
  const auto ended = [this] { return program().isRunning() ? std::string() : ": the program ended\n" + program().output().toStdString(); };
  // Opened and shut at once, three times over: the second key reaches the program in the turn after
  // the first, long before the pool has typeset the matrix.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(testing::Message() << "shut " << round + 1);
    desktop().key("m");
    desktop().key("m");
    ASSERT_TRUE(waitForScreen(panelGone, 30s)) << "the second m left the matrix panel" << ended();
  }
  // Time for the typesettings begun to end unheard.
  desktop().settle(3s);
  ASSERT_TRUE(program().isRunning()) << "the panels shut" << ended();
  desktop().key("m");
  EXPECT_TRUE(waitForScreen(matrixShown, 60s)) << "the matrix panel opened again never showed its matrix" << ended();
  desktop().key("m");
  ASSERT_TRUE(waitForScreen(panelGone, 30s)) << "m left the matrix panel" << ended();
  EXPECT_TRUE(program().qtWarnings().isEmpty()) << program().qtWarnings().join('\n').toStdString();
  // The window shut as a matrix panel opens again: its typesetting is under way as the program
  // quits.
  desktop().key("m");
  quitCleanly(Warnings::unchecked);
}

// The matrix panel opened on a chain just made, while the engine still works out its matrix: the
// new chain's frame stays empty until the answer, and shows none of the last chain's values. The
// default chain's 2 × 2 matrix (0.50 0.50 / 0 0) used to be typeset into the top left of a new
// 50-state chain's frame and shown there until the engine answered; it showed only where the
// answer came after that typesetting (for seconds on a loaded machine), so the panel is opened
// as soon as the Builder has gone.
TEST_P(ChainWorkspaceSessionAcceptance, TheMatrixPanelOpenedOnANewChainShowsNoneOfTheLastChainsValues) {
  constexpr BuilderCard path{6, {807, 279}, {599, 556}, {560, 571}};
  // The default chain's first row in its panel, "0.50 0.50".
  constexpr QRect defaultFirstRow{580, 470, 130, 30};
  // The left bracket of a matrix drawn in the 50-state frame: the first column of the frame's left
  // part dark all the way down a long stretch. Where it stands hangs on the widths of the columns.
  const auto leftBracket = [](const QImage& image) -> std::optional<int> {
    for (int x = 100; x < 420; ++x)
      if (darkShare(image, QRect(x, 300, 1, 300), 100) > 0.9) return x;
    return std::nullopt;
  };
  // The matrix's first cell, on its first row right of the bracket's top stroke: the path's "0" is
  // some 10 points wide, the default chain's "0.50" 30.
  const auto firstCell = [](int bracket) { return QRect(bracket + 10, 188, 44, 26); };
  constexpr int widestZero = 18;
  const auto ended = [this] { return program().isRunning() ? std::string() : ": the program ended\n" + program().output().toStdString(); };

  const QImage workspace = shot();
  desktop().key("m");
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return !inkBox(image, defaultFirstRow).isEmpty(); }, 60s))
      << "the default chain's matrix never showed" << ended();
  ASSERT_TRUE(closeWithEscape(workspace, ChainSpot::textEditor)) << "Escape left the matrix panel";

  generateFromTheBuilder(path, "50", false);
  if (HasFatalFailure()) return;
  desktop().movePointer(onScreen(ChainSpot::blankCanvas));
  desktop().key("m");
  // Every picture of the panel until the path's own matrix shows: the widest thing drawn in the
  // first cell of a matrix drawn in the frame.
  int widestFirstCell = 0;
  const bool shown = waitForScreen(
      [&](const QImage& image) {
        const std::optional<int> bracket = leftBracket(image);
        if (!bracket) return false;
        const int width = inkBox(image, firstCell(*bracket)).width();
        widestFirstCell = std::max(widestFirstCell, width);
        return width > 0 && width <= widestZero;
      },
      120s);
  EXPECT_LE(widestFirstCell, widestZero) << "the new chain's frame showed the last chain's 0.50 in its first cell";
  ASSERT_TRUE(shown) << "the path's matrix never showed" << ended();
  quitCleanly(Warnings::none);
}

// An exact value copied from the matrix panel is the one of the chain the panel shows: a copy
// from the panel opened again, after it closed and another chain was applied, gives that chain's
// value, not the last one's, and leaves the program well. The copy is pasted into the sidebar's
// Name field, which the draft keeps.
TEST_P(ChainWorkspaceSessionAcceptance, ACopyFromTheMatrixPanelGivesTheShownChainsExactValue) {
  // A→B's probability, shown as 1.00 × 10⁻³ in the 2 × 2 matrix and copied exactly; the line the
  // panel writes once a copy is made, in green.
  constexpr QPoint smallCell{668, 489};
  constexpr QRect smallCellArea{615, 470, 110, 35};
  constexpr QRect copiedLine{295, 572, 220, 24};
  // The sidebar's heading and settings, blurred while the panel is up; the text editor changes as
  // its text is applied.
  constexpr QRect sidebarTop{0, 0, 270, 200};
  const auto chain = [](const QString& leave) {
    return "directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A A " + leave + "\nedge A B 1/" + leave.section('/', 1) + "\nedge B B 1";
  };
  const auto ended = [this] { return program().isRunning() ? std::string() : ": the program ended\n" + program().output().toStdString(); };
  const auto copyTheSmallCell = [&](const QString& leave) {
    click(ChainSpot::textEditor.center());
    desktop().key("ctrl+a");
    desktop().type(chain(leave));
    desktop().key("ctrl+Return");
    desktop().movePointer(onScreen(ChainSpot::blankCanvas));
    desktop().settle();
    const QImage workspace = shot();
    click(ChainSpot::matrix);
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return darkShare(image, smallCellArea) > 0.02; }, 60s))
        << "the matrix of the chain leaving A with 1/" << leave.section('/', 1).toStdString() << " never showed" << ended();
    ASSERT_TRUE(waitForStillArea(smallCellArea));
    click(smallCell);
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return ScreenMeasure::colouredShare(image, copiedLine) > 0.01; }, 10s))
        << "a click on the small value copied nothing" << ended();
    desktop().movePointer(onScreen(ChainSpot::blankCanvas));
    ASSERT_TRUE(closeWithEscape(workspace, sidebarTop)) << "Escape left the matrix panel";
  };

  copyTheSmallCell("999/1000");
  if (HasFatalFailure()) return;
  copyTheSmallCell("998/999");
  if (HasFatalFailure()) return;
  click(ChainSpot::nameField);
  desktop().key("ctrl+a");
  desktop().key("ctrl+v");
  EXPECT_TRUE(waitForScreen([](const QImage& image) { return inkBox(image, ChainSpot::nameFieldText).width() >= 20; }))
      << "nothing was pasted into the Name field";
  ASSERT_NO_FATAL_FAILURE(quitCleanly(Warnings::none));
  const std::optional<QString> draft = program().storedFile("ChainWorkspaceDraft.json");
  ASSERT_TRUE(draft.has_value());
  EXPECT_TRUE(draft->contains("\"name\":\"1/999\"")) << "the name pasted is not the shown chain's exact 1/999";
  EXPECT_FALSE(draft->contains("\"name\":\"1/1000\"")) << "the last chain's value was pasted";
}

// The state inspector as a new user first uses it on the default chain (A, and B right of it):
// clicking A then B shows B's inspector (B's used not to come); Return in its Name field renames B
// and leaves the keyboard there, so what is typed next goes on into the name (the keyboard used to
// go to the canvas's Clear button); Add Edge takes the inspector away while the edge is pending,
// and a click on A adds the edge (the button used to start a drag of the inspector instead, and
// the inspector stayed over the canvas).
TEST_P(ChainWorkspaceSessionAcceptance, TheStateInspectorFollowsTheClickedStateRenamesOnReturnKeepingTheKeyboardAndAddsAnEdge) {
  constexpr QPoint stateA{705, 398};
  constexpr QPoint stateB{871, 398};
  // Where the inspectors come: A's above right of A (the part B's never covers), B's right of B
  // (the part below A's), B's title and Name field, and its Name field and Add Edge button.
  constexpr QRect inspectorOfA{747, 83, 160, 200};
  constexpr QRect inspectorOfB{913, 360, 259, 140};
  constexpr QRect topOfInspectorOfB{920, 300, 240, 90};
  constexpr QPoint nameOfB{1040, 375};
  constexpr QPoint addEdgeOfB{1104, 470};
  // The text editor's line of B ("node B 2 0"), and the straight edge from A to B, which two bent
  // edges replace once B leads back to A.
  constexpr QRect lineOfB{30, 574, 200, 20};
  constexpr QRect straightEdge{800, 395, 30, 6};
  const QImage start = shot();
  click(stateA);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(start, image, inspectorOfA) > 0.03; }))
      << "no inspector beside A";
  click(stateB);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) {
    return changedShare(start, image, inspectorOfB) > 0.03 && changedShare(start, image, inspectorOfA) < 0.01;
  })) << "clicking B after A did not show B's inspector in place of A's";

  click(nameOfB);
  desktop().key("ctrl+a");
  desktop().type("E");
  desktop().key("Return");
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(start, image, lineOfB) > 0.002; }))
      << "Return did not rename B";
  const int renamedWidth = inkBox(shot(), lineOfB).width();
  desktop().type("F");
  desktop().key("Return");
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return inkBox(image, lineOfB).width() > renamedWidth + 4; }))
      << "what was typed after Return did not go on into the Name field";
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(start, image, inspectorOfB) > 0.03; }))
      << "the inspector did not come back after the renames";

  click(addEdgeOfB);
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(start, image, topOfInspectorOfB) < 0.01; }))
      << "the inspector stays over the canvas while the edge is pending";
  click(stateA);
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return darkShare(image, straightEdge) < 0.05; }))
      << "a click on A after Add Edge added no edge";

  ASSERT_NO_FATAL_FAILURE(quitCleanly(Warnings::none));
  const std::optional<QString> draft = program().storedFile("ChainWorkspaceDraft.json");
  ASSERT_TRUE(draft.has_value());
  EXPECT_TRUE(draft->contains("node EF 2 0")) << "the draft keeps no state named EF";
  EXPECT_TRUE(draft->contains("edge EF A")) << "the draft keeps no edge from EF to A";
}

// The simulator opens without a window of its own coming on the screen for a moment: a part of
// the stage shown before it was placed in the stage was mapped at the screen's corner, over the
// window, and taken down again, and the window drew what it had covered once more.
TEST_P(ChainWorkspaceSessionAcceptance, TheSimulatorOpensWithoutAWindowOfItsOwnComingOnTheScreen) {
  const ModalBackdrop backdrop{{0, 0, 130, 330}, ChainSpot::saveChain, {30, 506, 100, 144}};
  repairTheDefaultChainWithBatchFix(backdrop);
  if (HasFatalFailure()) return;
  desktop().movePointer(onScreen(ChainSpot::blankCanvas));
  ASSERT_TRUE(waitForStillScreen());
  const QImage workspace = shot();
  desktop().watchMappedWindows();
  click(ChainSpot::simulate);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(workspace, image, backdrop.uncovered) > 0.05; }, 10s))
      << "Simulate opened no simulator";
  ASSERT_TRUE(waitForStillScreen()) << "the simulator never landed";
  EXPECT_TRUE(desktop().mappedWindows().empty()) << desktop().mappedWindows().size() << " windows came on the screen as it opened";
  ASSERT_TRUE(closeWithEscape(workspace, backdrop.uncovered)) << "Escape left the simulator";
  quitCleanly(Warnings::none);
}

INSTANTIATE_TEST_SUITE_P(Desktop, ChainWorkspaceSessionAcceptance, ::testing::Values(VirtualDesktop::WindowManager::none),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Desktop, ChainWorkspaceEveryDesktopAcceptance,
                         ::testing::Values(VirtualDesktop::WindowManager::none, VirtualDesktop::WindowManager::openbox,
                                           VirtualDesktop::WindowManager::weston, VirtualDesktop::WindowManager::xwayland),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Desktop, ChainWorkspaceAcceptance,
                         ::testing::Values(VirtualDesktop::WindowManager::none, VirtualDesktop::WindowManager::openbox),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

}  // namespace ChainWorkspaceAcceptanceTests
