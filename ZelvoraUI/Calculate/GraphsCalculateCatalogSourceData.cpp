// The graph-algorithm catalogue document, compiled in.
#include "Calculate/GraphsCalculateCatalogSourceData.hpp"

namespace zelvora::GraphsCalculateCatalogSourceData {

// The header's extern declaration gives this constant external linkage, which a namespace-scope
// const would otherwise lack. In the raw literal each \n stays a backslash and an n until JSON
// decoding turns it into the line break the graph text needs. Positions, node lists, edge pairs
// and cuts refer to node names, so renaming a node means changing them together. Edge labels go by
// position: maximum-flow has seven for seven edge lines, and an inserted edge needs a label at the
// same place. Card keys must differ across all pages, because drawings are stored by card key
// alone.
const std::string_view catalogJSON = R"json([
  {
    "key": "search",
    "name": "Search & Paths",
    "cards": [
      {
        "key": "traversal",
        "name": "Search",
        "text": "undirected\ncartesian\nnode s -5 0\nnode a -2 2\nnode b -2 -2\nnode c 1 3\nnode d 1 0\nnode i 1 -3\nnode e 4 3\nnode f 4 1\nnode j 4 -2\nedge s a\nedge s b\nedge a c\nedge a d\nedge b d\nedge b i\nedge c e\nedge c f\nedge d f\nedge d j\nedge i j",
        "visitedNodes": [
          "s",
          "a",
          "c",
          "e",
          "f"
        ],
        "highlightedEdges": [
          [
            "s",
            "a"
          ],
          [
            "a",
            "c"
          ],
          [
            "c",
            "e"
          ],
          [
            "c",
            "f"
          ]
        ],
        "walkers": [
          "f"
        ],
        "targets": [
          "j"
        ]
      },
      {
        "key": "shortest-path",
        "name": "Shortest Path",
        "text": "undirected\ncartesian\nnode a -5 2\nnode b -6 -2\nnode c -2 -2\nnode h -4 -1\nnode d 3 2\nnode e 1 -2\nnode f 5 -2\nnode g 3 -1\nedge a b straight\nedge a c straight\nedge b c straight\nedge a h straight\nedge b h straight\nedge c h straight\nedge d e straight\nedge d f straight\nedge e f straight\nedge d g straight\nedge e g straight\nedge f g straight\nedge b d straight\nedge c f straight",
        "positions": {
          "h": {
            "x": -3,
            "y": 0
          },
          "a": {
            "x": -3,
            "y": 2
          },
          "b": {
            "x": -4.732050807568878,
            "y": -0.9999999999999994
          },
          "c": {
            "x": -1.2679491924311233,
            "y": -1.0000000000000009
          },
          "g": {
            "x": 3,
            "y": 0
          },
          "d": {
            "x": 2.9999999999999996,
            "y": -2
          },
          "e": {
            "x": 4.732050807568878,
            "y": 0.9999999999999999
          },
          "f": {
            "x": 1.2679491924311226,
            "y": 0.9999999999999999
          }
        },
        "visitedNodes": [
          "b",
          "d",
          "e"
        ],
        "highlightedEdges": [
          [
            "b",
            "d"
          ],
          [
            "d",
            "e"
          ]
        ]
      }
    ]
  },
  {
    "key": "trees",
    "name": "Trees",
    "cards": [
      {
        "key": "minimum-spanning-tree",
        "name": "Minimum Spanning Tree",
        "text": "undirected\ncartesian\nnode a -4 2\nnode b -1 1\nnode c 2 3\nnode d 4 0\nnode e 1 -2\nnode f -3 -1\nedge a b 1\nedge b c 2\nedge c d 3\nedge c e 4\nedge e f 5\nedge a c 8\nedge b f 9",
        "highlightedEdges": [
          [
            "a",
            "b"
          ],
          [
            "b",
            "c"
          ],
          [
            "c",
            "d"
          ],
          [
            "c",
            "e"
          ],
          [
            "e",
            "f"
          ]
        ],
        "weights": true,
        "contextOpacity": 0.2
      },
      {
        "key": "search-tree-operations",
        "name": "Search Tree Operations",
        "text": "undirected\ncartesian\nnode 1 0 2\nnode 2 -2 0\nnode 3 2 0\nnode 4 -3 -2\nnode 5 -1 -2\nnode 6 1 -2\nnode 7 3 -2\nedge 1 2\nedge 1 3\nedge 2 4\nedge 2 5\nedge 3 6\nedge 3 7",
        "highlightedNodes": [
          "6"
        ],
        "highlightedEdges": [
          [
            "1",
            "3"
          ],
          [
            "3",
            "6"
          ]
        ]
      }
    ]
  },
  {
    "key": "flow-cuts",
    "name": "Flow & Cuts",
    "cards": [
      {
        "key": "maximum-flow",
        "name": "Maximum Flow",
        "text": "directed\ncartesian\nnode s -4 0\nnode a -2 2\nnode b -2 -2\nnode c 2 2\nnode d 2 -2\nnode t 4 0\nedge s a 3\nedge s b 2\nedge a c 4\nedge a d 2\nedge b d 3\nedge c t 3\nedge d t 4",
        "edgeLabels": [
          "3/3",
          "2/2",
          "2/4",
          "1/2",
          "2/3",
          "2/3",
          "3/4"
        ]
      },
      {
        "key": "source-sink-minimum-cut",
        "name": "Source–Sink Minimum Cut",
        "text": "directed\ncartesian\nnode s -4 0\nnode a -2 2\nnode b -2 -2\nnode c 2 2\nnode d 2 -2\nnode t 4 0\nedge s a 3\nedge s b 2\nedge a c 2\nedge a d 1\nedge b d 2\nedge c t 2\nedge d t 3",
        "highlightedNodes": [
          "s",
          "t"
        ],
        "highlightedEdges": [
          [
            "a",
            "c"
          ],
          [
            "a",
            "d"
          ],
          [
            "b",
            "d"
          ]
        ],
        "weights": true,
        "cut": [
          "s",
          "a",
          "b"
        ]
      },
      {
        "key": "global-minimum-cut",
        "name": "Global Minimum Cut",
        "text": "undirected\ncartesian\nnode a -5 2\nnode b -6 -2\nnode c -2 -2\nnode h -4 -1\nnode d 3 2\nnode e 1 -2\nnode f 5 -2\nnode g 3 -1\nedge a b\nedge a c\nedge b c\nedge a h\nedge b h\nedge c h\nedge d e\nedge d f\nedge e f\nedge d g\nedge e g\nedge f g\nedge a d\nedge c e",
        "positions": {
          "h": {
            "x": -3,
            "y": 0
          },
          "a": {
            "x": -3,
            "y": 2
          },
          "b": {
            "x": -4.732050807568878,
            "y": -0.9999999999999994
          },
          "c": {
            "x": -1.2679491924311233,
            "y": -1.0000000000000009
          },
          "g": {
            "x": 3,
            "y": 0
          },
          "d": {
            "x": 3,
            "y": 2
          },
          "e": {
            "x": 1.2679491924311224,
            "y": -0.9999999999999994
          },
          "f": {
            "x": 4.732050807568877,
            "y": -1.0000000000000009
          }
        },
        "highlightedEdges": [
          [
            "a",
            "d"
          ],
          [
            "c",
            "e"
          ]
        ],
        "cut": [
          "a",
          "b",
          "c",
          "h"
        ]
      }
    ]
  },
  {
    "key": "more",
    "name": "More",
    "cards": [
      {
        "key": "topological-sort",
        "name": "Topological Sort",
        "text": "directed\ncartesian\nnode a -3 0\nnode b -1 2\nnode c -1 -2\nnode d 1 0\nnode e 3 0\nedge a b\nedge a c\nedge b d\nedge c d\nedge d e",
        "order": [
          "a",
          "b",
          "c",
          "d",
          "e"
        ]
      },
      {
        "key": "planarity",
        "name": "Planarity",
        "variants": [
          {
            "text": "undirected\npolar 8\nnode a 2 3\nnode b 2 1\nnode c 2 7\nnode d 2 5\nedge a b straight\nedge b c straight\nedge c d straight\nedge d a straight\nedge a c straight\nedge b d straight"
          },
          {
            "text": "undirected\npolar 12\nnode a 2 3\nnode b 2 11\nnode c 0 0\nnode d 2 7\nedge a b straight\nedge b c straight\nedge c d straight\nedge d a straight\nedge a c straight\nedge b d straight"
          }
        ]
      }
    ]
  }
])json";

} // namespace zelvora::GraphsCalculateCatalogSourceData
