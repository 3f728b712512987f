/*
 * Feeds small SVG texts to the icon parser and checks the shapes and paint it yields, the kind of
 * error it throws and the pixels it draws. The parser tests share helpers that turn text into an
 * icon, a thrown error into its kind, and an icon into an image whose alpha alone tells drawn from
 * undrawn. The remaining tests look icons up by name, load them from a temporary folder, and check
 * what happens when a bundle cannot be found.
 */
#include "Kit/WorkspaceSVGIcon.hpp"
#include "Kit/ZelvoraResourceBundle.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace workspace_svg_icon_tests {
namespace {

WorkspaceSVGIcon parsed(const char* text) { return WorkspaceSVGIcon::parse(QByteArray(text)); }

// Text that parses without an error is recorded as a test failure here, so the xml returned at the
// end cannot let a caller that expects xml pass.
WorkspaceSVGError::Kind failure(const char* text) {
  try {
    parsed(text);
  } catch (const WorkspaceSVGError& error) {
    return error.kind();
  }
  ADD_FAILURE() << "parsed: " << text;
  return WorkspaceSVGError::xml;
}

QImage rendered(const WorkspaceSVGIcon& icon, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels; without this the alpha checks would read garbage.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.draw(painter, QRectF(QPointF(), QSizeF(size)), Qt::black);
  return image;
}

TEST(WorkspaceSVGIcon, ReadsViewBoxesAndShapes) {
  // The unreadable path inside the title does not fail the parse and adds no element: only the
  // rect, the polygon and the last path count.
  const auto icon = parsed(R"(<svg viewBox="0,0,24,12"><title><path d="bad"/></title><g><rect width="24" height="12"/>
      <polygon points="0 0 10 0 10 10"/><path d="M0 0L1 1"/></g></svg>)");
  EXPECT_EQ(icon.viewBox, QRectF(0, 0, 24, 12));
  ASSERT_EQ(icon.elements.size(), 3u);
  // Three points give a move, two lines and the line that closes the shape, so four elements.
  EXPECT_EQ(icon.elements[1].path.elementCount(), 4);
  EXPECT_TRUE(icon.elements[1].path.contains(QPointF(8, 2)));
  for (const char* bad : {R"(<svg><rect width="1" height="1"/></svg>)", R"(<svg viewBox="0 0 24"/>)",
                          R"(<svg viewBox="0 0 0 24"/>)", R"(<svg viewBox="0 0 1 1"><polygon points="0 0 1 1 2"/></svg>)",
                          R"(<svg viewBox="0 0 1 1"><path stroke-width="2px" d="M0 0"/></svg>)",
                          R"(<svg viewBox="0 0 1 1"><path/></svg>)", R"(<g/>)",
                          R"(<svg viewBox="0 0 1 1"><style>.a { fill }</style></svg>)",
                          R"(<svg viewBox="0 0 1 1"><svg viewBox="0 0 1 1"/></svg>)"})
    EXPECT_EQ(failure(bad), WorkspaceSVGError::malformed) << bad;
  // Sound SVG that the parser does not take is told apart from malformed text. The transform case
  // needs the x delimiter, because the )" after scale(2 would end a plain raw string.
  for (const char* outside : {R"(<svg viewBox="0 0 1 1"><circle r="1"/></svg>)", R"x(<svg viewBox="0 0 1 1"><g transform="scale(2)"/></svg>)x",
                              R"(<svg viewBox="0 0 1 1"><rect rx="1" width="1" height="1"/></svg>)",
                              R"(<svg viewBox="0 0 1 1"><style>.a .b { fill: none }</style></svg>)",
                              R"(<svg viewBox="0 0 1 1"><style>path { fill: none }</style></svg>)",
                              R"(<svg viewBox="0 0 1 1"><style>.a { fill: none !important }</style></svg>)",
                              R"(<svg viewBox="0 0 1 1"><style type="text/less">.a {}</style></svg>)"})
    EXPECT_EQ(failure(outside), WorkspaceSVGError::unsupported) << outside;
  // Path data has to begin with a move, so a leading L is a path error and not a malformed
  // document.
  EXPECT_EQ(failure(R"(<svg viewBox="0 0 1 1"><path d="L 1 1"/></svg>)"), WorkspaceSVGError::path);
  EXPECT_EQ(failure(R"(<svg viewBox="0 0 1 1">)"), WorkspaceSVGError::xml);
}

TEST(WorkspaceSVGIcon, InheritsPaint) {
  const auto icon = parsed(R"(<svg viewBox="0 0 10 10" fill="none" stroke="red" stroke-width="2">
      <style>/* a, b */ .a, .b { stroke-linecap: round; fill: blue } .b { fill-opacity: 0.3 }</style>
      <g opacity="0.5" fill-opacity="0.7"><path opacity="0.5" fill="black" d="M0 0h1v1z"/>
        <path class="b" fill-opacity="0.9" d="M0 0h1v1z"/><path class="a" style="fill: none" d="M0 0h1v1z"/></g></svg>)");
  ASSERT_EQ(icon.elements.size(), 3u);
  const auto& first = icon.elements[0];
  EXPECT_TRUE(first.fill);
  // Opacity multiplies down the tree, 0.5 of the group times 0.5 of the path, while fill-opacity
  // is inherited as it stands: 0.7 from the group.
  EXPECT_EQ(first.opacity, 0.25);
  EXPECT_EQ(first.fillOpacity, 0.7);
  ASSERT_TRUE(first.stroke);
  EXPECT_EQ(first.stroke->lineWidth, 2);
  EXPECT_EQ(icon.elements[1].fillOpacity, 0.3);  // the class rule beats the plain attribute
  EXPECT_EQ(icon.elements[1].stroke->lineCap, Qt::RoundCap);
  EXPECT_FALSE(icon.elements[2].fill);  // the inline style beats the class rule
}

TEST(WorkspaceSVGIcon, ReadsDeclarationsAndNumbers) {
  // Empty declarations are skipped, spaces round names and values are dropped, and the later of
  // two fills wins.
  EXPECT_EQ(WorkspaceSVGIcon::parseDeclarations(" fill : none ;; fill: red; stroke:x"),
            (std::map<QString, QString>{{"fill", "red"}, {"stroke", "x"}}));
  EXPECT_EQ(WorkspaceSVGIcon::parseNumber("-1.5e1"), -15);
  // Hexadecimal floats are read too: 1 times 2 to the power 3.
  EXPECT_EQ(WorkspaceSVGIcon::parseNumber("0x1p3"), 8);
  // The whole text must be one finite number, so spaces, units and a value too large for a double
  // all throw.
  for (const char* bad : {"", " 1", "1 ", "2px", "inf", "nan", "1e999"})
    EXPECT_THROW(WorkspaceSVGIcon::parseNumber(bad), WorkspaceSVGError) << bad;
}

TEST(WorkspaceSVGIcon, FitsTheViewBoxCentred) {
  const auto icon = parsed(R"(<svg viewBox="0 0 24 12"><rect width="24" height="12"/></svg>)");
  // The scale is the smaller of 48/24 and 48/12, which is 2. The drawing is then 48 by 24, with 12
  // clear rows above and below, so rows 12 to 35 are filled.
  const QImage image = rendered(icon, QSize(48, 48));
  for (int y : {0, 11, 36, 47}) EXPECT_EQ(qAlpha(image.pixel(24, y)), 0) << y;
  for (int y : {12, 24, 35}) EXPECT_EQ(qAlpha(image.pixel(24, y)), 255) << y;
  EXPECT_EQ(qAlpha(image.pixel(0, 24)), 255);
  EXPECT_EQ(qAlpha(image.pixel(47, 24)), 255);
}

TEST(ZelvoraWorkspaceAssetIcon, TheBundleHoldsEveryIcon) {
  const auto& table = ZelvoraWorkspaceAssetIcon::iconTable();
  EXPECT_EQ(table.size(), ZelvoraWorkspaceAssetIcon::iconNames.size());
  ZelvoraWorkspaceAssetIcon gear("gear");
  gear.resize(24, 24);
  gear.setForeground(QColor(Qt::black));
  QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
  // At ratio 2 the 24 unit widget covers all 48 pixels, and the pixels read below are in image
  // pixels: (24, 24) is the widget's centre.
  image.setDevicePixelRatio(2);
  image.fill(Qt::transparent);
  gear.render(&image);
  EXPECT_GT(qAlpha(image.pixel(24, 5)), 0);  // the gear's rim
  EXPECT_EQ(qAlpha(image.pixel(24, 24)), 0);  // its hole

  ZelvoraWorkspaceAssetIcon unknown("nothing");
  unknown.resize(24, 24);
  // The image still holds the gear, which would otherwise pass for something the unknown icon
  // drew.
  image.fill(Qt::transparent);
  unknown.render(&image);
  // Images of different formats never compare equal, so both sides are in ARGB32.
  EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32), [] {
    QImage clear(48, 48, QImage::Format_ARGB32);
    clear.setDevicePixelRatio(2);
    clear.fill(Qt::transparent);
    return clear;
  }());
}

