/*
 * Writes the fit policy as a JSON object of six numbers and reads it back under the same names.
 */
#include "Canvas/ChainViewportFitPolicy.hpp"

#include "Canvas/CanvasJSON.hpp"

void ChainViewportFitPolicy::writeJSON(std::string& out) const {
  CanvasJSON::ObjectWriter object(out);
  object.number("padding", padding);
  object.number("minWidth", minWidth);
  object.number("minHeight", minHeight);
  object.number("maxNodeLabelRem", maxNodeLabelRem);
  object.number("cornerControlClearancePixels", cornerControlClearancePixels);
  object.number("polarScale", polarScale);
  object.close();
}

ChainViewportFitPolicy ChainViewportFitPolicy::fromJSON(const ChainValue& json) {
  const CanvasJSON::ObjectReader members(json, "viewport fit policy");
  // The struct is filled by position, and all six members are doubles in the JSON, so two swapped
  // reads would compile and quietly exchange their values.
  return {members.number("padding"),         members.number("minWidth"),
          members.number("minHeight"),       members.number("maxNodeLabelRem"),
          members.number("cornerControlClearancePixels"), members.number("polarScale")};
}
