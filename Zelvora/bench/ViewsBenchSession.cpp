/*
 * Runs a workspace window through a pasted chain, pointer gestures, panel openings and typed keys,
 * and prints its figures as lines of a name and a number. A measured step typically clears the
 * recorded frames and the stall watch, starts its action, turns the event loop in runUntil until a
 * condition holds, and works its figures out of the frames the application noted. The order
 * matters: start() builds the stores, model, window and view that the other steps use, and apply()
 * puts in the chain whose size run() has just parsed. Timed input is sent from the same thread
 * that paints, so a busy application delays it. The gestures and the simulator walk are repeated
 * on a reference widget, for figures to compare with.
 */
#include "ViewsBenchSession.hpp"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Canvas/CanvasInteractionView.hpp"
#include "Chain/ChainTextParser.hpp"
#include "ChainPanels/MarkovChainMatrixPanel.hpp"
#include "Tools/ChainMatrixController.hpp"
#include "ChainWorkspace/ChainCanvasHost.hpp"
#include "ChainWorkspace/NativeChainCanvasArea.hpp"
#include "ChainWorkspace/NativeChainSidebar.hpp"
#include "ChainWorkspace/NativeChainSourceSection.hpp"
#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "ChainWorkspace/NativeChainWorkspaceView.hpp"
#include "Controls/WorkspaceSourceTextView.hpp"
#include "Dynamics/ChainDynamicsController.hpp"
#include "Geometry/CanvasGridGeometry.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Library/ChainLibraryStore.hpp"
#include "Shell/NativePerformanceReport.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/NativeSimulationViewModel.hpp"
#include "Simulation/SimulationExperimentStore.hpp"
#include "View/CanvasSceneView.hpp"
#include "ViewsBenchKeyboard.hpp"
#include "ViewsBenchPointer.hpp"
#include "ViewsBenchReferenceCanvas.hpp"
#include "ViewsBenchScreenWatch.hpp"
#include "ViewsBenchStallWatch.hpp"
#include "ViewsBenchStatistics.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

using ViewsBenchStatistics::maximum;
using ViewsBenchStatistics::percentile;

// Both stores work on the same folder. The session holds them as a member, so they outlive
// start(), which makes the model from them.
struct ViewsBenchSession::Stores {
  std::filesystem::path folder;
  zelvora::ChainLibraryStore library;
  zelvora::SimulationExperimentStore experiments;
  explicit Stores(const std::filesystem::path& f) : folder(f), library(f), experiments(f) {}
};

namespace {

constexpr double inputIntervalMs = 8;  // 125 Hz

// Null while the view has no canvas area yet; start() waits until this gives a host with a graph,
// and the later steps use the result without checking it again.
ChainCanvasHost* hostOf(NativeChainWorkspaceView* view) {
  NativeChainCanvasArea* area = view->canvasArea();
  return area != nullptr ? area->canvasHost() : nullptr;
}

// A point of the canvas where a press starts a pan: on no node or edge, on no free grid position
// offered for a new node and under no control over the canvas; the nearest such to the middle.
std::optional<QPoint> emptyPoint(ChainCanvasHost& host) {
  CanvasInteractionView& view = host.view();
  if (!view.graph() || !view.viewport()) return std::nullopt;
  std::optional<QPoint> best;
  const QPoint middle = view.rect().center();
  // Tries a point every 6 pixels, leaving a border of 8 pixels, so an empty spot smaller than the
  // step can be missed. That leads to no result, not to a wrong one.
  for (int y = 8; y < view.height() - 8; y += 6) {
    for (int x = 8; x < view.width() - 8; x += 6) {
      const QPoint candidate(x, y);
      // The cheap distance test comes first, so the widget lookup and the hit test run only for
      // points that would beat the best so far. On a tie the earlier point stays.
      if (best && (candidate - middle).manhattanLength() >= (*best - middle).manhattanLength()) continue;
      const ChainPoint p{double(x), double(y)};
      if (QApplication::widgetAt(view.mapToGlobal(candidate)) != &view) continue;
      if (host.renderer().hitTest(*view.graph(), *view.viewport(), p, 0)) continue;
      if (CanvasGridGeometry::placementPoint(*view.graph(), view.viewport()->graphPoint(p))) continue;
      best = candidate;
    }
  }
  return best;
}

// Compares in graph coordinates, so the middle of the view is converted once instead of every
// node. Two nodes equally near give the lower index. An empty snapshot gives 0, which is no valid
// index, so callers need at least one node.
std::size_t nearestNode(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport) {
  const ChainPoint middle = viewport.graphPoint({viewport.size().width / 2, viewport.size().height / 2});
  std::size_t nearest = 0;
  double best = 1e300;
  for (std::size_t i = 0; i < snapshot.nodes.size(); ++i) {
    const double d = std::hypot(snapshot.nodes[i].x - middle.x, snapshot.nodes[i].y - middle.y);
    if (d < best) best = d, nearest = i;
  }
  return nearest;
}

}  // namespace

