// The performance report's statistics and JSON line, and the recorder driven by a manual frame
// clock and fixed wall and CPU clocks over a real offscreen window.
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "../../ZelvoraUI/tests/support/ManualFrameClock.hpp"
#include "Chain/ChainValue.hpp"
#include "Shell/NativePerformanceRecorder.hpp"
#include "support/WaitFor.hpp"

namespace native_performance_recorder_tests {
namespace {

using Recorder = NativePerformanceRecorder;

TEST(NativeIntervalStatistics, LowerNearestRankOverTheKeptValues) {
  const NativeIntervalStatistics three({16.7, 16.6, 33.4});
  // In order the values are 16.6, 16.7 and 33.4, so p50 takes index floor(2 * 0.5) = 1, which is
  // 16.7. The input is unsorted on purpose of the check: picking by input position would give 16.6
  // here.
  EXPECT_EQ(three.count, 3);
  EXPECT_EQ(three.p50Ms, 16.7);
  EXPECT_EQ(three.p95Ms, 16.7);  // index floor(2 * 0.95) = 1
  EXPECT_EQ(three.maximumMs, 33.4);
  EXPECT_EQ(three.intervalsOver25Ms, 1);
  EXPECT_EQ(three.intervalsOver50Ms, 0);

  // Negative, NaN and infinite values are dropped while zero is kept, so three of the six remain:
  // 0, 25 and 50. The limits are strict: 25.0 does not count as over 25, only 50.0 does, and 50.0
  // does not count as over 50.
  const NativeIntervalStatistics edges({25.0, 50.0, -1, std::nan(""), INFINITY, 0});
  EXPECT_EQ(edges.count, 3);
  EXPECT_EQ(edges.intervalsOver25Ms, 1);
  EXPECT_EQ(edges.intervalsOver50Ms, 0);
  // With two values the last index is 1, and floor(0.5) and floor(0.95) are both 0. Both
  // percentiles therefore take the smaller value, which is what taking the lower rank means for
  // short samples.
  const NativeIntervalStatistics two({30, 10});
  EXPECT_EQ(two.p50Ms, 10);
  EXPECT_EQ(two.p95Ms, 10);
  const NativeIntervalStatistics none;
  EXPECT_EQ(none.count, 0);
  // With nothing kept there is no percentile or maximum to give. The empty statistics in the next
  // test's JSON leave these three keys out instead of writing a zero.
  EXPECT_FALSE(none.p50Ms || none.p95Ms || none.maximumMs);
}

TEST(NativeFrameMeasurements, IntervalsRunFromTheBeginningAndBetweenCallbacks) {
  // The first interval is measured from the start of the transition: 5 - 0 = 5, then 21 - 5 = 16
  // and 38 - 21 = 17. The statistics after the first leave out the 5, so a slow first callback
  // does not distort the frame pacing.
  const NativeFrameMeasurements three({5, 21, 38}, 0);
  EXPECT_EQ(three.sampleStatus, "intervalSamples");
  EXPECT_EQ(three.intervalsIncludingFirstMs, (std::vector<double>{5, 16, 17}));
  EXPECT_EQ(three.afterFirst, NativeIntervalStatistics({16, 17}));
  // A single callback still gives one interval, from the start to 12 ms, but none between
  // callbacks. That is why it has a status of its own and empty statistics after the first.
  const NativeFrameMeasurements one({12}, 0);
  EXPECT_EQ(one.sampleStatus, "firstCallbackOnly");
  EXPECT_EQ(one.firstCallbackMs, 12);
  EXPECT_EQ(one.includingFirst.maximumMs, 12);
  EXPECT_EQ(one.afterFirst.count, 0);

  // The second argument is the number of rejected callbacks and goes out as rejectedSamples.
  // Rejected callbacks do not count as samples, so the status stays noSamples although two
  // arrived.
  const std::string none = NativeFrameMeasurements({}, 2).json().jsonText(true);
  EXPECT_EQ(none,
            R"({"afterFirst":{"count":0,"intervalsOver25Ms":0,"intervalsOver50Ms":0},"callbackOffsetsMs":[],)"
            R"("includingFirst":{"count":0,"intervalsOver25Ms":0,"intervalsOver50Ms":0},"intervalsIncludingFirstMs":[],)"
            R"("rejectedSamples":2,"sampleStatus":"noSamples"})");
}

TEST(NativePerformanceReport, IsOneLineWithSortedKeysAndEscapedSlashes) {
  NativePerformanceReport report;
  report.transition = "simulatorOpen";
  report.outcome = "completed";
  // The context and the counters are filled in reverse key order, so the searches below succeed
  // only if the encoder writes the keys sorted.
  report.context = {{"path", "a/b"}, {"chain", "x"}};
  report.counters = {{"canvasLayoutCalls", 3}, {"canvasEffectUpdates", 1}};
  report.work = {{"sourceSnapshot", 1.5, 2, 0.25}, {"simulationConfigure", 4, 1, std::nullopt}};
  const std::string line = report.encodedJSON();
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find(R"("context":{"chain":"x","path":"a\/b"})"), std::string::npos);
  EXPECT_NE(line.find(R"("counters":{"canvasEffectUpdates":1,"canvasLayoutCalls":3})"), std::string::npos);
  EXPECT_NE(line.find(R"({"elapsedMs":2,"kind":"sourceSnapshot","offsetMs":1.5,"threadCPUMs":0.25})"), std::string::npos);
  // Work without a CPU time leaves out threadCPUMs altogether, which keeps "not measured" distinct
  // from a measured zero.
  EXPECT_NE(line.find(R"({"elapsedMs":1,"kind":"simulationConfigure","offsetMs":4})"), std::string::npos);

