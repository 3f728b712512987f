#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <qcoro/qcorotask.h>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"
#include "Library/ChainLibraryBaseline.hpp"
#include "Library/ChainLibraryEntry.hpp"
#include "Library/ChainLibraryIdentityAuthority.hpp"
#include "Library/ChainLibraryNotificationObserver.hpp"
#include "Library/ChainLibraryStore.hpp"
#include "Library/ChainLibraryWorkingCopy.hpp"
#include "Library/WorkspaceLibraryCoordinator.hpp"
#include "Observation/NotificationCenter.hpp"
#include "Workspace/ChainPreparedLibraryEntry.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"

namespace zelvora {

// One chain window's library: the sheet's model, saving the window's chain into the local
// library, opening local entries and samples into the window, deleting entries, and the notices
// exchanged with the other windows of the process. It remembers, per identity token of a
// working copy, what was last saved (baselines) and what a save made here turned the copy into
// (authorities), and which entries vanished or changed under the window (invalidated targets).
// The window's chain is reached only through the functions the workspace model hands over.
// Flows report failures as messages, never to their callers. Make it with std::make_shared;
// main thread only.
class ChainWorkspaceLibraryController
    : public WorkspaceLibraryCoordinator<ChainLibraryEntry, ::ChainCanvasSnapshot, ChainLibraryWorkingCopy> {
public:
  using Coordinator = WorkspaceLibraryCoordinator<ChainLibraryEntry, ::ChainCanvasSnapshot, ChainLibraryWorkingCopy>;

  using Capture = std::function<ChainLibraryWorkingCopy()>;
  // False when typed text was waiting and could not be applied.
  using ApplyPendingText = std::function<bool()>;
  // Makes the document carry the saved entry.
  using OnSaved = std::function<void(const ChainLibraryEntry& saved, const ChainLibraryWorkingCopy& savedCopy)>;
  // Loads an entry into the window; false when it did not.
  using OnOpen = std::function<bool(const ChainLibraryEntry&, const ChainPreparedLibraryEntry&)>;
  using LoadSamples = std::function<QCoro::Task<std::vector<ChainLibraryEntry>>()>;
  // The document forgets its entry and based-on name, keeps its chain and takes the name.
  using OnDetach = std::function<void(const std::string& name)>;
  using OnMessage = std::function<void(const std::string& text, bool isError)>;

  // The save flows' own failures.
  class FlowError : public std::exception {
  public:
    enum class Case { missingSave, missingEntry };
    explicit FlowError(Case errorCase) : case_(errorCase) {}
    Case errorCase() const { return case_; }
    const char* what() const noexcept override;

  private:
    Case case_;
  };

  // Registers for the other windows' notices; loads nothing.
  ChainWorkspaceLibraryController(std::shared_ptr<ChainWorkspaceSource> source, std::shared_ptr<ChainWorkspaceTools> tools,
                                  ChainLibraryStore& store, Capture capture, ApplyPendingText applyPendingText, OnSaved onSaved,
                                  OnOpen onOpen, OnDetach onDetach, OnMessage onMessage, OnOpen onOpenSample,
                                  LoadSamples loadSamples);
  ~ChainWorkspaceLibraryController() override;

  // Set by the coordinate-mode controller: whether a mode not shown holds unsaved changes.
  std::function<bool()> hasUnsavedInactiveMode;
  // Set by the workspace view: told "library", "library-save" or "library-delete" as each modal
  // operation finishes.
  std::function<void(const std::string&)> onModalOperationCompleted;

  // Bookkeeping.
  ChainLibraryWorkingCopy captureWorkingCopy() const { return capture_(); }
  // The baseline stored under the token, else the one of the chain the window opened with.
  ChainLibraryBaseline baseline(const std::string& identityToken) const;
  void notifyOpened(ChainLibraryBaseline baseline, const std::string& identityToken);
  // The current chain counts as saved.
  void recordBaseline();
  std::optional<ChainLibraryIdentityAuthority> authority(const std::string& identityToken) const;
  // The identity a copy should carry: the one a save here gave its token, detached under the
  // recorded name when its entry vanished or changed elsewhere.
  ChainLibraryIdentityAuthority resolvedIdentity(const ChainLibraryWorkingCopy& copy) const;
  bool hasUnsavedChanges() const;
  // A failing comparison counts as a difference.
  bool differsFromEntry(const ChainLibraryEntry& entry) const;
  // Loads a local entry chosen outside the sheet; false (with "Could not open chain.") when it
  // could not.
  bool applyOpenedEntry(const ChainLibraryEntry& entry);
  // Fails with the store's error.
  QCoro::Task<std::optional<ChainLibraryEntry>> storedEntry(std::string id);

  const std::map<std::string, ChainLibraryBaseline>& baselines() const { return baselines_; }
  const std::map<std::string, ChainLibraryIdentityAuthority>& authorities() const { return authorities_; }
  // Entry id to name ("" after a revision conflict).
  const std::map<std::string, std::string>& invalidatedTargets() const { return invalidatedTargets_; }
  const ChainLibraryBaseline& initialBaseline() const { return initialBaseline_; }
  const std::optional<std::string>& pendingOpenID() const { return pendingOpenID_; }
  // Drops the open waiting for a "Save before opening" sheet.
  void clearPendingOpen() { pendingOpenID_.reset(); }
  const std::string& pendingOpenSource() const { return pendingOpenSource_; }
  std::int64_t entryOpenVersion() const { return entryOpenVersion_; }
  const std::string& senderID() const { return senderID_; }

  // Saving. The Save command: opens the sheet unless busy or one is open.
  void saveChain();
  // Opens the save sheet over the current copy; false (dropping a pending open) when pending
  // text cannot be applied, the chain is empty or its drawing fails.
  bool beginSave(bool allowsDiscard, const std::optional<std::string>& title);
  QCoro::Task<ProtectedSaveResult> requestProtectedSave(std::string title, bool allowsDiscard);
  void cancelSave();
  QCoro::Task<void> discardSave();
  // Stores the sheet's copy under saveName.
  QCoro::Task<void> confirmSave();

  // Opening and deleting.
  QCoro::Task<void> openEntry(ChainLibraryEntry entry);
  QCoro::Task<void> performOpen(std::string id);
  void beginDelete(const ChainLibraryEntry& entry);
  void cancelDelete();
  QCoro::Task<void> confirmDelete();
  // Records the entry as gone and detaches the window when it edits it.
  void invalidateTarget(const ChainLibraryEntry& entry);

  // Notices. type: "created", "updated" or "deleted".
  void postChange(const std::string& type, const ChainLibraryEntry& entry);
  // The reaction to another window's decoded change object.
  QCoro::Task<void> applyChange(EngineJSON change);

private:
  std::shared_ptr<ChainWorkspaceLibraryController> retained();
  QCoro::Task<std::vector<ChainLibraryEntry>> loadSource(std::string source);
  void modalOperationCompleted(const std::string& name) const;
  void receive(const NotificationCenter::Notification& notification);
  static QCoro::Task<void> handleNotice(std::weak_ptr<ChainWorkspaceLibraryController> weak, std::optional<std::string> sender,
                                        QByteArray data);
  // The failure ending of confirmSave.
  void saveFailed(const std::exception_ptr& failure, const ChainLibraryWorkingCopy& copy);

  const std::shared_ptr<ChainWorkspaceSource> source_;
  const std::shared_ptr<ChainWorkspaceTools> tools_;
  ChainLibraryStore& store_;
  const Capture capture_;
  const ApplyPendingText applyPendingText_;
  const OnSaved onSaved_;
  const OnOpen onOpen_;
  const OnOpen onOpenSample_;
  const LoadSamples loadSamples_;
  const OnDetach onDetach_;
  const OnMessage onMessage_;
  std::map<std::string, ChainLibraryBaseline> baselines_;
  std::map<std::string, ChainLibraryIdentityAuthority> authorities_;
  std::map<std::string, std::string> invalidatedTargets_;
  ChainLibraryBaseline initialBaseline_;
  std::optional<std::string> pendingOpenID_;
  std::string pendingOpenSource_ = "local";
  std::int64_t entryOpenVersion_ = 0;
  const std::string senderID_;
  // Last, so the registration ends first.
  std::optional<ChainLibraryNotificationObserver> observer_;
};

} // namespace zelvora
