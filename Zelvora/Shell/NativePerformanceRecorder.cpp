/*
 * Records one transition at a time, from beginTransition to a report. Beginning creates the
 * Recording, a window observer and a display link; their callbacks, the work scopes and the
 * counters then add to that Recording. endTransition only notes the wish to end, and the display
 * callbacks that follow count down to finishRecording, while cancelActiveTransition gets there at
 * once. finishRecording takes the Recording out of active_, and an empty active_ is what makes
 * late calls and late work samples fall through without effect.
 */
#include "Shell/NativePerformanceRecorder.hpp"

#include <QDateTime>
#include <QEvent>
#include <QLoggingCategory>
#include <QProcessEnvironment>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "Shell/WorkspaceViewHierarchy.hpp"

namespace {

// Signposts are debug messages, shown when the logging rules ask for them
// ("org.zelvora.macos.NativePerformance.debug=true").
Q_LOGGING_CATEGORY(nativePerformanceLog, "org.zelvora.macos.NativePerformance", QtInfoMsg)

// The window names the visibility samples carry.
constexpr const char* occlusionChanged = "NSWindowDidChangeOcclusionStateNotification";
constexpr const char* miniaturized = "NSWindowDidMiniaturizeNotification";
constexpr const char* deminiaturized = "NSWindowDidDeminiaturizeNotification";
constexpr const char* resized = "NSWindowDidResizeNotification";
constexpr const char* backingChanged = "NSWindowDidChangeBackingPropertiesNotification";
constexpr const char* screenChanged = "NSWindowDidChangeScreenNotification";

// Reasons that make a report not valid; a single occurrence during the recording is enough.
constexpr const char* notVisible = "view-or-window-not-visible";
constexpr const char* viewportChanged = "viewport-or-backing-scale-changed";
constexpr const char* badCallbackTime = "nonmonotonic-or-nonfinite-callback-time";

// A signpost: the begin or end of a named interval, in the log.
void signpost(const char* name, const char* phase, std::uint64_t id, const char* message) {
  qCDebug(nativePerformanceLog, "%s %s %llu %s", name, phase, static_cast<unsigned long long>(id), message);
}

// A widget's top-level window has no QWindow until its native window has been created, so callers
// must expect null even for an existing view.
QWindow* platformWindow(const QWidget* view) {
  return view != nullptr ? view->window()->windowHandle() : nullptr;
}

}  // namespace

const char* rawValue(NativePerformanceRecorder::Transition transition) {
  return transition == NativePerformanceRecorder::Transition::simulatorOpen ? "simulatorOpen" : "simulatorClose";
}

const char* rawValue(NativePerformanceRecorder::Outcome outcome) {
  return outcome == NativePerformanceRecorder::Outcome::completed ? "completed" : "cancelled";
}

const char* rawValue(NativePerformanceRecorder::Work work) {
  switch (work) {
    case NativePerformanceRecorder::Work::canvasDraw: return "canvasDraw";
    case NativePerformanceRecorder::Work::canvasLayout: return "canvasLayout";
    case NativePerformanceRecorder::Work::scenePreparation: return "scenePreparation";
    case NativePerformanceRecorder::Work::simulationConfigure: return "simulationConfigure";
    case NativePerformanceRecorder::Work::sourceSnapshot: return "sourceSnapshot";
  }
  return "";
}

// Everything gathered for the one active transition. beginTransition fills it by position, so a
// field added or moved here needs the same change in that initializer list.
struct NativePerformanceRecorder::Recording {
  Token token;
  Transition transition;
  // Media clock seconds, the zero point of the offsets in the report; epoch below is wall clock
  // milliseconds and serves only as the report's start time.
  double start;
  double epoch;
  Context context;
  ViewState initialView;
  std::uint64_t signpost;
  // Becomes null if the view is destroyed during the recording; currentViewState then answers a
  // default state.
  QPointer<QWidget> view;
  // The frame sample buffer: accepted offsets (strictly increasing) and rejected callbacks.
  std::vector<double> callbackOffsetsMs;
  std::int64_t rejectedSamples = 0;
  std::vector<NativeVisibilitySample> visibility;
  std::vector<std::string> invalidReasons;
  std::vector<NativeWorkSample> work;
  std::map<std::string, std::int64_t> counters;
  struct PendingEnd {
    int remaining;  // display callbacks still to wait for
    Outcome outcome;
    std::function<void(std::optional<Report>)> completion;
  };
  std::optional<PendingEnd> pendingEnd;

