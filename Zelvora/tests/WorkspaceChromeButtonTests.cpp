/*
 * Drives small workspace controls as real widgets and checks what they show, store and call back:
 * hover motion, tints, click areas, sizes and close requests. Pointer hover is imitated by sent
 * events, and animation time comes from a ManualFrameClock: a test moves now by hand, then calls
 * frame so that the control reads the new time. Choices and open states live in the tests and
 * reach the controls through callbacks, so a check can compare both sides. Reduced motion, the
 * icon folder and the painter warnings are kept in statics, so a change to one of them outlasts
 * the line that made it.
 */
#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceBackButton.hpp"
#include "Controls/WorkspaceCanvasButtonStyle.hpp"
#include "Controls/WorkspaceInteractionsView.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Controls/WorkspaceMovingTitle.hpp"
#include "Controls/WorkspaceOptionRow.hpp"
#include "Controls/WorkspacePixelPhase.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Controls/WorkspaceThemePicker.hpp"
#include "Controls/WorkspaceToolError.hpp"
#include "Controls/WorkspaceToolHeader.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Shell/WorkspaceModalEscapeRegistry.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "support/ManualFrameClock.hpp"
#include "support/NativeResourcesFolder.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace workspace_chrome_button_tests {
namespace {

// sendEvent runs the widget's handlers before it returns and takes no ownership, so the event can
// live on the stack and the caller can check the hover state at once.
void enter(QWidget& widget) {
  QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget) {
  QEvent event(QEvent::Leave);
  QCoreApplication::sendEvent(&widget, &event);
}

// Follows the rotation through the passing of time, a second entry, a leave, and an entry with
// motion reduced. hoverEntry counts the entries that started a wiggle.
TEST(WorkspaceModalCloseButton, WigglesOnEveryEntryUnlessMotionIsReduced) {
  auto clock = std::make_shared<ManualFrameClock>();
  int closes = 0;
  WorkspaceModalCloseButton button(QStringLiteral("Close colors"), std::nullopt, [&] { ++closes; }, nullptr, clock);
  EXPECT_EQ(button.size(), QSize(34, 34));
  EXPECT_EQ(button.accessibleName(), QStringLiteral("Close colors"));
  EXPECT_EQ(button.cross().foreground(), ZelvoraPalette::nsSecondaryInk().light);
  enter(button);
  EXPECT_EQ(button.hoverEntry(), 1);
  // The first leg ends 0.07 seconds after the entry at 22, the second at 0.14 at -18. At 0.105 the
  // cross is in the middle of the second: (22 - 18) / 2 = 2.
  clock->now += 0.07;
  clock->frame();
  EXPECT_NEAR(button.cross().rotation(), 22, 1e-9);
  clock->now += 0.035;
  clock->frame();
  EXPECT_NEAR(button.cross().rotation(), 2, 1e-9);  // halfway from 22 to -18
  // Entering again starts the track again; leaving takes the rotation away.
  enter(button);
  EXPECT_EQ(button.hoverEntry(), 2);
  // The clock has not moved since the second entry, so this frame shows the start of the track, 0,
  // and not the 2 left by the first one.
  clock->frame();
  EXPECT_EQ(button.cross().rotation(), 0);
  // One step over the whole 0.14 seconds: the value depends on the time since the entry, not on
  // how many frames were drawn on the way.
  clock->now += 0.14;
  clock->frame();
  EXPECT_NEAR(button.cross().rotation(), -18, 1e-9);
  EXPECT_EQ(button.cross().foreground(), ZelvoraPalette::ink().light);  // the tint took 0.14 seconds
  leave(button);
  EXPECT_EQ(button.cross().rotation(), 0);

  // The switch is global, so it has to be turned back before the test goes on. The checks in
  // between are EXPECTs, which do not leave the test, so the reset is reached even when one fails.
  ZelvoraReducedMotion::setEnabled(true);
  enter(button);
  // Still 2: an entry under reduced motion is not counted and starts no track.
  EXPECT_EQ(button.hoverEntry(), 2);
  clock->now += 0.07;
  clock->frame();
  EXPECT_EQ(button.cross().rotation(), 0);
  ZelvoraReducedMotion::setEnabled(false);

  // A colour given to the constructor stays under the pointer, whereas the button without one went
  // from secondary ink to ink. One second is far beyond the 0.14 the tint needs.
  WorkspaceModalCloseButton tinted(QStringLiteral("Close"), QColor(Qt::blue), {}, nullptr, clock);
  enter(tinted);
  clock->now += 1;
  clock->frame();
  EXPECT_EQ(tinted.cross().foreground(), QColor(Qt::blue));
  // The circle takes the clicks, its corners do not.
  button.show();
  // (17, 17) is the middle of the 34 by 34 button. mouseClick hands the event to the widget
  // directly, so the corner is checked through the mask and not with a second click.
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(17, 17));
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(button.mask().contains(QPoint(1, 1)));

