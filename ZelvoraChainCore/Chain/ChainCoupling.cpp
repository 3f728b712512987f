/*
 * Reads, checks and samples a fixed set of candidate state pairs, each with its own threshold.
 * fromJSON gathers the members and hands them to validate, which either refuses the whole coupling
 * or returns a normalised copy; sampledEdges, matchesGraph and adoptingRoutings call validate
 * again first, because the fields are public and may have changed since. Sampling draws no random
 * numbers: edges compares the stored thresholds with a probability, so the same input gives the
 * same edges.
 */
#include "Chain/ChainCoupling.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "Chain/ChainGraph.hpp"
#include "Text/CLocaleNumber.hpp"
#include "Text/UnicodeText.hpp"

namespace {

const char* const invalidCoupling = "The G(n,p) live coupling is invalid.";
const char* const invalidProbability = "Edge probability must be a decimal or fraction from 0 to 1.";

[[noreturn]] void fail() { throw ChainGraphError(invalidCoupling); }

const ChainObject& objectOrFail(const ChainValue& json) {
  const ChainObject* object = json.objectValue();
  if (!object) fail();
  return *object;
}

std::string requiredString(const ChainObject& object, std::string_view key) {
  const ChainValue* value = object.find(key);
  const std::string* text = value ? value->stringValue() : nullptr;
  if (!text) fail();
  return *text;
}

// A value that is missing or not an integer gives nothing here instead of failing; validate then
// refuses it for a grid and drops it for other families.
std::optional<std::int64_t> optionalInteger(const ChainObject& object, std::string_view key) {
  const ChainValue* value = object.find(key);
  return value ? value->intValue() : std::nullopt;
}

// Ids that are canonically equivalent are one id.
std::string pairKey(std::string_view a, std::string_view b) {
  std::string x = UnicodeText::nfc(a);
  std::string y = UnicodeText::nfc(b);
  // Ordering the two ids makes (b, a) and (a, b) one key, and the separator keeps the pair a, bc
  // apart from ab, c.
  if (y < x) std::swap(x, y);
  return x + '\0' + y;
}

// Unlike pairKey this keeps the direction, so a to b and b to a are two keys.
std::string directedKey(const ChainEdge& edge) { return UnicodeText::nfc(edge.from) + '\0' + UnicodeText::nfc(edge.to); }

}  // namespace

// Checks that members are present and of the right type; empty ids, unknown states and the
// threshold's range are left to validate, which sees the whole coupling.
ChainCouplingCandidate ChainCouplingCandidate::fromJSON(const ChainValue& json) {
  const ChainObject& object = objectOrFail(json);
  ChainCouplingCandidate candidate;
  candidate.left = requiredString(object, "left");
  candidate.right = requiredString(object, "right");
  const ChainValue* threshold = object.find("threshold");
  const std::string* literal = threshold ? threshold->numberLiteral() : nullptr;
  const auto value = literal ? CLocaleNumber::parseDouble(*literal) : std::nullopt;
  if (!value) fail();
  candidate.threshold = *value;
  candidate.forwardID = requiredString(object, "forwardId");
  candidate.reverseID = requiredString(object, "reverseId");
  const ChainValue* routing = object.find("routing");
  const std::string* routingText = routing ? routing->stringValue() : nullptr;
  candidate.routing = routingText && *routingText == "straight" ? "straight" : "auto";
  return candidate;
}

ChainValue ChainCouplingCandidate::jsonValue() const {
  ChainObject object;
  object.set("left", ChainValue::string(left));
  object.set("right", ChainValue::string(right));
  object.set("threshold", ChainValue::number(ChainValue::numberText(threshold)));
  object.set("forwardId", ChainValue::string(forwardID));
  object.set("reverseId", ChainValue::string(reverseID));
  object.set("routing", ChainValue::string(routing));
  return ChainValue::object(std::move(object));
}

ChainCoupling ChainCoupling::fromJSON(const ChainValue& json) {
  const ChainObject& object = objectOrFail(json);
  ChainCoupling coupling;
  const ChainValue* version = object.find("version");
  // A missing version becomes 0, which validate refuses, so it needs no failure of its own.
  coupling.version = version ? version->intValue().value_or(0) : 0;
  const ChainValue* family = object.find("family");
  if (family && family->stringValue()) coupling.family = *family->stringValue();
  coupling.rows = optionalInteger(object, "rows");
  coupling.columns = optionalInteger(object, "columns");
  coupling.initialProbability = requiredString(object, "initialProbability");
  coupling.probability = requiredString(object, "probability");
  const ChainValue* ids = object.find("nodeIds");
  if (!ids || !ids->arrayValue()) fail();
  if (!std::ranges::all_of(*ids->arrayValue(), [](const ChainValue& id) { return id.stringValue() != nullptr; })) fail();
  coupling.nodeIDs = ChainValue::stringElements(*ids->arrayValue());
  const ChainValue* candidates = object.find("candidates");
  if (!candidates || !candidates->arrayValue()) fail();
  for (const ChainValue& candidate : *candidates->arrayValue())
    coupling.candidates.push_back(ChainCouplingCandidate::fromJSON(candidate));
  auto valid = coupling.validate();
  if (!valid) fail();
  return std::move(*valid);
}

