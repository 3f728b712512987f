/*
 * Turns a scene given as JSON into the text of one SVG document. document parses the scene and
 * builds the body through paintMarkup, which calls itself for groups and wraps each paint first in
 * its opacity and then in its masks. Gradients and masks are only referred to by id in the body;
 * their definitions collect in the shared Context and are written ahead of the body once it is
 * complete. Context also carries the page size that masks need, so it is filled before the first
 * paint. A missing or unusable required number ends the export with an exception.
 */
#include "Export/ChainSVGExport.hpp"

#include <cmath>

#include "Chain/ChainGraphError.hpp"
#include "Export/ChainJavaScriptJSON.hpp"

namespace ChainSVGExport {
namespace {

// Marked noreturn because callers go on to use the value they have just tested, with no else
// branch.
[[noreturn]] void fail() { throw ChainGraphError(std::string(geometryError)); }

// Gives null for a null value, a value that is not an object and a missing key alike, so lookups
// can be chained and the caller decides whether absence is an error.
const ChainValue* member(const ChainValue* value, std::string_view key) {
  if (value == nullptr) return nullptr;
  const ChainObject* object = value->objectValue();
  return object == nullptr ? nullptr : object->find(key);
}

const ChainValue* member(const ChainValue& value, std::string_view key) { return member(&value, key); }

// The number's double when its whole literal converts to a finite value.
std::optional<double> finiteDouble(const ChainValue* value) {
  if (value == nullptr) return std::nullopt;
  const std::optional<double> x = value->doubleValue();
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

double requiredFinite(const ChainValue* value) {
  const std::optional<double> x = finiteDouble(value);
  if (!x) fail();
  return *x;
}

// Numbers are written from their double and not from the scene's literal, so 12.50 becomes 12.5.
std::string numberText(double x) { return ChainJavaScriptJSON::numberText(x); }

std::string requiredNumberText(const ChainValue* value) { return numberText(requiredFinite(value)); }

// The number texts of an array's elements separated by spaces; a value that is not an array gives
// no numbers.
std::string numberList(const ChainValue& value) {
  std::string out;
  if (const ChainValue::Array* elements = value.arrayValue()) {
    for (const ChainValue& element : *elements) {
      // Works as a test for the first element because a number text is never empty. [1, 0, 0, 1,
      // 5.0, 2] gives "1 0 0 1 5 2".
      if (!out.empty()) out += ' ';
      out += requiredNumberText(&element);
    }
  }
  return out;
}

// A missing or non-string value gives empty text instead of failing, unlike the number helpers.
std::string escapedText(const ChainValue* value) {
  const std::string* text = value == nullptr ? nullptr : value->stringValue();
  return text == nullptr ? std::string() : escapedXML(*text);
}

const ChainValue::Array* arrayMember(const ChainValue& value, std::string_view key) {
  const ChainValue* found = member(value, key);
  return found == nullptr ? nullptr : found->arrayValue();
}

// Present, and not a number equal to 1.
bool hasOpacity(const ChainValue* opacity) {
  if (opacity == nullptr) return false;
  const std::optional<double> x = opacity->doubleValue();
  // An opacity of 1 changes nothing and needs no group. One that is not a number still counts as
  // present and then has to pass requiredNumberText in withOpacity.
  return !(opacity->kind() == ChainValue::Kind::number && x && *x == 1);
}

// The opacity goes on a surrounding group, so the content is faded as one picture and overlapping
// children do not show through each other.
std::string withOpacity(const ChainValue& owner, std::string markup) {
  const ChainValue* opacity = member(owner, "opacity");
  if (!hasOpacity(opacity)) return markup;
  return "<g opacity=\"" + requiredNumberText(opacity) + "\">" + markup + "</g>";
}

// grey matters only when keepColors is false, which is how maskedMarkup calls it; a painted path
// keeps its own colours.
std::string pathElement(const ChainValue& paint, double grey, bool keepColors) {
  return "<path d=\"" + escapedText(member(paint, "path")) + "\"" + paintAttributes(paint, grey, keepColors) + "/>";
}

// Gradients and masks share one counter, so an id is never used twice in a document: with the
// counter at 4, the next mask ends in "-mask-5".
std::string nextID(Context& context, std::string_view kind) {
  return context.idPrefix + "-" + std::string(kind) + "-" + std::to_string(++context.idCounter);
}

std::string radialGradientMarkup(const ChainValue& paint, Context& context) {
  const std::string id = nextID(context, "gradient");
  const ChainValue::Array* center = arrayMember(paint, "gradientCenter");
  if (center == nullptr || center->size() != 2) fail();
  const std::string cx = requiredNumberText(&(*center)[0]);
  const std::string cy = requiredNumberText(&(*center)[1]);
  const std::string r = requiredNumberText(member(paint, "gradientRadius"));
  // userSpaceOnUse puts the centre and radius in the same coordinates as the circle below, so the
  // gradient ends exactly at the circle's edge.
  std::string definition = "<radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" + cx + "\" cy=\"" + cy +
                           "\" r=\"" + r + "\">";
  if (const ChainValue::Array* stops = arrayMember(paint, "gradientStops"))
    for (const ChainValue& stop : *stops) definition += gradientStopMarkup(stop);
  definition += "</radialGradient>";
  context.definitions.push_back(std::move(definition));
  return "<circle cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"" + r + "\" fill=\"url(#" + id + ")\"" +
         transformAttribute(member(paint, "transform")) + "/>";
}

std::string textMarkup(const ChainValue& paint) {
  const ChainValue* fontSize = member(paint, "fontSize");
  const std::optional<double> size = fontSize == nullptr ? std::nullopt : fontSize->doubleValue();
  // A missing size and a size of 0 both become 16; other sizes must be finite numbers.
  const std::string sizeText = fontSize == nullptr || (size && *size == 0) ? "16" : requiredNumberText(fontSize);
  // The paint attributes sit on the group and are inherited by its glyphs. Preserving space keeps
  // a glyph that is only a blank from being dropped.
  std::string markup = "<g" + paintAttributes(paint, 0, true) + " font-size=\"" + sizeText + "\" xml:space=\"preserve\">";
  if (const ChainValue::Array* glyphs = arrayMember(paint, "glyphs"))
    for (const ChainValue& glyph : *glyphs) markup += glyphMarkup(glyph);
  return markup + "</g>";
}

}  // namespace

// ---- Attribute writers ----

std::string escapedXML(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// Like the other attribute writers, starts with a space so that the result can be appended
// directly to a tag.
std::string transformAttribute(const ChainValue* transform) {
  if (transform == nullptr) return {};
  return " transform=\"matrix(" + numberList(*transform) + ")\"";
}

// The first three channels are scaled by 255 without rounding and the fourth is kept: [1, 0.5, 0,
// 0.25] gives "rgb(255,127.5,0)" and "0.25".
std::pair<std::string, std::string> colorComponents(const ChainValue* color) {
  const ChainValue::Array* channels = color == nullptr ? nullptr : color->arrayValue();
  if (channels == nullptr || channels->size() != 4) fail();
  std::string rgb = "rgb(";
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<double> channel = (*channels)[i].doubleValue();
    // NAN stands in for an unreadable channel, so the single test below catches it together with a
    // product that overflows.
    const double scaled = channel ? *channel * 255 : NAN;
    if (!std::isfinite(scaled)) fail();
    if (i > 0) rgb += ',';
    rgb += numberText(scaled);
  }
  rgb += ')';
  return {std::move(rgb), requiredNumberText(&(*channels)[3])};
}

std::string colorAttribute(std::string_view name, const ChainValue* color) {
  const std::string key(name);
  // Written out because SVG fills a shape with black when no fill is given.
  if (color == nullptr || color->kind() == ChainValue::Kind::null) return " " + key + "=\"none\"";
  const auto [rgb, opacity] = colorComponents(color);
  return " " + key + "=\"" + rgb + "\" " + key + "-opacity=\"" + opacity + "\"";
}

std::optional<ChainValue> paintValue(std::string_view key, const ChainValue& paint, double grey, bool keepColors) {
  const ChainValue* value = member(paint, key);
  if (value == nullptr) return std::nullopt;
  // A null colour stays null even in a mask, so an unfilled shape does not become a filled one
  // there.
  if (keepColors || value->kind() == ChainValue::Kind::null) return *value;
  // In a mask the paint's own colour and alpha are dropped: grey 1 gives opaque white, grey 0
  // opaque black.
  const ChainValue level = ChainValue::number(numberText(grey));
  return ChainValue::array({level, level, level, ChainValue::number("1")});
}

std::string paintAttributes(const ChainValue& paint, double grey, bool keepColors) {
  std::string out = transformAttribute(member(paint, "transform"));
  for (const std::string_view key : {"fill", "stroke"}) {
    const std::optional<ChainValue> color = paintValue(key, paint, grey, keepColors);
    // An absent colour is passed as null and comes out as "none".
    out += colorAttribute(key, color ? &*color : nullptr);
  }
  if (const ChainValue* width = member(paint, "strokeWidth")) out += " stroke-width=\"" + requiredNumberText(width) + "\"";
  static constexpr std::pair<std::string_view, std::string_view> textAttributes[] = {
      {"lineCap", "stroke-linecap"},   {"lineJoin", "stroke-linejoin"}, {"fillRule", "fill-rule"},
      {"fontFamily", "font-family"},   {"fontWeight", "font-weight"},   {"fontStyle", "font-style"},
  };
  for (const auto& [key, attribute] : textAttributes)
    if (const ChainValue* value = member(paint, key))
      out += " " + std::string(attribute) + "=\"" + escapedText(value) + "\"";
  if (const ChainValue* limit = member(paint, "miterLimit")) out += " stroke-miterlimit=\"" + requiredNumberText(limit) + "\"";
  if (const ChainValue* dash = member(paint, "dash")) out += " stroke-dasharray=\"" + numberList(*dash) + "\"";
  if (const ChainValue* offset = member(paint, "dashOffset")) out += " stroke-dashoffset=\"" + requiredNumberText(offset) + "\"";
  // Only a real true switches this on; it keeps the stroke width unaffected by transforms.
  if (const ChainValue* nonScaling = member(paint, "nonScalingStroke"); nonScaling != nullptr && nonScaling->boolValue() == true)
    out += " vector-effect=\"non-scaling-stroke\"";
  return out;
}

// ---- Document ----

std::string document(std::string_view sceneJSON, std::optional<std::string_view> metadata, std::int64_t exportIndex) {
  const ChainValue scene = ChainValue::parse(sceneJSON);
  Context context;
  context.idPrefix = "chain-native-export-" + std::to_string(exportIndex);
  const ChainValue* frame = member(scene, "frame");
  if (frame == nullptr || frame->objectValue() == nullptr) fail();
  // Both sizes must be set before any markup is made, because maskedMarkup copies them into each
  // mask.
  context.width = requiredNumberText(member(frame, "width"));
  context.height = requiredNumberText(member(frame, "height"));
  const std::string& w = context.width;
  const std::string& h = context.height;

  std::string body;
  if (const ChainValue::Array* items = arrayMember(scene, "items"))
    for (const ChainValue& item : *items) body += paintMarkup(item, context);
  // Applied before the background is added, so the scene's opacity fades the items and not the
  // page behind them.
  body = withOpacity(scene, std::move(body));

  const ChainValue* background = member(scene, "background");
  const ChainValue::Array* channels = background == nullptr ? nullptr : background->arrayValue();
  // A background of another shape is ignored instead of failing. With four channels and an alpha
  // above 0 it is drawn, and its colour must then be valid.
  if (channels != nullptr && channels->size() == 4 && (*channels)[3].kind() == ChainValue::Kind::number) {
    const std::optional<double> alpha = (*channels)[3].doubleValue();
    if (alpha && *alpha > 0)
      body = "<rect width=\"" + w + "\" height=\"" + h + "\"" + colorAttribute("fill", background) + "/>" + body;
  }
  // The scene's clips cut the background as well as the items. This has to come before the
  // definitions are written out, since it may add some.
  body = maskedMarkup(scene, std::move(body), context);

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" data-chain-export-root=\"\" width=\"" +
                    w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" role=\"img\" aria-label=\"Markov chain\"><defs>";
  for (const std::string& definition : context.definitions) out += definition;
  out += "</defs>";
  out += body;
  // An empty metadata text still writes the element; only an absent one leaves it out.
  if (metadata) out += "<metadata>" + escapedXML(*metadata) + "</metadata>";
  out += "</svg>";
  return out;
}

std::string paintMarkup(const ChainValue& paint, Context& context) {
  const ChainValue* kindValue = member(paint, "kind");
  const std::string* kindText = kindValue == nullptr ? nullptr : kindValue->stringValue();
  // A missing or non-string kind becomes empty text and ends in the exception below.
  const std::string kind = kindText == nullptr ? std::string() : *kindText;
  std::string markup;
  if (kind == "group") {
    if (const ChainValue::Array* children = arrayMember(paint, "children"))
      for (const ChainValue& child : *children) markup += paintMarkup(child, context);
  } else if (kind == "path") {
    markup = pathElement(paint, 0, true);
  } else if (kind == "text") {
    markup = textMarkup(paint);
  } else if (kind == "radialGradient") {
    markup = radialGradientMarkup(paint, context);
  } else {
    throw ChainGraphError("Unsupported export paint: " + kind);
  }
  // Opacity is the inner wrapper and the masks are the outer ones.
  return maskedMarkup(paint, withOpacity(paint, std::move(markup)), context);
}

// Each clip becomes one mask around the markup so far, so a point shows only where every clip lets
// it through. White shows and black hides: "subtract" draws black paths on a white page, any other
// operation white paths on a black page. A clip of the second sort without paths therefore hides
// everything.
std::string maskedMarkup(const ChainValue& owner, std::string markup, Context& context) {
  const ChainValue::Array* clips = arrayMember(owner, "clips");
  if (clips == nullptr) return markup;
  // Runs backwards so that the first clip ends up as the outermost group.
  for (auto clip = clips->rbegin(); clip != clips->rend(); ++clip) {
    const std::string id = nextID(context, "mask");
    const ChainValue* operation = member(*clip, "operation");
    const bool subtract = operation != nullptr && operation->stringValue() != nullptr && *operation->stringValue() == "subtract";
    std::string definition = "<mask id=\"" + id +
                             "\" maskUnits=\"userSpaceOnUse\" maskContentUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"" +
                             context.width + "\" height=\"" + context.height + "\"><rect width=\"" + context.width +
                             "\" height=\"" + context.height + "\" fill=\"" + (subtract ? "white" : "black") + "\"/>";
    if (const ChainValue::Array* paths = arrayMember(*clip, "paths"))
      for (const ChainValue& path : *paths) definition += pathElement(path, subtract ? 0 : 1, false);
    definition += "</mask>";
    context.definitions.push_back(std::move(definition));
    markup = "<g mask=\"url(#" + id + ")\">" + markup + "</g>";
  }
  return markup;
}

std::string glyphMarkup(const ChainValue& glyph) {
  if (glyph.objectValue() == nullptr) fail();
  const std::string x = requiredNumberText(member(glyph, "x"));
  const std::string y = requiredNumberText(member(glyph, "y"));
  const std::string angle = requiredNumberText(member(glyph, "rotation"));
  // The order matters: moving first and then rotating turns the glyph about its own point, while
  // the reverse would swing it around the origin.
  return "<text transform=\"translate(" + x + " " + y + ") rotate(" + angle + ")\">" + escapedText(member(glyph, "text")) +
         "</text>";
}

// Uses the same colour split as fills do, with the alpha going into the stop's own opacity; a stop
// without a valid colour or offset fails the export.
std::string gradientStopMarkup(const ChainValue& stop) {
  const auto [color, opacity] = colorComponents(member(stop, "color"));
  const std::string offset = requiredNumberText(member(stop, "offset"));
  return "<stop offset=\"" + offset + "\" stop-color=\"" + color + "\" stop-opacity=\"" + opacity + "\"/>";
}

}  // namespace ChainSVGExport
