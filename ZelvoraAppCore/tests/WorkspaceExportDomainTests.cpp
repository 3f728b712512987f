/*
 * Checks how an export request and a canvas snapshot are turned into colours, node bounds, TikZ
 * text and SVG documents for the chain and graphs workspaces. Small graphs are built in code,
 * serialized into a snapshot and passed to the domain with a JSON request. Results are compared
 * with literal values or with a payload assembled from the canvas and route helpers. Only the SVG
 * test depends on call order, because its domain object counts the documents it is asked for.
 */
#include "Export/WorkspaceExportDomain.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "Canvas/ChainCanvasBounds.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainGraphError.hpp"
#include "Graphs/GraphsCanvasProducer.hpp"
#include "Graphs/GraphsGraph.hpp"

namespace zelvora::workspace_export_domain_tests {
namespace {

ChainNode node(std::string id, double x, double y) {
  ChainNode n;
  n.id = n.name = std::move(id);
  n.x = x;
  n.y = y;
  return n;
}

// A → B of probability 1/3, A → C of 2/3.
ChainGraph thirdsChain() {
  ChainGraph graph;
  graph.nodes = {node("A", 0, 0), node("B", 3, 0), node("C", 0, 3)};
  // Weights are kept as text so that the display options can show the same edge as 1/3 or as 0.33.
  for (auto [id, from, to, weight] : {std::tuple{"e1", "A", "B", "1/3"}, std::tuple{"e2", "A", "C", "2/3"}}) {
    ChainEdge edge;
    edge.id = id;
    edge.from = from;
    edge.to = to;
    edge.weight = weight;
    graph.edges.push_back(edge);
  }
  return graph;
}

// Two nodes a quarter turn apart on a polar grid of four rays, joined by an edge of weight 1/2.
GraphsGraph polarGraph() {
  // Both nodes lie at distance 2 from the origin, at (2, 0) and (0, 2). The route between them
  // depends on the curve strength, which the TikZ test relies on.
  GraphsGraph graph;
  graph.mode = "undirected";
  graph.grid = "polar";
  graph.angularDivisions = 4;
  graph.polarAxis = "right";
  graph.nodes = {node("n1", 2, 0), node("n2", 0, 2)};
  GraphsEdge edge;
  edge.id = "e1";
  edge.from = "n1";
  edge.to = "n2";
  edge.weight = "1/2";
  edge.weightSource = "1/2";
  graph.edges = {edge};
  return graph;
}

// The defaults show decimal labels and self-loops, so a test names an option only when it matters.
ChainCanvasSnapshot snapshotOf(std::string graphJSON, std::string probabilityDisplay = "decimal",
                               std::string selfLoopDisplay = "show") {
  ChainCanvasSnapshot snapshot;
  snapshot.graphJSON = std::move(graphJSON);
  snapshot.probabilityDisplay = std::move(probabilityDisplay);
  snapshot.selfLoopDisplay = std::move(selfLoopDisplay);
  return snapshot;
}

EngineJSON request(const char* json) { return EngineJSON::decode(json); }

// Gives the message of a ChainGraphError, or an empty string when the body throws nothing. Any
// other exception type passes through and fails the test, so a matching message also proves the
// error's type.
std::string failure(const std::function<void()>& body) {
  try {
    body();
  } catch (const ChainGraphError& error) {
    return error.message();
  }
  return "";
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(WorkspaceExportDomain, RequestsResolveColours) {
  const WorkspaceExportDomain domain(ExportWorkspace::chain);
  // Expected values are graph colour, background colour, transparent, graph valid and background
  // valid. Custom colours count only when custom is the boolean true, so 1 leaves the canvas
  // colour in use, and the text "true" does not make the background transparent. JPEG without
  // custom colours gets black on opaque white. In the last row the number 7 falls back to black
  // and stays valid, while the unknown name "nope" falls back to white and is marked invalid.
  struct Case {
    const char* request;
    WorkspaceExportColors colors;
  } cases[] = {
      {"[]", {"", "#ffffff", true, true, true}},
      {R"({"format":"png","canvasGraphColor":"#123456","graphColor":"red"})", {"#123456", "#ffffff", true, true, true}},
      {R"({"format":"jpeg","canvasGraphColor":"#123456"})", {"#000000", "#ffffff", false, true, true}},
      {R"({"format":"png","custom":1,"canvasGraphColor":"#123456","graphColor":"red"})", {"#123456", "#ffffff", true, true, true}},
      {R"({"format":"png","custom":true,"graphColor":"Navy Blue","backgroundColor":"ivory","transparent":"true"})",
       {"#000080", "#fffff0", false, true, true}},
      {R"({"format":"svg","custom":true,"graphColor":7,"backgroundColor":"nope","transparent":true})",
       {"#000000", "#ffffff", true, true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(domain.resolveColors(request(c.request)), c.colors) << c.request;
}

TEST(WorkspaceExportDomain, PreparationChecksCustomColoursAndBoundsTheNodes) {
  const ChainGraph chain = thirdsChain();
  const ChainCanvasSnapshot snapshot = snapshotOf(chain.jsonText());
  const WorkspaceExportDomain domain(ExportWorkspace::chain);
  // The grey #777777 on white has a contrast of about 4.48:1, just under the limit, so this pair
  // fails by the smallest of margins.
  const WorkspaceExportPreparation prepared =
      domain.preparation(snapshot, request(R"({"custom":true,"graphColor":"#777777","backgroundColor":"#ffffff"})"));
  EXPECT_EQ(prepared.colors, (WorkspaceExportColors{"#777777", "#ffffff", false, true, true}));
  EXPECT_EQ(prepared.error, "Contrast must be at least 4.5:1.");
  EXPECT_EQ(prepared.bounds, ChainCanvasBounds::bounds(chain.nodes, {}, {}));
  // With a transparent background there is nothing to measure contrast against, so the same grey
  // passes. An unknown colour name is still reported.
  EXPECT_EQ(domain.preparation(snapshot, request(R"({"custom":true,"graphColor":"#777777","transparent":true})")).error, "");
  EXPECT_EQ(domain.preparation(snapshot, request(R"({"custom":true,"graphColor":"purplish","transparent":true})")).error,
            "Use a named color or six-digit hex value.");
  // Without custom the requested grey is ignored and no colour error arises.
  EXPECT_EQ(domain.preparation(snapshot, request(R"({"graphColor":"#777777"})")).error, "");

  // Each workspace reads its own graph kind.
  const GraphsGraph graph = polarGraph();
  const WorkspaceExportDomain graphs(ExportWorkspace::graphs);
  EXPECT_EQ(graphs.preparation(snapshotOf(graph.jsonText()), request("{}")).bounds, ChainCanvasBounds::bounds(graph.nodes, {}, {}));
  // An array is valid JSON but no graph, so the message names the workspace's graph kind. Text
  // that does not parse fails earlier with one message shared by both workspaces, and by
  // preparation and TikZ alike.
  EXPECT_EQ(failure([&] { graphs.preparation(snapshotOf("[]"), request("{}")); }), "Invalid Graphs graph.");
  EXPECT_EQ(failure([&] { domain.preparation(snapshotOf("[]"), request("{}")); }), "Invalid Chain graph.");
  EXPECT_EQ(failure([&] { domain.preparation(snapshotOf("{"), request("{}")); }), "Invalid JSON.");
  EXPECT_EQ(failure([&] { graphs.tikzPayload(snapshotOf("{"), request("{}")); }), "Invalid JSON.");
}

TEST(WorkspaceExportDomain, PreparationDecodesFromJSON) {
  // The two validity flags differ and the four bounds are distinct, so swapped fields would show
  // up in the comparison.
  const EngineJSON json = request(R"({"colors":{"graphColor":"#000000","backgroundColor":"#ffffff","transparent":false,)"
                                  R"("validGraph":true,"validBackground":false},"error":"x",)"
                                  R"("bounds":{"minX":-2,"minY":-1.5,"maxX":2,"maxY":1.5}})");
  EXPECT_EQ(WorkspaceExportPreparation::fromJSON(json),
            (WorkspaceExportPreparation{{"#000000", "#ffffff", false, true, false}, "x", {-2, -1.5, 2, 1.5}}));
  // Missing members are an error and are not filled with defaults.
  EXPECT_THROW(WorkspaceExportPreparation::fromJSON(request(R"({"colors":{},"error":"","bounds":{}})")), EngineJSON::DecodingError);
}

TEST(WorkspaceExportDomain, ChainTikzTakesDisplayOptionsFromTheRequest) {
  const WorkspaceExportDomain domain(ExportWorkspace::chain);
  // The snapshot's options are not used for a chain.
  const ChainCanvasSnapshot snapshot = snapshotOf(thirdsChain().jsonText(), "hide", "hide");
  // A request that is not an object supplies no self-loop option, and the snapshot's "hide" does
  // not stand in for it.
  EXPECT_EQ(failure([&] { domain.tikzPayload(snapshot, request("7")); }), "Explicit self-loop visibility is required.");
  // An empty display option behaves like "decimal", and "hide" drops the labels altogether. The
  // weight 1/3 appears as 0.33 in decimal form.
  struct Case {
    const char* display;
    const char* label;
  } cases[] = {{"hide", ""}, {"fraction", "{1/3}"}, {"decimal", "{0.33}"}, {"", "{0.33}"}};
  for (const Case& c : cases) {
    // The text is held in a named string because request takes a plain pointer, which must stay
    // valid while the JSON is decoded.
    const std::string options = R"({"canvasGraphColor":"#123456","selfLoopDisplay":"show","probabilityDisplay":")" +
                                std::string(c.display) + "\"}";
    const std::string tikz = domain.tikzPayload(snapshot, request(options.c_str())).tikz;
    // Each of the two edges gets one label node, but only the edge of weight 1/3 carries the text
    // searched for below.
    EXPECT_EQ(count(tikz, "\\node[zelvora label,"), std::string(c.label).empty() ? 0u : 2u) << c.display;
    if (*c.label != '\0') {
      EXPECT_EQ(count(tikz, std::string("\\scalebox{0.426791339}") + c.label), 1u) << c.display;
    }
  }
}

TEST(WorkspaceExportDomain, GraphTikzLabelsWeightsAndHonoursTheCurveStrength) {
  const GraphsGraph graph = polarGraph();
  const WorkspaceExportDomain domain(ExportWorkspace::graphs);
  const ChainGraph converted = GraphsCanvasProducer::chainGraph(graph);
  // Builds the payload step by step from the converted graph, its routes and the given labels. It
  // fixes "show" for self-loops and black on opaque white, which is what a JPEG request resolves
  // to.
  const auto expected = [&](std::optional<double> strength, const ChainTikzExport::LabelsByEdgeID& labels) {
    return ChainTikzExport::routedPayload(converted, ChainRoutes::routes(converted, strength), labels, "show", "#000000",
                                          "#ffffff", false);
  };
  const ChainTikzExport::LabelsByEdgeID weights = {{"e1", {"1/2"}}};
  // The request asks to hide both self-loops and labels, yet the expected payload shows them: a
  // graph takes these options from the snapshot, the reverse of a chain.
  const EngineJSON jpeg = request(R"({"format":"jpeg","selfLoopDisplay":"hide","probabilityDisplay":"hide"})");
  EXPECT_EQ(domain.tikzPayload(snapshotOf(graph.jsonText()), jpeg), expected(std::nullopt, weights));
  // Hiding through the snapshot does remove the weight labels.
  EXPECT_EQ(domain.tikzPayload(snapshotOf(graph.jsonText(), "hide"), jpeg), expected(std::nullopt, {}));

  // The strength is pasted in as raw JSON, so a caller can pass a number or a quoted string.
  const auto withStrength = [&](const char* strength) {
    return domain.tikzPayload(snapshotOf(graph.jsonText()),
                              request((std::string(R"({"format":"jpeg","polarEdgeCurveStrength":)") + strength + "}").c_str()));
  };
  EXPECT_EQ(withStrength("0"), expected(0.0, weights));
  EXPECT_EQ(withStrength("0.5"), expected(0.5, weights));
  EXPECT_EQ(withStrength("1"), expected(1.0, weights));
  // A quoted "0" is not a number and counts as no strength given, which differs from a strength of
  // zero.
  EXPECT_EQ(withStrength("\"0\""), expected(std::nullopt, weights));
  // Guards the checks above: if the strength had no effect on this graph's routes, they would hold
  // without proving anything.
  EXPECT_NE(withStrength("0"), withStrength("1"));

  EXPECT_EQ(failure([&] { domain.tikzPayload(snapshotOf(graph.jsonText(), "decimal", ""), jpeg); }),
            "Explicit self-loop visibility is required.");
}

TEST(WorkspaceExportDomain, SvgDocumentsAreNumberedInTurn) {
  WorkspaceExportDomain domain(ExportWorkspace::chain);
  const std::string scene =
      R"({"frame":{"width":100,"height":50},"items":[{"kind":"path","path":"M0 0","clips":[{"paths":[]}]}]})";
  EXPECT_NE(domain.svgDocument(scene, std::nullopt).find("id=\"chain-native-export-1-mask-1\""), std::string::npos);
  // The frame has no width or height, so this call throws, but it still uses up number 2. The next
  // document is therefore number 3.
  EXPECT_EQ(failure([&] { domain.svgDocument(R"({"frame":{}})", std::nullopt); }), "Export geometry must be finite.");
  // The title ends up in the metadata element, with "<" escaped and the UTF-8 dash left as it is.
  const std::string third = domain.svgDocument(scene, std::string("Chain \xE2\x80\x94 x<y"));
  EXPECT_EQ(domain.nextSVG(), 3);
  EXPECT_NE(third.find("id=\"chain-native-export-3-mask-1\""), std::string::npos);
  EXPECT_TRUE(third.ends_with("<metadata>Chain \xE2\x80\x94 x&lt;y</metadata></svg>"));
  // Ill-formed UTF-8 in the scene reads as U+FFFD.
  const std::string badGlyph = "{\"frame\":{\"width\":1,\"height\":1},\"items\":[{\"kind\":\"text\",\"glyphs\":[{\"text\":\"a\xFF\","
                               "\"x\":0,\"y\":0,\"rotation\":0}]}]}";
  EXPECT_NE(domain.svgDocument(badGlyph, std::nullopt).find(">a\xEF\xBF\xBD</text>"), std::string::npos);
}

} // namespace
} // namespace zelvora::workspace_export_domain_tests
