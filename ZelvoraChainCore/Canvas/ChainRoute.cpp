/*
 * Turns a route into a JSON object and back, using the same member names both ways. The optional
 * members are written only when they hold a value. jsonText is writeJSON into a fresh string.
 */
#include "Canvas/ChainRoute.hpp"

#include "Canvas/CanvasJSON.hpp"

void ChainRoute::writeJSON(std::string& out) const {
  CanvasJSON::ObjectWriter object(out);
  object.integer("side", side);
  object.number("sagitta", sagitta);
  if (loopAngle) object.number("loopAngle", *loopAngle);
  if (reciprocal) object.boolean("reciprocal", *reciprocal);
  if (straightPreference) object.boolean("straightPreference", *straightPreference);
  if (straightObstructed) object.boolean("straightObstructed", *straightObstructed);
  if (obstructingNodeID) object.string("obstructingNodeId", *obstructingNodeID);
  object.close();
}

std::string ChainRoute::jsonText() const {
  std::string out;
  writeJSON(out);
  return out;
}

ChainRoute ChainRoute::fromJSON(const ChainValue& json) {
  const CanvasJSON::ObjectReader members(json, "edge route");
  // The values fill the struct by position, so their order must stay that of its fields. A
  // loopAngle read as empty stays empty; the field's default of -90 does not come back.
  return {members.integer("side"),
          members.number("sagitta"),
          members.optionalNumber("loopAngle"),
          members.optionalBoolean("reciprocal"),
          members.optionalBoolean("straightPreference"),
          members.optionalBoolean("straightObstructed"),
          members.optionalString("obstructingNodeId")};
}
