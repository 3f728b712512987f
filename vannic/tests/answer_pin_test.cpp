// Whole response lines pinned by their SHA-256 digests: seeded graphs of every operation
// family, answered in process, by the request loop of the real program and by its worker mode.
// A change to how runs are computed, traced or written must leave every byte as it was.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "exact.hpp"
#include "graph.hpp"
#include "support.hpp"
#include "worker_api/worker_api.hpp"

namespace Vannic::answer_pin_test {
namespace {

// Returns the digest as lower-case hexadecimal, the form of the pinned strings: 32 bytes become 64
// characters.
std::string sha256(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The buffer has room for the longest digest OpenSSL offers; length receives the number of bytes
  // really written, and only those are converted below.
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  // The high half of the byte comes first, so 0x3e becomes "3e".
  for (unsigned int i = 0; i < length; ++i) out += {hex[digest[i] >> 4], hex[digest[i] & 15]};
  return out;
}

// SplitMix64: the same graphs on every platform.
struct Rng {
  std::uint64_t state;
  std::uint64_t next() {
    // Unsigned addition wraps modulo 2^64, so overflow here is well defined and part of the
    // sequence.
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1; n must be positive, since zero would divide by zero. A call moves the
  // generator on, so adding or removing one changes the values drawn after it and with them the
  // pinned digests.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// The ranges drawn in random_graph: small is 1 to 3, signed_small is -1 to 5, fractional is 0 to 8
// over 1 to 4, and huge is a digit from 1 to 9 with 21 zeros after it, over 1 to 4.
enum class Weights { small, fractional, signed_small, huge, word_edges };

// n vertices named from a four-letter alphabet (so names repeat and tie-breaks matter), m edges
// between random ends, self-loops and parallel edges included; when `connected`, the first n − 1
// edges join each vertex to an earlier one.
std::string random_graph(const char* mode, int n, int m, std::uint64_t seed, Weights weights, bool connected = false) {
  Rng rng{seed};
  std::vector<Support::Node> nodes;
  std::vector<Support::Edge> edges;
  // Ids are unique, v0, v1 and so on; only the names, single letters from a to d, repeat.
  for (int i = 0; i < n; ++i) nodes.push_back({"v" + std::to_string(i), std::string(1, static_cast<char>('a' + rng.below(4)))});
  for (int e = 0; e < m; ++e) {
    // With n = 5 the edges 0 to 3 are tree edges and the rest are free. The graph is connected
    // only if m is at least n - 1.
    const bool tree = connected && e + 1 < n;
    // Tree edge e joins vertex e + 1 to one of 0 to e: edge 2 joins v3 to v0, v1 or v2. A free
    // edge draws both ends from the full range, a before b.
    const int a = tree ? e + 1 : rng.below(n), b = rng.below(tree ? e + 1 : n);
    std::string w;
    switch (weights) {
      case Weights::small: w = std::to_string(1 + rng.below(3)); break;
      // Fractions are not reduced, so weights such as 2/4 or 0/3 occur and the reader of weights
      // has to cope with them.
      case Weights::fractional: w = std::to_string(rng.below(9)) + "/" + std::to_string(1 + rng.below(4)); break;
      // Only the value 0 of the draw gives -1, so about one edge in seven is negative.
      case Weights::signed_small: w = std::to_string(rng.below(7) - 1); break;
      case Weights::huge: w = std::to_string(1 + rng.below(9)) + std::string(21, '0') + "/" + std::to_string(1 + rng.below(4)); break;
      // Near the edges of machine words: sums, numerators and denominators that overflow them.
      case Weights::word_edges: {
        // Two edges of the first weight already sum to 9223372036854775808, one more than the
        // largest signed 64-bit number, which is in the list itself.
        const char* word_edges[] = {"4611686018427387904", "4611686018427387903/3", "1/3037000493", "1/3037000453",
                                    "9223372036854775807", "5000000000000000000000/7", "0", "3/2"};
        // The bound must equal the number of entries above.
        w = word_edges[rng.below(8)];
        break;
      }
    }
    // The edge id comes from the counter, so parallel edges remain distinguishable.
    edges.push_back({"e" + std::to_string(e), "v" + std::to_string(a), "v" + std::to_string(b), w});
  }
  return Support::graph(mode, nodes, edges);
}

// A side × side grid, undirected, planar.
std::string grid(int side) {
  std::vector<Support::Node> nodes;
  std::vector<Support::Edge> edges;
  // Numbers the cells row by row: with side 3, row 1 and column 2 give g5.
  auto id = [&](int r, int c) { return "g" + std::to_string(r * side + c); };
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      nodes.push_back({id(r, c)});
      // An edge is named after its left or upper cell: in a grid of side 3, hg0 joins g0 to g1 and
      // vg0 joins g0 to g3. The untangle case spells out these ids, so the naming cannot change
      // alone. The two bounds tests keep edges inside the grid, which gives 2 * side * (side - 1)
      // of them, 12 for side 3 and 40 for side 5.
      if (c + 1 < side) edges.push_back({"h" + id(r, c), id(r, c), id(r, c + 1), "1"});
      if (r + 1 < side) edges.push_back({"v" + id(r, c), id(r, c), id(r + 1, c), "2"});
    }
  }
  return Support::graph("undirected", nodes, edges);
}

// Left vertices l0…, right vertices r0…, random edges between the sides.
std::string bipartite(int side, int m, std::uint64_t seed) {
  // The ends always carry different prefixes, so self-loops cannot occur, while parallel edges
  // can.
  Rng rng{seed};
  std::vector<Support::Node> nodes;
  std::vector<Support::Edge> edges;
  for (int i = 0; i < side; ++i) nodes.push_back({"l" + std::to_string(i)});
  for (int i = 0; i < side; ++i) nodes.push_back({"r" + std::to_string(i)});
  // The initializers in braces are evaluated left to right, so the left end is drawn before the
  // right one.
  for (int e = 0; e < m; ++e)
    edges.push_back({"e" + std::to_string(e), "l" + std::to_string(rng.below(side)), "r" + std::to_string(rng.below(side)), "1"});
  return Support::graph("undirected", nodes, edges);
}

// Edges only from lower to higher positions: acyclic.
std::string dag(int n, int m, std::uint64_t seed) {
  Rng rng{seed};
  std::vector<Support::Node> nodes;
  std::vector<Support::Edge> edges;
  // Three letters for many vertices, so names repeat here as well.
  for (int i = 0; i < n; ++i) nodes.push_back({"v" + std::to_string(i), std::string(1, static_cast<char>('a' + rng.below(3)))});
  for (int e = 0; e < m; ++e) {
    // a stops at n - 2 so that a higher vertex is left for b. With n = 30 and a = 28 the second
    // draw is below(1), which is 0, and b is 29. n must be at least 2.
    const int a = rng.below(n - 1), b = a + 1 + rng.below(n - 1 - a);
    edges.push_back({"e" + std::to_string(e), "v" + std::to_string(a), "v" + std::to_string(b), "1"});
  }
  return Support::graph("directed", nodes, edges);
}

// Builds a JSON array of ids: prefix r and count 3 give ["r0","r1","r2"], and count 0 gives [].
// The prefix and count have to match the vertices that bipartite creates.
std::string ids(const char* prefix, int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) out += std::string(i ? "," : "") + "\"" + prefix + std::to_string(i) + "\"";
  return out + "]";
}

// Zero is a consistent estimate wherever weights are not negative. n must be the graph's vertex
// count, because A* refuses both a missing estimate and one for an unknown vertex.
std::string zero_heuristics(int n) {
  std::string out = R"("heuristics":[)";
  for (int i = 0; i < n; ++i) out += std::string(i ? "," : "") + R"({"vertexId":"v)" + std::to_string(i) + R"(","estimate":"0"})";
  return out + "]";
}

// Consistent A* estimates on an undirected graph whose weights are all at least `unit`: each
// vertex's number of edges to the target times `unit` (zero where the target is out of reach).
std::string hop_heuristics(const std::string& graph, int target, const Exact::t& unit) {
  // Reads the same text that goes into the request, so vertex positions here agree with the ids
  // there; target is such a position, not an id.
  Json::Document d;
  d.Parse(graph.c_str());
  const Graph::t g = Graph::of_json(d);
  // -1 means not reached yet and also serves as the visited mark of the breadth-first search
  // below.
  std::vector<int> hops(static_cast<std::size_t>(g.vertex_count()), -1);
  std::vector<int> queue{target};
  hops[static_cast<std::size_t>(target)] = 0;
  // Goes by index because the queue grows inside the loop, which could invalidate iterators.
  // Nothing is removed, so the vertices stay in order of their distance.
  for (std::size_t i = 0; i < queue.size(); ++i)
    for (const Graph::Adjacency& a : g.outgoing(queue[i]))
      if (hops[static_cast<std::size_t>(a.neighbour)] < 0) {
        hops[static_cast<std::size_t>(a.neighbour)] = hops[static_cast<std::size_t>(queue[i])] + 1;
        queue.push_back(a.neighbour);
      }
  std::string out = R"("heuristics":[)";
  for (int v = 0; v < g.vertex_count(); ++v) {
    // max turns the -1 of an unreached vertex into 0. The ends of an edge differ by at most one
    // hop, so their estimates differ by at most one unit, which is no more than the weight. Two
    // hops with a unit of 3/4 give 3/2.
    const Exact::t estimate = unit * std::max(0, hops[static_cast<std::size_t>(v)]);
    out += std::string(v ? "," : "") + R"({"vertexId":")" + g.vertex_id(v) + R"(","estimate":")" + Exact::to_string(estimate) + "\"}";
  }
  return out + "]";
}

