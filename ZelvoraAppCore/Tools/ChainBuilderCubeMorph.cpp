/*
 * Draws cubes of one to four dimensions that grow into each other and shrink back in an endless
 * cycle. The constructor builds one still frame per dimension from the hypercube chain; frame
 * finds the phase for a time and returns either a still frame or the mix that morphFrame makes of
 * two neighbouring ones. Vertices are matched across dimensions by their coordinate, whose last
 * character is dropped to find the parent in the smaller cube.
 */
#include "Tools/ChainBuilderCubeMorph.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <unordered_map>

#include "Chain/ChainBuilders.hpp"
#include "Tools/SystemRandomUnit.hpp"

namespace zelvora {

namespace {

constexpr double boxWidth = 200;
constexpr double boxHeight = 120;
// Leaves a margin of 12 on each side of the box: (200 - 176) / 2 across and (120 - 96) / 2 down.
constexpr double drawingWidth = 176;
constexpr double drawingHeight = 96;
// No picture is drawn larger than this, however small its cube.
constexpr double smallestSpan = 160;

struct Point {
  double x = 0;
  double y = 0;
};

// The cube's own layout for four dimensions; below that, each coordinate that holds "1" moves
// the point along its own axis: right, up, and up to the right for depth.
Point rawPosition(const ChainNode& node, std::int64_t dimension) {
  if (dimension == 4) return {node.x * 40, node.y * -40};
  constexpr Point directions[] = {{160, 0}, {0, -160}, {65, -55}};
  Point point;
  // For "101" the first and third steps add up to (160 + 65, 0 - 55) = (225, -55).
  for (std::size_t position = 0; position < node.name.size() && position < std::size(directions); ++position) {
    if (node.name[position] != '1') continue;
    point.x += directions[position].x;
    point.y += directions[position].y;
  }
  return point;
}

std::string parentCoordinate(const std::string& coordinate) {
  return coordinate.empty() ? coordinate : coordinate.substr(0, coordinate.size() - 1);
}

} // namespace

ChainBuilderCubeMorph::Vertex ChainBuilderCubeMorph::Vertex::readJSON(const RecordJSON::ObjectReader& reader) {
  return {reader.required<std::string>("coordinate"), reader.required<double>("x"), reader.required<double>("y")};
}

void ChainBuilderCubeMorph::Vertex::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("coordinate", coordinate);
  writer.field("x", x);
  writer.field("y", y);
}

ChainBuilderCubeMorph::Edge ChainBuilderCubeMorph::Edge::readJSON(const RecordJSON::ObjectReader& reader) {
  return {reader.required<std::string>("from"), reader.required<std::string>("to"), reader.optional<bool>("connecting")};
}

void ChainBuilderCubeMorph::Edge::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("from", from);
  writer.field("to", to);
  writer.optionalField("connecting", connecting);
}

ChainBuilderCubeMorph::Frame ChainBuilderCubeMorph::Frame::readJSON(const RecordJSON::ObjectReader& reader) {
  return {reader.required<std::int64_t>("dimension"), reader.required<double>("connection"),
          reader.required<std::vector<Vertex>>("vertices"), reader.required<std::vector<Edge>>("edges")};
}

void ChainBuilderCubeMorph::Frame::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("dimension", dimension);
  writer.field("connection", connection);
  writer.field("vertices", vertices);
  writer.field("edges", edges);
}

// A reverse phase names the smaller cube, so {morphReverse, 3} shrinks four dimensions to three.
// The last phase ends on the cube the first one holds, which lets the cycle repeat without a jump.
// Morphs last 4.0 because morphFrame counts on 0 to 4 seconds.
const std::array<ChainBuilderCubeMorph::Phase, 12>& ChainBuilderCubeMorph::phases() {
  using enum Phase::Kind;
  static const std::array<Phase, 12> table{{
      {hold, 1, 1.5},
      {morphForward, 1, 4.0},
      {hold, 2, 1.5},
      {morphForward, 2, 4.0},
      {hold, 3, 1.5},
      {morphForward, 3, 4.0},
      {hold, 4, 6.0},
      {morphReverse, 3, 4.0},
      {hold, 3, 1.5},
      {morphReverse, 2, 4.0},
      {hold, 2, 1.5},
      {morphReverse, 1, 4.0},
  }};
  return table;
}

// Summed once: five holds of 1.5, one of 6 and six morphs of 4 make 37.5 seconds.
double ChainBuilderCubeMorph::cycleDuration() {
  static const double duration = std::accumulate(phases().begin(), phases().end(), 0.0,
                                                 [](double sum, const Phase& phase) { return sum + phase.duration; });
  return duration;
}

double ChainBuilderCubeMorph::ease(double x) { return (1 - std::cos(std::numbers::pi * x)) / 2; }

ChainBuilderCubeMorph::ChainBuilderCubeMorph() {
  for (std::int64_t dimension = 1; dimension <= 4; ++dimension) diagrams_.emplace(dimension, storedFrame(dimension));
}

