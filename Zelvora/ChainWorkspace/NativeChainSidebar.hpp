#pragma once
// The fixed 380-point column on the left of the chain workspace: the brand and the "Chain Lab"
// heading with the Controls button, the Type, Coordinates and Probabilities selectors, the library
// controls, the probability checker, the live parameters when there are any, and the chain text
// source. It follows the chain document through its content wrapper and owns no model object:
// every action is one of its callbacks (a missing one hides or changes its control), except the
// probability display, the name and the editor text, which go to the document itself. Controls
// that open a modal begin its focus session first. Main thread only.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <tuple>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controls/WorkspaceSidebar.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraTextBinding.hpp"
#include "Library/ChainLibraryEntry.hpp"
#include "Observation/Subscription.hpp"
#include "Shell/WorkspaceDocumentContent.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceProbabilityRow.hpp"

class QVBoxLayout;
class NativeChainProbabilityChecker;
class NativeChainSourceSection;

class NativeChainSidebar : public WorkspaceSidebar {
 public:
  struct Callbacks {
    std::function<void(const std::string& mode)> onModeChange;
    std::function<void(const std::string& grid)> onCoordinateChange;
    std::function<void()> onSave;
    std::function<void()> onLibrary;
    std::function<void()> onOpenInteractions;
    std::function<void()> onOpenSite;
    std::function<void()> onSwitchWorkspace;
    std::function<void(const std::string& id)> onFixProbability;
    std::function<void(const std::string& id, bool valid)> onCheckerHighlight;
    std::function<void(const std::optional<std::string>& id)> onCheckerHighlightEnd;
    std::function<void()> onFixAll;
    std::function<void()> onRemoveZeroEdges;
    std::function<void()> onOpenDSLDocumentation;
    std::function<void()> onApply;
  };

  // What the library controls show and do.
  struct LibraryControls {
    // The library chain the document edits; nothing when none.
    std::optional<QString> editingName;
    // Nothing without a library chain.
    std::optional<bool> editingIsDirty;
    QString basedOnName;
    ZelvoraTextBinding name;
    QString nameAccessibility = QStringLiteral("Chain name");
    QString saveTitle = QStringLiteral("Save Chain");
    std::function<void()> onSave;
    std::function<void()> onLibrary;
    bool showsSeparator = true;
  };
  // Makes the library controls' widget; the sidebar makes it anew when what they show changes.
  using LibraryControlsFactory = std::function<QWidget*(const LibraryControls&)>;

  using Content = WorkspaceDocumentContent<zelvora::ChainWorkspaceDocument>;

  NativeChainSidebar(std::shared_ptr<Content> content, std::vector<zelvora::ChainWorkspaceProbabilityRow> probabilityRows,
                     Callbacks callbacks, std::int64_t zeroEdgeCount, QWidget* liveParameters,
                     std::function<bool(const zelvora::ChainLibraryEntry&)> isLibraryEntryDirty, LibraryControlsFactory libraryControls,
                     QWidget* parent = nullptr);
  ~NativeChainSidebar() override;

  void setProbabilityRows(std::vector<zelvora::ChainWorkspaceProbabilityRow> rows);
  void setZeroEdgeCount(std::int64_t count);
  // Replaces the live-parameter panel (owned from now on); null removes it.
  void setLiveParameters(QWidget* view);

  // Follows the document now instead of on the queued turn.
  void refresh();

  // Whether the document differs from the library chain it edits; nothing when it edits none.
  static std::optional<bool> editingIsDirty(const zelvora::ChainWorkspaceDocument& document,
                                            const std::function<bool(const zelvora::ChainLibraryEntry&)>& isLibraryEntryDirty);
  LibraryControls libraryControls() const;

  NativeChainProbabilityChecker& checker() const { return *checker_; }
  NativeChainSourceSection& source() const { return *source_; }
  QWidget* libraryControlsView() const { return libraryView_; }
  QWidget* liveParameters() const { return liveParameters_; }

 private:
  void rebuildSelectors();
  void rebuildLibraryControls();
  void select(const QString& label, const QString& value, const std::function<void(const QString&)>& action);

  std::shared_ptr<Content> content_;
  std::vector<zelvora::ChainWorkspaceProbabilityRow> probabilityRows_;
  Callbacks callbacks_;
  std::int64_t zeroEdgeCount_;
  std::function<bool(const zelvora::ChainLibraryEntry&)> isLibraryEntryDirty_;
  LibraryControlsFactory libraryControlsFactory_;
  zelvora::Subscription changes_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
  QVBoxLayout* libraryHost_ = nullptr;
  QPointer<QWidget> libraryView_;
  // What the library controls were built for; the typed name only updates them.
  std::optional<std::tuple<std::optional<QString>, std::optional<bool>, QString>> shownLibrary_;
  NativeChainProbabilityChecker* checker_ = nullptr;
  QVBoxLayout* liveHost_ = nullptr;
  QPointer<QWidget> liveParameters_;
  NativeChainSourceSection* source_ = nullptr;
};
