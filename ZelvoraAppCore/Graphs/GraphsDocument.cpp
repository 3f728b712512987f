/*
 * Holds the document's state as one value and changes it by copying, editing and republishing it.
 * An edit asks the source for a new snapshot first, and only when that succeeds records the old
 * state for undo and stores the new one, so a failed drawing leaves the graph as it was. The
 * editor has two texts, the one typed and the one it was last in step with; while they differ, the
 * typed text is unapplied and graph edits leave it alone. After a new graph is stored, the live
 * records, and on a commit the coupling too, are brought into line with it.
 */
#include "Graphs/GraphsDocument.hpp"

namespace zelvora {

const std::string GraphsDocument::starter =
    "undirected\ncartesian\nnode A -2 1\nnode B 0 1\nnode C 2 1\nnode D 0 -1\nedge A B\nedge B C\nedge A D\nedge D C";

GraphsDocument::GraphsDocument(std::shared_ptr<GraphsSource> source, const std::string& text, bool weighted)
    : source_(std::move(source)) {
  displayOptions_ = GraphsCanvasDisplayOptions{weighted, "show", "show", 0.55, false};
  // Parsed before any state is stored, so a text that does not parse ends the construction here
  // with the source's exception.
  const ChainCanvasSnapshot snapshot = source_->parse(text, *displayOptions_);
  State initial;
  initial.graph = snapshot;
  initial.editorText = snapshot.text;
  initial.editorGraphText = snapshot.text;
  initial.weighted = weighted;
  // A text that names no divisions gets 12, the same fallback applyText uses.
  initial.angularDivisionsPreference = snapshot.angularDivisions.value_or(12);
  initial.polarAxisPreference = snapshot.polarAxis;
  state_ = std::move(initial);
  showAngularDivisions();
  refreshLiveRecords();
  // Needs the state published above, since both values are read from it. The result is kept as the
  // initial baseline and also under the state's identity token.
  initialBaseline_ = {canonicalText(state_->graph), serializedSettings()};
  baselines_[state_->identityToken] = initialBaseline_;
}

GraphsDocument::LiveValues GraphsDocument::liveValuesOf(const std::vector<LiveRecord>& records) {
  LiveValues values;
  for (const LiveRecord& record : records) values.emplace(record.name, record.liveValue);
  return values;
}

GraphsGraph GraphsDocument::emptyGraph(const std::string& mode, const std::string& grid, std::optional<std::int64_t> angularDivisions) {
  GraphsGraph graph;
  graph.mode = mode;
  graph.grid = grid;
  // Divisions exist only on a polar grid: "cartesian" with 12 gives none, "polar" with 12 keeps
  // 12.
  graph.angularDivisions = grid == "polar" ? angularDivisions : std::nullopt;
  graph.polarAxis = "right";
  return graph;
}

std::optional<GraphsGraph> GraphsDocument::graphValue() const {
  const std::string& key = state_->graph.graphJSON;
  // The JSON text is the key, so the cache needs no clearing when the graph changes: another text
  // simply misses and replaces the single entry.
  if (graphCache_ && graphCache_->first == key) return graphCache_->second;
  std::optional<GraphsGraph> graph;
  try {
    graph = source_->graph(key);
  } catch (const std::exception&) {
    // A drawn graph that does not decode has no value; it is not decoded again.
  }
  graphCache_.emplace(key, graph);
  return graph;
}

std::string GraphsDocument::serializedSettings() const {
  try {
    const GraphsGraph graph = source_->graph(state_->graph.graphJSON);
    return settingsText(graph, state_->weighted, state_->angularDivisionsPreference, state_->graphCoupling());
  } catch (const std::exception&) {
    return "";
  }
}

void GraphsDocument::show(const std::exception& error) {
  message_ = std::string(error.what());
  hasError_ = true;
}

void GraphsDocument::clearShownError() {
  // Leaves ordinary notices such as "Applied" standing; only an error is wiped.
  if (*hasError_) clearMessage();
}

void GraphsDocument::showAngularDivisions() { angularDivisionsDraft_ = std::to_string(state_->angularDivisionsPreference); }

void GraphsDocument::clearMessage() {
  message_ = std::string();
  hasError_ = false;
}

// Turns an exception from the source into a shown message and an empty result. Callers test the
// result before they record history or touch the state, which is what keeps a failed operation
// without effect.
std::optional<ChainCanvasSnapshot> GraphsDocument::rendered(const std::function<ChainCanvasSnapshot()>& render) {
  try {
    return render();
  } catch (const std::exception& error) {
    show(error);
    return std::nullopt;
  }
}

// Sets the drawn graph and makes both editor texts equal, so hasUnappliedText is false afterwards.
// Using it while the user has unapplied typing would drop that typing.
void GraphsDocument::showGraph(State& state, const ChainCanvasSnapshot& snapshot) {
  state.graph = snapshot;
  state.editorText = snapshot.text;
  state.editorGraphText = snapshot.text;
}

void GraphsDocument::endEditing() {
  angularEditing_ = false;
  preview_ = std::nullopt;
  editGroup_.reset();
  source_->resetEditSession();
}

void GraphsDocument::publishHistoryFlags() {
  canUndo_ = history_.canUndo();
  canRedo_ = history_.canRedo();
}

void GraphsDocument::editText(const std::string& text) {
  updateState([&](State& state) { state.editorText = text; });
  // Typing back to the text of the graph removes the reason for a parse error, so the error goes
  // too.
  if (!hasUnappliedText()) clearShownError();
}

void GraphsDocument::editName(const std::string& name) {
  updateState([&](State& state) { state.name = name; });
}

// Replaces the whole graph by what the editor says. On a parse error it returns false with the
// typed text still in the editor and no undo step made.
bool GraphsDocument::applyText() {
  const auto parsed = rendered([&] { return source_->parse(state_->editorText, *displayOptions_); });
  if (!parsed) return false;
  const ChainCanvasSnapshot& snapshot = *parsed;
  // The text itself may change the grid. If a cartesian graph is replaced by a text saying
  // "polar", the cartesian work is parked under "cartesian" first, with the graph's own text
  // rather than the one just typed.
  if (snapshot.grid != state_->graph.grid) {
    ModeDraft draft = captureModeDraft(true);
    updateState([&](State& state) { state.modeDrafts[state.graph.grid] = std::move(draft); });
  }
  // The step undoes to the graph as it was, with its own text in the editor: the text typed is the
  // applied one now (redo brings it back), and undone it came back unapplied beside the graph it
  // had replaced.
  State previous = *state_;
  previous.editorText = previous.editorGraphText;
  recordHistory(std::move(previous));
  updateState([&](State& state) {
    showGraph(state, snapshot);
    state.setGraphCoupling(std::nullopt);
    state.angularDivisionsPreference = snapshot.angularDivisions.value_or(12);
    state.polarAxisPreference = snapshot.polarAxis;
    // Emptied so that refreshLiveRecords finds nothing to carry over: after an applied text each
    // parameter starts again from its declared value.
    state.liveRecords.clear();
  });
  showAngularDivisions();
  refreshLiveRecords();
  preview_ = std::nullopt;
  source_->resetEditSession();
  editGroup_.reset();
  call(onGraphReplacement);
  call(onAutoFit);
  message_ = std::string("Applied");
  hasError_ = false;
  return true;
}

std::string GraphsDocument::canonicalTextForCopy() {
  // A copy, because the state it comes from is replaced before the text is returned.
  const std::string text = state_->graph.text;
  updateState([&](State& state) {
    state.editorText = text;
    state.editorGraphText = text;
  });
  clearShownError();
  return text;
}

void GraphsDocument::report(const std::exception& error) { show(error); }

void GraphsDocument::notify(const std::string& text, bool isError) {
  message_ = text;
  hasError_ = isError;
}

// Makes a finished snapshot the drawn graph as one undoable change. The result is false when the
// graph's JSON is unchanged; the preview is gone by then, but no undo step is made.
bool GraphsDocument::commit(ChainCanvasSnapshot snapshot) {
  // Taken by value: the snapshot may be the preview, which this clears.
  preview_ = std::nullopt;
  if (snapshot.graphJSON == state_->graph.graphJSON) return false;
  // Read before the graph changes, because it decides whether the editor follows. With unapplied
  // typing both editor texts stay as they are and the typing survives; otherwise both take the new
  // graph's text.
  const bool hadUnapplied = hasUnappliedText();
  recordHistory();
  updateState([&](State& state) { state.graph = snapshot; });
  // Must follow the update above, since it checks the coupling against the graph now in the state.
  reconcileGraphCoupling();
  if (!hadUnapplied) updateState([&](State& state) { showGraph(state, snapshot); });
  refreshLiveRecords();
  if (!hasUnappliedText()) clearShownError();
  return true;
}

bool GraphsDocument::mutate(const GraphsMutation& mutation) {
  if (const auto* mode = std::get_if<GraphsMutation::Mode>(&mutation.edit)) {
    if (mode->mode == state_->graph.mode) return false;
    // A change of mode first applies pending text and is refused if that does not parse. The
    // mutation below then starts from the applied graph, and the text is an undo step of its own.
    if (hasUnappliedText() && !applyText()) return false;
  }
  auto snapshot = rendered([&] { return source_->mutate(state_->graph.graphJSON, mutation, *displayOptions_, liveValues()); });
  return snapshot && commit(std::move(*snapshot));
}

bool GraphsDocument::setWeighted(bool weighted) {
  // Already having the wanted setting counts as success, unlike in mutate, where an unchanged mode
  // gives false.
  if (state_->weighted == weighted) return true;
  if (hasUnappliedText() && !applyText()) return false;
  // Works on a copy: the published options change only after the redrawing has succeeded, so
  // options and drawn graph stay in step.
  GraphsCanvasDisplayOptions options = *displayOptions_;
  options.weighted = weighted;
  const auto snapshot = rendered([&] { return source_->snapshot(state_->graph.graphJSON, options); });
  if (!snapshot) return false;
  recordHistory();
  updateState([&](State& state) {
    showGraph(state, *snapshot);
    state.weighted = weighted;
  });
  displayOptions_ = options;
  preview_ = std::nullopt;
  clearMessage();
  return true;
}

void GraphsDocument::setViewPreferences(const std::string& edgeLabelDisplay, const std::string& selfLoopDisplay, double curveStrength) {
  GraphsCanvasDisplayOptions options = *displayOptions_;
  options.edgeLabelDisplay = edgeLabelDisplay;
  options.selfLoopDisplay = selfLoopDisplay;
  options.polarEdgeCurveStrength = curveStrength;
  applyDisplayOptions(options);
}

void GraphsDocument::setCurvatureEditing(bool editing) {
  GraphsCanvasDisplayOptions options = *displayOptions_;
  options.suppressesEdgeLabels = editing;
  applyDisplayOptions(options);
}

void GraphsDocument::applyDisplayOptions(const GraphsCanvasDisplayOptions& options) {
  // Equal options cost no redrawing and leave a running preview in place.
  if (options == *displayOptions_) return;
  const auto snapshot = rendered([&] { return source_->snapshot(state_->graph.graphJSON, options); });
  if (!snapshot) return;
  updateState([&](State& state) { state.graph = *snapshot; });
  displayOptions_ = options;
  preview_ = std::nullopt;
}

void GraphsDocument::previewNode(const std::string& id, double x, double y) {
  try {
    // Starts from the drawn graph, not from the last preview, so the steps of a drag do not build
    // on each other. Nothing is recorded until moveNode commits.
    preview_ = source_->move(state_->graph.graphJSON, id, x, y, true, *displayOptions_, {});
  } catch (const std::exception& error) {
    preview_ = std::nullopt;
    show(error);
  }
}

void GraphsDocument::moveNode(const std::string& id, double x, double y) {
  ChainCanvasSnapshot snapshot;
  try {
    snapshot = source_->move(state_->graph.graphJSON, id, x, y, false, *displayOptions_, liveValues());
  } catch (const std::exception& error) {
    // A failed move drops the preview as well, so the canvas falls back to the drawn graph and the
    // node appears at its old place.
    preview_ = std::nullopt;
    show(error);
    return;
  }
  commit(std::move(snapshot));
}

void GraphsDocument::cancelPreview() { preview_ = std::nullopt; }

void GraphsDocument::setViewport(const ChainBounds& bounds) {
  // An unchanged viewport is not published again, which spares observers a needless notification.
  if (state_->viewport == bounds) return;
  updateState([&](State& state) { state.viewport = bounds; });
}

void GraphsDocument::requestFit() {
  // Counting up makes each request a new value, so asking twice in a row is seen as two requests.
  // The stored viewport is dropped along with it.
  fitRequestID_ = *fitRequestID_ + 1;
  updateState([](State& state) { state.viewport.reset(); });
}

// Has to be called before the state changes, since without an argument it records the state as it
// stands. During a live interaction the group's starting state is recorded instead and `current`
// is ignored: a slider drag making 30 changes leaves one step, which undoes to where the drag
// began.
void GraphsDocument::recordHistory(std::optional<State> current) {
  if (!editGroup_.isActive()) {
    history_.record(HistoryEntry{current ? std::move(*current) : *state_, std::nullopt});
  } else if (std::optional<State> initial = editGroup_.takeInitial()) {
    history_.record(HistoryEntry{std::move(*initial), std::nullopt});
  }
  publishHistoryFlags();
}

// Hands the group the state from before the first change; recordHistory takes it from there only
// when a change really happens, so an interaction without changes leaves no undo step.
void GraphsDocument::beginLiveInteraction() { editGroup_.begin(*state_); }

void GraphsDocument::endLiveInteraction() { editGroup_.reset(); }

// Rebuilds the records in the order of the graph's parameters, so records of removed parameters
// disappear. A graph that does not decode leaves no records and no live parameters.
void GraphsDocument::refreshLiveRecords() {
  const std::optional<GraphsGraph> graph = graphValue();
  if (!graph) {
    updateState([](State& state) { state.liveRecords.clear(); });
    liveParameters_ = std::vector<ChainWorkspaceLiveParameter>();
    return;
  }
  std::map<std::string, LiveRecord> existing;
  for (const LiveRecord& record : state_->liveRecords) existing.emplace(record.name, record);
  std::vector<LiveRecord> records;
  records.reserve(graph->parameters.size());
  for (const GraphsParameter& parameter : graph->parameters) {
    const ChainValue* expression = parameter.extraFields.find("valueExpression");
    // A textual "valueExpression" is what the parameter declares; the plain value stands in when
    // there is none.
    const std::string declared = expression && expression->stringValue() ? *expression->stringValue() : parameter.value;
    const auto previous = existing.find(parameter.name);
    // A live value lasts as long as its declaration. With "3" declared and 5 set live, moving a
    // node keeps the 5; once the declaration reads "4", a fresh record replaces it and the 5 is
    // lost.
    if (previous != existing.end() && previous->second.declaredSource == declared) {
      records.push_back(previous->second);
    } else {
      records.push_back(LiveRecord{parameter.name, declared, parameter.value, declared});
    }
  }
  updateState([&](State& state) { state.liveRecords = std::move(records); });
  refreshLiveParameters();
}

// Fits the coupling to the edited graph by taking over its routing, and drops it if it still does
// not match. If the graph does not decode, the coupling is left untouched.
void GraphsDocument::reconcileGraphCoupling() {
  if (!state_->graphCoupling()) return;
  const std::optional<GraphsGraph> graph = graphValue();
  if (!graph) return;
  std::optional<GraphsCoupling> fitted = state_->graphCoupling()->adoptingRouting(*graph);
  if (fitted && !fitted->matchesGraph(*graph)) fitted.reset();
  updateState([&](State& state) { state.setGraphCoupling(std::move(fitted)); });
}

// Copies the state's work into a draft without changing the document; the caller stores it. With
// true, both editor texts become the graph's own, so the draft holds no unapplied text; with
// false, unapplied typing is parked with it.
GraphsDocument::ModeDraft GraphsDocument::captureModeDraft(bool useGraphTextForEditor) const {
  const State& state = *state_;
  return ModeDraft{
      .graph = state.graph,
      .editorText = useGraphTextForEditor ? state.graph.text : state.editorText,
      .editorGraphText = useGraphTextForEditor ? state.graph.text : state.editorGraphText,
      .weighted = state.weighted,
      .viewport = state.viewport,
      .name = state.name,
      .angularDivisions = state.angularDivisionsPreference,
      .polarAxis = state.polarAxisPreference,
      .liveRecords = state.liveRecords,
      ._graphCoupling = state._graphCoupling,
      .identityToken = state.identityToken,
      .basedOnName = state.basedOnName,
      .libraryEntry = state.libraryEntry,
  };
}

} // namespace zelvora
