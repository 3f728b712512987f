#pragma once
// The fixed 380-point column on the left of the graphs workspace: the brand and the "Graphs"
// heading with the Controls button, the Edges, Edge labels, Type and Coordinates options, the
// library controls, the "Graph Properties" the graph engine computed, the live parameters of a
// generated graph, and the graph text source. It follows the graphs document, the properties
// controller and the library controller on a later turn after each change. Weighting, type, name,
// live values and editor text go to the document itself; everything else is one of its callbacks.
// Main thread only.

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChainWorkspace/NativeChainSourceSection.hpp"
#include "Controls/WorkspaceSidebar.hpp"
#include "Graphs/GraphsPropertiesData.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Observation/Subscription.hpp"
#include "Shell/WorkspaceDocumentContent.hpp"

class QVBoxLayout;
class NativeChainLiveParametersView;
class WorkspaceLibraryControls;
class ZelvoraWorkspaceTextLine;

namespace zelvora {
class GraphsDocument;
class GraphsLibraryController;
class GraphsPropertiesController;
}  // namespace zelvora

class GraphsSidebar : public WorkspaceSidebar {
 public:
  using Content = WorkspaceDocumentContent<zelvora::GraphsDocument>;

  struct Callbacks {
    std::function<void()> onSwitchWorkspace;
    std::function<void()> onOpenInteractions;
    // "cartesian" or "polar".
    std::function<void(const std::string& mode)> onCoordinateChange;
    // "show" or "hide".
    std::function<void(const std::string& display)> onEdgeLabelDisplayChange;
    std::function<void()> onSave;
    std::function<void()> onLibrary;
    // The product site's home page and its graph language page; by default in the browser.
    std::function<void()> onOpenSite = openSite;
    std::function<void()> onOpenDSLDocumentation = openDSLDocumentation;
  };

  // `content` must outlive the sidebar.
  GraphsSidebar(Content& content, std::shared_ptr<zelvora::GraphsPropertiesController> properties,
                std::shared_ptr<zelvora::GraphsLibraryController> library, std::int64_t liveExpandRequest, Callbacks callbacks,
                QWidget* parent = nullptr, std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  ~GraphsSidebar() override;

  // Every change of the counter expands the live parameters.
  void setLiveExpandRequest(std::int64_t request);
  // Follows the document and the controllers now instead of on the queued turn.
  void refresh();

  // The source section's documentation page, "/docs/graphs-dsl" of the product site.
  static void openDSLDocumentation();
  static void openSite();
  // The source section's view of the graphs document.
  static NativeChainSourceSection::Source source(std::weak_ptr<zelvora::GraphsDocument> document);

  WorkspaceLibraryControls* libraryControls() const { return libraryControls_; }
  // Shown only while the properties controller has a status text.
  ZelvoraWorkspaceTextLine* propertiesStatus() const { return status_; }
  // One row of label and value per property row, in order.
  QWidget* propertiesBody() const { return body_; }
  NativeChainLiveParametersView* liveParameters() const { return liveParameters_; }
  NativeChainSourceSection& sourceSection() const { return *source_; }

 private:
  void followOptions();
  void followLibrary();
  void followProperties();
  void followLiveParameters();

  Content& content_;
  std::shared_ptr<zelvora::GraphsDocument> document_;
  std::shared_ptr<zelvora::GraphsPropertiesController> properties_;
  std::shared_ptr<zelvora::GraphsLibraryController> library_;
  std::int64_t liveExpandRequest_;
  Callbacks callbacks_;
  std::vector<zelvora::Subscription> changes_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
  WorkspaceLibraryControls* libraryControls_ = nullptr;
  ZelvoraWorkspaceTextLine* status_ = nullptr;
  QWidget* body_ = nullptr;
  QVBoxLayout* bodyRows_ = nullptr;
  std::vector<zelvora::GraphsPropertiesData::Row> shownRows_;
  bool rowsShown_ = false;
  QVBoxLayout* liveHost_ = nullptr;
  NativeChainLiveParametersView* liveParameters_ = nullptr;
  NativeChainSourceSection* source_ = nullptr;
};
