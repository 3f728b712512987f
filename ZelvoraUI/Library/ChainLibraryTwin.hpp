/*
 * Supplies stateless argument types for the library sheet templates, which reach the chain texts
 * and controller calls through fixed member names. Every function forwards to the controller it is
 * given and keeps nothing.
 */
#pragma once
// The chain workspace's library wording and the names of its library and coordinate operations.

#include <QString>

#include <qcoro/qcorotask.h>

#include "Workspace/ChainWorkspaceCoordinateController.hpp"
#include "Workspace/ChainWorkspaceLibraryController.hpp"

// The member names are a compile-time contract shared with GraphsLibraryTwin: renaming one here
// breaks the templates that use it.
struct ChainLibraryTwin {
  using Controller = zelvora::ChainWorkspaceLibraryController;
  using Entry = zelvora::ChainLibraryEntry;

  static inline const QString browserTitle = "Chain Library";
  static inline const QString searchLabel = "Search chains";
  static inline const QString sortLabel = "Sort chains";
  static inline const QString emptySamplesMessage = "No sample chains available.";
  static inline const QString emptyLocalMessage = "No chains saved yet.";
  static inline const QString noMatchesMessage = "No chains match that search.";
  static inline const QString openTitle = "Open Chain";
  static inline const QString editTitle = "Edit Chain";
  static inline const QString invalidPreviewText = "Invalid chain: ";
  static inline const QString nameAccessibility = "Chain name";
  static inline const QString deleteTitle = "Delete chain?";
  // A printf-style format that takes exactly one C string.
  static constexpr const char* previewLog = "[Native Chain tool preview] %s";

  // Not a coroutine itself: the entry is moved on and the controller's own task is returned, so
  // the caller must await that one.
  static QCoro::Task<void> open(Controller& controller, Entry entry) { return controller.openEntry(std::move(entry)); }
  static void beginDelete(Controller& controller, const Entry& entry) { controller.beginDelete(entry); }
  static QCoro::Task<void> confirmSave(Controller& controller) { return controller.confirmSave(); }
};

// Kept apart from the library struct because the continuation goes through the coordinate
// controller.
struct ChainContinuationTwin {
  using Controller = zelvora::ChainWorkspaceCoordinateController;
  static constexpr const char* previewLog = "[Native Chain tool preview] %s";
  static inline const QString reassurance = "Your chain is saved either way.";
  static void accept(Controller& controller) { controller.acceptContinuationOffer(); }
};
