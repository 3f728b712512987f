/*
 * Edits a chain graph in memory while keeping ids, generated node names and undirected edge pairs
 * consistent. An edit enters through applying or apply, which work on a separate model and hand it
 * to applyCore; that picks the handler for the kind of edit, and the handler throws when a check
 * fails. The handlers share the graph, the naming counters, the next edge number and the edit
 * time. In undirected mode a link between two nodes is held as two opposite edges. Ids are
 * compared by canonical equivalence, node names exactly.
 */
#include "Chain/ChainGraphModel.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "ExactValues/TextWhitespace.hpp"
#include "Text/UnicodeText.hpp"

namespace {

using UnicodeText::canonicallyEqual;

bool isStraight(const std::optional<std::string>& routing) { return routing && canonicallyEqual(*routing, "straight"); }

// Builds a map key for one direction of an edge. NFC puts canonically equal spellings on the same
// key, and the zero byte keeps the pairs ("a", "bc") and ("ab", "c") apart.
std::string directedKey(const std::string& from, const std::string& to) {
  std::string key = UnicodeText::nfc(from);
  key.push_back('\0');
  key += UnicodeText::nfc(to);
  return key;
}

bool nodeNamed(const std::vector<ChainNode>& nodes, const std::string& name) {
  return std::any_of(nodes.begin(), nodes.end(), [&](const ChainNode& n) { return n.name == name; });
}

}  // namespace

ChainGraphModel::ChainGraphModel(ChainGraph graph, std::int64_t timestampMilliseconds)
    : graph_(std::move(graph)), timestampMilliseconds_(timestampMilliseconds) {
  const auto stored = graph_.nodeNaming ? ChainNodeNaming::validated(*graph_.nodeNaming, graph_.nodes) : std::nullopt;
  if (stored) {
    nodeNaming_ = *stored;
  } else {
    // With no usable stored naming, counting starts after the present nodes: three nodes give 4
    // for both numbers.
    nodeNaming_.baseNumber = nodeNaming_.nextNumber = static_cast<std::int64_t>(graph_.nodes.size()) + 1;
  }
  nextEdgeNumber_ = static_cast<std::int64_t>(graph_.edges.size()) + 1;
  // This has to follow the edge counter above, because completing pairs draws new ids from it.
  if (undirected()) completeUndirectedEdges();
}

ChainGraph ChainGraphModel::applying(const ChainGraph& graph, const ChainMutation& mutation, std::int64_t timestampMilliseconds) {
  ChainGraphModel model(graph, timestampMilliseconds);
  model.applyCore(mutation);
  ChainGraph result = std::move(model.graph_);
  result.resolveParameterWeights();
  return result;
}

ChainGraph ChainGraphModel::apply(const ChainMutation& mutation, std::optional<std::int64_t> timestampMilliseconds) {
  // All work happens on the copy, the new time included, so an exception from applyCore leaves
  // this model exactly as it was.
  ChainGraphModel copy = *this;
  if (timestampMilliseconds) copy.timestampMilliseconds_ = *timestampMilliseconds;
  copy.applyCore(mutation);
  *this = std::move(copy);
  ChainGraph result = graph_;
  result.resolveParameterWeights();
  return result;
}

void ChainGraphModel::applyCore(const ChainMutation& mutation) {
  // The final branch takes whatever type is not named before it, so a new kind of edit needs its
  // own branch ahead of it.
  std::visit(
      [this](const auto& edit) {
        using T = std::decay_t<decltype(edit)>;
        if constexpr (std::is_same_v<T, ChainMutation::Mode>) applyMode(edit);
        else if constexpr (std::is_same_v<T, ChainMutation::AddNode>) applyAddNode(edit);
        else if constexpr (std::is_same_v<T, ChainMutation::AddEdge>) applyAddEdge(edit);
        else if constexpr (std::is_same_v<T, ChainMutation::RenameNode>) applyRenameNode(edit);
        else if constexpr (std::is_same_v<T, ChainMutation::Uniform>) applyUniform(edit);
        else if constexpr (std::is_same_v<T, ChainMutation::DeleteNode>) applyDeleteNode(edit);
        else if constexpr (std::is_same_v<T, ChainMutation::DeleteEdge>) applyDeleteEdge(edit);
        else if constexpr (std::is_same_v<T, ChainMutation::Weight>) applyWeight(edit);
        else if constexpr (std::is_same_v<T, ChainMutation::Routing>) applyRouting(edit);
        else if constexpr (std::is_same_v<T, ChainMutation::Endpoints>) applyEndpoints(edit);
        else applyMoveNode(edit);
      },
      mutation.edit);
}

