/*
 * Edits a graph by running each mutation on a copy of the whole model and taking that copy over
 * only when nothing was thrown. The public entry applying makes the copy, apply picks the branch
 * for the mutation's variant, and normalizedGraph then hands out a graph with its parameter
 * weights evaluated while the stored graph keeps the weights it had. Edge lookups share one notion
 * of direction, in which a mode other than "directed" counts as undirected. The counters feed new
 * ids and names and restart from the list sizes whenever a graph is set.
 */
#include "Graphs/GraphsGraphModel.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Chain/ChainTextParser.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Graphs/GraphsExactText.hpp"

namespace {

void clearUniform(GraphsGraph& graph) {
  for (ChainNode& node : graph.nodes) node.uniform = false;
}

}  // namespace

GraphsGraphModel::GraphsGraphModel(GraphsGraph graph, std::int64_t timestampMilliseconds)
    : timestampMilliseconds_(timestampMilliseconds) {
  // Settled before setGraph runs, because setGraph stores the mode text as it comes.
  graph.mode = graph.mode == "directed" ? "directed" : "undirected";
  setGraph(std::move(graph));
}

void GraphsGraphModel::setGraph(GraphsGraph graph) {
  clearUniform(graph);
  graph_ = std::move(graph);
  // Numbering starts one past the list size, so a graph with three nodes has 4 as its next node
  // number. Names already in use are not looked at here; the AddNode branch skips the taken ones.
  nextNodeNumber_ = static_cast<std::int64_t>(graph_.nodes.size()) + 1;
  nextEdgeNumber_ = static_cast<std::int64_t>(graph_.edges.size()) + 1;
}

GraphsGraph GraphsGraphModel::applying(const GraphsMutation& mutation, std::optional<std::int64_t> timestampMilliseconds) {
  // The copy carries the graph, both counters and the timestamp, so a throw from apply drops a new
  // timestamp along with the half-made edit.
  GraphsGraphModel edited = *this;
  if (timestampMilliseconds) edited.timestampMilliseconds_ = *timestampMilliseconds;
  edited.apply(mutation);
  *this = std::move(edited);
  return normalizedGraph();
}

GraphsGraph GraphsGraphModel::normalizedGraph() const {
  GraphsGraph graph = graph_;
  evaluateParameterWeights(graph);
  return graph;
}

// Writes the evaluated weights into the stored graph, where normalizedGraph changes only the copy
// it returns.
void GraphsGraphModel::normalizeWeights(const LiveValues& liveValues) { evaluateParameterWeights(graph_, liveValues); }

bool GraphsGraphModel::connects(const GraphsEdge& edge, std::string_view from, std::string_view to) const {
  return (edge.from == from && edge.to == to) || (undirected() && edge.from == to && edge.to == from);
}

bool GraphsGraphModel::hasEdge(std::string_view from, std::string_view to) const {
  return std::ranges::any_of(graph_.edges, [&](const GraphsEdge& edge) { return connects(edge, from, to); });
}

const GraphsEdge* GraphsGraphModel::reverseEdge(std::string_view edgeID) const {
  const GraphsEdge* edge = graph_.edge(edgeID);
  if (!edge) return nullptr;
  // The address check matters for a self-loop, whose reversed endpoints are its own: without it
  // the loop would be reported as its own reverse.
  for (const GraphsEdge& other : graph_.edges)
    if (&other != edge && other.from == edge->to && other.to == edge->from) return &other;
  return nullptr;
}

std::vector<GraphsEdge> GraphsGraphModel::outgoingEdges(std::string_view nodeID) const {
  std::vector<GraphsEdge> edges;
  // Both directions are one test, so an undirected self-loop is listed once. The result holds
  // copies, which stay valid after later edits.
  for (const GraphsEdge& edge : graph_.edges)
    if (edge.from == nodeID || (undirected() && edge.to == nodeID)) edges.push_back(edge);
  return edges;
}

