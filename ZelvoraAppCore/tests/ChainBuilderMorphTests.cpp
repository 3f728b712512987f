/*
 * Checks two timed animations used by the chain builders. ChainBuilderCubeMorph stores a diagram
 * for each cube dimension and derives the frame for a given time by moving vertices and growing
 * edges between neighbouring dimensions. ChainBuilderRandomMorph turns a time and a resting level
 * into a level between 0 and 1, and draws that resting level from a caller's number source. Both
 * work from time passed in, so frames can be checked at chosen instants without a clock.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Learning/RecordJSON.hpp"
#include "Tools/ChainBuilderCubeMorph.hpp"
#include "Tools/ChainBuilderRandomMorph.hpp"

namespace zelvora::chain_builder_morph_tests {
namespace {

using Frame = ChainBuilderCubeMorph::Frame;
using Vertex = ChainBuilderCubeMorph::Vertex;
using Edge = ChainBuilderCubeMorph::Edge;

// Built on first use and shared by the tests, which only read it.
const ChainBuilderCubeMorph& morph() {
  static const ChainBuilderCubeMorph shared;
  return shared;
}

// The result refers into the frame, so the frame must outlive it. A missing coordinate throws,
// which fails the test with the coordinate named.
const Vertex& vertex(const Frame& frame, const std::string& coordinate) {
  for (const Vertex& vertex : frame.vertices)
    if (vertex.coordinate == coordinate) return vertex;
  throw std::out_of_range("no vertex " + coordinate);
}

TEST(ChainBuilderCubeMorph, StoredFramesFitTheBox) {
  const Frame& line = morph().diagrams().at(1);
  EXPECT_EQ(line, (Frame{1, 1, {{"0", 52, 60}, {"1", 148, 60}}, {{"0", "1", std::nullopt}}}));
  const Frame& square = morph().diagrams().at(2);
  // The first digit sets x (0 is 52, 1 is 148) and the second sets y (0 is 108, 1 is 12).
  const std::pair<const char*, std::pair<double, double>> squareCorners[] = {
      {"00", {52, 108}}, {"01", {52, 12}}, {"10", {148, 108}}, {"11", {148, 12}}};
  for (const auto& [coordinate, place] : squareCorners) {
    EXPECT_NEAR(vertex(square, coordinate).x, place.first, 1e-9) << coordinate;
    EXPECT_NEAR(vertex(square, coordinate).y, place.second, 1e-9) << coordinate;
  }
  for (std::int64_t dimension = 1; dimension <= 4; ++dimension) {
    const Frame& frame = morph().diagrams().at(dimension);
    EXPECT_EQ(frame.dimension, dimension);
    EXPECT_EQ(frame.vertices.size(), std::size_t{1} << dimension);
    // Each of the 2^d vertices has d edges, and each edge is shared by two: d = 3 gives 8 vertices
    // and 3 * 4 = 12 edges.
    EXPECT_EQ(frame.edges.size(), static_cast<std::size_t>(dimension) << (dimension - 1));  // once each, no loops
    for (const Vertex& v : frame.vertices) {
      EXPECT_EQ(v.coordinate.size(), static_cast<std::size_t>(dimension));
      EXPECT_TRUE(v.x >= 12 - 1e-9 && v.x <= 188 + 1e-9 && v.y >= 12 - 1e-9 && v.y <= 108 + 1e-9)
          << v.coordinate << " at " << v.x << ", " << v.y;
    }
    // Strict order of the end names rules out loops and the same edge stored backwards.
    for (const Edge& edge : frame.edges) EXPECT_LT(edge.from, edge.to);
  }
  EXPECT_EQ(morph().staticFrame(), morph().diagrams().at(3));
  EXPECT_DOUBLE_EQ(ChainBuilderCubeMorph::cycleDuration(), 37.5);
}

TEST(ChainBuilderCubeMorph, FramesAlongTheCycle) {
  // Hold phases show their stored frame unchanged.
  const std::pair<double, std::int64_t> holds[] = {{0, 1}, {1.49, 1}, {37.5, 1}, {-3, 1}, {6, 2}, {16.5, 4}, {27, 3}, {75.5, 1}};
  for (const auto& [time, dimension] : holds) EXPECT_EQ(morph().frame(time), morph().diagrams().at(dimension)) << time;

  struct Case {
    double time;
    std::int64_t dimension;
    double connection;
    const char* coordinate;
    double x, y;
  };
  const Case cases[] = {
      {2.5, 2, 0, "01", 52, 36},   // vertices halfway out of "0"
      {3.5, 2, 0, "01", 52, 12},   // vertices in place, joining edges not yet grown
      {4.5, 2, 0.5, "01", 52, 12},
      {4.5, 2, 0.5, "00", 52, 108},
      {2.5 + 37.5, 2, 0, "01", 52, 36},
      {23.5, 4, 0.5, "0000", vertex(morph().diagrams().at(4), "0000").x, vertex(morph().diagrams().at(4), "0000").y},
      {36.5, 2, 0, "11", 148, 36},  // shrinking back into the 1-cube
  };
  for (const Case& c : cases) {
    const Frame frame = morph().frame(c.time);
    EXPECT_EQ(frame.dimension, c.dimension) << c.time;
    EXPECT_NEAR(frame.connection, c.connection, 1e-12) << c.time;
    EXPECT_NEAR(vertex(frame, c.coordinate).x, c.x, 1e-9) << c.time;
    EXPECT_NEAR(vertex(frame, c.coordinate).y, c.y, 1e-9) << c.time;
    // The full edge list is present even while connection is 0; only the drawn growth changes, not
    // the count.
    EXPECT_EQ(frame.edges.size(), morph().diagrams().at(c.dimension).edges.size());
  }

  const Frame growing = morph().frame(2.5);
  // True marks edges that join the two copies of the smaller cube, whose ends differ in the last
  // digit. The false ones are the copies of the 1-cube's own edge.
  EXPECT_EQ(growing.edges, (std::vector<Edge>{{"00", "10", false}, {"00", "01", true}, {"10", "11", true}, {"01", "11", false}}));
}

TEST(ChainBuilderCubeMorph, JSONForm) {
  // An unset connecting is left out when writing, and both a missing key and null are accepted as
  // unset where they are optional; the missing y below is an error.
  EXPECT_EQ(RecordJSON::encode(Edge{"0", "1", std::nullopt}), R"({"from":"0","to":"1"})");
  EXPECT_EQ(RecordJSON::decode<Edge>(R"({"from":"0","to":"1","connecting":null})"), (Edge{"0", "1", std::nullopt}));
  EXPECT_EQ(RecordJSON::encode(Frame{1, 0.5, {{"0", 52, 60}}, {{"0", "1", true}}}),
            R"({"dimension":1,"connection":0.5,"vertices":[{"coordinate":"0","x":52,"y":60}],)"
            R"("edges":[{"from":"0","to":"1","connecting":true}]})");
  // Time 3 is in the middle of a move, so coordinates that are not stored corners must survive the
  // round trip exactly.
  const Frame frame = morph().frame(3);
  EXPECT_EQ(RecordJSON::decode<Frame>(RecordJSON::encode(frame)), frame);
  EXPECT_THROW(RecordJSON::decode<Vertex>(R"({"coordinate":"0","x":52})"), EngineJSON::DecodingError);
}

TEST(ChainBuilderRandomMorph, LevelOverTheCycle) {
  // The level climbs to 1 at 8, falls to the resting 0.6 at 11, holds until 21 and is back to 0 at
  // 27. At 9.5, midway through the first fall, it is (1 + 0.6) / 2 = 0.8.
  const std::pair<double, double> levels[] = {{0, 0},    {4, 0.5},  {8, 1},    {9.5, 0.8}, {11, 0.6},
                                              {15, 0.6}, {20.99, 0.6}, {21, 0.6}, {24, 0.3}, {27, 0}};
  for (const auto& [time, level] : levels) EXPECT_NEAR(ChainBuilderRandomMorph::level(time, 0.6), level, 1e-12) << time;
  EXPECT_NEAR(ChainBuilderRandomMorph::level(9.5, 0), 0.5, 1e-12);
}

TEST(ChainBuilderRandomMorph, RestingLevelsStayWithinTheUnitInterval) {
  // 0.999 with cos 1 lands far above 1 and is drawn again; 0.5 with a quarter turn lands on the mean.
  std::vector<double> script{0.999, 0, 0.5, 0.25};
  std::size_t drawn = 0;
  EXPECT_NEAR(ChainBuilderRandomMorph::sampleResting([&] { return script[drawn++]; }), ChainBuilderRandomMorph::restingMean,
              1e-12);
  // Two numbers per attempt, and one attempt rejected, makes four.
  EXPECT_EQ(drawn, 4u);

  // Every pair of a grid over [0, 1), taken in turn.
  std::size_t step = 0;
  // Capturing step by reference keeps the sweep moving on from one sample to the next.
  const auto sweep = [&step] {
    const std::size_t pair = step / 2;
    const double value = step % 2 == 0 ? static_cast<double>(pair % 97) / 97 : static_cast<double>((pair / 97) % 89) / 89;
    ++step;
    // step has already advanced here, so step % 4 == 0 means the second number of every other
    // pair. Pair 1 uses steps 2 and 3, and its second value of 0/89 becomes 0.999999, which adds
    // near-full turns to the grid.
    return value == 0 && step % 4 == 0 ? 0.999999 : value;
  };
  for (int sample = 0; sample < 5000; ++sample) {
    const double resting = ChainBuilderRandomMorph::sampleResting(sweep);
    ASSERT_TRUE(resting >= 0 && resting <= 1) << resting;
  }
}

} // namespace
} // namespace zelvora::chain_builder_morph_tests