// members is the JSON text that follows the operation in the request, and digest is that of the
// response line without its newline.
struct Case {
  const char* operation;
  std::string members;
  const char* digest;
};

// The order matters: WorkerMode picks cases by index, so a case inserted before index 45 shifts
// its choices, while one added at the end does not.
std::vector<Case> cases() {
  const std::string d30 = R"("graph":)" + random_graph("directed", 30, 90, 1, Weights::small);
  // One A* case rebuilds this graph from the same arguments to compute its estimates, because the
  // text here already begins with the member name. Size, edge count and seed must be changed in
  // both places.
  const std::string u30 = R"("graph":)" + random_graph("undirected", 30, 70, 2, Weights::small);
  const std::string df = R"("graph":)" + random_graph("directed", 25, 80, 3, Weights::fractional);
  const std::string uf = R"("graph":)" + random_graph("undirected", 25, 60, 4, Weights::fractional);
  // Negative weights are in range here. Bellman-Ford and Floyd-Warshall get this graph, and a
  // later Dijkstra case pins its refusal.
  const std::string ds = R"("graph":)" + random_graph("directed", 12, 30, 5, Weights::signed_small);
  const std::string d12 = R"("graph":)" + random_graph("directed", 12, 40, 6, Weights::small);
  // Four flow cases besides Edmonds-Karp's first share this network, so the algorithms are pinned
  // on the same input; their digests still differ because the response covers more than the flow
  // value.
  const std::string flow_a = R"("graph":)" + random_graph("directed", 25, 90, 7, Weights::fractional) + R"(,"sourceId":"v0","sinkId":"v24")";
  const std::string flow_b = R"("graph":)" + random_graph("directed", 40, 200, 8, Weights::small) + R"(,"sourceId":"v1","sinkId":"v2")";
  const std::string nonplanar = R"("graph":)" + random_graph("undirected", 10, 26, 9, Weights::small);
  const std::string sparse_nonplanar = R"("graph":)" + random_graph("undirected", 14, 30, 10, Weights::small);
  // 25 vertices and 40 edges, planar by construction, used for the checks that succeed and for
  // listing faces.
  const std::string planar = R"("graph":)" + grid(5);
  // Only 45 random edges for 40 vertices, and nothing forces the graph to be connected, so the
  // spanning tree and bridge cases meet a sparse graph.
  const std::string u40 = R"("graph":)" + random_graph("undirected", 40, 45, 11, Weights::small);
  // Some inputs are written by hand. The outer face for planarity.untangle walks the rim of the 3
  // by 3 grid, from g0 down to g6, across to g8, up to g2 and back. The drawing for
  // planarity.untangle-fixed is a four-cycle in which ab and cd cross at (5, 5). The red-black
  // insert puts 15 under the red node 10, which forces a repair. After an intended change of
  // output the affected digests have to be replaced here.
  return {
      {"properties.analyze", d30, "3e243b207db151a0fab924fdc073456e0451395b0397b6823da7850c8e3a309e"},
      {"properties.analyze", u30, "8755f4d673409a963355f4dfd11624bd2f300d4b31fbd433cf6e2638101013c6"},
      {"traversal.bfs", d30 + R"(,"mode":"traversal","startId":"v0")", "41e05ec3641957f7cb5acc090512d4235bbeff7370eac81c5b0a6f92f3e4111a"},
      {"traversal.bfs", u30 + R"(,"mode":"search","targetId":"v7","startId":"v3")", "0f21a9424740e9801252b521d0b9374d757c8da21d1c30f01495d4b8b9163ffb"},
      {"traversal.dfs", d30 + R"(,"mode":"traversal","startId":"v0")", "eacf1455a4aca3a5399cb70dc50191dfbca68c3bf7618173737bfcb3a325d04d"},
      {"traversal.dfs", u30 + R"(,"mode":"search","targetId":"v7","startId":"v3")", "6469fe73869fb7e7c346e19bb149d3ece262bb037a012f440627017d8a4b8671"},
      {"shortest-path.dijkstra", d30 + R"(,"mode":"traversal","startId":"v0")", "6b9768118ca8269883ce37462f43ca2ab91a5e596a4a41b7fc9070b5264c11a0"},
      {"shortest-path.dijkstra", uf + R"(,"mode":"search","targetId":"v9","startId":"v1")", "b94b157ea9519512bb766f1b5ec9f47669aa90e10baacc0bc78214468d061959"},
      {"shortest-path.dijkstra", df + R"(,"mode":"traversal","startId":"v2")", "471fadc9f2ec2ecc2e92ee1c7c4906fcabc45e5d3544261f361599ce785d8b63"},
      {"shortest-path.bellman-ford", df + R"(,"mode":"traversal","startId":"v0")", "bb4964d64dc25765d09f7491da1da724dff24e2800fbc4c36b7f6f7ceb8838c8"},
      {"shortest-path.bellman-ford", ds + R"(,"mode":"traversal","startId":"v0")", "3f8f2f6c942bff96dbb2a4da11ad9a241dd56ae173912e6efbee82c1a400cb88"},
      {"shortest-path.bellman-ford", d30 + R"(,"mode":"search","targetId":"v5","startId":"v0")", "d6367172ee9333a3b9a0aba3d548346e2f96a394b70134b71e0dd7844a115bde"},
      {"shortest-path.a-star", d30 + "," + zero_heuristics(30) + R"(,"targetId":"v5","startId":"v0")", "d565fb6e001aba4a2a624fe2df93f879fd1414f50ed4011ef388669fe07be2e1"},
      {"shortest-path.floyd-warshall", d12, "53b2dfa081c7846a777d1c57a349c616fcedaee06be121c5a890f30e04ecaf7b"},
      {"shortest-path.floyd-warshall", ds, "69dcb2e9565dfa72cd170c44919b8b3fb858406b1b95cf90574d920ea03245ba"},
      {"shortest-path.floyd-warshall", R"("graph":)" + random_graph("undirected", 10, 20, 12, Weights::fractional), "f6871bf6af9ac0e2914c814cf9a02a1bfedd9eb1af17531e7437d7c7f31a2f32"},
      {"mst.kruskal", u30, "56c639de6d4cc328cf04515ae85968ec40b36296aa7573db45d07982c2db7c17"},
      {"mst.kruskal", uf, "8434b5ac5b0003532593d6a0e47ee134ac97c0fed833948018b374a6f505cf9e"},
      {"mst.kruskal", u40, "a28a6312548f59614019cfad8526c67692bab6472248096b3451d6c1f2cad478"},
      {"mst.prim", u30 + R"(,"startId":"v4")", "5dbe7bc33b341ffe34cc6756dd705ccce2f47e5cbc70de2bc5d59b0339450e7c"},
      {"mst.prim", u40 + R"(,"startId":"v0")", "e37ae492715036e6bc56e73199096dbb6500565f02dd54afe153919edfdda5cd"},
      {"flow.edmonds-karp", flow_a, "d81b850c5d06478c8fe95e7f280f29bfcedab238d01fea0177a7b417682d02cb"},
      {"flow.edmonds-karp", flow_b, "19f8fec75cc6df8c7fbd6350f49e1795b5ca5e080fcdb2da6580d2a385cb1dbe"},
      {"flow.ford-fulkerson", flow_a + R"(,"pathStrategy":"bfs")", "f6793d41b34cf950755e3f044adee4200aef91c8766970b0f293e21fc86d62ec"},
      {"flow.ford-fulkerson", flow_b + R"(,"pathStrategy":"dfs")", "dcdbf2882d8a338f0cb2f240d819d334aba37d8bbd464cbaabcb6b9f8493ca52"},
      {"flow.ford-fulkerson", flow_a + R"(,"pathStrategy":"dfs")", "a78c357ab54f22af01c360968a509f31812e4aece29d0e8329314fa537c14a2d"},
      {"flow.dinic", flow_a, "79581d54fa4b3906c21e4ba1cc69fdf3f687b4f811ddefb881055bcc0cc7cafa"},
      {"flow.dinic", flow_b, "2bee602ff92d9b4f73467155a4875872fb7c2cc4aa16de0a184384df6d52cd09"},
      {"cut.stoer-wagner", uf, "2160dca29b48595420408eeb0caee2af2cbaac67704db2332f839a44a2552f20"},
      {"cut.stoer-wagner", u30, "6216010bb2a0a8614d7692976dda7a9359f15c558aed94161786f73908aa3b69"},
      {"cut.karger", u30 + R"(,"objective":"edge-weight","seed":"pin","attemptCount":5)", "9877431d52f3d0372bfabab6b61fe920ba650f20c4cc83d84351830f54581d37"},
      {"cut.karger", u30 + R"(,"objective":"edge-count","seed":"other","attemptCount":3)", "df3d948f5b49b9981e90357942f49320d4953049e6ec79d94dcc5594cb6ca59f"},
      {"matching.hopcroft-karp", R"("graph":)" + bipartite(12, 30, 13) + R"(,"rightVertexIds":)" + ids("r", 12) +
                                     R"(,"leftVertexIds":)" + ids("l", 12),
       "7617f61c4d86393eaadbbc03b570d24378d2777360ebdf5dbbb21e7951276eb6"},
      {"traversal.hierholzer", u30 + R"(,"mode":"trail","startId":null)", "6eef5fb809e3ccb9f6198101cb47e5aedccd77d056690de8a2b570ad69c0ac37"},
      {"traversal.hierholzer", R"("graph":)" + grid(3) + R"(,"mode":"circuit","startId":"g4")", "12ffcf9d8f1c9a935163295ca08b947f46651758cd4cbd344582bc0c472aab26"},
      {"ordering.kahn", R"("graph":)" + dag(30, 70, 14), "58f03d577d9d32f876bb0de6a1631aae62556662f89f5230edad6da1592accfc"},
      {"ordering.kahn", d30, "cf6863b9bdbe3a5b9217fda7ca115a06a454916cddb0cd517fa9358f6cb03689"},
      {"connectivity.tarjan", d30, "55baf163351c9e6b5a7f802b0899c4a86a2b8b13247e8affde3d4f1e8759611d"},
      {"connectivity.tarjan", R"("graph":)" + random_graph("directed", 40, 50, 15, Weights::small), "f7603fa1f50dc1221a713e201a9f6f52ffc9f8dfe8254f9cf1299bfbdb9ff7d0"},
      {"connectivity.bridges-articulation", u40, "906f9ca678be5644d9fba659e2b812085ff5d593e9275769f8d56a5bdca5aced"},
      {"connectivity.bridges-articulation", u30, "0ae8a9271627029d3bdd7e748c070926a6986128bdb8b22412ff988fbf1d5214"},
      {"planarity.check", nonplanar, "0a52a2f35aa00da46f9bc8aebcc4b5acc6060547d1edf3df4aec507df05554db"},
      {"planarity.check", planar, "66cc08a05763805d3eab5e83fcd9580fbac3c67b4434379b6e69d96a23ebb1d2"},
      {"planarity.boyer-myrvold", nonplanar, "e80192d15a87913b74653ad112f110727aca1ec3abbf40ae15dc38a57fdcafc2"},
      {"planarity.boyer-myrvold", sparse_nonplanar, "4d1791754e027ee5fc4d6e5e398d509e2ea9ce20c8de040596739baf6ca6d3f4"},
      {"planarity.boyer-myrvold", planar, "3b59ba4e73d641ecef65326fb534758079031c279ee383622c0967faff8f61ba"},
      {"planarity.boyer-myrvold", R"("graph":)" + random_graph("undirected", 30, 70, 17, Weights::small),
       "66ae82a8c140b5d0efee91344a1f110b98316740edbfe496c578f803f8f71206"},
      {"planarity.check", R"("graph":)" + random_graph("undirected", 30, 70, 17, Weights::small),
       "6d63574c183501d087393d82608065ac67409926f291b4c67568f744a9d2f1ec"},
      {"planarity.boyer-myrvold", R"("graph":)" + random_graph("undirected", 7, 12, 18, Weights::small),
       "4a6ea600ec37a14c5b08cddeda1448635b0509c8e39659985eec2f2d4604adc1"},
      {"planarity.untangle-faces", planar, "207fbc0f51cd7788641c58bbf1a9ed910e776fff27f3565a0aa39e89b50e491e"},
      {"planarity.untangle", R"("graph":)" + grid(3) + R"(,"outerFaces":[{"componentVertexId":"g0","boundary":[)"
                                 R"({"edgeId":"vg0","fromVertexId":"g0"},{"edgeId":"vg3","fromVertexId":"g3"},)"
                                 R"({"edgeId":"hg6","fromVertexId":"g6"},{"edgeId":"hg7","fromVertexId":"g7"},)"
                                 R"({"edgeId":"vg5","fromVertexId":"g8"},{"edgeId":"vg2","fromVertexId":"g5"},)"
                                 R"({"edgeId":"hg1","fromVertexId":"g2"},{"edgeId":"hg0","fromVertexId":"g1"}]}])",
       "e987b8ebfe075aa0f59ec6940528b021b89fe28bb64b368245463b29eeaa6ff6"},
      {"planarity.untangle-fixed",
       R"("graph":{"mode":"undirected","nodes":[{"id":"a","name":"a"},{"id":"b","name":"b"},{"id":"c","name":"c"},{"id":"d","name":"d"}],)"
       R"("edges":[{"id":"ab","from":"a","to":"b","weight":"1"},{"id":"bc","from":"b","to":"c","weight":"1"},)"
       R"({"id":"cd","from":"c","to":"d","weight":"1"},{"id":"da","from":"d","to":"a","weight":"1"}]},)"
       R"("drawing":{"positions":[{"vertexId":"a","x":0,"y":0},{"vertexId":"b","x":10,"y":10},{"vertexId":"c","x":10,"y":0},)"
       R"({"vertexId":"d","x":0,"y":10}],"edges":[{"edgeId":"ab","geometry":{"kind":"line","start":{"x":0,"y":0},"end":{"x":10,"y":10}}},)"
       R"({"edgeId":"bc","geometry":{"kind":"line","start":{"x":10,"y":10},"end":{"x":10,"y":0}}},)"
       R"({"edgeId":"cd","geometry":{"kind":"line","start":{"x":10,"y":0},"end":{"x":0,"y":10}}},)"
       R"({"edgeId":"da","geometry":{"kind":"line","start":{"x":0,"y":10},"end":{"x":0,"y":0}}}]})",
       "bfb466a12ff795848b91a5704ca3374af907b11c1a71d4b0f4b1ab93b4184dca"},
      {"trees.red-black.insert",
       R"("tree":{"rootId":"b","nodes":[{"id":"b","key":"20","leftId":"a","rightId":null,"color":"black"},)"
       R"({"id":"a","key":"10","leftId":null,"rightId":null,"color":"red"}]},"key":"15","nodeId":"c")",
       "fcb0b1bba0c42857f211b860c136d6430d3ae7e46eda202ed7cf812ff150f729"},
      {"trees.binary-heap.build", R"("mode":"min","items":[{"id":"x","key":"3"},{"id":"y","key":"1"},{"id":"z","key":"2"}])", "b460ce8c0672f62688c106548994bc2c9bda7fbc50937ef8cbdfd12e4a836dcd"},
      // Refusals keep their bytes too.
      {"flow.dinic", R"("graph":)" + random_graph("undirected", 4, 4, 16, Weights::small) + R"(,"sourceId":"v0","sinkId":"v1")", "1c77b9863d41eadc22e8d6a74602ed6801a42c670dd52fd452b367cda55d420d"},
      {"shortest-path.dijkstra", ds + R"(,"mode":"traversal","startId":"v0")", "e924951ce03915f102e17be6696e3212917586ee448bfe6e531a3f0523ecc3a2"},
      // Cuts of wider graphs: zero weights, parallel edges and self-loops, many attempts.
      {"cut.stoer-wagner", R"("graph":)" + random_graph("undirected", 120, 360, 19, Weights::fractional, true),
       "235ba6d99797ee6a6486cc73f9be768bfb4ff1de25f8e24ed89b24f7a437a4e2"},
      {"cut.stoer-wagner", R"("graph":)" + random_graph("undirected", 40, 600, 20, Weights::small, true),
       "d05de063b023b8746fbf7834993ad021b988e9d86bbd34901bba983ead7c46eb"},
      {"cut.karger", R"("graph":)" + random_graph("undirected", 60, 200, 21, Weights::small, true) +
                         R"(,"objective":"edge-weight","seed":"wide","attemptCount":30)",
       "d8bb6d2dec1dc698dd31931935df1c90c3f6074f69bdd8dcd03ab26428d533cd"},
      {"cut.karger", u30 + R"(,"objective":"edge-count","seed":"many","attemptCount":200)",
       "183fb574466a69ceb8b800d9c14cd4db8a73805700a31c24ddf1a7c3abd41f6c"},
      {"cut.karger", R"("graph":)" + random_graph("undirected", 20, 50, 22, Weights::huge, true) +
                         R"(,"objective":"edge-weight","seed":"long","attemptCount":12)",
       "56878e45387ce2d5531b601abbe88b37adb9cc4762bad38f6b501f33ad6de244"},
      {"shortest-path.dijkstra", R"("graph":)" + random_graph("directed", 20, 80, 23, Weights::word_edges) + R"(,"mode":"traversal","startId":"v0")",
       "f86a1260dfca47d03dc52c8e2a09c71aac08926f3ec44d7e5d7c412bf42c5182"},
      {"shortest-path.a-star", R"("graph":)" + random_graph("undirected", 20, 60, 24, Weights::word_edges) + "," + zero_heuristics(20) +
                                   R"(,"targetId":"v7","startId":"v0")",
       "3062e390c44c339ea2afea0ee590a358374fd7584e168c1a7c6dcf77d31e8892"},
      // Long distances throughout, and A* keyed by estimates that are not zero.
      {"shortest-path.dijkstra", R"("graph":)" + random_graph("directed", 30, 120, 25, Weights::huge) + R"(,"mode":"search","targetId":"v17","startId":"v3")",
       "ed8a0a2d6ea382149956f145b1a2d13c04faebe1c256435151536b9aecf8adfd"},
      {"shortest-path.a-star", u30 + "," + hop_heuristics(random_graph("undirected", 30, 70, 2, Weights::small), 7, Exact::t(3, 4)) +
                                   R"(,"targetId":"v7","startId":"v3")",
       "7ef4c88503c4261be1636a5625d24cb9172d1a469f1437c31000ccde5fbcec4c"},
      {"shortest-path.a-star", [] {
         // Built once and used twice, in the request and for the estimates, so the two cannot
         // drift apart.
         const std::string g = random_graph("undirected", 25, 70, 26, Weights::huge);
         // The smallest weight possible is 1 followed by 21 zeros, over 4, and the unit divides
         // the same number by 7, so it stays below every weight. Position 4 is v4, the target,
         // whose estimate is therefore zero.
         return R"("graph":)" + g + "," + hop_heuristics(g, 4, Exact::of_string("1000000000000000000000/7").value) + R"(,"targetId":"v4","startId":"v0")";
       }(), "174806f8826aca4d062c6724fddc238653372500ea2d3cd96b7082ceb5b56d18"},
      // Obstruction searches that remove tree edges deep in the depth-first order, and ones where a
      // removed edge hands its place to a parallel edge.
      {"planarity.boyer-myrvold", R"("graph":)" + random_graph("undirected", 120, 480, 25, Weights::small),
       "fdd289ddd5b3b5f24b4e41ed93b2c8471e6d404fff6bf5593d6ef843bd0ec57b"},
      {"planarity.boyer-myrvold", R"("graph":)" + random_graph("undirected", 16, 90, 26, Weights::small),
       "31d7b92b4e3dd46d12fac246114b67045a39b53cc0dc01b7f632284803b44174"},
      {"planarity.boyer-myrvold", R"("graph":)" + random_graph("undirected", 60, 150, 27, Weights::small, true),
       "097de9d12a07a6844cbbb6316e317d920032b00e33280685dc45c16e0515b64b"},
      // Prim's frontier over weights in words, over words that leave one common denominator,
      // over long and negative weights.
      {"mst.prim", uf + R"(,"startId":"v3")", "43bd077288ee5900f8dd7b033597f8a08016065ab29229af48e8a6e44c4a8fc8"},
      {"mst.prim", R"("graph":)" + random_graph("undirected", 20, 60, 27, Weights::word_edges) + R"(,"startId":"v0")", "e3575a6c10d68d1a73a464816d2e22c92283b6f90ebba91750fbc348e2738797"},
      {"mst.prim", R"("graph":)" + random_graph("undirected", 30, 90, 28, Weights::huge) + R"(,"startId":"v1")", "d665be525b4487944625b0607dcf26b02671f1d3a34a8c40d3974561b2a78b3f"},
      {"mst.prim", R"("graph":)" + random_graph("undirected", 15, 40, 29, Weights::signed_small) + R"(,"startId":"v2")", "b128abd09cbb07e1ffccad1ee47767ba5ebb30efd690fa36bef1a4d0edbddec5"},
  };
}

