/*
 * Tests the icon control on two levels: the rewriting of SVG bytes, and the pixels the widget
 * draws. The rewriting tests look for path data and attributes in the returned bytes. The drawing
 * tests render a widget to an image and judge it by alpha, colour or equality with another image.
 * Icons come from the test resources folder or from a temporary folder with the same assets/svgs
 * layout. HeldXmlReleases swaps libxml2's process-wide memory functions, so only one may exist at
 * a time and its scope should cover just the calls being watched.
 */
#include "Controls/WorkspaceAssetIcon.hpp"
#include "support/NativeResourcesFolder.hpp"
#include "support/RenderWidget.hpp"

#include <QFile>
#include <QImage>
#include <QPalette>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libxml/xmlmemory.h>
#include <libxml/tree.h>

#include <malloc.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace workspace_asset_icon_tests {
namespace {

// libxml2's memory release, replaced while a test runs: nothing is given back until the end, and
// each released block is made to read as a namespace node owning nothing. A node that libxml2
// reads after it was released is then released a second time, which is counted.
class HeldXmlReleases {
 public:
  // The present functions are saved first, because the destructor restores them and three of them
  // stay in use.
  HeldXmlReleases() {
    xmlMemGet(&free_, &malloc_, &realloc_, &strdup_);
    // Set before the new release function is installed, which reads this pointer without checking
    // it.
    current() = this;
    xmlMemSetup(release, malloc_, realloc_, strdup_);
  }
  // The real functions go back first, so later releases no longer reach this object. Then each
  // held block is freed once, since a repeated release was counted but not added to the list.
  ~HeldXmlReleases() {
    xmlMemSetup(free_, malloc_, realloc_, strdup_);
    current() = nullptr;
    for (void* block : released_) free_(block);
  }
  // A copy would free the same blocks a second time.
  HeldXmlReleases(const HeldXmlReleases&) = delete;
  HeldXmlReleases& operator=(const HeldXmlReleases&) = delete;

  int releasedTwice = 0;

 private:
  // libxml2 passes its free function nothing but the block, so the object is reached through a
  // static pointer.
  static HeldXmlReleases*& current() {
    static HeldXmlReleases* held = nullptr;
    return held;
  }
  static void release(void* block) {
    HeldXmlReleases& held = *current();
    if (block == nullptr) return;
    // Held blocks are not returned to the allocator, so their addresses cannot be handed out
    // again. Meeting an address twice therefore means a second release, not a new block.
    if (held.seen_.count(block) > 0) {
      ++held.releasedTwice;
      return;
    }
    held.seen_.insert(block);
    held.released_.push_back(block);
    // Only blocks large enough for a node are overwritten; smaller ones, such as short strings,
    // keep their content and could not hold the node being imitated.
    if (malloc_usable_size(block) >= sizeof(xmlNode)) {
      // Static, because released blocks go on pointing to it after this function returns.
      static xmlNs element{};
      element.type = xmlNsType(XML_ELEMENT_NODE);
      xmlNs stale{};
      // xmlNs and xmlNode keep their type at the same place, so a stale node reads as a namespace.
      // When libxml2 frees a node set, a namespace whose next is not itself a namespace counts as
      // the set's own copy and is released, which makes the stale read visible.
      stale.next = &element;
      stale.type = xmlNsType(XML_NAMESPACE_DECL);
      std::memcpy(block, &stale, sizeof stale);
    }
  }

  xmlFreeFunc free_ = nullptr;
  xmlMallocFunc malloc_ = nullptr;
  xmlReallocFunc realloc_ = nullptr;
  xmlStrdupFunc strdup_ = nullptr;
  std::set<void*> seen_;
  std::vector<void*> released_;
};

QImage grab(QWidget& widget) { return renderWidget(widget); }

// Counts pixels with alpha above 128, so faint antialiased edges are left out.
int opaquePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 128;
  }
  return count;
}