  // Accepts an offset that is finite, not negative and later than the last one.
  void recordCallback(double seconds) {
    // With start at 10.000 s, a callback at 10.016 s gives about 16 ms. A second callback at the
    // same time is not later than the last offset, so it is counted as rejected instead of stored.
    const double offset = (seconds - start) * 1000;
    if (std::isfinite(offset) && offset >= 0 && (callbackOffsetsMs.empty() || offset > callbackOffsetsMs.back())) {
      callbackOffsetsMs.push_back(offset);
    } else {
      ++rejectedSamples;
    }
  }
};

// The window's visibility changes of the active recording, each handed on as the name of the
// window notification it stands for.
class NativePerformanceRecorder::WindowObserver : public QObject {
 public:
  WindowObserver(QWindow* window, std::function<void(const char*)> changed)
      : window_(window), changed_(std::move(changed)), scale_(window->devicePixelRatio()) {
    // The observer becomes the filter's owner by being a QObject itself, and as context object of
    // the connection below it also ends that connection when it is destroyed.
    window->installEventFilter(this);
    connect(window, &QWindow::screenChanged, this, [this] {
      if (window_ == nullptr) return;
      // The backing scale follows the screen.
      if (window_->devicePixelRatio() != scale_) {
        // The remembered scale is updated first, so a later move between screens of equal scale
        // reports only the screen change.
        scale_ = window_->devicePixelRatio();
        changed_(backingChanged);
      }
      changed_(screenChanged);
    });
  }
  ~WindowObserver() override {
    // The window may be destroyed before the recording ends; the QPointer is then null and there
    // is no filter to remove.
    if (window_ != nullptr) window_->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_) {
      switch (event->type()) {
        // Qt sends Expose both when the window becomes exposed and when it stops being so; which
        // of the two it was shows in the state that recordVisibility reads.
        case QEvent::Expose: changed_(occlusionChanged); break;
        case QEvent::Resize: changed_(resized); break;
        case QEvent::WindowStateChange: {
          // Maximizing or going full screen sends the same event type, so only a flip of the
          // minimized flag is passed on.
          const bool minimized = window_->windowStates().testFlag(Qt::WindowMinimized);
          if (minimized != minimized_) changed_(minimized ? miniaturized : deminiaturized);
          minimized_ = minimized;
          break;
        }
        default: break;
      }
    }
    // The events are only watched: the base filter answers false, and the window still handles
    // them.
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QWindow> window_;
  std::function<void(const char*)> changed_;
  qreal scale_;
  bool minimized_ = false;
};

// Wall time is divided down from milliseconds to seconds. CPU time is joined from two fields: 2 s
// and 500 ns become 2000000500 ns.
NativePerformanceRecorder::Clocks NativePerformanceRecorder::Clocks::system() {
  return {ZelvoraFrameClock::standard(), [] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }, [] {
            timespec time{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
            return double(time.tv_sec) * 1e9 + double(time.tv_nsec);
          }};
}

NativePerformanceRecorder::NativePerformanceRecorder(const std::map<std::string, std::string>& environment, Clocks clocks)
    : clocks_(std::move(clocks)) {
  const auto value = environment.find(switchVariable);
  // The match is exact: an unset variable, an empty value or "true" leaves the recorder off for
  // its whole life.
  isEnabled_ = value != environment.end() && value->second == "1";
}

NativePerformanceRecorder::~NativePerformanceRecorder() {
  // An active recording goes without a report; a pending completion is never called.
  displayLink_.reset();
  stopObserving();
}

std::map<std::string, std::string> NativePerformanceRecorder::processEnvironment() {
  std::map<std::string, std::string> environment;
  const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
  for (const QString& key : process.keys()) environment[key.toStdString()] = process.value(key).toStdString();
  return environment;
}

// Without a view the whole state keeps its defaults. Without a native window the size and
// viewHidden are still read, and only the four window fields keep theirs.
NativePerformanceRecorder::ViewState NativePerformanceRecorder::currentViewState(const QWidget* view) {
  ViewState state;
  if (view == nullptr) return state;
  state.widthPoints = view->width();
  state.heightPoints = view->height();
  if (QWindow* window = platformWindow(view)) {
    state.backingScale = window->devicePixelRatio();
    state.windowVisible = window->isVisible();
    state.occlusionVisible = window->isExposed();
    state.miniaturized = window->windowStates().testFlag(Qt::WindowMinimized);
  }
  state.viewHidden = WorkspaceViewHierarchy::isHiddenOrHasHiddenAncestor(view);
  return state;
}

