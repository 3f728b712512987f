// Vannic's graph algorithms on large graphs, each beside Boost Graph's counterpart on the very
// same graph: the run of every near-linear operation at 10^4, 10^5 and 10^6 edges (the run
// step alone: the graph is built before, the answer is not encoded); the flows, Floyd-Warshall
// and the global minimum cuts answered whole by the engine program, with the answer's size and
// the program's peak memory; and the grid benchmarks from the request document to the encoded
// answer.
#include <benchmark/benchmark.h>

#include <boost/graph/astar_search.hpp>
#include <boost/graph/biconnected_components.hpp>
#include <boost/graph/boyer_myrvold_planar_test.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/connected_components.hpp>
#include <boost/graph/depth_first_search.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/graph/edmonds_karp_max_flow.hpp>
#include <boost/graph/floyd_warshall_shortest.hpp>
#include <boost/graph/kruskal_min_spanning_tree.hpp>
#include <boost/graph/max_cardinality_matching.hpp>
#include <boost/graph/prim_minimum_spanning_tree.hpp>
#include <boost/graph/push_relabel_max_flow.hpp>
#include <boost/graph/stoer_wagner_min_cut.hpp>
#include <boost/graph/strong_components.hpp>
#include <boost/graph/topological_sort.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <tuple>

#include "connectivity/bridges_articulation.hpp"
#include "connectivity/tarjan.hpp"
#include "graph_families.hpp"
#include "kahn.hpp"
#include "matching/hopcroft_karp.hpp"
#include "planarity/planarity.hpp"
#include "properties.hpp"
#include "search/bfs.hpp"
#include "search/dfs.hpp"
#include "search/hierholzer.hpp"
#include "shortest_path/a_star.hpp"
#include "shortest_path/bellman_ford.hpp"
#include "shortest_path/dijkstra.hpp"
#include "spanning_tree/kruskal.hpp"
#include "spanning_tree/prim.hpp"
#include "worker_api/planarity_check.hpp"

// POSIX has the program declare this variable itself. through_program hands it to posix_spawn, so
// the child runs with the same environment as the benchmark.
extern char** environ;

namespace {

using namespace Vannic;
using Graph_families::Boost_directed;
using Graph_families::Boost_undirected;
using Graph_families::Family;
using Graph_families::graphs;

// The argument is an edge count, not a vertex count; edges() reads it back, and the graph family
// decides how many vertices go with it.
void sizes(benchmark::internal::Benchmark* b) { b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond); }

