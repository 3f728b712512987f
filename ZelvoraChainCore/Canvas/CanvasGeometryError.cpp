/*
 * Composes the message once, at construction, from the error's kind. The payload is stored for
 * every kind.
 */
#include "Canvas/CanvasGeometryError.hpp"

CanvasGeometryError::CanvasGeometryError(Kind kind, std::string payload) : kind_(kind), payload_(std::move(payload)) {
  switch (kind_) {
    case Kind::invalidGeometry:
      // Reads the member because the parameter has already been moved from.
      message_ = "The Chain drawing geometry is invalid for " + payload_ + ".";
      break;
    case Kind::invalidGraph:
      message_ = "The Chain graph is invalid.";
      break;
    case Kind::invalidViewport:
      message_ = "The Chain viewport must have finite positive dimensions.";
      break;
  }
}
