#pragma once
// The graph generator's form: the texts typed into each family's fields and its toggles, beside the
// page state every builder keeps. It lives as long as the builder; nothing of it is saved.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Builders/GraphsBuilderKind.hpp"
#include "Builders/WorkspaceBuilderPageState.hpp"

class GraphsBuilderForm : public WorkspaceBuilderPageState<zelvora::GraphsPreparedBuilder> {
 public:
  using Prepare = GraphsBuilderKind::Prepare;
  using Generate = std::function<void(const zelvora::GraphsPreparedBuilder&)>;

  // Form key (the family's raw value, ".", the parameter key, e.g. "grid.rows") -> text.
  std::map<std::string, std::string> values = {
      {"complete.n", "5"},        {"grid.rows", "3"},       {"grid.columns", "3"}, {"bipartite.left", "3"},
      {"bipartite.right", "3"},   {"bipartite.p", "1"},     {"erdos-renyi.p", "\\frac{1}{2}"}};
  bool gridLive = false;
  bool randomLive = false;
  bool bipartiteLive = false;
  bool includeAllEdges = true;
  // False once the user set the bipartite probability, by typing or with its slider.
  bool bipartiteProbabilityPristine = true;

  explicit GraphsBuilderForm(Session::RandomSource fresh = &zelvora::systemRandomUnit)
      : WorkspaceBuilderPageState(std::move(fresh)) {}

  static std::string formKey(GraphsBuilderKind kind, std::string_view key);
  std::string text(GraphsBuilderKind kind, std::string_view key) const;
  void setText(GraphsBuilderKind kind, std::string_view key, std::string text);
  // The slider's position for a field's text: none for a text out of range or not a number (a
  // probability is an exact expression, an integer a run of digits).
  std::optional<double> validValue(GraphsBuilderKind kind, std::string_view key) const;
  // A slider's value written into its field: "%.2f" for a probability, the integer part otherwise.
  void setSliderValue(GraphsBuilderKind kind, std::string_view key, double value);

  // The family's builder parameters, texts as typed.
  zelvora::EngineJSON parameters(GraphsBuilderKind kind) const;
  // The name of the draws a later build of the same size may replay; none for the draw-free families.
  static std::optional<std::string> sampleKey(GraphsBuilderKind kind, const zelvora::EngineJSON& parameters);

  // Through the session: the cached build when nothing changed, else a build replaying the draws of
  // the same sample key. Throws what `prepare` throws.
  zelvora::GraphsPreparedBuilder preparedBuilder(GraphsBuilderKind kind, const Prepare& prepare);
  // With the preview on, the selected family's graph, or none when it cannot be built.
  void refreshPreview(std::optional<GraphsBuilderKind> selected, const Prepare& prepare);
  // Builds and hands over the graph; true when done (the builder then closes), false with the
  // error in `message`.
  bool generate(GraphsBuilderKind kind, const Prepare& prepare, const Generate& onGenerate);
};
