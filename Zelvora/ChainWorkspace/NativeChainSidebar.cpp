/*
 * Lays out the workspace's left column and keeps its parts in step with the chain document. A
 * change of the content, new probability rows or a new zero-edge count schedules one shared turn,
 * whose refresh() brings the selectors, library controls, checker and source section up to date. A
 * choice made in a selector does not update the column itself: it goes to a callback or the
 * document, and the column shows whatever the document then holds.
 */
#include "ChainWorkspace/NativeChainSidebar.hpp"

#include "ChainWorkspace/NativeChainProbabilityChecker.hpp"
#include "ChainWorkspace/NativeChainSourceSection.hpp"
#include "Controls/WorkspaceOptionRow.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Library/WorkspaceLibraryControls.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"

#include <QBoxLayout>

using zelvora::ChainWorkspaceDocument;

namespace {

// Each pair is the key passed to the action and compared with the document's value, then the title
// shown. The option rows are given the address of these lists, so the lists live at namespace
// scope and not inside rebuildSelectors().
const ZelvoraWorkspaceOptionRow::Options typeOptions{{"directed", "Directed"}, {"undirected", "Undirected"}};
const ZelvoraWorkspaceOptionRow::Options coordinateOptions{{"cartesian", "Cartesian"}, {"polar", "Polar"}};
const ZelvoraWorkspaceOptionRow::Options probabilityOptions{{"fraction", "Fraction"}, {"decimal", "Decimal"}, {"hide", "Hide"}};

}  // namespace

// The base class is initialised before the members, so it copies its three callbacks out of the
// parameter before callbacks_ takes the rest by move.
NativeChainSidebar::NativeChainSidebar(std::shared_ptr<Content> content, std::vector<zelvora::ChainWorkspaceProbabilityRow> probabilityRows,
                                       Callbacks callbacks, std::int64_t zeroEdgeCount, QWidget* liveParameters,
                                       std::function<bool(const zelvora::ChainLibraryEntry&)> isLibraryEntryDirty,
                                       LibraryControlsFactory libraryControls, QWidget* parent)
    : WorkspaceSidebar({"Chain", " Lab", callbacks.onSwitchWorkspace, callbacks.onOpenSite, callbacks.onOpenInteractions}, parent),
      content_(std::move(content)),
      probabilityRows_(std::move(probabilityRows)),
      callbacks_(std::move(callbacks)),
      zeroEdgeCount_(zeroEdgeCount),
      isLibraryEntryDirty_(std::move(isLibraryEntryDirty)),
      libraryControlsFactory_(std::move(libraryControls)) {
  QVBoxLayout* column = this->column();
  column->addSpacing(20);
  // A layout of its own holds the place of the library controls, which are deleted and made again
  // while everything below them stays.
  libraryHost_ = new QVBoxLayout;
  libraryHost_->setSpacing(0);
  column->addLayout(libraryHost_);

  // The checker sits 6 points higher than the column's spacing would put it.
  column->addSpacing(20 - 6);
  checker_ = new NativeChainProbabilityChecker(
      {callbacks_.onFixProbability, callbacks_.onCheckerHighlight, callbacks_.onCheckerHighlightEnd, callbacks_.onFixAll,
       callbacks_.onRemoveZeroEdges});
  column->addWidget(checker_);

  liveHost_ = new QVBoxLayout;
  liveHost_->setContentsMargins(0, 20, 0, 0);
  column->addLayout(liveHost_);

  column->addSpacing(20);
  source_ = new NativeChainSourceSection(content_->documentPointer(), {callbacks_.onOpenDSLDocumentation, callbacks_.onApply});
  column->addWidget(source_);
  column->addStretch(1);

  setLiveParameters(liveParameters);
  changes_ = content_->objectWillChange().add([this] { redraw_.schedule(); });
  // Fills the column at once instead of on a queued turn. It has to come last, because refresh()
  // uses the checker and the source section without a null check.
  redraw_.runNow();
}

// Members are destroyed in reverse order, so redraw_ would go before changes_. Cancelling here
// keeps a change from scheduling a turn that no longer exists.
NativeChainSidebar::~NativeChainSidebar() { changes_.cancel(); }

// The sessions begin before the action runs, since the action may open the modal straight away.
// Both get the same opener, the launcher ID of the chosen option, so either modal can be traced
// back to it. Without a registry the action simply runs.
void NativeChainSidebar::select(const QString& label, const QString& value, const std::function<void(const QString&)>& action) {
  if (label == "Coordinates:") {
    if (auto* registry = WorkspaceModalFocusRegistry::environmentValue(this)) {
      const QString opener = WorkspaceOptionRow::launcherID(label, value);
      registry->beginSession("coordinates", opener);
      registry->beginSession("library-save", opener);
    }
  }
  action(value);
}

