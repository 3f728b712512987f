/*
 * Drives the export controller from its setters to the request that reaches the host service, and
 * checks the colour helpers next to it. The fixture supplies the graph, counts the snapshots
 * taken, records requests and decides how the service answers. Preparing turns a snapshot into
 * bounds, a preview and a message; an export then sends either a file to save or text for the
 * clipboard. The remaining tests call static functions or free helpers and need no fixture.
 */
#include "Library/WorkspaceExportController.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <tuple>
#include <vector>

#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include "Chain/ChainGraph.hpp"
#include "Export/WorkspaceExportError.hpp"
#include "Export/WorkspaceExportServices.hpp"
#include "Graphs/GraphsPreferences.hpp"
#include "Library/GraphsCanvasStyle.hpp"
#include "Library/PreferenceCanvasColor.hpp"
#include "Library/WorkspaceExportSwatchColor.hpp"
#include "support/ExportFixture.hpp"
#include "support/WaitFor.hpp"

namespace workspace_export_controller_tests {

using zelvora::EngineJSON;
using Format = WorkspaceExportController::Format;

namespace {

// Construction takes no snapshot: the count stays 0, the ratio holds a placeholder of 1.0 and
// export is refused until prepare() has run.
TEST_F(ExportFixture, StartsWithTheInitialValuesAndPreparesOnlyWhenAsked) {
  EXPECT_EQ(*controller->format(), Format::svg);
  EXPECT_TRUE(*controller->includeMetadata());
  EXPECT_FALSE(*controller->advanced());
  EXPECT_TRUE(*controller->transparent());
  EXPECT_EQ(*controller->preparation(), std::nullopt);
  EXPECT_EQ(*controller->previewAspectRatio(), 1.0);
  EXPECT_FALSE(controller->canExport());
  EXPECT_EQ(snapshots, 0);

  controller->prepare();
  ASSERT_TRUE(controller->preparation()->has_value());
  const ChainBounds bounds = (*controller->preparation())->bounds;
  // The height is rounded to whole pixels before the division, so the ratio can differ slightly
  // from width / height. Bounds of 7 by 3 give 1200 / 514, about 2.3346, and not 2.3333.
  EXPECT_EQ(*controller->previewAspectRatio(), 1200 / std::round(1200 * bounds.height() / bounds.width()));
  EXPECT_TRUE(controller->canExport());
  EXPECT_EQ(*controller->message(), "");
}

TEST_F(ExportFixture, SettersActOnEqualValuesAndJPEGTurnsTransparencyOffOnce) {
  int changes = 0;
  // The callback writes to a local by reference; the subscription is declared after the counter,
  // so it is destroyed first.
  const zelvora::Subscription subscription = controller->objectWillChange().add([&] { ++changes; });
  // Advanced is already false, yet the setter still prepares and notifies. A shortcut for equal
  // values would leave the count at 0.
  controller->setAdvanced(false);
  EXPECT_EQ(snapshots, 1);
  EXPECT_GT(changes, 0);
  // Metadata does not alter the preview, so this setter takes no new snapshot.
  controller->setIncludeMetadata(false);
  EXPECT_EQ(snapshots, 1);

  // Changing the format and dropping transparency together cost one snapshot, not two.
  controller->setFormat(Format::jpeg);
  EXPECT_FALSE(*controller->transparent());
  EXPECT_EQ(snapshots, 2);
  // Going back to SVG does not restore transparency; it stays off until it is set again, and the
  // two calls bring the count from 2 to 4.
  controller->setFormat(Format::svg);
  EXPECT_FALSE(*controller->transparent());
  controller->setTransparent(true);
  EXPECT_EQ(snapshots, 4);
}

TEST_F(ExportFixture, ColourTextsKeepTheirFirst32Characters) {
  std::string decomposed;
  for (int i = 0; i < 33; ++i) decomposed += "e\xCC\x81";  // e and a combining acute: one character
  controller->setGraphColorText(decomposed);
  // The limit counts whole characters: 33 of them at 3 bytes each are cut to 96 bytes, with no
  // accent parted from its letter. A limit in bytes would keep ten characters and a part of the
  // next.
  EXPECT_EQ(*controller->graphColorText(), decomposed.substr(0, 32 * 3));
  controller->setBackgroundColorText(std::string(33, 'a'));
  EXPECT_EQ(*controller->backgroundColorText(), std::string(32, 'a'));
  controller->setBackgroundColorText(std::string(32, 'b'));
  EXPECT_EQ(*controller->backgroundColorText(), std::string(32, 'b'));
}

// The height is the pixel width times bounds height over bounds width, rounded to a whole number.
TEST(WorkspaceExportControllerSizes, HeightsRoundHalfAwayFromZeroAndDegenerateBoundsAreRefused) {
  EXPECT_EQ(WorkspaceExportController::exportSize(1600, {0, 0, 4, 1}).height, 400);
  EXPECT_EQ(WorkspaceExportController::exportSize(3, {0, 0, 2, 1}).height, 2);  // 1.5
  // These bounds are 2 wide and 1 high, so 5 * 1 / 2 is 2.5. Rounding halves to even would give 2,
  // a difference that the 1.5 case above cannot show.
  EXPECT_EQ(WorkspaceExportController::exportSize(5, {-1, -1, 1, 0}).height, 3);  // 2.5
  // Zero, infinite and NaN extents are refused, and so are the last bounds, which are finite and
  // positive: 1600 / 1e6 is 0.0016, which rounds to a height of 0.
  for (const ChainBounds bounds : {ChainBounds{0, 0, 4, 0}, ChainBounds{0, 0, 0, 4}, ChainBounds{0, 0, INFINITY, 1},
                                   ChainBounds{0, 0, 1, NAN}, ChainBounds{0, 0, 1e6, 1}}) {
    try {
      WorkspaceExportController::exportSize(1600, bounds);
      // Reached when nothing was thrown, so bounds that are wrongly accepted fail the test instead
      // of passing unnoticed.
      ADD_FAILURE() << bounds.maxX << " " << bounds.maxY;
    } catch (const zelvora::WorkspaceExportError& error) {
      EXPECT_EQ(error.message(), "The export image dimensions are invalid.");
    }
  }
  EXPECT_EQ(WorkspaceExportController::exportColor("#1a2b3c"), (CanvasColor{26 / 255.0, 43 / 255.0, 60 / 255.0, 1}));
  EXPECT_THROW(WorkspaceExportController::exportColor("#1a2b3"), zelvora::WorkspaceExportError);
}

// A picture left transparent is previewed where its ink reads: on the preview's box, the theme's
// canvas colour, or on the page that suits its ink (the export's black on the dark box could not be
// seen), and a TikZ picture always on its white page.
TEST(WorkspaceExportControllerPreview, ATransparentPictureIsShownWhereItsInkReads) {
  const CanvasColor dark{18 / 255.0, 18 / 255.0, 18 / 255.0, 1}, white{1, 1, 1, 1};
  // A page of nullopt means that the ink reads on the box as it is. Black ink gets a white page on
  // the dark box and none on the white one, and white ink the reverse. The mid grey gets a black
  // page even on a dark box, so a dark box alone is not enough for it.
  const struct {
    Format format;
    const char* ink;
    CanvasColor box;
    std::optional<std::string> page;
  } cases[] = {
      {Format::svg, "#000000", dark, "#ffffff"}, {Format::png, "#000000", white, std::nullopt},
      {Format::svg, "#ffffff", white, "#000000"}, {Format::svg, "#ffffff", dark, std::nullopt},
      {Format::svg, "#777777", dark, "#000000"},  {Format::tikz, "#ffffff", dark, "#ffffff"},
      // The canvas's own graph colour, given as the canvas gives it: chosen for that canvas.
      {Format::svg, "0.92 0.92 0.92", dark, std::nullopt},
  };
  for (const auto& c : cases) {
    // Names the format and ink in a failure message, since the cases share one assertion.
    SCOPED_TRACE(std::string(WorkspaceExportController::rawValue(c.format)) + " " + c.ink);
    EXPECT_EQ(WorkspaceExportController::previewPage(c.format, c.ink, c.box), c.page);
  }
}

TEST_F(ExportFixture, PNGExportSavesTheRasterAt1600PixelsWide) {
  controller->setFormat(Format::png);
  // setFormat has already prepared, so the bounds can be read without calling prepare() first.
  const ChainBounds bounds = (*controller->preparation())->bounds;
  EXPECT_TRUE(runExport());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].memberIsString("service", "export.save"));
  const zelvora::WorkspaceExportFile file = zelvora::WorkspaceExportServices::exportFile(*requests[0].member("payload"));
  EXPECT_EQ(file.filename, "markov-chain.png");
  EXPECT_EQ(file.mimeType, "image/png");
  const QImage image = QImage::fromData(file.data, "PNG");
  // The raster's height comes from the bounds at 1600 pixels wide. It is not scaled up from the
  // 1200 pixel preview, whose rounding would carry over.
  EXPECT_EQ(image.size(), QSize(1600, static_cast<int>(std::round(1600 * bounds.height() / bounds.width()))));
  EXPECT_FALSE(*controller->isExporting());
  EXPECT_EQ(*controller->message(), "");