  const ChainValue parsed = ChainValue::parse(line);
  // The keys are collected in the order of the parsed line, so this comparison checks both the set
  // of keys and their order. Fields the test did not set, such as visibility and invalidReasons,
  // are written too.
  std::vector<std::string> keys;
  for (const auto& member : parsed.objectValue()->members()) keys.push_back(member.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"callbacks", "context", "counters", "durationMs", "epochEndMs", "epochStartMs",
                                            "finalView", "initialView", "invalidReasons", "outcome", "schemaVersion",
                                            "timingMeaning", "transition", "valid", "visibility", "work"}));

  EXPECT_EQ(NativePerformanceReport::decode(line).encodedJSON(), line);  // read back with the same keys
  // Decoding refuses a line that lacks the other fields and does not fill them with defaults.
  EXPECT_THROW(NativePerformanceReport::decode(R"({"schemaVersion":1})"), std::invalid_argument);

  // JSON has no way to write infinity, so the encoder throws instead of producing a line that no
  // reader could parse.
  report.durationMs = INFINITY;
  EXPECT_THROW(report.encodedJSON(), std::invalid_argument);
}

// A recorder switched on, over a shown window, with clocks the test sets.
// Counts the resize events of the windows it watches.
struct ResizesSeen : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::Resize;
    // Returning false passes the event on, so the watched window still handles its own resize.
    return false;
  }
};

struct RecorderFixture : testing::Test {
  // Declared before the recorder because members are initialized in declaration order, and the
  // recorder's clocks take a copy of this pointer. The test and the recorder thus share one frame
  // clock.
  std::shared_ptr<ManualFrameClock> frames = std::make_shared<ManualFrameClock>();
  // In seconds, while the report gives milliseconds: 1000 becomes an epochStartMs of 1000000.
  double wall = 1000;
  // In nanoseconds: 2e6 is reported as 2 ms of thread CPU time.
  double cpu = 0;
  // The two lambdas read the members through this at each call, so a test moves a clock by
  // assigning to wall or cpu, even in the middle of a measurement.
  Recorder recorder{{{"ZELVORA_PROFILE_NATIVE", "1"}},
                    Recorder::Clocks{frames, [this] { return wall; }, [this] { return cpu; }}};
  QWidget window;
  QWidget* view = new QWidget(&window);