TEST(WorkspaceAssetIcon, IsolatesOnePathLayerKeepingOtherElements) {
  // Both IDs are used twice, once on a path and once on another element, to show that only paths
  // are removed: the group and the circle stay whichever ID is asked for.
  const QByteArray svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"a\"><path id=\"a\" d=\"M0 0h1\"/><path d=\"M1 1h1\"/>"
      "<path id=\"b\" d=\"M2 2h1\"/></g><circle id=\"b\" r=\"1\"/></svg>";
  const QString kept = QString::fromUtf8(WorkspaceAssetIcon::isolateElement(svg, QStringLiteral("a")));
  EXPECT_TRUE(kept.contains("M0 0h1"));
  EXPECT_FALSE(kept.contains("M1 1h1"));
  EXPECT_FALSE(kept.contains("M2 2h1"));
  EXPECT_TRUE(kept.contains("<circle"));
  EXPECT_TRUE(kept.contains("<g id=\"a\""));
  // Case-sensitive; and bytes that do not parse come back unchanged.
  EXPECT_FALSE(QString::fromUtf8(WorkspaceAssetIcon::isolateElement(svg, QStringLiteral("A"))).contains("<path"));
  EXPECT_EQ(WorkspaceAssetIcon::isolateElement("<svg><path", QStringLiteral("a")), QByteArray("<svg><path"));
  // Removed paths are released only after the query that found them, which reads every node.
  HeldXmlReleases releases;
  // Two paths must go here, so nodes are released while the hook is in place.
  EXPECT_TRUE(QString::fromUtf8(WorkspaceAssetIcon::isolateElement(svg, QStringLiteral("b"))).contains("M2 2h1"));
  EXPECT_EQ(releases.releasedTwice, 0);
}

// An icon file is read as it is: an entity naming another file is never fetched into it.
TEST(WorkspaceAssetIcon, NeverReadsExternalEntities) {
  // The entity names a file that exists and can be read, so the missing text cannot be explained
  // by a failed open.
  QTemporaryDir folder;
  const QString secretPath = folder.filePath("secret.txt");
  QFile secret(secretPath);
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("TOP-SECRET");
  // Closing writes the buffered text to disk before the parser could look for it.
  secret.close();
  const QByteArray svg = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY leak SYSTEM \"file://" +
                         secretPath.toUtf8() +
                         "\">]><svg xmlns=\"http://www.w3.org/2000/svg\"><path id=\"a\" fill-opacity=\"0\" d=\"M0 0h1\"/>"
                         "<path d=\"M1 1h1\"/><text>&leak;</text></svg>";
  EXPECT_FALSE(WorkspaceAssetIcon::isolateElement(svg, QStringLiteral("a")).contains("TOP-SECRET"));
  const QByteArray repaired = WorkspaceAssetIcon::clearZeroFillOpacity(svg);
  EXPECT_TRUE(repaired.contains("opacity=\"0\""));
  EXPECT_FALSE(repaired.contains("TOP-SECRET"));
}

// The whole attribute must read as a number equal to zero: 0e3 is 0 times 1000 and qualifies,
// while a leading space, a unit or an empty value does not.
TEST(WorkspaceAssetIcon, ClearsOnlyAnExactZeroFillOpacityWithoutStrokeOrStyle) {
  struct Case {
    const char* body;
    bool rewritten;
  };
  // A stroke or style blocks the rewrite on the element itself or on a group around it, and so
  // does a style element in the file; stroke="none" does not. A zero set on a group is left alone
  // as well.
  const Case cases[] = {
      {"<path d=\"M0 0h1\" fill-opacity=\"0\"/>", true},
      {"<path d=\"M0 0h1\" fill-opacity=\"0.0\"/>", true},
      {"<path d=\"M0 0h1\" fill-opacity=\"-0\"/>", true},
      {"<path d=\"M0 0h1\" fill-opacity=\"0e3\"/>", true},
      {"<circle r=\"1\" fill-opacity=\"0\"/>", true},
      {"<path d=\"M0 0h1\" fill-opacity=\"0\" stroke=\"none\"/>", true},
      {"<path d=\"M0 0h1\" fill-opacity=\"0\" opacity=\"0.5\"/>", true},
      {"<path d=\"M0 0h1\" fill-opacity=\" 0\"/>", false},
      {"<path d=\"M0 0h1\" fill-opacity=\"0px\"/>", false},
      {"<path d=\"M0 0h1\" fill-opacity=\"\"/>", false},
      {"<path d=\"M0 0h1\" fill-opacity=\"0.25\"/>", false},
      {"<g stroke=\"red\"><path d=\"M0 0h1\" fill-opacity=\"0\"/></g>", false},
      {"<g style=\"x:y\"><path d=\"M0 0h1\" fill-opacity=\"0\"/></g>", false},
      {"<path d=\"M0 0h1\" fill-opacity=\"0\" style=\"x:y\"/>", false},
      {"<g fill-opacity=\"0\"><path d=\"M0 0h1\"/></g>", false},
      {"<style>.a{}</style><path d=\"M0 0h1\" fill-opacity=\"0\"/>", false},
  };
  for (const auto& [body, rewritten] : cases) {
    const QByteArray svg = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\">") + body + "</svg>";
    const QByteArray result = WorkspaceAssetIcon::clearZeroFillOpacity(svg);
    // A refused file must come back byte for byte, not merely with the same meaning.
    EXPECT_EQ(result != svg, rewritten) << body;
    if (rewritten) {
      // The text opacity="0" is also the tail of fill-opacity="0", so the next check means
      // something only once this one holds.
      EXPECT_FALSE(result.contains("fill-opacity")) << body;
      EXPECT_TRUE(result.contains("opacity=\"0\"")) << body;
      // An opacity already present is replaced: 0.5 becomes 0.
      EXPECT_FALSE(result.contains("opacity=\"0.5\"")) << body;
    }
  }
  const QByteArray plain = "<svg><path d=\"M0 0\"/></svg>";
  EXPECT_EQ(WorkspaceAssetIcon::clearZeroFillOpacity(plain), plain);
}

