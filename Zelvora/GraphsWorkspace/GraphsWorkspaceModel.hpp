#pragma once
// The graphs workspace of one window: it joins the window's graphs document to the canvas
// interaction controller, the properties the graph engine computes, the library and the coordinate
// switch, the stored view preferences, the builder catalogue and the export sheet, and holds the
// open tool, the canvas expansion and the window size. Making it asks the graph engine for the
// properties of the current graph at once; later requests follow only a changed graph or live edge
// sample. When its window closes it answers the close coordination: the last window leaves the
// workspace draft for the next start, any other asks before unsaved library work goes. Made with
// make(); every hook and subscription it installs holds it weakly. Main thread only.

#include <QSettings>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Builders/GraphsBuilderKind.hpp"
#include "Calculate/GraphsCalculateCatalogCache.hpp"
#include "Calculate/WorkspaceFeatureCatalogPageState.hpp"
#include "Graphs/GraphsCoordinateController.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Graphs/GraphsPreferences.hpp"
#include "Graphs/GraphsPropertiesController.hpp"
#include "GraphsWorkspace/GraphsInteractionController.hpp"
#include "GraphsWorkspace/GraphsToolRoute.hpp"
#include "Library/GraphsLibraryController.hpp"
#include "Library/WorkspaceExportController.hpp"
#include "Observation/Published.hpp"
#include "Observation/Subscription.hpp"
#include "Shell/NativeWorkspaceWindowSizePolicy.hpp"
#include "Shell/WorkspaceAlertPresenter.hpp"
#include "Shell/WorkspaceCloseParticipant.hpp"
#include "Shell/WorkspaceDocumentContent.hpp"
#include "Workspace/WorkspaceBuilderCatalogCache.hpp"

class GraphsWorkspaceModel : public std::enable_shared_from_this<GraphsWorkspaceModel>, public WorkspaceCloseParticipant {
 public:
  using BuilderCatalog = zelvora::WorkspaceBuilderCatalogCache<GraphsBuilderKind, GraphsCanvasDisplayOptions,
                                                               zelvora::GraphsPreparedBuilder>;

  // Where the model finds what the application provides.
  struct Environment {
    // The folder of the engine programs; empty for the application's own program folder.
    std::filesystem::path helpersFolder;
    // The user defaults holding the view preferences; none for the application's own. They must
    // outlive the model.
    QSettings* userDefaults = nullptr;
    // The questions asked on the window; none for the standard alerts.
    std::shared_ptr<WorkspaceAlertPresenter> alerts;
  };

  static std::shared_ptr<GraphsWorkspaceModel> make(std::shared_ptr<zelvora::GraphsDocument> document,
                                                    std::optional<zelvora::GraphsPreferencesSnapshot> restoredDraft,
                                                    bool canvasExpanded, Environment environment);
  // In the application's environment.
  static std::shared_ptr<GraphsWorkspaceModel> make(std::shared_ptr<zelvora::GraphsDocument> document,
                                                    std::optional<zelvora::GraphsPreferencesSnapshot> restoredDraft,
                                                    bool canvasExpanded) {
    return make(std::move(document), std::move(restoredDraft), canvasExpanded, Environment());
  }
  GraphsWorkspaceModel(const GraphsWorkspaceModel&) = delete;
  GraphsWorkspaceModel& operator=(const GraphsWorkspaceModel&) = delete;

