#pragma once
// The graph generator of the graphs workspace: the builder screen over the five preset families,
// with a page of parameter controls per family. The form's texts and toggles live as long as the
// view.

#include <memory>
#include <optional>

#include "Builders/GraphsBuilderForm.hpp"
#include "Builders/WorkspaceBuilderScreen.hpp"

class GraphsBuilderView : public WorkspaceBuilderScreen<GraphsBuilderKind, zelvora::GraphsPreparedBuilder> {
 public:
  using Kind = GraphsBuilderKind;

  explicit GraphsBuilderView(Host host, std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard(),
                             WorkspaceBuilderRandomPreviewCycle::Random random = {}, QWidget* parent = nullptr);

  const GraphsBuilderForm& form() const { return form_; }

  // The open page's controls (null while no page is open or the family has no such control).
  WorkspaceBuilderMathInput* probabilityInput() const { return mathInput("p"); }
  QWidget* probabilityBlock() const;
  // The family's live toggle, or the bipartite "Include all edges" one.
  WorkspaceBuilderLiveToggle* liveToggle() const;
  WorkspaceBuilderLiveToggle* includeAllEdgesToggle() const;

 protected:
  State& state() override { return form_; }
  zelvora::GraphsPreparedBuilder build(GraphsBuilderKind kind) override;
  void fields(GraphsBuilderKind kind, WorkspaceBuilderDetailPage& page) override;
  std::optional<QString> firstField(GraphsBuilderKind kind) const override;
  std::vector<WorkspaceBuilderPreviewCandidate> candidates(const zelvora::GraphsPreparedBuilder& graph) const override;

 private:
  // The family's own controls on the open page.
  struct Extras {
    QWidget* probabilityBlock = nullptr;
    WorkspaceBuilderLiveToggle* live = nullptr;
    WorkspaceBuilderLiveToggle* includeAllEdges = nullptr;
  };

  QWidget* integerField(WorkspaceBuilderDetailPage& page, GraphsBuilderKind kind, std::string_view key,
                        const QString& title, std::optional<QString> variable);
  QWidget* probabilityField(WorkspaceBuilderDetailPage& page, GraphsBuilderKind kind);
  WorkspaceBuilderNumericSlider::Fields sliderFields(GraphsBuilderKind kind, std::string_view key);
  WorkspaceBuilderMathInput::Fields probabilityFields(GraphsBuilderKind kind);
  const Extras* extras() const { return page() ? &extras_ : nullptr; }

  GraphsBuilderForm form_;
  Extras extras_;
};
