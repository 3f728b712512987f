#pragma once
// A case of the acceptance suite: a virtual desktop (with openbox or with no window manager, the
// case's parameter), the real Zelvora program started on it as a new user starts it, and its
// window found by its title. Places are given in the window's own points, as a person finds them
// on the default 1200 by 800 window; what a case checks is what that person sees (the screen read
// back), what the program stores (the files after Ctrl+Q) and how it ends. On a failure the case
// prints the program's output and keeps a screenshot.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/VirtualDesktop.hpp"
#include "support/ZelvoraSession.hpp"

namespace zelvora::acceptance {

using namespace std::chrono_literals;

// Places of the chain workspace in its default window, in points from the window's top left.
namespace ChainSpot {
inline constexpr QPoint heading{60, 80};
// A blank place of the sidebar, between its sections.
inline constexpr QPoint blankSidebar{300, 440};
inline constexpr QPoint controls{330, 78};
inline constexpr QPoint nameField{150, 226};
inline constexpr QRect nameFieldText{80, 212, 140, 24};
inline constexpr QPoint saveChain{40, 262};
inline constexpr QPoint openLibrary{275, 270};
inline constexpr QPoint fixAll{189, 384};
inline constexpr QRect textEditor{30, 506, 300, 144};
// The default chain's text in the editor: its first five lines, and a place on its last line.
inline constexpr QRect textEditorAllButLastLine{30, 506, 300, 108};
inline constexpr QPoint textEditorLastLine{200, 627};
// A point of the text editor's frame, red while the editor has the keyboard.
inline constexpr QPoint textEditorFrame{24, 560};
inline constexpr QPoint apply{164, 689};
inline constexpr QPoint clear{1074, 30};
inline constexpr QPoint exportButton{1151, 30};
inline constexpr QPoint startingDistribution{413, 105};
inline constexpr QPoint settings{1116, 71};
inline constexpr QPoint settingsClose{1108, 78};
inline constexpr QRect settingsMenu{860, 60, 270, 150};
inline constexpr QPoint fit{1166, 71};
inline constexpr QPoint colours{1166, 112};
inline constexpr QRect coloursMenu{905, 100, 280, 215};
inline constexpr QPoint coloursEdgeField{1058, 157};
inline constexpr QPoint coloursReset{934, 292};
inline constexpr QPoint coloursClose{1160, 121};
inline constexpr QPoint theme{413, 684};
inline constexpr QRect themeStrip{436, 650, 280, 70};
inline constexpr QPoint analysis{1166, 684};
inline constexpr QPoint builder{430, 727};
inline constexpr QPoint matrix{1152, 727};
inline constexpr QPoint dynamics{440, 769};
inline constexpr QPoint simulate{790, 769};
inline constexpr QPoint rapidEdge{1130, 769};
// The sidebar's right edge, right of its content, where its scroll indicator shows.
inline constexpr QRect sidebarRightEdge{357, 0, 21, 796};
// An empty point of the canvas's grid, where a click adds a state.
inline constexpr QPoint emptyGridPoint{955, 565};
inline constexpr QRect emptyGridCell{925, 535, 60, 60};
// A blank place of the canvas between grid points, where the pointer lights nothing.
inline constexpr QPoint blankCanvas{700, 620};
}  // namespace ChainSpot

inline const char* windowManagerName(VirtualDesktop::WindowManager manager) {
  switch (manager) {
    case VirtualDesktop::WindowManager::none: return "bare";
    case VirtualDesktop::WindowManager::openbox: return "openbox";
    case VirtualDesktop::WindowManager::weston: return "wayland";
    case VirtualDesktop::WindowManager::xwayland: return "xwayland";
  }
  return "unknown";
}

class AcceptanceFixture : public ::testing::TestWithParam<VirtualDesktop::WindowManager> {
 protected:
  static constexpr const char* chainTitle = "Chain Lab — Zelvora";
  static constexpr const char* graphsTitle = "Graphs — Zelvora";

  void SetUp() override;
  void TearDown() override;
  // The desktop's accessibility: a screen reader's desktop has the accessibility bus on.
  virtual VirtualDesktop::Accessibility accessibility() const { return VirtualDesktop::Accessibility::off; }
  // Runs once the desktop is up, before the program starts on it.
  virtual void desktopStarted() {}
  // The size of the case's screen.
  virtual QSize screenSize() const { return {1920, 1200}; }

  VirtualDesktop& desktop() { return *desktop_; }
  ZelvoraSession& program() { return *program_; }