std::optional<NativePerformanceRecorder::Token> NativePerformanceRecorder::beginTransition(Transition transition, QWidget* view,
                                                                                            Context context) {
  // A second begin is refused rather than queued, and the recording under way goes on untouched.
  // The caller gets no token, so its later endTransition does nothing.
  if (!isEnabled_ || active_ != nullptr) return std::nullopt;
  // Read before anything else is set up, so no later sample lies before the start and the setup
  // below counts towards the duration.
  const double start = clocks_.frames->mediaTime();
  const Token token{QUuid::createUuid()};
  active_ = std::make_unique<Recording>(Recording{token, transition, start, clocks_.wallSeconds() * 1000, std::move(context),
                                                  currentViewState(view), nextSignpost(), view, {}, 0, {}, {}, {}, {}, {}});
  // Must follow the assignment of active_, since recordVisibility does nothing without one. A view
  // that isn't fully visible at the start marks the recording here already.
  recordVisibility("begin", false);
  signpost("NativeTransition", "begin", active_->signpost, rawValue(transition));
  if (QWindow* window = platformWindow(view)) {
    // The callbacks hold a guarded pointer, so one that arrives after the recorder is gone does
    // nothing.
    QPointer<NativePerformanceRecorder> self(this);
    observer_ = std::make_unique<WindowObserver>(window, [self](const char* name) {
      if (self != nullptr) self->recordVisibility(name, false);
    });
  }
  QPointer<NativePerformanceRecorder> self(this);
  // The time the link passes is ignored; handleDisplayCallback reads the media clock, the same
  // clock as start.
  displayLink_ = clocks_.frames->startLink([self](double) {
    if (self != nullptr) self->handleDisplayCallback();
  });
  return token;
}

void NativePerformanceRecorder::endTransition(const std::optional<Token>& token, Outcome outcome,
                                              std::function<void(std::optional<Report>)> completion) {
  // The token keeps a late end of an earlier transition from ending the one now active.
  if (active_ == nullptr || !token || active_->token != *token) return;
  // The next display callback lowers the 2 to 1 and the one after it to 0, which finishes the
  // recording, so both still enter the samples. Calling again with the same token before that
  // replaces the pending end, its completion included, and starts the wait over.
  active_->pendingEnd = Recording::PendingEnd{2, outcome, std::move(completion)};
}

std::optional<NativePerformanceRecorder::Report> NativePerformanceRecorder::cancelActiveTransition() {
  if (active_ == nullptr) return std::nullopt;
  // Taken out first, because finishRecording destroys the Recording that holds it.
  auto pending = std::exchange(active_->pendingEnd, std::nullopt);
  auto report = finishRecording(active_->token, Outcome::cancelled);
  // Called after active_ has been emptied, so the completion may begin a new transition. The
  // report goes to the caller of the cancel alone.
  if (pending && pending->completion) pending->completion(std::nullopt);
  return report;
}

// Runs for each display callback: stores its time, notes a changed view state, then counts down a
// pending end.
void NativePerformanceRecorder::handleDisplayCallback() {
  if (active_ == nullptr) return;
  active_->recordCallback(clocks_.frames->mediaTime());
  // Only a change is stored, so a steady view doesn't add a visibility sample per frame.
  recordVisibility("display-callback", true);
  auto& pending = active_->pendingEnd;
  if (pending && pending->remaining > 0 && --pending->remaining == 0) {
    // pending refers into the Recording that the next line destroys, so the end is moved to a
    // local first; after that line pending must not be used.
    auto end = std::exchange(pending, std::nullopt);
    auto report = finishRecording(active_->token, end->outcome);
    // The recording is already closed here, so the completion may call beginTransition.
    if (end->completion) end->completion(std::move(report));
  }
}

// Begin, end and window events are stored even when the state is the same as before; the display
// callback passes onlyIfChanged and is skipped then. A skipped state needs no check, as its equal
// was checked when it was stored.
void NativePerformanceRecorder::recordVisibility(const std::string& event, bool onlyIfChanged) {
  if (active_ == nullptr) return;
  const ViewState state = currentViewState(active_->view);
  if (onlyIfChanged && !active_->visibility.empty() && active_->visibility.back().state == state) return;
  active_->visibility.push_back({(clocks_.frames->mediaTime() - active_->start) * 1000, event, state});
  if (!state.isFullyVisible()) markInvalid(notVisible);
  const ViewState& initial = active_->initialView;
  // Compared with the state at the begin, not with the previous sample, and exactly: a view that
  // is resized and then returns to its first size still leaves the recording marked.
  if (state.widthPoints != initial.widthPoints || state.heightPoints != initial.heightPoints ||
      state.backingScale != initial.backingScale) {
    markInvalid(viewportChanged);
  }
}