// Needs a canvas that already has a graph and a viewport, as both are dereferenced unchecked. The
// node's place is rounded to whole pixels because the pointer is moved in whole pixels.
QPoint ViewsBenchSession::nodeNearMiddle(CanvasInteractionView& canvas) {
  const CanvasViewport& viewport = *canvas.viewport();
  const ChainCanvasSnapshot& snapshot = *canvas.graph();
  const ChainCanvasSnapshot::Node& node = snapshot.nodes[nearestNode(snapshot, viewport)];
  const ChainPoint at = viewport.viewPoint({node.x, node.y});
  return {int(std::lround(at.x)), int(std::lround(at.y))};
}

// One turn of radius 30 takes a second. For 2 seconds count is 250: the press at 0 ms, moves from
// 88 to 2080 ms making two turns, a move back to the centre at 2088 ms and the release at 2128 ms.
// The return to the centre makes a dragged node or a panned view end where it began.
std::vector<ViewsBenchSession::Gesture> ViewsBenchSession::circle(QPoint centre, double seconds) {
  std::vector<Gesture> events{{0, Gesture::Kind::press, centre}};
  const int count = int(seconds * 1000 / inputIntervalMs);
  for (int k = 1; k <= count; ++k) {
    const double angle = 2 * 3.141592653589793 * k * inputIntervalMs / 1000;
    events.push_back({80 + k * inputIntervalMs, Gesture::Kind::move,
                      centre + QPoint(int(std::lround(30 * std::cos(angle))), int(std::lround(30 * std::sin(angle))))});
  }
  events.push_back({80 + (count + 1) * inputIntervalMs, Gesture::Kind::move, centre});
  events.push_back({80 + (count + 6) * inputIntervalMs, Gesture::Kind::release, centre});
  return events;
}

ViewsBenchSession::ViewsBenchSession(ViewsBenchApplication& application, std::string profileFile)
    : application_(application),
      profileFile_(std::move(profileFile)),
      pointer_(std::make_unique<ViewsBenchPointer>()),
      stalls_(std::make_unique<ViewsBenchStallWatch>()),
      screen_(std::make_unique<ViewsBenchScreenWatch>()) {}

// Defined here and not in the class, because the unique pointer to Stores can only be destroyed
// where Stores is a complete type.
ViewsBenchSession::~ViewsBenchSession() = default;

void ViewsBenchSession::report(const std::string& name, double value) {
  std::printf("R %s %.3f\n", name.c_str(), value);
  // Standard output is buffered in blocks when it goes to a pipe or a file; flushing each line
  // keeps the figures already taken if a later step ends the process.
  std::fflush(stdout);
}

void ViewsBenchSession::reportMemory(const std::string& step) {
  // Widgets closed with deleteLater still hold their memory until this event is delivered, so it
  // is delivered before the reading and not counted in it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const double resident = ViewsBenchStatistics::residentMB();
  report("memory." + step, resident);
  char order[16];
  // The same reading is printed twice: under its step's name, and with a running number that keeps
  // the order, as in memory.apply and memstep.02.apply. The leading zero makes names sort in order
  // up to 99.
  std::snprintf(order, sizeof order, "%02d", ++memorySteps_);
  report(std::string("memstep.") + order + "." + step, resident);
}

// Sends event number i once dueMs(i) has passed since the start, and hands `send` the time it was
// due, not the time it went out. The due times must not fall as the index grows, since events go
// strictly in order and the time limit is taken from the last one.
void ViewsBenchSession::sendOnTime(std::size_t count, const std::function<double(std::size_t)>& dueMs,
                                   const std::function<void(std::size_t, double)>& send) {
  // Without this, count - 1 below would wrap round to a huge index.
  if (count == 0) return;
  const double start = ViewsBenchApplication::now();
  std::size_t next = 0;
  QTimer sender;
  sender.setTimerType(Qt::PreciseTimer);
  sender.setInterval(1);
  QObject::connect(&sender, &QTimer::timeout, [&] {
    // A loop, not a single send: after a stall all the overdue events go out in one turn. With
    // events due at 8, 16 and 24 ms and a timer held up until 25 ms, the three go together.
    while (next < count && ViewsBenchApplication::now() - start >= dueMs(next)) {
      // The index moves on before the send, so if sending turns the event loop and the timer fires
      // again inside it, the same event is not sent twice.
      const std::size_t index = next++;
      send(index, start + dueMs(index));
    }
  });
  sender.start();
  runUntil([&] { return next == count; }, dueMs(count - 1) + 60000);
  sender.stop();
}

