#include "Controls/WorkspaceCanvasMenuHeader.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Controls/WorkspaceSettingsAngleField.hpp"
#include "Controls/WorkspaceSettingsMenu.hpp"
#include "Controls/WorkspaceUnderlinedField.hpp"
#include "Kit/ZelvoraFocusRing.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceOptionRow.hpp"
#include "Kit/ZelvoraWorkspaceSettingsContent.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "support/ManualFrameClock.hpp"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace workspace_settings_menu_tests {
namespace {

struct MenuFixture {
  std::vector<std::string> log;
  QWidget window;
  QWidget* canvas = new QWidget(&window);
  WorkspaceSettingsMenu* menu;

  explicit MenuFixture(WorkspaceCanvasSettings settings) {
    WorkspaceSettingsMenu::Callbacks callbacks;
    callbacks.onAngularDivisionsChange = [this](std::int64_t count, bool first) {
      log.push_back("angle " + std::to_string(count) + (first ? " first" : ""));
    };
    callbacks.onPolarAxisChange = [this](const QString& key) { log.push_back("axis " + key.toStdString()); };
    callbacks.onCanvasFrameChange = [this](const QString& key) { log.push_back("frame " + key.toStdString()); };
    callbacks.onAutoFitChange = [this](const QString& key) { log.push_back("fit " + key.toStdString()); };
    callbacks.onCurveStrengthChange = [this](double value) { log.push_back("curve " + std::to_string(value).substr(0, 4)); };
    callbacks.onClose = [this] { log.push_back("close"); };
    menu = new WorkspaceSettingsMenu(settings, callbacks, {}, &window, std::make_shared<ManualFrameClock>());
    canvas->setGeometry(0, 500, 300, 100);
    window.resize(400, 640);
    window.show();
    QApplication::setActiveWindow(&window);
    // The field takes the focus a turn after the panel is up.
    if (!QTest::qWaitFor([this] { return menu->angleField().hasFocus(); }, 1000)) ADD_FAILURE() << "no focus";
  }
  QString equation() const {
    return menu->angleEquation().isVisibleTo(menu) ? QString::fromStdString(menu->angleEquation().configuration().latex)
                                                   : QString();
  }
  void retype(const QString& text) {
    menu->angleField().selectAll();
    QTest::keyClicks(&menu->angleField(), text);
  }
};

WorkspaceCanvasSettings settingsWith(std::int64_t count, bool isPolar = true) {
  WorkspaceCanvasSettings settings;
  settings.angularDivisions = count;
  settings.isPolar = isPolar;
  settings.curveStrength = 0.35;
  return settings;
}

TEST(WorkspaceSettingsMenu, TypedCountsAreReportedOnlyWhenValidWithTheirEquation) {
  MenuFixture fixture(settingsWith(8));
  auto& field = fixture.menu->angleField();
  EXPECT_TRUE(field.hasFocus());
  EXPECT_TRUE(fixture.menu->angularFocused());
  EXPECT_EQ(field.text(), QStringLiteral("8"));
  EXPECT_EQ(fixture.menu->angleInput().underlineColor(), ZelvoraPalette::accent().light);
  EXPECT_EQ(fixture.equation(), QStringLiteral("360^\\circ / 8 = 45^\\circ"));

  fixture.retype(QStringLiteral("1"));
  EXPECT_TRUE(fixture.log.empty());
  EXPECT_EQ(fixture.equation(), QString());
  QTest::keyClicks(&field, QStringLiteral("2"));
  EXPECT_EQ(fixture.log, (std::vector<std::string>{"angle 12 first"}));
  EXPECT_EQ(fixture.equation(), QStringLiteral("360^\\circ / 12 = 30^\\circ"));

  // The pass goes on until Return; the next accepted count starts a new one.
  fixture.log.clear();
  fixture.retype(QStringLiteral("7"));
  EXPECT_EQ(fixture.equation(), QStringLiteral("360^\\circ / 7 = 51.429^\\circ"));
  QTest::keyClick(&field, Qt::Key_Return);
  fixture.retype(QStringLiteral("9"));
  EXPECT_EQ(fixture.log, (std::vector<std::string>{"angle 7", "angle 9 first"}));

  // A letter puts the current count back at once; the current count again reports nothing.
  fixture.log.clear();
  QTest::keyClicks(&field, QStringLiteral("x"));
  EXPECT_EQ(field.text(), QStringLiteral("8"));
  fixture.retype(QStringLiteral("8"));
  EXPECT_TRUE(fixture.log.empty());

  // Another window coming to the front leaves the editing and its text as they are.
  fixture.retype(QStringLiteral("2"));
  QWidget elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  EXPECT_TRUE(fixture.menu->angularFocused());
  EXPECT_EQ(field.text(), QStringLiteral("2"));
  QApplication::setActiveWindow(&fixture.window);
  EXPECT_TRUE(field.hasFocus());

  // Leaving the field with a count below 3 puts the current count back; the press on the canvas
  // ends the editing.
  QTest::mouseClick(fixture.canvas, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(field.hasFocus());
  EXPECT_FALSE(fixture.menu->angularFocused());
  EXPECT_EQ(field.text(), QStringLiteral("8"));
  EXPECT_EQ(fixture.menu->angleInput().underlineColor(), ZelvoraPalette::border().light);
}

TEST(WorkspaceSettingsMenu, ChoicesSliderAndEscapeReportThroughTheirCallbacks) {
  MenuFixture fixture(settingsWith(8));
  auto* polar = fixture.menu->polarChoice();
  ASSERT_NE(polar, nullptr);
  EXPECT_EQ(polar->label()->text(), QStringLiteral("Zero-angle axis:"));
  EXPECT_TRUE(ZelvoraWorkspaceOptionRow::isMarkedSelected(polar->choices()[0]));
  // The already selected option calls again.
  for (int twice = 0; twice < 2; ++twice) QTest::mouseClick(polar->choices()[0], Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseClick(fixture.menu->frameChoice()->choices()[1], Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseClick(fixture.menu->autoFitChoice()->choices()[0], Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(fixture.log, (std::vector<std::string>{"axis right", "axis right", "frame off", "fit on"}));
  // Each choice is heard with its row: two rows say "On" and "Off".
  std::vector<QString> names;
  for (const ZelvoraWorkspaceOptionRow* row : {polar, fixture.menu->frameChoice(), fixture.menu->autoFitChoice()})
    for (const QWidget* choice : row->choices()) names.push_back(QAccessible::queryAccessibleInterface(const_cast<QWidget*>(choice))->text(QAccessible::Name));
  EXPECT_EQ(names, (std::vector<QString>{"Zero-angle axis: Right", "Zero-angle axis: Up", "Canvas frame: On", "Canvas frame: Off",
                                         "Auto-fit: On", "Auto-fit: Off"}));

  auto& slider = fixture.menu->curveSlider();
  EXPECT_EQ(slider.doubleValue(), 0.35);
  EXPECT_EQ(slider.altIncrement(), 0.01);
  EXPECT_EQ(slider.height(), 14);
  EXPECT_EQ(fixture.menu->curveValue().configuration().latex, "0.35");
  EXPECT_EQ(fixture.menu->width(), 286);

  // A new snapshot: the choice rows and the slider follow; a chain that is not polar has no axis row.
  auto next = settingsWith(8, false);
  next.canvasFrame = QStringLiteral("off");
  next.curveStrength = 0.5;
  fixture.menu->setSettings(next);
  EXPECT_EQ(fixture.menu->polarChoice(), nullptr);
  EXPECT_TRUE(ZelvoraWorkspaceOptionRow::isMarkedSelected(fixture.menu->frameChoice()->choices()[1]));
  EXPECT_EQ(slider.doubleValue(), 0.5);
  EXPECT_EQ(fixture.menu->curveValue().configuration().latex, "0.50");

  fixture.log.clear();
  QTest::mouseClick(&fixture.menu->header().closeButton(), Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_EQ(fixture.log, (std::vector<std::string>{"close"}));
  // Escape closes wherever the keyboard is in the panel: the field, each kind of button, the slider.
  fixture.menu->setSettings(settingsWith(8));
  const std::vector<std::pair<const char*, QWidget*>> controls{
      {"angle field", &fixture.menu->angleField()},
      {"close button", &fixture.menu->header().closeButton()},
      {"axis choice", fixture.menu->polarChoice()->choices()[1]},
      {"frame choice", fixture.menu->frameChoice()->choices()[0]},
      {"auto-fit choice", fixture.menu->autoFitChoice()->choices()[1]},
      {"curve slider", &fixture.menu->curveSlider()}};
  for (const auto& [name, control] : controls) {
    SCOPED_TRACE(name);
    fixture.log.clear();
    control->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), control);
    QTest::keyClick(fixture.window.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(fixture.log, (std::vector<std::string>{"close"}));
  }
  EXPECT_EQ(fixture.menu->header().closeButton().accessibleName(), QStringLiteral("Close graph settings"));
}

// The bounding box of the pixels of `image` darker than a light background.
QRect inkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 230) box |= QRect(x, y, 1, 1);
  return box;
}

// `widget` as the menu draws it: the menu's picture cut to the widget's place, so that whatever
// its parents clip is missing from it.
QImage asDrawnIn(WorkspaceSettingsMenu& menu, const QWidget& widget) {
  const QImage picture = menu.grab().toImage();
  const QRect place(widget.mapTo(&menu, QPoint(0, 0)), widget.size());
  const qreal scale = picture.devicePixelRatio();
  return picture.copy(QRect((place.topLeft() * scale), place.size() * scale));
}

// `widget` drawn alone at its ideal size on white.
QImage alone(QWidget& widget) {
  widget.resize(widget.sizeHint());
  const qreal scale = qApp->devicePixelRatio();
  QImage picture(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(scale);
  picture.fill(Qt::white);
  widget.render(&picture);
  return picture;
}

TEST(WorkspaceSettingsMenu, TheAngleRowDrawsItsLabelAndEquationWhole) {
  // The widest equations: a one-digit count with five digits of angle, a three-digit one.
  for (const int count : {7, 11, 101}) {
    SCOPED_TRACE(count);
    MenuFixture fixture(settingsWith(count));
    QApplication::processEvents();
    auto& equation = fixture.menu->angleEquation();
    ZelvoraMathDisplay ideal(equation.configuration());
    const QRect idealInk = inkBox(alone(ideal));
    const QRect drawnInk = inkBox(asDrawnIn(*fixture.menu, equation));
    EXPECT_EQ(drawnInk.size(), idealInk.size()) << "the equation is cut";
    EXPECT_LE(equation.mapTo(fixture.menu, QPoint(equation.width(), 0)).x(), fixture.menu->width() - 15)
        << "the equation runs past the panel's padding";

    // The label class has no meta-object of its own: told apart from other labels by its type.
    ZelvoraWorkspaceSettingsLabel* label = nullptr;
    for (QLabel* candidate : fixture.menu->findChildren<QLabel*>())
      if (auto* settings = dynamic_cast<ZelvoraWorkspaceSettingsLabel*>(candidate);
          settings != nullptr && settings->caption() == QStringLiteral("Angle intervals:"))
        label = settings;
    ASSERT_NE(label, nullptr);
    ZelvoraWorkspaceSettingsLabel whole(QStringLiteral("Angle intervals:"));
    // The label keeps every letter and its colon, on one line or broken over two (a pixel of
    // smoothing either side aside).
    whole.setText(label->text());
    const QRect drawnLabel = inkBox(asDrawnIn(*fixture.menu, *label));
    const QRect wholeLabel = inkBox(alone(whole));
    EXPECT_NEAR(drawnLabel.width(), wholeLabel.width(), 2) << "the label is cut";
    EXPECT_NEAR(drawnLabel.height(), wholeLabel.height(), 2) << "the label is cut";
  }
}

// Escape closes the menu wherever its keyboard is: after the curvature slider was dragged (the
// slider kept every key, Escape too) and after an option was chosen (the choice rows are made
// again with the new settings, the chosen button with them).
TEST(WorkspaceSettingsMenu, EscapeClosesItAfterTheSliderIsDraggedAndAfterAnOptionIsChosen) {
  MenuFixture fixture(settingsWith(8));
  const auto escape = [&] {
    fixture.log.clear();
    QTest::keyClick(fixture.window.windowHandle(), Qt::Key_Escape);
    return fixture.log;
  };
  auto& slider = fixture.menu->curveSlider();
  const int middle = slider.height() / 2;
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(4, middle));
  QTest::mouseMove(&slider, QPoint(slider.width() / 2, middle));
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(slider.width() / 2, middle));
  EXPECT_EQ(escape(), std::vector<std::string>{"close"}) << "after a drag of the slider";

  // The workspace answers a choice with its new settings, as the application's does.
  QTest::mouseClick(fixture.menu->frameChoice()->choices()[1], Qt::LeftButton, {}, QPoint(2, 2));
  WorkspaceCanvasSettings next = settingsWith(8);
  next.canvasFrame = QStringLiteral("off");
  fixture.menu->setSettings(next);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(escape(), std::vector<std::string>{"close"}) << "after an option was chosen";
}

// A choice rebuilds the panel's rows: the keyboard stays with the control that had it, or on the
// new row's same choice when it was reached with the keyboard, and never passes along the Tab
// order to a control outside the panel (the theme picker lit its ring after a click on Auto-fit).
TEST(WorkspaceSettingsMenu, ARebuildKeepsTheKeyboardInThePanel) {
  ZelvoraFocusRing::install(*qApp);
  MenuFixture fixture(settingsWith(8, false));
  // After the panel in the window's Tab order, as the theme picker is after the canvas menus.
  auto* outside = new QPushButton(QStringLiteral("Theme"), &fixture.window);
  outside->setGeometry(300, 520, 60, 30);
  outside->show();
  auto settings = settingsWith(8, false);
  const auto toggleFrame = [&] {
    settings.canvasFrame = settings.canvasFrame == QStringLiteral("on") ? QStringLiteral("off") : QStringLiteral("on");
    fixture.menu->setSettings(settings);
    QCoreApplication::processEvents();
  };
  const auto focusName = [&] { return QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->accessibleName().toStdString() : "none"; };

  // Clicked: the keyboard stays in the panel (on the new row's same choice, if the click gave it).
  QTest::mouseClick(fixture.menu->autoFitChoice()->choices()[1], Qt::LeftButton, {}, QPoint(2, 2));
  toggleFrame();
  EXPECT_TRUE(QApplication::focusWidget() == nullptr || fixture.menu->isAncestorOf(QApplication::focusWidget())) << focusName();
  EXPECT_FALSE(outside->hasFocus());

  // Reached with Tab: the new row's same choice has it.
  fixture.menu->autoFitChoice()->choices()[1]->setFocus(Qt::TabFocusReason);
  toggleFrame();
  EXPECT_EQ(QApplication::focusWidget(), fixture.menu->autoFitChoice()->choices()[1]) << focusName();

  // The slider, pressed, stays in the panel and keeps it.
  QTest::mouseClick(&fixture.menu->curveSlider(), Qt::LeftButton, {}, QPoint(4, 7));
  ASSERT_TRUE(fixture.menu->curveSlider().hasFocus());
  toggleFrame();
  EXPECT_TRUE(fixture.menu->curveSlider().hasFocus()) << focusName();
  EXPECT_FALSE(outside->hasFocus());
}

}  // namespace
}  // namespace workspace_settings_menu_tests