// Carries no newline; callers that feed the program add it, while handle_json gets the bare text.
std::string line(const Case& c) { return Support::request(c.operation, c.members); }

TEST(AnswerPin, ResponsesKeepTheirBytesInProcessAndThroughTheProgram) {
  const std::vector<Case> all = cases();
  std::string input;
  // One process answers the whole batch, so a request that left something behind for the next
  // would also show up as a difference.
  for (const Case& c : all) input += line(c) + "\n";
  const auto program = Support::run_program("Vannic", {}, input);
  // Stops the test here, with the program's error output, since comparing the lines of a failed
  // run would only add noise.
  ASSERT_EQ(program.status, 0) << program.err;
  // Offset in the program's output where the response of the current case begins.
  std::size_t start = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Case& c = all[i];
    // The in-process answer is compared with the digest and the program's line with that answer,
    // which tells a changed result from a fault in the request loop.
    const std::string in_process = Worker_api::handle_json(line(c));
    EXPECT_EQ(sha256(in_process), c.digest) << "case " << i << " " << c.operation;
    const std::size_t end = program.out.find('\n', start);
    // Has to stop the test: without a newline, end + 1 would wrap round to 0 and the remaining
    // cases would be compared from the beginning again.
    ASSERT_NE(end, std::string::npos) << "case " << i;
    EXPECT_EQ(program.out.substr(start, end - start), in_process) << "case " << i << " " << c.operation;
    start = end + 1;
  }
  // Nothing may follow the last response, so an extra line fails even when the expected ones
  // match.
  EXPECT_EQ(start, program.out.size());
}

