// The export sheet over a real export controller: what each format enables, the colour rows and
// their swatches, the preamble popover, Escape, preparing on appearance, and the export button's
// callbacks, checked on widget state and drawn pixels.
#include "Library/WorkspaceExportView.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "View/CanvasSceneView.hpp"
#include "support/ExportFixture.hpp"
#include "support/PointerHover.hpp"

namespace workspace_export_view_tests {

using Format = WorkspaceExportController::Format;

namespace {

struct ExportViewFixture : ExportFixture {
  std::vector<std::string> calls;
  std::unique_ptr<WorkspaceExportView> sheet;

  void open(bool withComplete = true) {
    sheet = std::make_unique<WorkspaceExportView>(
        controller, [this] { calls.push_back("close"); },
        withComplete ? std::function<void()>([this] { calls.push_back("complete"); }) : std::function<void()>(),
        [](QWidget* button) { return button; });
    sheet->show();
    settle();
  }
  // Opens the sheet inside `screen`, the workspace's screen with its scheme's window and text.
  void openOn(QWidget& screen, bool dark) {
    QPalette scheme;
    scheme.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(246, 246, 246));
    scheme.setColor(QPalette::WindowText, dark ? QColor(236, 236, 236) : QColor(24, 24, 24));
    screen.setPalette(scheme);
    open();
    sheet->setParent(&screen);
    screen.resize(sheet->sizeHint().expandedTo(QSize(500, 700)));
    sheet->setGeometry(QRect(QPoint(), screen.size()));
    screen.show();
    sheet->show();
    settle();
  }
  void settle() {
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  }
  void choose(Format format) {
    sheet->formatMenu()->setCurrentIndex(sheet->formatMenu()->findData(int(format)));
    emit sheet->formatMenu()->activated(sheet->formatMenu()->currentIndex());
    settle();
  }
  QColor pixelAt(QWidget* widget, QPoint point) {
    const QImage image = sheet->grab().toImage();
    const QPoint at = widget->mapTo(sheet.get(), point) * image.devicePixelRatio();
    return image.pixelColor(at);
  }
};

TEST_F(ExportViewFixture, EachFormatEnablesItsOwnOptions) {
  struct Case {
    Format format;
    bool metadata;
    bool preambleInfo;
    QString exportTitle;
    bool transparentEnabled;
    double transparentOpacity;
  };
  const Case cases[] = {
      {Format::svg, true, false, "Export", true, 1},
      {Format::png, false, false, "Export", true, 1},
      {Format::jpeg, false, false, "Export", false, 0.45},
      {Format::tikz, false, true, "Copy to clipboard", true, 1},
  };
  open();
  controller->setAdvanced(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(sheet->formatMenu()->itemText(int(c.format)).toStdString());
    choose(c.format);
    EXPECT_EQ(*controller->format(), c.format);
    EXPECT_EQ(sheet->metadataToggle()->isEnabled(), c.metadata);
    EXPECT_EQ(sheet->preambleButton()->isVisible(), c.preambleInfo);
    EXPECT_EQ(sheet->exportButton()->text(), c.exportTitle);
    EXPECT_TRUE(sheet->exportButton()->isEnabled());
    EXPECT_EQ(sheet->transparentToggle()->isEnabled(), c.transparentEnabled);
    EXPECT_EQ(static_cast<QGraphicsOpacityEffect*>(sheet->transparentToggle()->graphicsEffect())->opacity(), c.transparentOpacity);
    // A listener hears the menu by its caption, the format as its value.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(sheet->formatMenu());
    EXPECT_EQ(menu->text(QAccessible::Name), "Export format");
    EXPECT_EQ(menu->text(QAccessible::Value), sheet->formatMenu()->itemText(int(c.format)));
  }
  QStringList titles;
  for (int i = 0; i < sheet->formatMenu()->count(); ++i) titles << sheet->formatMenu()->itemText(i);
  EXPECT_EQ(titles, (QStringList{"SVG", "PNG", "JPEG", "TikZ"}));
}

// An option the format does not have is drawn muted, not in the sheet's ink, in both appearances:
// drawn in ink it looked as if a click would change it.
TEST_F(ExportViewFixture, AToggleTheFormatDisablesIsDrawnMuted) {
  const int mutedGray = qGray(ZelvoraPalette::muted().light.rgb());
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    QWidget screen;
    openOn(screen, dark);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    const int inkGray = qGray(ZelvoraPalette::ink().resolve(dark).rgb());
    // The gray of the label's strongest ink: the darkest pixel on the light sheet, the lightest on the dark.
    auto labelInk = [&] {
      settle();
      QCheckBox* box = sheet->metadataToggle();
      QStyleOptionButton option;
      option.initFrom(box);
      const QRect label = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
      // Read from the screen's picture: the box's own picture would be filled with its window colour.
      const QImage image = screen.grab(label.translated(box->mapTo(&screen, QPoint()))).toImage();
      int strongest = dark ? 0 : 255;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          strongest = dark ? std::max(strongest, qGray(image.pixel(x, y))) : std::min(strongest, qGray(image.pixel(x, y)));
      return strongest;
    };
    struct Case {
      Format format;
      int gray;
    };
    for (const Case& c : {Case{Format::svg, inkGray}, Case{Format::png, mutedGray}, Case{Format::svg, inkGray}}) {
      SCOPED_TRACE(sheet->formatMenu()->itemText(int(c.format)).toStdString());
      choose(c.format);
      EXPECT_NEAR(labelInk(), c.gray, 40);
    }
    sheet.reset();
  }
}