// Leaves the graph's own edges alone and counts on only for edges that get an id: with time 1700
// and next number 4, two empty ids become e17004 and e17005.
std::vector<ChainEdge> ChainGraphModel::assigningEdgeIDs(std::vector<ChainEdge> edges) {
  for (ChainEdge& edge : edges) {
    if (!edge.id.empty()) continue;
    edge.id = "e" + timestampText() + std::to_string(nextEdgeNumber_);
    ++nextEdgeNumber_;
  }
  return edges;
}

// ---- queries ----

bool ChainGraphModel::undirected() const { return canonicallyEqual(graph_.mode, "undirected"); }

std::size_t ChainGraphModel::nodeIndex(std::string_view id) const {
  for (std::size_t i = 0; i < graph_.nodes.size(); ++i)
    if (canonicallyEqual(graph_.nodes[i].id, id)) return i;
  throw ChainGraphError("The selected node no longer exists.");
}

std::size_t ChainGraphModel::edgeIndex(std::string_view id) const {
  for (std::size_t i = 0; i < graph_.edges.size(); ++i)
    if (canonicallyEqual(graph_.edges[i].id, id)) return i;
  throw ChainGraphError("The selected edge no longer exists.");
}

bool ChainGraphModel::hasEdge(std::string_view from, std::string_view to) const {
  return std::any_of(graph_.edges.begin(), graph_.edges.end(), [&](const ChainEdge& e) {
    return (canonicallyEqual(e.from, from) && canonicallyEqual(e.to, to)) ||
           (undirected() && canonicallyEqual(e.from, to) && canonicallyEqual(e.to, from));
  });
}

bool ChainGraphModel::endpointsTaken(std::string_view edgeId, std::optional<std::string> partnerId, std::string_view from,
                                     std::string_view to) const {
  return std::any_of(graph_.edges.begin(), graph_.edges.end(), [&](const ChainEdge& e) {
    // The edge being reconnected and its partner do not block themselves; otherwise turning A→B
    // round in undirected mode would collide with its own pair.
    if (canonicallyEqual(e.id, edgeId) || (partnerId && canonicallyEqual(e.id, *partnerId))) return false;
    return (canonicallyEqual(e.from, from) && canonicallyEqual(e.to, to)) ||
           (undirected() && canonicallyEqual(e.from, to) && canonicallyEqual(e.to, from));
  });
}

bool ChainGraphModel::nameTaken(std::string_view id, std::string_view name) const {
  return std::any_of(graph_.nodes.begin(), graph_.nodes.end(),
                     [&](const ChainNode& n) { return !canonicallyEqual(n.id, id) && n.name == name; });
}

std::optional<std::size_t> ChainGraphModel::reverseEdge(const ChainEdge& edge) const {
  for (std::size_t i = 0; i < graph_.edges.size(); ++i) {
    const ChainEdge& e = graph_.edges[i];
    // Skipping the edge's own id keeps a self-loop, which is its own mirror image, from being
    // reported as its partner.
    if (!canonicallyEqual(e.id, edge.id) && canonicallyEqual(e.from, edge.to) && canonicallyEqual(e.to, edge.from)) return i;
  }
  return std::nullopt;
}

// ---- building blocks ----

void ChainGraphModel::appendEdge(const std::string& from, const std::string& to, bool generated,
                                 const std::optional<std::string>& routing) {
  ChainEdge edge;
  edge.id = "e" + timestampText() + std::to_string(nextEdgeNumber_);
  edge.from = from;
  edge.to = to;
  const ChainNode* source = graph_.node(from);
  // An edge leaving a uniform node carries no weight; others start at "0", also when the source
  // matches no node.
  if (source == nullptr || !source->uniform) edge.weight = "0";
  if (isStraight(routing)) edge.routing = "straight";
  if (generated) edge.generatedByUndirectedMode = true;
  graph_.edges.push_back(std::move(edge));
  ++nextEdgeNumber_;
}

