/*
 * Brings up a virtual desktop with the program on it, drives it by pointer and keyboard, and
 * judges the result from screenshots. SetUp creates the desktop before the program, finds the
 * window, then waits for the drawn workspace and the keyboard, so a case starts on a window ready
 * for input. The window last found is shared state: clicks and shots are taken relative to it. The
 * waits poll fresh shots and hand them to the ScreenMeasure functions, which turn an area of
 * pixels into a share, a box or a correlation. After a failure, TearDown keeps the evidence.
 */
#include "support/AcceptanceFixture.hpp"

#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelvora::acceptance {

void AcceptanceFixture::SetUp() {
  desktop_ = std::make_unique<VirtualDesktop>(GetParam(), screenSize(), accessibility());
  desktopStarted();
  // The hook may fail or skip the case. GoogleTest still runs TearDown then, with program_ null,
  // which is why TearDown tests the pointer.
  if (HasFatalFailure() || IsSkipped()) return;
  program_ = std::make_unique<ZelvoraSession>(*desktop_);
  window_ = window();
  if (HasFatalFailure()) return;
  // The workspace is up once its sidebar's red Save Chain button is drawn.
  // The shot that finds it drawn is the first look at the sidebar, whose indicator it also notes.
  ASSERT_TRUE(waitForScreen(
      [&](const QImage& image) {
        if (!ScreenMeasure::isReddish(image.pixel(ChainSpot::saveChain))) return false;
        sidebarIndicatorAtStart_ = sidebarIndicatorShown(image);
        return true;
      },
      60s))
      << "the chain workspace never appeared";
  // With no window manager nothing gives a new window the keyboard: a person clicks into it first.
  // Keys sent before the window has it are lost (a loaded machine takes its time over the click).
  if (GetParam() == VirtualDesktop::WindowManager::none) click(ChainSpot::blankSidebar);
  ASSERT_TRUE(VirtualDesktop::waitUntil([&] { return desktop_->hasKeyboard(window_); }, 30s)) << "the window never took the keyboard";
}

void AcceptanceFixture::TearDown() {
  if (!HasFailure() || desktop_ == nullptr) return;
  const QString folder = QDir::temp().filePath("zelvora-acceptance");
  QDir().mkpath(folder);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  QString name = QString("%1.%2").arg(info->test_suite_name(), info->name());
  // Names of parameterised cases contain slashes, which a path would take as folders:
  // "Desktop/WindowsAcceptance.X/openbox" becomes "Desktop_WindowsAcceptance.X_openbox".
  name.replace('/', '_');
  const QString path = QDir(folder).filePath(name + ".png");
  desktop_->screenshot().save(path);
  std::printf("The screen at the end: %s\n", path.toLocal8Bit().constData());
  if (program_ != nullptr) std::printf("The program's output:\n%s\n", program_->output().toLocal8Bit().constData());
}

// Needs program_ to exist, since the failure message reads its output. On failure window_ keeps
// its previous value and an empty Window is returned.
VirtualDesktop::Window AcceptanceFixture::window(const QString& title) {
  std::optional<VirtualDesktop::Window> found = desktop_->waitForWindow(title, 60s);
  // A compositor may place a window after it has shown it (weston places XWayland's): its place is
  // the one it keeps.
  for (std::optional<VirtualDesktop::Window> last; found && (!last || last->geometry != found->geometry);) {
    // With `last` empty at first, the loop runs at least once, so a place counts only after two
    // looks 200 ms apart agree. A window seen at (0, 0), then at (100, 50), is looked at a third
    // time before (100, 50) is accepted. If it disappears in between, `found` is empty and the
    // case fails below.
    last = found;
    desktop_->settle(200ms);
    found = desktop_->findWindow(title);
  }
  if (!found) {
    ADD_FAILURE() << "no window titled \"" << title.toStdString() << "\"; shown: " << desktop_->windowTitles().join(", ").toStdString()
                  << "\n"
                  << program_->output().toStdString();
    return {};
  }
  // From here on click(), onScreen() and shot() refer to this window. A case with two windows that
  // looks up the second must reach the first through its own copy of the geometry.
  window_ = *found;
  return *found;
}