// The library keeps arguments as 64-bit integers. The largest one registered through sizes is
// 1,000,000, so the cast to int loses nothing.
int edges(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// Each run is made once untimed first: a graph just built has its pages fresh, and a single
// timed iteration of a large graph would count their first touches.
template <class Run>
void vannic(benchmark::State& state, Family family, Run&& run) {
  // The graph is fetched before the loop over state, so the time spent building it stays out of
  // the measurement. The reference avoids copying a graph of up to a million edges.
  const auto& g = graphs(family, edges(state));
  benchmark::DoNotOptimize(run(g.vannic));
  // The callback has to return its result: DoNotOptimize keeps the compiler from dropping a run
  // whose answer nobody reads. Destroying that result falls inside the timed loop as well.
  for (auto _ : state) benchmark::DoNotOptimize(run(g.vannic));
}

// Same scheme as vannic, but the callback's return value is ignored. A callback that wants its
// result kept alive passes it to DoNotOptimize itself, as BoostDijkstra does with its distances.
// Vectors created inside the callback are allocated, filled and freed within the timed part.
template <class Run>
void boost_directed(benchmark::State& state, Family family, Run&& run) {
  const auto& g = graphs(family, edges(state));
  run(g.boost_directed);
  for (auto _ : state) run(g.boost_directed);
}

template <class Run>
void boost_undirected(benchmark::State& state, Family family, Run&& run) {
  const auto& g = graphs(family, edges(state));
  run(g.boost_undirected);
  for (auto _ : state) run(g.boost_undirected);
}

// With vecS vertex storage a vertex descriptor is its own index, so this map lets a plain vector
// indexed by vertex number serve as a colour or embedding map once it is wrapped by
// make_iterator_property_map.
template <class G>
auto index_map(const G& g) {
  return boost::get(boost::vertex_index, g);
}

// Runs whose trace grows faster than their graph, answered by the program (below), beside
// Boost's run alone. They come first, while this process is small: a child's peak memory as
// the system counts it includes its parent's until the child starts the program.

// Graphs of the size and shape of networkx's large maximum-flow tests (gl1, gw1: frames of a
// square grid joined frame to frame by a random permutation; wlm3: a line of vertices, each
// joined to eight random vertices a little further on), capacities as those have them.
struct Flow_graph {
  // Holds the same network twice: as a Vannic graph for the request, and as numbered arcs from
  // which boost_flow rebuilds Boost's version. Arc number e in the list is edge "e" followed by e
  // in the graph. Vertex 0 is the source and vertex vertices - 1 the sink.
  Graph::t vannic;
  std::vector<std::tuple<int, int, long>> arcs;
  int vertices;
};

Flow_graph flow_graph(int kind) {
  // The seed depends on the kind alone (7, 8 or 9), so each run of the benchmark gets the same
  // network and its figures can be compared with earlier ones.
  Graph_families::Rng rng{static_cast<std::uint64_t>(kind) + 7};
  std::vector<std::tuple<int, int, long>> arcs;
  int n = 0;
  if (kind < 2) {
    // Kind 0 has 31 frames of 6 × 6, so 1116 vertices; kind 1 has 4 frames of 16 × 16, so 1024.
    // With both directions of each grid edge and the joins between frames, that makes 4800 and
    // 4608 arcs.
    const int a = kind == 0 ? 6 : 16, frames = kind == 0 ? 31 : 4;
    // A join between two frames has a² arcs of at most 10,000 each, so its total never exceeds
    // this value. One grid arc can therefore carry the whole flow, and the joins alone decide the
    // maximum. For a = 6 the bound is 360,000.
    const long big = 10000L * a * a;
    n = a * a * frames;
    for (int f = 0; f < frames; ++f) {
      const int base = f * a * a;
      for (int r = 0; r < a; ++r)
        for (int c = 0; c < a; ++c) {
          const int v = base + r * a + c;
          // The test on c stops a row from being joined to the start of the next one, whose number
          // is just one higher. The graph is directed, so each grid edge is entered once per
          // direction, both with full capacity.
          if (c + 1 < a) arcs.emplace_back(v, v + 1, big), arcs.emplace_back(v + 1, v, big);
          if (r + 1 < a) arcs.emplace_back(v, v + a, big), arcs.emplace_back(v + a, v, big);
        }
      // Arcs between frames run forward only, and the last frame has no successor to join. Without
      // this test its arcs would point past vertex n - 1.
      if (f + 1 < frames) {
        std::vector<int> permutation(static_cast<std::size_t>(a * a));
        for (int i = 0; i < a * a; ++i) permutation[static_cast<std::size_t>(i)] = i;
        // A Fisher-Yates shuffle: position i swaps with a position from 0 to i, going down. Since
        // it only swaps entries, each vertex of the next frame still receives exactly one arc from
        // this one.
        for (int i = a * a - 1; i > 0; --i) std::swap(permutation[static_cast<std::size_t>(i)], permutation[static_cast<std::size_t>(rng.below(i + 1))]);
        for (int i = 0; i < a * a; ++i) arcs.emplace_back(base + i, base + a * a + permutation[static_cast<std::size_t>(i)], 1 + rng.below(10000));
      }
    }
  } else {
    const int line = 1024;
    // Vertices 1 to 1024 form the line; 0 is added in front as the source and 1025 behind as the
    // sink.
    n = line + 2;
    // The source feeds the first four line vertices. These have at most 8 arcs of at most
    // 1,000,000 each, so the flow cannot exceed 32,000,000, and no arc of 200,000,000 at either
    // end ever limits it.
    for (int i = 0; i < 4; ++i) arcs.emplace_back(0, 1 + i, 200'000'000L);
    // The last line vertex gets no arcs here because v + 1 would lie beyond the line; it leads
    // only to the sink.
    for (int v = 1; v <= line; ++v)
      for (int k = 0; k < 8 && v + 1 <= line; ++k) {
        // The target lies 1 to 64 places ahead and is clamped to the last line vertex. It is
        // always greater than v, so there are no self-loops and no cycles, but the same target can
        // be drawn twice. From v = 1023, all eight arcs end at 1024.
        const int w = std::min(line, v + 1 + rng.below(64));
        arcs.emplace_back(v, w, 1 + rng.below(1'000'000));
      }
    for (int i = 0; i < 4; ++i) arcs.emplace_back(line - i, n - 1, 200'000'000L);
  }
  std::vector<Graph::Vertex> vertices;
  for (int v = 0; v < n; ++v) vertices.push_back({Graph_families::vertex_id(v), Graph_families::vertex_id(v)});
  std::vector<Graph::Edge_input> inputs;
  for (std::size_t e = 0; e < arcs.size(); ++e) {
    const auto [from, to, capacity] = arcs[e];
    // Edge ids come from the position in the list, so they stay unique even where two arcs share
    // both ends.
    inputs.push_back({"e" + std::to_string(e), Graph_families::vertex_id(from), Graph_families::vertex_id(to), Exact::t(capacity)});
  }
  // The arcs are moved out only now, after the loop above has read them to make the edge inputs;
  // moving them earlier would leave the Vannic graph without edges.
  return {Graph::create(Graph::Mode::directed, std::move(vertices), std::move(inputs)), std::move(arcs), n};
}

// Builds each network on first use and keeps it until the process ends, so the engine's and
// Boost's benchmarks of one kind share a single graph and the returned reference stays valid. The
// kind must be 0, 1 or 2, as it indexes the array directly.
const Flow_graph& flow_graph_cached(int kind) {
  static std::unique_ptr<Flow_graph> cache[3];
  if (!cache[kind]) cache[kind] = std::make_unique<Flow_graph>(flow_graph(kind));
  return *cache[kind];
}

// The number shown beside the label picks the network by position: 0 for gl1, 1 for gw1, 2 for
// wlm3. A fixed count of one iteration also turns off the library's trial runs, which would
// otherwise start the program several times to settle on a count.
void flow_names(benchmark::internal::Benchmark* b) {
  b->ArgName("gl1_gw1_wlm3")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);
}

