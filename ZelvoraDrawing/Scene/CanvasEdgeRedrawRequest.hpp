#pragma once

#include <cstdint>
#include <string>

// A request to redraw the edges of one node; a new generation is a new request for the same node.
struct CanvasEdgeRedrawRequest {
  std::string nodeID;
  std::uint64_t generation = 0;
  friend bool operator==(const CanvasEdgeRedrawRequest&, const CanvasEdgeRedrawRequest&) = default;
};
