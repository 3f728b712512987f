/*
 * Holds the editable state of one chain workspace, converts its mode drafts to and from JSON and
 * answers what the canvas should show. The constructor fills the state from a first snapshot;
 * after that a preview, when there is one, hides the committed graph for drawing, while graph
 * values and drafts still come from the committed state. Text is compared by canonical
 * equivalence, except for the key of the cached graph value, which must match exactly.
 */
#include "Workspace/ChainWorkspaceDocument.hpp"

#include <QUuid>

#include "Engine/JSONRecordReader.hpp"
#include "Workspace/CanvasSnapshotJSON.hpp"

namespace zelvora {
namespace {

bool sameText(const std::string& lhs, const std::string& rhs) { return canonicallyEquivalent(lhs, rhs); }

// Two absent texts are equal, but an absent text differs from an empty one. The presence test
// comes first so that both sides hold a value when they are dereferenced.
bool sameText(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs) {
  return lhs.has_value() == rhs.has_value() && (!lhs || canonicallyEquivalent(*lhs, *rhs));
}

// The settings text of a chain when no serializer is installed.
std::string angularDivisionsSettings(std::int64_t divisions) {
  // Twelve divisions give {"angularDivisions":12}. The number needs no escaping, so the text is
  // put together directly.
  return "{\"angularDivisions\":" + std::to_string(divisions) + "}";
}

// An absent value leaves its key out instead of writing null; fromJSON reads these keys with its
// optional readers.
void putOptional(EngineJSON::Object& object, const char* key, const std::optional<EngineJSON>& value) {
  if (value) object.emplace(key, *value);
}

void putOptional(EngineJSON::Object& object, const char* key, const std::optional<std::string>& value) {
  if (value) object.emplace(key, EngineJSON(*value));
}

} // namespace

EngineJSON ChainWorkspaceDocument::ModeDraft::jsonValue() const {
  // These members are written every time, and fromJSON reads them as required. A key renamed here
  // must be renamed there too, or drafts already written no longer load.
  EngineJSON::Object object{
      {"graph", canvasSnapshotJSON(graph)},
      {"editorText", EngineJSON(editorText)},
      {"angularDivisionsPreference", EngineJSON(angularDivisionsPreference)},
      {"name", EngineJSON(name)},
      {"identityToken", EngineJSON(identityToken)},
      {"basedOnName", EngineJSON(basedOnName)},
      {"settings", EngineJSON(settings)},
  };
  if (libraryEntry) object.emplace("libraryEntry", libraryEntry->jsonValue());
  putOptional(object, "dynamicsMetadata", dynamicsMetadata);
  putOptional(object, "graphCoupling", graphCoupling);
  putOptional(object, "savedGraphText", savedGraphText);
  putOptional(object, "savedSettings", savedSettings);
  putOptional(object, "calculatorHistory", calculatorHistory);
  return EngineJSON(std::move(object));
}

ChainWorkspaceDocument::ModeDraft ChainWorkspaceDocument::ModeDraft::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  // The draft is built locally and returned at the end, so a reader that throws midway leaves the
  // caller without a half-filled one.
  ModeDraft draft;
  draft.graph = canvasSnapshotFromJSON(record.value("graph"));
  draft.editorText = record.string("editorText");
  draft.angularDivisionsPreference = record.integer("angularDivisionsPreference");
  draft.name = record.string("name");
  if (const auto entry = record.optionalValue("libraryEntry")) draft.libraryEntry = ChainLibraryEntry::fromJSON(*entry, record.pathOf("libraryEntry"));
  draft.identityToken = record.string("identityToken");
  draft.basedOnName = record.string("basedOnName");
  draft.dynamicsMetadata = record.optionalValue("dynamicsMetadata");
  draft.graphCoupling = record.optionalValue("graphCoupling");
  draft.settings = record.string("settings");
  draft.savedGraphText = record.optionalString("savedGraphText");
  draft.savedSettings = record.optionalString("savedSettings");
  draft.calculatorHistory = record.optionalValue("calculatorHistory");
  return draft;
}

