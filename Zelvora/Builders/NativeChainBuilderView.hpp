#pragma once
// The chain builder of the chain workspace: the builder screen over the ten preset chain families,
// whose Generate replaces the workspace's chain. Each family's page is a form over the builder's
// draft (the texts, switches and circulant jumps of every family), which lives as long as the
// view: what the user typed for a family is still there when they come back to it.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Builders/WorkspaceBuilderScreen.hpp"
#include "Tools/ChainBuilderFormDraft.hpp"
#include "Tools/ChainBuilderKind.hpp"
#include "Workspace/ChainWorkspaceBuiltGraph.hpp"

class WorkspaceBuilderTextField;
class WorkspacePrimitiveButton;
class WorkspaceSelectField;

class NativeChainBuilderView
    : public WorkspaceBuilderScreen<zelvora::ChainBuilderKind, zelvora::ChainWorkspaceBuiltGraph> {
 public:
  using Kind = zelvora::ChainBuilderKind;

  // `host.catalogGraphs` gives the workspace's prepared catalogue drawings, read each time the
  // view comes on screen.
  explicit NativeChainBuilderView(Host host, std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard(),
                                  WorkspaceBuilderRandomPreviewCycle::Random random = {}, QWidget* parent = nullptr);
  ~NativeChainBuilderView() override;

  // A family's catalogue drawing: its catalogue parameters built with fresh system draws.
  static zelvora::ChainWorkspaceBuiltGraph prepareCatalogPreview(Kind kind, const Prepare& build);

  const zelvora::ChainBuilderFormDraft& draft() const { return draft_; }
  const State& pageState() const { return state_; }

  // The open page's controls of its own (null, or empty, while no page is open or its family has
  // none).
  WorkspaceBuilderTextField* patternField(std::string_view key) const;
  WorkspaceSelectField* boundarySelect() const;
  WorkspaceBuilderLiveToggle* lazyToggle() const;
  WorkspaceBuilderLiveToggle* liveToggle() const;
  // The hypercube's holding probability, dimmed while Lazy is off.
  QWidget* holdingBlock() const;
  // One per offered jump distance, in ascending order.
  std::vector<WorkspacePrimitiveButton*> jumpButtons() const;

 protected:
  State& state() override { return state_; }
  zelvora::ChainWorkspaceBuiltGraph build(Kind kind) override;
  void fields(Kind kind, WorkspaceBuilderDetailPage& page) override;
  std::optional<QString> firstField(Kind kind) const override;
  std::vector<WorkspaceBuilderPreviewCandidate> candidates(const zelvora::ChainWorkspaceBuiltGraph& graph) const override;

 private:
  struct Extras;

  QWidget* dimensionRow(WorkspaceBuilderDetailPage& page, Kind kind, std::string_view key, const QString& title,
                        std::optional<QString> variable);
  QWidget* probabilityRow(WorkspaceBuilderDetailPage& page, Kind kind, std::string_view key, const QString& title,
                          const QString& variable);
  // A dimension slider reads a run of digits within the family's bounds, a probability slider an
  // exact expression within 0 and 1; they write a whole number and two decimals.
  WorkspaceBuilderNumericSlider::Fields sliderFields(Kind kind, const std::string& key, bool probability);
  QWidget* patternRow(WorkspaceBuilderDetailPage& page, std::string_view key, const QString& title,
                      const QString& placeholder);
  QWidget* boundaryRow(WorkspaceBuilderDetailPage& page);
  QWidget* jumpSection(WorkspaceBuilderDetailPage& page);
  void showJumps();
  QWidget* formula();
  // A text of the form changed: the jumps no longer offered go, then the form's usual reaction.
  void valuesChanged();
  const Extras* extras() const { return page() ? extras_.get() : nullptr; }

  zelvora::ChainBuilderFormDraft draft_;
  State state_;
  std::unique_ptr<Extras> extras_;
};
