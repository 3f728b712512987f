/*
 * Turns graph JSON text, chain text and edit requests into canvas snapshots by wiring a generic
 * edit pipeline to the chain model, the route cache and the canvas producer. A committed edit goes
 * through edits(): the pipeline gets the graph of the text, one of the static edit functions
 * returns a changed graph, and prepare() routes and draws it. A drag goes through previewBase()
 * instead, which holds one graph that previewMove displaces and unmoved() restores. parseDetached
 * works on caches of its own, and adopt() then hands them over on the adapter's thread.
 */
#include "Workspace/ChainWorkspaceCoreAdapter.hpp"

#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainCheckerFormatting.hpp"
#include "Chain/ChainCoupling.hpp"
#include "Chain/ChainGraphModel.hpp"
#include "Chain/ChainLiveEdit.hpp"
#include "Chain/ChainLiveRecord.hpp"
#include "Chain/ChainMutation.hpp"
#include "Chain/ChainTextParser.hpp"
#include "Engine/ChainSourceError.hpp"
#include "Engine/ChainValueConversion.hpp"
#include "Text/UnicodeText.hpp"
#include "Tools/ChainToolPresentation.hpp"

namespace zelvora {
namespace {

constexpr int graphLimit = 4;
// Compared with a strict less-than against the straight-line distance, so a node at (1, 1) blocks
// a move to (1.0000005, 1), which is only 0.0000005 away.
constexpr double occupiedDistance = 0.000001;
// This is 2^53 - 1. Above it a double no longer tells neighbouring integers apart:
// 9007199254740993 is stored as 9007199254740992.
constexpr double largestSafeInteger = 9007199254740991.0;

// Whole milliseconds since 1970, truncated toward zero.
std::int64_t nowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// NaN fails the equality and an infinity passes it but fails the range test, so neither counts. -3
// is accepted and 2.5, truncated to 2, is not.
bool isSafeInteger(double value) { return std::trunc(value) == value && std::fabs(value) <= largestSafeInteger; }

// Returns the first match of a linear search. IDs match by canonical equivalence, so a composed
// and a decomposed accent name the same node. A missing node throws, which lets callers index with
// the result without testing it.
std::size_t nodePosition(const ::ChainGraph& graph, const std::string& nodeID) {
  for (std::size_t index = 0; index < graph.nodes.size(); ++index)
    if (UnicodeText::canonicallyEqual(graph.nodes[index].id, nodeID)) return index;
  throw ChainSourceError("The selected node no longer exists.");
}

// The node's position and finite coordinates, the checks a preview makes too.
std::size_t checkedNodePosition(const ::ChainGraph& graph, const std::string& nodeID, double x, double y) {
  // The lookup comes first, so a call with both a missing node and a bad coordinate reports the
  // missing node.
  const std::size_t index = nodePosition(graph, nodeID);
  if (!std::isfinite(x) || !std::isfinite(y)) throw ChainSourceError("Node coordinates must be finite.");
  return index;
}

::ChainGraph moved(::ChainGraph graph, std::size_t index, double x, double y) {
  // The graph is taken by value, so the caller's graph keeps its old place. The index is not
  // checked here and has to come from checkedNodePosition for the same graph.
  graph.nodes[index].x = x;
  graph.nodes[index].y = y;
  return graph;
}

// A stored live record still valid for the graph: its parameter exists with the same declared text.
std::optional<::ChainLiveRecord> liveRecord(const ChainValue& element, const ::ChainGraph& graph) {
  const ChainObject* members = element.objectValue();
  if (members == nullptr) return std::nullopt;
  // A missing member and a member that is not a string both give null, so the tests below treat
  // them alike.
  const auto text = [&](std::string_view key) -> const std::string* {
    const ChainValue* member = members->find(key);
    return member == nullptr ? nullptr : member->stringValue();
  };
  const std::string* name = text("name");
  const std::string* declaredSource = text("declaredSource");
  if (name == nullptr || declaredSource == nullptr) return std::nullopt;
  for (const ::ChainParameter& parameter : graph.parameters) {
    // The declared text is the expression when there is one. For a parameter with value 0.5 and
    // expression 1/2, a record declaring 1/2 is kept and one declaring 0.5 is dropped.
    const std::string& declared = parameter.valueExpression ? *parameter.valueExpression : parameter.value;
    if (!UnicodeText::canonicallyEqual(parameter.name, *name) || !UnicodeText::canonicallyEqual(declared, *declaredSource)) continue;
    // The live texts are optional, unlike the two above: a missing live value falls back to the
    // parameter's current value and a missing live expression to the declared text.
    const std::string* liveValue = text("liveValue");
    const std::string* liveExpression = text("liveExpression");
    return ::ChainLiveRecord{*name, *declaredSource, liveValue ? *liveValue : parameter.value,
                             liveExpression ? *liveExpression : *declaredSource};
  }
  return std::nullopt;
}

std::optional<ChainWorkspaceLiveParameter::Presentation> presentation(const std::optional<ChainValue>& value) {
  const ChainObject* members = value ? value->objectValue() : nullptr;
  if (members == nullptr) return std::nullopt;
  const ChainValue* kind = members->find("kind");
  const ChainValue* nodeCount = members->find("nodeCount");
  // Both members are required together. The null tests have to stay ahead of the reads they guard,
  // because the next line dereferences both without looking again.
  if (kind == nullptr || kind->stringValue() == nullptr || nodeCount == nullptr || !nodeCount->intValue()) return std::nullopt;
  return ChainWorkspaceLiveParameter::Presentation{*kind->stringValue(), *nodeCount->intValue()};
}

} // namespace

ChainWorkspaceCoreAdapter::ChainWorkspaceCoreAdapter(MeasureTextWidth measureTextWidth)
    : measureTextWidth_(std::move(measureTextWidth)) {}

// thread_ takes its value when the adapter is constructed, so the constructing thread is the one
// that may use it. In a build with NDEBUG the assert disappears and nothing checks the rule.
void ChainWorkspaceCoreAdapter::assertThread() const { assert(std::this_thread::get_id() == thread_); }

ChainEditPipeline& ChainWorkspaceCoreAdapter::edits() {
  assertThread();
  // The pipeline is made once and then kept. Its last callback captures this, which holds because
  // the pipeline belongs to the adapter and the adapter cannot be copied or moved.
  if (!edits_) {
    edits_ = std::make_unique<ChainEditPipeline>(
        graphLimit, [](const std::string& text) { return ::ChainGraph::fromJSONText(text); },
        [](const ::ChainGraph& graph) { return graph.jsonText(); },
        [](const ::ChainCanvasSnapshot& snapshot) { return snapshot.graphJSON; },
        [](const ::ChainCanvasSnapshot& snapshot, const std::string& text) {
          ::ChainCanvasSnapshot relabelled = snapshot;
          // Only the source text changes; the drawing is copied as it is. This lets a snapshot be
          // given under another JSON text without preparing it again.
          relabelled.graphJSON = text;
          return relabelled;
        },
        [this](const ::ChainGraph& graph, const std::string& text, const ::ChainCanvasDisplayOptions& options, bool diagnostics,
               const std::optional<ProducerHints>& producerHints) {
          return prepare(graph, text, options, diagnostics, producerHints);
        });
  }
  return *edits_;
}

::ChainCanvasSnapshot ChainWorkspaceCoreAdapter::prepare(const ::ChainGraph& graph, const std::string& text,
                                                         const ::ChainCanvasDisplayOptions& options, bool diagnostics,
                                                         const std::optional<ProducerHints>& producerHints) {
  const ::ChainRouteMap& routed = routes(graph, options.polarEdgeCurveStrength);
  // The text measurer goes to the producer only with diagnostics; otherwise it gets an empty
  // function. parseDetached and previewMove make the same choice, so a drawing does not depend on
  // which path made it.
  return ChainCanvasProducer::snapshot(graph, options, text, std::nullopt, diagnostics, producerHints,
                                       diagnostics ? measureTextWidth_ : nullptr, routed, &placementCache_);
}

const ::ChainRouteMap& ChainWorkspaceCoreAdapter::routes(const ::ChainGraph& graph, std::optional<double> strength) {
  assertThread();
  ::ChainGraph unique = graph;
  // Routing works on a copy whose edges are reduced by uniqueEdges(), while the graph that is
  // drawn keeps its own list. parseDetached reduces the edges in the same way; if the two
  // differed, routes taken over by adopt() would belong to another edge list than the one looked
  // up here.
  unique.edges = graph.uniqueEdges();
  return routeCache_.routes(unique, strength);
}

::ChainGraph ChainWorkspaceCoreAdapter::graph(const std::string& json) { return edits().cachedGraph(json); }

bool ChainWorkspaceCoreAdapter::declaresParameters(const std::string& json) {
  assertThread();
  // The stored graph is only borrowed through a pointer, so it is read at once and not kept.
  if (const ::ChainGraph* kept = edits().storedGraph(json)) return !kept->parameters.empty();
  return !edits().cachedGraph(json).parameters.empty();
}

::ChainCanvasSnapshot ChainWorkspaceCoreAdapter::snapshotForText(const std::string& json, const ::ChainCanvasDisplayOptions& options,
                                                                 bool diagnostics, const std::optional<ProducerHints>& producerHints) {
  return edits().snapshot(json, options, diagnostics, producerHints);
}

::ChainCanvasSnapshot ChainWorkspaceCoreAdapter::parsedSnapshot(const std::string& text, const ::ChainCanvasDisplayOptions& options,
                                                                bool diagnostics) {
  // The parser throws before snapshot() is called, so a text with an error leaves nothing of
  // itself in the pipeline.
  return edits().snapshot(ChainTextParser::parse(text), std::nullopt, options, diagnostics);
}

// Follows the same steps as parsedSnapshot and prepare, but being static it can reach no adapter
// member. The measurer therefore comes in as an argument, and when diagnostics are on it must be
// callable on the thread this runs on.
ChainWorkspaceCoreAdapter::DetachedParse ChainWorkspaceCoreAdapter::parseDetached(const std::string& text,
                                                                                const ::ChainCanvasDisplayOptions& options,
                                                                                bool diagnostics,
                                                                                const MeasureTextWidth& measureTextWidth) {
  // The initializers follow the declaration order of DetachedParse: the empty braces are the JSON
  // text, the routes, the snapshot and the placements. A field added in the middle shifts them.
  DetachedParse parsed{ChainTextParser::parse(text), {}, options, diagnostics, {}, {}, {}};
  // The JSON text has to exist before the snapshot below, which takes it as its source text.
  parsed.json = parsed.graph.jsonText();
  ::ChainGraph unique = parsed.graph;
  unique.edges = parsed.graph.uniqueEdges();
  const ::ChainRouteMap& routed = parsed.routes.routes(unique, options.polarEdgeCurveStrength);
  parsed.snapshot = ChainCanvasProducer::snapshot(parsed.graph, options, parsed.json, std::nullopt, diagnostics, std::nullopt,
                                                  diagnostics ? measureTextWidth : nullptr, routed, &parsed.placements);
  return parsed;
}

::ChainCanvasSnapshot ChainWorkspaceCoreAdapter::adopt(DetachedParse parsed) {
  assertThread();
  // Storing comes first because it reads several parts of the parse together; the lines after it
  // move parts away.
  edits().storeSnapshot(parsed.graph, parsed.json, parsed.options, parsed.diagnostics, parsed.snapshot);
  routeCache_.adopt(std::move(parsed.routes));
  placementCache_.adopt(std::move(parsed.placements));
  // The move is written out because a member of a parameter, unlike the whole parameter, would be
  // copied on return.
  return std::move(parsed.snapshot);
}

void ChainWorkspaceCoreAdapter::shareLayout(const ChainWorkspaceCoreAdapter& other) {
  assertThread();
  // Both adapters are checked against the current thread, so layout can pass only between adapters
  // constructed on the same thread.
  other.assertThread();
  routeCache_.share(other.routeCache_);
  placementCache_.share(other.placementCache_);
}

::ChainCanvasSnapshot ChainWorkspaceCoreAdapter::moveNode(const std::string& json, const std::string& nodeID, double x, double y,
                                                          const ::ChainCanvasDisplayOptions& options, bool diagnostics) {
  // The pipeline's edit returns the snapshot with a second value from the callback. A move has
  // nothing more to report, so monostate fills that place and first picks the snapshot.
  return edits()
      .edit(json, options, diagnostics,
            [&](const ::ChainGraph& graph) { return std::make_pair(moveNodeEdit(graph, nodeID, true, x, y), std::monostate{}); })
      .first;
}

void ChainWorkspaceCoreAdapter::prepareMove(const std::string& json, const std::string& nodeID, const ::ChainCanvasDisplayOptions& options,
                                            bool diagnostics) {
  // The last two arguments are members of the kept base, so what is prepared there is at hand for
  // the next previewMove with the same text, options and diagnostics.
  PreviewBase& base = previewBase(json, options, diagnostics);
  ChainCanvasProducer::prepareMovedNode(base.unmoved(), nodeID, options, base.routes, base.fixedBounds, base.fixedTexts);
}

::ChainCanvasSnapshot ChainWorkspaceCoreAdapter::previewMove(const std::string& json, const std::string& nodeID, double x, double y,
                                                             const ::ChainCanvasDisplayOptions& options, bool diagnostics) {
  PreviewBase& base = previewBase(json, options, diagnostics);
  // unmoved() puts back the node of the preceding preview before anything is checked, so a failed
  // check leaves the base graph with its own coordinates. The index also fits base.graph, since
  // unmoved() returns that very graph.
  const std::size_t index = checkedNodePosition(base.unmoved(), nodeID, x, y);
  ::ChainNode& node = base.graph.nodes[index];
  // The old place must be saved before it is overwritten. With a node at (2, 3) previewed at (5,
  // 5) and then (6, 5), the second call first restores (2, 3), saves it again and writes (6, 5).
  // Without the restore it would save (5, 5) as the node's own place.
  base.moved = PreviewBase::Moved{index, node.x, node.y};
  node.x = x;
  node.y = y;
  const MeasureTextWidth measure = diagnostics ? measureTextWidth_ : nullptr;
  // Passes the graph's own spelling of the ID, since nodeID may be only canonically equal to it.
  return ChainCanvasProducer::movedNodeSnapshot(base.snapshot, base.graph, node.id, options, base.routes, diagnostics, measure,
                                                &base.fixedBounds, &base.fixedTexts);
}

const ::ChainGraph& ChainWorkspaceCoreAdapter::PreviewBase::unmoved() {
  // Restoring clears the saved place, so a second call in a row changes nothing.
  if (moved) {
    graph.nodes[moved->index].x = moved->x;
    graph.nodes[moved->index].y = moved->y;
    moved.reset();
  }
  return graph;
}

ChainWorkspaceCoreAdapter::PreviewBase& ChainWorkspaceCoreAdapter::previewBase(const std::string& json, const ::ChainCanvasDisplayOptions& options,
                                                                               bool diagnostics) {
  const MeasureTextWidth measure = diagnostics ? measureTextWidth_ : nullptr;
  // The JSON text is compared exactly, so the same graph written with other spacing gets a new
  // base. A change of options or diagnostics also needs one, because the kept snapshot was drawn
  // with them.
  if (!previewBase_ || previewBase_->json != json || previewBase_->options != options || previewBase_->diagnostics != diagnostics) {
    // The old base goes before the new one is made. If decoding or drawing throws, no base is left
    // and the next call starts afresh.
    previewBase_.reset();
    ::ChainGraph unmoved = graph(json);
    ::ChainRouteMap routed = routes(unmoved, options.polarEdgeCurveStrength);
    // Most often the unmoved graph is the one last prepared, as it is shown: its drawing is taken
    // as it is (the moved snapshot writes its own texts), without laying out its labels again.
    const ::ChainCanvasSnapshot* prepared = edits().preparedSnapshot(unmoved, options, diagnostics);
    ::ChainCanvasSnapshot base =
        prepared ? *prepared
                 : ChainCanvasProducer::snapshot(unmoved, options, std::nullopt, std::nullopt, diagnostics, std::nullopt, measure, routed);
    // The fixed bounds and texts start empty, so none from an earlier graph survive, and the last
    // empty value says that no node is displaced. The graph and routes may be moved in here
    // because the snapshot has already been made from them.
    previewBase_ = PreviewBase{json, options, diagnostics, std::move(base), std::nullopt, std::nullopt, std::move(unmoved), std::move(routed),
                               std::nullopt};
  }
  return *previewBase_;
}

::ChainCanvasSnapshot ChainWorkspaceCoreAdapter::applyMutation(const std::string& json, const std::string& kind,
                                                               const EngineJSON& payload, const ::ChainCanvasDisplayOptions& options) {
  // Diagnostics are fixed to true here, as in liveResult, whereas a node move leaves the choice to
  // the caller.
  return edits()
      .edit(json, options, true,
            [&](const ::ChainGraph& graph) { return std::make_pair(mutationEdit(graph, kind, payload), std::monostate{}); })
      .first;
}

std::vector<ChainWorkspaceProbabilityRow> ChainWorkspaceCoreAdapter::probabilityRows(const std::string& json) {
  return ChainCheckerFormatting::probabilityRows(graph(json));
}

std::vector<ChainZeroEdgeGroup> ChainWorkspaceCoreAdapter::zeroEdgeGroups(const std::string& json) {
  return ChainToolPresentation::zeroEdgeGroups(graph(json));
}

EngineJSON ChainWorkspaceCoreAdapter::graphValue(const std::string& json) {
  assertThread();
  if (engineCache_ && engineCache_->json == json) return engineCache_->value;
  // The cache is replaced after the conversion has succeeded, so a text that throws leaves the
  // preceding entry usable.
  EngineJSON value = engineJSONFromChainValue(graph(json).jsonValue());
  engineCache_ = EngineValue{json, value};
  return value;
}

ChainWorkspaceBuiltGraph ChainWorkspaceCoreAdapter::buildChain(const std::string& key, const EngineJSON& parameters,
                                                               const ::ChainCanvasDisplayOptions& options,
                                                               const ChainBuilders::RandomUnit& random) {
  // The builder makes a graph and perhaps a coupling. The graph goes through the pipeline to
  // become the snapshot, while the coupling passes by it as the second value.
  auto [snapshot, coupling] = edits().build(options, [&] {
    ::ChainBuiltGraph built = ChainBuilders::build(key, chainValueFromEngineJSON(parameters), random);
    return std::make_pair(std::move(built.graph), std::move(built.coupling));
  });
  std::optional<EngineJSON> graphCoupling;
  if (coupling) graphCoupling = engineJSONFromChainValue(coupling->jsonValue());
  return {std::move(snapshot), std::move(graphCoupling)};
}

ChainWorkspaceLiveResult ChainWorkspaceCoreAdapter::liveResult(const std::string& json, const std::optional<EngineJSON>& records,
                                                               const std::optional<EngineJSON>& coupling,
                                                               const std::optional<EngineJSON>& edit,
                                                               const ::ChainCanvasDisplayOptions& options) {
  // The callback's second value carries the whole live result out of the pipeline, since the
  // records, parameters and flags are needed below.
  auto [snapshot, live] = edits().edit(json, options, true, [&](const ::ChainGraph& graph) {
    ::ChainLiveResult result = liveEdit(graph, records, coupling, edit);
    ::ChainGraph changed = result.graph;
    // The pipeline gets its own copy of the changed graph, so the full result can be moved out
    // beside it.
    return std::make_pair(std::move(changed), std::move(result));
  });
  ChainValue::Array recordValues;
  recordValues.reserve(live.records.size());
  for (const ::ChainLiveRecord& record : live.records) recordValues.push_back(record.jsonValue());
  // The coupling and parameters start empty here and are filled below; a result without a coupling
  // leaves the field unset.
  ChainWorkspaceLiveResult result{std::move(snapshot), engineJSONFromChainValue(ChainValue::array(std::move(recordValues))),
                                  std::nullopt, {}, live.accepted, live.changed};
  if (live.graphCoupling) result.graphCoupling = engineJSONFromChainValue(live.graphCoupling->jsonValue());
  for (const ::ChainLiveParameter& parameter : live.parameters)
    result.parameters.push_back({parameter.name, parameter.numeric, parameter.expression, parameter.supplemental,
                                 parameter.resetDisabled, presentation(parameter.presentation)});
  return result;
}

::ChainGraph ChainWorkspaceCoreAdapter::moveNodeEdit(const ::ChainGraph& graph, const std::string& nodeID, bool validating, double x,
                                                     double y) {
  const std::size_t index = checkedNodePosition(graph, nodeID, x, y);
  if (validating) {
    // The moved node itself is skipped, so it may be put back where it already stands or shifted
    // by less than the limit.
    for (const ::ChainNode& node : graph.nodes)
      if (!UnicodeText::canonicallyEqual(node.id, nodeID) && std::hypot(node.x - x, node.y - y) < occupiedDistance)
        throw ChainSourceError("A node already occupies that coordinate.");
    // A move to (2.5, 1) is refused on a grid other than polar and allowed on a polar one.
    if (graph.grid != "polar" && (!isSafeInteger(x) || !isSafeInteger(y)))
      throw ChainSourceError("Cartesian node coordinates must be safe integers.");
  }
  return moved(graph, index, x, y);
}

::ChainGraph ChainWorkspaceCoreAdapter::mutationEdit(const ::ChainGraph& graph, const std::string& kind, const EngineJSON& payload) {
  const ::ChainMutation mutation = ::ChainMutation::fromJSON(kind, chainValueFromEngineJSON(payload));
  // The time is read for each call, so applying the same edit twice passes different stamps to the
  // model.
  return ::ChainGraphModel::applying(graph, mutation, nowMilliseconds());
}

::ChainLiveResult ChainWorkspaceCoreAdapter::liveEdit(const ::ChainGraph& graph, const std::optional<EngineJSON>& records,
                                                      const std::optional<EngineJSON>& coupling,
                                                      const std::optional<EngineJSON>& edit) {
  std::vector<::ChainLiveRecord> recordList;
  // Absent records and a value that is not an array both leave the list empty. Within an array
  // each element is judged alone, so one stale record does not remove the others.
  if (const EngineJSON::Array* elements = records ? records->arrayPayload() : nullptr) {
    for (const ChainValue& element : chainValueArrayFromEngineJSON(*elements))
      if (std::optional<::ChainLiveRecord> record = liveRecord(element, graph)) recordList.push_back(std::move(*record));
  }
  std::optional<::ChainCoupling> readCoupling;
  if (coupling) {
    try {
      readCoupling = ::ChainCoupling::fromJSON(chainValueFromEngineJSON(*coupling));
    } catch (const std::exception&) {
      // An unreadable coupling counts as none.
    }
  }
  std::optional<::ChainLiveEdit> readEdit;
  // Unlike the coupling, an edit that cannot be read throws to the caller, so a requested change
  // is not silently skipped. With no edit at all, the records and coupling are still applied.
  if (edit) readEdit = ::ChainLiveEdit::fromJSON(chainValueFromEngineJSON(*edit));
  return applyLiveEdits(graph, recordList, readCoupling, readEdit, nowMilliseconds());
}

} // namespace zelvora
