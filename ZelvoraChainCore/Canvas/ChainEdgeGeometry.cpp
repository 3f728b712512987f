/*
 * Writes an edge shape as a JSON object and reads it back under the same member names, so the two
 * directions have to change together. Neither checks that the optional members present suit the
 * kind.
 */
#include "Canvas/ChainEdgeGeometry.hpp"

#include "Canvas/CanvasJSON.hpp"

void ChainEdgeGeometry::writeJSON(std::string& out) const {
  CanvasJSON::ObjectWriter object(out);
  object.string("kind", kind);
  CanvasJSON::writePoint(object.key("start"), start);
  CanvasJSON::writePoint(object.key("end"), end);
  if (c1) CanvasJSON::writePoint(object.key("c1"), *c1);
  if (c2) CanvasJSON::writePoint(object.key("c2"), *c2);
  if (center) CanvasJSON::writePoint(object.key("center"), *center);
  if (radius) object.number("radius", *radius);
  if (startAngle) object.number("startAngle", *startAngle);
  if (sweepAngle) object.number("sweepAngle", *sweepAngle);
  object.close();
}

ChainEdgeGeometry ChainEdgeGeometry::fromJSON(const ChainValue& json) {
  const CanvasJSON::ObjectReader members(json, "edge geometry");
  // Turns a null result from the reader into an empty optional, while a member that is there still
  // has to decode as a point.
  const auto optionalPoint = [&](std::string_view name) -> std::optional<ChainPoint> {
    const ChainValue* value = members.optionalValue(name);
    if (value == nullptr) return std::nullopt;
    return CanvasJSON::point(*value, "edge geometry");
  };
  // The fields are filled by position, so this list must follow their declaration order; swapping
  // two points or two angles would still compile.
  return {members.string("kind"),
          CanvasJSON::point(members.value("start"), "edge geometry"),
          CanvasJSON::point(members.value("end"), "edge geometry"),
          optionalPoint("c1"),
          optionalPoint("c2"),
          optionalPoint("center"),
          members.optionalNumber("radius"),
          members.optionalNumber("startAngle"),
          members.optionalNumber("sweepAngle")};
}
