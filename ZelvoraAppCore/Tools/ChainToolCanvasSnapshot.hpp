#pragma once
// The fields of a chain's canvas snapshot that the state label entry and the inspector read,
// named and ordered as the canvas snapshot names them. Once the snapshot itself is part of the
// chain core, this header becomes `using ChainToolCanvasSnapshot = ChainCanvasSnapshot;`.

#include <string>
#include <vector>

namespace zelvora {

struct ChainToolCanvasSnapshot {
  struct Node {
    std::string id;
    std::string name;
    double x = 0;
    double y = 0;
    bool uniform = false;
    double fontSize = 0;
    friend bool operator==(const Node&, const Node&) = default;
  };

  // The chain graph as JSON text, with its "edges" array.
  std::string graphJSON;
  // "cartesian" or "polar".
  std::string grid;
  // "right" or "up".
  std::string polarAxis;
  std::vector<Node> nodes;

  friend bool operator==(const ChainToolCanvasSnapshot&, const ChainToolCanvasSnapshot&) = default;
};

} // namespace zelvora