ChainValue ChainCoupling::jsonValue() const {
  ChainObject object;
  object.set("version", ChainValue::number(std::to_string(version)));
  // Family and dimensions are written for a grid alone, which matches validate clearing them for
  // any other family.
  const bool grid = family == "grid";
  if (grid) {
    object.set("family", ChainValue::string("grid"));
    if (rows) object.set("rows", ChainValue::number(std::to_string(*rows)));
    if (columns) object.set("columns", ChainValue::number(std::to_string(*columns)));
  }
  object.set("initialProbability", ChainValue::string(initialProbability));
  object.set("probability", ChainValue::string(probability));
  ChainValue::Array ids;
  for (const std::string& id : nodeIDs) ids.push_back(ChainValue::string(id));
  object.set("nodeIds", ChainValue::array(std::move(ids)));
  ChainValue::Array list;
  for (const ChainCouplingCandidate& candidate : candidates) list.push_back(candidate.jsonValue());
  object.set("candidates", ChainValue::array(std::move(list)));
  return ChainValue::object(std::move(object));
}

std::optional<ChainCoupling> ChainCoupling::validate(std::optional<bool> requireAllPairs, std::int64_t maxNodes) const {
  if (version != 1) return std::nullopt;
  const auto initial = ExactRational::parseWeight(initialProbability);
  const auto current = ExactRational::parseWeight(probability);
  if (!initial.ok || !current.ok) return std::nullopt;
  const auto n = static_cast<std::int64_t>(nodeIDs.size());
  if (n < 1 || n > maxNodes) return std::nullopt;
  std::unordered_set<std::string> ids;
  for (const std::string& id : nodeIDs) ids.insert(UnicodeText::nfc(id));
  // Two ids with the same composed form collapse in the set and make it smaller than n.
  if (static_cast<std::int64_t>(ids.size()) != n) return std::nullopt;
  const std::int64_t pairs = n * (n - 1) / 2;
  const auto count = static_cast<std::int64_t>(candidates.size());
  if (count > pairs) return std::nullopt;
  const bool isGrid = family == "grid";
  // Without an explicit choice, a coupling that is not a grid must list every pair, such as 6
  // candidates for 4 nodes. A single node passes with none.
  if (requireAllPairs.value_or(!isGrid) && count != pairs) return std::nullopt;
  std::unordered_set<std::string> keys;
  for (const ChainCouplingCandidate& c : candidates) {
    if (c.left.empty() || c.right.empty()) return std::nullopt;
    const std::string left = UnicodeText::nfc(c.left);
    const std::string right = UnicodeText::nfc(c.right);
    if (left == right || !ids.contains(left) || !ids.contains(right)) return std::nullopt;
    // With thresholds in [0, 1) and the strict comparison in edges, probability 0 yields no edges
    // and probability 1 yields all of them.
    if (!std::isfinite(c.threshold) || c.threshold < 0 || c.threshold >= 1) return std::nullopt;
    if (c.forwardID.empty() || c.reverseID.empty()) return std::nullopt;
    // A repeated pair is refused in either direction. Since the keys are distinct pairs of known
    // ids, a count equal to pairs also proves that no pair is missing.
    if (!keys.insert(pairKey(left, right)).second) return std::nullopt;
  }
  if (isGrid) {
    if (!rows || !columns) return std::nullopt;
    const std::int64_t r = *rows;
    const std::int64_t c = *columns;
    if (r < 1 || r > 50 || c < 1 || c > 50 || r * c > 50 || r * c != n) return std::nullopt;
    // Vertical plus horizontal neighbour pairs: a grid of 2 rows and 3 columns needs 3 * 1 + 2 * 2
    // = 7.
    if (count != c * (r - 1) + r * (c - 1)) return std::nullopt;
    for (std::int64_t row = 0; row < r; ++row) {
      for (std::int64_t column = 0; column < c; ++column) {
        // Nodes are listed row by row. In the 2 by 3 grid, the node at row 1, column 1 is t = 4
        // and needs pairs with node 3 on its left and node 1 above. With the count fixed and no
        // repeats, finding every neighbour pair leaves no room for any other candidate.
        const std::int64_t t = row * c + column;
        if (column > 0 && !keys.contains(pairKey(nodeIDs[t - 1], nodeIDs[t]))) return std::nullopt;
        if (row > 0 && !keys.contains(pairKey(nodeIDs[t - c], nodeIDs[t]))) return std::nullopt;
      }
    }
  }
  ChainCoupling copy = *this;
  copy.version = 1;
  if (!isGrid) {
    copy.family.reset();
    copy.rows.reset();
    copy.columns.reset();
  }
  copy.initialProbability = initial.normalized;
  copy.probability = current.normalized;
  for (ChainCouplingCandidate& candidate : copy.candidates)
    candidate.routing = candidate.routing == "straight" ? "straight" : "auto";
  return copy;
}