std::string sink_of(const Flow_graph& g) { return Graph_families::vertex_id(g.vertices - 1); }

// The request as the application sends it, answered by the engine program itself
// (`Vannic --worker`, the request on standard input, the answer read from a pipe as the client
// reads it): wall time, the answer's size and the process's peak memory.
std::string program_path() {
  char self[4096];
  // readlink writes no terminating zero and returns the length, so the string is built from that
  // length. On failure the fallback name is used, which makes the result relative to the working
  // directory.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string("./vannic_graph_bench");
  // The program is looked for in a bin directory beside the one holding this executable:
  // /build/bench/x gives /build/bench/../bin/Vannic. Both possible values of path contain a slash,
  // so rfind always finds one.
  return path.substr(0, path.rfind('/')) + "/../bin/Vannic";
}

// Splices the request together as text. The members argument is raw JSON that must be empty or
// start with a comma, since it follows the graph inside the same object. The operation is inserted
// without escaping. The request is a single line ended by a newline.
std::string request_line(const char* operation, const Graph::t& graph, const std::string& members) {
  // This document stays empty and only lends its allocator to the encoded graph, so it has to live
  // until to_string has finished.
  Json::Document d;
  return std::string(R"({"protocol":"zelvora-graphs-worker/v3","kind":"request","requestId":"1","operation":")") + operation +
         R"(","graph":)" + Json::to_string(Graph::to_json(graph, d.GetAllocator())) + members + "}\n";
}