  // An answer of saved: false makes the export return false but is no error: the message stays
  // empty, as it would when a user cancels the save.
  answer = EngineJSON::Object{{"saved", false}};
  EXPECT_FALSE(runExport());
  EXPECT_EQ(*controller->message(), "");
  EXPECT_FALSE(*controller->messageIsError());
}

TEST_F(ExportFixture, SVGExportsCarryTheTextOnlyWithMetadataAndCountTheirDocuments) {
  // No prepare() comes first, so the export has to prepare for itself.
  ASSERT_TRUE(runExport()) << *controller->message();
  controller->setIncludeMetadata(false);
  ASSERT_TRUE(runExport()) << *controller->message();
  // Asserted, not expected, because the lambda below indexes the requests without a check.
  ASSERT_EQ(requests.size(), 2u);
  const auto svg = [&](std::size_t i) {
    return zelvora::WorkspaceExportServices::exportFile(*requests[i].member("payload")).data.toStdString();
  };
  EXPECT_NE(svg(0).find("A chain of thirds"), std::string::npos);
  EXPECT_EQ(svg(1).find("A chain of thirds"), std::string::npos);
  EXPECT_NE(svg(0), svg(1));
}

TEST_F(ExportFixture, TikZCopyReportsItsOwnMessages) {
  // TikZ goes to the clipboard service as text, where the image formats go through export.save.
  controller->setFormat(Format::tikz);
  EXPECT_FALSE(controller->preamble()->empty());
  EXPECT_TRUE(runExport());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].memberIsString("service", "clipboard.writeText"));
  EXPECT_NE(zelvora::WorkspaceExportServices::clipboardText(*requests[0].member("payload")).find("tikzpicture"), std::string::npos);
  EXPECT_EQ(*controller->message(), "TikZ payload copied.");

  // A failing service gives an error with the copy's own wording, and isExporting must still
  // return to false.
  serviceFails = true;
  EXPECT_FALSE(runExport());
  EXPECT_EQ(*controller->message(), "Could not copy the TikZ payload.");
  EXPECT_TRUE(*controller->messageIsError());
  EXPECT_FALSE(*controller->isExporting());
}

