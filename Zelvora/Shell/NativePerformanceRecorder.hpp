#pragma once
// An opt-in measuring instrument for the simulator's opening and closing in a chain workspace
// window. While a transition is recorded it samples every display callback of the transition's
// view, follows the window's visibility, times named pieces of work (wall time and, for
// synchronous work, the calling thread's CPU time), counts named events and marks the transition
// with log signposts; its end gives one report. Only the environment variable
// ZELVORA_PROFILE_NATIVE set to exactly "1" switches it on; off, every entry point is one check.
// It also serves the canvas drawing code as its performance recording. Main thread only.

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Kit/ZelvoraFrameClock.hpp"
#include "Shell/NativePerformanceReport.hpp"
#include "View/CanvasPerformanceRecording.hpp"

class NativePerformanceRecorder : public QObject, public CanvasPerformanceRecording {
 public:
  using Report = NativePerformanceReport;
  using ViewState = NativePerformanceViewState;
  using Context = std::map<std::string, std::string>;

  enum class Transition { simulatorOpen, simulatorClose };
  enum class Outcome { completed, cancelled };
  enum class Work { canvasDraw, canvasLayout, scenePreparation, simulationConfigure, sourceSnapshot };

  struct Token {
    QUuid id;
    friend bool operator==(const Token&, const Token&) = default;
  };

  // The clocks the recorder reads: display frames and the monotonic media clock, the wall clock in
  // seconds since 1970 and the calling thread's CPU clock in nanoseconds. Tests pass their own.
  struct Clocks {
    std::shared_ptr<ZelvoraFrameClock> frames;
    std::function<double()> wallSeconds;
    std::function<double()> threadCPUNanoseconds;
    static Clocks system();
  };

  static constexpr const char* switchVariable = "ZELVORA_PROFILE_NATIVE";

  // Enabled exactly when `environment` maps ZELVORA_PROFILE_NATIVE to "1".
  explicit NativePerformanceRecorder(const std::map<std::string, std::string>& environment, Clocks clocks = Clocks::system());
  ~NativePerformanceRecorder() override;
  // The process environment as a map.
  static std::map<std::string, std::string> processEnvironment();

  bool isEnabled() const { return isEnabled_; }
  bool isRecording() const { return active_ != nullptr; }

  // Starts recording a transition of `view`; nothing when disabled or already recording.
  std::optional<Token> beginTransition(Transition transition, QWidget* view, Context context);
  // Ends the recording of `token` inside the second display callback from now, handing its report
  // to `completion`; a stale token does nothing and its completion is never called.
  void endTransition(const std::optional<Token>& token, Outcome outcome, std::function<void(std::optional<Report>)> completion);
  // Ends the active recording at once as cancelled and answers its report; a pending end's
  // completion then gets none.
  std::optional<Report> cancelActiveTransition();

  // Runs `body`; with an active recording, records a work sample around it (also when it throws).
  template <typename Body>
  decltype(auto) measure(Work work, Body&& body) {
    if (active_ == nullptr) return std::forward<Body>(body)();
    WorkScope scope(*this, work, true);
    return std::forward<Body>(body)();
  }
  // measure for an asynchronous body, awaited on the main thread; its sample has no CPU time.
  template <typename Result>
  QCoro::Task<Result> measureAsync(Work work, std::function<QCoro::Task<Result>()> body) {
    if (active_ == nullptr) {
      auto running = body();
      co_return co_await std::move(running);
    }
    WorkScope scope(*this, work, false);
    auto task = body();
    co_return co_await std::move(task);
  }
  // Adds `amount` to the active recording's counter `name`.
  void count(const std::string& name, std::int64_t amount);

  // The canvas drawing code's recording.
  void measure(CanvasPerformanceWork work, const std::function<void()>& body) override;
  void count(const std::string& name) override { count(name, 1); }

  // The state of `view` as a report records it.
  static ViewState currentViewState(const QWidget* view);

 private:
  struct Recording;
  class WindowObserver;

  // A measured piece of work, from its construction to its destruction.
  class WorkScope {
   public:
    WorkScope(NativePerformanceRecorder& recorder, Work work, bool readsCPU);
    ~WorkScope();
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

   private:
    QPointer<NativePerformanceRecorder> recorder_;
    Work work_;
    bool readsCPU_;
    Token token_;
    double start_;
    double cpuStart_ = 0;
    std::uint64_t signpost_;
    double recordingStart_;
  };

  void handleDisplayCallback();
  void recordVisibility(const std::string& event, bool onlyIfChanged);
  void markInvalid(const std::string& reason);
  std::optional<Report> finishRecording(const std::optional<Token>& token, Outcome outcome);
  void stopObserving();
  std::uint64_t nextSignpost() { return ++signposts_; }

  bool isEnabled_;
  Clocks clocks_;
  std::unique_ptr<Recording> active_;
  std::unique_ptr<ZelvoraDisplayLink> displayLink_;
  std::unique_ptr<WindowObserver> observer_;
  std::uint64_t signposts_ = 0;
};

// The names the report writes.
const char* rawValue(NativePerformanceRecorder::Transition transition);
const char* rawValue(NativePerformanceRecorder::Outcome outcome);
const char* rawValue(NativePerformanceRecorder::Work work);
