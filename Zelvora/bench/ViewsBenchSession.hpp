#pragma once
// One run of the views benchmark on one chain, in a process of its own: the chain workspace screen
// over its model and the real engines in a 1200 × 800 window, and beside it the bare QPainter
// reference of the canvas's picture. It pastes the chain's text into the sidebar, presses Apply and
// then drags a node, pans and zooms with the pointer, plays the simulator at 100 steps a second and
// opens and closes the simulator, the calculator, the analysis and the matrix panel, doing the same
// gestures on the reference, and types into the chain text editor. On some chains it then goes
// the way a person goes by clicking: the panels and the calculator's cards opened by XTEST clicks,
// what reaches the screen read from outside. Each figure is printed as a line "R <name> <value>"
// for the parent program.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPoint>

#include "ViewsBenchApplication.hpp"

class MarkovChainMatrixPanel;
class NativeChainWorkspaceModel;
class NativeChainWorkspaceView;
class ViewsBenchKeyboard;
class ViewsBenchPointer;
class ViewsBenchScreenWatch;
class ViewsBenchStallWatch;
class CanvasInteractionView;

class ViewsBenchSession {
 public:
  struct Steps {
    bool gestures = true;
    bool simulator = true;
    bool panels = true;
    // Every panel and card opened once, then one card opened and closed twenty times.
    bool everyPanel = false;
    // Keys typed into the chain text editor at a typist's pace, then a held key's repeat.
    bool typing = true;
    // The calculator's cards and the panels opened by clicks as a person opens them, what reaches
    // the screen read from outside (X displays only): a node drag and the calculator's first card,
    // or with clickEveryPanel every panel and card and then one card twenty times by click and
    // twenty times by keyboard.
    bool byClick = false;
    bool clickEveryPanel = false;
  };

  ViewsBenchSession(ViewsBenchApplication& application, std::string profileFile);
  ~ViewsBenchSession();

  void run(const std::string& text, const Steps& steps);

 private:
  struct Gesture {
    enum class Kind { press, move, release, wheelUp, wheelDown };
    double atMs = 0;
    Kind kind = Kind::move;
    QPoint point;
  };

  // Runs the event loop for a while, or until the condition holds; whether it held.
  void runFor(double ms);
  bool runUntil(const std::function<bool()>& condition, double timeoutMs);
  // Sends `count` inputs in order, each by `send` with the time it fell due, once `dueMs` of it has
  // passed since the first was due. An input falling due while the main thread is busy goes late,
  // with the ones due meanwhile right after it.
  void sendOnTime(std::size_t count, const std::function<double(std::size_t)>& dueMs,
                  const std::function<void(std::size_t, double)>& send);
  void report(const std::string& name, double value);
  void reportMemory(const std::string& step);

  void start();
  void apply(const std::string& text);
  void measureGestures();
  void measureSimulator();
  void measurePanels();
  void openEveryPanel();
  void measureTyping();
  // What a click and what follows it until `settled` holds and the window has drawn nothing for
  // 150 ms show: from outside, the time from the click to the first change on the screen and the
  // longest time the screen stayed unchanged until its last change; the longest stall.
  struct Clicked {
    double startedMs = 0;
    double firstMs = 0;
    double stillMs = 0;
    double stallMs = 0;
  };
  Clicked clickTransition(const std::string& name, const std::function<void()>& act, const std::function<bool()>& settled);
  // A click at the middle of `target`; none, and a "missing" figure, without one.
  Clicked clickOn(const std::string& name, QWidget* target, const std::function<bool()>& settled);
  void pressEscape(const std::string& name, const std::function<bool()>& closed);
  void measureByClick(bool everything);
  void measureCardsByClick(bool everything);
  // Twenty rounds of one card by keyboard: Tab to it, Space, Escape back to the catalogue.
  void measureCardRoundsByKeyboard(const std::string& key);
  // The matrix panel opened by its button: its cells on screen, an exponent out of range typed,
  // and a power the engine refuses.
  void measureMatrixByClick();
  // A node dragged, the distinct pictures it reaches the screen in and whether the canvas blanks.
  void measureDenseDragByClick();
  // Types `keys` into the focused editor, one every `intervalMs`: the work of each frame that shows
  // the editor, the time from each key's press to the end of the frame that shows it, and whether
  // the editor ends up holding every key in order.
  void typeKeys(const std::string& name, const QString& keys, double intervalMs);
  // The matrix panel on screen, if any; whether it shows the engine's matrix.
  const MarkovChainMatrixPanel* matrixPanel() const;
  bool matrixShown() const;
  // The view point of the node nearest the middle of the canvas.
  static QPoint nodeNearMiddle(CanvasInteractionView& canvas);
  // Pointer motion at 125 Hz for `seconds` along a circle of 30 points around a press at `centre`.
  static std::vector<Gesture> circle(QPoint centre, double seconds);
  // When a gesture's first and last events were sent.
  struct GestureSpan {
    double firstMs = 0;
    double lastMs = 0;
  };
  // Pointer input at 125 Hz (or the given interval) into `target`, the frames of `watched` timed.
  GestureSpan gesture(const std::string& name, QWidget* target, QWidget* watched, const std::vector<Gesture>& events);
  // The work of each frame of `window` that shows a watched widget, and for each input the time from
  // its start (`starts`) to the end of the first such frame after its delivery, unless none comes
  // within `noFrameAfterMs`; and the longest stall.
  void reportFrames(const std::string& name, QWidget* window, const std::vector<double>& deliveries, const std::vector<double>& starts,
                    double noFrameAfterMs);
  // Frames `window` draws a second over `ms` milliseconds, and the process's processor use.
  void drawingRate(const std::string& name, QWidget* window, double ms);
  // A transition started by `begin`: the longest stall and the 60 Hz frame clock's intervals
  // until `settled` holds and the window has drawn nothing for 100 ms.
  void transition(const std::string& name, const std::function<void()>& begin, const std::function<bool()>& settled);

  ViewsBenchApplication& application_;
  std::string profileFile_;
  std::unique_ptr<ViewsBenchPointer> pointer_;
  std::unique_ptr<ViewsBenchKeyboard> keyboard_;
  std::unique_ptr<ViewsBenchStallWatch> stalls_;
  std::unique_ptr<ViewsBenchScreenWatch> screen_;
  std::shared_ptr<NativeChainWorkspaceModel> model_;
  QWidget* window_ = nullptr;
  NativeChainWorkspaceView* view_ = nullptr;
  std::size_t nodes_ = 0;
  std::size_t edges_ = 0;
  int memorySteps_ = 0;
  struct Stores;
  std::unique_ptr<Stores> stores_;
};