  // The window titled `title`, waited for; the case fails without it.
  VirtualDesktop::Window window(const QString& title = chainTitle);
  QPoint onScreen(QPoint inWindow) const { return window_.geometry.topLeft() + inWindow; }
  void click(QPoint inWindow) { desktop_->click(onScreen(inWindow)); }
  // The window as it is on the screen now, in its own points.
  QImage shot() const { return desktop_->screenshot(window_.geometry); }
  // Waits until `condition` holds over the window's screenshots; whether it came. What comes in a
  // moment on a quiet machine can take several seconds on a loaded one (an engine's answer, a
  // panel's fade), and the wait ends as soon as it comes, so the default bound is generous.
  bool waitForScreen(const std::function<bool(const QImage&)>& condition, std::chrono::milliseconds timeout = 20s);
  // Waits until the window stops changing (an animation, a workspace switch) for `interval`;
  // whether it did. A focused field's blinking caret is no change: it alone would keep the window
  // from ever standing still, or, when the shots fall in step with its blink, most of the time.
  bool waitForStillScreen(std::chrono::milliseconds timeout = 30s, std::chrono::milliseconds interval = 400ms);
  // The same for `area` only, where something else keeps changing.
  bool waitForStillArea(const QRect& area, std::chrono::milliseconds timeout = 30s, std::chrono::milliseconds interval = 400ms);

  // Escape, again if the first came while the panel was still landing (the test build's frames are
  // slow), until `area` looks as it did in `before`; whether it does.
  bool closeWithEscape(const QImage& before, const QRect& area);

  // Where a modal opened over a workspace is checked: the part of the sidebar that no panel
  // covers, the workspace's red save button and the start of its text editor.
  struct ModalBackdrop {
    QRect uncovered;
    QPoint saveButton;
    QRect editorStart;
  };
  // Opens a modal with a click on `opener` (the pointer first rested on a blank place, so that no
  // control stays lit from the last click), waits for it to land and checks that the workspace
  // beneath is blurred in place: its picture keeps its shape, its red save button its place, its
  // text editor is no black box. `whileOpen`, when given, checks the landed modal next. Escape must
  // then bring the workspace back as it was.
  void expectModalOverWorkspaceInPlace(QPoint opener, const ModalBackdrop& backdrop, const std::function<void()>& whileOpen = {});
  // Whether `image` shows the chain sidebar's scroll indicator in the light theme a new user starts
  // in: a dark handle on the sidebar's right edge.
  static bool sidebarIndicatorShown(const QImage& image);
  // Ctrl+Q, and the program's end; whether it ended by itself within the time.
  bool quit();
  // The program ended normally with status 0; otherwise its output says why.
  ::testing::AssertionResult exitedCleanly();
  // What the ending of a case checks besides the quit: the Qt warnings so far (none), and the chain
  // workspace's draft (stored).
  enum class Warnings { unchecked, none };
  enum class Draft { unchecked, stored };
  // How a case ends: no Qt warning so far when asked, then Ctrl+Q, which must end the program by
  // itself (a fatal failure otherwise), with status 0, and the draft stored when asked. A case that
  // checks more after it calls it in ASSERT_NO_FATAL_FAILURE.
  void quitCleanly(Warnings warnings, Draft draft = Draft::unchecked);

  std::unique_ptr<VirtualDesktop> desktop_;
  std::unique_ptr<ZelvoraSession> program_;
  VirtualDesktop::Window window_;
  // Whether the sidebar's scroll indicator was on screen as the workspace first appeared.
  bool sidebarIndicatorAtStart_ = false;
};

// What the screen shows, measured.
namespace ScreenMeasure {
// The share of the pixels of `area` within `tolerance` of `colour` in each channel.
double share(const QImage& image, const QRect& area, QColor colour, int tolerance = 12);
// The share of the pixels of `area` darker than `luminance` (0–255).
double darkShare(const QImage& image, const QRect& area, int luminance = 96);
// The share of the pixels of `area` of a clear colour, not a grey: channels more than `spread` apart.
double colouredShare(const QImage& image, const QRect& area, int spread = 60);
// The mean luminance of `area`.
double meanLuminance(const QImage& image, const QRect& area);
// The bounding box of the pixels of `area` darker than `luminance`; empty when none.
QRect inkBox(const QImage& image, const QRect& area, int luminance = 128);
// The lines of a light text on a dark ground within `area`, top to bottom: the bounding box of each
// run of rows holding pixels lighter than `luminance`.
QList<QRect> lightLines(const QImage& image, const QRect& area, int luminance = 200);
// The share of the pixels of `area` that differ between two images by more than `tolerance`.
double changedShare(const QImage& before, const QImage& after, const QRect& area, int tolerance = 24);
// The bounding box of the pixels of `area` that differ between two images by more than
// `tolerance`; empty when none.
QRect changedBox(const QImage& before, const QImage& after, const QRect& area, int tolerance = 24);
// How alike two images' pictures of `area` are, blurred to blocks of `block` points: the
// correlation of their luminance, from -1 to 1.
double likeness(const QImage& first, const QImage& second, const QRect& area, int block = 24);
bool isReddish(QRgb pixel);
}  // namespace ScreenMeasure

}  // namespace zelvora::acceptance