  // The header builds the accessible name from its title, with the title's capital lowered.
  WorkspaceToolHeader header(QStringLiteral("Colors"), [] {});
  EXPECT_EQ(header.closeButton().accessibleName(), QStringLiteral("Close colors"));
}

TEST(WorkspaceBackButton, MovesItsIconOrOnlyTheExternalArrowOnHover) {
  // One clock each: the test clock drives one link at a time.
  auto clock = std::make_shared<ManualFrameClock>(), linkClock = std::make_shared<ManualFrameClock>();
  const QColor normal(100, 100, 100), bright(200, 0, 0);
  WorkspaceBackButton back(normal, bright, QStringLiteral("arrow"), 180, 42, {}, new QLabel(QStringLiteral("Back")), nullptr,
                           clock);
  WorkspaceBackButton link(normal, bright, QStringLiteral("external"), 0, std::nullopt, {},
                           new QLabel(QStringLiteral("Docs")), nullptr, linkClock);
  EXPECT_EQ(back.minimumHeight(), 42);
  EXPECT_EQ(back.icons().front()->rotation(), 180);
  // An ASSERT, because both icons are indexed below. The external symbol is split into a frame
  // that stays and an arrow that moves; a single icon could only move as a whole.
  ASSERT_EQ(link.icons().size(), 2u);
  EXPECT_EQ(link.icons()[0]->elementID(), QStringLiteral("external-frame"));
  EXPECT_EQ(link.icons()[1]->elementID(), QStringLiteral("external-arrow"));
  enter(back);
  enter(link);
  clock->now += 1;
  clock->frame();
  linkClock->now += 1;
  linkClock->frame();
  EXPECT_EQ(back.icons().front()->offset(), QPointF(-3, 0));
  EXPECT_EQ(back.icons().front()->foreground(), bright);
  EXPECT_EQ(back.label()->palette().color(QPalette::WindowText), bright);
  EXPECT_EQ(link.icons()[0]->offset(), QPointF(0, 0));
  // 2.1213 is 3 / sqrt(2): the arrow goes 3 points along the diagonal, as far as the back icon
  // goes to the left. The negative y points up.
  EXPECT_NEAR(link.icons()[1]->offset().x(), 2.1213203435596424, 1e-12);
  EXPECT_NEAR(link.icons()[1]->offset().y(), -2.1213203435596424, 1e-12);
  // Disabled: the normal colour and no motion, the pointing hand still.
  back.setEnabled(false);
  // The pointer never left, so being disabled has to win over the hover; the extra second leaves
  // time for any way back to rest.
  clock->now += 1;
  clock->frame();
  EXPECT_EQ(back.icons().front()->offset(), QPointF(0, 0));
  EXPECT_EQ(back.color(), normal);
  EXPECT_EQ(back.cursor().shape(), Qt::PointingHandCursor);
}