// Fits the weight to the source node, so edge.from must already hold its new value. Without a
// uniform source a present weight stays and only a missing one becomes "0".
void ChainGraphModel::settleEdgeWeight(ChainEdge& edge) const {
  const ChainNode* source = graph_.node(edge.from);
  if (source != nullptr && source->uniform) {
    edge.weight.reset();
    edge.weightExpression.reset();
  } else if (!edge.weight) {
    edge.weight = "0";
  }
}

// Drops generated numbers whose "S" name is gone, then sets the next number to the larger of the
// base and the highest kept number plus one. With base 4 and generated 4 and 5, losing S5 gives 5,
// while losing S4 leaves 6. It reads the graph's names, so the rename or removal must come first.
void ChainGraphModel::refreshNodeNaming() {
  std::vector<std::int64_t> kept;
  for (std::int64_t n : nodeNaming_.generated)
    if (nodeNamed(graph_.nodes, "S" + std::to_string(n))) kept.push_back(n);
  nodeNaming_.generated = std::move(kept);
  std::int64_t next = nodeNaming_.baseNumber;
  for (std::int64_t n : nodeNaming_.generated) next = std::max(next, n + 1);
  nodeNaming_.nextNumber = next;
}

// Gives each existing edge that is not a self-loop an opposite partner and makes both straight if
// either is. Positions in the map stay valid because edges are only appended.
void ChainGraphModel::completeUndirectedEdges() {
  std::map<std::string, std::vector<std::size_t>> byPair;
  for (std::size_t i = 0; i < graph_.edges.size(); ++i)
    byPair[directedKey(graph_.edges[i].from, graph_.edges[i].to)].push_back(i);
  // The loop stops at this count, so appended edges are not visited, and the routings are noted
  // before it changes them.
  const std::size_t existing = graph_.edges.size();
  std::vector<bool> wasStraight(existing);
  for (std::size_t i = 0; i < existing; ++i) wasStraight[i] = isStraight(graph_.edges[i].routing);

  for (std::size_t i = 0; i < existing; ++i) {
    // A copy, because appendEdge may reallocate the vector while it still reads these ids.
    const ChainEdge e = graph_.edges[i];
    if (canonicallyEqual(e.from, e.to)) continue;
    const std::string forward = directedKey(e.from, e.to), backward = directedKey(e.to, e.from);
    std::optional<std::size_t> partner;
    for (std::size_t j : byPair[backward])
      if (!canonicallyEqual(graph_.edges[j].id, e.id)) {
        partner = j;
        break;
      }
    if (!partner) {
      appendEdge(e.to, e.from, true, wasStraight[i] ? std::optional<std::string>("straight") : std::nullopt);
      // Listing the new edge lets a second parallel edge find it: two A→B edges with no B→A lead
      // to one generated B→A, not two.
      byPair[backward].push_back(graph_.edges.size() - 1);
      continue;
    }
    if (!wasStraight[i] && !isStraight(graph_.edges[*partner].routing)) continue;
    const std::string partnerId = graph_.edges[*partner].id;
    for (std::size_t j : byPair[forward])
      if (canonicallyEqual(graph_.edges[j].id, e.id)) graph_.edges[j].routing = "straight";
    for (std::size_t j : byPair[backward])
      if (canonicallyEqual(graph_.edges[j].id, partnerId)) graph_.edges[j].routing = "straight";
  }
}

// ---- the edits ----

void ChainGraphModel::applyMode(const ChainMutation::Mode& edit) {
  const bool toUndirected = canonicallyEqual(edit.mode, "undirected");
  if (!toUndirected && !canonicallyEqual(edit.mode, "directed")) throw ChainGraphError("Invalid Chain type.");
  graph_.mode = edit.mode;
  if (toUndirected) {
    completeUndirectedEdges();
  } else {
    // Only edges still marked as generated go. Setting a weight or new endpoints clears the mark,
    // so an edge edited that way outlives the return to directed mode.
    std::erase_if(graph_.edges, [](const ChainEdge& e) { return e.generatedByUndirectedMode == true; });
  }
}