// Puts the request in a temporary file, then for each iteration starts the program, drains its
// answer and collects its exit status and memory use. With the request in a file rather than a
// second pipe, the two processes cannot block each other, one still writing the request and the
// other already writing the answer.
void through_program(benchmark::State& state, const std::string& request) {
  // mkstemp replaces the six X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char name[] = "/tmp/vannic-bench-XXXXXX";
  const int file = mkstemp(name);
  if (file < 0 || write(file, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
    state.SkipWithError("request file");
    return;
  }
  close(file);
  const std::string path = program_path();
  std::uint64_t bytes = 0;
  long peak_kb = 0;
  for (auto _ : state) {
    // The clock starts before the pipe and the process are created and stops after the process is
    // reaped, so the figure covers start-up, reading the request, the run, encoding and the
    // transfer of the answer.
    const auto start = std::chrono::steady_clock::now();
    int out[2];
    if (pipe(out) != 0) break;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens the file by name, which gives it a descriptor of its own positioned at the
    // start. The one used for writing stood at the end of the file and is already closed.
    posix_spawn_file_actions_addopen(&actions, 0, name, O_RDONLY, 0);
    // The actions run in the child in this order: the pipe's write end must first be copied to
    // standard output, and only then may both original pipe descriptors be closed. Standard error
    // is left as inherited.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("--worker"), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own copy of the write end, or the read loop would never see the
    // end of the file. After a failed spawn no writer remains, so the loop ends at once.
    close(out[1]);
    // Reset for each iteration, so the counters below describe the last run and not a sum.
    bytes = 0;
    std::vector<char> chunk(std::size_t{1} << 20);
    // The answer is counted and thrown away, 1 MiB at most per read. An interrupted read is tried
    // again, any other error ends the loop, and zero means the program has closed its output.
    for (ssize_t n; (n = read(out[0], chunk.data(), chunk.size())) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      bytes += static_cast<std::uint64_t>(n);
    }
    close(out[0]);
    struct rusage usage {};
    int status = 0;
    // Waiting comes after the pipe is drained: a program with a large answer would block on a full
    // pipe and never exit. wait4 reports the usage of this one child, whereas getrusage for
    // children would give the largest of all those reaped so far.
    if (spawned == 0) wait4(pid, &status, 0, &usage);
    // This value counts only for benchmarks registered with UseManualTime, so whatever calls
    // through_program needs that in its registration.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Linux gives ru_maxrss in kilobytes, which the conversions to peak_MB and to bytes below rely
    // on.
    peak_kb = usage.ru_maxrss;
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the program failed");
  }
  std::remove(name);
  state.counters["answer_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1e3;
  // Bytes of peak memory per byte of answer, with a kilobyte taken as 1000 bytes: a peak of 50,000
  // kB for an answer of 10,000,000 bytes gives 5. An empty answer gives 0 instead of a division by
  // zero.
  state.counters["peak_per_answer"] = bytes > 0 ? static_cast<double>(peak_kb) * 1e3 / static_cast<double>(bytes) : 0;
}

// Adds the two end vertices that the flow operations share; members carries whatever else one of
// them needs and must start with a comma if it is not empty. The closing quote of the sink's id is
// added here.
void flow_through_program(benchmark::State& state, const char* operation, const char* members) {
  const Flow_graph& g = flow_graph_cached(static_cast<int>(state.range(0)));
  through_program(state, request_line(operation, g.vannic, std::string(R"(,"sourceId":"v0","sinkId":")") + sink_of(g) + "\"" + members));
}
void EdmondsKarpProgram(benchmark::State& state) { flow_through_program(state, "flow.edmonds-karp", ""); }
// Ford-Fulkerson with breadth-first paths follows the same shortest-path rule as Edmonds-Karp.
void FordFulkersonProgram(benchmark::State& state) { flow_through_program(state, "flow.ford-fulkerson", R"(,"pathStrategy":"bfs")"); }
void DinicProgram(benchmark::State& state) { flow_through_program(state, "flow.dinic", ""); }

using Boost_flow_traits = boost::adjacency_list_traits<boost::vecS, boost::vecS, boost::directedS>;
using Boost_flow = boost::adjacency_list<
    boost::vecS, boost::vecS, boost::directedS, boost::no_property,
    boost::property<boost::edge_capacity_t, long,
                    boost::property<boost::edge_residual_capacity_t, long, boost::property<boost::edge_reverse_t, Boost_flow_traits::edge_descriptor>>>>;

// Rebuilds the network in Boost's form once, outside the timed loop, and runs the given algorithm
// on it. Boost's flow algorithms expect each edge to have a reverse edge with the two linked both
// ways, so the graph holds twice as many edges as arcs: 9600 for the 4800 of kind 0.
template <class Max_flow>
void boost_flow(benchmark::State& state, Max_flow&& max_flow) {
  const Flow_graph& source = flow_graph_cached(static_cast<int>(state.range(0)));
  Boost_flow g(static_cast<std::size_t>(source.vertices));
  auto capacity = boost::get(boost::edge_capacity, g);
  auto reverse = boost::get(boost::edge_reverse, g);
  for (const auto& [from, to, c] : source.arcs) {
    auto forward = boost::add_edge(static_cast<std::size_t>(from), static_cast<std::size_t>(to), g).first;
    auto backward = boost::add_edge(static_cast<std::size_t>(to), static_cast<std::size_t>(from), g).first;
    capacity[forward] = c;
    // The reverse edge exists only to take back flow, so it has no capacity of its own. Where the
    // network has arcs both ways between two vertices, each still gets a separate reverse edge;
    // vecS edge lists accept such parallels.
    capacity[backward] = 0;
    reverse[forward] = backward;
    reverse[backward] = forward;
  }
  long value = 0;
  // The same graph serves all iterations because both algorithms begin by resetting the residual
  // capacities from the capacities.
  for (auto _ : state) value = max_flow(g, boost::vertex(0, g), boost::vertex(static_cast<std::size_t>(source.vertices - 1), g));
  // Reported so that the maximum flows found by the two Boost algorithms on one network can be
  // compared; they must be equal.
  state.counters["flow"] = static_cast<double>(value);
}
void BoostEdmondsKarp(benchmark::State& state) {
  boost_flow(state, [](Boost_flow& g, std::size_t s, std::size_t t) { return boost::edmonds_karp_max_flow(g, s, t); });
}
void BoostPushRelabel(benchmark::State& state) {
  boost_flow(state, [](Boost_flow& g, std::size_t s, std::size_t t) { return boost::push_relabel_max_flow(g, s, t); });
}
BENCHMARK(EdmondsKarpProgram)->Apply(flow_names)->UseManualTime();
BENCHMARK(FordFulkersonProgram)->Apply(flow_names)->UseManualTime();
BENCHMARK(BoostEdmondsKarp)->Apply(flow_names);
BENCHMARK(DinicProgram)->Apply(flow_names)->UseManualTime();
BENCHMARK(BoostPushRelabel)->Apply(flow_names);

// Floyd-Warshall on random directed graphs of n vertices and 4n edges.
const Graph_families::Pair& all_pairs_graph(int n) { return graphs(Family::random_directed, 4 * n); }

void FloydWarshallProgram(benchmark::State& state) {
  const auto& g = all_pairs_graph(static_cast<int>(state.range(0)));
  through_program(state, request_line("shortest-path.floyd-warshall", g.vannic, ""));
}
void BoostFloydWarshall(benchmark::State& state) {
  const auto& g = all_pairs_graph(static_cast<int>(state.range(0)));
  const std::size_t n = boost::num_vertices(g.boost_directed);
  // One matrix is reused by all iterations. This Boost function fills in the starting distances
  // itself, unlike its variant for already initialised matrices.
  std::vector<std::vector<double>> distance(n, std::vector<double>(n));
  for (auto _ : state) benchmark::DoNotOptimize(boost::floyd_warshall_all_pairs_shortest_paths(g.boost_directed, distance));
}
BENCHMARK(FloydWarshallProgram)->Arg(64)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BoostFloydWarshall)->Arg(64)->Arg(200)->Unit(benchmark::kMillisecond);

// The global minimum cuts on connected undirected graphs of n vertices and m edges (a random
// tree, then random edges between distinct ends), past the sizes a table of every pair of
// vertices would allow: a Stoer-Wagner phase lists every vertex and every edge between two of
// its groups, so the trace grows as vertices × edges.
struct Cut_graph {
  int vertices, edges;
  Graph::t vannic;
  Boost_undirected boost;
};

// Keeps only the graph last asked for, so a reference from an earlier call dies as soon as other
// sizes are requested; a caller must not hold two at once.
const Cut_graph& cut_graph(int n, int m) {
  static std::unique_ptr<Cut_graph> current;
  if (!current || current->vertices != n || current->edges != m) {
    // Frees the old graph before the new one is built, so the two never occupy memory together.
    current.reset();
    // The seed depends on the sizes alone. Each benchmark goes through all sizes and so evicts the
    // graphs of the others, yet a rebuilt graph is identical: 500 and 4000 always give seed
    // 69,500.
    Graph_families::Rng rng{static_cast<std::uint64_t>(n) * 131 + static_cast<std::uint64_t>(m)};
    Graph_families::Shape s;
    s.vertices = n;
    s.directed = false;
    for (int e = 0; e < m; ++e) {
      int a = e + 1, b = 0;
      // The first n - 1 edges each tie a new vertex e + 1 to one numbered 0 to e, which makes a
      // spanning tree and keeps the graph connected as long as m is at least n - 1. With n = 500
      // and m = 4000, 499 edges form the tree and 3501 are random.
      if (e + 1 < n) {
        b = rng.below(e + 1);
      } else {
        a = rng.below(n);
        // Draws again until the ends differ, so there are no self-loops. This needs at least two
        // vertices; with one, the loop would never end. Parallel edges remain possible.
        do b = rng.below(n);
        while (b == a);
      }
      s.ends.push_back({a, b});
      s.weights.push_back({1 + rng.below(9), 1 + rng.below(4)});
    }
    current = std::make_unique<Cut_graph>(Cut_graph{n, m, Graph_families::vannic_graph(s), Graph_families::boost_graph<Boost_undirected>(s)});
  }
  return *current;
}

// The last pair is denser than a simple graph allows: 200 vertices have 19,900 pairs, so 20,000
// edges must include parallel ones.
void cut_sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"vertices", "edges"})->Args({500, 4000})->Args({1000, 8000})->Args({200, 20000})->Unit(benchmark::kMillisecond);
}

