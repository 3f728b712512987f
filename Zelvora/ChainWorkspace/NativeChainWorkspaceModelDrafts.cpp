// The workspace draft the last closing window leaves for the next start, the close approval, and
// the reset of the chain to the starter text.

#include <QWidget>
#include <qcoro/qcorotimer.h>

#include <chrono>

#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "Library/NativeStorageDirectory.hpp"
#include "Shell/WorkspaceCloseQuestions.hpp"
#include "Shell/WorkspaceDraftInvalidValueError.hpp"
#include "Window/WorkspaceWindowSize.hpp"
#include "Workspace/ChainWorkspaceDraft.hpp"
#include "Workspace/ChainWorkspaceDraftStore.hpp"
#include "Workspace/ChainWorkspaceLibraryController.hpp"
#include "Workspace/ChainWorkspaceViewPreferences.hpp"

using namespace zelvora;

namespace {

// Replaces every occurrence of `from` in the text.
std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that itself contains `from` is
  // not matched again. Replacing "a" with "aa" in "aba" gives "aabaa" and stops.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

} // namespace

// Gathers the open chain, the parked modes, the preferences and the view into one draft and writes
// it in a single save. closeApproval hands this to the close question as its save step. A missing
// document, library or preferences throws before anything is written.
void NativeChainWorkspaceModel::saveWorkspaceDraft() {
  const std::shared_ptr<Document> document = *document_;
  const std::shared_ptr<ChainWorkspaceLibraryController> library = *library_;
  const std::shared_ptr<ChainWorkspaceViewPreferences> preferences = *preferences_;
  if (!document || !library || !preferences) throw WorkspaceDraftInvalidValueError();
  ChainWorkspaceDraft draft;
  draft.version = ChainWorkspaceDraft::currentVersion;
  draft.active = document->makeModeDraft(false);
  const Document::State& state = *document->state();
  draft.modes = state.modeDrafts;
  draft.preferences = *preferences->snapshot();
  // The baseline is looked up by the chain's identity token, so the draft carries the one that
  // belongs to the open chain.
  draft.baseline = library->baseline(state.identityToken);
  draft.liveParameters = state.liveParameters;
  draft.viewport = state.viewport;
  // The stored viewport fits the canvas at its present size, so it is converted to the default
  // window size first. Without a canvas, or without a stored viewport, the value goes into the
  // draft unchanged.
  if (draft.viewport && canvasView_) draft.viewport = WorkspaceWindowSize::atDefaultSize(*draft.viewport, *canvasView_);
  draft.polarAxis = state.polarAxisPreference;
  draft.canvasExpanded = *canvasExpanded_;
  ChainWorkspaceDraftStore::save(draft, nativeStorageDirectory());
}

bool NativeChainWorkspaceModel::mayShowWhenAsked(bool isLastWindow) const {
  return WorkspaceCloseQuestions::mayShowWhenAsked(*library_, isLastWindow);
}

// Yields an approval when the window may close and nullopt when the question is refused. The
// approval is a check to be run again later, not a fixed yes.
QCoro::Task<std::optional<WorkspaceCloseApproval>> NativeChainWorkspaceModel::closeApproval(QWidget* window, bool isLastWindow) {
  // The coroutine can outlive the model while it is suspended, so after a wait the model is
  // reached through this pointer before its members are read.
  const std::weak_ptr<NativeChainWorkspaceModel> weak = weak_from_this();
  QPointer<QWidget> shownWindow = window;
  // Asked while a graph travels (a panel's pull, the simulator's hand-off), the answer waits for it
  // to land, so that a quit pressed meanwhile is carried out once it has.
  const auto travels = [weak]() -> std::optional<bool> {
    // Three answers are possible: nullopt for a model that is gone, true while something moves,
    // false once it has landed.
    const auto model = weak.lock();
    if (!model) return std::nullopt;
    return *model->canvasPullAnimating_ || *model->simulatorAnimating_;
  };
  // A model that is gone counts as not travelling, so the loop ends in that case too. Otherwise it
  // looks again about every 16 ms.
  for (std::optional<bool> travelling = travels(); travelling.value_or(false); travelling = travels()) {
    auto frame = QCoro::sleepFor(std::chrono::milliseconds(16));
    co_await std::move(frame);
  }
  // The loop above ends both for a landed graph and for a model that is gone, so this test must
  // come before any member is read.
  if (!weak.lock()) co_return WorkspaceCloseApproval::always();
  if (!*library_) co_return WorkspaceCloseApproval::always();
  // This strong copy keeps the library alive across the question, even if the model lets go of it
  // meanwhile.
  std::shared_ptr<ChainWorkspaceLibraryController> library = *library_;
  QCoro::Task<bool> asking = WorkspaceCloseQuestions::mayClose(
      library, isLastWindow, [this] { saveWorkspaceDraft(); }, alerts_, shownWindow, "Your unsaved chain changes will be lost if you discard them.");
  if (!co_await std::move(asking)) co_return std::nullopt;

  // The approval holds while the chain and the parked chains stay as they are now.
  const auto model = weak.lock();
  // Captured after the answer, so whatever saving did to the library is already part of the state
  // compared later.
  const ChainLibraryWorkingCopy copy = library->captureWorkingCopy();
  std::optional<std::map<std::string, Document::ModeDraft>> modes;
  if (model && *model->document_) modes = (*model->document_)->state()->modeDrafts;
  // The check holds weak pointers and copies, so keeping an approval does not keep the model or
  // the library alive.
  co_return WorkspaceCloseApproval{[weak, weakLibrary = std::weak_ptr<ChainWorkspaceLibraryController>(library), copy, modes] {
    const auto library = weakLibrary.lock();
    if (!library || !(library->captureWorkingCopy() == copy)) return false;
    const auto model = weak.lock();
    // With no document now, the approval stands only if there was none when it was given.
    if (!model || !*model->document_) return !modes.has_value();
    return modes && (*model->document_)->state()->modeDrafts == *modes;
  }};
}

// An open save or delete session counts as an overlay even while the library itself is hidden.
bool NativeChainWorkspaceModel::isLibraryOverlayActive() const {
  const auto& library = *library_;
  if (!library) return false;
  return *library->isLibraryVisible() || library->saveSession()->has_value() || library->deleteSession()->has_value();
}

void NativeChainWorkspaceModel::clearLocalDraft() {
  const std::shared_ptr<Document> document = *document_;
  if (!document) return;
  std::string starter(defaultChainText);
  // A chain on a polar grid stays polar after the reset: "cartesian" in the starter text becomes
  // "polar 12" before parsing.
  if (document->state()->graph->grid == "polar") starter = replacingAll(starter, "cartesian", "polar 12");
  try {
    ::ChainCanvasSnapshot parsed = document->operations().parse(starter, document->displayOptions());
    // Parsing comes first, so a starter text that fails to parse leaves the document's chain in
    // place and is reported instead.
    document->clearDraft(std::move(parsed));
    startingDistribution_ = std::nullopt;
    refreshDerivedState();
    // The fresh starter chain becomes the library's baseline, recorded once the derived state
    // matches it.
    if (const auto& library = *library_) library->recordBaseline();
  } catch (const std::exception& error) {
    document->reportError(error);
  }
  // Runs after a failure as well, so the selection is dropped either way.
  clearSelection();
}