TEST(WorkspaceAssetIcon, CachesEachElementIDApartAndRetriesMissingFiles) {
  const QString resources = testNativeResourcesFolder();
  const QString path = WorkspaceAssetIcon::svgPath(resources, QStringLiteral("external"));
  ASSERT_TRUE(QFile::exists(path));
  const auto frame = WorkspaceAssetIcon::image(path, QStringLiteral("external-frame"));
  const auto arrow = WorkspaceAssetIcon::image(path, QStringLiteral("external-arrow"));
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(arrow, nullptr);
  // Two IDs in one file must give two images. If the cache looked at the path alone, the arrow
  // would come back as the frame.
  EXPECT_NE(frame, arrow);
  EXPECT_TRUE(WorkspaceAssetIcon::isCached(path, QStringLiteral("external-frame")));
  EXPECT_TRUE(WorkspaceAssetIcon::isCached(path, QStringLiteral("external-arrow")));
  // The same pointer shows that the cached image was served and not a new rendering.
  EXPECT_EQ(WorkspaceAssetIcon::image(path, QStringLiteral("external-arrow")), arrow);

  // Drawn apart, the two layers cover different pixels.
  WorkspaceAssetIcon frameIcon(QStringLiteral("external"), QStringLiteral("external-frame"));
  WorkspaceAssetIcon arrowIcon(QStringLiteral("external"), QStringLiteral("external-arrow"));
  for (auto* icon : {&frameIcon, &arrowIcon}) {
    icon->setNativeResources(resources);
    icon->resize(15, 15);
    icon->setForeground(QColor(Qt::red));
  }
  // The icons are 15 units wide, yet pixels 24 and 25 are read below, so the rendering has more
  // pixels than units and the coordinates count pixels. Ink in one of the three corner pixels is
  // enough.
  const QImage frameImage = grab(frameIcon), arrowImage = grab(arrowIcon);
  EXPECT_GT(opaquePixels(frameImage), 20);
  EXPECT_GT(opaquePixels(arrowImage), 10);
  EXPECT_NE(frameImage, arrowImage);
  // The top right corner holds the arrow's head, not the frame.
  EXPECT_GT(qAlpha(arrowImage.pixel(24, 5)) + qAlpha(arrowImage.pixel(25, 5)) + qAlpha(arrowImage.pixel(24, 6)), 0);

  QTemporaryDir folder;
  const QString late = WorkspaceAssetIcon::svgPath(folder.path(), QStringLiteral("late"));
  // The file does not exist yet. If this null result were remembered, the call after the file is
  // written would still return null.
  EXPECT_EQ(WorkspaceAssetIcon::image(late, std::nullopt), nullptr);
  EXPECT_FALSE(WorkspaceAssetIcon::isCached(late, std::nullopt));
  // Opening a file for writing does not create its folders, so they are made first.
  ASSERT_TRUE(QDir().mkpath(folder.path() + "/assets/svgs"));
  QFile file(late);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><rect width=\"4\" height=\"4\"/></svg>");
  file.close();
  EXPECT_NE(WorkspaceAssetIcon::image(late, std::nullopt), nullptr);
}