void ChainGraphModel::applyAddNode(const ChainMutation::AddNode& edit) {
  const double x = edit.point.x, y = edit.point.y;
  if (!std::isfinite(x) || !std::isfinite(y)) throw ChainGraphError("Node coordinates must be finite.");
  for (const ChainNode& n : graph_.nodes)
    if (std::hypot(n.x - x, n.y - y) < 1e-6) throw ChainGraphError("A node already occupies that coordinate.");
  if (!canonicallyEqual(graph_.grid, "polar")) {
    // Whole numbers up to 2^53 - 1 in size pass, the range in which a double holds each integer
    // exactly; 3.5 is refused.
    const auto safe = [](double v) { return std::floor(v) == v && std::fabs(v) <= 9007199254740991.0; };
    if (!safe(x) || !safe(y)) throw ChainGraphError("Cartesian node coordinates must be safe integers.");
  }
  const std::string stamp = timestampText();
  // The id number and the name number start from the same counter but are searched separately. If
  // next is 4 and a node is already called S4, the new node becomes S5, its id may still end in 4,
  // and the counter moves to 6.
  std::int64_t k = nodeNaming_.nextNumber;
  while (std::any_of(graph_.nodes.begin(), graph_.nodes.end(),
                     [&](const ChainNode& n) { return canonicallyEqual(n.id, "n" + stamp + std::to_string(k)); }))
    ++k;
  std::int64_t m = nodeNaming_.nextNumber;
  while (nodeNamed(graph_.nodes, "S" + std::to_string(m))) ++m;
  nodeNaming_.nextNumber = m + 1;
  nodeNaming_.generated.push_back(m);
  graph_.nodes.push_back({"n" + stamp + std::to_string(k), "S" + std::to_string(m), x, y, false, {}});
}

void ChainGraphModel::applyAddEdge(const ChainMutation::AddEdge& edit) {
  const std::string from = graph_.nodes[nodeIndex(edit.from)].id;
  const std::string to = graph_.nodes[nodeIndex(edit.to)].id;
  if (hasEdge(edit.from, edit.to)) throw ChainGraphError("That edge already exists.");
  appendEdge(edit.from, edit.to, false, std::nullopt);
  // The opposite edge is not marked as generated, so it stays when the graph becomes directed. A
  // self-loop needs no opposite.
  if (undirected() && !canonicallyEqual(from, to)) appendEdge(edit.to, edit.from, false, std::nullopt);
}

void ChainGraphModel::applyRenameNode(const ChainMutation::RenameNode& edit) {
  const std::size_t index = nodeIndex(edit.id);
  const std::string name = trimmingWhitespace(edit.name);
  // A name of nothing but whitespace leaves the node as it is, without an error.
  if (name.empty()) return;
  if (nameTaken(edit.id, name)) throw ChainGraphError("Node names must be unique.");
  if (graph_.nodes[index].name == name) return;
  graph_.nodes[index].name = name;
  refreshNodeNaming();
}

void ChainGraphModel::applyUniform(const ChainMutation::Uniform& edit) {
  ChainNode& node = graph_.nodes[nodeIndex(edit.id)];
  node.uniform = edit.uniform;
  if (!edit.uniform) return;
  for (ChainEdge& e : graph_.edges) {
    if (!canonicallyEqual(e.from, node.id)) continue;
    e.weight.reset();
    e.weightExpression.reset();
  }
}

void ChainGraphModel::applyDeleteNode(const ChainMutation::DeleteNode& edit) {
  // Copied because the erase below destroys the node, and the edges still have to be matched
  // against its id.
  const std::string id = graph_.nodes[nodeIndex(edit.id)].id;
  std::erase_if(graph_.nodes, [&](const ChainNode& n) { return canonicallyEqual(n.id, id); });
  refreshNodeNaming();
  std::erase_if(graph_.edges, [&](const ChainEdge& e) { return canonicallyEqual(e.from, id) || canonicallyEqual(e.to, id); });
}

void ChainGraphModel::applyDeleteEdge(const ChainMutation::DeleteEdge& edit) {
  // A copy, since erase_if shifts elements while the predicate still needs these ids.
  const ChainEdge removed = graph_.edges[edgeIndex(edit.id)];
  const bool alsoReverse = undirected();
  std::erase_if(graph_.edges, [&](const ChainEdge& e) {
    return canonicallyEqual(e.id, removed.id) ||
           (alsoReverse && canonicallyEqual(e.from, removed.to) && canonicallyEqual(e.to, removed.from));
  });
}

