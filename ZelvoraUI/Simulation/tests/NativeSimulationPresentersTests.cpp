// The view model's presenters on the manual clock: lone steps, spans, catch-ups and cuts, and the
// coalesced refresh that follows the controller.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SimulationViewModelFixture.hpp"

namespace zelvora::native_simulation_presenters_tests {
namespace {

using Step = NativeSimulationPresentationStep;
using Span = NativeSimulationPlaybackSpan;
using Walker = NativeSimulationWalker;
// Looser than the 1e-9 s by which advanceTo overshoots: at 20 steps per second that overshoot
// already shifts a timeline position by 2e-8.
constexpr double tolerance = 1e-6;

// Collects a presenter's answer as soon as it comes.
QCoro::Task<void> collect(QCoro::Task<bool> presenter, std::shared_ptr<std::optional<bool>> answer) {
  *answer = co_await std::move(presenter);
}

// The returned pointer holds nothing while the presenter is waiting, then true or false. A QCoro
// task starts running when it is called and goes on after its Task object is dropped, so the
// discarded result of collect is fine; the shared pointer keeps the answer alive for both sides.
std::shared_ptr<std::optional<bool>> present(QCoro::Task<bool> presenter) {
  auto answer = std::make_shared<std::optional<bool>>();
  collect(std::move(presenter), answer);
  return answer;
}

// Starts at step 3 in state A, where the fixture's controller stands. Begun at 100 s, the edge is
// fully lit at 100.11, the walker arrives at 100.63, and the edge is dark at 100.87.
Step playbackStep(std::string edge = "e1") {
  Step step;
  step.fromStep = 3;
  step.toStep = 4;
  step.transition = {std::move(edge), "A", "B"};
  step.mode = Step::Mode::playback;
  step.duration = 0.52;
  step.highlightLead = 0.11;
  return step;
}

class NativeSimulationPresentersTests : public testing::SimulationViewModelFixture {
protected:
  // Moves the clock to the time (a hair past it, so that arrivals at that time have happened).
  void advanceTo(double time) { clock->advance(time - clock->now() + 1e-9); }
  const Walker& walker() const { return viewModel->walker().value(); }
  double lit(const std::string& edge) const {
    const auto found = walker().edgeIntensities.find(edge);
    // An edge that has gone dark is dropped from the map, so a missing entry reads as 0.
    return found != walker().edgeIntensities.end() ? found->second : 0;
  }

  // Steps are absolute, but the boundaries passed to the commit callback count from 1 within the
  // span: boundary 2 of a span from 40 is step 42.
  std::shared_ptr<Span> span(std::int64_t from, std::int64_t count, double speed) {
    auto made = std::make_shared<Span>(from, count, speed, [this](std::int64_t boundary) {
      committed.push_back(boundary);
      // While refusedBoundary is empty this comparison is true for every boundary, so all of them
      // are accepted.
      return refusedBoundary != boundary;
    });
    made->onStart = [this] { ++starts; };
    for (std::int64_t step = from; step < from + count; ++step) control->transitions[step] = {"e1", "A", "B"};
    // One state more than there are transitions, since the step after the last transition needs
    // one too. Even steps are in A, odd ones in B.
    for (std::int64_t step = from; step <= from + count; ++step) control->states[step] = step % 2 == 0 ? "A" : "B";
    return made;
  }