TEST_F(ExportFixture, RefusalsPublishTheirMessageAndKeepTheLastAspectRatio) {
  controller->prepare();
  const double ratio = *controller->previewAspectRatio();
  // The graph changes after a successful prepare(), so this refusal shows that an export reads the
  // graph again and does not reuse the earlier preparation.
  graphJSON = "[]";
  EXPECT_FALSE(runExport());
  EXPECT_EQ(*controller->message(), "Invalid Chain graph.");
  EXPECT_TRUE(*controller->messageIsError());
  EXPECT_EQ(*controller->previewSceneData(), std::nullopt);
  // The preview is dropped but its ratio stays, so the preview's shape does not jump when a graph
  // becomes invalid.
  EXPECT_EQ(*controller->previewAspectRatio(), ratio);
  EXPECT_TRUE(requests.empty());

  // A custom colour too close to the background keeps its preview but cannot be exported.
  graphJSON = thirdsChain();
  // The valid graph has to be back before these setters run, because they prepare at once.
  controller->setAdvanced(true);
  controller->setGraphColorText("#ffffff");
  controller->setBackgroundColorText("#ffffff");
  controller->setTransparent(false);
  EXPECT_TRUE(controller->previewSceneData()->has_value());
  EXPECT_TRUE(*controller->messageIsError());
  EXPECT_FALSE(runExport());
  EXPECT_TRUE(requests.empty());
}