bool AcceptanceFixture::waitForScreen(const std::function<bool(const QImage&)>& condition, std::chrono::milliseconds timeout) {
  return VirtualDesktop::waitUntil([&] { return condition(shot()); }, timeout);
}

bool AcceptanceFixture::waitForStillScreen(std::chrono::milliseconds timeout, std::chrono::milliseconds interval) {
  return waitForStillArea(QRect(QPoint(0, 0), window_.geometry.size()), timeout, interval);
}

bool AcceptanceFixture::waitForStillArea(const QRect& area, std::chrono::milliseconds timeout, std::chrono::milliseconds interval) {
  // A text caret: a bar a few points wide and about a line high.
  const auto isCaret = [](const QRect& changed) { return changed.width() <= 4 && changed.height() <= 40; };
  // Only the baseline for the first comparison. Later rounds compare with the shot just before
  // them, so the area may end up looking quite different from how it began.
  QImage last = shot();
  return VirtualDesktop::waitUntil(
      [&] {
        desktop_->settle(interval);
        QImage now = shot();
        // The tolerance of 4 is far tighter than the default 24, so that the small steps of a slow
        // fade still count as movement.
        const QRect changed = ScreenMeasure::changedBox(last, now, area, 4);
        // The box encloses all the changes together. A 2 by 18 change passes as a caret, but a
        // caret blinking while something else moves elsewhere gives a larger box and the wait goes
        // on.
        const bool still = changed.isEmpty() || isCaret(changed);
        last = std::move(now);
        return still;
      },
      timeout);
}

bool AcceptanceFixture::closeWithEscape(const QImage& before, const QRect& area) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    desktop_->key("Escape");
    // Returning at the first match keeps a further Escape from reaching the workspace once the
    // panel is gone. Three attempts of 5 s bound the wait to about 15 s. An area outside the image
    // measures 0 and would match at once.
    if (waitForScreen([&](const QImage& image) { return ScreenMeasure::changedShare(before, image, area) < 0.01; }, 5s)) return true;
  }
  return false;
}

void AcceptanceFixture::expectModalOverWorkspaceInPlace(QPoint opener, const ModalBackdrop& backdrop,
                                                        const std::function<void()>& whileOpen) {
  // The pointer moves before the reference shot, because closeWithEscape compares the final screen
  // with that shot and a lit control in either would count as a change.
  desktop_->movePointer(onScreen(ChainSpot::blankCanvas));
  desktop_->settle();
  const QImage before = shot();
  click(opener);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return ScreenMeasure::changedShare(before, image, backdrop.uncovered) > 0.05; }, 10s))
      << "the workspace was not blurred";
  // Keys wait for a panel pulled from the canvas to land.
  ASSERT_TRUE(waitForStillScreen());
  const QImage covered = shot();
  EXPECT_GT(ScreenMeasure::likeness(before, covered, backdrop.uncovered), 0.6) << "the blurred workspace is not in place";
  const QRgb save = covered.pixel(backdrop.saveButton);
  // A margin of 25 rather than the 80 of isReddish, since blurring mixes the button's red with the
  // colours around it.
  EXPECT_GT(qRed(save), qGreen(save) + 25) << "the save button is not in its place under the blur";
  EXPECT_LT(ScreenMeasure::darkShare(covered, backdrop.editorStart, 40), 0.1) << "the text editor is drawn black";
  if (whileOpen) {
    whileOpen();
    // A fatal assertion inside the callback leaves only the callback, so it has to be checked for
    // here to stop this method too.
    if (::testing::Test::HasFatalFailure()) return;
  }
  // Back on the blank place, so that the control that opened the modal is not lit when it goes.
  desktop_->movePointer(onScreen(ChainSpot::blankCanvas));
  ASSERT_TRUE(closeWithEscape(before, backdrop.uncovered)) << "Escape left the workspace blurred";
}

