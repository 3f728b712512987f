// Writes the OpenType MATH table of a font file as the engine's property list: the layout
// constants, the size variants and glyph assemblies in both directions, italic corrections and
// top-accent attachments, every glyph named by its glyph name and every length in design units.
//
//   QuorvexMathTableExporter <font file> <property list to write>

#include <hb-ot.h>
#include <hb.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The MATH constants in the order of the table (and of hb_ot_math_constant_t).
const char* const constantNames[] = {
    "ScriptPercentScaleDown", "ScriptScriptPercentScaleDown", "DelimitedSubFormulaMinHeight",
    "DisplayOperatorMinHeight", "MathLeading", "AxisHeight", "AccentBaseHeight", "FlattenedAccentBaseHeight",
    "SubscriptShiftDown", "SubscriptTopMax", "SubscriptBaselineDropMin", "SuperscriptShiftUp",
    "SuperscriptShiftUpCramped", "SuperscriptBottomMin", "SuperscriptBaselineDropMax", "SubSuperscriptGapMin",
    "SuperscriptBottomMaxWithSubscript", "SpaceAfterScript", "UpperLimitGapMin", "UpperLimitBaselineRiseMin",
    "LowerLimitGapMin", "LowerLimitBaselineDropMin", "StackTopShiftUp", "StackTopDisplayStyleShiftUp",
    "StackBottomShiftDown", "StackBottomDisplayStyleShiftDown", "StackGapMin", "StackDisplayStyleGapMin",
    "StretchStackTopShiftUp", "StretchStackBottomShiftDown", "StretchStackGapAboveMin", "StretchStackGapBelowMin",
    "FractionNumeratorShiftUp", "FractionNumeratorDisplayStyleShiftUp", "FractionDenominatorShiftDown",
    "FractionDenominatorDisplayStyleShiftDown", "FractionNumeratorGapMin", "FractionNumDisplayStyleGapMin",
    "FractionRuleThickness", "FractionDenominatorGapMin", "FractionDenomDisplayStyleGapMin",
    "SkewedFractionHorizontalGap", "SkewedFractionVerticalGap", "OverbarVerticalGap", "OverbarRuleThickness",
    "OverbarExtraAscender", "UnderbarVerticalGap", "UnderbarRuleThickness", "UnderbarExtraDescender",
    "RadicalVerticalGap", "RadicalDisplayStyleVerticalGap", "RadicalRuleThickness", "RadicalExtraAscender",
    "RadicalKernBeforeDegree", "RadicalKernAfterDegree", "RadicalDegreeBottomRaisePercent",
};
// write() casts each array index straight to hb_ot_math_constant_t, so a missing or extra name
// would shift labels onto the wrong values. This check stops the build on a wrong count, but two
// swapped names would still pass.
static_assert(std::size(constantNames) == HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT + 1);

// Covers element text only, which is the one place names are written; quotes pass through
// unchanged and would need handling in an attribute. Working on one input character at a time
// keeps the inserted ampersands from being escaped again: "a<b" becomes "a&lt;b".
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// Borrows the font without taking a reference, so the font must outlive the exporter. Each
// per-glyph section scans all glyph ids from 0 up to glyphCount_ and writes an entry only where
// there is something to store.
class Exporter {
 public:
  explicit Exporter(hb_font_t* font) : font_(font), glyphCount_(hb_face_get_glyph_count(hb_font_get_face(font))) {}

  // When the font gives no name, or an empty one, the glyph id stands in, so glyph 57 becomes
  // "glyph57". Keys and the entries that refer to them both come through here, which keeps the two
  // spellings identical.
  std::string glyphName(hb_codepoint_t glyph) const {
    char name[128] = {};
    if (!hb_font_get_glyph_name(font_, glyph, name, sizeof name) || !name[0])
      std::snprintf(name, sizeof name, "glyph%u", glyph);
    return escaped(name);
  }

  // Streams the document in one pass and checks no errors itself; the caller has to test the
  // stream afterwards.
  void write(std::ostream& out) const {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n<key>version</key><string>1.4</string>\n<key>constants</key>\n<dict>\n";
    for (unsigned i = 0; i < std::size(constantNames); ++i)
      out << "<key>" << constantNames[i] << "</key><integer>"
          << hb_ot_math_get_constant(font_, static_cast<hb_ot_math_constant_t>(i)) << "</integer>\n";
    // The overlap is not among the enumerated constants, so it is fetched separately and added
    // before the constants dictionary closes. The direction only selects which axis scale applies,
    // and main leaves both at design units.
    out << "<key>MinConnectorOverlap</key><integer>" << hb_ot_math_get_min_connector_overlap(font_, HB_DIRECTION_TTB)
        << "</integer>\n</dict>\n";
    writeVariants(out, "v_variants", HB_DIRECTION_TTB);
    writeVariants(out, "h_variants", HB_DIRECTION_LTR);
    // A correction of zero is left out, so a glyph with a stored zero looks the same as one with
    // none.
    writeGlyphValues(out, "italic", [this](hb_codepoint_t g) {
      const hb_position_t value = hb_ot_math_get_glyph_italics_correction(font_, g);
      return std::make_pair(value != 0, value);
    });
    writeGlyphValues(out, "accents", [this](hb_codepoint_t g) {
      // Glyphs without an attachment get half their advance, as the reader computes itself.
      const hb_position_t value = hb_ot_math_get_glyph_top_accent_attachment(font_, g);
      // HarfBuzz itself answers half the advance when no attachment is stored, so equality marks
      // the default. With an advance of 501 the integer half is 250, and a returned 250 is
      // skipped, even if the font stores that very number.
      return std::make_pair(value != hb_font_get_glyph_h_advance(font_, g) / 2, value);
    });
    writeAssemblies(out, "v_assembly", HB_DIRECTION_TTB);
    writeAssemblies(out, "h_assembly", HB_DIRECTION_LTR);
    out << "</dict>\n</plist>\n";
  }