void ChainGraphModel::applyWeight(const ChainMutation::Weight& edit) {
  const std::size_t index = edgeIndex(edit.id);
  const ExactRational::ParsedWeight parsed = ExactRational::parseWeight(edit.weight);
  if (!parsed.ok) throw ChainGraphError("Use a decimal or fraction from 0 to 1.");
  // The typed weight replaces any parameter expression. The opposite edge of an undirected pair
  // keeps its own weight.
  ChainEdge& e = graph_.edges[index];
  e.weight = parsed.normalized;
  e.weightExpression.reset();
  e.generatedByUndirectedMode.reset();
}

void ChainGraphModel::applyRouting(const ChainMutation::Routing& edit) {
  const ChainEdge edge = graph_.edges[edgeIndex(edit.id)];
  const bool straight = canonicallyEqual(edit.routing, "straight");
  if (!straight && !canonicallyEqual(edit.routing, "auto")) throw ChainGraphError("Invalid edge routing preference.");
  // In undirected mode the partner gets the same routing. The automatic choice is stored as no
  // routing at all.
  std::optional<std::string> partnerId;
  if (undirected())
    if (const auto partner = reverseEdge(edge)) partnerId = graph_.edges[*partner].id;
  for (ChainEdge& e : graph_.edges) {
    if (!canonicallyEqual(e.id, edge.id) && !(partnerId && canonicallyEqual(e.id, *partnerId))) continue;
    if (straight)
      e.routing = "straight";
    else
      e.routing.reset();
  }
}

void ChainGraphModel::applyEndpoints(const ChainMutation::Endpoints& edit) {
  const std::size_t index = edgeIndex(edit.id);
  // Called only for the exception they throw when a node is missing; the indexes are not needed.
  nodeIndex(edit.from);
  nodeIndex(edit.to);
  const std::string edgeId = graph_.edges[index].id;
  // The partner has to be found before the edge changes, because it is recognised by the old
  // endpoints.
  std::optional<std::string> partnerId;
  if (undirected())
    if (const auto partner = reverseEdge(graph_.edges[index])) partnerId = graph_.edges[*partner].id;
  if (endpointsTaken(edgeId, partnerId, edit.from, edit.to)) throw ChainGraphError("That edge already exists.");
  const bool selfLoop = canonicallyEqual(edit.from, edit.to);
  {
    // The block ends this reference before edges are erased or appended below. The weight is
    // settled last, since it depends on the new source.
    ChainEdge& e = graph_.edges[index];
    e.generatedByUndirectedMode.reset();
    e.from = edit.from;
    e.to = edit.to;
    if (selfLoop) e.routing.reset();
    settleEdgeWeight(e);
  }
  // With the pair A→B and B→A, reconnecting the first to A→C turns the second into C→A, while
  // reconnecting it to A→A removes the second.
  if (partnerId) {
    const auto found = std::find_if(graph_.edges.begin(), graph_.edges.end(),
                                    [&](const ChainEdge& e) { return canonicallyEqual(e.id, *partnerId); });
    if (found == graph_.edges.end()) return;
    found->generatedByUndirectedMode.reset();
    if (selfLoop) {
      graph_.edges.erase(found);
    } else {
      found->from = edit.to;
      found->to = edit.from;
      settleEdgeWeight(*found);
    }
  } else if (undirected() && !selfLoop) {
    // A self-loop has no partner, so moving one onto two different nodes adds the opposite edge
    // now.
    appendEdge(edit.to, edit.from, false, std::nullopt);
  }
}

void ChainGraphModel::applyMoveNode(const ChainMutation::MoveNode& edit) {
  ChainNode& node = graph_.nodes[nodeIndex(edit.id)];
  // Checked before either coordinate is written. Edges refer to the node by id and need no update.
  if (!std::isfinite(edit.point.x) || !std::isfinite(edit.point.y)) throw ChainGraphError("Node coordinates must be finite.");
  node.x = edit.point.x;
  node.y = edit.point.y;
}