bool AcceptanceFixture::sidebarIndicatorShown(const QImage& image) {
  // The handle is a few points wide and far taller than any speck of the edge.
  const QRect handle = ScreenMeasure::inkBox(image, ChainSpot::sidebarRightEdge, 200);
  // An edge that is dark across its whole width, 21 points, is not taken for a handle.
  return handle.height() >= 24 && handle.width() < ChainSpot::sidebarRightEdge.width();
}

bool AcceptanceFixture::quit() {
  desktop_->key("ctrl+q");
  return program_->waitForExit(60s);
}

::testing::AssertionResult AcceptanceFixture::exitedCleanly() {
  // The end is judged in order: still running, crashed, non-zero status. The message therefore
  // names the first of these that applies.
  if (program_->isRunning()) return ::testing::AssertionFailure() << "the program is still running\n" << program_->output().toStdString();
  if (!program_->exitedNormally())
    return ::testing::AssertionFailure() << "the program crashed\n" << program_->output().toStdString();
  if (program_->exitStatus() != 0)
    return ::testing::AssertionFailure() << "the program exited with status " << program_->exitStatus() << "\n"
                                         << program_->output().toStdString();
  return ::testing::AssertionSuccess();
}

void AcceptanceFixture::quitCleanly(Warnings warnings, Draft draft) {
  if (warnings == Warnings::none) {
    // Read before Ctrl+Q, so warnings printed while the program shuts down are not covered by this
    // check.
    EXPECT_TRUE(program_->qtWarnings().isEmpty()) << program_->qtWarnings().join('\n').toStdString();
  }
  // If the program does not end, the method returns here and neither the exit status nor the draft
  // is checked.
  ASSERT_TRUE(quit()) << "Ctrl+Q did not end the program";
  EXPECT_TRUE(exitedCleanly());
  if (draft == Draft::stored) {
    EXPECT_TRUE(program_->storedFile("ChainWorkspaceDraft.json").has_value()) << "no draft after Ctrl+Q";
  }
}