std::vector<ChainEdge> ChainCoupling::edges(double atProbability) const {
  std::vector<ChainEdge> result;
  for (const ChainCouplingCandidate& c : candidates) {
    // A threshold of 0.3 is absent at probability 0.3 and present just above it. Because the
    // comparison is negated, a NaN probability selects nothing.
    if (!(c.threshold < atProbability)) continue;
    std::optional<std::string> routing;
    if (c.routing == "straight") routing = "straight";
    ChainEdge forward;
    forward.id = c.forwardID;
    forward.from = c.left;
    forward.to = c.right;
    forward.routing = routing;
    ChainEdge reverse;
    reverse.id = c.reverseID;
    reverse.from = c.right;
    reverse.to = c.left;
    reverse.routing = routing;
    result.push_back(std::move(forward));
    result.push_back(std::move(reverse));
  }
  return result;
}

std::vector<ChainEdge> ChainCoupling::sampledEdges(const std::optional<std::string>& probabilityText) const {
  const auto valid = validate();
  if (!valid) fail();
  const auto weight = ExactRational::parseWeight(probabilityText.value_or(valid->probability));
  if (!weight.ok) throw ChainGraphError(invalidProbability);
  // Thresholds are doubles, so the exact fraction is rounded to a double before the comparison.
  return valid->edges(weight.rational.doubleValue());
}

bool ChainCoupling::matchesGraph(const ChainGraph& graph) const {
  const auto valid = validate();
  if (!valid || graph.mode != "undirected" || graph.nodes.size() != nodeIDs.size()) return false;
  std::unordered_set<std::string> ids;
  for (const std::string& id : nodeIDs) ids.insert(UnicodeText::nfc(id));
  std::unordered_set<std::string> graphIDs;
  for (const ChainNode& node : graph.nodes) graphIDs.insert(UnicodeText::nfc(node.id));
  // The coupling's ids are known to be distinct and both lists have the same length, so equal sets
  // also mean the graph repeats no id.
  if (ids != graphIDs) return false;
  if (!std::ranges::all_of(graph.nodes, [](const ChainNode& node) { return node.uniform; })) return false;
  // validate has already parsed this probability, so the result is used without testing ok.
  const double p = ExactRational::parseWeight(valid->probability).rational.doubleValue();
  std::vector<std::string> sample;
  for (const ChainEdge& edge : valid->edges(p)) sample.push_back(directedKey(edge));
  std::vector<std::string> present;
  for (const ChainEdge& edge : graph.edges) present.push_back(directedKey(edge));
  // Sorted lists, unlike sets, keep repeats, so a doubled edge in the graph breaks the match. Edge
  // order, edge ids, weights and routing do not count.
  std::ranges::sort(sample);
  std::ranges::sort(present);
  return sample == present;
}

std::optional<ChainCoupling> ChainCoupling::adoptingRoutings(const ChainGraph& graph) const {
  auto valid = validate();
  if (!valid) return std::nullopt;
  std::unordered_map<std::string, std::string> routings;
  for (const ChainEdge& edge : graph.edges) {
    if (UnicodeText::canonicallyEqual(edge.from, edge.to)) continue;
    const std::string key = pairKey(edge.from, edge.to);
    // Both directions share one key, and straight wins whichever comes first: it overwrites an
    // auto entry, while try_emplace leaves a straight one in place.
    if (edge.routing == "straight") routings[key] = "straight";
    else routings.try_emplace(key, "auto");
  }
  for (ChainCouplingCandidate& candidate : valid->candidates) {
    const auto found = routings.find(pairKey(candidate.left, candidate.right));
    // A pair with no edge in the graph keeps its stored routing, so the choice is not lost while
    // the probability is too low to show it.
    if (found != routings.end()) candidate.routing = found->second;
  }
  return valid;
}
