/*
 * Tests the flight of a chain drawing between a canvas and a panel, from the geometry and easing
 * formulas up to whole runs. In the fixture a handoff draws into an overlay attached to it, takes
 * its time from a hand-moved clock, and reports through a frame callback and a completion
 * callback. A run begins, may be turned back in flight, and ends by landing open, landing closed
 * or being cancelled; another cannot begin before that. The last test compares pixels to show that
 * a drawing prepared ahead is used just when it matches what is started.
 */
#include "Kit/ZelvoraGraphHandoff.hpp"
#include "Kit/ZelvoraGraphHandoffError.hpp"
#include "Kit/ZelvoraHandoffCanvasView.hpp"
#include "Scene/CanvasScene.hpp"
#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainCanvasProducer.hpp"
#include "Canvas/SharedChainCanvasSnapshot.hpp"
#include "Chain/ChainTextParser.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "View/CanvasSceneView.hpp"
#include "support/DifferingPixels.hpp"
#include "support/ManualFrameClock.hpp"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace zelvora_graph_handoff_tests {
namespace {

using namespace ZelvoraGraphHandoffMath;

TEST(ZelvoraGraphHandoffMath, FitsAndInterpolates) {
  // The scale is the smaller of 200 / 10 and 100 / 10, so 10. The drawing is then 100 wide and
  // centred in 200, which puts its left at 10 + 50 = 60. The vertical offset is 120, the bottom of
  // the rectangle, because chain coordinates grow upwards and widget coordinates downwards.
  EXPECT_EQ(fit(QRectF(10, 20, 200, 100), {0, 0, 10, 10}), (Transform{10, 60, 120}));
  EXPECT_EQ(fit(QRectF(10, 20, 200, 100), {0, 0, 10, 10}).rect({0, 0, 10, 10}), QRectF(60, 20, 100, 100));
  // A rectangle without width, a viewport whose lowest and highest y are both 1, and a coordinate
  // that is not a number: none of them gives a usable scale.
  for (auto [rect, viewport] : std::vector<std::pair<QRectF, ChainBounds>>{
           {QRectF(0, 0, 0, 10), {0, 0, 1, 1}}, {QRectF(0, 0, 10, 10), {0, 1, 1, 1}}, {QRectF(0, NAN, 10, 10), {0, 0, 1, 1}}}) {
    try {
      fit(rect, viewport);
      // Reached when fit returns normally. Catching by hand, unlike EXPECT_THROW, lets the kind of
      // the error be checked too.
      ADD_FAILURE() << "no error";
    } catch (const ZelvoraGraphHandoffError& error) {
      EXPECT_EQ(error.kind(), ZelvoraGraphHandoffError::invalidGeometry);
    }
  }
  // The first half is 0.5 * (2t)^2.8, about 0.072 at a quarter of the way. The second half mirrors
  // it, so 0.75 gives about 0.928. Progress outside 0 to 1 is held at the ends.
  EXPECT_DOUBLE_EQ(easedProgress(0.25), 0.5 * std::pow(0.5, 2.8));
  EXPECT_DOUBLE_EQ(easedProgress(0.75), 1 - 0.5 * std::pow(0.5, 2.8));
  EXPECT_EQ(easedProgress(-1), 0);
  EXPECT_EQ(easedProgress(2), 1);
  // The transform that carries a drawing from the first placement to the second: the scale is 4 /
  // 2 = 2, and the shifts are 30 - 2 * 10 = 10 and 40 - 2 * 20 = 0.
  EXPECT_EQ(relativeTransform({2, 10, 20}, {4, 30, 40}), QTransform(2, 0, 0, 2, 10, 0));
  const QRectF clip(0, 0, 10, 10), reveal(10, 10, 30, 30);
  // Opening goes from the clip to the reveal, so halfway the corner is at 5 and the side is (10 +
  // 30) / 2 = 20.
  EXPECT_EQ(interpolatedClip(clip, reveal, true, 0.5), QRectF(5, 5, 20, 20));
  // Closing starts from the reveal, and progress counts the part already travelled: a quarter of
  // the way back the corner is 10 - 2.5 = 7.5 and the side 30 - 5 = 25.
  EXPECT_EQ(interpolatedClip(clip, reveal, false, 0.25), QRectF(7.5, 7.5, 25, 25));
  EXPECT_EQ(interpolatedClip(clip, std::nullopt, true, 0.5), clip);
}

TEST(MarkovChainHandoffTiming, AnalysisFadesThePanelLateAndBlurs) {
  const auto analysis = timing(MarkovChainHandoffTiming::analysis);
  EXPECT_EQ(analysis.duration, 0.85);
  // Lets the checks speak in seconds. A moment is divided by the duration of 0.85 for the raw
  // progress, and the eased progress is taken from that.
  auto at = [&](double seconds) { return analysis.presentation(true, seconds / 0.85, easedProgress(seconds / 0.85)); };
  // The panel stays clear until at least 0.65 s and is opaque by 0.77 s, so the fade falls in the
  // last part of the run.
  EXPECT_EQ(at(0.65).panelOpacity, 0);
  EXPECT_DOUBLE_EQ(at(0.77).panelOpacity, 1);
  EXPECT_DOUBLE_EQ(*at(0.72).blurRadius, 3);
  EXPECT_DOUBLE_EQ(*at(0.8).blurRadius, 3);
  const auto simulator = timing(MarkovChainHandoffTiming::simulator);
  // The blur radius is optional: the simulator's timing leaves it empty, which is different from a
  // radius of 0.
  EXPECT_FALSE(simulator.presentation(true, 0.5, 0.5).blurRadius);
  EXPECT_DOUBLE_EQ(simulator.presentation(false, 0.5, 0.6).panelOpacity, 0.2);
}

// A timing whose opacity follows the eased progress directly, rising when opening and falling when
// closing, with no blur. The run's progress is still eased; the name refers to the opacity.
ZelvoraGraphHandoffTiming linear(double duration) {
  return {duration, [](bool opening, double, double eased) {
            return Presentation{opening ? eased : 1 - eased, 0, std::nullopt};
          }};
}

// A scene with nothing to paint, framed to the viewport it is asked for, for the tests that look
// at the run and not at the drawing.
CanvasScene emptyScene(const CanvasViewport& viewport) {
  CanvasScene scene;
  scene.frame = {0, 0, viewport.size().width, viewport.size().height};
  scene.items = std::vector<CanvasPaint>{};
  return scene;
}

// A handoff attached to an overlay in a shown window. The window owns the overlay; a test may
// still delete it early, since Qt then takes it out of its parent's children.
struct HandoffFixture : testing::Test {
  HandoffFixture() {
    window.resize(400, 300);
    overlay = new ZelvoraHandoffCanvasView(&window);
    overlay->resize(400, 300);
    overlay->attach(handoff, true);
    window.show();
  }