// A TikZ picture is set on a white page, in an ink chosen for that page (black where the dark canvas
// draws white): its preview shows it on that page, not as black on the dark box. The other formats
// keep their transparent background over the box, in the canvas's own ink.
TEST_F(ExportViewFixture, TheTikZPreviewShowsThePictureOnItsPageInTheDarkAppearance) {
  canvasGraphColor = "#ffffff";
  QWidget screen;
  openOn(screen, true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
  struct Case {
    Format format;
    bool onLightGround;
  };
  for (const Case& c : {Case{Format::png, false}, Case{Format::tikz, true}, Case{Format::svg, false}}) {
    SCOPED_TRACE(sheet->formatMenu()->itemText(int(c.format)).toStdString());
    choose(c.format);
    const QWidget* preview = sheet->preview();
    const QImage image = screen.grab(QRect(preview->mapTo(&screen, QPoint()), preview->size())).toImage();
    int light = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) light += image.pixelColor(x, y).lightness() >= 128;
    const int all = image.width() * image.height();
    const int ground = c.onLightGround ? light : all - light;
    // Mostly ground, with the drawing's ink of the other lightness on it.
    EXPECT_GT(ground, all * 3 / 4);
    EXPECT_GT(all - ground, 20);
  }
  sheet.reset();
}