GraphsEndpointValidation GraphsGraphModel::endpointValidation(std::string_view edgeID, std::string_view from, std::string_view to) const {
  if (!graph_.edge(edgeID)) return GraphsEndpointValidation::missing;
  // The edge under test is skipped, so giving it its present endpoints again, or swapping them in
  // an undirected graph, does not clash with itself.
  const bool taken = std::ranges::any_of(graph_.edges, [&](const GraphsEdge& edge) { return edge.id != edgeID && connects(edge, from, to); });
  return taken ? GraphsEndpointValidation::duplicate : GraphsEndpointValidation::valid;
}

std::string GraphsGraphModel::routingLabel(const GraphsEdge& edge) const { return edge.routing == "straight" ? "straight" : "auto"; }

ExactRational GraphsGraphModel::weightValue(std::string_view weight) { return evaluatedExactText(weight).value_or(ExactRational::one()); }

double GraphsGraphModel::weightDouble(std::string_view weight) { return weightValue(weight).doubleValue(); }

// Works in two passes: first a table of the parameters that evaluate, then each edge whose
// weightSource names an entry of that table. The source text is left alone, so the same edge can
// be evaluated again at other values.
void GraphsGraphModel::evaluateParameterWeights(GraphsGraph& graph, const LiveValues& liveValues) {
  std::map<std::string, ExactRational, std::less<>> values;
  for (const GraphsParameter& parameter : graph.parameters) {
    const auto live = liveValues.find(parameter.name);
    // A live text replaces the declared one even when it does not evaluate; there is no fall back
    // to the declared value. When a name is listed twice, the last text that evaluates wins.
    if (const auto value = evaluatedExactText(live != liveValues.end() ? live->second : parameter.value))
      values.insert_or_assign(parameter.name, *value);
  }
  for (GraphsEdge& edge : graph.edges) {
    const std::string& source = edge.weightSource;
    // Stays empty for a numeric source, an empty one or a letter without a value. With p at 1/4,
    // the source "p" gives 1/4 and "1-p" gives 3/4.
    std::optional<ExactRational> weight;
    if (isSingleASCIILetter(source)) {
      if (const auto found = values.find(source); found != values.end()) weight = found->second;
    } else if (source.size() == 3 && source.starts_with("1-") && isSingleASCIILetter(source.substr(2))) {
      if (const auto found = values.find(source.substr(2)); found != values.end()) weight = ExactRational::one() - found->second;
    }
    if (weight) edge.weight = weight->description();
  }
}