ChainBuilderCubeMorph::Frame ChainBuilderCubeMorph::storedFrame(std::int64_t dimension) {
  ChainObject parameters;
  parameters.set("n", ChainValue::string(std::to_string(dimension)));
  const ::ChainGraph graph = ChainBuilders::build("hypercube", ChainValue::object(std::move(parameters)), &systemRandomUnit).graph;

  std::unordered_map<std::string, std::string> names;
  std::vector<Point> positions;
  for (const ChainNode& node : graph.nodes) {
    names.emplace(node.id, node.name);
    positions.push_back(rawPosition(node, dimension));
  }
  Frame frame{dimension, 1, {}, {}};
  // The minimum and maximum of an empty list are undefined, so it must not get there.
  if (!positions.empty()) {
    const auto [left, right] = std::ranges::minmax(positions, {}, &Point::x);
    const auto [top, bottom] = std::ranges::minmax(positions, {}, &Point::y);
    const double width = right.x - left.x;
    const double height = bottom.y - top.y;
    const double centreX = (left.x + right.x) / 2;
    const double centreY = (top.y + bottom.y) / 2;
    // The tighter direction sets the scale for both, so shapes keep their proportions. A square of
    // 160 by 160 gets min(1.1, 0.6) = 0.6, and smallestSpan also keeps a flat one-dimensional cube
    // from dividing by zero.
    const double scale =
        std::min(drawingWidth / std::max(width, smallestSpan), drawingHeight / std::max(height, smallestSpan));
    for (std::size_t index = 0; index < positions.size(); ++index)
      frame.vertices.push_back({graph.nodes[index].name, scale * (positions[index].x - centreX) + boxWidth / 2,
                                scale * (positions[index].y - centreY) + boxHeight / 2});
  }
  // Each undirected edge once, self-loops dropped.
  for (const ChainEdge& edge : graph.edges) {
    const auto from = names.find(edge.from);
    const auto to = names.find(edge.to);
    // Of "00" to "01" and its reverse only the first has the smaller name in front and is kept;
    // edges with an unknown end are skipped.
    if (from == names.end() || to == names.end() || !(from->second < to->second)) continue;
    frame.edges.push_back({from->second, to->second, std::nullopt});
  }
  return frame;
}

// Walks the phases with what is left of the time. At 10 seconds, 10 - 1.5 - 4 - 1.5 leaves 3 in
// the fourth phase, so the square is 3 seconds into becoming a cube. The last phase takes whatever
// remains, so the index stays in the table.
ChainBuilderCubeMorph::Frame ChainBuilderCubeMorph::frame(double time) const {
  const double local = std::fmod(time, cycleDuration());
  std::size_t index = 0;
  double remaining = local;
  if (local >= phases()[0].duration) {
    remaining -= phases()[0].duration;
    index = 1;
    while (index + 1 < phases().size() && remaining >= phases()[index].duration) remaining -= phases()[index++].duration;
  }
  const Phase& phase = phases()[index];
  switch (phase.kind) {
  case Phase::Kind::hold:
    return diagrams_.at(phase.dimension);
  case Phase::Kind::morphForward:
    return morphFrame(phase.dimension, remaining);
  case Phase::Kind::morphReverse:
    // Plays the forward morph backwards: 1 second in shows the state at 3.
    return morphFrame(phase.dimension, phase.duration - remaining);
  }
  return diagrams_.at(phase.dimension);
}

// `grown` runs from 0 to 4 seconds while the cube of `dimension` grows into the next: its
// vertices move out during the first two, the joining edges grow in during the last two.
ChainBuilderCubeMorph::Frame ChainBuilderCubeMorph::morphFrame(std::int64_t dimension, double grown) const {
  const double moved = ease(std::min(grown / 2, 1.0));
  const double joined = ease(std::clamp((grown - 2) / 2, 0.0, 1.0));
  const Frame& smaller = diagrams_.at(dimension);
  const Frame& larger = diagrams_.at(dimension + 1);
  std::unordered_map<std::string, const Vertex*> parents;
  for (const Vertex& vertex : smaller.vertices) parents.emplace(vertex.coordinate, &vertex);

  Frame frame{dimension + 1, joined, {}, {}};
  for (const Vertex& vertex : larger.vertices) {
    // Both children of a vertex start on top of it, so the first frame looks like the smaller
    // cube; a coordinate without a parent throws.
    const Vertex& parent = *parents.at(parentCoordinate(vertex.coordinate));
    frame.vertices.push_back({vertex.coordinate, parent.x + (vertex.x - parent.x) * moved,
                              parent.y + (vertex.y - parent.y) * moved});
  }
  // Edges along the new dimension join children of one parent: "010" and "011" share "01" and are
  // connecting, "010" and "110" are not.
  for (const Edge& edge : larger.edges)
    frame.edges.push_back({edge.from, edge.to, parentCoordinate(edge.from) == parentCoordinate(edge.to)});
  return frame;
}

} // namespace zelvora