void StoerWagnerProgram(benchmark::State& state) {
  const Cut_graph& g = cut_graph(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  through_program(state, request_line("cut.stoer-wagner", g.vannic, ""));
}
void BoostStoerWagner(benchmark::State& state) {
  const Cut_graph& g = cut_graph(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(boost::stoer_wagner_min_cut(g.boost, boost::get(boost::edge_weight, g.boost)));
}
BENCHMARK(StoerWagnerProgram)->Apply(cut_sizes)->Iterations(1)->UseManualTime();
BENCHMARK(BoostStoerWagner)->Apply(cut_sizes);

// Karger's contractions, 100 attempts drawn by weight, on the same graphs: each attempt lists
// every vertex and every edge at least once. Boost has no randomised cut; its Stoer-Wagner above
// is the reference for the cut itself.
void KargerProgram(benchmark::State& state) {
  const Cut_graph& g = cut_graph(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  through_program(state, request_line("cut.karger", g.vannic, R"(,"objective":"edge-weight","seed":"bench","attemptCount":100)"));
}
BENCHMARK(KargerProgram)->Apply(cut_sizes)->Iterations(1)->UseManualTime();

// Searches and shortest paths from v0, on random directed graphs.

void Bfs(benchmark::State& state) { vannic(state, Family::random_directed, [](const Graph::t& g) { return Bfs::run(g, "v0", std::nullopt); }); }
void BoostBfs(benchmark::State& state) {
  boost_directed(state, Family::random_directed, [](const Boost_directed& g) {
    boost::breadth_first_search(g, boost::vertex(0, g), boost::visitor(boost::default_bfs_visitor()));
  });
}
BENCHMARK(Bfs)->Apply(sizes);
BENCHMARK(BoostBfs)->Apply(sizes);

// The function has the same name as the Dfs it calls. That works because a name before :: is
// looked up among namespaces and types only, so the function does not hide it; the other
// benchmarks named after an algorithm rely on this too.
void Dfs(benchmark::State& state) { vannic(state, Family::random_directed, [](const Graph::t& g) { return Dfs::run(g, "v0", std::nullopt); }); }
void BoostDfs(benchmark::State& state) {
  boost_directed(state, Family::random_directed, [](const Boost_directed& g) {
    std::vector<boost::default_color_type> color(boost::num_vertices(g), boost::white_color);
    // depth_first_visit explores only what vertex 0 reaches, while depth_first_search would start
    // again from each vertex still white. It does not reset the colours, so the white vector has
    // to be made anew for each run.
    boost::depth_first_visit(g, boost::vertex(0, g), boost::default_dfs_visitor(),
                             boost::make_iterator_property_map(color.begin(), index_map(g)));
  });
}
BENCHMARK(Dfs)->Apply(sizes);
BENCHMARK(BoostDfs)->Apply(sizes);

void Dijkstra(benchmark::State& state) {
  vannic(state, Family::random_directed, [](const Graph::t& g) { return Dijkstra::run(g, "v0", std::nullopt); });
}
void BoostDijkstra(benchmark::State& state) {
  boost_directed(state, Family::random_directed, [](const Boost_directed& g) {
    std::vector<double> distance(boost::num_vertices(g));
    std::vector<std::size_t> parent(boost::num_vertices(g));
    boost::dijkstra_shortest_paths(g, boost::vertex(0, g), boost::predecessor_map(parent.data()).distance_map(distance.data()));
    benchmark::DoNotOptimize(distance.data());
  });
}
BENCHMARK(Dijkstra)->Apply(sizes);
BENCHMARK(BoostDijkstra)->Apply(sizes);

// A* towards a vertex no edge reaches, with zero estimates: every reachable vertex is settled,
// as Boost's search without a goal settles them.
struct Zero_heuristic : boost::astar_heuristic<Boost_directed, double> {
  double operator()(std::size_t) const { return 0; }
};
// Does the work of the vannic helper by hand, including the untimed first run, because the target
// and the list of estimates must be derived from the graph before timing starts.
void AStar(benchmark::State& state) {
  const auto& g = graphs(Family::random_directed, edges(state));
  std::vector<A_star::Heuristic> zero;
  int unreached = -1;
  for (int v = 0; v < g.vannic.vertex_count(); ++v) {
    zero.push_back({g.vannic.vertex_id(v), Exact::of_string("0")});
    // Takes the lowest-numbered vertex without incoming edges, leaving out v0 because the search
    // starts there. The index stays -1 until one is found, so the graph must contain such a
    // vertex.
    if (v > 0 && unreached < 0 && g.vannic.incoming(v).empty()) unreached = v;
  }
  const std::string target = g.vannic.vertex_id(unreached);
  benchmark::DoNotOptimize(A_star::run(g.vannic, "v0", target, zero));
  for (auto _ : state) benchmark::DoNotOptimize(A_star::run(g.vannic, "v0", target, zero));
}
void BoostAStar(benchmark::State& state) {
  boost_directed(state, Family::random_directed, [](const Boost_directed& g) {
    const std::size_t n = boost::num_vertices(g);
    std::vector<double> distance(n), cost(n);
    std::vector<std::size_t> parent(n);
    std::vector<boost::default_color_type> color(n);
    // The explicit form of the call, with all maps and operations given by position. closed_plus
    // returns its infinity when either operand is infinite, so adding a weight to the maximum
    // double, which marks an unreached vertex, does not overflow.
    boost::astar_search(g, boost::vertex(0, g), Zero_heuristic(), boost::default_astar_visitor(), parent.data(), cost.data(),
                        distance.data(), boost::get(boost::edge_weight, g), index_map(g),
                        boost::make_iterator_property_map(color.begin(), index_map(g)), std::less<double>(), boost::closed_plus<double>(),
                        std::numeric_limits<double>::max(), 0.0);
    benchmark::DoNotOptimize(distance.data());
  });
}
BENCHMARK(AStar)->Apply(sizes);
BENCHMARK(BoostAStar)->Apply(sizes);

// Spanning forests, components and properties on random undirected graphs.

void Kruskal(benchmark::State& state) { vannic(state, Family::random_undirected, [](const Graph::t& g) { return Kruskal::run(g); }); }
void BoostKruskal(benchmark::State& state) {
  boost_undirected(state, Family::random_undirected, [](const Boost_undirected& g) {
    std::vector<Boost_undirected::edge_descriptor> tree;
    boost::kruskal_minimum_spanning_tree(g, std::back_inserter(tree));
    benchmark::DoNotOptimize(tree.data());
  });
}
BENCHMARK(Kruskal)->Apply(sizes);
BENCHMARK(BoostKruskal)->Apply(sizes);

void Prim(benchmark::State& state) { vannic(state, Family::random_undirected, [](const Graph::t& g) { return Prim::run(g, "v0"); }); }
void BoostPrim(benchmark::State& state) {
  boost_undirected(state, Family::random_undirected, [](const Boost_undirected& g) {
    std::vector<std::size_t> parent(boost::num_vertices(g));
    // Without a root argument Boost starts from the first vertex, which matches v0 in the engine's
    // run. Vertices it cannot reach keep themselves as parent, so only that vertex's component
    // gets a tree.
    boost::prim_minimum_spanning_tree(g, parent.data());
    benchmark::DoNotOptimize(parent.data());
  });
}
BENCHMARK(Prim)->Apply(sizes);
BENCHMARK(BoostPrim)->Apply(sizes);

void BridgesArticulation(benchmark::State& state) {
  vannic(state, Family::random_undirected, [](const Graph::t& g) { return Bridges_articulation::run(g); });
}
void BoostBiconnectedComponents(benchmark::State& state) {
  boost_undirected(state, Family::random_undirected, [](const Boost_undirected& g) {
    std::vector<std::size_t> component(boost::num_edges(g));
    std::vector<std::size_t> articulation;
    // Components are numbered per edge, so the vector has one entry per edge and is addressed
    // through the edge_index property; those indices have to be distinct and below num_edges.
    boost::biconnected_components(g, boost::make_iterator_property_map(component.begin(), boost::get(boost::edge_index, g)),
                                  std::back_inserter(articulation));
    benchmark::DoNotOptimize(articulation.data());
  });
}
BENCHMARK(BridgesArticulation)->Apply(sizes);
BENCHMARK(BoostBiconnectedComponents)->Apply(sizes);

void Properties(benchmark::State& state) { vannic(state, Family::random_undirected, [](const Graph::t& g) { return Properties::analyze(g); }); }
void BoostConnectedComponents(benchmark::State& state) {
  boost_undirected(state, Family::random_undirected, [](const Boost_undirected& g) {
    std::vector<int> component(boost::num_vertices(g));
    benchmark::DoNotOptimize(boost::connected_components(g, component.data()));
  });
}
BENCHMARK(Properties)->Apply(sizes);
BENCHMARK(BoostConnectedComponents)->Apply(sizes);

void Tarjan(benchmark::State& state) { vannic(state, Family::random_directed, [](const Graph::t& g) { return Tarjan::run(g); }); }
void BoostStrongComponents(benchmark::State& state) {
  boost_directed(state, Family::random_directed, [](const Boost_directed& g) {
    std::vector<int> component(boost::num_vertices(g));
    // The return value is the number of strong components; the vector receives each vertex's
    // component number.
    benchmark::DoNotOptimize(boost::strong_components(g, component.data()));
  });
}
BENCHMARK(Tarjan)->Apply(sizes);
BENCHMARK(BoostStrongComponents)->Apply(sizes);

void Kahn(benchmark::State& state) { vannic(state, Family::acyclic, [](const Graph::t& g) { return Kahn::run(g); }); }
void BoostTopologicalSort(benchmark::State& state) {
  boost_directed(state, Family::acyclic, [](const Boost_directed& g) {
    std::vector<std::size_t> order;
    // Boost writes the vertices in reverse topological order and throws not_a_dag on a cycle, so
    // this benchmark depends on the acyclic family.
    boost::topological_sort(g, std::back_inserter(order));
    benchmark::DoNotOptimize(order.data());
  });
}
BENCHMARK(Kahn)->Apply(sizes);
BENCHMARK(BoostTopologicalSort)->Apply(sizes);

// Boost has no Euler circuits; the run is shown alone.
void Hierholzer(benchmark::State& state) {
  vannic(state, Family::eulerian, [](const Graph::t& g) { return Hierholzer::run(g, Hierholzer::Mode::circuit, std::nullopt); });
}
BENCHMARK(Hierholzer)->Apply(sizes);

void HopcroftKarp(benchmark::State& state) {
  const auto& g = graphs(Family::bipartite, edges(state));
  std::vector<std::string> left, right;
  // The lower half of the vertex numbers goes left and the rest right: 10 vertices split into 0 to
  // 4 and 5 to 9, and an odd count leaves the extra one on the right. This has to agree with the
  // way the bipartite family numbers its sides.
  for (int v = 0; v < g.vannic.vertex_count(); ++v) (v < g.vannic.vertex_count() / 2 ? left : right).push_back(g.vannic.vertex_id(v));
  benchmark::DoNotOptimize(Hopcroft_karp::run(g.vannic, left, right));
  for (auto _ : state) benchmark::DoNotOptimize(Hopcroft_karp::run(g.vannic, left, right));
}
// Boost's matching is Edmonds' for general graphs.
void BoostMaximumCardinalityMatching(benchmark::State& state) {
  boost_undirected(state, Family::bipartite, [](const Boost_undirected& g) {
    std::vector<std::size_t> mate(boost::num_vertices(g));
    // Boost is not told the two sides and works on the graph as a general one. A vertex left
    // unmatched gets null_vertex as its mate.
    boost::edmonds_maximum_cardinality_matching(g, mate.data());
    benchmark::DoNotOptimize(mate.data());
  });
}
BENCHMARK(HopcroftKarp)->Apply(sizes);
BENCHMARK(BoostMaximumCardinalityMatching)->Apply(sizes);

// Planarity: the check (one decision: an embedding, or one Kuratowski subgraph) and the whole
// run (up to 50 distinct obstructions, the first with its trace), on random graphs of average
// degree 8, which are far from planar, and on planar grids.

template <class Run>
void planarity(benchmark::State& state, Family family, Run&& run) {
  vannic(state, family, run);
}
// Asks for both kinds of evidence in one call: a planar graph fills the embedding, the order of
// edges around each vertex, and a non-planar one fills the Kuratowski edges. Both containers are
// created anew for each run, so nothing piles up between iterations.
void boost_planarity(benchmark::State& state, Family family) {
  boost_undirected(state, family, [](const Boost_undirected& g) {
    std::vector<Boost_undirected::edge_descriptor> kuratowski;
    std::vector<std::vector<Boost_undirected::edge_descriptor>> embedding(boost::num_vertices(g));
    benchmark::DoNotOptimize(boost::boyer_myrvold_planarity_test(
        boost::boyer_myrvold_params::graph = g,
        boost::boyer_myrvold_params::embedding = boost::make_iterator_property_map(embedding.begin(), index_map(g)),
        boost::boyer_myrvold_params::kuratowski_subgraph = std::back_inserter(kuratowski)));
  });
}
void PlanarityCheckRandom(benchmark::State& state) {
  planarity(state, Family::random_undirected, [](const Graph::t& g) { return Worker_api::check_planarity(g); });
}
void BoyerMyrvoldRandom(benchmark::State& state) {
  planarity(state, Family::random_undirected, [](const Graph::t& g) { return Planarity::run(g); });
}
void BoostBoyerMyrvoldRandom(benchmark::State& state) { boost_planarity(state, Family::random_undirected); }
void PlanarityCheckGrid(benchmark::State& state) {
  planarity(state, Family::grid, [](const Graph::t& g) { return Worker_api::check_planarity(g); });
}
void BoyerMyrvoldGrid(benchmark::State& state) {
  planarity(state, Family::grid, [](const Graph::t& g) { return Planarity::run(g); });
}
void BoostBoyerMyrvoldGrid(benchmark::State& state) { boost_planarity(state, Family::grid); }
BENCHMARK(PlanarityCheckRandom)->Apply(sizes);
BENCHMARK(BoyerMyrvoldRandom)->Apply(sizes);
BENCHMARK(BoostBoyerMyrvoldRandom)->Apply(sizes);
BENCHMARK(PlanarityCheckGrid)->Apply(sizes);
BENCHMARK(BoyerMyrvoldGrid)->Apply(sizes);
BENCHMARK(BoostBoyerMyrvoldGrid)->Apply(sizes);

// From the request document to the encoded answer, on a side × side grid directed both ways
// with fractional weights.

std::string grid(int side) {
  std::string nodes, edges;
  auto append_id = [&](std::string& out, int r, int c) { out.append("v").append(std::to_string(r * side + c)); };
  int e = 0;
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      // A comma goes before each entry except the first, which is recognised by the string still
      // being empty; the edges below do the same.
      nodes.append(nodes.empty() ? "" : ",").append(R"({"id":")");
      append_id(nodes, r, c);
      nodes.append(R"(","name":")");
      append_id(nodes, r, c);
      nodes.append("\"}");
      auto edge = [&](int r2, int c2) {
        edges.append(edges.empty() ? "" : ",").append(R"({"id":"e)").append(std::to_string(e++)).append(R"(","from":")");
        append_id(edges, r, c);
        edges.append(R"(","to":")");
        append_id(edges, r2, c2);
        // The weight is a fraction with numerator 1 to 5 and denominator 2 to 4, computed from the
        // cell the arc leaves. Cell (1, 2) gives 1 + 13 % 5 = 4 over 2 + 3 % 3 = 2, so "4/2":
        // fractions are not always in lowest terms, and opposite arcs can differ in weight.
        edges.append(R"(","weight":")")
            .append(std::to_string(1 + (r * 7 + c * 3) % 5))
            .append("/")
            .append(std::to_string(2 + (r + c) % 3))
            .append("\"}");
      };
      // The four tests keep arcs inside the grid, so corner cells have two outgoing arcs, other
      // border cells three and inner cells four.
      if (c + 1 < side) edge(r, c + 1);
      if (r + 1 < side) edge(r + 1, c);
      if (c > 0) edge(r, c - 1);
      if (r > 0) edge(r - 1, c);
    }
  }
  return std::string(R"({"mode":"directed","nodes":[)").append(nodes).append(R"(],"edges":[)").append(edges).append("]}");
}

Json::Document document(int side) {
  Json::Document d;
  // The text is a temporary that is gone after this statement, so the document returned must not
  // depend on it.
  d.Parse(grid(side).c_str());
  return d;
}

// Measures only the step from parsed JSON to a graph; generating and parsing the text happens
// once, before the loop.
void GraphOfJson(benchmark::State& state) {
  Json::Document d = document(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Graph::of_json(d));
}
BENCHMARK(GraphOfJson)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void PropertiesAnalyze(benchmark::State& state) {
  Graph::t g = Graph::of_json(document(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(Properties::analyze(g));
}
BENCHMARK(PropertiesAnalyze)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

// Times one algorithm together with the encoding of its result; the graph is built once
// beforehand. Unlike vannic, it makes no untimed first run. The encoding ends at a JSON value and
// does not include writing it out as text.
template <class Run, class Encode>
void run_and_encode(benchmark::State& state, Run&& run, Encode&& encode) {
  Graph::t g = Graph::of_json(document(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    // A new document for each iteration starts with an empty allocator, so encoded answers do not
    // accumulate. It is freed at the end of the loop body, inside the timed part.
    Json::Document out;
    auto r = run(g);
    benchmark::DoNotOptimize(encode(r, out.GetAllocator()));
  }
}

void BfsTraversal(benchmark::State& state) {
  run_and_encode(state, [](const Graph::t& g) { return Bfs::run(g, "v0", std::nullopt); }, Bfs::to_json);
}
BENCHMARK(BfsTraversal)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void DijkstraTraversal(benchmark::State& state) {
  run_and_encode(state, [](const Graph::t& g) { return Dijkstra::run(g, "v0", std::nullopt); }, Dijkstra::to_json);
}
BENCHMARK(DijkstraTraversal)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BellmanFordTraversal(benchmark::State& state) {
  run_and_encode(state, [](const Graph::t& g) { return Bellman_ford::run(g, "v0", std::nullopt); }, Bellman_ford::to_json);
}
// The sides are smaller than for the other traversals because Bellman-Ford's worst case grows as
// vertices × edges: about 3.1 million steps for side 30 (900 × 3480), but 396 million for side 100
// (10,000 × 39,600).
BENCHMARK(BellmanFordTraversal)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to main, which has to be global and so stands outside the unnamed namespace. The
// registrations above are static objects, set up before main starts.
BENCHMARK_MAIN();