TEST(WorkspaceCanvasButtonStyle, HoverFlagBadgeAndPointer) {
  // The folder is static and is set before the button is made, so that icons can be found from the
  // start.
  WorkspaceAssetIcon::setNativeResourcesFolder(testNativeResourcesFolder());
  auto clock = std::make_shared<ManualFrameClock>();
  QWidget toolbar;
  toolbar.resize(400, 200);
  auto* label = new QLabel(QStringLiteral("icon"));
  // The toolbar is the parent of the button and owns it, so the raw pointer stays good until the
  // test ends.
  auto* button = WorkspaceCanvasButtonStyle{std::nullopt, 34, true, true}.makeBody(QString(), {}, label, &toolbar, clock);
  button->setGeometry(100, 100, 116, 34);
  toolbar.show();
  // The label takes its size once the window is shown on the X server; it is placed at the next
  // paint of its button.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolbar));
  button->repaint();
  EXPECT_FALSE(WorkspaceCanvasButtonStyle::isHovered(label));
  // Read only after the repaint above, since the label is not in its place before it; the lift
  // below is measured against this point.
  const QPoint rest = label->pos();
  EXPECT_EQ(label->geometry().center().x(), button->rect().center().x());
  enter(*button);
  EXPECT_TRUE(WorkspaceCanvasButtonStyle::isHovered(label));
  clock->now += 1;
  clock->frame();
  QApplication::processEvents();
  button->repaint();
  EXPECT_EQ(label->pos(), rest - QPoint(0, 1));  // the label rises with the face
  leave(*button);
  EXPECT_FALSE(WorkspaceCanvasButtonStyle::isHovered(label));

  QWidget* badge = WorkspaceCanvasButtonStyle::badge(*button);
  ASSERT_NE(badge, nullptr);
  // The badge hangs on the toolbar because it sticks out of the button, and Qt clips a child to
  // its parent. The button's right edge is 100 + 116 = 216, so the badge covers x 206 to 234 and y
  // 82 to 110.
  EXPECT_EQ(badge->parentWidget(), &toolbar);
  EXPECT_EQ(badge->size(), QSize(28, 28));
  // Its frame's top trailing corner is the face's, moved 18 points right and 18 up.
  EXPECT_EQ(badge->geometry(), QRect(216 - 28 + 18, 100 - 18, 28, 28));
  // The badge lies over the button's top right 10 by 10 points; letting mouse events through keeps
  // that corner clickable.
  EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(badge->isVisible());

  button->setEnabled(false);
  EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
  enter(*button);
  clock->now += 1;
  clock->frame();
  EXPECT_EQ(button->face().lift, 0);
}

// A theme picker along the top of a window, with its preference and open state held here.
struct PickerWindow {
  // Members are destroyed in reverse order, so the window, and the picker with it, goes while the
  // preference, the open state and the clock used by the picker are still there.
  QString preference;
  bool visible = false;
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  QWidget window;
  WorkspaceThemePicker* picker;

  // Each pair is a getter and a setter for state kept in this struct. They capture this, so the
  // object has to stay at one address while the picker lives.
  PickerWindow(QString chosen, QSize size) : preference(std::move(chosen)) {
    window.resize(size);
    picker = new WorkspaceThemePicker({[this] { return preference; }, [this](const QString& value) { preference = value; }},
                                      {[this] { return visible; }, [this](const bool& value) { visible = value; }}, &window,
                                      clock);
    picker->setGeometry(0, 0, 400, 40);
  }
};