TEST(ZelvoraWorkspaceAssetIcon, LeavesOutFilesThatFail) {
  QTemporaryDir folder;
  QDir bundle(folder.path());
  bundle.mkpath("WorkspaceIcons");
  QFile good(bundle.filePath("WorkspaceIcons/cross.svg")), bad(bundle.filePath("WorkspaceIcons/info.svg"));
  ASSERT_TRUE(good.open(QIODevice::WriteOnly) && bad.open(QIODevice::WriteOnly));
  good.write(R"(<svg viewBox="0 0 1 1"><path d="M0 0L1 1"/></svg>)");
  bad.write(R"(<svg viewBox="0 0 1 1"><circle r="1"/></svg>)");
  // Closing flushes the buffered text to disk before loadIcons reads the files.
  good.close();
  bad.close();
  const auto icons = ZelvoraWorkspaceAssetIcon::loadIcons(bundle);
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons.begin()->first, "cross");
  // A folder that merely holds WorkspaceIcons is not taken for the bundle itself.
  EXPECT_FALSE(ZelvoraResourceBundle::find({folder.path()}));
}

TEST(ZelvoraResourceBundleDeathTest, AMissingBundleStopsTheProgram) {
  QTemporaryDir empty;
  // The call runs in a child process, so its exit does not end the test run; both the exit code
  // and the text on standard error must match.
  EXPECT_EXIT(ZelvoraResourceBundle::require({empty.path()}), testing::ExitedWithCode(EXIT_FAILURE),
              "unable to find bundle named ZelvoraAppleUI_ZelvoraAppleUI");
}

}  // namespace
}  // namespace workspace_svg_icon_tests
