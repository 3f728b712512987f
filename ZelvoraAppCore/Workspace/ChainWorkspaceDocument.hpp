#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Canvas/ChainCanvasDisplayOptions.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Canvas/SharedChainCanvasSnapshot.hpp"
#include "Chain/ChainPoint.hpp"
#include "Engine/EngineJSON.hpp"
#include "Library/ChainLibraryEntry.hpp"
#include "Observation/Published.hpp"
#include "Workspace/CanvasDocumentSource.hpp"
#include "Workspace/ChainWorkspaceBuiltGraph.hpp"
#include "Workspace/ChainWorkspaceLiveResult.hpp"
#include "Workspace/ChainWorkspaceViewPreferencesSnapshot.hpp"
#include "Workspace/GraphEditGroup.hpp"
#include "Workspace/GraphEditHistory.hpp"
#include "Workspace/GraphEditOperations.hpp"

namespace zelvora {

struct ChainWorkspaceDraft;

// The chain one window's chain workspace edits: the applied chain and its editor text, the drag
// preview, the undo history of whole states, the chains parked per coordinate mode, the live
// parameters and the library tie. It reaches the chain core only through its edit operations.
// Every change publishes; a state change made field by field publishes once per field, so
// observers may see the steps. Failures of edits land in `message` with `hasError` set; only the
// operations that say so throw. Main thread only.
class ChainWorkspaceDocument : public CanvasDocumentSource {
public:
  using Operations = GraphEditOperations<::ChainCanvasSnapshot, ::ChainCanvasDisplayOptions, EngineJSON>;

  static constexpr int historyLimit = 200;

  // One chain parked by a coordinate-mode switch, as the workspace draft stores it.
  struct ModeDraft {
    ::SharedChainCanvasSnapshot graph;
    std::string editorText;
    std::int64_t angularDivisionsPreference = 12;
    std::string name;
    std::optional<ChainLibraryEntry> libraryEntry;
    std::string identityToken;
    std::string basedOnName;
    std::optional<EngineJSON> dynamicsMetadata;
    std::optional<EngineJSON> graphCoupling;
    // The chain's settings as JSON text.
    std::string settings;
    // The library baseline of the identity when the chain was parked.
    std::optional<std::string> savedGraphText;
    std::optional<std::string> savedSettings;
    // The dynamics calculator's history when the chain was parked.
    std::optional<EngineJSON> calculatorHistory;

    // Absent fields write no member. Throws when the snapshot holds a number that is not finite.
    EngineJSON jsonValue() const;
    // A missing or null optional member is absent; any other failure names the member below
    // path. Throws EngineJSON::DecodingError or the snapshot reader's error.
    static ModeDraft fromJSON(const EngineJSON& value, const std::string& path = "");

    friend bool operator==(const ModeDraft& lhs, const ModeDraft& rhs);
  };

  // What the document's owner adds to a chain being parked.
  struct ModeDraftContext {
    std::optional<std::string> savedGraphText;
    std::optional<std::string> savedSettings;
    std::optional<EngineJSON> calculatorHistory;
  };

  // The whole published state. Texts compare by canonical equivalence.
  struct State {
    // The applied chain as drawn, shared by the states that hold it: a change of anything else (a
    // viewport each frame of a pan) copies and compares none of it.
    ::SharedChainCanvasSnapshot graph;
    // The chain-text editor's content; the graph's text when nothing is left unapplied.
    std::string editorText;
    std::string name;
    // The saved library entry this chain is tied to.
    std::optional<ChainLibraryEntry> libraryEntry;
    std::optional<EngineJSON> dynamicsMetadata;
    // The live coupling of a generated chain.
    std::optional<EngineJSON> graphCoupling;
    // An array of objects with "name" and "liveValue".
    std::optional<EngineJSON> liveParameters;
    // Nothing: fit the chain.
    std::optional<::ChainBounds> viewport;
    std::optional<std::string> rapidEdgeSourceID;
    bool rapidEdgeOpen = false;
    bool rapidEdgeReplacing = false;
    std::string rapidEdgeError;
    // An upper-case UUID text; the library keeps this copy's saved baseline under it.
    std::string identityToken;
    // The library chain this copy was started from.
    std::string basedOnName;
    std::int64_t angularDivisionsPreference = 12;
    // "right" or "up".
    std::string polarAxisPreference = "right";
    // Parked chains by the `grid` of each ("cartesian", "polar").
    std::map<std::string, ModeDraft> modeDrafts;

    friend bool operator==(const State& lhs, const State& rhs);
  };