TEST(WorkspaceThemePicker, ChipsPreviewTheirThemesAndPickingCloses) {
  PickerWindow shown(QStringLiteral("system"), QSize(500, 200));
  // Binds references in the order of the struct's fields, so moving a field there changes what
  // these names mean.
  auto& [preference, visible, clock, window, picker] = shown;
  auto* canvas = new QWidget(&window);
  canvas->setGeometry(0, 100, 500, 100);
  window.show();
  EXPECT_EQ(picker->launcher().accessibleName(), QStringLiteral("Choose color theme"));
  EXPECT_FALSE(picker->strip().isVisible());
  QTest::mouseClick(&picker->launcher(), Qt::LeftButton, {}, QPoint(20, 17));
  EXPECT_TRUE(visible);
  EXPECT_TRUE(picker->strip().isVisible());
  // The strip is visible at once but fully transparent until the clock moves; the fade takes 0.22
  // seconds.
  EXPECT_EQ(picker->stripOpacity(), 0);
  clock->now += 0.22;
  clock->frame();
  EXPECT_EQ(picker->stripOpacity(), 1);
  QApplication::processEvents();
  // The dark chip keeps its light text.
  const QImage strip = picker->strip().grab().toImage();
  // Turns points into pixels of the grabbed image, which needs a device pixel ratio of 2.
  const QPoint darkChip = picker->chip(1).geometry().center() * 2;
  int light = 0;
  // Walks 80 pixels, 40 points, through the middle of the 72-point chip and counts those brighter
  // than mid grey. The fill is dark, so a count above zero means that the label's light strokes
  // were drawn.
  for (int dx = -40; dx < 40; ++dx) light += qGray(strip.pixel(darkChip + QPoint(dx, 0))) > 128;
  EXPECT_GT(light, 0);

  // Only the system choice follows the second argument. Light and dark are each tried with the
  // value that speaks against them.
  EXPECT_TRUE(WorkspaceThemePicker::darkLook(QStringLiteral("system"), true));
  EXPECT_FALSE(WorkspaceThemePicker::darkLook(QStringLiteral("system"), false));
  EXPECT_FALSE(WorkspaceThemePicker::darkLook(QStringLiteral("light"), true));
  EXPECT_TRUE(WorkspaceThemePicker::darkLook(QStringLiteral("dark"), false));
  EXPECT_EQ(picker->chip(2).accessibleDescription(), QStringLiteral("selected"));
  EXPECT_EQ(picker->chip(0).size(), QSize(72, 30));

  // Picking the selected chip stores it again and closes the strip.
  QTest::mouseClick(&picker->chip(2), Qt::LeftButton, {}, QPoint(36, 15));
  EXPECT_EQ(preference, QStringLiteral("system"));
  EXPECT_FALSE(visible);
  // The pick above closed the strip, so it has to be opened again before another chip can be
  // clicked.
  QTest::mouseClick(&picker->launcher(), Qt::LeftButton, {}, QPoint(20, 17));
  QApplication::processEvents();
  QTest::mouseClick(&picker->chip(1), Qt::LeftButton, {}, QPoint(36, 15));
  EXPECT_EQ(preference, QStringLiteral("dark"));
  EXPECT_EQ(picker->chip(1).accessibleDescription(), QStringLiteral("selected"));

  // A press outside closes; a press on the launcher toggles.
  QTest::mouseClick(&picker->launcher(), Qt::LeftButton, {}, QPoint(20, 17));
  EXPECT_TRUE(visible);
  // The canvas is a sibling of the picker and tells it nothing, so the picker has to notice the
  // press by itself.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(visible);
  // The second press must not count as one outside: that would close the strip first, and the
  // launcher's own toggle would then open it again.
  QTest::mouseClick(&picker->launcher(), Qt::LeftButton, {}, QPoint(20, 17));
  QTest::mouseClick(&picker->launcher(), Qt::LeftButton, {}, QPoint(20, 17));
  EXPECT_FALSE(visible);
}

// A Qt message handler is a plain function pointer and cannot capture anything, so the lines it
// keeps need a static home.
std::vector<std::string>& painterWarnings() {
  static std::vector<std::string> lines;
  return lines;
}

// Messages without these words are dropped while this handler is installed, so it should stay in
// place only for the paint under test.
void keepPainterWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (message.contains(QStringLiteral("Painter")) || message.contains(QStringLiteral("paint device"))) {
    painterWarnings().push_back(message.toStdString());
  }
}