TEST_F(ExportViewFixture, AdvancedShowsTheColourRowsWhoseSwatchesDrawTheResolvedColour) {
  open();
  EXPECT_FALSE(sheet->colorSection()->isVisible());
  EXPECT_EQ(sheet->advancedChevron()->rotation(), -90);
  EXPECT_EQ(sheet->advancedButton()->accessibleDescription(), "Collapsed");

  QTest::mouseClick(sheet->advancedButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(*controller->advanced());
  EXPECT_TRUE(sheet->colorSection()->isVisible());
  EXPECT_EQ(sheet->advancedChevron()->rotation(), 0);
  EXPECT_EQ(sheet->advancedButton()->accessibleDescription(), "Expanded");

  auto* field = static_cast<QLineEdit*>(sheet->colorField(0));
  QTest::keyClicks(field, "#1A2B3C");
  settle();
  EXPECT_EQ(*controller->graphColorText(), "#1A2B3C");
  const QPoint centre(9, 8);
  EXPECT_EQ(pixelAt(sheet->swatch(0), centre), QColor(26, 43, 60));

  // A text that is not a colour leaves the swatch clear: the sheet's surface shows through.
  field->clear();
  QTest::keyClicks(field, "notacolour");
  settle();
  EXPECT_EQ(pixelAt(sheet->swatch(0), centre), ZelvoraPalette::surface().resolve(sheet.get()));
}

TEST_F(ExportViewFixture, TheClearButtonShowsForTextThatIsNotBlankAndEmptiesTheField) {
  open();
  controller->setAdvanced(true);
  controller->setBackgroundColorText("   ");
  settle();
  EXPECT_FALSE(sheet->clearButton(1)->isVisible());
  EXPECT_EQ(sheet->clearButton(1)->accessibleName(), "Clear background color");

  controller->setBackgroundColorText(" red ");
  settle();
  ASSERT_TRUE(sheet->clearButton(1)->isVisible());
  QTest::mouseClick(sheet->clearButton(1), Qt::LeftButton);
  settle();
  EXPECT_EQ(*controller->backgroundColorText(), "");
  EXPECT_EQ(static_cast<QLineEdit*>(sheet->colorField(1))->text(), "");
  EXPECT_FALSE(sheet->clearButton(1)->isVisible());
}

TEST_F(ExportViewFixture, PreparesWhenShownAndWhenTheAppearanceChanges) {
  open();
  EXPECT_EQ(snapshots, 1);
  // The preview draws the chain, fitted to its proportions inside the box.
  ASSERT_TRUE(sheet->preview()->scene().has_value());
  const QRect frame = sheet->preview()->geometry();
  EXPECT_NEAR(double(frame.width()) / frame.height(), *controller->previewAspectRatio(), 0.05);
  const QImage preview = sheet->preview()->grab().toImage();
  int inked = 0;
  for (int y = 0; y < preview.height(); ++y)
    for (int x = 0; x < preview.width(); ++x) inked += preview.pixelColor(x, y).lightness() < 128;
  EXPECT_GT(inked, 20);
  // A palette of the same appearance prepares nothing; a dark one prepares once.
  sheet->setPalette(sheet->palette());
  settle();
  EXPECT_EQ(snapshots, 1);
  QPalette dark = sheet->palette();
  dark.setColor(QPalette::Window, Qt::black);
  dark.setColor(QPalette::WindowText, Qt::white);
  sheet->setPalette(dark);
  settle();
  EXPECT_EQ(snapshots, 2);
}

// Escape with the popover up closes the popover only; once it is down, the sheet.
TEST_F(ExportViewFixture, ThePreambleFollowsPointerAndFocusAndEscapeClosesItThenTheSheet) {
  open();
  choose(Format::tikz);
  QAbstractButton* info = sheet->preambleButton();
  QTest::mouseClick(info, Qt::LeftButton);
  EXPECT_FALSE(sheet->showsPreamble());
  pointer(*info, true);
  EXPECT_TRUE(sheet->showsPreamble());
  EXPECT_TRUE(sheet->preamblePopover()->isVisible());
  EXPECT_FALSE(sheet->preamblePopover()->findChild<QLabel*>()->text().isEmpty());
  pointer(*info, false);
  settle();
  EXPECT_FALSE(sheet->preamblePopover()->isVisible());

  sheet->activateWindow();
  info->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(sheet->showsPreamble());
  QTest::keyClick(info, Qt::Key_Escape);
  EXPECT_FALSE(sheet->showsPreamble());
  EXPECT_TRUE(calls.empty()) << "Escape with the popover up closed the sheet";
  QTest::keyClick(info, Qt::Key_Escape);
  EXPECT_EQ(calls, (std::vector<std::string>{"close"}));

  QTest::keyClick(sheet->formatMenu(), Qt::Key_Escape);
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "close"}));
}

