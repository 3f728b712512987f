#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The animated cube illustration of the chain builder: the cubes of dimension 1 to 4, drawn in a
// 200 by 120 box, each splitting into two copies that are joined into the next cube and merging
// back again, over a cycle of 37.5 seconds.
class ChainBuilderCubeMorph {
public:
  struct Vertex {
    // One "0" or "1" per dimension.
    std::string coordinate;
    double x = 0;
    double y = 0;

    static Vertex readJSON(const RecordJSON::ObjectReader& reader);
    void writeJSON(RecordJSON::ObjectWriter& writer) const;
    friend bool operator==(const Vertex&, const Vertex&) = default;
  };

  // One undirected edge; `from` sorts before `to`.
  struct Edge {
    std::string from;
    std::string to;
    // In morph frames: whether the edge joins the two copies of the smaller cube.
    std::optional<bool> connecting;

    static Edge readJSON(const RecordJSON::ObjectReader& reader);
    void writeJSON(RecordJSON::ObjectWriter& writer) const;
    friend bool operator==(const Edge&, const Edge&) = default;
  };

  struct Frame {
    std::int64_t dimension = 0;
    // How far the joining edges have grown in, from 0 to 1; 1 in the stored frames.
    double connection = 1;
    std::vector<Vertex> vertices;
    std::vector<Edge> edges;

    static Frame readJSON(const RecordJSON::ObjectReader& reader);
    void writeJSON(RecordJSON::ObjectWriter& writer) const;
    friend bool operator==(const Frame&, const Frame&) = default;
  };

  // A phase of the cycle holds the cube of `dimension`, or morphs between the cubes of
  // `dimension` and `dimension` + 1, growing (forward) or shrinking (reverse).
  struct Phase {
    enum class Kind { hold, morphForward, morphReverse };
    Kind kind = Kind::hold;
    std::int64_t dimension = 1;
    double duration = 0;
  };

  // The twelve phases, in the order they run.
  static const std::array<Phase, 12>& phases();
  // The phases' durations added up: 37.5 seconds.
  static double cycleDuration();
  // (1 - cos(pi x)) / 2: from 0 to 1 with a flat start and end.
  static double ease(double x);

  // Builds the cubes of dimension 1 to 4 with the preset builder; throws its error.
  ChainBuilderCubeMorph();

  // Dimension -> its stored frame.
  const std::map<std::int64_t, Frame>& diagrams() const { return diagrams_; }
  // The picture at a time in seconds; times before 0 show the 1-cube.
  Frame frame(double time) const;
  // The stored 3-cube.
  const Frame& staticFrame() const { return diagrams_.at(3); }

private:
  static Frame storedFrame(std::int64_t dimension);
  Frame morphFrame(std::int64_t dimension, double grown) const;

  std::map<std::int64_t, Frame> diagrams_;
};

} // namespace zelvora