  RecorderFixture() {
    window.resize(300, 200);
    view->setGeometry(0, 0, 120, 80);
    window.show();
    // The window has to be on screen before a transition begins, since a view that is not visible
    // makes the report invalid.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Moves the time and fires the frame callback. Assigning frames->now alone lets time pass
  // without a callback, which the tests use for the start of a transition and for measured work.
  void frameAt(double seconds) {
    frames->now = seconds;
    frames->frame();
  }
};

TEST_F(RecorderFixture, TheReportIsBuiltInTheSecondCallbackAfterTheEndRequest) {
  frames->now = 10;
  const auto token = recorder.beginTransition(Recorder::Transition::simulatorOpen, view, {{"workspace", "chain"}});
  ASSERT_TRUE(token);
  // One transition runs at a time: a second begin gives no token and leaves the first one running.
  EXPECT_FALSE(recorder.beginTransition(Recorder::Transition::simulatorClose, view, {}));
  recorder.count("canvasLayoutCalls", 1);
  recorder.count("canvasLayoutCalls", 1);
  recorder.count("canvasLayoutCalls", 1);
  // The work starts 2 ms after the transition began at 10 and moves the clock to 10.005, giving
  // the offset of 2 and the elapsed time of 3 checked below.
  frames->now = 10.002;
  recorder.measure(Recorder::Work::sourceSnapshot, [&] {
    frames->now = 10.005;
    cpu = 2e6;
  });
  frameAt(10.0167);
  frameAt(10.0333);

  std::optional<NativePerformanceReport> report;
  int calls = 0;
  // A token of another transition ends nothing, and its completion is not called: calls is still 0
  // after the next frame and reaches 1 only through the real token.
  recorder.endTransition(Recorder::Token{QUuid::createUuid()}, Recorder::Outcome::completed, [&](auto) { ++calls; });
  recorder.endTransition(token, Recorder::Outcome::completed, [&](std::optional<NativePerformanceReport> value) {
    ++calls;
    report = std::move(value);
  });
  frameAt(10.0667);
  EXPECT_EQ(calls, 0);
  // Moved between the two callbacks after the end request, so that an epochEndMs of 1000500 shows
  // the wall clock was read when the report was built, not when the end was requested.
  wall = 1000.5;
  frameAt(10.0834);
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(report);
  EXPECT_FALSE(frames->linkRunning());
  EXPECT_FALSE(recorder.isRecording());

  EXPECT_EQ(report->outcome, "completed");
  EXPECT_EQ(report->epochStartMs, 1000000);
  EXPECT_EQ(report->epochEndMs, 1000500);
  // From the begin at 10 to the last callback at 10.0834, not to the end request.
  EXPECT_NEAR(report->durationMs, 83.4, 1e-6);
  // Two callbacks came before the end request and two after it; the frames waited for at the end
  // belong to the measurement.
  EXPECT_EQ(report->callbacks.callbackOffsetsMs.size(), 4u);
  EXPECT_EQ(report->callbacks.sampleStatus, "intervalSamples");
  EXPECT_TRUE(report->valid) << report->encodedJSON();
  EXPECT_EQ(report->visibility.front().event, "begin");
  EXPECT_EQ(report->visibility.back().event, "end");
  EXPECT_EQ(report->visibility.size(), 2u);  // callbacks add a sample only for a changed state
  EXPECT_EQ(report->counters, (std::map<std::string, std::int64_t>{{"canvasLayoutCalls", 3}}));
  ASSERT_EQ(report->work.size(), 1u);
  EXPECT_EQ(report->work[0].kind, "sourceSnapshot");
  EXPECT_NEAR(report->work[0].offsetMs, 2, 1e-9);
  EXPECT_NEAR(report->work[0].elapsedMs, 3, 1e-9);
  EXPECT_EQ(report->work[0].threadCPUMs, 2);
  EXPECT_EQ(report->initialView.widthPoints, 120);
  EXPECT_EQ(report->context.at("workspace"), "chain");
}

TEST_F(RecorderFixture, ACancelGivesTheReportToTheCallerAndNoneToThePendingEnd) {
  const auto token = recorder.beginTransition(Recorder::Transition::simulatorClose, view, {});
  frameAt(100.01);
  frameAt(100.01);  // the same time again is rejected
  // Kept apart from the optional value, because an empty pending alone could not tell a completion
  // called with no report from one that was not called at all.
  bool completed = false;
  std::optional<NativePerformanceReport> pending;
  recorder.endTransition(token, Recorder::Outcome::completed, [&](auto value) {
    completed = true;
    pending = value;
  });
  // The cancel takes over from the pending end: that completion has run with no value by the time
  // this returns, and the report goes to the caller alone.
  const auto report = recorder.cancelActiveTransition();
  ASSERT_TRUE(report);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(pending);
  EXPECT_EQ(report->outcome, "cancelled");
  EXPECT_EQ(report->callbacks.rejectedSamples, 1);
  EXPECT_EQ(report->invalidReasons, std::vector<std::string>{"nonmonotonic-or-nonfinite-callback-time"});
  EXPECT_FALSE(report->valid);
  EXPECT_FALSE(recorder.cancelActiveTransition());
}

TEST_F(RecorderFixture, ResizesAndAGoneViewMarkTheReportInvalidOnce) {
  recorder.beginTransition(Recorder::Transition::simulatorOpen, view, {});
  // Each resize is followed by a frame, whose callback finds the changed size and adds a
  // visibility sample. The reason is listed once although the size changed twice.
  view->resize(140, 80);
  frameAt(100.02);
  view->resize(160, 80);
  frameAt(100.03);
  // The recorder has to notice that the view is gone and must not read it again, so the final
  // state is the default one. The four samples are the begin, the two frames with a new size, and
  // the end.
  delete view;
  const auto report = recorder.cancelActiveTransition();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->invalidReasons,
            (std::vector<std::string>{"viewport-or-backing-scale-changed", "view-or-window-not-visible"}));
  EXPECT_EQ(report->finalView, NativePerformanceViewState{});
  EXPECT_EQ(report->visibility.size(), 4u);
}