TEST(WorkspaceAssetIcon, TemplateTakesTheForegroundAndOriginalKeepsTheFileColours) {
  WorkspaceAssetIcon tinted(QStringLiteral("select-chevron"), std::nullopt, WorkspaceAssetIcon::RenderingMode::asTemplate);
  WorkspaceAssetIcon original(QStringLiteral("select-chevron"), std::nullopt, WorkspaceAssetIcon::RenderingMode::original);
  for (auto* icon : {&tinted, &original}) {
    icon->setNativeResources(testNativeResourcesFolder());
    icon->resize(12, 8);
  }
  tinted.setForeground(QColor(0, 0, 255));
  // Picks the pixel with the highest alpha, the first one on a tie; brightness plays no part. Edge
  // pixels are partly transparent, so the most opaque one shows the drawn colour best. A blank
  // image gives a transparent colour.
  const auto darkest = [](const QImage& image) {
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor color = QColor::fromRgba(image.pixel(x, y));
        if (color.alpha() > best.alpha()) best = color;
      }
    }
    return best;
  };
  const QColor blue = darkest(grab(tinted)), grey = darkest(grab(original));
  EXPECT_GT(blue.blue(), 200);
  EXPECT_LT(blue.red(), 40);
  // 0x4f is 79, so values from 67 to 91 pass.
  EXPECT_NEAR(grey.red(), 0x4f, 12);
  EXPECT_NEAR(grey.green(), 0x4f, 12);

  WorkspaceAssetIcon missing(QStringLiteral("no-such-icon"));
  missing.setNativeResources(testNativeResourcesFolder());
  missing.resize(12, 12);
  // An unknown name draws nothing, not even a placeholder.
  EXPECT_EQ(opaquePixels(grab(missing)), 0);
}

// An icon keeps its tinted image between paints: painted once, changed, and painted again, it
// draws what an icon made with the changed settings draws.
TEST(WorkspaceAssetIcon, PaintedAgainAfterAChangeItDrawsWhatAFreshIconDraws) {
  // Each case paints an icon, changes one setting and paints it again, then compares it with a new
  // icon that had the changed settings from the start.
  const QString resources = testNativeResourcesFolder();
  // The same name in another folder, drawn differently.
  QTemporaryDir other;
  ASSERT_TRUE(QDir().mkpath(other.path() + "/assets/svgs"));
  QFile file(WorkspaceAssetIcon::svgPath(other.path(), QStringLiteral("cross")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect x=\"1\" y=\"3\" width=\"8\" height=\"4\"/></svg>");
  file.close();

  struct Settings {
    WorkspaceAssetIcon::RenderingMode mode = WorkspaceAssetIcon::RenderingMode::asTemplate;
    QString folder;
    QSize size{15, 15};
    // When unset, a template icon takes the palette's WindowText colour, which one of the cases
    // relies on.
    std::optional<QColor> foreground = QColor(200, 30, 40);
    QColor windowText = Qt::black;
    bool inverted = false;
  };
  // Applies the whole set each time, so the second call differs from the first only in what the
  // case edited.
  const auto apply = [](WorkspaceAssetIcon& icon, const Settings& settings) {
    icon.setNativeResources(settings.folder);
    icon.resize(settings.size);
    icon.setForeground(settings.foreground);
    QPalette palette = icon.palette();
    palette.setColor(QPalette::WindowText, settings.windowText);
    icon.setPalette(palette);
    icon.setInverted(settings.inverted);
  };
  using Mode = WorkspaceAssetIcon::RenderingMode;
  const struct {
    std::string change;
    Mode mode;
    std::function<void(Settings&)> to;
  } cases[] = {
      {"nothing", Mode::asTemplate, [](Settings&) {}},
      {"another foreground", Mode::asTemplate, [](Settings& s) { s.foreground = QColor(20, 160, 90, 180); }},
      {"the palette's text colour", Mode::asTemplate, [](Settings& s) { s.foreground.reset(), s.windowText = QColor(40, 60, 220); }},
      {"inverted", Mode::asTemplate, [](Settings& s) { s.inverted = true; }},
      {"another size", Mode::asTemplate, [](Settings& s) { s.size = QSize(21, 9); }},
      {"another file", Mode::asTemplate, [&](Settings& s) { s.folder = other.path(); }},
      {"original colours inverted back", Mode::original, [](Settings& s) { s.inverted = false; }},
      {"original colours at another size", Mode::original, [](Settings& s) { s.size = QSize(11, 11); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Settings settings;
    settings.folder = resources;
    // Cases with original colours start inverted, so the one that sets inverted to false has
    // something to undo.
    settings.inverted = c.mode == Mode::original;
    WorkspaceAssetIcon icon(QStringLiteral("cross"), std::nullopt, c.mode);
    apply(icon, settings);
    const QImage before = grab(icon);
    // Two blank images would be equal and prove nothing, so the first painting must show ink.
    ASSERT_GT(opaquePixels(before), 0);
    c.to(settings);
    apply(icon, settings);
    WorkspaceAssetIcon fresh(QStringLiteral("cross"), std::nullopt, c.mode);
    apply(fresh, settings);
    const QImage expected = grab(fresh);
    EXPECT_EQ(grab(icon), expected);
    // The change must also be visible. Otherwise an icon that kept its old image would pass the
    // comparison above.
    if (c.change != "nothing") {
      EXPECT_NE(before, expected);
    }
  }
}

}  // namespace
}  // namespace workspace_asset_icon_tests