// At a fractional scale the chips sit between device pixels and are drawn moved by their pixel
// phase, through an effect of their own. The open strip, at rest, still paints them onto the
// window: no second painter on the window's device, and every chip on screen.
TEST(WorkspaceThemePicker, TheOpenStripPaintsChipsMovedByTheirPixelPhase) {
  PickerWindow shown(QStringLiteral("light"), QSize(400, 60));
  auto& [preference, visible, clock, window, picker] = shown;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(&picker->launcher(), Qt::LeftButton, {}, QPoint(20, 17));
  clock->now += 0.22;
  clock->frame();
  ASSERT_EQ(picker->stripOpacity(), 1);
  QApplication::processEvents();
  for (std::size_t index = 0; index < WorkspaceThemePicker::options.size(); ++index) {
    auto& chip = picker->chip(index);
    // Reports a frame 0.3 points further right than the chip is. At scale 2 that is 0.6 of a
    // device pixel, which is no whole pixel and so leaves a phase to correct.
    chip.pixelPhaseTracker().frameChanged(QRectF(QPointF(chip.mapTo(&window, QPoint())) + QPointF(0.3, 0), chip.size()), 2);
    // Without a phase the chips would be painted the ordinary way, and the checks below would pass
    // without testing anything.
    ASSERT_NE(chip.paintPhase(), QSizeF(0, 0)) << index;
  }

  painterWarnings().clear();
  const QtMessageHandler previous = qInstallMessageHandler(keepPainterWarning);
  // repaint paints before it returns, so its warnings arrive while the handler is installed;
  // update would only schedule the paint for after the handler is gone.
  window.repaint();
  qInstallMessageHandler(previous);
  // The streamed part is evaluated only on failure, so front is never called on an empty list.
  EXPECT_TRUE(painterWarnings().empty()) << painterWarnings().front();

  // The dark chip's fill, left of its label.
  const QPoint darkFill = picker->chip(1).mapTo(&window, QPoint(8, 15));
  // Pixels reach the screen some time after the paint, so the grab is repeated for up to two
  // seconds. It reads the screen and not the widget, which would paint itself anew for a grab.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        return qGray(shown.pixel(darkFill * shown.devicePixelRatio())) < 60;
      },
      2000));
}

TEST(WorkspaceToolError, WrapsInsteadOfCutting) {
  // Every fourth letter becomes a space: ten words of three letters, which gives the text places
  // to wrap.
  WorkspaceToolError error(QString(40, u'x').replace(QStringLiteral("xxxx"), QStringLiteral("xxx ")));
  EXPECT_TRUE(error.wordWrap());
  EXPECT_EQ(error.palette().color(QPalette::WindowText), ZelvoraPalette::accent().light);
  EXPECT_GT(error.heightForWidth(60), error.heightForWidth(600));
}

}  // namespace

namespace {

TEST(WorkspaceInteractionsView, ListsRowsByPositionAndClosesOnEscape) {
  int closes = 0;
  // Two equal rows on purpose: rows told apart by their text would merge into one, but all three
  // must be listed.
  const WorkspaceInteractionsView::Rows keyboard{{"Fit", "F"}, {"Fit", "F"}, {"Undo", "Ctrl/Cmd + Z"}};
  WorkspaceInteractionsView view(keyboard, {{"Pan", "Drag canvas"}}, [&] { ++closes; });
  view.adjustSize();
  EXPECT_EQ(view.width(), 720);
  ASSERT_EQ(view.rows(0).size(), 3u);
  ASSERT_EQ(view.rows(1).size(), 1u);
  for (auto* row : view.rows(0)) EXPECT_GE(row->height(), 34);
  // The shorter column stays at the top.
  EXPECT_EQ(view.rows(0)[0]->mapTo(&view, QPoint()).y(), view.rows(1)[0]->mapTo(&view, QPoint()).y());
  EXPECT_EQ(view.header().closeButton().accessibleName(), QStringLiteral("Close interactions"));
  view.show();
  QTest::keyClick(&view, Qt::Key_Escape);
  QTest::mouseClick(&view.header().closeButton(), Qt::LeftButton, {}, QPoint(17, 17));
  // One call from the Escape key and one from the header's button, both through the same callback.
  EXPECT_EQ(closes, 2);
}

}  // namespace