bool operator==(const ChainWorkspaceDocument::ModeDraft& lhs, const ChainWorkspaceDocument::ModeDraft& rhs) {
  // Fields are compared one by one, so a new field has to be added here as well as in jsonValue,
  // fromJSON and makeModeDraft. Left out here, two drafts that differ only in it would count as
  // equal.
  return lhs.graph == rhs.graph && sameText(lhs.editorText, rhs.editorText) &&
         lhs.angularDivisionsPreference == rhs.angularDivisionsPreference && sameText(lhs.name, rhs.name) &&
         lhs.libraryEntry == rhs.libraryEntry && sameText(lhs.identityToken, rhs.identityToken) &&
         sameText(lhs.basedOnName, rhs.basedOnName) && lhs.dynamicsMetadata == rhs.dynamicsMetadata &&
         lhs.graphCoupling == rhs.graphCoupling && sameText(lhs.settings, rhs.settings) &&
         sameText(lhs.savedGraphText, rhs.savedGraphText) && sameText(lhs.savedSettings, rhs.savedSettings) &&
         lhs.calculatorHistory == rhs.calculatorHistory;
}

bool operator==(const ChainWorkspaceDocument::State& lhs, const ChainWorkspaceDocument::State& rhs) {
  // The small members first: a state changed in one of them is told apart without comparing the
  // drawn graphs, edge by edge.
  return lhs.viewport == rhs.viewport && lhs.rapidEdgeOpen == rhs.rapidEdgeOpen && lhs.rapidEdgeReplacing == rhs.rapidEdgeReplacing &&
         lhs.angularDivisionsPreference == rhs.angularDivisionsPreference && sameText(lhs.name, rhs.name) &&
         sameText(lhs.rapidEdgeSourceID, rhs.rapidEdgeSourceID) && sameText(lhs.rapidEdgeError, rhs.rapidEdgeError) &&
         sameText(lhs.identityToken, rhs.identityToken) && sameText(lhs.basedOnName, rhs.basedOnName) &&
         sameText(lhs.polarAxisPreference, rhs.polarAxisPreference) && lhs.libraryEntry == rhs.libraryEntry &&
         lhs.dynamicsMetadata == rhs.dynamicsMetadata && lhs.graphCoupling == rhs.graphCoupling &&
         lhs.liveParameters == rhs.liveParameters && lhs.modeDrafts == rhs.modeDrafts && sameText(lhs.editorText, rhs.editorText) &&
         lhs.graph == rhs.graph;
}

std::shared_ptr<ChainWorkspaceDocument> ChainWorkspaceDocument::make(::ChainCanvasSnapshot snapshot, Operations source,
                                                                     double curveStrength) {
  return std::make_shared<ChainWorkspaceDocument>(std::move(snapshot), std::move(source), curveStrength);
}

ChainWorkspaceDocument::ChainWorkspaceDocument(::ChainCanvasSnapshot snapshot, Operations source, double curveStrength)
    : curveStrength_(objectWillChange_, curveStrength), source_(std::move(source)) {
  // The state is filled as a local value and set once at the end, so state_ does not pass through
  // half-filled stages.
  State state;
  // The editor starts with the snapshot's own text, so hasUnappliedText is false for a new
  // document.
  state.editorText = snapshot.text;
  state.identityToken = newIdentityToken();
  // Only a polar snapshot sets these two preferences, with 12 divisions when it names none. For
  // another grid they keep the defaults of State.
  if (sameText(snapshot.grid, "polar")) {
    state.angularDivisionsPreference = snapshot.angularDivisions.value_or(12);
    state.polarAxisPreference = snapshot.polarAxis;
  }
  // The snapshot is moved last because the lines above still read its text, grid and axis.
  state.graph = std::move(snapshot);
  state_.set(std::move(state));
}