TEST_F(ExportViewFixture, ThePreambleLiesWholeInsideTheSheetAndStaysWhileThePointerOrTheFocusIsInItsText) {
  open();
  choose(Format::tikz);
  sheet->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
  QWindow* window = sheet->windowHandle();
  // The pointer moves on the display, whose crossings arrive a little later.
  const auto move = [&](QPoint point) {
    QCursor::setPos(sheet->mapToGlobal(point));
    QTest::qWait(150);
  };
  QAbstractButton* info = sheet->preambleButton();
  const QPoint onInfo = info->mapTo(sheet.get(), info->rect().center());
  move(onInfo);
  ASSERT_TRUE(sheet->showsPreamble());
  QWidget* popover = sheet->preamblePopover();
  auto* text = popover->findChild<QLabel*>();
  EXPECT_TRUE(sheet->rect().contains(popover->geometry()))
      << "the popover reaches to x " << popover->geometry().right() << " in a sheet " << sheet->width() << " wide";

  // Down from the button, over the arrow, into the text, and a click there to select it.
  const int belowInfo = info->mapTo(sheet.get(), QPoint(0, info->height())).y();
  const QPoint inText = text->mapTo(sheet.get(), text->rect().center());
  for (const QPoint point : {QPoint(onInfo.x(), belowInfo + 2), QPoint(onInfo.x(), inText.y()), inText}) {
    move(point);
    EXPECT_TRUE(popover->isVisible()) << "the pointer at " << point.x() << ", " << point.y();
  }
  QTest::mouseClick(window, Qt::LeftButton, {}, inText);
  settle();
  EXPECT_TRUE(popover->isVisible()) << "a click inside closed the popover";
  ASSERT_TRUE(text->hasFocus());
  QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), *controller->preamble());

  // The pointer away while the text keeps the focus leaves it; the focus away as well takes it.
  move(sheet->closeButton()->mapTo(sheet.get(), sheet->closeButton()->rect().center()));
  EXPECT_TRUE(popover->isVisible());
  sheet->formatMenu()->setFocus(Qt::TabFocusReason);
  settle();
  EXPECT_FALSE(sheet->showsPreamble());
  EXPECT_FALSE(popover->isVisible());
}

TEST_F(ExportViewFixture, MessagesShowOnlyWhenThereIsOneInTheirColour) {
  open();
  EXPECT_FALSE(sheet->messageLabel()->isVisible());
  controller->setAdvanced(true);
  controller->setGraphColorText("notacolour");
  settle();
  ASSERT_TRUE(sheet->messageLabel()->isVisible());
  EXPECT_EQ(sheet->messageLabel()->text().toStdString(), *controller->message());
  EXPECT_EQ(sheet->messageLabel()->palette().color(QPalette::WindowText), ZelvoraPalette::accent().resolve(sheet.get()));
  EXPECT_FALSE(sheet->exportButton()->isEnabled());
}

TEST_F(ExportViewFixture, AnExportThatSucceedsCompletesThenClosesEvenAfterTheSheetHasGone) {
  struct Case {
    bool withComplete;
    bool fails;
    bool closesSheetFirst;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {true, false, false, {"complete", "close"}},
      {false, false, false, {"close"}},
      {true, true, false, {}},
      {true, false, true, {"complete", "close"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    serviceFails = c.fails;
    serviceDelay = std::chrono::milliseconds(c.closesSheetFirst ? 30 : 0);
    open(c.withComplete);
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    if (c.closesSheetFirst) sheet.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !*controller->isExporting(); }, 2000));
    settle();
    EXPECT_EQ(calls, c.calls);
  }
}

// Pressed from the keyboard, Export is disabled while the export runs; when the export fails (or
// is cancelled in the save dialog) the sheet stays open, and the keyboard is back on Export, not
// moved on to the close button.
// A failed export leaves the sheet open with the keyboard back on Export; a finished one closes
// the sheet, which then takes no keyboard back while it goes (the modal gives it to the opener).
TEST_F(ExportViewFixture, AnExportThatFailsGivesTheKeyboardBackToExportAndOneThatSucceedsDoesNot) {
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "fails" : "succeeds");
    serviceFails = fails;
    serviceDelay = std::chrono::milliseconds(30);
    calls.clear();
    open();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    sheet->exportButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(sheet->exportButton()->hasFocus());
    QTest::keyClick(sheet->exportButton(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !*controller->isExporting(); }, 2000));
    settle();
    EXPECT_EQ(*controller->messageIsError(), fails);
    EXPECT_EQ(calls, fails ? std::vector<std::string>{} : (std::vector<std::string>{"complete", "close"}));
    EXPECT_TRUE(sheet->exportButton()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget() == sheet->exportButton(), fails)
        << "the keyboard is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
  }
}

}  // namespace
}  // namespace workspace_export_view_tests