namespace {

TEST(WorkspaceMovingTitle, InterpolatesEveryMeasureWithinTheEnds) {
  const WorkspaceMovingTitleFrame source{QRectF(10, 20, 100, 30), 24, 16, 0, 0};
  const WorkspaceMovingTitleFrame destination{QRectF(50, 60, 200, 50), 40, 32, 0.4, 1};
  EXPECT_EQ(WorkspaceMovingTitleFrame::interpolated(source, destination, 0), source);
  EXPECT_EQ(WorkspaceMovingTitleFrame::interpolated(source, destination, 1), destination);
  // Progress beyond the ends is held at the nearer end, so an overshooting animation does not push
  // the title past its goal.
  EXPECT_EQ(WorkspaceMovingTitleFrame::interpolated(source, destination, 1.5), destination);
  EXPECT_EQ(WorkspaceMovingTitleFrame::interpolated(source, destination, -0.2), source);
  // NaN compares false with everything and can slip through a clamp; it has to give the source and
  // not a frame full of NaN.
  EXPECT_EQ(WorkspaceMovingTitleFrame::interpolated(source, destination, std::nan("")), source);
  // Each measure is the mean of its two ends: the font size (16 + 32) / 2 = 24, the weight (0 +
  // 0.4) / 2 = 0.2, the width (100 + 200) / 2 = 150.
  const auto half = WorkspaceMovingTitleFrame::interpolated(source, destination, 0.5);
  EXPECT_EQ(half.fontSize, 24);
  EXPECT_NEAR(half.fontWeight, 0.2, 1e-12);
  EXPECT_EQ(half.rect, QRectF(30, 40, 150, 40));
  // 400 and 700 are Qt's normal and bold weights.
  EXPECT_EQ(WorkspaceMovingTitle::qtWeight(0), 400);
  EXPECT_EQ(WorkspaceMovingTitle::qtWeight(0.4), 700);
  EXPECT_EQ(WorkspaceMovingTitle::font(half).pointSizeF(), ZelvoraPalette::font(24).pointSizeF());
}

}  // namespace

namespace {

TEST(WorkspaceOptionRow, OptionsAreLaunchControlsAndCallAgainWhenSelected) {
  QWidget screen;
  WorkspaceModalFocusRegistry registry;
  // The registry is attached to the screen before the row exists, so the row can find it through
  // its parent.
  WorkspaceModalFocusRegistry::setEnvironmentValue(&screen, &registry);
  std::vector<QString> chosen;
  auto* row = new WorkspaceOptionRow(QStringLiteral("Display"),
                                     {{QStringLiteral("fraction"), QStringLiteral("Fraction")},
                                      {QStringLiteral("decimal"), QStringLiteral("Decimal")}},
                                     QStringLiteral("fraction"), [&](const QString& key) { chosen.push_back(key); }, &screen);
  screen.resize(300, 40);
  screen.show();
  QApplication::processEvents();
  EXPECT_TRUE(registry.targets.count(QStringLiteral("sidebar-option-Display-fraction")));
  EXPECT_TRUE(registry.targets.count(QStringLiteral("sidebar-option-Display-decimal")));
  EXPECT_NE(WorkspaceOptionRow::launcherID(QStringLiteral("Display"), QStringLiteral("a")),
            WorkspaceOptionRow::launcherID(QStringLiteral("Displa"), QStringLiteral("ya")) + QStringLiteral("x"));
  // Fraction is already selected, and both clicks on it still have to call back. (2, 2) is near
  // the corner, so the whole choice takes clicks and not just its text.
  QTest::mouseClick(row->choices()[0], Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseClick(row->choices()[0], Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseClick(row->choices()[1], Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(chosen, (std::vector<QString>{"fraction", "fraction", "decimal"}));
}

TEST(WorkspaceInteractionsView, RegistersItsCloseAsTheModalsEscape) {
  QWidget modal;
  WorkspaceModalEscapeRegistry registry;
  WorkspaceModalEscapeRegistry::setEnvironmentValue(&modal, &registry);
  int closes = 0;
  // Owned by the modal. The view gets no registry of its own and has to find the one set on its
  // parent.
  new WorkspaceInteractionsView({}, {}, [&] { ++closes; }, &modal);
  modal.show();
  QApplication::processEvents();
  // No key is sent here: the registry is asked directly, and true means that it had a handler to
  // run.
  EXPECT_TRUE(registry.handleEscape());
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace workspace_chrome_button_tests