TEST(WorkspaceExportControllerFormats, NamesAndTypes) {
  const std::vector<std::tuple<Format, std::string, std::string, std::optional<std::string>, std::string>> table = {
      {Format::svg, "svg", "SVG", "markov-chain.svg", "image/svg+xml"},
      {Format::png, "png", "PNG", "markov-chain.png", "image/png"},
      {Format::jpeg, "jpeg", "JPEG", "markov-chain.jpg", "image/jpeg"},
      {Format::tikz, "tikz", "TikZ", std::nullopt, "text/plain"},
  };
  // JPEG is looked up as "jpeg" although its file ends in .jpg, so the raw value cannot serve as
  // the extension. TikZ has no filename because it is copied, not saved.
  for (const auto& [format, raw, title, filename, mime] : table) {
    EXPECT_EQ(WorkspaceExportController::format(raw), format);
    EXPECT_EQ(WorkspaceExportController::title(format), title);
    const auto name = WorkspaceExportController::filename(format);
    EXPECT_EQ(name ? std::optional<std::string>(*name) : std::nullopt, filename);
    EXPECT_EQ(WorkspaceExportController::mimeType(format), mime);
  }
  // The lookup matches raw values exactly: neither the file extension nor a different case is
  // accepted.
  EXPECT_EQ(WorkspaceExportController::format("jpg"), std::nullopt);
  EXPECT_EQ(WorkspaceExportController::format("SVG"), std::nullopt);
}

TEST(GraphsCanvasStyle, ChosenColoursReplaceTheBaseAndEmptyOnesKeepIt) {
  QTemporaryDir folder;
  QSettings defaults(folder.filePath("defaults.ini"), QSettings::IniFormat);
  zelvora::GraphsPreferences preferences(defaults);
  NativeChainCanvasStyle base = NativeChainCanvasStyle::light();
  // A half-transparent base shows that a chosen colour replaces the alpha too: the text ends at 1,
  // not 0.5.
  base.text.alpha = 0.5;
  ASSERT_TRUE(preferences.setColor(zelvora::WorkspaceColorField::edgeColor, "red"));
  ASSERT_TRUE(preferences.setColor(zelvora::WorkspaceColorField::textColor, "#1A2B3C"));
  const NativeChainCanvasStyle style = graphsCanvasStyle(preferences, base);
  EXPECT_EQ(style.edge, (CanvasColor{1, 0, 0, 1}));
  EXPECT_EQ(style.text, (CanvasColor{26 / 255.0, 43 / 255.0, 60 / 255.0, 1}));
  EXPECT_EQ(style.node, base.node);
  EXPECT_EQ(style.nodeFill, base.nodeFill);
  EXPECT_EQ(style.background, base.background);
}

TEST(PreferenceCanvasColor, AChosenColourOrTheStylesBackgroundForTheFillAndGraphColourOtherwise) {
  QTemporaryDir folder;
  QSettings defaults(folder.filePath("defaults.ini"), QSettings::IniFormat);
  zelvora::GraphsPreferences preferences(defaults);
  NativeChainCanvasStyle style = NativeChainCanvasStyle::light();
  // Background and graph colour differ in every channel, so a fallback taken from the wrong one
  // fails.
  style.background = {0.1, 0.2, 0.3, 1};
  style.graph = {0.4, 0.5, 0.6, 1};
  ASSERT_TRUE(preferences.setColor(zelvora::WorkspaceColorField::edgeColor, "red"));
  using Field = zelvora::WorkspaceColorField;
  EXPECT_EQ(preferenceCanvasColor(preferences, Field::edgeColor, style), (CanvasColor{1, 0, 0, 1}));
  EXPECT_EQ(preferenceCanvasColor(preferences, Field::nodeFillColor, style), style.background);
  // An unset text colour falls back to the style's graph colour, not to its text colour.
  for (Field field : {Field::nodeColor, Field::textColor}) EXPECT_EQ(preferenceCanvasColor(preferences, field, style), style.graph);
}

TEST(WorkspaceExportSwatchColor, ValidResolvedColoursFillTheSwatchAndAnythingElseIsClear) {
  EXPECT_EQ(workspaceExportSwatchColor(true, "#1a2b3c"), QColor(26, 43, 60));
  EXPECT_EQ(workspaceExportSwatchColor(true, "#1A2B3C"), QColor(26, 43, 60));
  // The first case is a well-formed colour marked invalid, so the flag alone clears the swatch.
  // "#-12345" has the right length but a sign among its digits, which a plain number parser could
  // accept.
  for (const auto& [valid, resolved] : std::vector<std::pair<bool, std::optional<std::string>>>{
           {false, "#1a2b3c"}, {true, std::nullopt}, {true, "#"}, {true, ""}, {true, "#12g456"}, {true, "#1234567890"}, {true, "#-12345"}})
    EXPECT_EQ(workspaceExportSwatchColor(valid, resolved).alpha(), 0) << resolved.value_or("(none)");
}

}  // namespace
}  // namespace workspace_export_controller_tests