// Runs on the copy made by applying, so a branch may throw at any point. A plain return means the
// edit has no effect and is not an error. A new alternative in GraphsMutation::Edit needs its own
// branch here, since an unhandled type would compile and do nothing.
void GraphsGraphModel::apply(const GraphsMutation& mutation) {
  const auto findNode = [this](std::string_view id) {
    return std::ranges::find_if(graph_.nodes, [id](const ChainNode& node) { return node.id == id; });
  };
  const auto findEdge = [this](std::string_view id) {
    return std::ranges::find_if(graph_.edges, [id](const GraphsEdge& edge) { return edge.id == id; });
  };
  std::visit(
      [&](const auto& edit) {
        using Edit = std::decay_t<decltype(edit)>;
        if constexpr (std::is_same_v<Edit, GraphsMutation::Mode>) {
          graph_.mode = edit.mode == "directed" ? "directed" : "undirected";
        } else if constexpr (std::is_same_v<Edit, GraphsMutation::AddNode>) {
          const ChainPoint point = edit.point;
          // A point closer than 1e-6 to an existing node adds nothing and uses up no number.
          if (std::ranges::any_of(graph_.nodes, [&](const ChainNode& node) { return std::hypot(node.x - point.x, node.y - point.y) < 1e-6; }))
            return;
          // The id takes the counter before the name search moves on. With timestamp 1000, counter
          // 4 and a node already named S4, the new node gets id "n10004" and name "S5", and the
          // counter becomes 6.
          const std::string id = "n" + std::to_string(timestampMilliseconds_) + std::to_string(nextNodeNumber_);
          std::int64_t k = nextNodeNumber_;
          while (std::ranges::any_of(graph_.nodes, [&](const ChainNode& node) { return node.name == "S" + std::to_string(k); })) ++k;
          nextNodeNumber_ = k + 1;
          graph_.nodes.push_back({id, "S" + std::to_string(k), point.x, point.y, false, {}});
        } else if constexpr (std::is_same_v<Edit, GraphsMutation::AddEdge>) {
          // Both ends must exist, but they may be the same node, which makes a self-loop. The edge
          // counter advances only once these tests have passed.
          if (findNode(edit.from) == graph_.nodes.end() || findNode(edit.to) == graph_.nodes.end() || hasEdge(edit.from, edit.to)) return;
          const std::string id = "e" + std::to_string(timestampMilliseconds_) + std::to_string(nextEdgeNumber_++);
          graph_.edges.push_back({id, edit.from, edit.to, "1", "", std::nullopt, {}});
        } else if constexpr (std::is_same_v<Edit, GraphsMutation::RenameNode>) {
          const auto node = findNode(edit.id);
          const std::string name = trimmingWhitespace(edit.name);
          // The missing-node test comes first because the last one reads through the iterator. An
          // empty or unchanged name is ignored quietly.
          if (node == graph_.nodes.end() || name.empty() || name == node->name) return;
          if (std::ranges::any_of(graph_.nodes, [&](const ChainNode& other) { return other.id != edit.id && other.name == name; }))
            throw ChainGraphError("Node names must be unique.");
          // A line feed would split the node's line in the printed graph text.
          if (name.find('\n') != std::string::npos) throw ChainGraphError("Node names cannot contain line breaks.");
          node->name = name;
        } else if constexpr (std::is_same_v<Edit, GraphsMutation::DeleteNode>) {
          std::erase_if(graph_.nodes, [&](const ChainNode& node) { return node.id == edit.id; });
          // Edges refer to nodes by id, so those touching the deleted node go with it; otherwise
          // they would point at nothing.
          std::erase_if(graph_.edges, [&](const GraphsEdge& edge) { return edge.from == edit.id || edge.to == edit.id; });
        } else if constexpr (std::is_same_v<Edit, GraphsMutation::DeleteEdge>) {
          std::erase_if(graph_.edges, [&](const GraphsEdge& edge) { return edge.id == edit.id; });
        } else if constexpr (std::is_same_v<Edit, GraphsMutation::Weight>) {
          const auto edge = findEdge(edit.id);
          if (edge == graph_.edges.end()) return;
          const auto value = evaluatedExactText(edit.weight);
          if (!value) throw ChainGraphError("Use an exact numeric weight.");
          const std::string weight = value->description();
          // Entering the value the edge already stores leaves weightSource as it is, so an edge
          // that follows p goes on following it. Any other value overwrites the source and ends
          // that link.
          if (weight == edge->weight) return;
          edge->weight = weight;
          edge->weightSource = weight;
        } else if constexpr (std::is_same_v<Edit, GraphsMutation::Routing>) {
          const auto edge = findEdge(edit.id);
          // A self-loop has no straight form, so a routing edit on one is ignored.
          if (edge == graph_.edges.end() || edge->from == edge->to) return;
          edge->routing = edit.routing == "straight" ? std::optional<std::string>("straight") : std::nullopt;
        } else if constexpr (std::is_same_v<Edit, GraphsMutation::Endpoints>) {
          switch (endpointValidation(edit.id, edit.from, edit.to)) {
            case GraphsEndpointValidation::missing: return;
            case GraphsEndpointValidation::duplicate: throw ChainGraphError("That edge already exists.");
            case GraphsEndpointValidation::valid: break;
          }
          // A missing id has already returned above, so the iterator refers to a real edge.
          const auto edge = findEdge(edit.id);
          edge->from = edit.from;
          edge->to = edit.to;
          // Moving both ends onto one node makes a self-loop, which must not keep a "straight"
          // routing.
          if (edge->from == edge->to) edge->routing.reset();
        } else if constexpr (std::is_same_v<Edit, GraphsMutation::MoveNode>) {
          if (const auto node = findNode(edit.id); node != graph_.nodes.end()) node->x = edit.point.x, node->y = edit.point.y;
        }
      },
      mutation.edit);
}