void NativeChainSidebar::rebuildSelectors() {
  const ChainCanvasSnapshot& graph = content_->document().state()->graph;
  std::vector<OptionRow> rows;
  const std::weak_ptr<ChainWorkspaceDocument> document = content_->documentPointer();
  // Wraps a row's action so that every choice passes through select() with the label of its row.
  const auto chosen = [this](const QString& label, std::function<void(const QString&)> action) {
    return [this, label, action = std::move(action)](const QString& value) { select(label, value, action); };
  };
  if (callbacks_.onModeChange)
    rows.push_back({"Type:", &typeOptions, QString::fromStdString(graph.mode), "selector-type",
                    chosen("Type:", [this](const QString& value) { callbacks_.onModeChange(value.toStdString()); })});
  if (callbacks_.onCoordinateChange)
    rows.push_back({"Coordinates:", &coordinateOptions, QString::fromStdString(graph.grid), "selector-coordinates",
                    chosen("Coordinates:", [this](const QString& value) { callbacks_.onCoordinateChange(value.toStdString()); })});
  // This row does not depend on a callback, as the choice goes to the document itself. The
  // document is captured weakly, and a choice made after it has gone does nothing.
  rows.push_back({"Probabilities:", &probabilityOptions, QString::fromStdString(graph.probabilityDisplay), "selector-labels",
                  chosen("Probabilities:", [document](const QString& value) {
                    if (const auto owner = document.lock()) owner->setProbabilityDisplay(value.toStdString());
                  })});
  showOptionRows(rows);
}

// When a test is supplied, it decides alone. Otherwise the document is dirty if its graph text
// differs from the entry's, or if the editor holds text not yet applied: with equal texts and a
// pending edit the answer is still true.
std::optional<bool> NativeChainSidebar::editingIsDirty(const ChainWorkspaceDocument& document,
                                                       const std::function<bool(const zelvora::ChainLibraryEntry&)>& isLibraryEntryDirty) {
  const ChainWorkspaceDocument::State& state = *document.state();
  if (!state.libraryEntry) return std::nullopt;
  if (isLibraryEntryDirty) return isLibraryEntryDirty(*state.libraryEntry);
  return state.libraryEntry->text != state.graph->text || document.hasUnappliedText();
}

NativeChainSidebar::LibraryControls NativeChainSidebar::libraryControls() const {
  const ChainWorkspaceDocument& document = content_->document();
  const ChainWorkspaceDocument::State& state = *document.state();
  LibraryControls controls;
  if (state.libraryEntry) controls.editingName = QString::fromStdString(state.libraryEntry->name);
  controls.editingIsDirty = editingIsDirty(document, isLibraryEntryDirty_);
  controls.basedOnName = QString::fromStdString(state.basedOnName);
  const std::weak_ptr<ChainWorkspaceDocument> weak = content_->documentPointer();
  // Reads and writes the name through the weak pointer: once the document has gone the name reads
  // as empty and typing has no effect.
  controls.name = {[weak] {
                     const auto owner = weak.lock();
                     return owner ? QString::fromStdString(owner->state()->name) : QString();
                   },
                   [weak](const QString& text) {
                     if (const auto owner = weak.lock()) owner->setName(text.toStdString());
                   }};
  controls.onSave = callbacks_.onSave;
  controls.onLibrary = callbacks_.onLibrary;
  return controls;
}

// Compares what the controls were built for with what they should show now. The typed name is left
// out of that comparison: going from clean to dirty builds new controls, while typing a name does
// not. Controls that are missing, because none were built yet or they were deleted elsewhere, are
// built even when the comparison is equal.
void NativeChainSidebar::rebuildLibraryControls() {
  if (!libraryControlsFactory_) return;
  const LibraryControls controls = libraryControls();
  const auto shown = std::make_tuple(controls.editingName, controls.editingIsDirty, controls.basedOnName);
  if (shownLibrary_ == shown && libraryView_) {
    // Only the name changed (typed into the field, or undone): the field stays, with its focus.
    if (auto* fields = dynamic_cast<WorkspaceLibraryControls*>(libraryView_.data())) fields->followName();
    return;
  }
  shownLibrary_ = shown;
  // Deleting the widget also takes it out of the layout. The factory may return null; nothing is
  // added then, and the next refresh asks it again.
  delete libraryView_;
  libraryView_ = libraryControlsFactory_(controls);
  if (libraryView_) libraryHost_->addWidget(libraryView_);
}

// The new rows show on the queued turn, so a count set right after them can be shown by the same
// refresh.
void NativeChainSidebar::setProbabilityRows(std::vector<zelvora::ChainWorkspaceProbabilityRow> rows) {
  probabilityRows_ = std::move(rows);
  redraw_.schedule();
}

void NativeChainSidebar::setZeroEdgeCount(std::int64_t count) {
  zeroEdgeCount_ = count;
  redraw_.schedule();
}

void NativeChainSidebar::setLiveParameters(QWidget* view) {
  // Setting the current panel again must stop here, because the delete below would destroy the
  // very widget being set.
  if (view == liveParameters_) return;
  delete liveParameters_;
  liveParameters_ = view;
  if (view != nullptr) {
    workspaceSwitchItem(view, "live-parameters", WorkspaceSwitchInk::content);
    liveHost_->addWidget(view);
  }
  liveHost_->setContentsMargins(0, view != nullptr ? 20 : 0, 0, 0);
}

void NativeChainSidebar::refresh() {
  rebuildSelectors();
  rebuildLibraryControls();
  // The rows and the count come from the setters, not from the document; only the display format
  // is read from it.
  checker_->update(probabilityRows_, content_->document().state()->graph->probabilityDisplay, zeroEdgeCount_);
  source_->refresh();
}

