#pragma once
// The SVG file of an exported drawing, written from the canvas scene in its JSON form: groups,
// paths, texts of positioned glyphs and radial gradients, with clips turned into luminance masks
// and gradients and masks gathered in one definitions block. Every number is written as
// JavaScript prints it; every defect of the scene throws ChainGraphError "Export geometry must be
// finite.", the first one ending the export with nothing returned.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chain/ChainValue.hpp"

namespace ChainSVGExport {

inline constexpr std::string_view geometryError = "Export geometry must be finite.";

// The writing state of one document, shared by every nested writer.
struct Context {
  std::string idPrefix;  // "chain-native-export-" and the export index
  std::int64_t idCounter = 0;  // shared by gradients and masks
  std::vector<std::string> definitions;  // in order of creation
  std::string width;  // number texts of the frame
  std::string height;
};

// ---- Attribute writers (a scene value is absent when passed as nullptr) ----

// "&", "<", ">", '"' and "'" as entities; everything else unchanged.
std::string escapedXML(std::string_view text);

// "" when absent, else ` transform="matrix(a b c d e f)"`.
std::string transformAttribute(const ChainValue* transform);

// A colour [r, g, b, a] (0 to 1) as ("rgb(R,G,B)", "A"), each channel times 255 and unrounded.
std::pair<std::string, std::string> colorComponents(const ChainValue* color);

// ` NAME="none"` for an absent or null colour, else ` NAME="rgb(...)" NAME-opacity="A"`.
std::string colorAttribute(std::string_view name, const ChainValue* color);

// The paint's "fill" or "stroke"; unless colours are kept, a present colour becomes opaque grey.
std::optional<ChainValue> paintValue(std::string_view key, const ChainValue& paint, double grey, bool keepColors);

// Transform, fill, stroke and the stroke and font attributes of a paint, each with a leading space.
std::string paintAttributes(const ChainValue& paint, double grey, bool keepColors);

// ---- Document ----

// The whole document. `exportIndex` keeps element ids apart between the documents of one sheet.
// Throws the parse errors of ChainValue::parse and ChainGraphError.
std::string document(std::string_view sceneJSON, std::optional<std::string_view> metadata, std::int64_t exportIndex);

// One paint; gradients and masks go to the context's definitions. An unknown kind throws
// "Unsupported export paint: " and the kind.
std::string paintMarkup(const ChainValue& paint, Context& context);

// The markup inside one masking group per clip of the owner, the first clip outermost.
std::string maskedMarkup(const ChainValue& owner, std::string markup, Context& context);

std::string glyphMarkup(const ChainValue& glyph);
std::string gradientStopMarkup(const ChainValue& stop);

}  // namespace ChainSVGExport
