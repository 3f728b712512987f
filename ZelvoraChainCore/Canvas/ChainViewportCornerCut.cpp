/*
 * Writes a corner cut as a JSON object and reads it back; the reads fill the struct by position,
 * horizontal before vertical.
 */
#include "Canvas/ChainViewportCornerCut.hpp"

#include "Canvas/CanvasJSON.hpp"

void ChainViewportCornerCut::writeJSON(std::string& out) const {
  CanvasJSON::ObjectWriter object(out);
  object.number("horizontal", horizontal);
  object.number("vertical", vertical);
  object.close();
}

ChainViewportCornerCut ChainViewportCornerCut::fromJSON(const ChainValue& json) {
  const CanvasJSON::ObjectReader members(json, "corner cut");
  return {members.number("horizontal"), members.number("vertical")};
}
