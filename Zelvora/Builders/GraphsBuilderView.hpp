#pragma once
// The graph generator of the graphs workspace: the builder shell filled with the five preset
// families, a page of parameter controls per family, the live preview panel and Generate, which
// hands the built graph to the workspace and closes the builder. The form's texts and toggles live
// as long as the view; selecting a family starts its page without a message or preview.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "Builders/GraphsBuilderForm.hpp"
#include "Builders/WorkspaceBuilderMathInput.hpp"
#include "Builders/WorkspaceBuilderNumericSlider.hpp"
#include "Builders/WorkspaceBuilderRandomPreviewCycle.hpp"
#include "Builders/WorkspaceBuilderShell.hpp"

class QLabel;
class WorkspaceBuilderDimensionInput;
class WorkspaceBuilderLiveToggle;

class GraphsBuilderView : public QWidget {
 public:
  using Kind = GraphsBuilderKind;
  using Shell = WorkspaceBuilderShell<GraphsBuilderKind>;
  using Navigation = Shell::Navigation;
  using Prepare = GraphsBuilderKind::Prepare;
  // The host's catalogue pictures as they stand (the values of its catalogue cache).
  using CatalogGraphs = std::unordered_map<GraphsBuilderKind, zelvora::GraphsPreparedBuilder>;

  struct Host {
    std::function<CatalogGraphs()> catalogGraphs;
    Prepare onPrepare;
    GraphsBuilderForm::Generate onGenerate;
    std::function<void()> onClose;
    std::function<void(bool)> onTransitionChanged;
  };

  explicit GraphsBuilderView(Host host, std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard(),
                             WorkspaceBuilderRandomPreviewCycle::Random random = {}, QWidget* parent = nullptr);
  ~GraphsBuilderView() override;

  // The shell's actions.
  void select(GraphsBuilderKind kind);
  void back();
  void close();
  void escape();
  void generate(GraphsBuilderKind kind);

  const GraphsBuilderForm& form() const { return form_; }
  const Navigation& route() const { return *route_; }
  Shell& shell() const { return *shell_; }
  const std::optional<QString>& focusedDimension() const { return focusedDimension_; }

  // The open page's controls (null while no page is open or the family has no such control).
  WorkspaceBuilderNumericSlider* slider(std::string_view key) const;
  WorkspaceBuilderDimensionInput* dimensionInput(std::string_view key) const;
  WorkspaceBuilderMathInput* probabilityInput() const;
  QWidget* probabilityBlock() const;
  QLabel* messageLine() const;
  QLabel* summaryLine() const;
  // The family's live toggle, or the bipartite "Include all edges" one.
  WorkspaceBuilderLiveToggle* liveToggle() const;
  WorkspaceBuilderLiveToggle* includeAllEdgesToggle() const;
  QWidget* generateButton() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Page;

  QWidget* detail(GraphsBuilderKind kind);
  void fields(GraphsBuilderKind kind, QLayout& form);
  QWidget* integerField(GraphsBuilderKind kind, std::string_view key, const QString& title,
                        std::optional<QString> variable);
  QWidget* probabilityField(GraphsBuilderKind kind);
  WorkspaceBuilderNumericSlider::Fields sliderFields(GraphsBuilderKind kind, std::string_view key);
  WorkspaceBuilderMathInput::Fields probabilityFields(GraphsBuilderKind kind);
  WorkspaceBuilderLiveToggle* toggle(bool GraphsBuilderForm::* flag, QWidget* label);
  void catalogPreview(QWidget& holder, GraphsBuilderKind kind, bool idle);
  void previewContent(QWidget& holder);
  void focusFirstField(GraphsBuilderKind kind);
  // A text, toggle or switch changed: the preview follows, the page and shell redraw.
  void formChanged();
  void updatePage();
  bool transitioning() const { return route_->transition->has_value(); }
  Navigation::TransitionChanged transitionChanged() const;
  Navigation::DetailLanded detailLanded();

  Host host_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  WorkspaceBuilderRandomPreviewCycle::Random random_;
  GraphsBuilderForm form_;
  std::shared_ptr<Navigation> route_;
  CatalogGraphs catalogGraphs_;
  std::optional<QString> focusedDimension_;
  std::unique_ptr<Page> page_;
  Shell* shell_;
};
