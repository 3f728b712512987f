/*
 * Turns JSON text into scenes and single paints, and back into text. Decoding parses the whole
 * text first, then walks the tree with small typed readers that copy each value out and throw on
 * the first missing key or wrong type. Encoding streams members in a fixed order through a
 * RapidJSON writer into a buffer. The paint reader and the paint writer each call themselves for
 * children and for clip paths, so both follow the nesting of the data. A member added to a paint
 * needs a line in both, under the same key, to survive a round trip.
 */
#include "Scene/CanvasSceneJSON.hpp"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <cmath>
#include <stdexcept>

#include "Canvas/CanvasPathGeometry.hpp"

#include "Chain/ChainGraphError.hpp"

namespace CanvasSceneJSON {

namespace {

using Value = rapidjson::Value;

// Every decoding failure ends here, so callers see one exception type whatever went wrong. A
// string given as opacity, for example, yields "The canvas scene JSON is invalid: opacity is not a
// number." Because it never returns, the readers can go straight on to use the value after their
// check.
[[noreturn]] void fail(const std::string& what) { throw ChainJSONDecodingError("The canvas scene JSON is invalid: " + what + "."); }

// Reading: every reader takes the value and a name for its error.
double readNumber(const Value& v, const char* name) {
  // Integers count as numbers too, so 3 and 3.0 both read as the double 3.
  if (!v.IsNumber()) fail(std::string(name) + " is not a number");
  return v.GetDouble();
}
bool readBool(const Value& v, const char* name) {
  if (!v.IsBool()) fail(std::string(name) + " is not a Boolean");
  return v.GetBool();
}
std::string readString(const Value& v, const char* name) {
  if (!v.IsString()) fail(std::string(name) + " is not a string");
  // Built with the explicit length, so a string holding an escaped zero character is not cut off
  // there.
  return {v.GetString(), v.GetStringLength()};
}
const Value& readObject(const Value& v, const char* name) {
  if (!v.IsObject()) fail(std::string(name) + " is not an object");
  return v;
}
// The element type of the result is whatever `read` returns, and elements keep their JSON order,
// which for paints is the drawing order. An empty array gives an empty vector. One bad element
// throws and the whole list is dropped.
template <typename Read>
auto readArray(const Value& v, const char* name, Read read) {
  if (!v.IsArray()) fail(std::string(name) + " is not an array");
  std::vector<decltype(read(v))> out;
  out.reserve(v.Size());
  for (const Value& element : v.GetArray()) out.push_back(read(element));
  return out;
}
std::vector<double> readNumbers(const Value& v, const char* name) {
  // Elements are reported under the name of their list: a string inside "dash" fails as "dash is
  // not a number", without its position.
  return readArray(v, name, [name](const Value& e) { return readNumber(e, name); });
}

// A key set to null counts as absent, the same as a key that is not there. The pointer leads into
// the parsed document and is valid only while that document lives. The caller must already have
// checked that `object` is an object, since FindMember requires one.
const Value* member(const Value& object, const char* key) {
  const auto found = object.FindMember(key);
  if (found == object.MemberEnd() || found->value.IsNull()) return nullptr;
  return &found->value;
}
// As null counts as absent, {"x": null} fails here as a missing "x", not as a value of the wrong
// type.
const Value& required(const Value& object, const char* key) {
  const Value* v = member(object, key);
  if (!v) fail(std::string("the key \"") + key + "\" is missing");
  return *v;
}
// Only absence or null gives nullopt. A value that is present but of the wrong type still throws:
// "opacity": "1" is an error, not an unset opacity. The key is passed on to `read` as the name for
// its error message, which is why the readers share the (value, name) signature.
template <typename Read>
auto optional(const Value& object, const char* key, Read read) -> std::optional<decltype(read(object, key))> {
  const Value* v = member(object, key);
  if (!v) return std::nullopt;
  return read(*v, key);
}

// Declared ahead because clips hold paints and paints hold clips.
CanvasPaint readPaint(const Value& v, const char* name);

// {"x", "y", "width", "height"}.
std::array<double, 4> readRectangle(const Value& v, const char* name) {
  readObject(v, name);
  // The order x, y, width, height is what callers rely on when they index the result 0 to 3.
  // Braced initialisers run left to right, so with several keys missing the first in this order is
  // the one reported. Negative sizes pass through unchanged.
  return {readNumber(required(v, "x"), "x"), readNumber(required(v, "y"), "y"), readNumber(required(v, "width"), "width"),
          readNumber(required(v, "height"), "height")};
}

CanvasPaint::Clip readClip(const Value& v) {
  readObject(v, "clip");
  return {readString(required(v, "operation"), "operation"),
          readArray(required(v, "paths"), "paths", [](const Value& e) { return readPaint(e, "paths"); })};
}

std::vector<CanvasPaint::Clip> readClips(const Value& v, const char* name) { return readArray(v, name, readClip); }

// All keys are required for both kinds, so a stroke reveal must carry its marker numbers as well.
// Only presence and type are checked; `isValid` is not called here.
CanvasPathReveal readReveal(const Value& v, const char* name) {
  readObject(v, name);
  CanvasPathReveal r;
  r.id = readString(required(v, "id"), "id");
  const std::string kind = readString(required(v, "kind"), "kind");
  // These two words must stay the same as those of `CanvasPathReveal::kindName`, which the writer
  // uses; otherwise an encoded reveal could not be decoded again.
  if (kind == "stroke") {
    r.kind = CanvasPathReveal::Kind::stroke;
  } else if (kind == "marker") {
    r.kind = CanvasPathReveal::Kind::marker;
  } else {
    fail("the reveal kind \"" + kind + "\" is unknown");
  }
  r.pathLength = readNumber(required(v, "pathLength"), "pathLength");
  r.reverse = readBool(required(v, "reverse"), "reverse");
  r.markerWidth = readNumber(required(v, "markerWidth"), "markerWidth");
  r.markerHeight = readNumber(required(v, "markerHeight"), "markerHeight");
  r.markerLength = readNumber(required(v, "markerLength"), "markerLength");
  r.markerReferenceDistance = readNumber(required(v, "markerReferenceDistance"), "markerReferenceDistance");
  return r;
}

CanvasPaint::Filter readFilter(const Value& v, const char* name) {
  readObject(v, name);
  CanvasPaint::Filter f;
  f.kind = readString(required(v, "kind"), "kind");
  f.cacheID = readString(required(v, "cacheID"), "cacheID");
  f.enabled = readBool(required(v, "enabled"), "enabled");
  const std::array<double, 4> region = readRectangle(required(v, "region"), "region");
  f.region = {region[0], region[1], region[2], region[3]};
  f.stages = readArray(required(v, "stages"), "stages", [](const Value& e) {
    readObject(e, "stage");
    return CanvasPaint::Filter::Stage{readNumber(required(e, "standardDeviation"), "standardDeviation"),
                                      readNumbers(required(e, "flood"), "flood")};
  });
  return f;
}

// Only "kind" is required. Its text is taken as it is, so an unknown kind decodes without error,
// and number lists such as "fill" or "transform" may have any length. Keys not named here are
// ignored.
CanvasPaint readPaint(const Value& v, const char* name) {
  readObject(v, name);
  CanvasPaint p;
  p.kind = readString(required(v, "kind"), "kind");
  p.children = optional(v, "children", [](const Value& e, const char* key) {
    // Recurses one level for each level of nested children; the error name inside stays "children"
    // at every depth.
    return readArray(e, key, [key](const Value& child) { return readPaint(child, key); });
  });
  p.opacity = optional(v, "opacity", readNumber);
  p.clips = optional(v, "clips", readClips);
  p.path = optional(v, "path", readString);
  p.transform = optional(v, "transform", readNumbers);
  p.fill = optional(v, "fill", readNumbers);
  p.stroke = optional(v, "stroke", readNumbers);
  p.strokeWidth = optional(v, "strokeWidth", readNumber);
  p.fillRule = optional(v, "fillRule", readString);
  p.lineCap = optional(v, "lineCap", readString);
  p.lineJoin = optional(v, "lineJoin", readString);
  p.miterLimit = optional(v, "miterLimit", readNumber);
  p.dash = optional(v, "dash", readNumbers);
  p.dashOffset = optional(v, "dashOffset", readNumber);
  p.nonScalingStroke = optional(v, "nonScalingStroke", readBool);
  p.fontFamily = optional(v, "fontFamily", readString);
  p.fontSize = optional(v, "fontSize", readNumber);
  p.fontWeight = optional(v, "fontWeight", readString);
  p.fontStyle = optional(v, "fontStyle", readString);
  p.glyphs = optional(v, "glyphs", [](const Value& e, const char* key) {
    return readArray(e, key, [](const Value& g) {
      readObject(g, "glyph");
      return CanvasPaint::Glyph{readString(required(g, "text"), "text"), readNumber(required(g, "x"), "x"),
                                readNumber(required(g, "y"), "y"), readNumber(required(g, "rotation"), "rotation")};
    });
  });
  p.gradientCenter = optional(v, "gradientCenter", readNumbers);
  p.gradientRadius = optional(v, "gradientRadius", readNumber);
  p.gradientStops = optional(v, "gradientStops", [](const Value& e, const char* key) {
    return readArray(e, key, [](const Value& s) {
      readObject(s, "gradient stop");
      return CanvasPaint::GradientStop{readNumber(required(s, "offset"), "offset"), readNumbers(required(s, "color"), "color")};
    });
  });
  p.filter = optional(v, "filter", readFilter);
  p.reveal = optional(v, "reveal", readReveal);
  return p;
}

rapidjson::Document parse(std::string_view json) {
  rapidjson::Document document;
  // Full precision makes RapidJSON round each decimal to the nearest double; its faster default
  // may be off in the last bits, and paints are compared field for field with exact equality.
  // Giving this flag alone leaves the parser strict: comments, trailing commas, NaN literals and
  // text after the root value are all refused.
  document.Parse<rapidjson::kParseFullPrecisionFlag>(json.data(), json.size());
  if (document.HasParseError()) fail("the text is not JSON");
  return document;
}

// Writing.
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeNumber(Writer& w, double x) {
  const std::string text = numberText(x);
  // Put in as raw text so that `numberText` alone decides the form of a number; the number type
  // tells the writer to place commas and colons as for its own values.
  w.RawValue(text.data(), text.size(), rapidjson::kNumberType);
}
void writeKey(Writer& w, const char* key) { w.Key(key); }
void writeString(Writer& w, const std::string& s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }
void writeNumbers(Writer& w, const std::vector<double>& v) {
  w.StartArray();
  for (double x : v) writeNumber(w, x);
  w.EndArray();
}
// `value`: a std::optional or a CanvasHeldOptional.
template <typename Optional, typename Write>
void writeOptional(Writer& w, const char* key, const Optional& value, Write write) {
  // An absent value leaves out its key altogether and never writes null. An empty list that is
  // present is still written as [], so it decodes to an empty list and not to nullopt.
  if (!value) return;
  writeKey(w, key);
  write(w, *value);
}
template <typename T, typename Write>
void writeList(Writer& w, const std::vector<T>& list, Write write) {
  w.StartArray();
  for (const T& element : list) write(w, element);
  w.EndArray();
}

// Declared ahead for the same mutual recursion as in reading.
void writePaint(Writer& w, const CanvasPaint& p);

void writeRectangle(Writer& w, double x, double y, double width, double height) {
  w.StartObject();
  const std::pair<const char*, double> members[] = {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
  for (const auto& [key, value] : members) {
    writeKey(w, key);
    writeNumber(w, value);
  }
  w.EndObject();
}

void writeClip(Writer& w, const CanvasPaint::Clip& clip) {
  w.StartObject();
  writeKey(w, "operation");
  writeString(w, clip.operation);
  writeKey(w, "paths");
  writeList(w, clip.paths, writePaint);
  w.EndObject();
}
void writeClips(Writer& w, const std::vector<CanvasPaint::Clip>& clips) { writeList(w, clips, writeClip); }
void writeDouble(Writer& w, double x) { writeNumber(w, x); }
void writeBool(Writer& w, bool b) { w.Bool(b); }

// Keys go out in the order written here, and each must match the one `readPaint` looks up.
void writePaint(Writer& w, const CanvasPaint& p) {
  w.StartObject();
  writeKey(w, "kind");
  writeString(w, p.kind);
  writeOptional(w, "children", p.children, [](Writer& w, const auto& c) { writeList(w, c, writePaint); });
  writeOptional(w, "opacity", p.opacity, writeDouble);
  writeOptional(w, "clips", p.clips, writeClips);
  writeOptional(w, "path", p.path, writeString);
  writeOptional(w, "transform", p.transform, writeNumbers);
  writeOptional(w, "fill", p.fill, writeNumbers);
  writeOptional(w, "stroke", p.stroke, writeNumbers);
  writeOptional(w, "strokeWidth", p.strokeWidth, writeDouble);
  writeOptional(w, "fillRule", p.fillRule, writeString);
  writeOptional(w, "lineCap", p.lineCap, writeString);
  writeOptional(w, "lineJoin", p.lineJoin, writeString);
  writeOptional(w, "miterLimit", p.miterLimit, writeDouble);
  writeOptional(w, "dash", p.dash, writeNumbers);
  writeOptional(w, "dashOffset", p.dashOffset, writeDouble);
  writeOptional(w, "nonScalingStroke", p.nonScalingStroke, writeBool);
  writeOptional(w, "fontFamily", p.fontFamily, writeString);
  writeOptional(w, "fontSize", p.fontSize, writeDouble);
  writeOptional(w, "fontWeight", p.fontWeight, writeString);
  writeOptional(w, "fontStyle", p.fontStyle, writeString);
  writeOptional(w, "glyphs", p.glyphs, [](Writer& w, const auto& glyphs) {
    writeList(w, glyphs, [](Writer& w, const CanvasPaint::Glyph& g) {
      w.StartObject();
      writeKey(w, "text");
      writeString(w, g.text);
      writeKey(w, "x");
      writeNumber(w, g.x);
      writeKey(w, "y");
      writeNumber(w, g.y);
      writeKey(w, "rotation");
      writeNumber(w, g.rotation);
      w.EndObject();
    });
  });
  writeOptional(w, "gradientCenter", p.gradientCenter, writeNumbers);
  writeOptional(w, "gradientRadius", p.gradientRadius, writeDouble);
  writeOptional(w, "gradientStops", p.gradientStops, [](Writer& w, const auto& stops) {
    writeList(w, stops, [](Writer& w, const CanvasPaint::GradientStop& s) {
      w.StartObject();
      writeKey(w, "offset");
      writeNumber(w, s.offset);
      writeKey(w, "color");
      writeNumbers(w, s.color);
      w.EndObject();
    });
  });
  writeOptional(w, "filter", p.filter, [](Writer& w, const CanvasPaint::Filter& f) {
    w.StartObject();
    writeKey(w, "kind");
    writeString(w, f.kind);
    writeKey(w, "cacheID");
    writeString(w, f.cacheID);
    writeKey(w, "enabled");
    w.Bool(f.enabled);
    writeKey(w, "region");
    writeRectangle(w, f.region.x, f.region.y, f.region.width, f.region.height);
    writeKey(w, "stages");
    writeList(w, f.stages, [](Writer& w, const CanvasPaint::Filter::Stage& s) {
      w.StartObject();
      writeKey(w, "standardDeviation");
      writeNumber(w, s.standardDeviation);
      writeKey(w, "flood");
      writeNumbers(w, s.flood);
      w.EndObject();
    });
    w.EndObject();
  });
  writeOptional(w, "reveal", p.reveal, [](Writer& w, const CanvasPathReveal& r) {
    w.StartObject();
    writeKey(w, "id");
    writeString(w, r.id);
    writeKey(w, "kind");
    w.String(CanvasPathReveal::kindName(r.kind));
    writeKey(w, "pathLength");
    writeNumber(w, r.pathLength);
    writeKey(w, "reverse");
    w.Bool(r.reverse);
    writeKey(w, "markerWidth");
    writeNumber(w, r.markerWidth);
    writeKey(w, "markerHeight");
    writeNumber(w, r.markerHeight);
    writeKey(w, "markerLength");
    writeNumber(w, r.markerLength);
    writeKey(w, "markerReferenceDistance");
    writeNumber(w, r.markerReferenceDistance);
    w.EndObject();
  });
  w.EndObject();
}

}  // namespace

// JSON has no form for NaN or infinity, so these throw std::domain_error, which passes out of
// `encode` and leaves no partial text behind. Otherwise a trailing ".0" is dropped: "12.0" becomes
// "12", while "0.5" stays as it is.
std::string numberText(double x) {
  if (!std::isfinite(x)) throw std::domain_error("A canvas scene number is not finite.");
  std::string text = CanvasPathGeometry::numberText(x);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

CanvasScene decodeScene(std::string_view json) {
  // Must outlive all the reads below, which work on references into it. The finished scene owns
  // copies of everything and does not depend on it.
  const rapidjson::Document document = parse(json);
  readObject(document, "scene");
  CanvasScene scene;
  const std::array<double, 4> frame = readRectangle(required(document, "frame"), "frame");
  scene.frame = {frame[0], frame[1], frame[2], frame[3]};
  scene.background = optional(document, "background", readNumbers);
  // Required although the field has a default: a scene without "visible" is refused, not taken as
  // shown.
  scene.visible = readBool(required(document, "visible"), "visible");
  scene.clips = optional(document, "clips", readClips);
  scene.blurRadius = optional(document, "blurRadius", readNumber);
  scene.opacity = optional(document, "opacity", readNumber);
  scene.items = optional(document, "items", [](const Value& e, const char* key) {
    return readArray(e, key, [key](const Value& item) { return readPaint(item, key); });
  });
  return scene;
}

// The temporary document lives until the full expression ends, so `readPaint` has copied
// everything out before it goes.
CanvasPaint decodePaint(std::string_view json) { return readPaint(parse(json), "paint"); }

std::string encode(const CanvasScene& scene) {
  rapidjson::StringBuffer buffer;
  Writer w(buffer);
  w.StartObject();
  writeKey(w, "frame");
  writeRectangle(w, scene.frame.x, scene.frame.y, scene.frame.width, scene.frame.height);
  writeOptional(w, "background", scene.background, writeNumbers);
  writeKey(w, "visible");
  w.Bool(scene.visible);
  writeOptional(w, "clips", scene.clips, writeClips);
  writeOptional(w, "blurRadius", scene.blurRadius, writeDouble);
  writeOptional(w, "opacity", scene.opacity, writeDouble);
  writeOptional(w, "items", scene.items, [](Writer& w, const auto& items) { writeList(w, items, writePaint); });
  w.EndObject();
  // Copies the text out before the buffer is destroyed.
  return {buffer.GetString(), buffer.GetSize()};
}

std::string encode(const CanvasPaint& paint) {
  rapidjson::StringBuffer buffer;
  Writer w(buffer);
  writePaint(w, paint);
  return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace CanvasSceneJSON