 private:
  void writeVariants(std::ostream& out, const char* key, hb_direction_t direction) const {
    out << "<key>" << key << "</key>\n<dict>\n";
    for (hb_codepoint_t g = 0; g < glyphCount_; ++g) {
      // With no output array the call just returns the total, which sizes the vector for the
      // second call.
      const unsigned count = hb_ot_math_get_glyph_variants(font_, g, direction, 0, nullptr, nullptr);
      if (count == 0) continue;
      std::vector<hb_ot_math_glyph_variant_t> variants(count);
      unsigned length = count;
      // length goes in as the capacity and comes back as the number of entries filled in, which is
      // why the loop below runs to length and not count.
      hb_ot_math_get_glyph_variants(font_, g, direction, 0, &length, variants.data());
      out << "<key>" << glyphName(g) << "</key><array>";
      for (unsigned i = 0; i < length; ++i) out << "<string>" << glyphName(variants[i].glyph) << "</string>";
      out << "</array>\n";
    }
    out << "</dict>\n";
  }

  // value maps a glyph id to a pair: whether to write an entry, and the integer to write. The
  // caller thus decides what counts as absent.
  template <class Value>
  void writeGlyphValues(std::ostream& out, const char* key, Value value) const {
    out << "<key>" << key << "</key>\n<dict>\n";
    for (hb_codepoint_t g = 0; g < glyphCount_; ++g) {
      const auto [present, amount] = value(g);
      if (present) out << "<key>" << glyphName(g) << "</key><integer>" << amount << "</integer>\n";
    }
    out << "</dict>\n";
  }

  // Uses the same count-then-fetch calls as writeVariants. The parts keep the order HarfBuzz
  // returns, which is the order they are joined in, and the assembly's own italic correction is
  // not requested.
  void writeAssemblies(std::ostream& out, const char* key, hb_direction_t direction) const {
    out << "<key>" << key << "</key>\n<dict>\n";
    for (hb_codepoint_t g = 0; g < glyphCount_; ++g) {
      const unsigned count = hb_ot_math_get_glyph_assembly(font_, g, direction, 0, nullptr, nullptr, nullptr);
      if (count == 0) continue;
      std::vector<hb_ot_math_glyph_part_t> parts(count);
      unsigned length = count;
      hb_ot_math_get_glyph_assembly(font_, g, direction, 0, &length, parts.data(), nullptr);
      out << "<key>" << glyphName(g) << "</key><dict><key>parts</key><array>\n";
      for (unsigned i = 0; i < length; ++i) {
        const hb_ot_math_glyph_part_t& p = parts[i];
        // An extender is a part that may be repeated to reach a wanted size; the connector lengths
        // tell how far neighbouring parts may overlap.
        out << "<dict><key>glyph</key><string>" << glyphName(p.glyph) << "</string><key>advance</key><integer>"
            << p.full_advance << "</integer><key>startConnector</key><integer>" << p.start_connector_length
            << "</integer><key>endConnector</key><integer>" << p.end_connector_length << "</integer><key>extender</key>"
            << ((p.flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER) ? "<true/>" : "<false/>") << "</dict>\n";
      }
      out << "</array></dict>\n";
    }
    out << "</dict>\n";
  }

  hb_font_t* font_;
  unsigned glyphCount_;
};

}  // namespace

// Returns 2 for wrong usage, 1 for a font or output failure and 0 on success. Once the HarfBuzz
// objects exist, failures set status instead of returning, so the cleanup at the end runs.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: QuorvexMathTableExporter <font file> <property list>\n";
    return 2;
  }
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(argv[1]);
  if (!blob) {
    std::cerr << "cannot read the font file " << argv[1] << "\n";
    return 1;
  }
  // Index 0 takes the first face of a font collection. Data that is no font still yields a face,
  // just one without tables, and ends up at the MATH check below.
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);  // scaled in design units
  int status = 0;
  // Checked before the output is opened, because opening truncates: a font without the table
  // leaves an existing property list untouched.
  if (!hb_ot_math_has_data(face)) {
    std::cerr << argv[1] << " has no MATH table\n";
    status = 1;
  } else {
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    Exporter(font).write(out);
    // Closing flushes the buffer, so a late write error such as a full disk shows in the stream
    // state only after this call.
    out.close();
    if (!out) {
      std::cerr << "cannot write " << argv[2] << "\n";
      status = 1;
    }
  }
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return status;
}