void ViewsBenchSession::runFor(double ms) {
  runUntil([] { return false; }, ms);
}

// Turns the event loop until the condition holds (true) or the time is up (false). The condition
// is tested first, so one that already holds returns at once, even with no time left. A single
// long event can carry the call past its deadline, as the clock is only read between turns.
bool ViewsBenchSession::runUntil(const std::function<bool()>& condition, double timeoutMs) {
  const double deadline = ViewsBenchApplication::now() + timeoutMs;
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  // The wait for events below blocks with no limit of its own. This timer ends it about every 5
  // ms, so the condition and the deadline are looked at even when the application is idle.
  wake.start(5);
  while (!condition()) {
    if (ViewsBenchApplication::now() >= deadline) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The application's own loop delivers what a turn posted at the start of its next turn, in
    // posting order, deletions included, so a repaint posted before a deletion is drawn first.
    // Deletions alone, straight away, would jump ahead of that repaint.
    QCoreApplication::sendPostedEvents();
    // Deletions asked for by this session's own steps, outside any event, are only delivered
    // when asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void ViewsBenchSession::run(const std::string& text, const Steps& steps) {
  // Parsed here only for its size: apply() compares nodes_ with the canvas to tell when the new
  // chain is shown, so this has to come first.
  const ChainGraph parsed = ChainTextParser::parse(text);
  nodes_ = parsed.nodes.size();
  edges_ = parsed.edges.size();
  report("states", double(nodes_));
  report("edges", double(edges_));
  start();
  reportMemory("start");
  apply(text);
  reportMemory("apply");
  if (steps.gestures) {
    measureGestures();
    reportMemory("gestures");
  }
  if (steps.simulator) {
    measureSimulator();
    reportMemory("simulator");
  }
  if (steps.panels) {
    measurePanels();
    reportMemory("panels");
  }
  if (steps.everyPanel) openEveryPanel();
  if (steps.byClick) measureByClick(steps.clickEveryPanel);
  if (steps.typing) {
    measureTyping();
    reportMemory("typing");
  }
}

void ViewsBenchSession::start() {
  // On Linux this follows XDG_DATA_HOME, so the environment of the run decides which library and
  // experiments the workspace opens with.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  stores_ = std::make_unique<Stores>(std::filesystem::path(data.toStdString()) / "org.zelvora.macos");
  NativeChainWorkspaceModel::Environment environment;
  environment.defaults = std::make_shared<QSettings>(QDir::temp().filePath("views-bench-defaults.ini"), QSettings::IniFormat);
  // Switches the application's own performance recorder on and names the file it writes to;
  // measureSimulator() reads its reports back from that file.
  environment.variables = {{NativePerformanceRecorder::switchVariable, "1"},
                           {NativeChainWorkspaceModel::profileOutputVariable, profileFile_}};
  model_ = NativeChainWorkspaceModel::make(stores_->library, stores_->experiments, environment);
  model_->start(NativeBundle::main());
  window_ = new QWidget;
  window_->setWindowTitle("Zelvora views benchmark");
  window_->resize(1200, 800);
  window_->move(0, 0);
  NativeChainWorkspaceView::Options options;
  options.defaults = environment.defaults;
  view_ = new NativeChainWorkspaceView(model_, {}, window_, options);
  view_->setGeometry(0, 0, 1200, 800);
  window_->show();
  window_->activateWindow();
  // The canvas is made during later turns of the event loop, so the host is looked up anew at each
  // check. Going on without a graph would dereference null in the steps that follow, hence the
  // exception after 30 seconds.
  if (!runUntil([&] { return hostOf(view_) && hostOf(view_)->view().graph(); }, 30000)) throw std::runtime_error("the workspace did not start");
  runFor(1000);
}

void ViewsBenchSession::apply(const std::string& text) {
  NativeChainSourceSection& source = view_->sidebar()->source();
  ChainCanvasHost* host = hostOf(view_);
  application_.watch({&host->view().canvas()});

  // The text is pasted, as a person pastes it.
  stalls_->reset();
  double started = ViewsBenchApplication::now();
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  source.editor()->setFocus();
  source.editor()->selectAll();
  source.editor()->paste();
  runFor(300);
  // The 300 ms of waiting are taken off again: 342 ms on the clock are reported as 42. What is
  // left is the paste itself and the amount by which the wait overran; work that fits inside the
  // wait shows in the stall figure instead.
  report("paste.ms", ViewsBenchApplication::now() - started - 300);
  report("paste.stall", stalls_->longestMs());

  // Apply, until the canvas has drawn the new chain: a canvas that draws ahead shows an older
  // picture until the drawing of what it holds lands.
  ZelvoraWorkspaceButton* button = source.applyButton();
  std::optional<double> drawn;
  // The callback holds references to locals of this function, so it is taken off again before they
  // go out of scope. Only the first frame that qualifies sets the time.
  application_.onFrame = [&](const ViewsBenchApplication::Frame& frame) {
    if (drawn || frame.window != window_ || !frame.showsWatched || !host->view().canvas().showsCurrentDrawing()) return;
    const auto& graph = host->renderer().graph();
    if (graph && graph->snapshot().nodes.size() == nodes_) drawn = frame.endMs;
  };
  stalls_->reset();
  started = ViewsBenchApplication::now();
  pointer_->click(button, button->rect().center());
  const bool applied = runUntil([&] { return drawn.has_value(); }, 600000);
  application_.onFrame = nullptr;
  // -1 stands for a chain that was not drawn within ten minutes, so it can't be taken for a time.
  report("apply.ms", applied ? *drawn - started : -1);
  runFor(500);
  report("apply.stall", stalls_->longestMs());

  // Two seconds with nothing to do.
  drawingRate("idle", window_, 2000);
}

ViewsBenchSession::GestureSpan ViewsBenchSession::gesture(const std::string& name, QWidget* target, QWidget* watched,
                                                          const std::vector<Gesture>& events) {
  QWidget* window = target->window();
  application_.watch({watched});
  std::vector<double> deliveries;
  application_.watchInput(target, &deliveries);
  // Lets frames left over from the step before finish, so that clearing the list just after
  // removes them from this gesture's figures.
  runFor(200);
  application_.clearFrames();
  stalls_->reset();
  GestureSpan span;
  sendOnTime(
      events.size(), [&](std::size_t index) { return events[index].atMs; },
      [&](std::size_t index, double) {
        const Gesture& g = events[index];
        const double sent = ViewsBenchApplication::now();
        // The span holds when the first and last events were really sent, which under load is
        // later than their times in the list.
        if (index == 0) span.firstMs = sent;
        span.lastMs = sent;
        switch (g.kind) {
          case Gesture::Kind::press: pointer_->press(target, g.point); break;
          case Gesture::Kind::move: pointer_->move(target, g.point); break;
          case Gesture::Kind::release: pointer_->release(target, g.point); break;
          case Gesture::Kind::wheelUp: pointer_->wheel(target, g.point, true); break;
          case Gesture::Kind::wheelDown: pointer_->wheel(target, g.point, false); break;
        }
      });
  runFor(400);
  // The application was given a pointer to the local list, so it has to let go of it before this
  // function returns.
  application_.watchInput(nullptr, nullptr);

  // An event no frame follows within a second changed nothing (a zoom at its limit).
  reportFrames(name, window, deliveries, deliveries, 1000);
  return span;
}

// Work is each frame's busy time. Latency runs from starts[i] to the end of the first frame that
// began at or after deliveries[i]; the two lists are matched by index. Delivered at 100 ms, with a
// frame from 104 to 110 ms, an event gives 10 ms, or 20 ms if its start was 90.
void ViewsBenchSession::reportFrames(const std::string& name, QWidget* window, const std::vector<double>& deliveries,
                                     const std::vector<double>& starts, double noFrameAfterMs) {
  // Pointers into the application's own list: they hold only while that list is unchanged, so no
  // event may be processed before the last use of them.
  std::vector<const ViewsBenchApplication::Frame*> frames;
  for (const auto& frame : application_.frames())
    if (frame.window == window && frame.showsWatched) frames.push_back(&frame);
  std::vector<double> work, latency;
  for (const auto* frame : frames) work.push_back(frame->busyMs);
  for (std::size_t i = 0; i < deliveries.size() && i < starts.size(); ++i) {
    for (const auto* frame : frames) {
      // A frame already under way when the event arrived can't be counted on to show it, so it is
      // passed over. Several events ahead of one frame are all measured to that frame, and an
      // event with no later frame adds no latency.
      if (frame->startMs >= deliveries[i]) {
        if (frame->startMs - deliveries[i] < noFrameAfterMs) latency.push_back(frame->endMs - starts[i]);
        break;
      }
    }
  }
  report(name + ".frames", double(frames.size()));
  report(name + ".frame.p50", percentile(work, 50));
  report(name + ".frame.p95", percentile(work, 95));
  report(name + ".frame.max", maximum(work));
  report(name + ".latency.p50", percentile(latency, 50));
  report(name + ".latency.p95", percentile(latency, 95));
  report(name + ".latency.max", maximum(latency));
  report(name + ".stall", stalls_->longestMs());
}

void ViewsBenchSession::measureGestures() {
  ChainCanvasHost* host = hostOf(view_);
  CanvasInteractionView& canvas = host->view();
  // Copies, taken before any gesture moves a node or the view: the reference canvas and the
  // wheel's position then keep to the picture as it was at the start.
  const CanvasViewport viewport = *canvas.viewport();
  const ChainCanvasSnapshot snapshot = *canvas.graph();

  // The reference beside the workspace, at the canvas's size and scale.
  auto* reference = new ViewsBenchReferenceCanvas(snapshot, viewport);
  reference->setWindowTitle("Reference");
  // The workspace window is 1200 wide at the left edge, so this leaves it uncovered. emptyPoint()
  // depends on that, as it accepts only points where the canvas is the topmost widget.
  reference->move(1210, 0);
  reference->show();
  runFor(500);
  // One whole drawing of the picture, painted and flushed to the screen.
  const double before = ViewsBenchApplication::now();
  reference->repaint();
  report("reference.apply.ms", ViewsBenchApplication::now() - before);
  runFor(300);

  // The node nearest the middle of the canvas, two seconds of motion.
  const QPoint node = nodeNearMiddle(canvas);
  gesture("drag", &canvas, &canvas.canvas(), circle(node, 2));
  gesture("reference.drag", reference, reference, circle(reference->nodePoint(nearestNode(snapshot, viewport)), 2));

  // Looked for after the drag, on the canvas as it is now. With no free point both pans are left
  // out, so there is never a reference figure without its counterpart.
  if (const std::optional<QPoint> empty = emptyPoint(*host)) {
    gesture("pan", &canvas, &canvas.canvas(), circle(*empty, 2));
    gesture("reference.pan", reference, reference, circle(*empty, 2));
  }

  // Twenty notches, five out, five in, twice, one every 50 ms, over the middle of the canvas: the
  // view stays between the fit and the widest view the canvas allows.
  std::vector<Gesture> wheel;
  const QPoint centre(int(viewport.size().width / 2), int(viewport.size().height / 2));
  for (int k = 0; k < 20; ++k) wheel.push_back({50.0 * k, (k / 5) % 2 == 0 ? Gesture::Kind::wheelDown : Gesture::Kind::wheelUp, centre});
  gesture("zoom", &canvas, &canvas.canvas(), wheel);
  gesture("reference.zoom", reference, reference, wheel);
  delete reference;
  runFor(300);
}

// Times an animated change from just before `begin` to the end of the last frame it caused.
// `settled` tells that the application's state has arrived, and the frames must have stopped as
// well, since drawing can go on after the state has changed.
void ViewsBenchSession::transition(const std::string& name, const std::function<void()>& begin, const std::function<bool()>& settled) {
  // The intervals of the application's frame clock, the refresh its animations tick at.
  std::vector<double> ticks;
  std::unique_ptr<ZelvoraDisplayLink> clock;
  runFor(100);
  application_.clearFrames();
  stalls_->reset();
  const double started = ViewsBenchApplication::now();
  ticks.push_back(started);
  clock = ZelvoraFrameClock::standard()->startLink([&](double) { ticks.push_back(ViewsBenchApplication::now()); });
  begin();
  const auto quiet = [&] {
    const auto& frames = application_.frames();
    // Counted from the start when no frame has come yet, so a change whose `settled` holds at once
    // still gets 100 ms in which to draw its first frame.
    const double last = frames.empty() ? started : frames.back().endMs;
    return ViewsBenchApplication::now() - std::max(last, started) >= 100;
  };
  const bool ended = runUntil([&] { return settled() && quiet(); }, 15000);
  clock.reset();
  const auto& frames = application_.frames();
  // The end is the last frame and not the moment the wait ended, so the quiet time is not in the
  // figure: started at 1000, last frame done at 1250, wait over at about 1350, reported 250.
  const double end = frames.empty() ? started : std::max(started, frames.back().endMs);
  std::vector<double> intervals;
  // The clock goes on ticking through the quiet time. Ticks later than about one refresh after the
  // last frame are dropped, as they would water down the percentiles. The first interval runs from
  // the start to the first tick.
  for (std::size_t i = 1; i < ticks.size() && ticks[i] <= end + 16; ++i) intervals.push_back(ticks[i] - ticks[i - 1]);
  report(name + ".ms", ended ? end - started : -1);
  report(name + ".interval.p50", percentile(intervals, 50));
  report(name + ".interval.p95", percentile(intervals, 95));
  report(name + ".interval.max", maximum(intervals));
  report(name + ".stall", stalls_->longestMs());
}

void ViewsBenchSession::drawingRate(const std::string& name, QWidget* window, double ms) {
  application_.clearFrames();
  const double wall = ViewsBenchApplication::now(), cpu = ViewsBenchStatistics::processCPUMs();
  runFor(ms);
  // Divides by the time that really passed, since runFor can overrun. For the processor, 1500 ms
  // used over 3 seconds gives 0.5 cores, and a value above 1 means that several threads were at
  // work.
  const double seconds = (ViewsBenchApplication::now() - wall) / 1000;
  std::size_t frames = 0;
  for (const auto& frame : application_.frames()) frames += frame.window == window;
  report(name + ".fps", double(frames) / seconds);
  report(name + ".cores", (ViewsBenchStatistics::processCPUMs() - cpu) / 1000 / seconds);
}

void ViewsBenchSession::measureSimulator() {
  const auto recorded = [&](const std::string& name) {
    // The performance recorder's report of the transition just ended: its display callbacks.
    std::ifstream lines(profileFile_);
    // The last line that isn't empty is the newest report. With none, nothing is printed for this
    // transition.
    std::string line, last;
    while (std::getline(lines, line))
      if (!line.empty()) last = line;
    if (last.empty()) return;
    const NativePerformanceReport recordedReport = NativePerformanceReport::decode(last);
    const NativeIntervalStatistics& s = recordedReport.callbacks.includingFirst;
    report(name + ".recorder.p50", s.p50Ms.value_or(0));
    report(name + ".recorder.p95", s.p95Ms.value_or(0));
    report(name + ".recorder.max", s.maximumMs.value_or(0));
    // Emptied after each reading, so that a transition that writes no report can't be given the
    // figures of the one before.
    std::ofstream(profileFile_, std::ios::trunc);
  };
  // Both flags are needed: the simulator must be shown and its animation over. The half second
  // after it leaves time for the recorder's report to reach the file before it is read.
  transition("simulator.open", [&] { model_->openSimulator(false); },
             [&] { return *model_->simulatorVisible() && !*model_->simulatorAnimating(); });
  runFor(500);
  recorded("simulator.open");

  // A walk at 100 steps a second, measured over three seconds after one of warming up.
  const auto& ui = model_->simulatorUI();
  const std::shared_ptr<zelvora::NativeSimulationController> simulation = model_->simulation();
  if (ui && simulation) {
    ui->setSpeed(100, simulation);
    ui->perform(zelvora::NativeSimulationViewModel::Action::start, simulation, {*model_->simulatorStartID(), false});
    runFor(1000);
    drawingRate("simulator", window_, 3000);
    // Read before the stop, and it takes in the warming up too: if the cursor begins at zero, a
    // walk that keeps pace shows about 400 here, not 300.
    report("simulator.steps", double(*ui->presentedCursor()));
    ui->perform(zelvora::NativeSimulationViewModel::Action::stop, simulation, {*model_->simulatorStartID(), false});
    runFor(500);
  }
  transition("simulator.close", [&] { model_->closeSimulator(); },
             [&] { return !*model_->simulatorVisible() && !*model_->simulatorAnimating(); });
  runFor(500);
  recorded("simulator.close");

  // The reference: the same picture with a walker hopping at 100 steps a second, drawn at 60 Hz.
  ChainCanvasHost* host = hostOf(view_);
  auto* reference = new ViewsBenchReferenceCanvas(*host->view().graph(), *host->view().viewport());
  reference->move(1210, 0);
  reference->show();
  runFor(300);
  std::size_t walker = 0;
  QTimer steps, display;
  steps.setTimerType(Qt::PreciseTimer);
  display.setTimerType(Qt::PreciseTimer);
  QObject::connect(&steps, &QTimer::timeout, [&] {
    const auto& next = reference->successors(walker);
    // A node without successors keeps the walker where it is; the modulo would otherwise divide by
    // zero.
    if (!next.empty()) walker = next[std::size_t(std::rand()) % next.size()];
  });
  QObject::connect(&display, &QTimer::timeout, [&] { reference->setWalker(walker); });
  // Steps and drawing run on separate timers, 10 ms and 16 ms, so one drawing can cover one or two
  // steps and the places between are not drawn.
  steps.start(10);
  display.start(16);
  runFor(500);
  drawingRate("reference.simulator", reference, 3000);
  // Both timers use the reference or its data, and the event loop turns again after the deletion,
  // so they have to stop first.
  steps.stop();
  display.stop();
  delete reference;
  runFor(300);
}

void ViewsBenchSession::measurePanels() {
  // What counts as settled differs by panel: a visibility flag for dynamics, the end of the
  // canvas's pull for analysis, and the panel widget itself for the matrix. The waits between keep
  // the last frames of one change out of the next.
  transition("dynamics.open", [&] { model_->openDynamics(); }, [&] { return *model_->dynamicsVisible(); });
  runFor(300);
  transition("dynamics.close", [&] { view_->closeDynamics(); }, [&] { return !*model_->dynamicsVisible(); });
  runFor(300);
  transition("analysis.open", [&] { model_->openAnalysis(); }, [&] { return !*model_->canvasPullAnimating(); });
  runFor(300);
  transition("analysis.close", [&] { model_->setTool(std::nullopt); }, [&] { return !*model_->canvasPullAnimating(); });
  runFor(300);
  transition("matrix.open", [&] { model_->setTool(NativeChainToolRoute::matrix()); }, [&] { return matrixShown(); });
  runFor(300);
  transition("matrix.close", [&] { model_->setTool(std::nullopt); }, [&] { return matrixPanel() == nullptr; });
  runFor(300);
}

const MarkovChainMatrixPanel* ViewsBenchSession::matrixPanel() const {
  // Searches the window afresh on each call, because the panel comes and goes. A panel that exists
  // but is hidden doesn't count, so null means that none is on the screen, which is what
  // matrix.close waits for.
  for (QWidget* widget : window_->findChildren<QWidget*>())
    if (const auto* panel = dynamic_cast<const MarkovChainMatrixPanel*>(widget); panel != nullptr && panel->isVisible()) return panel;
  return nullptr;
}

bool ViewsBenchSession::matrixShown() const {
  const MarkovChainMatrixPanel* panel = matrixPanel();
  // The engine's matrix, typeset and shown (not the placeholder shown while it loaded).
  return panel != nullptr && panel->calculation() && panel->calculation()->visibleMatrix() != nullptr && panel->presentation() &&
         !panel->isPreparing() && panel->shownMatrix() == panel->calculation()->visibleMatrix();
}

void ViewsBenchSession::openEveryPanel() {
  // Waits 200 ms for the change to begin drawing, then for 300 ms without a frame in any window.
  // The result is not looked at: a panel that never stops drawing is measured after ten seconds
  // all the same.
  const auto settle = [&] {
    runFor(200);
    const auto quiet = [&] {
      const auto& frames = application_.frames();
      return frames.empty() || ViewsBenchApplication::now() - frames.back().endMs >= 300;
    };
    runUntil(quiet, 10000);
  };
  using Route = NativeChainToolRoute;
  const std::vector<std::pair<std::string, Route>> routes{{"matrix", Route::matrix()},
                                                          {"starting-distribution", Route::startingDistribution()},
                                                          {"analysis", Route::analysis()},
                                                          {"settings", Route::settings()},
                                                          {"colors", Route::colors()},
                                                          {"interactions", Route::interactions()},
                                                          {"export", Route::exportPanel()}};
  for (const auto& [name, route] : routes) {
    // Analysis and export are opened through calls of their own, so their routes in the table are
    // not used; closing is the same for all of them.
    if (name == "analysis") {
      model_->openAnalysis();
    } else if (name == "export") {
      model_->openExport();
    } else {
      model_->setTool(route);
    }
    settle();
    if (name == "matrix") {
      // The panel shows placeholders until the engine's matrix arrives: the memory is read once
      // the real matrix is typeset.
      if (!runUntil([&] { return matrixShown(); }, 60000)) report("every.panel.matrix.timeout", 1);
      settle();
    }
    reportMemory("every.panel." + name);
    model_->setTool(std::nullopt);
    settle();
  }
  model_->openSimulator(false);
  settle();
  reportMemory("every.simulator");
  model_->closeSimulator();
  settle();

  model_->openDynamics();
  settle();
  reportMemory("every.dynamics");
  const std::shared_ptr<zelvora::ChainDynamicsController> dynamics = *model_->dynamics();
  if (!dynamics) return;
  // The keys are copied out first, because selecting a card and turning the event loop could
  // change the catalogue while it is being walked.
  std::vector<std::string> keys;
  for (const auto& card : *dynamics->catalog())
    if (card.isLive()) keys.push_back(card.cardKey);
  for (const std::string& key : keys) {
    dynamics->setSelectedCard(key);
    settle();
    reportMemory("every.card." + key);
    dynamics->setSelectedCard(std::nullopt);
    settle();
  }
  reportMemory("every.cards");
  if (keys.empty()) return;
  // The same card is opened and closed over and over. Memory is read only after rounds 1 and 20,
  // so the difference is what 19 more openings left behind: 3.8 MB more would be 0.2 MB each.
  for (int round = 1; round <= 20; ++round) {
    dynamics->setSelectedCard(keys.front());
    settle();
    dynamics->setSelectedCard(std::nullopt);
    settle();
    if (round == 1 || round == 20) reportMemory("card.round" + std::to_string(round));
  }
  view_->closeDynamics();
  settle();
  reportMemory("every.end");
}

void ViewsBenchSession::measureTyping() {
  keyboard_ = std::make_unique<ViewsBenchKeyboard>();
  WorkspaceSourceTextView* editor = view_->sidebar()->source().editor();
  window_->activateWindow();
  editor->setFocus();
  // The caret at the end of the middle line, in view: typing goes into the text, not after it.
  QTextCursor caret(editor->document()->findBlockByNumber(editor->document()->blockCount() / 2));
  caret.movePosition(QTextCursor::EndOfBlock);
  editor->setTextCursor(caret);
  editor->ensureCursorVisible();
  // The sidebar scrolled to the editor, as a person scrolls it before typing.
  for (QWidget* up = editor->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(up)) {
      area->ensureWidgetVisible(editor);
      break;
    }
  }
  // The window system grants the focus some time after it is asked for, and keys typed before that
  // would not reach the editor.
  runUntil([&] { return editor->hasFocus(); }, 5000);
  runFor(500);
  // Two lines at twelve keys a second, then a held key repeating at 30 a second and Backspace held
  // as long.
  typeKeys("typing", QStringLiteral("\nedge r3c4 r3c5 1/4\nedge r3c5 r3c4 1/4"), 1000.0 / 12);
  // Thirty letters and then thirty deletions, the last due at about 1967 ms, leave the text as it
  // was before the call.
  typeKeys("typing.repeat", QString(30, u'x') + QString(30, u'\b'), 1000.0 / 30);
}