  std::vector<std::int64_t> committed;
  std::optional<std::int64_t> refusedBoundary;
  int starts = 0;
};

TEST_F(NativeSimulationPresentersTests, ATransitionLightsItsEdgeMovesTheWalkerAndAnswersOnArrival) {
  const auto answer = present(control->transitionPresenter(playbackStep()));
  // Beginning a step clears arrived at once, but the walker stays on its state without a point
  // until the lead is over.
  EXPECT_EQ(walker(), (Walker{"A", std::nullopt, false, {}}));
  EXPECT_EQ(viewModel->presentationStep().value(), playbackStep());

  advanceTo(100.055);
  EXPECT_NEAR(lit("e1"), 0.5, tolerance);
  EXPECT_FALSE(walker().point);

  // 0.37 s in, the progress is (0.37 - 0.11) / 0.52 = 0.5, and easing leaves one half unchanged,
  // so the walker is in the middle of its edge.
  advanceTo(100.37);
  ASSERT_TRUE(walker().point);
  EXPECT_NEAR(walker().point->x, 1.0, 1e-6);
  EXPECT_NEAR(walker().point->y, 0, tolerance);
  EXPECT_NEAR(lit("e1"), 1, tolerance);
  EXPECT_FALSE(answer->has_value());

  // Arrival answers the presenter, moves the cursor and clears the step in the same frame.
  advanceTo(100.63);
  EXPECT_EQ(*answer, true);
  EXPECT_EQ(walker().stateID, "B");
  EXPECT_FALSE(walker().point);
  EXPECT_TRUE(walker().arrived);
  EXPECT_EQ(viewModel->presentedCursor().value(), 4);
  EXPECT_EQ(viewModel->timelinePosition().value(), 4);
  // The controller has not published step 4 yet, so the visit is handed over as pending to let the
  // preview already count it.
  EXPECT_EQ(control->pendingVisits, (std::vector<NativeSimulationPendingVisit>{{4, "B"}}));
  ASSERT_TRUE(viewModel->distributionPreview().value());
  EXPECT_EQ(viewModel->distributionPreview().value()->step, 4);
  EXPECT_FALSE(viewModel->presentationStep().value());

  // The edge goes on fading after the answer, so the frame handler has to outlive the
  // presentation. It is removed once the last edge is dark, which leaves an idle stage without
  // frames.
  advanceTo(100.75);
  EXPECT_NEAR(lit("e1"), 0.5, 1e-6);
  advanceTo(100.87);
  EXPECT_TRUE(walker().edgeIntensities.empty());
  EXPECT_FALSE(clock->hasFrameHandlers());
}

TEST_F(NativeSimulationPresentersTests, EachFrameShowsTheWalkerOnceWhenItChanged) {
  const auto answer = present(control->transitionPresenter(playbackStep()));
  int shown = 0;
  const Subscription counting = viewModel->walker().subscribe([&shown](const Walker&) { ++shown; });
  // Drops any call made by subscribing itself, so that only frames are counted.
  shown = 0;
  // The walker moves along its edge while the edge lights up; then it arrives.
  advanceTo(100.37);
  // The point and the edge's light both changed in this frame, yet they are published together as
  // one value.
  EXPECT_EQ(shown, 1);
  advanceTo(100.63);
  EXPECT_EQ(*answer, true);
  EXPECT_EQ(shown, 2);
  // A frame at practically the same time changes nothing and must not notify again.
  advanceTo(100.63);
  EXPECT_EQ(shown, 2);
}

TEST_F(NativeSimulationPresentersTests, UnderReducedMotionATransitionArrivesAtOnce) {
  reducedMotion = true;
  const auto answer = present(control->transitionPresenter(playbackStep()));
  // The answer is there before the clock has moved, and neither a lit edge nor a frame handler is
  // left behind.
  EXPECT_EQ(*answer, true);
  EXPECT_EQ(walker(), (Walker{"B", std::nullopt, true, {}}));
  EXPECT_EQ(viewModel->presentedCursor().value(), 4);
  EXPECT_FALSE(clock->hasFrameHandlers());
}

TEST_F(NativeSimulationPresentersTests, CutsAnswerTheWaitingPresenterFalse) {
  // A cancel: the walker goes back to the controller's state.
  auto answer = present(control->transitionPresenter(playbackStep()));
  advanceTo(100.2);
  // After a cancel the walker stands as arrived in the controller's state, A, and the cursor
  // returns to step 3 because the transition was never completed.
  control->cancelTransitionPresentation();
  EXPECT_EQ(*answer, false);
  EXPECT_EQ(walker(), (Walker{"A", std::nullopt, true, {}}));
  EXPECT_EQ(viewModel->presentedCursor().value(), 3);

  // A catch-up: the walker jumps to the state of the step.
  control->states[57] = "B";
  answer = present(control->transitionPresenter(playbackStep()));
  advanceTo(100.5);
  control->playbackCatchUpPresenter(57);
  EXPECT_EQ(*answer, false);
  EXPECT_EQ(viewModel->presentedCursor().value(), 57);
  EXPECT_EQ(viewModel->timelinePosition().value(), 57);
  EXPECT_EQ(walker(), (Walker{"B", std::nullopt, true, {}}));
  // The preview and the step belong to the presentation that was cut, and neither may remain after
  // the jump.
  EXPECT_FALSE(viewModel->distributionPreview().value());
  EXPECT_FALSE(viewModel->presentationStep().value());

  // A second presentation: the first answers false before the second begins.
  std::vector<std::string> order;
  auto first = std::make_shared<std::optional<bool>>();
  // Everything reaches this coroutine as a parameter: the lambda is a temporary, so captures would
  // be gone once it suspends. The log is a reference to a vector that outlives it.
  [](QCoro::Task<bool> presenter, std::shared_ptr<std::optional<bool>> out, std::vector<std::string>& log) -> QCoro::Task<void> {
    *out = co_await std::move(presenter);
    log.push_back("first answered");
  }(control->transitionPresenter(playbackStep()), first, order);
  order.push_back("second called");
  const auto second = present(control->transitionPresenter(playbackStep()));
  // The first presenter is resumed with false inside the second call, so two presentations never
  // wait at the same time.
  EXPECT_EQ(order, (std::vector<std::string>{"second called", "first answered"}));
  EXPECT_EQ(*first, false);
  advanceTo(clock->now() + 0.63);
  EXPECT_EQ(*second, true);
}

TEST_F(NativeSimulationPresentersTests, AStepOverAnEdgeNotDrawnJumpsAtItsArrival) {
  // Edge e9 has no drawn shape, so there is no path to move along and nothing to light. Timing and
  // answer are the same as for a drawn edge.
  const auto answer = present(control->transitionPresenter(playbackStep("e9")));
  advanceTo(100.37);
  EXPECT_EQ(walker(), (Walker{"A", std::nullopt, false, {}}));
  advanceTo(100.63);
  EXPECT_EQ(*answer, true);
  EXPECT_EQ(walker(), (Walker{"B", std::nullopt, true, {}}));
}

TEST_F(NativeSimulationPresentersTests, ASpanCommitsTheBoundariesItCrossesOnEachFrame) {
  // Five steps at 20 per second take 0.05 s each, so the span ends at 100.25.
  const auto spanned = span(40, 5, 20);
  const auto answer = present(control->playbackSpanPresenter(spanned));
  // A frame without elapsed time starts the span: onStart runs, and the time base is set before
  // any boundary can be crossed.
  clock->advance(0);
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(committed.empty());

  advanceTo(100.1);
  // 0.1 s at 20 steps per second crosses two boundaries in one frame. Each is committed on its
  // own, in order; none is skipped.
  EXPECT_EQ(committed, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(viewModel->presentedCursor().value(), 42);
  EXPECT_NEAR(viewModel->timelinePosition().value(), 42.0, tolerance);
  EXPECT_NEAR(lit("e1"), 1, tolerance);

  advanceTo(100.13);
  // 0.13 * 20 = 2.6, so the walker is 0.6 along the third transition. Its x of 1.2 on an edge two
  // units long shows that spans move evenly, without the easing of lone steps.
  EXPECT_NEAR(viewModel->timelinePosition().value(), 42.6, tolerance);
  ASSERT_TRUE(walker().point);
  EXPECT_NEAR(walker().point->x, 1.2, 1e-6);

  advanceTo(100.25);
  EXPECT_EQ(committed, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(viewModel->presentedCursor().value(), 45);
  EXPECT_EQ(*answer, true);
  // The last step is 45, which is odd and therefore in state B.
  EXPECT_EQ(walker().stateID, "B");
  EXPECT_TRUE(walker().arrived);
}

TEST_F(NativeSimulationPresentersTests, ASpanStopsAtAGracefulPauseAndFollowsARetiming) {
  const auto spanned = span(40, 5, 20);
  const auto answer = present(control->playbackSpanPresenter(spanned));
  clock->advance(0);
  advanceTo(100.13);
  spanned->requestGracefulPause();
  // At a count of 2.6 the next boundary is 3, and the span may run on to it.
  EXPECT_EQ(spanned->pauseAtBoundary, 3);
  advanceTo(100.17);
  // By 100.17 the count would be 3.4, but the walker stops on the boundary. A pause at a boundary
  // answers true, unlike a cut.
  EXPECT_EQ(viewModel->presentedCursor().value(), 43);
  EXPECT_EQ(*answer, true);

  // Halving the speed at 10.1 s of a fresh span: the anchor restarts from the virtual count reached.
  const auto slower = span(10, 5, 20);
  const auto second = present(control->playbackSpanPresenter(slower));
  const double begun = clock->now();
  // A zero-length frame, so that the span is timed from exactly this moment.
  advanceTo(begun);
  advanceTo(begun + 0.1);
  slower->updateSpeed(10);
  advanceTo(begun + 0.2);
  // 2 steps were reached at the old speed, and 0.1 s at 10 adds one more, giving 10 + 3. Applying
  // the new speed from the start would give 12.
  EXPECT_NEAR(viewModel->timelinePosition().value(), 13.0, 1e-6);
  // The remaining two steps need 0.2 s at the new speed, so 0.4 s after the start the count is
  // exactly 2 + 0.3 * 10 = 5.
  advanceTo(begun + 0.4);
  EXPECT_EQ(*second, true);
  EXPECT_EQ(viewModel->presentedCursor().value(), 15);
}

TEST_F(NativeSimulationPresentersTests, ASpanAnswersFalseWhenRefusedHiddenOrNoLongerActive) {
  // The controller refuses a boundary and pauses hard, which cuts the presentation.
  refusedBoundary = 2;
  // The helper is called for the states and transitions it loads into the control. The span itself
  // is then replaced by one whose commit callback also cancels.
  auto spanned = span(40, 5, 20);
  spanned = std::make_shared<Span>(40, 5, 20, [this](std::int64_t boundary) {
    committed.push_back(boundary);
    if (boundary != 2) return true;
    // This cancels from within the frame that is committing, so the frame loop must notice
    // afterwards that its presentation is gone.
    control->cancelTransitionPresentation();
    return false;
  });
  auto answer = present(control->playbackSpanPresenter(spanned));
  clock->advance(0);
  advanceTo(100.2);
  EXPECT_EQ(*answer, false);
  // By 100.2 four boundaries would be due; none after the refused one may be committed.
  EXPECT_EQ(committed, (std::vector<std::int64_t>{1, 2}));

  answer = present(control->playbackSpanPresenter(span(50, 5, 20)));
  // Visibility is looked at on a frame, so the answer comes with the next advance and not when the
  // flag changes.
  control->visibleField = false;
  advanceTo(clock->now());
  EXPECT_EQ(*answer, false);

  // Made visible again, so that the inactive span is the only reason left for the answer.
  control->visibleField = true;
  control->spanActive = false;
  answer = present(control->playbackSpanPresenter(span(60, 5, 20)));
  advanceTo(clock->now());
  EXPECT_EQ(*answer, false);
}

TEST_F(NativeSimulationPresentersTests, ASpanEndedWithoutACutFadesItsEdgeAndStopsTheFrames) {
  const auto answer = present(control->playbackSpanPresenter(span(40, 5, 20)));
  clock->advance(0);
  advanceTo(100.1);
  EXPECT_NEAR(lit("e1"), 1, tolerance);

  // Here nothing calls the cancel presenter; the span ends by itself on the next frame. Its edge
  // must still be released to fade, or it would stay lit and keep the frame handler registered.
  control->visibleField = false;
  advanceTo(100.12);
  EXPECT_EQ(*answer, false);
  advanceTo(102);
  EXPECT_EQ(lit("e1"), 0);
  EXPECT_FALSE(clock->hasFrameHandlers());
}

TEST_F(NativeSimulationPresentersTests, PresentersOfAViewModelThatIsGoneAnswerFalse) {
  const auto waiting = present(control->transitionPresenter(playbackStep()));
  // Destroying the view model has to resume the waiting coroutine with false, or its caller would
  // wait forever.
  viewModel.reset();
  EXPECT_EQ(*waiting, false);
  // The control keeps its presenters after the view model is gone, so each call must first find
  // out whether the view model still exists. The two calls without an answer need only return
  // without touching it.
  EXPECT_EQ(*present(control->transitionPresenter(playbackStep())), false);
  EXPECT_EQ(*present(control->playbackSpanPresenter(span(40, 5, 20))), false);
  control->playbackCatchUpPresenter(5);
  control->cancelTransitionPresentation();
}

TEST_F(NativeSimulationPresentersTests, TheRefreshFollowsTheControllerOncePerBurst) {
  for (int i = 4; i <= 8; ++i)
    control->publish([i](NativeSimulationSnapshot& snapshot) {
      snapshot.cursorStep = i;
      snapshot.timelineHead = i;
      snapshot.currentStateID = i % 2 == 0 ? "A" : "B";
    });
  // Publishing merely posts a refresh to the clock, so the cursor is still at its old step until
  // the clock is drained.
  EXPECT_EQ(viewModel->presentedCursor().value(), 3);
  int observations = 0;
  const Subscription counting = viewModel->observation().subscribe([&](const auto&) { ++observations; });
  observations = 0;
  clock->drain();
  // Five publications share one posted refresh, which reads the latest snapshot: step 8, an even
  // one, hence state A.
  EXPECT_EQ(observations, 1);
  EXPECT_EQ(viewModel->presentedCursor().value(), 8);
  EXPECT_EQ(viewModel->observation().value()->step, 8);
  EXPECT_EQ(walker(), (Walker{"A", std::nullopt, true, {}}));

  // While a step is presented the refresh leaves the walker and the cursor to it.
  const auto answer = present(control->transitionPresenter(playbackStep()));
  control->publish([](NativeSimulationSnapshot& snapshot) { snapshot.cursorStep = 9; });
  clock->drain();
  // The published step 9 is held back while the presentation owns the cursor, and the walker
  // remains under way.
  EXPECT_EQ(viewModel->presentedCursor().value(), 8);
  EXPECT_FALSE(walker().arrived);
}

} // namespace
} // namespace zelvora::native_simulation_presenters_tests
