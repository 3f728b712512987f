#include <gtest/gtest.h>

#include "Chain/ChainMovedNodeTexts.hpp"
#include "Chain/ChainTextParser.hpp"

namespace {

// The texts made once for a node and written again for each of its places are the graph's own.
TEST(ChainMovedNodeTexts, TheTextsOfEachPlaceAreThoseOfTheWholeGraph) {
  const ChainGraph walk = ChainTextParser::parse(
      "directed\ncartesian\nnode a 0 0\nnode b 2 0\nnode c 0 2\nedge a b 1/2\nedge a a 1/2\nedge b a 1\nedge c a 1");
  // An unknown member holding the node's own JSON: the node's text is found twice.
  const std::string node = walk.nodes[1].jsonValue().jsonText(true);
  const ChainGraph copied = ChainGraph::fromJSONText("{\"aCopy\":" + node + "," + walk.jsonText().substr(1));
  ASSERT_NE(copied.jsonText().find("\"aCopy\":" + node), std::string::npos);
  const struct {
    const char* name;
    ChainGraph graph;
  } cases[] = {
      {"a small walk", walk},
      {"the node's JSON also in an unknown member", copied},
      {"names that are not ASCII, on a polar grid", ChainTextParser::parse("undirected\npolar 6\nnode \"état\" 1 0\nnode \"größe\" 1 2\n"
                                                                           "node 北 2 3\nedge \"état\" \"größe\" 1\nedge 北 \"état\" 1")},
      {"no edges", ChainTextParser::parse("directed\ncartesian\nnode a 0 0\nnode b 2 0")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ChainMovedNodeTexts texts(c.graph, 1);
    EXPECT_TRUE(texts.holds(c.graph, c.graph.nodes[1].id));
    EXPECT_FALSE(texts.holds(c.graph, c.graph.nodes[0].id));
    // Onto a free point, far off, and onto the first node's place, which moves it aside in the
    // chain text.
    for (const auto& [x, y] : {std::pair{0.7, -1.9}, std::pair{1e6 + 0.25, 3.0}, std::pair{c.graph.nodes[0].x, c.graph.nodes[0].y}}) {
      ChainGraph moved = c.graph;
      moved.nodes[1].x = x;
      moved.nodes[1].y = y;
      EXPECT_EQ(texts.jsonText(moved), moved.jsonText()) << x << ", " << y;
      EXPECT_EQ(texts.chainText(moved), moved.chainText()) << x << ", " << y;
    }
  }
}

}  // namespace