// Types the keys at a steady pace and checks both the delays and the resulting text. The editor
// must have no selection, as the expected text is worked out from the caret alone.
void ViewsBenchSession::typeKeys(const std::string& name, const QString& keys, double intervalMs) {
  WorkspaceSourceTextView* editor = view_->sidebar()->source().editor();
  // What the editor holds once every key has landed in order.
  QString expected = editor->sourceText();
  // Follows the caret as the keys will move it: with the caret at 10, a letter goes in at 10 and
  // leaves it at 11, and Backspace then removes the character at 10. At 0 Backspace does nothing.
  qsizetype at = editor->textCursor().position();
  for (const QChar key : keys) {
    if (key == u'\b') {
      if (at > 0) expected.remove(--at, 1);
    } else {
      expected.insert(at++, key);
    }
  }
  // The text is painted on the editor's viewport, while the keys are delivered to the editor
  // itself, so frames and input are watched on different widgets.
  application_.watch({editor->viewport()});
  std::vector<double> deliveries, sent;
  application_.watchInput(editor, &deliveries);
  runFor(200);
  application_.clearFrames();
  stalls_->reset();
  sendOnTime(
      std::size_t(keys.size()), [&](std::size_t index) { return double(index) * intervalMs; },
      [&](std::size_t index, double dueAt) {
        // Timed from when the typist presses the key: a key falling due while the main thread is
        // busy is sent late, and waits in the figure for the time it was held back.
        sent.push_back(dueAt);
        keyboard_->type(keys[qsizetype(index)]);
      });
  // A key can arrive after the call that sent it has returned, so the list of deliveries may still
  // be filling when the last key has gone out.
  runUntil([&] { return deliveries.size() >= sent.size(); }, 5000);
  runFor(500);
  application_.watchInput(nullptr, nullptr);

  report(name + ".keys", double(sent.size()));
  // Compare this with the number of keys before using the latencies: delivery i is matched with
  // key i, which holds only when each key arrived exactly once.
  report(name + ".delivered", double(deliveries.size()));
  report(name + ".intact", editor->sourceText() == expected ? 1 : 0);
  // From the key's press on the display to the end of the first frame drawn after it reached the
  // editor: a key waiting behind others waits in the figure too.
  reportFrames(name, window_, deliveries, sent, std::numeric_limits<double>::infinity());
}