namespace ScreenMeasure {

namespace {

// Integer luminance from 0 to 255, with green weighing most: pure red gives 255 * 299 / 1000 = 76,
// so it counts as dark under the default threshold of 96.
int luminance(QRgb pixel) { return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000; }

// One channel is enough, and the bound is exclusive: with a tolerance of 24, a step of 24 is no
// difference and 25 is.
bool differs(QRgb old, QRgb now, int tolerance) {
  return std::abs(qRed(now) - qRed(old)) > tolerance || std::abs(qGreen(now) - qGreen(old)) > tolerance ||
         std::abs(qBlue(now) - qBlue(old)) > tolerance;
}

template <typename Count>
double shareWhere(const QImage& image, const QRect& area, Count count) {
  // The area is clipped to the image and the share is taken of what remains, not of the area asked
  // for. Nothing left gives 0, which reads the same as no hits.
  const QRect inside = area.intersected(image.rect());
  if (inside.isEmpty()) return 0;
  int hits = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (count(image.pixel(x, y), x, y)) ++hits;
  return double(hits) / double(inside.width() * inside.height());
}

}  // namespace

double share(const QImage& image, const QRect& area, QColor colour, int tolerance) {
  const QRgb wanted = colour.rgb();
  return shareWhere(image, area, [&](QRgb pixel, int, int) {
    return std::abs(qRed(pixel) - qRed(wanted)) <= tolerance && std::abs(qGreen(pixel) - qGreen(wanted)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(wanted)) <= tolerance;
  });
}

double darkShare(const QImage& image, const QRect& area, int threshold) {
  return shareWhere(image, area, [&](QRgb pixel, int, int) { return luminance(pixel) < threshold; });
}

double colouredShare(const QImage& image, const QRect& area, int spread) {
  return shareWhere(image, area, [&](QRgb pixel, int, int) {
    // The braces select the overload of std::minmax that returns values; the two-argument form
    // would return references to temporaries.
    const auto [least, most] = std::minmax({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return most - least > spread;
  });
}

double meanLuminance(const QImage& image, const QRect& area) {
  const QRect inside = area.intersected(image.rect());
  // An area outside the image gives 0, the same as a black one.
  if (inside.isEmpty()) return 0;
  double sum = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) sum += luminance(image.pixel(x, y));
  return sum / double(inside.width() * inside.height());
}

QRect inkBox(const QImage& image, const QRect& area, int threshold) {
  const QRect inside = area.intersected(image.rect());
  QRect box;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (luminance(image.pixel(x, y)) < threshold) box |= QRect(x, y, 1, 1);
  return box;
}

QList<QRect> lightLines(const QImage& image, const QRect& area, int threshold) {
  const QRect inside = area.intersected(image.rect());
  QList<QRect> lines;
  bool inLine = false;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    QRect row;
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (luminance(image.pixel(x, y)) > threshold) row |= QRect(x, y, 1, 1);
    // A single row without light pixels ends the line. Text lines with no such row between them
    // come back as one box.
    if (row.isEmpty()) {
      inLine = false;
      continue;
    }
    if (inLine) {
      lines.back() |= row;
    } else {
      lines.push_back(row);
      inLine = true;
    }
  }
  return lines;
}

QRect changedBox(const QImage& before, const QImage& after, const QRect& area, int tolerance) {
  QRect box;
  // shareWhere serves only as the pixel walk here; the box is collected by the callback and the
  // returned share is ignored. Clipping to `before` as well keeps both pixel reads inside their
  // images.
  shareWhere(after, area.intersected(before.rect()), [&](QRgb pixel, int x, int y) {
    if (differs(before.pixel(x, y), pixel, tolerance)) box |= QRect(x, y, 1, 1);
    return false;
  });
  return box;
}

double changedShare(const QImage& before, const QImage& after, const QRect& area, int tolerance) {
  return shareWhere(after, area.intersected(before.rect()),
                    [&](QRgb pixel, int x, int y) { return differs(before.pixel(x, y), pixel, tolerance); });
}

double likeness(const QImage& first, const QImage& second, const QRect& area, int block) {
  const QRect inside = area.intersected(first.rect()).intersected(second.rect());
  std::vector<double> a, b;
  // Only whole blocks are compared. An area 60 points high with blocks of 24 gives rows at offsets
  // 0 and 24, and the last 12 points are left out.
  for (int top = inside.top(); top + block <= inside.bottom() + 1; top += block) {
    for (int left = inside.left(); left + block <= inside.right() + 1; left += block) {
      const QRect cell(left, top, block, block);
      a.push_back(meanLuminance(first, cell));
      b.push_back(meanLuminance(second, cell));
    }
  }
  // A correlation needs at least two blocks, and below also some variation in both images. A
  // uniformly coloured area therefore gives 0, even against itself.
  if (a.size() < 2) return 0;
  const double n = double(a.size());
  double meanA = 0, meanB = 0;
  for (std::size_t index = 0; index < a.size(); ++index) {
    meanA += a[index] / n;
    meanB += b[index] / n;
  }
  double covariance = 0, varianceA = 0, varianceB = 0;
  for (std::size_t index = 0; index < a.size(); ++index) {
    covariance += (a[index] - meanA) * (b[index] - meanB);
    varianceA += (a[index] - meanA) * (a[index] - meanA);
    varianceB += (b[index] - meanB) * (b[index] - meanB);
  }
  if (varianceA <= 0 || varianceB <= 0) return 0;
  // Even dimming does not lower the result: if the second image is half the first plus 10, the
  // covariance is 0.5 V and the variances V and 0.25 V, which gives 1. Moved or missing content
  // does lower it.
  return covariance / std::sqrt(varianceA * varianceB);
}

// Red must be both bright and dominant: (200, 60, 60) passes, while white fails for lack of a lead
// and (200, 120, 60) fails because 200 is not above 120 + 80.
bool isReddish(QRgb pixel) { return qRed(pixel) > 150 && qRed(pixel) > qGreen(pixel) + 80 && qRed(pixel) > qBlue(pixel) + 80; }

}  // namespace ScreenMeasure

}  // namespace zelvora::acceptance
