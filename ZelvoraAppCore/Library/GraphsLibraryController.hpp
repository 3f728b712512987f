#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"
#include "Library/GraphsLibraryBaseline.hpp"
#include "Library/GraphsLibraryEntry.hpp"
#include "Library/GraphsLibraryWorkingCopy.hpp"
#include "Library/WorkspaceLibraryCoordinator.hpp"
#include "Observation/NotificationCenter.hpp"
#include "Observation/Subscription.hpp"

namespace zelvora {

class GraphLibraryStore;
class GraphsDocument;

// The graphs library of one window: the library coordinator joined to the window's graphs
// document and the process's graph library store. It lists the "local" library and the
// "samples", opens entries into the document (asking to save unsaved work first), saves the
// document's working copy with optimistic revisions, deletes entries, and tells the other windows
// of the process about every change it makes while following theirs.
//
// Made with std::make_shared; main thread only. The store must outlive the controller. Every
// flow re-checks its state after each wait: the document and the other controls stay usable
// while the store works.
class GraphsLibraryController final
    : public WorkspaceLibraryCoordinator<GraphsLibraryEntry, ChainCanvasSnapshot, GraphsLibraryWorkingCopy> {
public:
  using Coordinator = WorkspaceLibraryCoordinator<GraphsLibraryEntry, ChainCanvasSnapshot, GraphsLibraryWorkingCopy>;
  // Loads the sample graphs (the web sample catalogue in the application).
  using LoadSamples = std::function<QCoro::Task<std::vector<GraphsLibraryEntry>>()>;

  GraphsLibraryController(std::shared_ptr<GraphsDocument> document, GraphLibraryStore& store, LoadSamples loadSamples);
  ~GraphsLibraryController() override;

  GraphsDocument& document() const { return *document_; }
  GraphLibraryStore& store() const { return store_; }
  // The library source of the entry being opened.
  const std::string& pendingOpenSource() const { return pendingOpenSource_; }
  // The entry whose opening waits for the "Save before opening" sheet.
  const std::optional<std::string>& pendingOpenID() const { return pendingOpenID_; }
  // The number of the newest open request.
  std::int64_t entryOpenVersion() const { return entryOpenVersion_; }
  // Names this controller as the sender of its change notifications.
  const std::string& senderID() const { return senderID_; }

  // Called with the id of a modal library operation that completed: "library" (an entry opened
  // and the browser closed), "library-save" and "library-delete".
  std::function<void(const std::string& operation)> onModalOperationCompleted;

  // Opening.
  // Opens a browser entry (only its id counts) from the selected source, first offering to save
  // unsaved work on a sheet titled "Save before opening".
  QCoro::Task<void> requestOpen(GraphsLibraryEntry entry);
  // Opens the entry with the id from the pending source; does nothing while busy.
  QCoro::Task<void> performOpen(std::string id);
  // Opens an entry for the coordinate controller; true when the document now edits it.
  bool applyOpenedEntry(const GraphsLibraryEntry& entry);
  // The stored entry with the id, or none; store and record errors pass on.
  QCoro::Task<std::optional<GraphsLibraryEntry>> continuationEntry(std::string id);

  // The save sheet.
  // The plain Save command: a sheet titled "Save Graph" without Discard.
  void requestSave();
  // Opens the sheet and waits until it is saved, discarded or cancelled.
  QCoro::Task<ProtectedSaveResult> requestProtectedSave(std::optional<std::string> title, bool allowsDiscard);
  // Applies unapplied editor text, captures the working copy with its preview and opens the sheet
  // with the proposed name; false (the pending open dropped) when any step fails.
  bool beginProtectedSave(bool allowsDiscard, std::optional<std::string> title);
  void cancelSave();
  QCoro::Task<void> discardSave();
  // Stores the sheet's working copy: a new entry, or over the entry it edits with that entry's
  // revision.
  QCoro::Task<void> save();

  // Deleting, for local entries.
  void requestDelete(GraphsLibraryEntry entry);
  void cancelDelete();
  QCoro::Task<void> confirmDelete();

  // The document's library identity.
  bool hasUnsavedChanges() const;
  GraphsLibraryWorkingCopy captureWorkingCopy() const;
  GraphsLibraryBaseline baseline(const std::string& identityToken) const;
  void restoreBaseline(const GraphsLibraryBaseline& baseline, const std::string& identityToken);

  // Change notifications of the other windows.
  void handleStorageNotification(const NotificationCenter::Notification& notification);
  QCoro::Task<void> applyStorageChange(EngineJSON change);

private:
  // The two failures of the save flow found by the controller itself.
  class FlowError : public std::exception {
  public:
    enum class Case { missingSave, missingEntry };
    explicit FlowError(Case flowCase) : case_(flowCase) {}
    const char* what() const noexcept override {
      return case_ == Case::missingSave ? "The saved entry was deleted. Your working copy has been preserved."
                                        : "Local graph not found.";
    }

  private:
    Case case_;
  };

  QCoro::Task<std::vector<GraphsLibraryEntry>> loadEntries(std::string source);
  // Ends an open with the browser's error message.
  void failOpen(const std::string& text);
  // The document's side of a failed save of the sheet copy.
  void reportSaveFailure(const std::exception_ptr& failure, const GraphsLibraryWorkingCopy& copy);
  // Posts ZelvoraNativeStorageChanged for the other windows; nothing when the change cannot be
  // encoded.
  void postStorageChange(const std::string& type, const GraphsLibraryEntry& entry);

  std::shared_ptr<GraphsDocument> document_;
  GraphLibraryStore& store_;
  LoadSamples loadSamples_;
  std::string pendingOpenSource_ = "local";
  std::optional<std::string> pendingOpenID_;
  std::int64_t entryOpenVersion_ = 0;
  std::string senderID_;
  // The registration for other windows' changes, ended with the controller.
  Subscription observer_;
};

} // namespace zelvora