  // Called with the state to restore by undo, redo and coordinate switches; answers the state to use.
  std::function<State(const State&)> identityResolver;
  // The baseline and calculator history of the chain being parked.
  std::function<ModeDraftContext(const State&)> modeDraftContext;
  // The settings text of a state; may throw.
  std::function<std::string(const State&)> draftSettingsSerializer;
  // After every successful application of the editor text and of a built chain.
  std::function<void()> onApplied;
  // Right after the graph is replaced by another chain.
  std::function<void()> onGraphReplacement;

  // A document starting from the starter snapshot.
  static std::shared_ptr<ChainWorkspaceDocument> make(::ChainCanvasSnapshot snapshot, Operations source,
                                                      double curveStrength);
  ChainWorkspaceDocument(::ChainCanvasSnapshot snapshot, Operations source, double curveStrength);
  ChainWorkspaceDocument(const ChainWorkspaceDocument&) = delete;
  ChainWorkspaceDocument& operator=(const ChainWorkspaceDocument&) = delete;

  // A new random UUID in its upper-case text form.
  static std::string newIdentityToken();

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<State>& state() const { return state_; }
  const Published<std::optional<::SharedChainCanvasSnapshot>>& preview() const { return preview_; }
  const Published<std::uint64_t>& fitRequestID() const { return fitRequestID_; }
  const Published<std::string>& message() const { return message_; }
  const Published<bool>& hasError() const { return hasError_; }
  const Published<bool>& canUndo() const { return canUndo_; }
  const Published<bool>& canRedo() const { return canRedo_; }
  const Published<double>& curveStrength() const { return curveStrength_; }
  bool curvatureEditing() const { return curvatureEditing_; }

  ::ChainCanvasDisplayOptions displayOptions() const;
  // The text-to-snapshot steps the document uses, for owners that draw chains for it.
  const Operations& operations() const { return source_; }
  bool hasUnappliedText() const;
  std::optional<EngineJSON> currentGraphValue();
  // The graph of a graph JSON text as one value, kept for the last text asked; nothing when the
  // text cannot be read.
  std::optional<EngineJSON> graphValueForJSON(const std::string& json);
  // Keeps `other`'s value of its graph text when that is this document's graph text too: a
  // document derived from another draws the same graph and need not read its text again.
  void keepGraphValueOf(const ChainWorkspaceDocument& other);
  // The live parameters as one object from name to live value.
  EngineJSON liveParameterValues() const;

  // The canvas's view of the document.
  const ::ChainCanvasSnapshot& canvasSnapshot() const override;
  std::optional<::SharedChainCanvasSnapshot> sharedCanvasSnapshot() const override;
  std::optional<::ChainBounds> viewport() const override { return state_->viewport; }
  bool canvasCanUndo() const override { return *canUndo_; }
  bool canvasCanRedo() const override { return *canRedo_; }
  void undo() override { stepHistory(true); }
  void redo() override { stepHistory(false); }
  void previewNodeMove(const std::string& id, double x, double y) override;
  void prepareNodeMove(const std::string& id) override;
  void moveNode(const std::string& id, double x, double y) override;
  void clearPreview() override;
  void setViewport(const ::ChainBounds& bounds) override;
  void reportError(const std::exception& error) override;

  void showMessage(const std::string& text, bool isError);
  void setEditorText(const std::string& text);
  // Drops unapplied editor text; answers the applied chain text.
  std::string discardEditorText();
  void setName(const std::string& name);
  // Asks the canvas to fit the chain.
  void requestFit();

  // Commits an edited drawing of the chain as one undoable step; an identical graph JSON text
  // only drops the preview. This and the library operations below take their arguments by value:
  // a caller may pass what the preview or the state holds, which they replace.
  void applySnapshot(::ChainCanvasSnapshot snapshot);
  // Applies the editor text; false when it does not parse or the current chain cannot be parked.
  bool applyEditorText();
  // The same with the editor text already drawn (by a worker, from the text the editor held): the
  // steps of applyEditorText after its parse.
  bool applyParsedEditorText(::ChainCanvasSnapshot parsed);
  // Replaces the chain by one the chain builder made. Throws when the current chain cannot be
  // parked; nothing has changed then.
  void applyGeneratedChain(const ChainWorkspaceBuiltGraph& prepared, bool resetViewport);
  // Starts over from the starter chain with a new identity.
  void clearDraft(::ChainCanvasSnapshot starter);
  void openEntry(ChainLibraryEntry entry, ::ChainCanvasSnapshot snapshot, std::optional<EngineJSON> coupling, bool asNewCopy);
  void attachLibraryEntry(ChainLibraryEntry entry);
  void detachLibraryEntry(std::string name);