// Keeps each reason once, in the order of first occurrence. It uses active_ without a check, so
// callers must have made sure there is one.
void NativePerformanceRecorder::markInvalid(const std::string& reason) {
  auto& reasons = active_->invalidReasons;
  if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) reasons.push_back(reason);
}

void NativePerformanceRecorder::stopObserving() { observer_.reset(); }

// Closes the active recording and builds its report. The order matters: the last sample and the
// last reason need active_, and the link and the observer are released before it is emptied.
std::optional<NativePerformanceRecorder::Report> NativePerformanceRecorder::finishRecording(const std::optional<Token>& token,
                                                                                            Outcome outcome) {
  if (!token || active_ == nullptr || active_->token != *token) return std::nullopt;
  recordVisibility("end", false);
  if (active_->rejectedSamples > 0) markInvalid(badCallbackTime);
  // Read before the report is put together, so that work isn't part of durationMs.
  const double end = clocks_.frames->mediaTime();
  displayLink_.reset();
  stopObserving();
  // The move leaves active_ null, so the recorder counts as idle from here on, while the data
  // lives until this function returns.
  const std::unique_ptr<Recording> recording = std::move(active_);
  signpost("NativeTransition", "end", recording->signpost, rawValue(outcome));

  Report report;
  report.transition = rawValue(recording->transition);
  report.outcome = rawValue(outcome);
  report.epochStartMs = recording->epoch;
  report.epochEndMs = clocks_.wallSeconds() * 1000;
  report.durationMs = (end - recording->start) * 1000;
  report.context = recording->context;
  report.initialView = recording->initialView;
  report.finalView = currentViewState(recording->view);
  // Validity is nothing but the absence of reasons, so all of them must be marked before this
  // point.
  report.valid = recording->invalidReasons.empty();
  report.invalidReasons = recording->invalidReasons;
  report.visibility = recording->visibility;
  report.callbacks = NativeFrameMeasurements(recording->callbackOffsetsMs, recording->rejectedSamples);
  report.work = recording->work;
  report.counters = recording->counters;
  return report;
}

void NativePerformanceRecorder::count(const std::string& name, std::int64_t amount) {
  if (active_ == nullptr) return;
  // A name not seen before starts at zero, so the first count creates the counter; names never
  // counted are missing from the report.
  active_->counters[name] += amount;
}

void NativePerformanceRecorder::measure(CanvasPerformanceWork work, const std::function<void()>& body) {
  // Any canvas work other than canvasDraw is filed as scenePreparation. The call goes to the
  // template, which just runs the body when nothing is recorded.
  measure(work == CanvasPerformanceWork::canvasDraw ? Work::canvasDraw : Work::scenePreparation, body);
}

// Needs an active recording, which measure and measureAsync check before they create a scope.
// Token and start are copied because that recording may be gone when the scope ends.
NativePerformanceRecorder::WorkScope::WorkScope(NativePerformanceRecorder& recorder, Work work, bool readsCPU)
    : recorder_(&recorder),
      work_(work),
      readsCPU_(readsCPU),
      token_(recorder.active_->token),
      start_(recorder.clocks_.frames->mediaTime()),
      signpost_(recorder.nextSignpost()),
      recordingStart_(recorder.active_->start) {
  // Nanoseconds divided by 1e6 are milliseconds: 3500000 ns is 3.5 ms.
  if (readsCPU_) cpuStart_ = recorder.clocks_.threadCPUNanoseconds() / 1e6;
  signpost("NativeWork", "begin", signpost_, rawValue(work));
}

NativePerformanceRecorder::WorkScope::~WorkScope() {
  // An awaited body can outlive the recorder, which leaves this pointer null.
  if (recorder_ == nullptr) return;
  const Clocks& clocks = recorder_->clocks_;
  const double end = clocks.frames->mediaTime();
  const double cpuEnd = readsCPU_ ? clocks.threadCPUNanoseconds() : 0;
  // Logged before the check below, so the begin signpost gets its end even when the sample is
  // dropped.
  signpost("NativeWork", "end", signpost_, "");
  // A recording that ended or was replaced meanwhile loses the sample.
  Recording* recording = recorder_->active_.get();
  if (recording == nullptr || recording->token != token_) return;
  // With the recording started at 10.000 s and the work running from 10.020 s to 10.025 s, the
  // offset is about 20 ms and the elapsed time about 5 ms. Samples are added when work ends, so
  // nested work comes before the work around it.
  NativeWorkSample sample{rawValue(work_), (start_ - recordingStart_) * 1000, (end - start_) * 1000, std::nullopt};
  if (readsCPU_) sample.threadCPUMs = cpuEnd / 1e6 - cpuStart_;
  recording->work.push_back(std::move(sample));
}
