/*
 * Supplies stateless argument types for the library sheet templates, with the graph texts and the
 * graphs controllers behind the same member names that the chain structs use. Every function
 * forwards to the controller it is given.
 */
#pragma once
// The graphs workspace's library wording and the names of its library and coordinate operations.

#include <QString>

#include <qcoro/qcorotask.h>

#include "Graphs/GraphsCoordinateController.hpp"
#include "Library/GraphsLibraryController.hpp"

// A member added for the templates has to appear in ChainLibraryTwin too, as both are passed to
// the same ones.
struct GraphsLibraryTwin {
  using Controller = zelvora::GraphsLibraryController;
  using Entry = zelvora::GraphsLibraryEntry;

  static inline const QString browserTitle = "Graph Library";
  static inline const QString searchLabel = "Search graphs";
  static inline const QString sortLabel = "Sort graphs";
  static inline const QString emptySamplesMessage = "No sample graphs available.";
  static inline const QString emptyLocalMessage = "No graphs saved yet.";
  static inline const QString noMatchesMessage = "No graphs match that search.";
  static inline const QString openTitle = "Open Graph";
  static inline const QString editTitle = "Edit Graph";
  static inline const QString invalidPreviewText = "Invalid graph: ";
  static inline const QString nameAccessibility = "Graph name";
  static inline const QString deleteTitle = "Delete graph?";
  static constexpr const char* previewLog = "[Native Graph tool preview] %s";

  // The controller's method names differ from the chain ones (requestOpen here, openEntry there);
  // this wrapper hides that and returns the controller's task unchanged.
  static QCoro::Task<void> open(Controller& controller, Entry entry) { return controller.requestOpen(std::move(entry)); }
  static void beginDelete(Controller& controller, const Entry& entry) { controller.requestDelete(entry); }
  static QCoro::Task<void> confirmSave(Controller& controller) { return controller.save(); }
};

struct GraphsContinuationTwin {
  using Controller = zelvora::GraphsCoordinateController;
  // A printf-style format that takes exactly one C string.
  static constexpr const char* previewLog = "[Native Graph tool preview] %s";
  static inline const QString reassurance = "Your graph is saved either way.";
  // The shared name accept leads to reopenContinuationOffer here, not to a method called
  // acceptContinuationOffer.
  static void accept(Controller& controller) { controller.reopenContinuationOffer(); }
};