  void setProbabilityDisplay(const std::string& value);
  void setSelfLoopDisplay(const std::string& value);
  void setCurveStrength(const std::string& probabilityDisplay, const std::string& selfLoopDisplay, double strength);
  // While curvature is edited, restyled drawings go to the preview and probability labels are hidden.
  void setCurvatureEditing(bool editing, const ChainWorkspaceViewPreferencesSnapshot& preferences);

  void openRapidEdge();
  void setRapidEdgeSource(const std::string& id);
  void toggleRapidEdgeReplacing();
  void setRapidEdgeError(const std::string& text);
  void resetRapidEdge();
  // Steps back one level (the chosen source, then the mode); false when the mode was closed.
  bool cancelRapidEdge();

  void applyLiveResult(const ChainWorkspaceLiveResult& result, bool recordsHistory);
  void setDynamicsMetadata(const std::optional<EngineJSON>& value);
  // Takes the polar divisions and axis of a polar snapshot.
  void rememberPolarPreferences(const ::ChainCanvasSnapshot& snapshot);

  // Records the current state (or `previous`) as an undo step.
  void recordHistory(bool includesRapidEdge, const std::optional<State>& previous = std::nullopt);
  // Live changes between these two make one undo step.
  void beginLiveInteraction();
  void endLiveInteraction();

  // The parked form of the current chain, with the applied text or the editor's. Throws the
  // settings serializer's error.
  ModeDraft makeModeDraft(bool useAppliedText) const;
  std::string draftSettingsText(const State& state) const;
  // The current settings text; never throws.
  std::string draftSettings() const;
  // A state for a chain new to this document, keeping the coordinate preferences the snapshot
  // does not set.
  State freshState(const ::ChainCanvasSnapshot& snapshot) const;
  // Enters the mode of the converted snapshot, parking (or dropping) the current chain. Throws when
  // the current chain cannot be parked; nothing has changed then.
  void switchCoordinateMode(const ::ChainCanvasSnapshot& snapshot, const std::optional<ModeDraft>& targetDraft,
                            bool dropCurrentDraft, bool consumeTargetDraft);
  void startFreshCoordinateMode(const ::ChainCanvasSnapshot& snapshot);
  // The same chain drawn for another grid or other polar settings.
  void applyConvertedGraph(const ::ChainCanvasSnapshot& snapshot, std::int64_t angularDivisionsPreference,
                           const std::string& polarAxisPreference, bool recordsHistory);
  // Rebuilds the whole state from a saved workspace. Throws when the chain cannot be redrawn;
  // the document is unchanged then.
  void restoreWorkspaceDraft(const ChainWorkspaceDraft& draft);

  // The undo and redo stacks' sizes.
  std::size_t undoCount() const { return history_.undoStack().size(); }
  std::size_t redoCount() const { return history_.redoStack().size(); }

private:
  struct HistoryEntry {
    State state;
    bool includesRapidEdge = false;
  };

  static bool hasNode(const ::ChainCanvasSnapshot& snapshot, const std::string& id);

  void change(const std::function<void(State&)>& edit);
  void showError(const std::string& description);
  void clearMessage();
  // Clears an error once no editor text is left unapplied.
  void clearErrorWhenApplied();
  void restyle(const ::ChainCanvasDisplayOptions& options);
  void stepHistory(bool undo);
  // Publishes a state holding another chain, closing the live interaction and the preview.
  void enterState(State next);
  void publishHistoryFlags();
  void graphReplaced() const;

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<State> state_{objectWillChange_};
  Published<std::optional<::SharedChainCanvasSnapshot>> preview_{objectWillChange_};
  Published<std::uint64_t> fitRequestID_{objectWillChange_, 0};
  Published<std::string> message_{objectWillChange_, ""};
  Published<bool> hasError_{objectWillChange_, false};
  Published<bool> canUndo_{objectWillChange_, false};
  Published<bool> canRedo_{objectWillChange_, false};
  Published<double> curveStrength_{objectWillChange_, 0};
  bool curvatureEditing_ = false;
  Operations source_;
  // Shared with the documents derived from this one (keepGraphValueOf): a dense chain's value is megabytes.
  std::shared_ptr<const std::pair<std::string, EngineJSON>> graphValueCache_;
  GraphEditHistory<HistoryEntry> history_{historyLimit};
  GraphEditGroup<State> liveInteraction_;
};

} // namespace zelvora