TEST(AnswerPin, WorkerModeWritesTheSameLines) {
  // One process per request: its last line is the request loop's response, and the planarity
  // job's progress lines before it are pinned with it.
  const std::vector<Case> all = cases();
  // index is a position in the list from cases(). The digest covers the complete output of the
  // process, newlines included, so it differs from the case's own digest.
  struct Worker_case {
    std::size_t index;
    const char* whole_output_digest;
  };
  // 21 is Edmonds-Karp and 27 is Dinic; 42 is the planarity check of the grid; 43 to 45 are
  // Boyer-Myrvold on the two random graphs and the grid.
  const Worker_case worker_cases[] = {
      {21, "9a5b0154d95a3c1870461bb994c6f1974d5df741ca784803d6e8a25292a23c8a"},
      {27, "182c08d31794b54301761d46b7bd58e39e9aa2064b247ebc469dd963a09740c6"},
      {42, "94abc1623f901e4a8615f4a3bb9609bb72d2ca742384569e927698825727ef5b"},
      {43, "fc45b8946894fa2f9b0cbacad098a1a379d4ba8d05ee599d82ba7636765f3ed9"},
      {44, "8489a1f43c6d81b4635f9bee908a5a03a58f57da61fbb24507d1c25d6a7def9b"},
      {45, "eff090330aed112ef2877420f8c58fcac6452e31598737e8c43cb2c703f67ebe"},
  };
  for (const Worker_case& w : worker_cases) {
    const Case& c = all[w.index];
    // The newline ends the request line, as in the batch above.
    const auto worker = Support::run_program("Vannic", {"--worker"}, line(c) + "\n");
    ASSERT_EQ(worker.status, 0) << worker.err;
    // The search starts just before the final newline and so finds the one that ends the previous
    // line. For "p\nr\n", of size 4, it starts at 2 and finds 1, and the response is "r\n".
    const std::size_t last = worker.out.rfind('\n', worker.out.size() - 2);
    // With a single line there is no earlier newline, and the response is the whole output.
    const std::string response = worker.out.substr(last == std::string::npos ? 0 : last + 1);
    // The extracted text keeps its final newline, so one is added to the in-process answer.
    EXPECT_EQ(response, Worker_api::handle_json(line(c)) + "\n") << "case " << w.index << " " << c.operation;
    // Pins the lines before the response too, so a change in the number, order or wording of
    // progress lines fails even if the answer is the same.
    EXPECT_EQ(sha256(worker.out), w.whole_output_digest) << "case " << w.index << " " << c.operation;
  }
}

}  // namespace
}  // namespace Vannic::answer_pin_test
