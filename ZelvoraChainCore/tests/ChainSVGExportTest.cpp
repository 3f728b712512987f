/*
 * Feeds scenes written as JSON text to ChainSVGExport and compares the SVG that comes back
 * character by character, so attribute order, number format and id numbering are all part of what
 * is held fixed. The small helpers build a scene, run the export and turn a thrown ChainGraphError
 * into its message, which lets a test table hold either markup or an error text. The first tests
 * cover whole documents, from the empty scene to backgrounds, gradients, masks and text. The later
 * ones cover refused input, then the paint attributes and the XML escaping on their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "Chain/ChainGraphError.hpp"
#include "Chain/ChainValue.hpp"
#include "Export/ChainSVGExport.hpp"

namespace chain_svg_export_test {
namespace {

// Fits the frame that scene() writes: width 100, and height 50.0 printed as 50. The frame's x of 3
// and y of 4 leave no trace here, since the viewBox starts at 0 0. A change to that frame must be
// made here too.
constexpr const char* header =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" data-chain-export-root=\"\" "
    "width=\"100\" height=\"50\" viewBox=\"0 0 100 50\" role=\"img\" aria-label=\"Markov chain\">";

// The index ends up inside each generated id, as in chain-native-export-7-mask-3 for index 7.
// Errors pass through, so a test that expects one goes through failure() instead.
std::string document(const std::string& scene, std::int64_t index = 1, std::optional<std::string_view> metadata = std::nullopt) {
  return ChainSVGExport::document(scene, metadata, index);
}

// A scene of frame 100 by 50 with the given items (and extra scene members).
std::string scene(const std::string& items, const std::string& extra = "") {
  // The extra text lands between two members, so it must be empty or begin with a comma. Several
  // items are passed as one string with commas between them, because the brackets are added here.
  return R"~({"frame":{"x":3,"y":4,"width":100,"height":50.0},"visible":true,"blurRadius":2)~" + extra + R"~(,"items":[)~" +
         items + "]}";
}

// An empty result means that nothing was thrown. An exception of another type isn't caught and
// fails the calling test.
std::string failure(const std::string& sceneJSON) {
  try {
    document(sceneJSON);
  } catch (const ChainGraphError& error) {
    return error.message();
  }
  return "";
}

// The grey level matters when keep is false: colours are then replaced by that grey, from 0 for
// black to 1 for white. With the defaults the paint's own colours are written.
std::string attributes(const std::string& paint, double grey = 0, bool keep = true) {
  return ChainSVGExport::paintAttributes(ChainValue::parse(paint), grey, keep);
}

std::string attributeFailure(const std::string& paint) {
  try {
    attributes(paint);
  } catch (const ChainGraphError& error) {
    return error.message();
  }
  return "";
}

TEST(ChainSVGExport, EmptySceneIsTheBareDocument) {
  // A frame with width and height is enough; x, y, items and visible may all be absent. The defs
  // element is written even when it is empty.
  EXPECT_EQ(document(R"~({"frame":{"width":100,"height":50}})~"), std::string(header) + "<defs></defs></svg>");
  // Large numbers take the exponent form with a plus sign, so 1e21 becomes 1e+21, while 600 stays
  // plain. The same text has to appear in both height and viewBox.
  EXPECT_EQ(document(R"~({"frame":{"width":600,"height":1e21}})~"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" data-chain-export-root=\"\" "
            "width=\"600\" height=\"1e+21\" viewBox=\"0 0 600 1e+21\" role=\"img\" aria-label=\"Markov chain\"><defs></defs></svg>");
  // Metadata follows defs and is escaped like other text; without it there is no metadata element
  // at all.
  EXPECT_EQ(document(scene(""), 1, "x & y"), std::string(header) + "<defs></defs><metadata>x &amp; y</metadata></svg>");
}

TEST(ChainSVGExport, BackgroundAndSceneOpacity) {
  const std::string path = R"~({"kind":"path","path":"M0 0"})~";
  const std::string pathMarkup = R"~(<path d="M0 0" fill="none" stroke="none"/>)~";
  const std::string rect = R"~(<rect width="100" height="50" fill="rgb(255,255,255)" fill-opacity="1"/>)~";
  // The extra members go into the scene next to one plain path, and body is what must follow the
  // empty defs.
  struct Case {
    const char* extra;
    std::string body;
  } cases[] = {
      {R"~(,"background":[1,1,1,0])~", pathMarkup},
      {R"~(,"background":[1,1,1])~", pathMarkup},
      {R"~(,"background":[1,1,1,"1"])~", pathMarkup},
      {R"~(,"background":[1,1,1,1])~", rect + pathMarkup},
      {R"~(,"opacity":1)~", pathMarkup},
      {R"~(,"opacity":1.0)~", pathMarkup},
      {R"~(,"opacity":0.5,"background":[1,1,1,1])~", rect + "<g opacity=\"0.5\">" + pathMarkup + "</g>"},
      {R"~(,"opacity":-2)~", "<g opacity=\"-2\">" + pathMarkup + "</g>"},
  };
  // A background needs a fourth component that is a number above zero: alpha 0, a missing alpha
  // and the string "1" all draw nothing and raise no error. Opacity 1 adds no group, but 0.5 and
  // even -2 do. The background rectangle stays outside that group, so the scene's opacity doesn't
  // fade it.
  for (const Case& c : cases)
    EXPECT_EQ(document(scene(path, c.extra)), std::string(header) + "<defs></defs>" + c.body + "</svg>") << c.extra;
}

// Ids stay unique within a document because gradients and masks draw from one running number. The
// first item takes gradient 1, and the clipped second takes gradient 2 and then mask 3, as its own
// markup is made before the mask around it. The item's transform goes on the circle, not on the
// gradient definition.
TEST(ChainSVGExport, GradientsAndMasksShareOneCounter) {
  const std::string gradient = R"~("kind":"radialGradient","gradientCenter":[10,20],"gradientRadius":5,"transform":[1,0,0,1,2,3],)~"
                               R"~("gradientStops":[{"offset":0,"color":[1,0,0,1]},{"offset":1,"color":[0,0,1,0]}])~";
  const std::string items = "{" + gradient + "},{" + gradient + R"~(,"clips":[{"paths":[{"path":"M1 1"}]}]})~";
  const std::string out = document(scene(items), 7);
  const std::string stops = R"~(<stop offset="0" stop-color="rgb(255,0,0)" stop-opacity="1"/>)~"
                            R"~(<stop offset="1" stop-color="rgb(0,0,255)" stop-opacity="0"/>)~";
  const std::string expected =
      std::string(header) + "<defs>" +
      R"~(<radialGradient id="chain-native-export-7-gradient-1" gradientUnits="userSpaceOnUse" cx="10" cy="20" r="5">)~" + stops +
      "</radialGradient>" +
      R"~(<radialGradient id="chain-native-export-7-gradient-2" gradientUnits="userSpaceOnUse" cx="10" cy="20" r="5">)~" + stops +
      "</radialGradient>" +
      R"~(<mask id="chain-native-export-7-mask-3" maskUnits="userSpaceOnUse" maskContentUnits="userSpaceOnUse" x="0" y="0" )~"
      R"~(width="100" height="50"><rect width="100" height="50" fill="black"/><path d="M1 1" fill="none" stroke="none"/></mask>)~"
      "</defs>" +
      R"~(<circle cx="10" cy="20" r="5" fill="url(#chain-native-export-7-gradient-1)" transform="matrix(1 0 0 1 2 3)"/>)~"
      R"~(<g mask="url(#chain-native-export-7-mask-3)">)~"
      R"~(<circle cx="10" cy="20" r="5" fill="url(#chain-native-export-7-gradient-2)" transform="matrix(1 0 0 1 2 3)"/></g>)~"
      "</svg>";
  EXPECT_EQ(out, expected);
}

// Markup is built from the inside out, which the mask numbers show: the child's clip gets 1, then
// clip B gets 2 and clip A gets 3. Clip A, first in the list, therefore ends up as the outermost
// group, and the group's opacity sits inside both masks.
TEST(ChainSVGExport, ClipsNestFirstOutermostAndPaintMasksInGrey) {
  // Subtracting starts from a white rectangle and paints the shape black; keeping starts from
  // black and paints it white. The red fill with alpha 0.5 turns into opaque grey in either case,
  // so a half transparent clip shape still cuts fully. A clip with no paths keeps nothing, since
  // its mask is black throughout.
  const std::string clipA = R"~({"operation":"subtract","paths":[{"path":"A","fill":[1,0,0,0.5],"stroke":null}]})~";
  const std::string clipB = R"~({"operation":"keep","paths":[{"path":"B","fill":[1,0,0,0.5]}]})~";
  const std::string items = R"~({"kind":"group","opacity":0.25,"clips":[)~" + clipA + "," + clipB +
                            R"~(],"children":[{"kind":"path","path":"C","clips":[{"paths":[]}]}]})~";
  const std::string expected =
      std::string(header) + "<defs>" +
      R"~(<mask id="chain-native-export-2-mask-1" maskUnits="userSpaceOnUse" maskContentUnits="userSpaceOnUse" x="0" y="0" )~"
      R"~(width="100" height="50"><rect width="100" height="50" fill="black"/></mask>)~"
      R"~(<mask id="chain-native-export-2-mask-2" maskUnits="userSpaceOnUse" maskContentUnits="userSpaceOnUse" x="0" y="0" )~"
      R"~(width="100" height="50"><rect width="100" height="50" fill="black"/>)~"
      R"~(<path d="B" fill="rgb(255,255,255)" fill-opacity="1" stroke="none"/></mask>)~"
      R"~(<mask id="chain-native-export-2-mask-3" maskUnits="userSpaceOnUse" maskContentUnits="userSpaceOnUse" x="0" y="0" )~"
      R"~(width="100" height="50"><rect width="100" height="50" fill="white"/>)~"
      R"~(<path d="A" fill="rgb(0,0,0)" fill-opacity="1" stroke="none"/></mask>)~"
      "</defs>" +
      R"~(<g mask="url(#chain-native-export-2-mask-3)"><g mask="url(#chain-native-export-2-mask-2)"><g opacity="0.25">)~"
      R"~(<g mask="url(#chain-native-export-2-mask-1)"><path d="C" fill="none" stroke="none"/></g></g></g></g></svg>)~";
  EXPECT_EQ(document(scene(items), 2), expected);
}

TEST(ChainSVGExport, TextsWriteGlyphsEscaped) {
  // The second glyph has no text, which is allowed and gives an empty element. Its x, y and
  // rotation are still needed.
  const std::string glyphs = R"~("glyphs":[{"text":"a<b","x":1.5,"y":-2,"rotation":90},{"x":0,"y":0,"rotation":0}])~";
  EXPECT_EQ(document(scene(R"~({"kind":"text",)~" + glyphs + R"~(,"fill":[0,0,0,1],"fontFamily":"Helvetica"})~")),
            std::string(header) + "<defs></defs>" +
                R"~(<g fill="rgb(0,0,0)" fill-opacity="1" stroke="none" font-family="Helvetica" font-size="16" xml:space="preserve">)~"
                R"~(<text transform="translate(1.5 -2) rotate(90)">a&lt;b</text>)~"
                R"~(<text transform="translate(0 0) rotate(0)"></text></g></svg>)~");
  // Zero, negative zero and a missing size all fall back to 16. A null size is refused instead, as
  // the defect table below shows.
  for (const char* size : {R"~(,"fontSize":0)~", R"~(,"fontSize":-0.0)~", ""})
    EXPECT_NE(document(scene(std::string(R"~({"kind":"text")~") + size + "}")).find(R"~(font-size="16")~"), std::string::npos) << size;
  EXPECT_NE(document(scene(R"~({"kind":"text","fontSize":12.5})~")).find(R"~(font-size="12.5")~"), std::string::npos);
}

TEST(ChainSVGExport, DefectsEndTheExport) {
  constexpr const char* geometry = "Export geometry must be finite.";
  // Most rows break one value: 1e400 is too large for a double, and a string or null in place of a
  // number is refused, not skipped. An item with no kind, or one that isn't an object, reports an
  // empty kind after the colon. The last row puts the fault in a clip of a nested child, so the
  // message must come out unchanged from that depth.
  struct Case {
    std::string scene;
    std::string message;
  } cases[] = {
      {"[]", geometry},
      {R"~({"frame":{"width":100}})~", geometry},
      {R"~({"frame":{"width":100,"height":"50"}})~", geometry},
      {R"~({"frame":{"width":100,"height":1e400}})~", geometry},
      {scene("", R"~(,"opacity":null)~"), geometry},
      {scene("", R"~(,"background":[1,"x",1,1])~"), geometry},
      {scene(R"~({"kind":"image"})~"), "Unsupported export paint: image"},
      {scene(R"~({"path":"M0 0"})~"), "Unsupported export paint: "},
      {scene(R"~(7)~"), "Unsupported export paint: "},
      {scene(R"~({"kind":"text","glyphs":[{"text":"a","x":1,"y":2}]})~"), geometry},
      {scene(R"~({"kind":"text","glyphs":[7]})~"), geometry},
      {scene(R"~({"kind":"text","fontSize":null})~"), geometry},
      {scene(R"~({"kind":"radialGradient","gradientCenter":[1],"gradientRadius":1})~"), geometry},
      {scene(R"~({"kind":"radialGradient","gradientCenter":[1,2]})~"), geometry},
      {scene(R"~({"kind":"radialGradient","gradientCenter":[1,2],"gradientRadius":1,"gradientStops":[{"offset":0}]})~"), geometry},
      {scene(R"~({"kind":"path","opacity":"0.5"})~"), geometry},
      {scene(R"~({"kind":"group","children":[{"kind":"path","clips":[{"paths":[{"stroke":[1,1],"strokeWidth":"1"}]}]}]})~"), geometry},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.scene), c.message) << c.scene;
  // Text that isn't complete JSON fails in parsing, so just the error type is checked and not its
  // wording.
  EXPECT_THROW(document("{"), ChainGraphError);
}

TEST(ChainSVGExport, PaintAttributesInTheirOrder) {
  // Output order is fixed and doesn't follow the order of the keys, as the row that lists them
  // backwards shows. Channels are multiplied by 255 without rounding, so 0.03 gives
  // 7.6499999999999995 and 1e-7 gives 0.0000255. A paint that isn't an object acts like an empty
  // one, a number as fontWeight gives an empty attribute, and nonScalingStroke counts only as a
  // true boolean.
  struct Case {
    std::string paint;
    std::string attributes;
  } cases[] = {
      {"7", R"~( fill="none" stroke="none")~"},
      {R"~({"fill":[1,0,0,0.5],"stroke":null})~", R"~( fill="rgb(255,0,0)" fill-opacity="0.5" stroke="none")~"},
      {R"~({"fill":[0.5,0.03,1e-7,1]})~", R"~( fill="rgb(127.5,7.6499999999999995,0.0000255)" fill-opacity="1" stroke="none")~"},
      {R"~({"transform":[1,0,0,1,10.5,-3]})~", R"~( transform="matrix(1 0 0 1 10.5 -3)" fill="none" stroke="none")~"},
      {R"~({"transform":{}})~", R"~( transform="matrix()" fill="none" stroke="none")~"},
      {R"~({"fontFamily":"Helvetica \"Neue\" & Co","fontWeight":700})~",
       R"~( fill="none" stroke="none" font-family="Helvetica &quot;Neue&quot; &amp; Co" font-weight="")~"},
      {R"~({"nonScalingStroke":true,"dashOffset":-0,"dash":[2,0.5],"miterLimit":4,"fontStyle":"italic","fillRule":"evenodd",)~"
       R"~("lineJoin":"round","lineCap":"butt","strokeWidth":600,"stroke":[0,0,0,1],"transform":[1,2,3,4,5,6]})~",
       R"~( transform="matrix(1 2 3 4 5 6)" fill="none" stroke="rgb(0,0,0)" stroke-opacity="1" stroke-width="600")~"
       R"~( stroke-linecap="butt" stroke-linejoin="round" fill-rule="evenodd" font-style="italic" stroke-miterlimit="4")~"
       R"~( stroke-dasharray="2 0.5" stroke-dashoffset="0" vector-effect="non-scaling-stroke")~"},
      {R"~({"nonScalingStroke":false})~", R"~( fill="none" stroke="none")~"},
      {R"~({"nonScalingStroke":"true"})~", R"~( fill="none" stroke="none")~"},
  };
  for (const Case& c : cases) EXPECT_EQ(attributes(c.paint), c.attributes) << c.paint;
  // In a mask a present colour becomes opaque grey; an absent one stays none.
  EXPECT_EQ(attributes(R"~({"fill":[1,0,0,0.5]})~", 1, false), R"~( fill="rgb(255,255,255)" fill-opacity="1" stroke="none")~");
  // A colour must hold exactly four numbers, and true doesn't pass as one. The value 1e308 is
  // finite by itself but overflows when multiplied by 255, so the check has to cover the result
  // too. Null means "none" for a colour but is an error for strokeWidth.
  for (const std::string bad : {R"~({"fill":[1,0,0]})~", R"~({"fill":[1,0,0,1,1]})~", R"~({"stroke":[1,"0",0,1]})~",
                                R"~({"fill":[1e308,0,0,1]})~", R"~({"strokeWidth":1e400})~", R"~({"strokeWidth":null})~",
                                R"~({"dash":[1,"2"]})~", R"~({"transform":[1,null]})~", R"~({"fill":[0,0,0,true]})~"})
    EXPECT_EQ(attributeFailure(bad), "Export geometry must be finite.") << bad;
}

TEST(ChainSVGExport, EscapesTheFiveXMLCharacters) {
  // Each special character is replaced once, so the ampersand of a new entity isn't escaped again.
  // The two bytes of the accented letter pass through unchanged.
  EXPECT_EQ(ChainSVGExport::escapedXML("<a href='x'>\"&\"</a> \xC3\xA9"),
            "&lt;a href=&apos;x&apos;&gt;&quot;&amp;&quot;&lt;/a&gt; \xC3\xA9");
}

}  // namespace
}  // namespace chain_svg_export_test
