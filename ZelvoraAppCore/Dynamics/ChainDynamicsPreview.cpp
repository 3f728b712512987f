/*
 * Reads and writes a card's illustration as JSON records, one read and write pair per nested type.
 * The outer preview reads its variants, which in turn read their snapshot and markers, and writing
 * follows the same nesting. A field name has to be the same text in both halves of a pair, and a
 * field that is required on reading is written unconditionally, or stored previews stop loading.
 */
#include "Dynamics/ChainDynamicsPreview.hpp"

#include "Dynamics/CanvasRecordJSON.hpp"

namespace zelvora {

using RecordJSON::ObjectReader;
using RecordJSON::ObjectWriter;
using Names = std::vector<std::string>;
using NumberMap = std::map<std::string, double>;

// Both members are strings filled by position, so the order here must follow the declaration:
// label, then text.
ChainDynamicsPreview::Question ChainDynamicsPreview::Question::readJSON(const ObjectReader& reader) {
  return Question{reader.required<std::string>("label"), reader.required<std::string>("text")};
}

void ChainDynamicsPreview::Question::writeJSON(ObjectWriter& writer) const {
  writer.field("label", label);
  writer.field("text", text);
}

// `second` is stored beside the values and not derived from them, so whoever changes the list must
// set it too.
ChainDynamicsPreview::Spectrum ChainDynamicsPreview::Spectrum::readJSON(const ObjectReader& reader) {
  return Spectrum{reader.required<std::vector<double>>("values"), reader.required<double>("second")};
}

void ChainDynamicsPreview::Spectrum::writeJSON(ObjectWriter& writer) const {
  writer.field("values", values);
  writer.field("second", second);
}

// The three points have one type and are filled by position; swapping two would still compile and
// would bend the drawn step wrongly.
ChainDynamicsPreview::Curve ChainDynamicsPreview::Curve::readJSON(const ObjectReader& reader) {
  return Curve{reader.required<ChainPoint>("start"), reader.required<ChainPoint>("control"),
               reader.required<ChainPoint>("end")};
}

void ChainDynamicsPreview::Curve::writeJSON(ObjectWriter& writer) const {
  writer.field("start", start);
  writer.field("control", control);
  writer.field("end", end);
}

// Every marker is optional, so a record with none of them is still accepted. The designated
// initializers must keep the declaration order of the struct.
ChainDynamicsPreview::Markers ChainDynamicsPreview::Markers::readJSON(const ObjectReader& reader) {
  return Markers{
      .walkers = reader.optional<Names>("walkers"),
      .targets = reader.optional<Names>("targets"),
      .probabilities = reader.optional<NumberMap>("probabilities"),
      .probabilityStartAngles = reader.optional<NumberMap>("probabilityStartAngles"),
      .visited = reader.optional<Names>("visited"),
      .trajectory = reader.optional<Names>("trajectory"),
      .trajectoryGeometry = reader.optional<std::vector<Curve>>("trajectoryGeometry"),
  };
}

void ChainDynamicsPreview::Markers::writeJSON(ObjectWriter& writer) const {
  writer.optionalField("walkers", walkers);
  writer.optionalField("targets", targets);
  writer.optionalField("probabilities", probabilities);
  writer.optionalField("probabilityStartAngles", probabilityStartAngles);
  writer.optionalField("visited", visited);
  writer.optionalField("trajectory", trajectory);
  writer.optionalField("trajectoryGeometry", trajectoryGeometry);
}

// The snapshot is the one part a variant cannot do without.
ChainDynamicsPreview::Variant ChainDynamicsPreview::Variant::readJSON(const ObjectReader& reader) {
  return Variant{reader.required<ChainCanvasSnapshot>("snapshot"), reader.optional<Markers>("markers"),
                 reader.optional<std::string>("labelTex")};
}

void ChainDynamicsPreview::Variant::writeJSON(ObjectWriter& writer) const {
  writer.field("snapshot", snapshot);
  writer.optionalField("markers", markers);
  writer.optionalField("labelTex", labelTex);
}

// Only `variants` is required; a preview with nothing else reads with its other members unset.
ChainDynamicsPreview ChainDynamicsPreview::readJSON(const ObjectReader& reader) {
  return ChainDynamicsPreview{
      .equation = reader.optional<std::string>("equation"),
      .question = reader.optional<Question>("question"),
      .variants = reader.required<std::vector<Variant>>("variants"),
      .comparisonArrow = reader.optional<bool>("comparisonArrow"),
      .comparisonTex = reader.optional<std::string>("comparisonTex"),
      .spectrum = reader.optional<Spectrum>("spectrum"),
  };
}

// Because reading requires it, `variants` is written even when the list is empty.
void ChainDynamicsPreview::writeJSON(ObjectWriter& writer) const {
  writer.optionalField("equation", equation);
  writer.optionalField("question", question);
  writer.field("variants", variants);
  writer.optionalField("comparisonArrow", comparisonArrow);
  writer.optionalField("comparisonTex", comparisonTex);
  writer.optionalField("spectrum", spectrum);
}

} // namespace zelvora