  zelvora::ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }

  zelvora::GraphsDocument& document() const { return *document_; }
  const std::shared_ptr<zelvora::GraphsDocument>& documentPointer() const { return document_; }
  WorkspaceDocumentContent<zelvora::GraphsDocument>& documentContent() const { return *documentContent_; }
  GraphsInteractionController& interactions() const { return *interactions_; }
  const std::shared_ptr<GraphsInteractionController>& interactionsPointer() const { return interactions_; }
  zelvora::GraphsPropertiesController& properties() const { return *properties_; }
  // Present once the model is made.
  const std::shared_ptr<zelvora::GraphsLibraryController>& library() const { return library_; }
  zelvora::GraphsCoordinateController& coordinates() const { return *coordinates_; }
  // Absent when the stored preferences could not be made.
  zelvora::GraphsPreferences* preferences() const { return preferences_.get(); }
  BuilderCatalog& builderCatalog() { return builderCatalog_; }
  zelvora::GraphsCalculateCatalogCache& calculateCatalog() { return calculateCatalog_; }
  WorkspaceFeatureCatalogPageState& calculatePaging() { return calculatePaging_; }

  zelvora::Published<std::optional<GraphsToolRoute>>& tool() { return tool_; }
  const zelvora::Published<std::optional<GraphsToolRoute>>& tool() const { return tool_; }
  const zelvora::Published<bool>& canvasExpanded() const { return canvasExpanded_; }
  const zelvora::Published<std::optional<NativeWorkspaceWindowSizePolicy>>& windowSizePolicy() const { return windowSizePolicy_; }
  const zelvora::Published<std::optional<std::string>>& startupError() const { return startupError_; }
  const zelvora::Published<int>& liveExpandRequest() const { return liveExpandRequest_; }
  // The workspace's colour scheme is dark; set by the workspace view.
  bool underlyingDarkTheme = false;

  // Records the window content size; an equal size publishes nothing.
  void applyWindowSize(double width, double height);
  // The stored expansion, or a window narrower than 800 points.
  bool isCanvasExpanded() const;
  // Expands or collapses the canvas, unless the window is narrow or too small for a workspace.
  void toggleCanvasFullscreen();
  // The library browser, a save sheet or a delete confirmation is up.
  bool isLibraryPresented() const;
  // Shows the library browser, then refreshes its entries.
  QCoro::Task<void> openLibrary();
  // The export sheet's controller, made at the first use.
  WorkspaceExportController& exportController();

  // Closing: none cancels the close. Without a library nothing needs protecting; a busy library
  // refuses silently. The last window writes the draft (an alert on the window and no approval when
  // that fails); another window with unsaved library work asks to save, discard or cancel first.
  // The approval holds while the document's recovery value stays as it is now.
  QCoro::Task<std::optional<WorkspaceCloseApproval>> closeApproval(QWidget* window, bool isLastWindow) override;
  bool mayShowWhenAsked(bool isLastWindow) const override;
  // Writes the document's recovery value, the view preferences and the stored expansion into
  // "GraphsWorkspaceDraft.json" of the storage folder. Throws WorkspaceDraftInvalidValueError without
  // view preferences (nothing is written), and the storage folder's and the store's errors.
  void saveWorkspaceDraft();

  // The subscriptions of the model; emptying the list ends them.
  std::vector<zelvora::Subscription> observations;

 private:
  GraphsWorkspaceModel(std::shared_ptr<zelvora::GraphsDocument> document, bool canvasExpanded);
  void install(std::optional<zelvora::GraphsPreferencesSnapshot> restoredDraft, Environment environment);
  void applyPreferences(const zelvora::GraphsPreferencesSnapshot& snapshot);
  void refreshBuilderCatalog();
  void autoFit();
  void refreshProperties(const zelvora::GraphsDocument::State& state);

  mutable zelvora::ObjectWillChangePublisher objectWillChange_;
  BuilderCatalog builderCatalog_;
  zelvora::GraphsCalculateCatalogCache calculateCatalog_;
  WorkspaceFeatureCatalogPageState calculatePaging_;
  zelvora::Published<std::optional<GraphsToolRoute>> tool_{objectWillChange_};
  zelvora::Published<bool> canvasExpanded_{objectWillChange_, false};
  zelvora::Published<std::optional<NativeWorkspaceWindowSizePolicy>> windowSizePolicy_{objectWillChange_};
  zelvora::Published<std::optional<std::string>> startupError_{objectWillChange_};
  zelvora::Published<int> liveExpandRequest_{objectWillChange_, 0};
  std::shared_ptr<zelvora::GraphsDocument> document_;
  std::unique_ptr<WorkspaceDocumentContent<zelvora::GraphsDocument>> documentContent_;
  std::shared_ptr<GraphsInteractionController> interactions_;
  std::shared_ptr<zelvora::GraphsPropertiesController> properties_;
  std::shared_ptr<zelvora::GraphsLibraryController> library_;
  std::shared_ptr<zelvora::GraphsCoordinateController> coordinates_;
  std::unique_ptr<QSettings> ownedUserDefaults_;
  std::unique_ptr<zelvora::GraphsPreferences> preferences_;
  std::shared_ptr<WorkspaceExportController> exportController_;
  std::shared_ptr<WorkspaceAlertPresenter> alerts_;
};