  // Both viewports fit at scale 10, so a run moves the drawing without resizing it. The direction
  // is left at its default, which is opening.
  ZelvoraGraphHandoff::Request request(bool immediate) {
    ZelvoraGraphHandoff::Request request;
    request.immediate = immediate;
    request.sourceRect = QRectF(0, 0, 200, 100);
    request.sourceViewport = {0, 0, 10, 10};
    request.destinationRect = QRectF(10, 20, 200, 100);
    request.destinationViewport = {0, 0, 10, 10};
    request.onFrame = [this](const ZelvoraGraphHandoff::Frame& frame) { frames.push_back(frame); };
    request.completion = [this](ZelvoraGraphHandoff::Completion completion) { completions.push_back(completion); };
    return request;
  }

  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  ZelvoraGraphHandoff handoff{clock};
  QWidget window;
  ZelvoraHandoffCanvasView* overlay;
  // A run must be over when a test ends. Deleting the overlay completes a running handoff as
  // cancelled, and that callback writes to these vectors, which are destroyed before the window
  // and its overlay.
  std::vector<ZelvoraGraphHandoff::Frame> frames;
  std::vector<ZelvoraGraphHandoff::Completion> completions;
};

TEST_F(HandoffFixture, ImmediateLandsBeforeBeginReturns) {
  handoff.begin(linear(1), {0, 0, 10, 10}, emptyScene, request(true));
  // An immediate run still reports its start and its end, so a listener sees the same first and
  // last frame as in an animated one.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].rawProgress, 0);
  EXPECT_EQ(frames[1].rawProgress, 1);
  EXPECT_EQ(completions, std::vector{ZelvoraGraphHandoff::Completion::landedOpen});
  EXPECT_FALSE(*handoff.isRunning);
  // The whole run took place inside begin, without a display link.
  EXPECT_EQ(clock->linksStarted, 0);
  // The drawing has landed on the destination, scale 10 at (60, 120); the canvas draws it at
  // scale 10 at (0, 100).
  EXPECT_EQ(overlay->travelTransform(), QTransform(1, 0, 0, 1, 60, 20));
}

TEST_F(HandoffFixture, RunsOnTheClockAndReverses) {
  handoff.begin(linear(1), {0, 0, 10, 10}, emptyScene, request(false));
  EXPECT_TRUE(*handoff.isRunning);
  // The refused call must not disturb the run in flight, which the steps below carry on with.
  EXPECT_THROW(handoff.begin(linear(1), {0, 0, 10, 10}, emptyScene, request(false)), ZelvoraGraphHandoffError);
  clock->now += 0.5;
  clock->frame();
  EXPECT_DOUBLE_EQ(frames.back().rawProgress, 0.5);
  EXPECT_TRUE(handoff.reverseOpening());
  // The run is already heading back, so there is no opening left to reverse.
  EXPECT_FALSE(handoff.reverseOpening());
  clock->now += 0.3;
  clock->frame();
  EXPECT_TRUE(frames.back().reversingOpening);
  // Going back, progress falls at the same rate: 0.5 - 0.3 = 0.2. The tolerance covers rounding in
  // the clock's sums.
  EXPECT_NEAR(frames.back().rawProgress, 0.2, 1e-12);
  clock->now += 5;
  clock->frame();
  EXPECT_EQ(frames.back().rawProgress, 0);
  EXPECT_EQ(completions, std::vector{ZelvoraGraphHandoff::Completion::landedClosed});
  // Landing also ends the display link, so a finished handoff asks for no more frames.
  EXPECT_FALSE(clock->linkRunning());
}

// Each way can be turned back in flight, and again: the drawing lands where it last headed for.
TEST_F(HandoffFixture, TurnedBackEitherWayItLandsWhereItLastHeadedFor) {
  using Completion = ZelvoraGraphHandoff::Completion;
  const struct {
    const char* name;
    bool opening;
    int turns;
    Completion landed;
    // When the first turn comes, and whether a frame came first.
    double firstTurn = 0.5;
    bool frameFirst = true;
  } cases[] = {
      {"a closing turned back", false, 1, Completion::landedOpen},
      {"a closing turned back twice", false, 2, Completion::landedClosed},
      {"an opening turned back twice", true, 2, Completion::landedOpen},
      // Its time ran out before a frame landed it: turned back, it sets out again from the canvas.
      {"a closing turned back as it arrives", false, 1, Completion::landedOpen, 1.5, false},
  };
  for (const auto& step : cases) {
    SCOPED_TRACE(step.name);
    // The same handoff serves all the cases, so what the last one reported has to be cleared
    // first.
    completions.clear();
    ZelvoraGraphHandoff::Request travel = request(false);
    travel.opening = step.opening;
    handoff.begin(linear(1), {0, 0, 10, 10}, emptyScene, std::move(travel));
    for (int turn = 0; turn < step.turns; ++turn) {
      clock->now += turn == 0 ? step.firstTurn : 0.2;
      // The frame is left out just before the first turn of the last case: there the clock stands
      // at 1.5 s of a 1 s run, but no frame has landed it yet.
      if (turn > 0 || step.frameFirst) clock->frame();
      // The heading changes with each turn. An opening heads for the panel at turn 0 and for the
      // canvas at turn 1; a closing does the opposite.
      const bool headingForPanel = step.opening == (turn % 2 == 0);
      // Only the way it travels can be turned back.
      EXPECT_FALSE(headingForPanel ? handoff.reverseClosing() : handoff.reverseOpening());
      EXPECT_TRUE(headingForPanel ? handoff.reverseOpening() : handoff.reverseClosing());
    }
    // Turning back reports nothing by itself. The one completion comes with the landing, and tells
    // where the drawing ended and not where it set out for.
    EXPECT_TRUE(completions.empty());
    clock->now += 5;
    clock->frame();
    EXPECT_EQ(completions, std::vector{step.landed});
    EXPECT_FALSE(*handoff.isRunning);
  }
}

TEST_F(HandoffFixture, ALateTickStopsAtTheEnd) {
  handoff.begin(linear(1), {0, 0, 10, 10}, emptyScene, request(false));
  clock->now += 7;
  // The raw time would give a progress of 7, but it is held at 1, so the last frame shows the
  // exact destination.
  clock->frame();
  EXPECT_EQ(frames.back().rawProgress, 1);
  EXPECT_EQ(frames.back().easedProgress, 1);
  EXPECT_EQ(completions, std::vector{ZelvoraGraphHandoff::Completion::landedOpen});
}

TEST_F(HandoffFixture, DismantlingTheOverlayCancelsAndDetaches) {
  handoff.begin(linear(1), {0, 0, 10, 10}, emptyScene, request(false));
  // The run cannot go on without its overlay, so it completes as cancelled and the handoff is left
  // detached. The next begin then fails with notAttached.
  delete overlay;
  EXPECT_EQ(completions, std::vector{ZelvoraGraphHandoff::Completion::cancelled});
  EXPECT_FALSE(*handoff.isRunning);
  try {
    handoff.begin(linear(1), {0, 0, 10, 10}, emptyScene, request(false));
    ADD_FAILURE() << "no error";
  } catch (const ZelvoraGraphHandoffError& error) {
    EXPECT_EQ(error.kind(), ZelvoraGraphHandoffError::notAttached);
  }
}

TEST_F(HandoffFixture, FailedPreparationLeavesNothingRunning) {
  auto failing = [](const CanvasViewport&) -> CanvasScene { throw std::runtime_error("no scene"); };
  // The producer's own exception reaches the caller unchanged. The scene is built before anything
  // is reported, so neither a frame nor a running state is left behind.
  EXPECT_THROW(handoff.begin(linear(1), {0, 0, 10, 10}, failing, request(false)), std::runtime_error);
  EXPECT_FALSE(*handoff.isRunning);
  EXPECT_TRUE(frames.empty());
  handoff.setPresentation(1, 0, 3);
  int published = 0;
  auto subscription = handoff.presentation.subscribe([&](const Presentation&) { ++published; });
  handoff.setPresentation(1, 0, 3);
  EXPECT_EQ(published, 1);
}

// A drawing prepared ahead on the pool travels exactly as one startChain builds itself, and is
// taken only for the snapshot, style, presentation and geometry it was made for.
TEST_F(HandoffFixture, AChainPreparedAheadTravelsAsTheOneBuiltAtTheStart) {
  const SharedChainCanvasSnapshot chain = ChainCanvasProducer::snapshot(
      ChainTextParser::parse("directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 1 1\nedge A B 1/2\nedge A C 1/2\nedge B A 1\n"
                             "edge C C 1"),
      {"decimal", "show"});
  // The same three nodes in the same places as in chain; the edges and their weights alone tell
  // the two drawings apart.
  const SharedChainCanvasSnapshot edited = ChainCanvasProducer::snapshot(
      ChainTextParser::parse("directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 1 1\nedge A B 1\nedge B A 1/2\nedge B C 1/2\n"
                             "edge C C 1"),
      {"decimal", "show"});
  const NativeChainCanvasStyle light = NativeChainCanvasStyle::light().withTransparentBackground();
  const NativeChainCanvasStyle dark = NativeChainCanvasStyle::dark().withTransparentBackground();
  NativeChainCanvasPresentation marked;
  marked.currentStateID = chain->nodes.front().id;
  // Starts a run, grabs what travels at its first moment, and cancels, because a run still in
  // flight would make the next start throw. The count returned with the drawing is 1 if that start
  // used a prepared scene and 0 if it built its own.
  const auto start = [&](const SharedChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style,
                         const NativeChainCanvasPresentation& presentation = NativeChainCanvasPresentation{}) {
    ZelvoraGraphHandoff::Request r = request(false);
    // The nodes span 0 to 2 across and 0 to 1 up, so this leaves a margin of 0.5 on each side.
    r.sourceViewport = {-0.5, -0.5, 2.5, 1.5};
    handoff.startChain(snapshot, style, presentation, MarkovChainHandoffTiming::simulator, r);
    const QImage drawn = overlay->travelView()->grab().toImage();
    const int taken = overlay->canvas()->takenPreparedSceneCount();
    handoff.cancel();
    return std::pair{drawn, taken};
  };
  // The analysis's pull carries the chain without its labels.
  NativeChainCanvasPresentation unlabelled;
  unlabelled.showLabels = false;
  // The reference drawings are made before anything is prepared, so startChain builds them itself.
  const QImage chainDrawn = start(chain, light).first, editedDrawn = start(edited, light).first, darkDrawn = start(chain, dark).first;
  const QImage unlabelledDrawn = start(chain, light, unlabelled).first;
  // If two references looked alike, the comparisons below could not show that the wrong drawing
  // was used, so the test stops here.
  ASSERT_GT(differingPixels(chainDrawn, editedDrawn), 0);
  ASSERT_GT(differingPixels(chainDrawn, darkDrawn), 0);
  ASSERT_GT(differingPixels(chainDrawn, unlabelledDrawn), 0);

  struct Case {
    const char* name;
    const SharedChainCanvasSnapshot* prepared;
    QRectF sourceRect;
    ChainBounds sourceViewport;
    const NativeChainCanvasPresentation* presentation;
    const SharedChainCanvasSnapshot* started;
    const NativeChainCanvasStyle* style;
    const QImage* expected;
    int taken;
    // Null stands for the plain presentation, which most cases start with.
    const NativeChainCanvasPresentation* startedPresentation = nullptr;
  };
  const NativeChainCanvasPresentation plain;
  const QRectF source(0, 0, 200, 100);
  const ChainBounds viewport{-0.5, -0.5, 2.5, 1.5};
  // The expected drawing follows what is started, not what was prepared: a preparation that does
  // not match must be passed over and leave no trace in the picture.
  for (const Case& c : std::vector<Case>{
           {"the same", &chain, source, viewport, &plain, &chain, &light, &chainDrawn, 1},
           // The walker and the current state never travel, so they do not tell drawings apart.
           {"a presentation of what does not travel", &chain, source, viewport, &marked, &chain, &light, &chainDrawn, 1},
           {"another source rectangle", &chain, QRectF(0, 0, 400, 200), viewport, &plain, &chain, &light, &chainDrawn, 0},
           {"another source viewport", &chain, source, {-1, -1, 3, 2}, &plain, &chain, &light, &chainDrawn, 0},
           {"another chain", &chain, source, viewport, &plain, &edited, &light, &editedDrawn, 0},
           {"another style", &chain, source, viewport, &plain, &chain, &dark, &darkDrawn, 0},
           {"without labels", &chain, source, viewport, &unlabelled, &chain, &light, &unlabelledDrawn, 1, &unlabelled},
           {"without labels, started with them", &chain, source, viewport, &unlabelled, &chain, &light, &chainDrawn, 0},
           {"with labels, started without them", &chain, source, viewport, &plain, &chain, &light, &unlabelledDrawn, 0, &unlabelled},
       }) {
    SCOPED_TRACE(c.name);
    handoff.prepareChain(*c.prepared, light, *c.presentation, c.sourceRect, c.sourceViewport);
    const QFuture<void> finished = handoff.preparedChainFinished();
    // Nothing waits between the preparation and the start, and yet a matching one has to be taken.
    // The start must therefore cope with a scene that is still being built.
    const auto [drawn, taken] = start(*c.started, *c.style, c.startedPresentation != nullptr ? *c.startedPresentation : plain);
    EXPECT_EQ(taken, c.taken);
    // A wait for the preparation ends, whether or not the start took its result.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.isFinished(); }, 10'000));
    EXPECT_EQ(differingPixels(drawn, *c.expected), 0);
  }
  // Taken or not, a preparation serves one start only.
  handoff.prepareChain(chain, light, plain, source, viewport);
  // This start does not match and builds its own drawing, but it uses up the preparation all the
  // same. The start after it matches chain, light and geometry and still finds nothing to take.
  start(edited, light);
  EXPECT_EQ(start(chain, light).second, 0);
}

}  // namespace
}  // namespace zelvora_graph_handoff_tests
