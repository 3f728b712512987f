/*
 * Drives the two canvas hosts in real, exposed Qt windows and checks what they paint, announce and
 * fit. A fixture hands each chain host a manual frame clock and callbacks that record into
 * vectors, so a test changes the document, the configuration or a widget, lets the event loop turn
 * with settle(), and then reads the view's state or the pixels of a window grab. Animated fits
 * advance only when a test moves the clock and calls for a frame. The pixel tests lean on ratios
 * between two drawings or on the ground colour sampled from the same image, and several use
 * coordinates near 2^53, where doubles run out of whole-number precision.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ChainWorkspace/ChainCanvasHost.hpp"
#include "Environment/WorkspaceCanvasOpacity.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "GraphsWorkspace/GraphsCanvasHost.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/GraphsDocumentFixtures.hpp"
#include "support/ManualFrameClock.hpp"

namespace canvas_host_tests {
namespace {

using zelvora::ChainWorkspaceDocument;
using zelvora::ChainWorkspaceSource;

// Runs several turns because work handled in one turn can post events for the next. It waits for
// no time to pass, so it does not finish an animated fit; that takes frames of the manual clock.
void settle() {
  for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
}

// A shown window whose content carries a canvas opacity, with chain documents to host.
struct ChainHostFixture {
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  // Declared before the window, so it is destroyed after the window and the hosts within it.
  ChainWorkspaceSource source{zelvora::testing::fixedWidth};
  QWidget window;
  // A child of the window, and the parent of the hosts: the window's destructor deletes them all,
  // so no test deletes a host.
  QWidget* content = new QWidget(&window);
  std::vector<double> painted;
  // Grows by one for each announcement, so a size of 1 at the end of a test means the view was
  // announced once.
  std::vector<QWidget*> ready;

  ChainHostFixture() {
    window.resize(400, 300);
    content->setGeometry(0, 0, 400, 300);
  }

  std::shared_ptr<ChainWorkspaceDocument> document(const std::string& text) {
    return ChainWorkspaceDocument::make(source.parseSnapshot(text, {"fraction", "show", 0.55, false}), source.editOperations(), 0.55);
  }

  // The callbacks capture the fixture, which must therefore stay in place while a host can still
  // call them. The fit returns the drawing's own bounds whatever the size, with no margin added.
  ChainCanvasHost::Configuration configuration(double opacity) {
    ChainCanvasHost::Configuration configuration;
    configuration.presentation.opacity = opacity;
    configuration.fitBounds = [](const ChainCanvasSnapshot& snapshot, CanvasSize) { return snapshot.bounds; };
    configuration.onPaintApplied = [this](double value) { painted.push_back(value); };
    configuration.onViewReady = [this](QWidget* view) { ready.push_back(view); };
    return configuration;
  }

  // Returns only after the window is exposed and the events have settled, so callers can read the
  // result of the first update at once.
  ChainCanvasHost* host(const std::shared_ptr<ChainWorkspaceDocument>& document, double opacity) {
    auto* made = new ChainCanvasHost(document, configuration(opacity), content, clock);
    made->setGeometry(0, 0, 400, 300);
    window.show();
    // EXPECT and not ASSERT, which returns without a value and so does not compile in a function
    // that returns a pointer.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    return made;
  }
};

const char* twoStates = "directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1\nedge B A 1";

TEST(ChainCanvasHost, PaintsAtThePresentationOpacityTimesTheCanvasOpacityAndReportsNothingOnceDismantled) {
  ChainHostFixture fixture;
  // Set on the host's parent, not on the host, so the host has to take it from the widgets above
  // it.
  WorkspaceCanvasOpacity::setCanvasOpacity(fixture.content, 0.5);
  auto document = fixture.document(twoStates);
  ChainCanvasHost* host = fixture.host(document, 0.8);
  // 0.8 from the presentation times 0.5 from the content gives 0.4.
  EXPECT_DOUBLE_EQ(host->renderer().presentation().opacity, 0.4);
  host->view().refreshCanvas();
  ASSERT_FALSE(fixture.painted.empty());
  EXPECT_DOUBLE_EQ(fixture.painted.back(), 0.4);
  EXPECT_EQ(fixture.ready, std::vector<QWidget*>{&host->view()}) << "the canvas is announced once, after its first update";
  // It places and moves no state: it shows the chain without editing it.
  // Its states read as states, not as controls that edit them.
  const auto stateNames = [&] {
    // The accessible children are read after a refresh and a settle, so that they reflect the
    // configuration set just before.
    host->view().refreshCanvas();
    settle();
    std::vector<QString> names;
    QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(&host->view());
    for (int index = 0; canvas != nullptr && index < canvas->childCount(); ++index)
      if (QAccessibleInterface* child = canvas->child(index); child != nullptr && child->role() == QAccessible::Button)
        names.push_back(child->text(QAccessible::Name));
    return names;
  };
  EXPECT_EQ(host->view().accessibleName(), "Markov chain diagram");
  EXPECT_EQ(stateNames(), (std::vector<QString>{"Node A", "Node B"}));
  // A complete configuration in which only dragging differs is given to the live host. The view
  // keeps its identity: the count of announcements at the end is still 1.
  ChainCanvasHost::Configuration editing = fixture.configuration(0.8);
  editing.allowsNodeDragging = true;
  host->setConfiguration(editing);
  EXPECT_EQ(host->view().accessibleName(), "Editable Markov chain diagram");
  EXPECT_EQ(stateNames(), (std::vector<QString>{"Edit node A", "Edit node B"}));

  // A change of the canvas opacity repaints at the new product.
  WorkspaceCanvasOpacity::setCanvasOpacity(fixture.content, 1);
  EXPECT_DOUBLE_EQ(host->renderer().presentation().opacity, 0.8);

  // The record is emptied after the dismantling, so whatever it holds at the end was reported too
  // late. Both ways to a paint are tried: a direct refresh of the view and a fit asked for through
  // the document.
  host->dismantle();
  fixture.painted.clear();
  host->view().refreshCanvas();
  document->requestFit();
  settle();
  EXPECT_TRUE(fixture.painted.empty());
  EXPECT_EQ(fixture.ready.size(), 1u);
}

TEST(ChainCanvasHost, FollowsItsDocumentAndItsEnabledState) {
  ChainHostFixture fixture;
  auto first = fixture.document(twoStates);
  ChainCanvasHost* host = fixture.host(first, 1);
  ASSERT_TRUE(host->view().viewport().has_value());
  // Reads the view anew at each call. The graph is an optional around a pointer, hence the test
  // first and the two dereferences after it.
  const auto graphOf = [&] { return host->view().graph() ? (*host->view().graph())->text : std::string(); };
  EXPECT_EQ(graphOf(), first->state()->graph->text);

  // An applied edit reaches the canvas on the turn after the document announces it.
  first->setEditorText("directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 4 0\nedge A B 1\nedge B C 1\nedge C A 1");
  // Must succeed before going on: after a refused edit the canvas and the document would both
  // still hold the old graph, and the comparison below would pass without testing anything.
  ASSERT_TRUE(first->applyEditorText());
  settle();
  EXPECT_EQ(graphOf(), first->state()->graph->text);

  host->setEnabled(false);
  settle();
  EXPECT_FALSE(host->view().interactionsEnabled());
  host->setEnabled(true);
  settle();
  EXPECT_TRUE(host->view().interactionsEnabled());

  // Another document starts the canvas over for it.
  auto second = fixture.document("directed\ncartesian\nnode X 0 0\nedge X X 1");
  host->setDocument(second);
  settle();
  EXPECT_EQ(graphOf(), second->state()->graph->text);
  // The view is kept when the document is exchanged, so it is not announced a second time.
  EXPECT_EQ(fixture.ready.size(), 1u);
}

TEST(ChainCanvasHost, FitsItsFirstDrawingAtTheSizeItIsGivenNotAtTheSizeOfANewWidget) {
  // Made before the window is shown, or in a shown window (as the workspace's canvas area makes it).
  for (const bool windowShownFirst : {false, true}) {
    SCOPED_TRACE(windowShownFirst ? "in a shown window" : "before the window is shown");
    ChainHostFixture fixture;
    if (windowShownFirst) {
      fixture.window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.window));
    }
    // Records the size of each fit asked for, so an extra fit at a passing size shows up as well
    // as a wrong one.
    std::vector<CanvasSize> fitted;
    ChainCanvasHost::Configuration configuration = fixture.configuration(1);
    configuration.fitBounds = [&fitted](const ChainCanvasSnapshot& snapshot, CanvasSize size) {
      fitted.push_back(size);
      return snapshot.bounds;
    };
    auto document = fixture.document(twoStates);
    auto* host = new ChainCanvasHost(document, std::move(configuration), fixture.content, fixture.clock);
    host->setGeometry(0, 0, 400, 300);
    // A child added to a window already on screen stays hidden until it is shown itself; in the
    // other case the window's own show would bring it up.
    host->show();
    fixture.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.window));
    settle();
    // Exactly one fit, at the size given. Qt makes a new child widget 100 by 30, and a fit made
    // before the geometry took effect would be listed with that size.
    EXPECT_EQ(fitted, (std::vector<CanvasSize>{{400, 300}}));
    ASSERT_TRUE(host->view().viewport().has_value());
    EXPECT_EQ(host->view().viewport()->bounds(), document->canvasSnapshot().bounds);
    // The fitted bounds also reach the document's state, not just the view.
    EXPECT_EQ(document->state()->viewport, document->canvasSnapshot().bounds);
  }
}

// The pixels of `image` darker than mid grey: the chain's ink over the light grid.
int inkCount(const QImage& image) {
  // Counts device pixels, so two counts compare only between grabs of equal size and pixel ratio.
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
  }
  return count;
}

TEST(ChainCanvasHost, DrawsTheNextChainWholeAfterOneFittedAtCoordinatesNear2To53) {
  struct Case {
    const char* name;
    const char* text;
  };
  // 9007199254740991 is 2^53 - 1: 400 points across that span make a scale of about 4.4 × 10^-14.
  // 4503599627370496 is 2^52, where neighbouring doubles lie 1 apart, so the two states there keep
  // their distance of exactly 2.
  const Case cases[] = {
      // Fitted at a scale of about 10^-14: laid out there, the next chain kept only its arrow heads.
      {"across 2^53", "directed\ncartesian\nnode A 0 0\nnode B 9007199254740991 0\nedge A B 1\nedge B A 1"},
      // Fitted at the usual scale 10^17 points to the side: the next chain broke into bits.
      {"to the side", "directed\ncartesian\nnode A 4503599627370496 0\nnode B 4503599627370498 0\nedge A B 1\nedge B A 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChainHostFixture fixture;
    auto document = fixture.document(twoStates);
    ChainCanvasHost* host = fixture.host(document, 1);
    const auto fitted = [&](const std::string& text) {
      document->setEditorText(text);
      EXPECT_TRUE(document->applyEditorText());
      settle();
      document->requestFit();
      settle();
      // The limit of 100 frames, about 1.7 seconds of clock time, keeps the loop from hanging if
      // the link never stops. A fit of 0.42 seconds is over after 26 frames.
      for (int frame = 0; frame < 100 && fixture.clock->linkRunning(); ++frame) {
        // Time moves before the frame is delivered, so each frame comes at a later time than the
        // one before.
        fixture.clock->now += 1.0 / 60;
        fixture.clock->frame();
      }
      settle();
      return fixture.window.grab().toImage();
    };
    const int ink = inkCount(fixture.window.grab().toImage());
    // Guards the ratio below: with a blank first picture, almost any later one would pass it.
    ASSERT_GT(ink, 5000) << "two discs, two curved edges with their heads and labels";
    // The picture is not needed; the call only takes the canvas through the extreme viewport
    // before the usual chain returns.
    fitted(c.text);
    const QImage again = fitted(twoStates);
    EXPECT_DOUBLE_EQ(host->view().viewport()->scale(), 100);
    // At least about 95 % of the first ink must be back: from 6000 pixels, more than 5700.
    EXPECT_GT(inkCount(again), ink * 95 / 100);
  }
}

// A host of `document` in the fixture's window, fitted as the workspace fits.
ChainCanvasHost* workspaceFittedHost(ChainHostFixture& fixture, const std::shared_ptr<ChainWorkspaceDocument>& document) {
  ChainCanvasHost::Configuration configuration = fixture.configuration(1);
  // Unlike the fixture's default fit, this one depends on the size of the canvas.
  configuration.fitBounds = [&fixture](const ChainCanvasSnapshot& snapshot, CanvasSize size) {
    return fixture.source.fitBounds(snapshot.graphJSON, size.width, size.height, 16, {});
  };
  auto* host = new ChainCanvasHost(document, std::move(configuration), fixture.content, fixture.clock);
  host->setGeometry(0, 0, 400, 300);
  fixture.window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&fixture.window));
  settle();
  return host;
}

TEST(ChainCanvasHost, ADrawingFittedAcross2To53ShowsItsGridAndItsStates) {
  ChainHostFixture fixture;
  auto document = fixture.document("directed\ncartesian\nnode A 0 0\nnode B 9007199254740991 0\nedge A B 1\nedge B A 1");
  ChainCanvasHost* host = workspaceFittedHost(fixture, document);
  ASSERT_TRUE(host->view().viewport().has_value());
  EXPECT_LT(host->view().viewport()->scale(), 1e-12);
  const QImage image = fixture.window.grab().toImage();
  // The x axis runs across the middle; each state is a dot in from its edge. Counted: pixels that
  // are not the canvas's ground.
  const QRgb ground = image.pixel(image.width() / 2, image.height() / 8);
  // The upper limits are exclusive. The ground colour is sampled an eighth of the way down, away
  // from the middle row where the chain lies.
  const auto drawn = [&](int x0, int x1, int y0, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) count += image.pixel(x, y) != ground;
    return count;
  };
  const int w = image.width(), h = image.height();
  // In a grab 400 pixels wide this looks at 200 columns and 8 rows, and wants more than 100 drawn
  // pixels: half the length of a line one pixel thick.
  EXPECT_GT(drawn(w / 4, 3 * w / 4, h / 2 - 4, h / 2 + 4), w / 4) << "the axis";
  // The outermost sixteenth, 25 columns of 400, since the fit puts the states close to the edges.
  EXPECT_GT(drawn(0, w / 16, h / 2 - 8, h / 2 + 8), 6) << "the first state";
  EXPECT_GT(drawn(w - w / 16, w, h / 2 - 8, h / 2 + 8), 6) << "the second state";
}

TEST(ChainCanvasHost, AFitFromTheUsualScaleToAChainAcross2To53LandsOnTheDrawingMadeThere) {
  const std::string across = "directed\ncartesian\nnode A 9007199254740991 0\nnode B 0 0\nedge A B 1\nedge B A 1";
  // The pixels well darker than the canvas's ground: the axis, the two edges' hairlines and the
  // two states' dots.
  const auto ink = [](const QImage& image) {
    // The limit is relative to the ground, so pale hairlines count here that the fixed limit of
    // inkCount would miss.
    const int ground = qGray(image.pixel(image.width() / 2, image.height() / 8));
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < ground - 24;
    return count;
  };
  // The reference: the far chain as the first drawing of its own window, with no earlier scale to
  // come from.
  ChainHostFixture first;
  ChainCanvasHost* drawnThere = workspaceFittedHost(first, first.document(across));
  ASSERT_TRUE(drawnThere->view().viewport().has_value());
  const int expected = ink(first.window.grab().toImage());

  // Applied over a chain at the usual scale and fitted over the fit's frames, as Apply does: the
  // frames that follow the last one laid out move its drawing by a transform, whose states and
  // lines at their least size would shrink with it.
  ChainHostFixture fixture;
  auto document = fixture.document(twoStates);
  ChainCanvasHost* host = workspaceFittedHost(fixture, document);
  document->setEditorText(across);
  ASSERT_TRUE(document->applyEditorText());
  document->requestFit();
  settle();
  // Without a running animation the loop would be skipped, and the test would no longer cover the
  // frames it is about.
  ASSERT_TRUE(fixture.clock->linkRunning()) << "the fit animates";
  for (int frame = 0; frame < 100 && fixture.clock->linkRunning(); ++frame) {
    fixture.clock->now += 1.0 / 60;
    fixture.clock->frame();
  }
  settle();
  ASSERT_TRUE(host->view().viewport().has_value());
  // Exact equality holds because an animated fit ends on its target itself, not on a rounded value
  // near it.
  EXPECT_EQ(host->view().viewport()->bounds(), drawnThere->view().viewport()->bounds());
  const int landed = ink(fixture.window.grab().toImage());
  // Within a tenth either way: for 1000 expected pixels, 901 to 1099 pass. Lines and dots shrunk
  // by a transform would fall below, thickened ones would go above.
  EXPECT_GT(landed, expected * 9 / 10);
  EXPECT_LT(landed, expected * 11 / 10);
}

TEST(ChainCanvasHost, ANameTooLongToReadIsDrawnCutShortInItsState) {
  ChainHostFixture fixture;
  const std::string name(100000, 'a');
  // The long name stands in both the node and the edge line, and B leads to itself, so each state
  // has an outgoing edge of 1.
  auto document = fixture.document("directed\ncartesian\nnode " + name + " 0 0\nnode B 2 0\nedge " + name + " B 1\nedge B B 1");
  ChainCanvasHost* host = fixture.host(document, 1);
  ASSERT_TRUE(host->view().viewport().has_value());
  const CanvasViewport& viewport = *host->view().viewport();
  const QImage image = fixture.window.grab().toImage();
  // The grab is in device pixels and the viewport in points: at a ratio of 2, pixel 200 lies at
  // point 100.
  const double ratio = image.devicePixelRatio();
  const ChainPoint centre = viewport.viewPoint({0, 0});
  // Ink well inside the ring, where only the name is drawn.
  const double inner = 0.5 * document->canvasSnapshot().nodeRadius * viewport.scale();
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ink += std::hypot(x / ratio - centre.x, y / ratio - centre.y) < inner && qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(ink, 20);
}

TEST(GraphsCanvasHost, PaintsThroughItsDocumentAtTheCombinedOpacity) {
  auto clock = std::make_shared<ManualFrameClock>();
  QWidget window;
  window.resize(400, 300);
  // Here the opacity sits on the window, which is the host's direct parent.
  WorkspaceCanvasOpacity::setCanvasOpacity(&window, 0.5);
  auto document = std::make_shared<zelvora::GraphsDocument>(zelvora::test::graphsSource(), zelvora::test::sampledGraphText, false);
  std::vector<QWidget*> ready;
  GraphsCanvasHost::Configuration configuration;
  configuration.presentation.opacity = 0.8;
  configuration.fitBounds = [](const ChainCanvasSnapshot& snapshot, CanvasSize) { return snapshot.bounds; };
  configuration.onViewReady = [&](QWidget* view) { ready.push_back(view); };
  auto* host = new GraphsCanvasHost(document, configuration, &window, clock);
  host->setGeometry(0, 0, 400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  settle();
  EXPECT_DOUBLE_EQ(host->renderer().presentation().opacity, 0.4);
  // The graph canvas calls itself editable with no dragging set in the configuration, where the
  // chain canvas does so only once dragging is allowed.
  EXPECT_EQ(host->view().accessibleName(), "Editable graph diagram");
  EXPECT_EQ(ready, std::vector<QWidget*>{&host->view()});
  ASSERT_TRUE(host->view().graph().has_value());
  EXPECT_EQ((*host->view().graph())->text, document->canvasSourceText());
}

}  // namespace
}  // namespace canvas_host_tests