TEST_F(RecorderFixture, WorkDuringWhichTheRecordingEndsLeavesNoSample) {
  const auto token = recorder.beginTransition(Recorder::Transition::simulatorOpen, view, {});
  // An exception from the work passes through measure to the caller, and the transition goes on.
  EXPECT_THROW(recorder.measure(Recorder::Work::canvasLayout, [] { throw std::runtime_error("layout"); }), std::runtime_error);
  recorder.measure(CanvasPerformanceWork::scenePreparation, [&] {});
  // The recording is cancelled from inside the work being measured, so measure finds its recording
  // gone when the work returns.
  recorder.measure(Recorder::Work::canvasDraw, [&] { recorder.cancelActiveTransition(); });
  // The report checked is that of this second transition, which must start without any work from
  // the first.
  recorder.beginTransition(Recorder::Transition::simulatorOpen, view, {});
  const auto report = recorder.cancelActiveTransition();
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->work.empty());
  (void)token;
}

TEST_F(RecorderFixture, AsynchronousWorkHasNoCPUTimeAndWindowChangesAreSampled) {
  recorder.beginTransition(Recorder::Transition::simulatorOpen, view, {});
  // The coroutine moves the frame clock by 4 ms, which becomes the elapsed time. The result 3 is
  // handed through to the caller, and the sample has no threadCPUMs.
  const int value = zelvora::testing::waitFor(recorder.measureAsync<int>(Recorder::Work::simulationConfigure, [this]() -> QCoro::Task<int> {
    frames->now += 0.004;
    co_return 3;
  }));
  EXPECT_EQ(value, 3);
  // On a display the window is resized when the server says so, in its own time.
  ResizesSeen resizes;
  // Installed before the resize, since an event delivered earlier would be missed and the wait
  // below would time out.
  window.windowHandle()->installEventFilter(&resizes);
  window.resize(320, 200);
  EXPECT_TRUE(QTest::qWaitFor([&] { return resizes.count > 0; }));
  const auto report = recorder.cancelActiveTransition();
  ASSERT_TRUE(report);
  ASSERT_EQ(report->work.size(), 1u);
  EXPECT_EQ(report->work[0].kind, "simulationConfigure");
  EXPECT_FALSE(report->work[0].threadCPUMs);
  EXPECT_NEAR(report->work[0].elapsedMs, 4, 1e-6);
  std::vector<std::string> events;
  for (const auto& sample : report->visibility) events.push_back(sample.event);
  // Only the presence of the event is checked, because other window changes may be sampled around
  // it. The sample carries the AppKit notification's name although a Qt window raised it.
  EXPECT_NE(std::find(events.begin(), events.end(), "NSWindowDidResizeNotification"), events.end());
}

TEST(NativePerformanceRecorder, IsOnOnlyForExactlyOne) {
  auto frames = std::make_shared<ManualFrameClock>();
  QWidget view;
  // The value is compared as it stands, with no trimming and no other spellings of true: " 1" with
  // its leading space leaves the recorder off.
  for (const char* value : {"true", " 1", "0", ""}) {
    Recorder recorder({{"ZELVORA_PROFILE_NATIVE", value}}, Recorder::Clocks{frames, [] { return 0.0; }, [] { return 0.0; }});
    EXPECT_FALSE(recorder.isEnabled());
    EXPECT_FALSE(recorder.beginTransition(Recorder::Transition::simulatorOpen, &view, {}));
    // When off, measure still runs the work and returns its result, so callers need no check of
    // their own, and the frame link is not started.
    EXPECT_EQ(recorder.measure(Recorder::Work::canvasDraw, [] { return 7; }), 7);
    EXPECT_FALSE(frames->linkRunning());
  }
}

TEST(NativePerformanceRecorder, AViewOutsideAnyWindowIsNotVisible) {
  auto frames = std::make_shared<ManualFrameClock>();
  Recorder recorder({{"ZELVORA_PROFILE_NATIVE", "1"}}, Recorder::Clocks{frames, [] { return 0.0; }, [] { return 0.0; }});
  QWidget view;
  view.resize(50, 40);
  // A view that is not visible does not prevent a transition. It begins and yields a token, and
  // the invisibility is already recorded in its first sample, before any frame.
  ASSERT_TRUE(recorder.beginTransition(Recorder::Transition::simulatorOpen, &view, {}));
  const auto report = recorder.cancelActiveTransition();
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->visibility.front().state.windowVisible);
  EXPECT_EQ(report->invalidReasons, std::vector<std::string>{"view-or-window-not-visible"});
}

}  // namespace
}  // namespace native_performance_recorder_tests
