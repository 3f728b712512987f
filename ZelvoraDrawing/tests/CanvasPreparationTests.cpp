/*
 * Turns small JSON paints into commands and checks the three things preparation rests on: the key
 * that tells paints apart, the cache that reuses commands between updates, and the conversion
 * itself. A cache serves one update; its entries are then taken out and given to the next cache,
 * so the tests build chains of caches and read the prepared and reused counts of each. Shared
 * payloads show that a command was reused and not merely built alike. The conversion tests compare
 * error texts, wrapper types and bounds that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include "Scene/CanvasPaintKey.hpp"
#include "Scene/CanvasPreparationCache.hpp"
#include "Scene/CanvasSceneError.hpp"
#include "Scene/CanvasSceneJSON.hpp"
#include "Scene/SVGPath.hpp"

namespace canvas_preparation_tests {
namespace {

CanvasPaint paint(std::string_view json) { return CanvasSceneJSON::decodePaint(json); }
CanvasCommand make(std::string_view json) { return CanvasCommand::make(paint(json), nullptr); }

// The error kind a paint fails with, or "none".
std::string failure(std::string_view json) {
  // Two unrelated error types can come out of a conversion, and both are turned into text so that
  // one table can hold either. Any other exception passes through and fails the calling test.
  try {
    make(json);
  } catch (const CanvasSceneError& error) {
    return error.what();
  } catch (const SVGPath::ParseError& error) {
    return error.description();
  }
  return "none";
}

// Gives a bare member without braces, to be spliced into a paint's JSON. The two forms differ in
// nothing but `enabled`, so a different result can only come from that flag.
const char* filter(bool enabled) {
  return enabled ? R"("filter":{"kind":"gaussianFloodMerge","cacheID":"g","enabled":true,"region":{"x":0,"y":0,"width":4,"height":4},"stages":[]})"
                 : R"("filter":{"kind":"gaussianFloodMerge","cacheID":"g","enabled":false,"region":{"x":0,"y":0,"width":4,"height":4},"stages":[]})";
}

TEST(CanvasPreparationCache, ReusesUnchangedPaintsAtEveryDepth) {
  const std::vector<CanvasPaint> items = {
      paint(R"({"kind":"group","children":[{"kind":"path","path":"M 0 0 L 1 1"},{"kind":"group","children":[{"kind":"path","path":"M 2 2"}]}]})"),
      paint(R"({"kind":"path","path":"M 5 5 L 6 6"})"),
      paint(R"({"kind":"path","path":"M 5 5 L 6 6"})"),
  };
  CanvasPreparationCache first;
  const std::vector<CanvasCommand> commands = first.prepareItems(items);
  ASSERT_EQ(commands.size(), 3u);
  // Six paints go in: four in the first tree (two groups, two paths) and two equal paths beside
  // it, so 4 + 1 = 5 conversions.
  EXPECT_EQ(first.preparedCount(), 5);  // the repeated item is converted once
  EXPECT_TRUE(commands[1].sharesPayload(commands[2]));

  CanvasPreparationCache second(first.takeEntries());
  const std::vector<CanvasCommand> again = second.prepareItems(items);
  EXPECT_EQ(second.preparedCount(), 0);
  // Five, though the outer group alone would have been enough for its whole tree: the children of
  // a reused group are carried over too. Without that, a later change to the group would find them
  // gone, which is what the third cache below relies on.
  EXPECT_EQ(second.reusedCount(), 5);
  EXPECT_EQ(second.entries().size(), 5u);
  EXPECT_TRUE(again[0].sharesPayload(commands[0]));

  // A changed group whose children are unchanged converts only itself.
  std::vector<CanvasPaint> changed = items;
  // Opacity belongs to the outer group only, so its own key changes while its three descendants
  // and the separate path keep theirs: 1 prepared, 4 reused.
  changed[0].opacity = 0.5;
  CanvasPreparationCache third(second.takeEntries());
  third.prepareItems(changed);
  EXPECT_EQ(third.preparedCount(), 1);
  EXPECT_EQ(third.reusedCount(), 4);

  // A paint holding NaN never matches its earlier self.
  std::vector<CanvasPaint> withNaN = {paint(R"({"kind":"path"})")};
  withNaN[0].strokeWidth = NAN;
  CanvasPreparationCache fourth;
  fourth.prepareItems(withNaN);
  CanvasPreparationCache fifth(fourth.takeEntries());
  fifth.prepareItems(withNaN);
  // The very same list was prepared just before, so a key that compared NaN by its bytes would
  // give 0 here.
  EXPECT_EQ(fifth.preparedCount(), 1);
}

// A paint with every field set, at every depth.
CanvasPaint everyField() {
  CanvasPaint child{.kind = "path"};
  child.path = "M 0 0 L 1 1";
  // Text with a path, a gradient and a reveal is no sensible drawing, but this paint is only ever
  // keyed and compared, never converted.
  CanvasPaint p{.kind = "text"};
  p.children = std::vector<CanvasPaint>{child};
  p.opacity = 0.5;
  p.clips = std::vector<CanvasPaint::Clip>{{"subtract", {child}}};
  p.path = "M 2 2";
  p.transform = std::vector<double>{1, 0, 0, 1, 3, 4};
  p.fill = std::vector<double>{0, 0, 0, 1};
  p.stroke = std::vector<double>{1, 0, 0, 1};
  p.strokeWidth = 2;
  p.fillRule = "evenodd";
  p.lineCap = "round";
  p.lineJoin = "bevel";
  p.miterLimit = 4;
  p.dash = std::vector<double>{3, 3};
  p.dashOffset = 1;
  p.nonScalingStroke = true;
  p.fontFamily = "Helvetica";
  p.fontSize = 12;
  p.fontWeight = "700";
  p.fontStyle = "italic";
  p.glyphs = std::vector<CanvasPaint::Glyph>{{"1/2", 5, 6, 0}};
  p.gradientCenter = std::vector<double>{0.5, 0.5};
  p.gradientRadius = 0.5;
  p.gradientStops = std::vector<CanvasPaint::GradientStop>{{0, {1, 1, 1, 1}}, {1, {0, 0, 0, 1}}};
  p.filter = CanvasPaint::Filter{"gaussianFloodMerge", "g", true, {0, 0, 4, 4}, {{2, {1, 0, 0, 1}}}};
  // The marker numbers all differ, so that a key mixing up two of them would be noticed.
  p.reveal = CanvasPathReveal{"e", CanvasPathReveal::Kind::marker, 10, true, 1, 2, 3, 4};
  return p;
}

// Applies one change at a time to a fresh copy of the full paint and expects the key to tell the
// two apart. A field left out of the key would let a changed paint pick up an old command, so a
// field added to the paint needs an entry in this list and a value in everyField().
TEST(CanvasPaintKey, MatchesExactlyThePaintsEqualToItsOwn) {
  const CanvasPaint base = everyField();
  const auto key = [](const CanvasPaint& paint) { return CanvasPaintKey(CanvasPaintKey::of(paint)); };
  // Has to hold first: a key that matched nothing would pass every EXPECT_FALSE in the loop.
  ASSERT_TRUE(key(base).matches(base));
  using Change = void (*)(CanvasPaint&);
  const std::vector<std::pair<const char*, Change>> changes = {
      {"kind", [](CanvasPaint& p) { p.kind = "path"; }},
      {"a child's path", [](CanvasPaint& p) { (*p.children)[0].path = "M 0 0 L 1 2"; }},
      {"no children", [](CanvasPaint& p) { p.children.reset(); }},
      {"no children but an empty list", [](CanvasPaint& p) { p.children->clear(); }},
      {"opacity", [](CanvasPaint& p) { p.opacity = 0.25; }},
      {"clip operation", [](CanvasPaint& p) { (*p.clips)[0].operation = "intersect"; }},
      {"clip path", [](CanvasPaint& p) { (*p.clips)[0].paths[0].strokeWidth = 1; }},
      {"path", [](CanvasPaint& p) { p.path = "M 2 3"; }},
      {"empty path", [](CanvasPaint& p) { p.path = ""; }},
      {"transform", [](CanvasPaint& p) { (*p.transform)[5] = 5; }},
      {"fill", [](CanvasPaint& p) { p.fill->push_back(1); }},
      {"stroke", [](CanvasPaint& p) { (*p.stroke)[0] = 0.5; }},
      {"stroke width", [](CanvasPaint& p) { p.strokeWidth = 3; }},
      {"fill rule", [](CanvasPaint& p) { p.fillRule = "nonzero"; }},
      {"line cap", [](CanvasPaint& p) { p.lineCap = "square"; }},
      {"line join", [](CanvasPaint& p) { p.lineJoin = "miter"; }},
      {"a letter moved from the cap to the join", [](CanvasPaint& p) {
         // "round" + "bevel" and "roun" + "dbevel" both run together as "roundbevel". The key must
         // therefore keep where one string ends and the next begins, not just the characters in a
         // row.
         p.lineCap = "roun";
         p.lineJoin = "dbevel";
       }},
      {"miter limit", [](CanvasPaint& p) { p.miterLimit.reset(); }},
      {"dash", [](CanvasPaint& p) { p.dash = std::vector<double>{3}; }},
      {"dash offset", [](CanvasPaint& p) { p.dashOffset = 2; }},
      {"non-scaling stroke", [](CanvasPaint& p) { p.nonScalingStroke = false; }},
      {"font family", [](CanvasPaint& p) { p.fontFamily = "Times"; }},
      {"font size", [](CanvasPaint& p) { p.fontSize = 13; }},
      {"font weight", [](CanvasPaint& p) { p.fontWeight = "400"; }},
      {"font style", [](CanvasPaint& p) { p.fontStyle.reset(); }},
      {"glyph text", [](CanvasPaint& p) { (*p.glyphs)[0].text = "1/3"; }},
      {"glyph place", [](CanvasPaint& p) { (*p.glyphs)[0].y = 7; }},
      {"glyph rotation", [](CanvasPaint& p) { (*p.glyphs)[0].rotation = 90; }},
      {"gradient centre", [](CanvasPaint& p) { (*p.gradientCenter)[1] = 0; }},
      {"gradient radius", [](CanvasPaint& p) { p.gradientRadius = 1; }},
      {"gradient stop", [](CanvasPaint& p) { (*p.gradientStops)[1].offset = 0.9; }},
      {"gradient stop colour", [](CanvasPaint& p) { (*p.gradientStops)[0].color[0] = 0; }},
      {"filter kind", [](CanvasPaint& p) { p.filter->kind = "blur"; }},
      {"filter enabled", [](CanvasPaint& p) { p.filter->enabled = false; }},
      {"filter cache identifier", [](CanvasPaint& p) { p.filter->cacheID = "h"; }},
      {"filter region", [](CanvasPaint& p) { p.filter->region.height = 5; }},
      {"filter stage", [](CanvasPaint& p) { p.filter->stages[0].flood[3] = 0.5; }},
      {"filter deviation", [](CanvasPaint& p) { p.filter->stages[0].standardDeviation = 3; }},
      {"no filter", [](CanvasPaint& p) { p.filter.reset(); }},
      {"reveal identifier", [](CanvasPaint& p) { p.reveal->id = "f"; }},
      {"reveal kind", [](CanvasPaint& p) { p.reveal->kind = CanvasPathReveal::Kind::stroke; }},
      {"reveal length", [](CanvasPaint& p) { p.reveal->pathLength = 11; }},
      {"reveal direction", [](CanvasPaint& p) { p.reveal->reverse = false; }},
      {"reveal marker", [](CanvasPaint& p) { p.reveal->markerHeight = 1; }},
      {"reveal reference distance", [](CanvasPaint& p) { p.reveal->markerReferenceDistance = 5; }},
  };
  for (const auto& [name, change] : changes) {
    CanvasPaint changed = base;
    change(changed);
    // Guards the table itself: an entry that sets the value already there would test nothing.
    ASSERT_NE(changed, base) << name;
    // A key is compared with a paint in both directions and then with another key, since the two
    // kinds of comparison must agree.
    EXPECT_FALSE(key(base).matches(changed)) << name;
    EXPECT_FALSE(key(changed).matches(base)) << name;
    EXPECT_FALSE(CanvasPaintKey::Equal{}(key(base), key(changed))) << name;
    EXPECT_TRUE(key(changed).matches(changed)) << name;
  }

  // Numbers compare as numbers: −0 is 0, and a NaN equals nothing, itself included.
  CanvasPaint negativeZero = base;
  (*negativeZero.transform)[1] = -0.0;
  // That entry of the transform is 0 in the base, so the two paints differ in a sign bit alone;
  // comparing raw bytes would call them different.
  EXPECT_TRUE(key(base).matches(negativeZero));
  EXPECT_TRUE(CanvasPaintKey::Equal{}(key(base), key(negativeZero)));
  CanvasPaint withNaN = base;
  (*withNaN.glyphs)[0].x = NAN;
  EXPECT_FALSE(key(withNaN).matches(withNaN));
  EXPECT_FALSE(key(base).matches(withNaN));
  EXPECT_FALSE(CanvasPaintKey::Equal{}(key(withNaN), key(withNaN)));
}

// Prepares 300 paints in one call and compares each result with the same paint converted alone.
TEST(CanvasPreparationCache, ManyNewPaintsConvertedAtOnceAreThoseConvertedOneByOne) {
  // A chain's worth of new paints: paths, labels, groups holding both, repeats and paints the
  // previous update already had.
  std::vector<CanvasPaint> items, known;
  for (int i = 0; i < 300; ++i) {
    // The numbers start over after 150, and 150 is a multiple of 3, so paint i + 150 has both the
    // kind and the number of paint i: 1 and 151 are each the label "1/1". The second half
    // therefore repeats the first exactly.
    const std::string n = std::to_string(i % 150);
    if (i % 3 == 0) {
      items.push_back(paint(R"({"kind":"path","path":"M 0 0 L )" + n + R"( 4 Q 2 )" + n + R"( 9 1","stroke":[0,0,0,1],"strokeWidth":0.5})"));
    } else if (i % 3 == 1) {
      items.push_back(paint(R"({"kind":"text","fill":[0,0,0,1],"fontSize":12,"glyphs":[{"text":"1/)" + n + R"(","x":)" + n + R"(,"y":3,"rotation":0}]})"));
    } else {
      items.push_back(paint(R"({"kind":"group","opacity":0.5,"children":[{"kind":"path","path":"M )" + n +
                            R"( 0 L 1 1","fill":[1,0,0,1]},{"kind":"text","fill":[0,0,1,1],"glyphs":[{"text":"s)" + n + R"(","x":0,"y":0,"rotation":0}]}]})"));
    }
    // Steps of ten go through all three kinds (0 is a path, 10 a label, 20 a group), so each kind
    // is among those already known.
    if (i % 10 == 0) known.push_back(items.back());
  }
  CanvasPreparationCache earlier;
  earlier.prepareItems(known);
  CanvasPreparationCache cache(earlier.takeEntries());
  std::vector<std::size_t> changed;
  // The three empty lists say that there is no earlier scene to compare places with. All 300
  // places are then reported as changed, even where the command itself comes from the earlier
  // entries.
  const std::vector<CanvasPreparedCommand> prepared = cache.prepareItems(items, {{}, {}, {}}, changed);
  ASSERT_EQ(prepared.size(), items.size());
  EXPECT_EQ(changed.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    const CanvasCommand alone = CanvasCommand::make(items[i], nullptr);
    // The bounds are handed out beside the command as well, and the two must not drift apart.
    EXPECT_EQ(prepared[i].bounds, alone.bounds());
    EXPECT_EQ(prepared[i].command.bounds(), alone.bounds());
  }
  // Every distinct paint is kept once, the repeats share the first one's command, and what the
  // previous update had is reused.
  for (std::size_t i = 150; i < items.size(); ++i) EXPECT_TRUE(prepared[i].command.sharesPayload(prepared[i - 150].command));
  EXPECT_GT(cache.reusedCount(), 0);
  CanvasPreparationCache again(cache.takeEntries());
  again.prepareItems(items);
  // Nothing is left to convert only if the entries taken over cover every paint, nested ones
  // included.
  EXPECT_EQ(again.preparedCount(), 0);

  // Of two paints that cannot be converted, the first one's error is thrown.
  std::vector<CanvasPaint> failing = items;
  // The two failures are of different types, an unknown kind at 150 and a path cut short at 250,
  // so the type caught tells which one was reported. The order of the list must decide, not which
  // conversion happens to fail first.
  failing[150] = paint(R"({"kind":"bogus"})");
  failing[250] = paint(R"({"kind":"path","path":"M 0 0 L"})");
  CanvasPreparationCache failed;
  try {
    failed.prepareItems(failing);
    ADD_FAILURE() << "nothing thrown";
  } catch (const CanvasSceneError& error) {
    EXPECT_EQ(error.paintKind(), "bogus");
  } catch (...) {
    // A parse error from paint 250 would end up here.
    ADD_FAILURE() << "another error thrown";
  }
}

// Hands the previous scene to each call, so that paints can be matched by position, and uses the
// counts and the number of entries to show that no lookup was made for them.
TEST(CanvasPreparationCache, TakesPaintsUnchangedInTheirPlaceWithoutALookup) {
  const auto line = [](int at) { return paint(R"({"kind":"path","path":"M )" + std::to_string(at) + R"( 0 L 9 9","stroke":[0,0,0,1]})"); };
  const std::vector<CanvasPaint> items = {line(0), line(1), line(2), line(3)};
  // prepareItems() gives one list of command and bounds pairs but takes the previous scene as
  // separate lists. Both are refilled together, in the order of the paints, because the lists
  // belong together by index.
  const auto split = [](const std::vector<CanvasPreparedCommand>& prepared, std::vector<CanvasCommand>& commands,
                        std::vector<std::optional<QRectF>>& bounds) {
    commands.clear();
    bounds.clear();
    for (const CanvasPreparedCommand& command : prepared) commands.push_back(command.command), bounds.push_back(command.bounds);
  };
  std::vector<CanvasCommand> commands;
  std::vector<std::optional<QRectF>> bounds;
  std::vector<std::size_t> changed;
  CanvasPreparationCache first;
  split(first.prepareItems(items, {{}, {}, {}}, changed), commands, bounds);
  EXPECT_EQ(changed, (std::vector<std::size_t>{0, 1, 2, 3}));
  // The bounds at a place must be those of the command at the same place.
  EXPECT_EQ(bounds[2], commands[2].bounds());

  // One paint changes in its place: only it is converted, and its place is the one reported.
  std::vector<CanvasPaint> moved = items;
  moved[2] = line(7);
  changed.clear();
  CanvasPreparationCache second(first.takeEntries());
  const std::vector<CanvasPreparedCommand> again = second.prepareItems(moved, {items, commands, bounds}, changed);
  EXPECT_EQ(changed, std::vector<std::size_t>{2});
  EXPECT_EQ(second.preparedCount(), 1);
  // The three paints taken by place count as reused although they were never looked up.
  EXPECT_EQ(second.reusedCount(), 3);
  EXPECT_TRUE(again[3].command.sharesPayload(commands[3]));
  // The entries hold only what was looked up, never more than one scene.
  EXPECT_EQ(second.entries().size(), 1u);

  // A paint added in front: the others are taken by their place counted from the end.
  std::vector<CanvasPaint> grown = moved;
  grown.insert(grown.begin(), line(9));
  // `again` belongs to `moved`, so the commands and bounds must be renewed before they are passed
  // along with it; the old ones still hold line(2) at place 2.
  split(again, commands, bounds);
  changed.clear();
  CanvasPreparationCache third(second.takeEntries());
  const std::vector<CanvasPreparedCommand> placed = third.prepareItems(grown, {moved, commands, bounds}, changed);
  EXPECT_EQ(changed, std::vector<std::size_t>{0});
  // From the front nothing lines up: the new list is 9, 0, 1, 7, 3 against 0, 1, 7, 3. From the
  // end all four do. The entries handed on hold a single paint, so matching by lookup would have
  // had to convert more than line(9).
  EXPECT_EQ(third.preparedCount(), 1);
  // Place 4 of five and place 3 of four are both the last one.
  EXPECT_TRUE(placed[4].command.sharesPayload(commands[3]));
}

// Checks which error wins when a paint has several faults: "hexagon" alone is an unknown kind, but
// with a bad filter or a reveal it fails as invalid geometry before its kind is looked at. A
// reveal at any depth below an enabled filter is refused too, and accepted when that filter is
// disabled. Gradient stops must number at least two, stay within range and not go backwards; equal
// offsets, as 0.2 and 0.2, are allowed.
TEST(CanvasCommand, GatesComeBeforeTheKind) {
  const struct {
    // Owns its text, because some rows are put together from filter() at run time and a plain
    // pointer into such a temporary would dangle.
    std::string json;
    const char* failure;
  } cases[] = {
      {R"({"kind":"hexagon"})", "unknownPaintKind"},
      {R"({"kind":"hexagon","filter":{"kind":"x","cacheID":"g","enabled":false,"region":{"x":0,"y":0,"width":1,"height":1},"stages":[]}})", "invalidGeometry"},
      {R"({"kind":"hexagon","reveal":{"id":"e","kind":"stroke","pathLength":1,"reverse":false,"markerWidth":0,"markerHeight":0,"markerLength":0,"markerReferenceDistance":0}})", "invalidGeometry"},
      {R"({"kind":"path","reveal":{"id":"","kind":"stroke","pathLength":1,"reverse":false,"markerWidth":0,"markerHeight":0,"markerLength":0,"markerReferenceDistance":0}})", "invalidGeometry"},
      {std::string(R"({"kind":"group",)") + filter(true) + R"(,"children":[{"kind":"group","children":[{"kind":"path","reveal":{"id":"e","kind":"stroke","pathLength":1,"reverse":false,"markerWidth":0,"markerHeight":0,"markerLength":0,"markerReferenceDistance":0}}]}]})", "invalidGeometry"},
      {std::string(R"({"kind":"group",)") + filter(false) + R"(,"children":[{"kind":"group","children":[{"kind":"path","reveal":{"id":"e","kind":"stroke","pathLength":1,"reverse":false,"markerWidth":0,"markerHeight":0,"markerLength":0,"markerReferenceDistance":0}}]}]})", "none"},
      {R"({"kind":"radialGradient","gradientCenter":[0,0],"gradientRadius":1,"gradientStops":[{"offset":0,"color":[0,0,0,1]}]})", "invalidGeometry"},
      {R"({"kind":"radialGradient","gradientCenter":[0,0],"gradientRadius":1,"gradientStops":[{"offset":0,"color":[0,0,0,1]},{"offset":1.5,"color":[0,0,0,1]}]})", "invalidGeometry"},
      {R"({"kind":"radialGradient","gradientCenter":[0,0],"gradientRadius":1,"gradientStops":[{"offset":0.5,"color":[0,0,0,1]},{"offset":0.2,"color":[0,0,0,1]}]})", "invalidGeometry"},
      {R"({"kind":"radialGradient","gradientCenter":[0,0],"gradientRadius":0,"gradientStops":[{"offset":0,"color":[0,0,0,1]},{"offset":1,"color":[0,0,0,1]}]})", "invalidGeometry"},
      {R"({"kind":"radialGradient","gradientCenter":[0,0,0],"gradientRadius":1,"gradientStops":[{"offset":0,"color":[0,0,0,1]},{"offset":1,"color":[0,0,0,1]}]})", "invalidGeometry"},
      {R"({"kind":"radialGradient","gradientCenter":[0,0],"gradientRadius":1,"gradientStops":[{"offset":0.2,"color":[0,0,0,1]},{"offset":0.2,"color":[0,0,0,1]}]})", "none"},
      {R"({"kind":"group","clips":[{"operation":"intersect","paths":[{"kind":"path","path":"M 0 0 Q"}]}]})", "Invalid SVG path at byte 7: expected a number"},
  };
  // In the last row "M 0 0 Q" is seven bytes long, so byte 7 is its end, where the first number of
  // Q is missing. The group has no children, yet the paths of its clips are parsed.
  for (const auto& c : cases) EXPECT_EQ(failure(c.json), c.failure) << c.json;
}

TEST(CanvasCommand, WrapsOpacityClipsAndFilters) {
  // An opacity that is present wraps the path in a group even when it is 1, whereas an empty clip
  // list adds no wrapper.
  EXPECT_TRUE(make(R"({"kind":"path","opacity":1})").as<CanvasCommand::Group>());
  EXPECT_TRUE(make(R"({"kind":"path","clips":[]})").as<CanvasCommand::Path>());
  const CanvasCommand filtered = make(std::string(R"({"kind":"path","opacity":0.5,)") + filter(true) + "}");
  const auto* wrapper = filtered.as<CanvasCommand::Group>();
  ASSERT_TRUE(wrapper);
  // Opacity is the outer wrapper and the filter the inner one, so the filtered result is faded as
  // a whole.
  const auto* inner = wrapper->children.at(0).as<CanvasCommand::Filtered>();
  ASSERT_TRUE(inner);
  // What the wrappers took over is removed from the paint they hold; left there, converting that
  // paint would wrap it a second time.
  EXPECT_FALSE(inner->source.opacity);
  EXPECT_FALSE(inner->source.filter);
  // The path has no geometry, so the 4 by 4 is the filter's region, passed on by the group around
  // it.
  EXPECT_EQ(filtered.bounds(), QRectF(0, 0, 4, 4));
  EXPECT_TRUE(make(std::string(R"({"kind":"path",)") + filter(false) + "}").as<CanvasCommand::Path>());
  // A group's transform is not read.
  const CanvasCommand group = make(R"({"kind":"group","transform":[2,0,0,2,5,5],"children":[{"kind":"path","path":"M 0 0 L 1 0 L 1 1 Z","fill":[0,0,0,1]}]})");
  // Had the transform been used, the unit square would lie at (5, 5) and be 2 by 2.
  EXPECT_EQ(group.bounds(), QRectF(0, 0, 1, 1));
}

TEST(CanvasCommand, PathStrokeAndBounds) {
  // Copies the path out, since the command it lives in is a temporary. The JSON must give a bare
  // path: a wrapped one would make as() return null here.
  const auto path = [](std::string_view json) { return *make(json).as<CanvasCommand::Path>(); };
  EXPECT_TRUE(path(R"({"kind":"path"})").geometry.isEmpty());
  EXPECT_FALSE(make(R"({"kind":"path"})").bounds());
  // A fully transparent fill is still kept as a fill, but it adds nothing to the bounds.
  EXPECT_TRUE(path(R"({"kind":"path","fill":[0,0,0,0]})").fill);
  EXPECT_FALSE(make(R"({"kind":"path","path":"M 0 0 L 1 1","fill":[0,0,0,0]})").bounds());
  // Three numbers are not a colour, so there is no fill at all, rather than an opaque one.
  EXPECT_FALSE(path(R"({"kind":"path","fill":[1,0,0]})").fill);
  // Names are matched with their case; one that is not known falls back to the flat cap.
  EXPECT_EQ(path(R"({"kind":"path","lineCap":"Round"})").stroke.cap, Qt::FlatCap);
  EXPECT_EQ(path(R"({"kind":"path","lineCap":"round","lineJoin":"bevel"})").stroke.join, Qt::BevelJoin);
  EXPECT_TRUE(path(R"({"kind":"path","fillRule":"evenodd"})").evenOdd);

  const char* square = R"("path":"M 0 0 L 10 0 L 10 10 L 0 10 Z","fill":[0,0,0,1])";
  // A transform of five numbers is ignored, not filled up: the square stays at 0 and is not moved
  // by 5.
  EXPECT_EQ(make(std::string(R"({"kind":"path",)") + square + R"(,"transform":[1,0,0,1,5]})").bounds(), QRectF(0, 0, 10, 10));
  // Each edge goes through 2x + 1, so 0 and 10 become 1 and 21, which is 20 wide.
  EXPECT_EQ(make(std::string(R"({"kind":"path",)") + square + R"(,"transform":[2,0,0,2,1,1]})").bounds(), QRectF(1, 1, 20, 20));
  // A stroke grows the bounds by half its width, scaled with the path unless it is non-scaling.
  const std::string stroked = std::string(R"({"kind":"path",)") + square + R"(,"stroke":[0,0,0,1],"strokeWidth":2,"transform":[2,0,0,2,0,0])";
  // The scaled square covers 0 to 20. Half the stroke is 1, scaled to 2, giving -2 to 22, or 24
  // wide; `stroked` is left without its closing brace so that the next line can add a field.
  EXPECT_EQ(make(stroked + "}").bounds(), QRectF(-2, -2, 24, 24));
  // Here the half width stays 1 in spite of the scale: -1 to 21, or 22 wide.
  EXPECT_EQ(make(stroked + R"(,"nonScalingStroke":true})").bounds(), QRectF(-1, -1, 22, 22));
  // The stroked line inside would have bounds of its own, but a group with opacity 0 shows none of
  // it.
  EXPECT_FALSE(make(R"({"kind":"group","opacity":0,"children":[{"kind":"path","path":"M 0 0 L 1 1","stroke":[0,0,0,1]}]})").bounds());
}

// Builds a clip from four paints of which only two add an area, and probes the united outline by
// its bounds and by points.
TEST(CanvasCommand, ClipsUniteFillAndStrokeOutlines) {
  const CanvasClip clip(paint(R"({"kind":"group","clips":[{"operation":"subtract","paths":[
      {"kind":"path","path":"M 0 0 L 4 0 L 4 4 L 0 4 Z","fill":[0,0,0,0]},
      {"kind":"path","path":"M 10 2 L 20 2","stroke":[0,0,0,1],"strokeWidth":2},
      {"kind":"path","path":"M 50 50 L 60 60"},
      {"kind":"text"}]}]})").clips->at(0));
  EXPECT_TRUE(clip.subtract);
  // The square gives 0 to 4 both ways although its fill is transparent, as a clip uses the outline
  // and not the colour. The line at y = 2 with width 2 covers x 10 to 20 and y 1 to 3. The path
  // without fill or stroke and the text add nothing, or the bounds would reach 50.
  EXPECT_EQ(clip.path.boundingRect(), QRectF(0, 0, 20, 4));
  EXPECT_TRUE(clip.path.contains(QPointF(15, 2.5)));
  // Lies between the square's edge at 4 and the line's start at 10: the shapes are united, not
  // filled across.
  EXPECT_FALSE(clip.path.contains(QPointF(7, 2)));
  EXPECT_FALSE(CanvasClip(CanvasPaint::Clip{"Subtract", {}}).subtract);
}

// Goes from the font a text paint asks for to the bounds of the ink it leaves.
TEST(CanvasCommand, TextFontAndInk) {
  const struct {
    const char* json;
    bool bold;
    bool italic;
  } weights[] = {
      {R"({"kind":"text","fontWeight":"700"})", true, false},
      {R"({"kind":"text","fontWeight":"600.0"})", true, false},
      {R"({"kind":"text","fontWeight":"bold","fontStyle":"oblique"})", true, true},
      {R"({"kind":"text","fontWeight":"599","fontStyle":"italic"})", false, true},
      {R"({"kind":"text","fontWeight":" 700"})", false, false},
      {R"({"kind":"text","fontWeight":"700px","fontStyle":"Italic"})", false, false},
      {R"({"kind":"text"})", false, false},
  };
  for (const auto& w : weights) {
    // Bold begins at 600, read as a number: "600.0" is bold and "599" is not. Text that is not
    // wholly a number, as " 700" or "700px", gives the normal weight. "oblique" counts as italic,
    // but "Italic" with a capital does not.
    const QFont font = CanvasCommand::textFont(paint(w.json));
    EXPECT_EQ(font.bold(), w.bold) << w.json;
    EXPECT_EQ(font.italic(), w.italic) << w.json;
  }
  const struct {
    const char* family;
    const char* expected;
  } families[] = {{"'Menlo', monospace", "Menlo"}, {",Menlo", "Menlo"}, {"", "Helvetica"}, {",,", "Helvetica"}, {" \"Times\" ", "Times"}};
  for (const auto& f : families) {
    CanvasPaint text{.kind = "text"};
    text.fontFamily = f.family;
    // The first name left after removing quotes and spaces wins, so the empty one in ",Menlo" is
    // skipped, and Helvetica stands in when none is left. family() gives the name asked for, so
    // the result does not depend on the fonts installed.
    EXPECT_EQ(CanvasCommand::textFont(text).family(), f.expected) << f.family;
  }

  const auto text = [](std::string_view json) { return *make(json).as<CanvasCommand::Text>(); };
  const CanvasCommand::Text hidden = text(R"({"kind":"text","stroke":[0,0,0,0],"strokeWidth":10,"glyphs":[{"text":"Ab","x":0,"y":0,"rotation":0}]})");
  // A width of 10 would add 5 on each side; an invisible stroke adds nothing, however wide it is.
  EXPECT_EQ(hidden.strokeExpansion, 0);
  EXPECT_FALSE(hidden.hasVisibleInk);
  EXPECT_FALSE(make(R"({"kind":"text","stroke":[0,0,0,0],"glyphs":[{"text":"Ab","x":0,"y":0,"rotation":0}]})").bounds());

  // Ink bounds: the glyph outlines, grown by half a visible stroke, placed by origin and rotation.
  const std::string glyph = R"("glyphs":[{"text":"H","x":100,"y":50,"rotation":0}])";
  const QRectF plain = *make(R"({"kind":"text","fill":[0,0,0,1],"fontSize":20,)" + glyph + "}").bounds();
  EXPECT_GT(plain.width(), 5);
  EXPECT_NEAR(plain.bottom(), 50, 0.5);  // H sits on the baseline
  // The outline of an H starts a little to the right of its origin, so these are bounds of ink and
  // not of the advance.
  EXPECT_GT(plain.left(), 100);
  const QRectF stroked = *make(R"({"kind":"text","fill":[0,0,0,1],"stroke":[1,0,0,1],"strokeWidth":4,"fontSize":20,)" + glyph + "}").bounds();
  // Half of the width 4 is added on each side.
  EXPECT_EQ(stroked, plain.adjusted(-2, -2, 2, 2));
  const QRectF turned = *make(R"({"kind":"text","fill":[0,0,0,1],"fontSize":20,"glyphs":[{"text":"H","x":100,"y":50,"rotation":90}]})").bounds();
  EXPECT_NEAR(turned.width(), plain.height(), 1e-9);
  // With y pointing down, a quarter turn about (100, 50) takes an offset (dx, dy) to (-dy, dx).
  // The lowest edge of the upright H, at dy = bottom - 50, so becomes the left edge, and its
  // height becomes the width.
  EXPECT_NEAR(turned.left(), 100 + (50 - plain.bottom()), 1e-9);
}

}  // namespace
}  // namespace canvas_preparation_tests