std::string ChainWorkspaceDocument::newIdentityToken() {
  // Gives 36 characters, upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by
  // hyphens.
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

bool ChainWorkspaceDocument::hasNode(const ::ChainCanvasSnapshot& snapshot, const std::string& id) {
  for (const auto& node : snapshot.nodes)
    if (canonicallyEquivalent(node.id, id)) return true;
  return false;
}

::ChainCanvasDisplayOptions ChainWorkspaceDocument::displayOptions() const {
  // The probability and self-loop display come from the committed graph, but the curve strength
  // and curvature editing from the document itself, so those two can differ from what the graph
  // was last drawn with.
  return {state_->graph->probabilityDisplay, state_->graph->selfLoopDisplay, *curveStrength_, curvatureEditing_};
}

// Compares what is typed with the text the committed graph came with. Retyping a character in
// another canonically equal form does not count as a change.
bool ChainWorkspaceDocument::hasUnappliedText() const { return !sameText(state_->editorText, state_->graph->text); }

// The first dereference reaches the optional preview, the second its shared handle and the third
// the snapshot. The reference lasts only while that handle is held; sharedCanvasSnapshot returns
// the handle itself for a caller that has to keep the drawing.
const ::ChainCanvasSnapshot& ChainWorkspaceDocument::canvasSnapshot() const { return *preview_ ? ***preview_ : *state_->graph; }

std::optional<::SharedChainCanvasSnapshot> ChainWorkspaceDocument::sharedCanvasSnapshot() const {
  return *preview_ ? **preview_ : state_->graph;
}

// Reads the committed graph even while a preview is shown, so a drag does not change the value.
std::optional<EngineJSON> ChainWorkspaceDocument::currentGraphValue() { return graphValueForJSON(state_->graph->graphJSON); }

std::optional<EngineJSON> ChainWorkspaceDocument::graphValueForJSON(const std::string& json) {
  if (graphValueCache_ && graphValueCache_->first == json) return graphValueCache_->second;
  try {
    // Without an installed source function the text is decoded as plain JSON. If either way
    // throws, the caller gets no value and the cache keeps its earlier entry.
    EngineJSON value = source_.graphValue ? source_.graphValue(json) : EngineJSON::decode(json);
    // The pair is constant and shared, so keepGraphValueOf can hand it to another document without
    // copying the value.
    graphValueCache_ = std::make_shared<const std::pair<std::string, EngineJSON>>(json, value);
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void ChainWorkspaceDocument::keepGraphValueOf(const ChainWorkspaceDocument& other) {
  if (&other == this || graphValueCache_ || !other.graphValueCache_) return;
  // The value is taken over only if it was made from exactly this document's graph text, and the
  // guard above keeps a value already cached here.
  if (other.graphValueCache_->first == state_->graph->graphJSON) graphValueCache_ = other.graphValueCache_;
}

EngineJSON ChainWorkspaceDocument::liveParameterValues() const {
  EngineJSON::Object values;
  // Missing live parameters and a value that is not an array both give an empty object rather than
  // an error.
  const EngineJSON::Array* records = state_->liveParameters ? state_->liveParameters->arrayPayload() : nullptr;
  if (records == nullptr) return EngineJSON(std::move(values));
  for (const EngineJSON& record : *records) {
    const EngineJSON* name = record.member("name");
    const EngineJSON* liveValue = record.member("liveValue");
    // Records without a text name or a live value are skipped. When a name occurs twice the later
    // record wins: p with 0.2 and then p with 0.7 gives 0.7.
    if (name != nullptr && name->stringPayload() != nullptr && liveValue != nullptr)
      values.insert_or_assign(*name->stringPayload(), *liveValue);
  }
  return EngineJSON(std::move(values));
}

std::string ChainWorkspaceDocument::draftSettingsText(const State& state) const {
  // An installed serializer may throw. draftSettings catches that and falls back to the divisions
  // alone, while makeModeDraft lets it through, so no draft is made with reduced settings.
  if (draftSettingsSerializer) return draftSettingsSerializer(state);
  return angularDivisionsSettings(state.angularDivisionsPreference);
}

std::string ChainWorkspaceDocument::draftSettings() const {
  try {
    return draftSettingsText(*state_);
  } catch (const std::exception&) {
    return angularDivisionsSettings(state_->angularDivisionsPreference);
  }
}

ChainWorkspaceDocument::ModeDraft ChainWorkspaceDocument::makeModeDraft(bool useAppliedText) const {
  const State& state = *state_;
  // Without a context callback the saved texts and the calculator history keep the defaults of an
  // empty context.
  const ModeDraftContext context = modeDraftContext ? modeDraftContext(state) : ModeDraftContext{};
  ModeDraft draft;
  draft.graph = state.graph;
  // With useAppliedText the draft takes the text of the committed graph and leaves out unapplied
  // typing; otherwise it keeps the editor's text as it stands.
  draft.editorText = useAppliedText ? state.graph->text : state.editorText;
  draft.angularDivisionsPreference = state.angularDivisionsPreference;
  draft.name = state.name;
  draft.libraryEntry = state.libraryEntry;
  draft.identityToken = state.identityToken;
  draft.basedOnName = state.basedOnName;
  draft.dynamicsMetadata = state.dynamicsMetadata;
  draft.graphCoupling = state.graphCoupling;
  draft.settings = draftSettingsText(state);
  draft.savedGraphText = context.savedGraphText;
  draft.savedSettings = context.savedSettings;
  draft.calculatorHistory = context.calculatorHistory;
  return draft;
}

} // namespace zelvora
